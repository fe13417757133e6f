#pragma once

// Spell-launching monsters of the effect-layer family: the snow monsters
// and spiders that launch a spell at a fixed frame of a second attack, the
// red-thunder monster with its standing layer, and the dragon-state
// monsters that leave one-shot animations at fixed frames.

#include <cstdint>

#include "client/world/monster_gaskudegi.h"

// What the launchers share: their special actions (a record of the action
// table with the effect counter from 0), the launch at a frame offset and,
// for some, an animation attached to themselves.
class TSpellLauncher : public TGasKuDeGi {
 public:
  void CalcActorFrame() override;
  void Run() override;

 protected:
  // During a special action: no attack layer, and at the fetch where the
  // counter shows 1 the row's animation attached to the monster.
  void LoadSelfAnimation();
};

class TSnowycixuexu : public TSpellLauncher {};
class TSnowyliuxing : public TSpellLauncher {};
class TSnowybaolie : public TSpellLauncher {};
class TYanLeiWangSpider : public TSpellLauncher {};

class TheCrutchesSpider : public TSpellLauncher {
 public:
  void LoadSurface() override;
};

class TSnowy : public TSpellLauncher {
 public:
  void LoadSurface() override;
};

class TRedThunderZuma : public TGasKuDeGi {
 public:
  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void LoadSurface() override;

 private:
  bool Stone() const { return (State & 1u) != 0; }
};

class TDragonStateMonster : public TGasKuDeGi {
 public:
  int32_t LastFrameOffset = 0;

  void CalcActorFrame() override;
  void OnFrame(int FrameOffset) override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
};
