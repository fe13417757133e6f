#pragma once

// Guards, statues and dragons: the archer with a die layer and the classes
// built on it. Their layers are drawn additively in the effect pass.

#include <cstdint>

#include "client/world/monster_skeleton.h"

class TSkeletonArcherMon : public TArcherMon {
 public:
  TSkeletonArcherMon();

  TDXTexture* DieEffectTexture = nullptr;
  bool DieEffect = false;
  int32_t DieEffectPX = 0, DieEffectPY = 0;

  void CalcActorFrame() override;
  void Run() override;
  void LoadSurface() override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;

 protected:
  void EndMonsterAction() override;
  // The frame step with the effect counter and no frame sound or hook,
  // ending actions with every layer flag cleared (the dragons' step).
  bool DragonStep();
  // This class's die layer, then Layer while UseEffect, additively at its
  // offsets; an exception reports Where.
  void DrawLayers(TDXTexture* Surface, int X, int Y, TDXTexture* Layer, int PX, int PY, const char* Where);
};

class TBanyaGuardMon : public TSkeletonArcherMon {
 public:
  TBanyaGuardMon();

  TDXTexture* AttackEffectTexture = nullptr;

  void CalcActorFrame() override;
  void Run() override;
  void LoadSurface() override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;

 protected:
  void FrameStepped() override;
};

class TAngel : public TBanyaGuardMon {
 public:
  int32_t GlowPX = 0, GlowPY = 0;
  TDXTexture* GlowTexture = nullptr;

  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
};

class TStoneMonster : public TSkeletonArcherMon {
 public:
  TStoneMonster();

  TDXTexture* AttackEffectTexture = nullptr;

  void CalcActorFrame() override;
  void Run() override;
  void LoadSurface() override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;
};

class TFireDragon : public TSkeletonArcherMon {
 public:
  TFireDragon();

  TDXTexture* AttackEffectTexture = nullptr;
  int32_t Side = 0;  // 0, 1 or 2: the side it breathes to

  void CalcActorFrame() override;
  void Run() override;
  void LoadSurface() override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;
  // Throws one fireball at a random cell left of and below the dragon.
  void AttackEff();

 protected:
  void FrameStepped() override;
};

class TDragonStatue : public TSkeletonArcherMon {
 public:
  TDragonStatue();

  void CalcActorFrame() override;
  void Run() override;
  void LoadSurface() override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;

 protected:
  void FrameStepped() override;
};
