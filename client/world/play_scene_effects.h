#pragma once

// What the play scene needs of the magic effects, flying objects and ground
// events. The effect classes derive from TSceneEffect, the effect factory
// implements ISceneEffectFactory and the ground event manager ISceneEvents;
// each installs itself in its pointer. While a pointer is nullptr the scene
// makes no effect and runs no event.

#include <cstdint>

class TDXTexture;

class TSceneEffect {
 public:
  virtual ~TSceneEffect() = default;
  // An inactive effect stays in its list without running.
  bool Active = true;
  // One frame step; false when the effect has ended and is to be freed.
  virtual bool Run() = 0;
  // The map row a flying object is drawn in.
  virtual int32_t RowCellY() const { return 0; }
  // Draws the effect, and its light into the light map.
  virtual void DrawEff(TDXTexture* Surface) { (void)Surface; }
  virtual void DrawEffLight(TDXTexture* Surface) { (void)Surface; }
};

class TActor;
class THGImages;
struct TSpellRecord;

// The effects that actors ask the play scene to create (the effect factory).
class ISceneEffectFactory {
 public:
  virtual ~ISceneEffectFactory() = default;
  virtual void NewMagic(TActor* Owner, int MagicId, int EffectNumber, int X, int Y, int TargetX, int TargetY,
                        int32_t TargetId, uint8_t EffectType, bool Loop, int SpellExtra, bool& Flies) = 0;
  virtual void NewMagicEx(TActor* Owner, const TSpellRecord& Spell) = 0;
  virtual void AddScrollHideEffect(int ImageBase, int Frames, int X, int Y) = 0;
  virtual void AddCharEffect(int ImageBase, int Frames, int FrameTime, TActor* Target, THGImages* Library) = 0;
  virtual void AddMapEffect(int ImageBase, int Frames, int FrameTime, int X, int Y, THGImages* Library) = 0;
};
extern ISceneEffectFactory* SceneEffectFactory;

class ISceneEvents {
 public:
  virtual ~ISceneEvents() = default;
  // Runs every ground event once.
  virtual void Execute() = 0;
  // The events in list order: their number, the cell of one, and freeing one.
  virtual int32_t Count() = 0;
  virtual void EventCell(int32_t Index, int32_t& X, int32_t& Y) = 0;
  virtual void FreeEvent(int32_t Index) = 0;
  // Raises by one the level of a ground event of Kind on (X, Y), if any.
  virtual void RaiseEventLevel(int32_t X, int32_t Y, int32_t Kind) = 0;
  // Draws event Index at (X, Y); its light into the light map when it has one.
  virtual void DrawEvent(int32_t Index, TDXTexture* Surface, int X, int Y) = 0;
  virtual bool EventHasLight(int32_t Index) = 0;
  virtual void DrawEventLight(int32_t Index, TDXTexture* Surface, int X, int Y) = 0;
};
extern ISceneEvents* SceneEvents;
