#pragma once

// What the world drawing needs of the main window and of the assistant's
// per-character options. The main window installs SceneDrawHost; while it is
// nullptr the drawing takes no item as focused, no reconnect, no death filter
// and has no bar overlay (bars are then drawn straight onto the scene).

#include <cstdint>
#include <memory>

class TDXCanvas;
class TDXTexture;
struct TDropItem;

class ISceneDrawHost {
 public:
  virtual ~ISceneDrawHost() = default;
  // Set while the client moves to another game gate.
  virtual bool GateReconnect() = 0;
  // The ground item under the mouse, or nullptr.
  virtual TDropItem* FocusItem() = 0;
  // The mouse is over the player.
  virtual bool MouseOverPlayer() = 0;
  // The server's death filter kind (0 to 8).
  virtual int DeathFilterKind() = 0;
  // The screen-sized overlay the health-bar fills are copied into.
  virtual TDXTexture* BarOverlay() = 0;
};
extern ISceneDrawHost* SceneDrawHost;

// A cleared bar overlay of the given size drawing through Canvas: 16-bit
// A1R5G5B5, the one form CopyTransparent writes into. Empty when the texture
// cannot be made.
std::unique_ptr<TDXTexture> MakeBarOverlay(TDXCanvas* Canvas, int Width, int Height);

// Assistant options read by the name drawing (kept per character by the
// assistant window).
extern bool ShowName;                  // names of humans and NPCs
extern bool ShowMonName;               // names of other actors
extern bool SShowName;                 // the name prefix text before the name
extern bool BoCheckVyrLifeShowSimple;  // HP numbers in units of 10000
