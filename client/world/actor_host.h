#pragma once

// What the actors need of the play scene and of the main window. The play
// scene and the main window implement these and install themselves in
// ActorScene and ActorWindow; while either is nullptr the actors skip what
// it would do (a walk test then passes, nothing is found, no effect is made).

#include <cstdint>

class TActor;
class TDXTexture;
class THGImages;
struct TSpellRecord;

// One cell of the map window, as the footstep sounds read it.
struct TActorGroundCell {
  uint16_t BackgroundImage = 0;
  uint16_t MiddleImage = 0;
  uint16_t FrontImage = 0;
  uint8_t ObjectLib = 0;
};

// Services of the play scene.
class IActorScene {
 public:
  virtual ~IActorScene() = default;

  // The player may walk onto (X, Y) / run from one cell to another.
  virtual bool CanWalkStrict(int X, int Y) = 0;
  virtual bool CanRunTo(int FromX, int FromY, int ToX, int ToY) = 0;
  // A die message was started on the actor (also when it was dead already).
  virtual void ActorDied(TActor* Actor) = 0;
  // The actor with that server id, or nullptr.
  virtual TActor* FindActor(int32_t Id) = 0;

  // Creates the effect of a launched spell; Flies tells whether it flies.
  virtual void NewMagic(TActor* Owner, int MagicId, int EffectNumber, int X, int Y, int TargetX, int TargetY,
                        int32_t TargetId, uint8_t EffectType, bool Loop, int SpellExtra, bool& Flies) = 0;
  // The same for a custom magic (MagicId 60001 and above).
  virtual void NewMagicEx(TActor* Owner, const TSpellRecord& Spell) = 0;

  // Adds to the effect list: a scroll-hide effect on a cell; a character
  // effect on an actor (Library nullptr: the effects' default library); a
  // map effect on a cell.
  virtual void AddScrollHideEffect(int ImageBase, int Frames, int X, int Y) = 0;
  virtual void AddCharEffect(int ImageBase, int Frames, int FrameTime, TActor* Target, THGImages* Library) = 0;
  virtual void AddMapEffect(int ImageBase, int Frames, int FrameTime, int X, int Y, THGImages* Library) = 0;
  // Raises by one the level of a ground event of Kind on (X, Y), if any.
  virtual void RaiseGroundEventLevel(int X, int Y, int Kind) = 0;

  // Screen pixel of a map cell.
  virtual void CellToScreen(int X, int Y, int& SX, int& SY) = 0;
  // The light sprites: 0 ActorLight2, 1 mapLight; nullptr while missing.
  virtual TDXTexture* LightSprite(int Which) = 0;

  // The map window's origin and one of its cells (Col, Row relative to the
  // origin); false outside the window.
  virtual void MapWindowOrigin(int& WindowX, int& WindowY) = 0;
  virtual bool MapWindowCell(int Col, int Row, TActorGroundCell& Cell) = 0;
};

// Services of the main window.
class IActorWindow {
 public:
  virtual ~IActorWindow() = default;

  // The player's action lock is clear.
  virtual bool CanSendAction() = 0;
  // Starts a status overlay animation of Kind on the actor.
  virtual void StartActorEffect(TActor* Actor, int Kind, int Value) = 0;
  // The server's speed percentage that shortens the human frame time.
  virtual uint8_t ServerSpeedPercent() = 0;
};

extern IActorScene* ActorScene;
extern IActorWindow* ActorWindow;

// State the main window keeps that the actors read or write.
extern TActor* FocusActor;         // the actor under the mouse
extern TActor* MagicTarget;        // the target of the spell being cast
extern uint32_t ActionDelayStart;  // the player starts no action before
extern uint32_t ActionDelay;       //   ActionDelay ms after ActionDelayStart
extern uint32_t SpellLaunchTick;   // the player's last spell launch
extern uint32_t SpellWalkPause;    // no walk this long after it
extern uint8_t LastMagicLevel;     // level of the magic the player cast last
extern bool PoisonToggle;          // flips with each poison skill
extern bool DamageNumbersOn;       // floating damage numbers shown
extern bool HideOtherHumans;       // only the player and the hero drawn
extern bool ServerAuraOption;      // the aura mark is drawn

// Assistant options read by the actors.
extern bool HumanSimpleDisplay;    // humans with plain body and weapon
extern bool MonsterSimpleDisplay;  // monsters with a plain look
