/*
 * Turns a monster's current action into a range of frames and picks the extra pictures drawn with
 * its body. In general CalcActorFrame chooses a row of the race's action table and sets the range
 * and its timing, Run advances the frame, LoadSurface fetches textures and offsets, and DrawChr or
 * DrawEff places them using the actor's shift. Loading must come before drawing, because the draw
 * methods use only stored pointers and offsets. GetIdleFrame stands apart and looks the table up
 * anew where it needs one.
 */
#pragma once

// Monsters built on the actor base: rooted herbs and their kin, the bee
// queen, the killesert, the fire dragon's guard and body, the boss with its
// backdrop, and the monster drawn over an under image.

#include <cstdint>

#include "client/world/actor.h"

class TKillingHerb : public TActor {
 public:
  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;

 protected:
  void SetRange(const TActionRecord& Record, bool Flat);
};

class TMineMon : public TKillingHerb {
 public:
  // Frame 0 serves standing and dead monsters alike, without a table lookup.
  int GetIdleFrame(bool) override { return 0; }
};

class TBigHeartMon : public TKillingHerb {
 public:
  void CalcActorFrame() override;
};

class TSpiderHouseMon : public TKillingHerb {
 public:
  void CalcActorFrame() override;
};

class TCentipedeKingMon : public TKillingHerb {
 public:
  TDXTexture* EffectTexture = nullptr;
  // Set when the attack begins and cleared when Run starts the effect, so one attack starts it
  // once.
  bool EffectPending = false;
  int32_t EffectPX = 0, EffectPY = 0;

  void CalcActorFrame() override;
  void Run() override;
  void LoadSurface() override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;
  void LoadEffect();
};

class TDragonBody : public TKillingHerb {
 public:
  void CalcActorFrame() override;
  void LoadSurface() override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;
};

class TBeeQueen : public TActor {
 public:
  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
};

class TKillesert : public TActor {
 public:
  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
};

class TFireDragonGuard : public TActor {
 public:
  TFireDragonGuard();
  TDXTexture* EffectTexture = nullptr;
  int32_t EffectPX = 0, EffectPY = 0;

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
};

class TRemoteandnearattackBoss : public TActor {
 public:
  uint32_t DecorTick = 0;
  int32_t DecorFrame = 0;
  TDXTexture* Backdrop = nullptr;
  TDXTexture* BodyLayer = nullptr;
  // One slot per row of the decoration table, refilled by Run together with the offsets below.
  TDXTexture* Decor[5] = {};
  int32_t BodyLayerPX = 0, BodyLayerPY = 0;
  int32_t DecorPX[5] = {}, DecorPY[5] = {};

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
};

class TpjMon : public TActor {
 public:
  TDXTexture* UnderTexture = nullptr;
  int32_t UnderPX = 0, UnderPY = 0;

  void CalcActorFrame() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
};

class TSoccerBall : public TActor {};
