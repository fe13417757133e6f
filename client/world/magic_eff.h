#pragma once

// Magic effects: bolts that fly straight or home in on an actor and then
// explode, fixed animations on a cell and animations that follow an actor.
// Positions are in effect space: screen pixels as they were when the effect
// was made; the scroll delta (the player's pixel position now minus then)
// brings them to the screen. Owners and targets are looked at only while the
// play scene still holds them (TPlayScene::IsValidActor): an effect whose
// actor has gone draws without it or stops.

#include <cstdint>
#include <string>

#include "client/world/play_scene_effects.h"

class TActor;
class THGImages;
class TDXTexture;

class TMagicEff : public TSceneEffect {
 public:
  TMagicEff(int32_t EffectId, int32_t EffectBase, int32_t SX, int32_t SY, int32_t TX, int32_t TY, uint8_t EffectType,
            uint8_t Loop, int32_t Extra);
  ~TMagicEff() override = default;

  int32_t EffectId = 0;
  TActor* Owner = nullptr;
  TActor* Target = nullptr;
  THGImages* Images = nullptr;
  int32_t EffectBase = 0;
  int32_t ExplosionBase = 0;
  int32_t OffsetX = 0, OffsetY = 0;
  int32_t CellX = 0, CellY = 0;
  uint8_t Dir16 = 0;
  uint8_t FlightDir = 0;
  int32_t TargetX = 0, TargetY = 0;
  int32_t TargetCellX = 0, TargetCellY = 0;
  int32_t CurX = 0, CurY = 0;
  double FlyX = 0, FlyY = 0;
  bool Repeat = false;
  bool Exploding = false;
  int32_t ExplosionFrames = 0;
  uint32_t FrameTime = 50;
  int32_t StartFrame = 0, CurFrame = 0, FrameCount = 0;
  uint32_t FlyTick = 0, CreateTick = 0, FrameTick = 0;
  int32_t Extra = 0;
  int32_t StartX = 0, StartY = 0;
  int32_t VelX = 0, VelY = 0;
  int32_t WantVelX = 0, WantVelY = 0;
  int32_t OriginX = 0, OriginY = 0;
  int32_t PrevDistX = 99999, PrevDistY = 99999;

  bool Run() override;
  virtual bool Advance();
  void DrawEff(TDXTexture* Surface) override;
  void DrawEffLight(TDXTexture* Surface) override;
  int32_t RowCellY() const override { return CellY; }

  // The actor while the play scene still holds it, else nullptr.
  static TActor* Alive(TActor* Actor);
  // The player's pixel position now minus OriginX, OriginY.
  void ScrollDelta(int32_t& DX, int32_t& DY) const;

 protected:
  // The class name in the drawing's error report.
  virtual const char* Name() const { return "TMagicEff"; }
  virtual void Draw(TDXTexture* Surface);
  // Fetches picture Index of Lib (Images when nullptr) and draws it at the
  // cell anchor of (X, Y), blended or plain; false when it is missing.
  bool DrawPicture(TDXTexture* Surface, THGImages* Lib, int32_t Index, int32_t X, int32_t Y, bool Blended);
  // Nothing is drawn while the point is within R px of the start on both axes.
  bool Hidden(int32_t R) const;
  // Starts the explosion phase as on a homing arrival.
  void Explode();
  // Frame steps of the fixed effects: past the last frame CurFrame becomes
  // Last and the answer is false.
  bool StepOwnFrames(int32_t Last);
};

class TFlyingAxe : public TMagicEff {
 public:
  using TMagicEff::TMagicEff;
  int32_t FlyImageBase = 447;
  int32_t HideRadius = 65;

 protected:
  const char* Name() const override { return "TFlyingAxe"; }
  void Draw(TDXTexture* Surface) override;
};

class TFlyingArrow : public TFlyingAxe {
 public:
  using TFlyingAxe::TFlyingAxe;

 protected:
  const char* Name() const override { return "TFlyingArrow"; }
  void Draw(TDXTexture* Surface) override;
};

class TFlyingFireBall : public TFlyingAxe {
 public:
  using TFlyingAxe::TFlyingAxe;

 protected:
  const char* Name() const override { return "TFlyingFireBall"; }
  void Draw(TDXTexture* Surface) override;
};

class TFlyingBug : public TMagicEff {
 public:
  using TMagicEff::TMagicEff;
  int32_t FlyImageBase = 447;
  int32_t HideRadius = 65;

 protected:
  const char* Name() const override { return "TFlyingBug"; }
  void Draw(TDXTexture* Surface) override;
};

class TCharEffect : public TMagicEff {
 public:
  TCharEffect(int32_t EffectBase, int32_t FrameCount, uint32_t FrameTime, TActor* Actor);
  bool Run() override;

 protected:
  const char* Name() const override { return "TCharEffect"; }
  void Draw(TDXTexture* Surface) override;
};

class TMapEffect : public TMagicEff {
 public:
  // (X, Y) is a map cell.
  TMapEffect(int32_t EffectBase, int32_t FrameCount, int32_t X, int32_t Y);
  bool Run() override;

 protected:
  const char* Name() const override { return "TMapEffect"; }
  void Draw(TDXTexture* Surface) override;
};

class TScrollHideEffect : public TMapEffect {
 public:
  TScrollHideEffect(int32_t EffectBase, int32_t FrameCount, int32_t X, int32_t Y, TActor* Actor);

 protected:
  const char* Name() const override { return "TScrollHideEffect"; }
};

class TFireGunEffect : public TMagicEff {
 public:
  TFireGunEffect(int32_t EffectBase, int32_t SX, int32_t SY, int32_t TX, int32_t TY);
  struct TPuff {
    int32_t X = 0, Y = 0, Age = 0;
  };
  bool Finished = false;
  uint32_t StartTick = 0;
  TPuff Puffs[6] = {};
  bool Run() override;

 protected:
  const char* Name() const override { return "TFireGunEffect"; }
  void Draw(TDXTexture* Surface) override;
};

class TThuderEffect : public TMagicEff {
 public:
  // (X, Y) is a screen point.
  TThuderEffect(int32_t EffectBase, int32_t X, int32_t Y, TActor* Target);

 protected:
  const char* Name() const override { return "TThuderEffect"; }
  void Draw(TDXTexture* Surface) override;
};

class TLightingThunder : public TMagicEff {
 public:
  TLightingThunder(int32_t EffectBase, int32_t SX, int32_t SY, int32_t TX, int32_t TY, TActor* Target);

 protected:
  const char* Name() const override { return "TLightingThunder"; }
  void Draw(TDXTexture* Surface) override;
};

class TExploBujaukEffect : public TMagicEff {
 public:
  TExploBujaukEffect(int32_t EffectBase, int32_t SX, int32_t SY, int32_t TX, int32_t TY, TActor* Target);

 protected:
  const char* Name() const override { return "TExploBujaukEffect"; }
  void Draw(TDXTexture* Surface) override;
};

class TBujaukGroundEffect : public TMagicEff {
 public:
  TBujaukGroundEffect(int32_t EffectBase, int32_t MagicNumber, int32_t SX, int32_t SY, int32_t TX, int32_t TY);
  int32_t MagicNumber = 0;
  bool Run() override;

 protected:
  const char* Name() const override { return "TBujaukGroundEffect"; }
  void Draw(TDXTexture* Surface) override;
};

class TNormalDrawEffect : public TMagicEff {
 public:
  // (X, Y) is a map cell.
  TNormalDrawEffect(int32_t X, int32_t Y, THGImages* Images, int32_t EffectBase, int32_t FrameCount,
                    uint32_t FrameTime, bool Blend);
  bool Blend = false;
  bool Run() override;

 protected:
  const char* Name() const override { return "TNormalDrawEffect"; }
  void Draw(TDXTexture* Surface) override;
};

class TObjectEffects : public TMagicEff {
 public:
  TObjectEffects(TActor* Actor, THGImages* Images, int32_t EffectBase, int32_t FrameCount, uint32_t FrameTime,
                 bool Blend);
  TActor* Actor = nullptr;
  bool Blend = false;
  bool Run() override;

 protected:
  const char* Name() const override { return "TObjectEffects"; }
  void Draw(TDXTexture* Surface) override;
};

class TMagicEffDirX : public TMagicEff {
 public:
  TMagicEffDirX(int32_t EffectId, int32_t EffectBase, int32_t SX, int32_t SY, int32_t TX, int32_t TY, uint8_t Loop,
                int32_t Extra, uint16_t FrameCount, uint16_t FrameSkip, uint8_t FullDirections, uint8_t BlendFlight,
                uint8_t BlendExplosion);
  uint16_t DirStride = 0;
  uint8_t BlendFlight = 0, FullDirections = 0, BlendExplosion = 0;

 protected:
  const char* Name() const override { return "TMagicEffDirX"; }
  void Draw(TDXTexture* Surface) override;
};

class TPHHitEffect : public TMagicEff {
 public:
  TPHHitEffect(int32_t EffectBase, int32_t SX, int32_t SY, int32_t TX, int32_t TY, TActor* Actor);
  int32_t ActorCellX = 0, ActorCellY = 0;

 protected:
  const char* Name() const override { return "TPHHitEffect"; }
  void Draw(TDXTexture* Surface) override;
};

class TfenshenThunder : public TMagicEff {
 public:
  TfenshenThunder(int32_t EffectBase, int32_t SX, int32_t SY, int32_t TX, int32_t TY, TActor* Actor);
  int32_t ActorCellX = 0, ActorCellY = 0, ActorDir = 0;

 protected:
  const char* Name() const override { return "TfenshenThunder"; }
  void Draw(TDXTexture* Surface) override;
};

class TRedThunderEffect : public TMagicEff {
 public:
  // (X, Y) is a screen point.
  TRedThunderEffect(int32_t EffectBase, int32_t X, int32_t Y, TActor* Target);
  int32_t Variant = 0;

 protected:
  const char* Name() const override { return "TRedThunderEffect"; }
  void Draw(TDXTexture* Surface) override;
};

class TLavaEffect : public TMagicEff {
 public:
  TLavaEffect(int32_t EffectBase, int32_t X, int32_t Y, TActor* Target, int32_t FrameCount);

 protected:
  const char* Name() const override { return "TLavaEffect"; }
  void Draw(TDXTexture* Surface) override;
};

// The explosion stays on the cell where the target stood when it first showed.
class TFireDragonEffect : public TMagicEff {
 public:
  using TMagicEff::TMagicEff;
  int32_t HitX = 0, HitY = 0, HitCellX = 0, HitCellY = 0;
  bool HitLatched = false;

 protected:
  const char* Name() const override { return "TFireDragonEffect"; }
  void Draw(TDXTexture* Surface) override;
  void DrawLatched(TDXTexture* Surface);
};

class TFireFixedEffect : public TFireDragonEffect {
 public:
  using TFireDragonEffect::TFireDragonEffect;

 protected:
  const char* Name() const override { return "TFireFixedEffect"; }
  void Draw(TDXTexture* Surface) override;
};
