// Layered monsters: attack, stand, under-body and die layers chosen by race
// and action; the ancient monsters' overlay and the animations they leave on
// their target or themselves.

#include "client/world/monster_layered.h"

#include <array>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/world/actor_host.h"
#include "client/world/monster_common.h"
#include "client/world/monster_host.h"
#include "platform/clock/clock.h"

namespace {


// Plays monsters whose picture is the body plus extra image layers, and blends those layers in
// step with the body. CalcActorFrame picks the body's frame range and switches the layers on, Run
// moves the effect counter along, and LoadSurface uses the rule table to turn a counter or body
// frame into an image for each active layer. The stand layer follows StandLayer, the die layer
// DieEffect, and the attack and under layers UseEffect. The under layer is drawn with the body in
// DrawChr, the others in DrawEff. The ancient monsters use no rules and have one overlay tied to
// the body frame.
enum class TLayer : uint8_t { Attack, Stand, Under, Die };
// Which frame number picks the image: the effect counter's offset, the
// absolute body frame, or the body frame's offset in its range.
enum class TBy : uint8_t { Effect, Frame, Offset };

// One layer image rule. Action 0: any action; Action2: a second action the
// row also applies to. The image is Base (+ Dir x 10 when ByDir) + the
// frame number of By.
struct TLayerRule {
  uint8_t Race;
  TLayer Layer;
  // A row for a single action repeats it in Action2.
  uint16_t Action, Action2;
  const char* Library;
  int16_t Base;
  bool ByDir;
  TBy By;
};
// Several rows can apply in one fetch: race 102 gets both an attack and an under layer in action
// 23, but in action 22 just the under layer. For race 101, action 14, Dir 2 and a counter 3 past
// its start, the image is 7340 + 20 + 3 = 7363.
constexpr std::array<TLayerRule, 12> kLayerRules = {{
    {101, TLayer::Stand, 0, 0, "Mon32", 7260, false, TBy::Frame},
    {101, TLayer::Attack, 23, 23, "Mon32", 7430, true, TBy::Effect},
    {101, TLayer::Attack, 14, 14, "Mon32", 7340, true, TBy::Effect},
    {101, TLayer::Attack, 20018, 20018, "Mon32", 7530, true, TBy::Effect},
    {102, TLayer::Attack, 23, 23, "Mon32", 6550, true, TBy::Effect},
    {102, TLayer::Under, 23, 22, "Mon32", 6640, false, TBy::Effect},
    {102, TLayer::Under, 20018, 20018, "Mon32", 6660, false, TBy::Effect},
    {109, TLayer::Attack, 23, 23, "Mon26", 3750, false, TBy::Effect},
    {109, TLayer::Attack, 20018, 20018, "Mon26", 3670, true, TBy::Effect},
    {110, TLayer::Attack, 23, 23, "Magic8-16", 2090, false, TBy::Effect},
    {110, TLayer::Die, 0, 0, "Magic8-16", 2010, false, TBy::Offset},
    {120, TLayer::Attack, 23, 23, "Mon34", 1192, false, TBy::Effect},
}};

}  // namespace

TLayeredMonster::TLayeredMonster(bool Remote_) : Remote(Remote_) {
  EffectTexture = nullptr;
  UseEffect = false;
  StandLayer = false;
  UnderTexture = nullptr;
}

// Starts the attached animation from its first step, replacing one that is still running. First
// and Last go to the attach fields unchanged.
void TLayeredMonster::AttachOnCell(const char* Library, int First, int Last) {
  AttachFront = false;
  AttachMode = 1;
  AttachActive = true;
  AttachLibrary = LibraryByName(Library);
  AttachFirst = First;
  AttachLast = Last;
  AttachFrameTime = 120;
  AttachTick = plat::clock::GetTickCount();
  AttachCounter = 0;
  // The cell is copied, so a later change of X and Y does not alter it.
  AttachCellX = X;
  AttachCellY = Y;
}

// Needs StartFrame, EndFrame and FrameTime of the new action, so it must come after the range is
// set. Called earlier, it would run the counter over the previous action's frames.
void TLayeredMonster::BodyRangeCounter() {
  UseEffect = true;
  StartMonsterCounter(*this, StartFrame, EndFrame, FrameTime);
}

void TLayeredMonster::CalcActorFrame() {
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return;
  ActionTable = t;
  // The layers of the previous action are dropped here. StandTexture may keep its old image, since
  // DrawEff shows it only while StandLayer is set.
  StandLayer = false;
  UnderTexture = nullptr;
  EffectTexture = nullptr;
  const TRaceActionTable& r = *t;
  switch (CurrentAction) {
    case 10:
      SetMonsterStandFrames(*this, r);
      StandLayer = true;
      break;
    case 11:
      SetMonsterWalkFrames(*this, r, Dir);
      break;
    case 14:
      SetMonsterRange(*this, r[2], false);
      CalcMoveShift(Dir, 0, 0, 1);
      BodyRangeCounter();
      break;
    case 22: {
      // The last two frames of the record are not played.
      const int start = FirstFrame(r[3], Dir) + (Remote ? 64 : 160);
      // A record of 10 frames with start 500 ends at 500 + 10 - 3 = 507, which makes eight frames.
      // The record needs at least three frames, or the end would lie before the start.
      SetMonsterFrames(*this, start, start + r[3].Frames - 3, r[3].FrameTime);
      BodyRangeCounter();
      if (!Remote && Race == 102) AttachOnCell("Mon32", 6630, 8);
      break;
    }
    case 23:
      // The remote kind plays record 3 with an animation of its own; the other kind takes record
      // 2, moved by an amount that depends on the race.
      if (Remote) {
        SetMonsterRange(*this, r[3], false);
        BodyRangeCounter();
        CalcMoveShift(Dir, 0, 0, 1);
        AttachOnCell("Mon34", 1200, 5);
        break;
      }
      // The shift is 340 for race 102, none for race 110 and 260 for the rest.
      SetMonsterRange(*this, r[2], false, Race == 102 ? 340 : Race == 110 ? 0 : 260);
      if (Race == 102) AttachOnCell("Mon32", 6630, 8);
      CalcMoveShift(Dir, 0, 0, 1);
      BodyRangeCounter();
      break;
    case 32: case 33:
      SetStruckOrDeathFrames(*this, r);
      break;
    case 34:
      SetMonsterRange(*this, r[7], true);
      break;
    case 35:
      SetStruckOrDeathFrames(*this, r);
      // Only race 110 has a die rule. For other races DieEffectTexture stays null, so DrawEff
      // draws nothing although the flag is set.
      DieEffect = true;
      break;
    case 20018:
      SetMonsterRange(*this, r[3], false);
      BodyRangeCounter();
      CalcMoveShift(Dir, 0, 0, 1);
      if (!Remote && Race == 102) AttachOnCell("Mon32", 6650, 10);
      break;
    default:
      break;
  }
}

int TLayeredMonster::GetIdleFrame(bool WarPose) {
  const int frame = TActor::GetIdleFrame(WarPose);
  // Brings the stand layer back after the End hook in Run has switched it off. A dead monster does
  // not get it switched on here.
  if (!Dead) StandLayer = true;
  return frame;
}

void TLayeredMonster::Run() {
  TMonsterStepHooks hooks;
  hooks.BeforeBody = [this] {
    StepEffectCounter(*this);
    // The burst at the end of the second attack restarts with every step
    // of the counter's last steps.
    if (!Remote && Race == 101 && UseEffect && EffectFrame >= EffectEnd - 4 && CurrentAction == 23) {
      // With EffectEnd at 20 this applies from counter value 16 on.
      AttachOnCell("Mon32", 7510, 7);
      // Hides the attack layer while the burst takes over, until a later LoadSurface fetches it
      // again.
      EffectTexture = nullptr;
    }
  };
  hooks.Stepped = [this] {
    // Race 110 launches its spell when the body is 8 frames past the start of action 23. The
    // remote kind launches nothing here.
    if (Remote || Race != 110 || CurrentAction != 23 || CurrentFrame - StartFrame != 8) return;
    bool flies = false;
    if (ActorScene) ActorScene->NewMagic(this, 111, 255, X, Y, TargetX, TargetY, TargetId, 2, true, 0, flies);
  };
  hooks.End = [this] {
    CurrentAction = 0;
    StandLayer = false;
  };
  MonsterFrameStep(*this, true, hooks);
}

void TLayeredMonster::LoadSurface() {
  TActor::LoadSurface();
  for (const TLayerRule& rule : kLayerRules) {
    // Rules of race 120 are for the remote kind and the others for the other kind; a mismatch of
    // the two is skipped.
    if (rule.Race != Race || (rule.Race == 120) != Remote) continue;
    // Action 0 skips this test, which leaves the layer's flag as the only condition.
    if (rule.Action != 0 && rule.Action != CurrentAction && rule.Action2 != CurrentAction) continue;
    const bool on = rule.Layer == TLayer::Stand ? StandLayer : rule.Layer == TLayer::Die ? DieEffect : UseEffect;
    if (!on) continue;
    // The counter's range begins at the body's StartFrame, so its start is subtracted to count
    // images from 0. The stand layer of race 101 uses the absolute frame instead: at body frame 3
    // it shows 7260 + 3 = 7263.
    const int n = rule.By == TBy::Effect ? EffectFrame - EffectStart
                  : rule.By == TBy::Frame ? CurrentFrame
                                          : CurrentFrame - StartFrame;
    const int index = rule.Base + (rule.ByDir ? Dir * 10 : 0) + n;
    THGImages* lib = LibraryByName(rule.Library);
    switch (rule.Layer) {
      case TLayer::Attack: EffectTexture = AsDXTexture(GetLibImageXY(lib, index, EffectPX, EffectPY)); break;
      case TLayer::Stand: StandTexture = AsDXTexture(GetLibImageXY(lib, index, StandPX, StandPY)); break;
      case TLayer::Under: UnderTexture = AsDXTexture(GetLibImageXY(lib, index, UnderPX, UnderPY)); break;
      case TLayer::Die: DieEffectTexture = AsDXTexture(GetLibImageXY(lib, index, DieEffectPX, DieEffectPY)); break;
    }
  }
}

void TLayeredMonster::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  if (!BeginMonsterDraw(*this)) return;
  DrawMonsterChr(*this, Surface, X_, Y_, Blend, UnderTexture, UnderPX, UnderPY, nullptr, 0, 0);
}

void TLayeredMonster::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  try {
    // Both the flag and the texture are needed: textures are not cleared when a flag goes off, so
    // the flag hides an old image, and a failed fetch can leave no texture. The shifts keep the
    // layer on the body while it moves between cells.
    auto layer = [&](bool On, TDXTexture* T, int PX, int PY) {
      if (On && T) DrawBlend(Surface, X_ + PX + ShiftX, Y_ + PY + ShiftY, T, true);
    };
    layer(UseEffect, EffectTexture, EffectPX, EffectPY);
    layer(StandLayer, StandTexture, StandPX, StandPY);
    layer(DieEffect, DieEffectTexture, DieEffectPX, DieEffectPY);
  } catch (...) {
    // The exception ends here, so a failure in a layer does not stop the caller's drawing; the
    // message names the class by Remote.
    DebugOut(Remote ? "TRemoteandnearattack.DrawEff" : "Tmultiskilled.DrawEff");
  }
}

// ---- TAncientMonster ----

TAncientMonster::TAncientMonster() { EffectTexture = nullptr; }

void TAncientMonster::CalcActorFrame() {
  const int a = CurrentAction;
  // Only these two actions need their own setup; both play record 2, and action 17 also starts a
  // cast.
  if (a != 17 && a != 23) {
    TActor::CalcActorFrame();
    return;
  }
  CurrentFrame = -1;
  Casting = false;
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return;
  ActionTable = t;
  SetMonsterRange(*this, (*t)[2], false);
  // Has to follow the reset of Casting above, which would otherwise undo a cast begun here.
  if (a == 17) StartMonsterCast(*this);
  AttackTick = plat::clock::GetTickCount();
  CalcMoveShift(Dir, 0, 0, 1);
}

void TAncientMonster::LoadSurface() {
  TActor::LoadSurface();
  // Two appearances have their overlay images 3040 further on, so body frame 12 takes image 3052
  // instead of 12.
  const int base = Appearance == 336 || Appearance == 3306 ? 3040 : 0;
  if (Race == 159)
    EffectTexture = AsDXTexture(GetLibImageXY(LibraryByName("Mon34"), base + CurrentFrame, EffectPX, EffectPY));
  else
    EffectTexture = nullptr;
  if (CurrentAction != 23 || !MonsterScene) return;
  const int cur = CurrentFrame - StartFrame;
  // EffectNumber selects the one-shot animation of action 23: 1 puts it on the target's cell at
  // offset 4, with a library chosen by race, and 2 puts it on the monster's own cell at offset 5.
  if (cur == 4 && EffectNumber == 1) {
    if (Race == 160)
      MonsterScene->AddNormalDrawEffect(TargetX, TargetY, "Magic8-16", 2127, 10, static_cast<int>(FrameTime), true);
    else
      MonsterScene->AddNormalDrawEffect(TargetX, TargetY, "Dragon", 200, 18, static_cast<int>(FrameTime), true);
  } else if (cur == 5 && EffectNumber == 2) {
    MonsterScene->AddNormalDrawEffect(X, Y, "Magic8-16", 2280, 28, static_cast<int>(FrameTime), true);
  }
}

void TAncientMonster::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  if (!BeginMonsterDraw(*this)) return;
  DrawMonsterChr(*this, Surface, X_, Y_, Blend, nullptr, 0, 0, Race == 159 ? EffectTexture : nullptr, EffectPX,
                 EffectPY);
}
