#pragma once

// Monsters on the actor base with image layers of their own: an attack
// layer on the effect counter, a stand layer, an under-body layer and a die
// layer; and the ancient monsters with their overlay and one-shot
// animations.

#include <cstdint>

#include "client/world/actor.h"

// The layers and frames Tmultiskilled and TRemoteandnearattack share;
// Remote selects the second one's ranges and layer.
class TLayeredMonster : public TActor {
 public:
  explicit TLayeredMonster(bool Remote);

  TDXTexture* EffectTexture = nullptr;
  TDXTexture* StandTexture = nullptr;
  TDXTexture* UnderTexture = nullptr;
  bool StandLayer = false;
  int32_t UnderPX = 0, UnderPY = 0;
  int32_t EffectPX = 0, EffectPY = 0;
  int32_t StandPX = 0, StandPY = 0;
  bool DieEffect = false;
  TDXTexture* DieEffectTexture = nullptr;
  int32_t DieEffectPX = 0, DieEffectPY = 0;

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;

 private:
  // The actor's attached animation behind it on its own cell.
  void AttachOnCell(const char* Library, int First, int Last);
  // The effect counter over the body's frame range.
  void BodyRangeCounter();

  const bool Remote;
};

class Tmultiskilled : public TLayeredMonster {
 public:
  Tmultiskilled() : TLayeredMonster(false) {}
};

class TRemoteandnearattack : public TLayeredMonster {
 public:
  TRemoteandnearattack() : TLayeredMonster(true) {}
};

class TAncientMonster : public TActor {
 public:
  TAncientMonster();

  TDXTexture* EffectTexture = nullptr;  // the overlay (race 159)
  int32_t EffectPX = 0, EffectPY = 0;

  void CalcActorFrame() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
};
