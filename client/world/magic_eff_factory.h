#pragma once

// Turns spells and missiles into magic effects and adds them to the play
// scene's lists; installs itself as SceneEffectFactory while it lives.

#include <cstdint>
#include <memory>

#include "client/world/play_scene_effects.h"

class TFlyingAxe;

// Starts the cool-down of a magic id now (the player's magic list keeps
// them); nullptr: no cool-down is kept.
extern void (*StartMagicCoolDown)(int32_t MagicId);

class TMagicEffFactory final : public ISceneEffectFactory {
 public:
  TMagicEffFactory();
  ~TMagicEffFactory() override;

  // From and To are map cells; Done is true for the flying and ground kinds.
  void NewMagic(TActor* Owner, int EffectId, int EffectNumber, int FromX, int FromY, int ToX, int ToY,
                int32_t TargetId, uint8_t EffectType, bool Loop, int Extra, bool& Done) override;
  void NewMagicEx(TActor* Owner, const TSpellRecord& Spell) override;
  // A missile of FlyType from cell to cell, added to the flying objects.
  TFlyingAxe* NewFlyObject(TActor* Owner, int FromX, int FromY, int ToX, int ToY, int32_t TargetId,
                           uint8_t FlyType);
  void AddScrollHideEffect(int ImageBase, int Frames, int X, int Y) override;
  void AddCharEffect(int ImageBase, int Frames, int FrameTime, TActor* Target, THGImages* Library) override;
  void AddMapEffect(int ImageBase, int Frames, int FrameTime, int X, int Y, THGImages* Library) override;
};
extern std::unique_ptr<TMagicEffFactory> MagicEffFactory;
