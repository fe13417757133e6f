#pragma once

// The effect-layer monster family: an attack layer on its own effect
// counter and a die layer that follows the body frames, both drawn
// additively in the effect pass.

#include <cstdint>

#include "client/world/actor.h"

class TGasKuDeGi : public TActor {
 public:
  TGasKuDeGi();

  TDXTexture* EffectTexture = nullptr;     // the attack layer
  TDXTexture* DieEffectTexture = nullptr;  // the die layer
  TDXTexture* UnderTexture = nullptr;      // drawn under the body (race 100)
  bool DieEffect = false;
  int32_t AttackDir = 0;
  int32_t AttackDir16 = 0;
  int32_t UnderPX = 0, UnderPY = 0;
  int32_t EffectPX = 0, EffectPY = 0;
  int32_t DieEffectPX = 0, DieEffectPY = 0;

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;

 protected:
  // The family's frame step. Spells: the spell requests at the end of the
  // effect counter; EndClearsEffect: an action's end also ends UseEffect.
  // True when the frame time had passed.
  bool GasStep(bool Spells, bool EndClearsEffect);
  // Sets the frame range of a record from direction Dir (Flat: from Start),
  // plus Shift frames.
  void SetRange(const TActionRecord& Record, bool Flat, int Shift = 0);
  // Starts the effect counter over First..Last with the frame time.
  void StartEffectCounter(int First, int Last);
  // Into EffectTexture / DieEffectTexture: image Index of the named library.
  void LoadAttackLayer(const char* Library, int Index);
  void LoadDieLayer(const char* Library, int Index);
  // The effect counter's offset and the body's.
  int EffectOffset() const { return EffectFrame - EffectStart; }
  int FrameOffset() const { return CurrentFrame - StartFrame; }

 private:
  void AskSpell();
};

class TFireCowFaceMon : public TGasKuDeGi {
 public:
  int GetLightLevel() override;
};

class TCowFaceKing : public TGasKuDeGi {
 public:
  int GetLightLevel() override;
};

class TExplosionSpider : public TGasKuDeGi {
 public:
  void CalcActorFrame() override;
  void LoadSurface() override;
};

class TElectronicScolpionMon : public TGasKuDeGi {
 public:
  void CalcActorFrame() override;
  void LoadSurface() override;
};

class TBossPigMon : public TGasKuDeGi {
 public:
  void LoadSurface() override;
};

class TKingOfSculpureKingMon : public TGasKuDeGi {
 public:
  void CalcActorFrame() override;
  void LoadSurface() override;
};

class TSkeletonKingMon : public TGasKuDeGi {
 public:
  void CalcActorFrame() override;
  void Run() override;
  void LoadSurface() override;
};

// The caster of race 219: casts with the actor's cast effect and marks its
// plain attack with a ground animation.
class TBeastMonster : public TGasKuDeGi {
 public:
  void CalcActorFrame() override;
  void Run() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
};
