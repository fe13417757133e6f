#pragma once

// What the world keeps for the main window and asks of it. The main window
// fills the item lists and the server's pass-through options from its
// messages, frees RemovedActors on its minute timer (FreeRemovedActors) and
// installs its services in WorldWindow; while WorldWindow is nullptr the
// play scene skips what it would do.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TActor;

// An item lying on the map.
struct TDropItem {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Id = 0;
  uint16_t Looks = 0;
  std::string Name;
  std::string OwnerName;  // up to 20 characters; empty: no owner
  uint32_t SparkleTime = 0;
  uint32_t SparkleStepTime = 0;
  int32_t SparkleFrame = 0;
  uint8_t Sparkling = 0;
  bool PickedUp = false;  // the server reported it taken
  bool Hidden = false;
  bool Tried = false;  // automatic play tried to pick it up
  // The appearance bounce: set by the dispatcher, stepped by the labels.
  uint8_t Bounce = 0;
  uint32_t BounceTime = 0;
  int32_t BounceOffset = 0;
  uint8_t BounceFalling = 0;
};

// A picked-up item flying from its cell to the actor that took it.
struct TDropItemEx {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Id = 0;
  uint16_t Looks = 0;
  std::string Name;
  uint32_t StepTime = 0;
  uint8_t Flying = 0;
  uint8_t Started = 0;
  int32_t VelocityX = 0;
  int32_t VelocityY = 0;
  int32_t PosX = 0;
  int32_t PosY = 0;
  int32_t TargetX = 0;
  int32_t TargetY = 0;
  TActor* Actor = nullptr;  // the actor that took it; nullptr: none
};

extern std::vector<std::unique_ptr<TDropItem>> GroundItems;
extern std::vector<std::unique_ptr<TDropItemEx>> FlyingItems;

// Actors taken out of the play scene, kept until 60 s after their RemovalTime
// so that references held elsewhere stay valid that long.
extern std::vector<std::unique_ptr<TActor>> RemovedActors;
// Frees every removed actor whose RemovalTime lies more than 60000 ms before
// Now, clearing every reference the world keeps to it first.
void FreeRemovedActors(uint32_t Now);
// Sets every actor reference of the world that points to Actor to nullptr:
// AutoAttackTarget, FocusActor, MagicTarget, PlayerActor, HeroActor and the
// flying items' actors.
void ForgetActor(const TActor* Actor);

// The actor the mouse timer attacks; nullptr when none.
extern TActor* AutoAttackTarget;

// The server's pass-through options (bytes 0, 1 and 2 of its option record).
extern bool WalkThroughHumans;
extern bool WalkThroughMonsters;
extern bool WalkThroughNpcs;

// Services of the main window and its dialog forms.
class IWorldWindow {
 public:
  virtual ~IWorldWindow() = default;
  // Shows or hides the bottom bar.
  virtual void SetBottomBarVisible(bool Visible) = 0;
  // Hides the chat input line.
  virtual void HideChatEdit() = 0;
  // Shows or hides the player's attribute mark (the widget Clewattribute).
  virtual void SetAttributeMarkVisible(bool Visible) = 0;
  // The engine's back buffer takes the size.
  virtual void ResizeScreen(int Width, int Height, int BPP) = 0;
  // When the mini map is on: forget its map number and ask the server for
  // the current map's mini map.
  virtual void RefreshMiniMap() = 0;
};
extern IWorldWindow* WorldWindow;
