#pragma once

// What the monster classes ask of the play scene beyond the actor services:
// flying objects, one-off drawn effects and ground events. MonsterScene
// starts as the services over the play scene's lists, the effect factory
// and the event manager (each skipped while its global is missing); while
// it is nullptr nothing is created.

#include <cstdint>
#include <string>

class TActor;
class THGImages;

// A bolt that flies in one of 8 or 16 directions from a screen point to a
// target and bursts there (effect id 112, looping).
struct TDirBolt {
  int EffectBase = 0;
  int StartX = 0, StartY = 0, TargetX = 0, TargetY = 0;  // screen points
  int Extra = 0;
  int FrameCount = 0, FrameSkip = 0;
  bool FullDirections = false, BlendFlight = false, BlendExplosion = false;
  TActor* Target = nullptr;
  int ExplosionBase = -1;  // below 0: no burst picture
  int FrameTime = 0;
  int ExplosionFrames = 0;
  THGImages* Images = nullptr;
};

// The look a monster gives the flying object it launched.
struct TFlyLook {
  std::string Library;    // image library by name
  int FirstImage = 0;
  int FrameTime = 0;      // ms per frame; 0 keeps the object's own
  int ExplosionImage = -1;  // first image of the burst; -1 keeps the object's own
};

class IMonsterScene {
 public:
  virtual ~IMonsterScene() = default;
  // A flying object of Kind from the owner's cell (X, Y) to (TargetX, TargetY)
  // and TargetId, given Look; false when none was made.
  virtual bool NewFlyObject(TActor* Owner, int X, int Y, int TargetX, int TargetY, int32_t TargetId, int Kind,
                            const TFlyLook& Look) = 0;
  // The effect of a monster's spell (as the actors' NewMagic); true when
  // the effect was made (none is made while one of that magic id runs).
  virtual bool NewMonsterMagic(TActor* Owner, int MagicId, int EffectNumber, int X, int Y, int TargetX, int TargetY,
                               int32_t TargetId, uint8_t EffectType, bool Loop, int Extra) = 0;
  // Adds the bolt to the scene's effects.
  virtual void AddDirBolt(TActor* Owner, const TDirBolt& Bolt) = 0;
  // A plain drawn effect on a cell, added to the scene's effects.
  virtual void AddNormalDrawEffect(int X, int Y, const std::string& Library, int FirstImage, int Frames,
                                   int FrameTime, bool Blend) = 0;
  // An animation that follows Owner while it plays (Frames images from
  // FirstImage of the named library), added to the scene's effects.
  virtual void AddObjectEffect(TActor* Owner, const std::string& Library, int FirstImage, int Frames, int FrameTime,
                               bool Blend) = 0;
  // A ground event of Kind with that id on a cell, facing Dir, handed to
  // the event manager.
  virtual void AddGroundEvent(int32_t EventId, int X, int Y, int Kind, int Dir) = 0;
};

extern IMonsterScene* MonsterScene;
// The services over the play scene, for putting MonsterScene back.
IMonsterScene* PlaySceneMonsterServices();
