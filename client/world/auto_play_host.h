#pragma once

// What automatic play asks of the main window: the same means a player's
// input uses (casting, walking, the move target, the pick-up request) and
// the few things the main window keeps. The main window implements it and
// installs itself in AutoPlayHost; while it is nullptr automatic play sends
// nothing.

#include <cstdint>
#include <string>

struct TSkillEntry;

class IAutoPlayHost {
 public:
  virtual ~IAutoPlayHost() = default;

  // A magic key waits to be handled (PendingMagicKey is not 0).
  virtual bool MagicKeyPending() = 0;
  // The main window's cast at a screen point; Magic nullptr is the hero's
  // joint attack.
  virtual void UseMagic(int ScreenX, int ScreenY, const TSkillEntry* Magic) = 0;
  // The screen point of the next cast (MouseX, MouseY).
  virtual void SetCastPoint(int ScreenX, int ScreenY) = 0;
  // The one-step or two-step move the main window performs next (MoveRun,
  // MoveTargetX, MoveTargetY).
  virtual void SetMoveTarget(int X, int Y, bool Run) = 0;
  // The auto-walk to a cell with the main window's current auto-walk text;
  // Mode becomes the path finder's Quiet (1 pick-up, 2 wander, 3 approach).
  virtual void AutoGotoXY(int X, int Y, uint8_t Mode) = 0;
  // The index into GroundItems of the item to pick up on arrival, -1 none.
  virtual int PickupItemIndex() = 0;
  virtual void SetPickupItemIndex(int Index) = 0;
  // Requests: the pick-up on the player's cell, an actor's name, the hero's
  // target (CS_HERO_TARGET with the target's id and cell).
  virtual void SendPickup() = 0;
  virtual void SendQueryUserName(int32_t ActorId, int X, int Y) = 0;
  virtual void SendHeroTarget(int32_t ActorId, int X, int Y) = 0;
  // A line on the chat board.
  virtual void AddChatLine(const std::string& Text, uint32_t Fore, uint32_t Back) = 0;
  // The server's free-supply flag: 1 amulets (FreeAmulet), 2 powder
  // (FreePowder).
  virtual int FreeSupply(int Supply) = 0;
  // The hero's rage gauge and magic points.
  virtual void HeroGauge(int32_t& Rage, int32_t& RageMax, int32_t& MP) = 0;
  // An assistant option by its saved key.
  virtual bool AssistantOption(const std::string& Key) = 0;
};

extern IAutoPlayHost* AutoPlayHost;
