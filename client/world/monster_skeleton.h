#pragma once

// The skeleton family of monsters: the monster frame step and drawing that
// most monster classes share, and the classes that build on them directly.

#include <cstdint>

#include "client/world/actor.h"

class TSkeletonOma : public TActor {
 public:
  TSkeletonOma();

  TDXTexture* EffectTexture = nullptr;  // the effect layer; nullptr when none
  int32_t EffectPX = 0, EffectPY = 0;

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void LoadSurface() override;
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;

 protected:
  // The monster frame step. SkipAction5 also leaves action 5 to the move
  // code (every class with its own step does). FrameStepped runs right
  // after a frame advance or an action's end, only when the frame time had
  // passed. True when the frame time had passed.
  bool MonsterStep(bool SkipAction5);
  virtual void FrameStepped() {}
  // Ends the running action; classes clear their own effect flags too.
  virtual void EndMonsterAction();
  // The monster drawing; DrawLayer draws the class's layers over the body.
  void DrawMonster(TDXTexture* Surface, int X, int Y, bool Blend, bool DrawLayer);
  // Sets the frame range of a record from direction Dir (Flat: from Start).
  void SetRange(const TActionRecord& Record, bool Flat);
  // The last frame of the die record for the current direction.
  int LastDieFrame(const TRaceActionTable& Table) const;
  // The flying object this race launches at its frame of action 22, if any.
  void LaunchFlyObjectAtFrame();
  // EffectTexture := image Index of the named library, with its offsets.
  void LoadEffectLayer(const char* Library, int Index);
};

class TDualAxeOma : public TSkeletonOma {
 public:
  void Run() override;

 protected:
  void FrameStepped() override { LaunchFlyObjectAtFrame(); }
};

class TCatMon : public TSkeletonOma {
 public:
  void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass) override;
};

class TArcherMon : public TCatMon {
 public:
  void Run() override;

 protected:
  void FrameStepped() override { LaunchFlyObjectAtFrame(); }
};

class TScorpionMon : public TCatMon {};

class TPBOMA1Mon : public TCatMon {
 public:
  void Run() override;

 protected:
  void FrameStepped() override { LaunchFlyObjectAtFrame(); }
};

class TPBOMA6Mon : public TCatMon {
 public:
  void Run() override;

 protected:
  void FrameStepped() override { LaunchFlyObjectAtFrame(); }
};

class THuSuABi : public TSkeletonOma {
 public:
  void LoadSurface() override;
};

class TZombiDigOut : public TSkeletonOma {
 public:
  void OnFrame(int FrameOffset) override;

 private:
  int32_t LastEventOffset = -1;  // one ground event per rise
};

class TZombiZilkin : public TSkeletonOma {};
class TWhiteSkeleton : public TSkeletonOma {};

class TFlyingSpider : public TSkeletonOma {
 public:
  void CalcActorFrame() override;
};

class TSmallElfMonster : public TSkeletonOma {};

class TWarriorElfMonster : public TSkeletonOma {
 public:
  int32_t LastFrameOffset = 0;
  void OnFrame(int FrameOffset) override;
};

class TSculptureMon : public TSkeletonOma {
 public:
  TDXTexture* AttackEffectTexture = nullptr;
  int32_t AttackEffectPX = 0, AttackEffectPY = 0;
  int32_t AttackDir = 0;

  void CalcActorFrame() override;
  int GetIdleFrame(bool WarPose) override;
  void Run() override;
  void LoadSurface() override;
  void DrawEff(TDXTexture* Surface, int X, int Y) override;

 protected:
  bool Stone() const { return (State & 1u) != 0; }
};

class TSculptureKingMon : public TSculptureMon {};
