/*
 * Animates spell and missile effects that fly to a target, explode there, or play in place on an
 * actor or cell. The base constructor turns an effect type into frame counts, a library and a
 * starting state; Run then advances frames and position, and returns false when the effect is
 * over. Draw reads the state that Run left behind. Derived classes replace the stepping, the
 * picture index or the anchor. Flight positions stay in the screen coordinates of the moment of
 * creation and are corrected for scrolling when drawn, while explosion positions are already
 * current.
 */
#include "client/world/magic_eff.h"

#include <cmath>
#include <cstdlib>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/map_geometry.h"
#include "client/world/actor.h"
#include "client/world/effect_image.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

namespace {


THGImages* Named(int Id) { return Libraries[static_cast<size_t>(Id)].get(); }

// The velocity of magnitude 500 on the dominant axis from (SX, SY) to (TX, TY).
void AimVelocity(int32_t SX, int32_t SY, int32_t TX, int32_t TY, int32_t& VX, int32_t& VY) {
  const int32_t dx = TX - SX, dy = TY - SY;
  // A zero distance becomes 1 so that neither division can fail. For dx = 100, dy = -40 the scale
  // is 5 and the velocity (500, -200). When both distances are zero the velocity is (0, 0).
  const int32_t ax = dx == 0 ? 1 : std::abs(dx);
  const int32_t ay = dy == 0 ? 1 : std::abs(dy);
  const double scale = std::abs(dx) > std::abs(dy) ? 500.0 / ax : 500.0 / ay;
  VX = Round(scale * dx);
  VY = Round(scale * dy);
}

// Map position in pixels, with 48 by 32 cells plus the shift within the current step: DrawX 10 and
// ShiftX -12 give 468. Without a valid player both values are 0.
void PlayerPixel(int32_t& X, int32_t& Y) {
  X = Y = 0;
  if (TActor* p = TMagicEff::Alive(PlayerActor)) {
    X = p->DrawX * 48 + p->ShiftX;
    Y = p->DrawY * 32 + p->ShiftY;
  }
}

void CellToScreen(int32_t CX, int32_t CY, int32_t& SX, int32_t& SY) {
  SX = SY = 0;
  if (PlayScene) PlayScene->CellToScreen(CX, CY, SX, SY);
}

void ScreenToCell(int32_t SX, int32_t SY, int32_t& CX, int32_t& CY) {
  CX = CY = 0;
  if (PlayScene) PlayScene->ScreenToCell(SX, SY, CX, CY);
}

TDXTexture* LightSprite(size_t Which) {
  return PlayScene ? PlayScene->LightSprites[Which].get() : nullptr;
}

// 16-step directions two or more apart; 0 and 15 are neighbours.
bool DirectionJumped(int A, int B) {
  // Neighbours 15 and 0 differ by 15, which is the wrap and no jump. 15 and 1 differ by 14 and
  // count as one, being two steps apart.
  const int d = std::abs(A - B);
  return d >= 2 && d != 15;
}

}  // namespace

TMagicEff::TMagicEff(int32_t EffectId_, int32_t EffectBase_, int32_t SX, int32_t SY, int32_t TX, int32_t TY,
                     uint8_t EffectType, uint8_t Loop, int32_t Extra_) {
  Images = Named(LibraryId::Magic);
  // Cleared for effects that must not get the computed ExplosionBase further down, either because
  // they set their own or because they keep the member's initial value.
  bool derived = true;
  bool bolt = false;
  switch (EffectType) {
    case 0:
      // A FrameCount of -1 means not yet set: Advance steps no frames while it holds, then
      // replaces it with ExplosionFrames on its first pass through the exploding branch.
      FrameCount = -1, ExplosionFrames = 20, Exploding = true;
      break;
    case 1: case 8: case 9:
      FrameCount = 6, ExplosionFrames = 10, Repeat = Loop != 0;
      if (EffectId_ < 84) {
        // Ids below 84 override what was just set: they loop whatever Loop says and use a fixed
        // ExplosionBase. Derived classes here that pass 111 as the id stay clear of this branch.
        bolt = true, derived = false;
        Repeat = true, FrameCount = 10, ExplosionBase = 190, ExplosionFrames = 10;
      }
      break;
    case 3:
      FrameCount = 3, ExplosionFrames = 3, Repeat = Loop != 0;
      break;
    case 11: case 16:
      FrameCount = 1, ExplosionFrames = 1, Repeat = Loop != 0;
      break;
    case 12:
      FrameCount = 6, ExplosionFrames = 1, Repeat = Loop != 0;
      break;
    case 13:
      FrameCount = 20, ExplosionFrames = 20, Exploding = true;
      Images = MonLibs[20].get();  // Mon21
      break;
    case 14:
      FrameCount = -1, Exploding = true;
      Images = Named(LibraryId::Magic2);
      break;
    case 15:
      FrameCount = 6, ExplosionFrames = 2, Repeat = Loop != 0;
      break;
    case 2: case 6: case 7: case 17: case 18:
      FrameCount = -1, ExplosionFrames = 10, Exploding = true;
      // Refines the explosion length by id; ids not listed, such as 111, keep the 10 set above. Id
      // 90 changes its length but still gets the computed ExplosionBase.
      switch (EffectId_) {
        case 70: case 80: ExplosionFrames = 5; break;
        case 71: case 73: ExplosionFrames = 20; break;
        case 72: ExplosionFrames = 10; break;
        case 74: ExplosionFrames = 35; break;
        case 90: ExplosionFrames = 30; break;
        default: break;
      }
      if ((EffectId_ >= 70 && EffectId_ <= 74) || EffectId_ == 80) derived = false;
      break;
    default:
      break;
  }
  CurFrame = StartFrame;
  EffectId = EffectId_;
  EffectBase = EffectBase_;
  TargetX = TX;
  TargetY = TY;
  // The start point must be shifted before it is stored and before the velocity and direction are
  // worked out, or the bolt would be aimed from the unshifted point.
  if (bolt) {
    if (EffectId == 81) SX -= 14, SY += 20;
    if (EffectId == 82) SX -= 70, SY -= 10;
    if (EffectId == 83) SX -= 60, SY -= 70;
    PlaySoundByIndex(8208);
  }
  StartX = CurX = SX;
  StartY = CurY = SY;
  FlyX = SX;
  FlyY = SY;
  // Remembers where the player stood at creation; ScrollDelta measures all later scrolling from
  // here.
  PlayerPixel(OriginX, OriginY);
  // The flight pictures begin at EffectBase + 10, with 10 for each of 16 directions, so they end
  // at EffectBase + 169 and the explosion follows directly at 170.
  if (derived) ExplosionBase = EffectBase + 170;
  AimVelocity(SX, SY, TX, TY, VelX, VelY);
  FrameTime = 50;
  FlyTick = CreateTick = FrameTick = plat::clock::GetTickCount();
  Extra = Extra_;
  // Dir16 selects the flight picture and keeps its launch value, while Advance updates FlightDir
  // to notice when a homing bolt has passed its target.
  Dir16 = FlightDir = GetDirection16(SX, SY, TX, TY);
  Active = true;
}

// Returns the actor only while the scene still counts it as valid, otherwise null. Stored pointers
// such as Target and Owner can outlive their actor, so pass them through here before reading from
// them.
TActor* TMagicEff::Alive(TActor* Actor) {
  return Actor && PlayScene && PlayScene->IsValidActor(Actor) ? Actor : nullptr;
}

// How far the player has moved in pixels since creation. If it has walked one cell right, DX is 48
// and a bolt at CurX 300 must be drawn at 252.
void TMagicEff::ScrollDelta(int32_t& DX, int32_t& DY) const {
  PlayerPixel(DX, DY);
  DX -= OriginX;
  DY -= OriginY;
}

// Advance comes first so that frames and position are updated even on the last call. The ten
// second limit ends looping effects, for which Advance keeps returning true.
bool TMagicEff::Run() { return Advance() && !MoreThanElapsed(CreateTick, 10000); }

// Switches from flight to explosion. The frame counters restart from 0, and Repeat has to be
// cleared, or the explosion would loop instead of making Advance return false at its end.
void TMagicEff::Explode() {
  Exploding = true;
  StartFrame = 0;
  FrameCount = ExplosionFrames;
  CurFrame = 0;
  Repeat = false;
  if (TActor* o = Alive(Owner)) PlaySoundByIndex(o->HitSound);
}

// Steps the animation first, then the flight or the explosion anchor. With StartFrame 0 and
// FrameCount 6 the frames run 0 to 5; after 5 a repeating effect returns to 0, while another stays
// on 5, a frame that can still be drawn, and reports its end.
bool TMagicEff::Advance() {
  bool result = true;
  if (Repeat) {
    if (MoreThanElapsed(FrameTick, FrameTime)) {
      FrameTick = plat::clock::GetTickCount();
      if (++CurFrame > StartFrame + FrameCount - 1) CurFrame = StartFrame;
    }
  } else if (FrameCount > 0 && MoreThanElapsed(FrameTick, FrameTime)) {
    FrameTick = plat::clock::GetTickCount();
    if (++CurFrame > StartFrame + FrameCount - 1) {
      CurFrame = StartFrame + FrameCount - 1;
      result = false;
    }
  }
  TActor* target = Alive(Target);
  if (!target) Target = nullptr;
  if (!Exploding) {
    bool reached = false;
    if (!target) {
      // Without a target the position is worked out from the start point and the whole time since
      // FlyTick, which this branch leaves alone. A velocity of 500 covers 100 pixels in 180 ms.
      // Arrival is not tested here; TBujaukGroundEffect::Run does that for itself.
      const double elapsed = static_cast<double>(plat::clock::TicksSince(plat::clock::GetTickCount(), FlyTick));
      CurX = StartX + Round(VelX / 900.0 * elapsed);
      CurY = StartY + Round(VelY / 900.0 * elapsed);
    } else {
      const uint32_t now = plat::clock::GetTickCount();
      const double elapsed = static_cast<double>(plat::clock::TicksSince(now, FlyTick));
      // Moved on at each call, so elapsed covers just the time since the previous step, unlike in
      // the branch without a target.
      FlyTick = now;
      int32_t dx = 0, dy = 0;
      ScrollDelta(dx, dy);
      // The target's current screen position is turned back into creation-time coordinates by
      // adding the scroll, so that it can be compared with CurX and CurY.
      CellToScreen(target->DrawX, target->DrawY, TargetX, TargetY);
      TargetX += dx;
      TargetY += dy;
      AimVelocity(CurX, CurY, TargetX, TargetY, WantVelX, WantVelY);
      auto steer = [](int32_t& v, int32_t want) {
        // Closes a tenth of the gap per call, and at least 1 so that small gaps still close. From
        // 0 towards 500 the step is 50; from 495 it is 1. The step is no larger than the gap, so
        // it cannot overshoot.
        if (want > v) v += std::max(1, (want - v) / 10);
        else if (want < v) v -= std::max(1, (v - want) / 10);
      };
      steer(VelX, WantVelX);
      steer(VelY, WantVelY);
      // The position accumulates in FlyX and FlyY and is rounded only into CurX and CurY. At
      // velocity 500 a 16 ms step is about 11.43 pixels, and rounding each step would lose the
      // fraction.
      FlyX += VelX / 700.0 * elapsed;
      FlyY += VelY / 700.0 * elapsed;
      CurX = Round(FlyX);
      CurY = Round(FlyY);
      const uint8_t dir = GetDirection16(CurX, CurY, TargetX, TargetY);
      const int32_t distX = std::abs(TargetX - CurX), distY = std::abs(TargetY - CurY);
      // Three ways to arrive: within 15 pixels on both axes, no closer on either axis than at the
      // last step, or a direction to the target that has swung by two or more sixteenths. The last
      // two catch a bolt that flew past between two calls.
      if ((distX <= 15 && distY <= 15) || (distX >= PrevDistX && distY >= PrevDistY) ||
          DirectionJumped(dir, FlightDir)) {
        reached = true;
      } else {
        PrevDistX = distX;
        PrevDistY = distY;
      }
      FlightDir = dir;
    }
    ScreenToCell(CurX, CurY, CellX, CellY);
    if (reached) Explode();
  }
  if (Exploding) {
    if (FrameCount == -1) FrameCount = ExplosionFrames;
    // An explosion follows a living target, including its step shift. CurX and CurY become current
    // screen coordinates here, which is why drawing an explosion must not subtract ScrollDelta
    // again.
    if (target) {
      CellX = target->DrawX;
      CellY = target->DrawY;
      CellToScreen(CellX, CellY, CurX, CurY);
      CurX += target->ShiftX;
      CurY += target->ShiftY;
    } else {
      int32_t dx = 0, dy = 0;
      ScrollDelta(dx, dy);
      // With no target the explosion stays at the aimed point on the ground, so the scroll is
      // taken off here rather than in Draw.
      CurX = TargetX - dx;
      CurY = TargetY - dy;
      ScreenToCell(CurX, CurY, CellX, CellY);
    }
  }
  return result;
}

// True while the effect is within R pixels of its start on both axes; the Draw methods use it to
// suppress a missile that has barely left.
bool TMagicEff::Hidden(int32_t R) const { return std::abs(CurX - StartX) <= R && std::abs(CurY - StartY) <= R; }

// A null Lib means the effect's own Images. If the picture cannot be had, it returns false and
// leaves OffsetX and OffsetY unchanged. The 24 and 16 are half of a 48 by 32 cell.
bool TMagicEff::DrawPicture(TDXTexture* Surface, THGImages* Lib, int32_t Index, int32_t X, int32_t Y, bool Blended) {
  int px = 0, py = 0;
  TDXTexture* t = AsDXTexture(GetLibImageXY(Lib ? Lib : Images, Index, px, py));
  if (!t) return false;
  OffsetX = px;
  OffsetY = py;
  if (Blended)
    DrawBlend(Surface, X + px - 24, Y + py - 16, t, true);
  else
    DrawImage(Surface, X + px - 24, Y + py - 16, t->GetClientRect(), t, true);
  return true;
}

void TMagicEff::DrawEff(TDXTexture* Surface) {
  if (!Active) return;
  try {
    Draw(Surface);
  } catch (...) {
    DebugOut(std::string(Name()) + ".DrawEff");
  }
}

void TMagicEff::Draw(TDXTexture* Surface) {
  if (!Exploding && Hidden(15)) return;
  if (Exploding) {
    DrawPicture(Surface, nullptr, ExplosionBase + CurFrame, CurX, CurY, true);
    return;
  }
  int32_t dx = 0, dy = 0;
  ScrollDelta(dx, dy);
  // Images is tested for null first, so that two missing libraries do not compare equal. For Dir16
  // = 3 and CurFrame = 2 the offset from EffectBase is 17 in Mon32 and 10 + 30 + 2 = 42 elsewhere.
  const int32_t index = Images && Images == MonLibs[31].get()  // Mon32
                            ? EffectBase + Dir16 * 5 + CurFrame
                            : EffectBase + 10 + Dir16 * 10 + CurFrame;
  DrawPicture(Surface, nullptr, index, CurX - dx, CurY - dy, true);
}

void TMagicEff::DrawEffLight(TDXTexture* Surface) {
  // DrawLighting passes its light surface on without testing it, so a null Surface has to be
  // turned away here.
  if (!Active || !Surface) return;
  if (!Exploding && Hidden(15)) return;
  try {
    if (Exploding) {
      if (TDXTexture* s = LightSprite(3))  // mapmeffLight
        Surface->DrawScaled(s, 0xFFFFFFFFu, static_cast<float>(CurX - 24), static_cast<float>(CurY - 26), 64, 64,
                            1.5f, 1.2f, 104);
    } else if (TDXTexture* s = LightSprite(2)) {  // meffLight
      int32_t dx = 0, dy = 0;
      ScrollDelta(dx, dy);
      Surface->DrawScaled(s, 0xFFFFFFFFu, static_cast<float>(CurX - dx - 4), static_cast<float>(CurY - dy - 36), 64,
                          64, 1.5f, 1.2f, 104);
    }
  } catch (...) {
    DebugOut("TMagicEff.DrawEffLight");
  }
}

// Replaces Advance for effects that do not fly: no movement and no ten second limit. Last is the
// frame left in CurFrame at the end, either the final one or the first, as the caller chooses.
bool TMagicEff::StepOwnFrames(int32_t Last) {
  if (MoreThanElapsed(FrameTick, FrameTime)) {
    FrameTick = plat::clock::GetTickCount();
    if (++CurFrame > StartFrame + FrameCount - 1) {
      CurFrame = Last;
      return false;
    }
  }
  return true;
}

// --- Flying missiles

void TFlyingAxe::Draw(TDXTexture* Surface) {
  // Nothing is drawn once the axe has arrived, although its explosion frames still run in Advance.
  if (Hidden(HideRadius) || Exploding) return;
  int32_t dx = 0, dy = 0;
  ScrollDelta(dx, dy);
  DrawPicture(Surface, nullptr, FlyImageBase + Dir16 * 10 + CurFrame, CurX - dx, CurY - dy, false);
}

void TFlyingArrow::Draw(TDXTexture* Surface) {
  if (Hidden(40) || Exploding) return;
  int32_t dx = 0, dy = 0;
  ScrollDelta(dx, dy);
  int px = 0, py = 0;
  // One picture per direction, so Dir16 is added without the factor of 10 that the axe uses.
  TDXTexture* t = AsDXTexture(GetLibImageXY(Images, FlyImageBase + Dir16 + CurFrame, px, py));
  if (!t) return;
  OffsetX = px;
  OffsetY = py;
  if (Images && Images == MonLibs[31].get()) px = py = 0;  // Mon32: no image offsets
  DrawImage(Surface, CurX - dx + px - 24, CurY - dy + py - 62, t->GetClientRect(), t, true);
}

void TFlyingFireBall::Draw(TDXTexture* Surface) {
  if (Hidden(HideRadius)) return;
  // The direction is taken afresh from the current position at each draw instead of from Dir16, so
  // the picture turns as the ball homes in. Exploding is not tested, so the same pictures go on
  // after arrival.
  const int dir = GetDirectionByAngle(CurX, CurY, TargetX, TargetY);
  DrawPicture(Surface, nullptr, FlyImageBase + 10 * dir + CurFrame, CurX, CurY, true);
}

void TFlyingBug::Draw(TDXTexture* Surface) {
  if (Hidden(HideRadius)) return;
  if (Exploding) {
    DrawPicture(Surface, nullptr, ExplosionBase + CurFrame, CurX, CurY, false);
    return;
  }
  int32_t dx = 0, dy = 0;
  ScrollDelta(dx, dy);
  // Halving Dir16 folds 16 directions into 8: 4 and 5 both give block 2, and 15 gives block 7.
  DrawPicture(Surface, nullptr, FlyImageBase + (Dir16 / 2) * 10 + CurFrame, CurX - dx, CurY - dy, false);
}

// --- Fixed effects on an actor or a cell

namespace {
int32_t CellOf(TActor* A, bool Y) { return A ? (Y ? A->DrawY : A->DrawX) : 0; }
}  // namespace

TCharEffect::TCharEffect(int32_t EffectBase_, int32_t FrameCount_, uint32_t FrameTime_, TActor* Actor)
    : TMagicEff(111, EffectBase_, CellOf(Actor, false), CellOf(Actor, true), CellOf(Actor, false),
                CellOf(Actor, true), 2, 0, 0) {
  // The base was given cells instead of pixels, which does no harm because Draw takes its position
  // from the actor. FrameCount must be set, since type 2 leaves it at -1 and StepOwnFrames would
  // end on its first step.
  Target = Actor;
  FrameCount = FrameCount_;
  FrameTime = FrameTime_;
}

bool TCharEffect::Run() { return StepOwnFrames(StartFrame + FrameCount - 1); }

void TCharEffect::Draw(TDXTexture* Surface) {
  TActor* t = Alive(Target);
  if (!t) return;
  CellX = t->DrawX;
  CellY = t->DrawY;
  int32_t sx = 0, sy = 0;
  CellToScreen(CellX, CellY, sx, sy);
  DrawPicture(Surface, nullptr, EffectBase + CurFrame, sx + t->ShiftX, sy + t->ShiftY, true);
}

// X and Y are map cells, kept in TargetX and TargetY. Draw converts them to the screen each time,
// so the effect stays on its cell while the view scrolls.
TMapEffect::TMapEffect(int32_t EffectBase_, int32_t FrameCount_, int32_t X, int32_t Y)
    : TMagicEff(111, EffectBase_, X, Y, X, Y, 2, 0, 0) {
  FrameCount = FrameCount_;
  FrameTime = 30;
}

bool TMapEffect::Run() { return StepOwnFrames(StartFrame + FrameCount - 1); }

void TMapEffect::Draw(TDXTexture* Surface) {
  CellX = TargetX;
  CellY = TargetY;
  int32_t sx = 0, sy = 0;
  CellToScreen(CellX, CellY, sx, sy);
  DrawPicture(Surface, nullptr, EffectBase + CurFrame, sx, sy, true);
}

TScrollHideEffect::TScrollHideEffect(int32_t EffectBase_, int32_t FrameCount_, int32_t X, int32_t Y, TActor*)
    : TMapEffect(EffectBase_, FrameCount_, X, Y) {}

// Type 0 supplies starting values that the body then replaces with the caller's library, frame
// count and timing.
TNormalDrawEffect::TNormalDrawEffect(int32_t X, int32_t Y, THGImages* Images_, int32_t EffectBase_,
                                     int32_t FrameCount_, uint32_t FrameTime_, bool Blend_)
    : TMagicEff(111, EffectBase_, X, Y, X, Y, 0, 1, 0) {
  Images = Images_;
  EffectBase = EffectBase_;
  StartFrame = CurFrame = 0;
  FrameCount = FrameCount_;
  FrameTime = FrameTime_;
  Blend = Blend_;
}

bool TNormalDrawEffect::Run() { return StepOwnFrames(StartFrame); }

void TNormalDrawEffect::Draw(TDXTexture* Surface) {
  int32_t sx = 0, sy = 0;
  CellToScreen(TargetX, TargetY, sx, sy);
  DrawPicture(Surface, nullptr, EffectBase + CurFrame, sx, sy, Blend);
}

// The coordinates passed to the base are zeros, because Draw looks up the actor's position each
// time and draws nothing once the actor is no longer valid.
TObjectEffects::TObjectEffects(TActor* Actor_, THGImages* Images_, int32_t EffectBase_, int32_t FrameCount_,
                               uint32_t FrameTime_, bool Blend_)
    : TMagicEff(111, EffectBase_, 0, 0, 0, 0, 0, 1, 0) {
  Images = Images_;
  EffectBase = EffectBase_;
  StartFrame = CurFrame = 0;
  FrameCount = FrameCount_;
  FrameTime = FrameTime_;
  Blend = Blend_;
  Actor = Actor_;
}

bool TObjectEffects::Run() { return StepOwnFrames(StartFrame); }

void TObjectEffects::Draw(TDXTexture* Surface) {
  TActor* a = Alive(Actor);
  if (!a) return;
  int32_t sx = 0, sy = 0;
  CellToScreen(a->DrawX, a->DrawY, sx, sy);
  DrawPicture(Surface, nullptr, EffectBase + CurFrame, sx + a->ShiftX, sy + a->ShiftY, Blend);
}

// --- Fire gun: a straight flight leaving a trail of six puffs

TFireGunEffect::TFireGunEffect(int32_t EffectBase_, int32_t SX, int32_t SY, int32_t TX, int32_t TY)
    : TMagicEff(111, EffectBase_, SX, SY, TX, TY, 5, 1, 0) {
  FrameTime = 50;
  StartTick = plat::clock::GetTickCount();
}

// Advance is called for the movement and its result ignored; the trail decides when the effect
// ends. While flying, each step adds a puff. Once Finished is set, the existing puffs age until
// none is left to show.
bool TFireGunEffect::Run() {
  if (!MoreThanElapsed(FrameTick, FrameTime)) return true;
  Advance();
  FrameTick = plat::clock::GetTickCount();
  if (!Finished) {
    TActor* o = Alive(Owner);
    if (!o) return false;  // the owner has gone: the trail ends
    if (std::abs(CellX - o->DrawX) >= 5 || std::abs(CellY - o->DrawY) >= 5 || MoreThanElapsed(StartTick, 800))
      Finished = true;
    // Runs from the back so that each puff moves one slot along and the oldest drops out; going
    // forwards would copy puff 0 into every slot. Slot 0 is then free for the new puff at age 1.
    for (int i = 4; i >= 0; --i) {
      ++Puffs[i].Age;
      Puffs[i + 1] = Puffs[i];
    }
    Puffs[0] = {CurX, CurY, 1};
    return true;
  }
  bool changed = false;
  // No new puff is added now. A puff of age 1 in slot 0 reaches 7 after six steps, with copies of
  // it filling the slots behind, and the seventh step changes nothing and returns false.
  for (int i = 4; i >= 0; --i) {
    if (Puffs[i].Age <= 6) {
      ++Puffs[i].Age;
      Puffs[i + 1] = Puffs[i];
      changed = true;
    }
  }
  return changed;
}

void TFireGunEffect::Draw(TDXTexture* Surface) {
  int32_t dx = 0, dy = 0;
  ScrollDelta(dx, dy);
  bool any = false;
  int32_t lastX = 0, lastY = 0;
  for (const TPuff& p : Puffs) {
    // Ages 1 to 6 map to pictures EffectBase to EffectBase + 5; other ages mark an empty or
    // burnt-out slot. A puff at the same place as the last one drawn is skipped, so blending does
    // not brighten that spot twice.
    if (p.Age < 1 || p.Age > 6) continue;
    const int32_t x = p.X - dx, y = p.Y - dy;
    if (any && x == lastX && y == lastY) continue;
    DrawPicture(Surface, nullptr, EffectBase + p.Age - 1, x, y, true);
    any = true;
    lastX = x;
    lastY = y;
  }
}

// --- Thunder and the exploding bolts

TThuderEffect::TThuderEffect(int32_t EffectBase_, int32_t X, int32_t Y, TActor* Target_)
    : TMagicEff(111, EffectBase_, X, Y, X, Y, 7, 0, 0) {
  Target = Target_;
}

void TThuderEffect::Draw(TDXTexture* Surface) {
  DrawPicture(Surface, nullptr, EffectBase + CurFrame, CurX, CurY, true);
}

TLightingThunder::TLightingThunder(int32_t EffectBase_, int32_t SX, int32_t SY, int32_t TX, int32_t TY,
                                   TActor* Target_)
    : TMagicEff(111, EffectBase_, SX, SY, TX, TY, 6, 0, 0) {
  Target = Target_;
}

void TLightingThunder::Draw(TDXTexture* Surface) {
  TActor* o = Alive(Owner);
  // Type 6 runs 10 frames, but only 0 to 5 are shown. The bolt is anchored on the owner's cell,
  // not the target's, so without a valid owner there is nothing to draw.
  if (CurFrame >= 6 || !o) return;
  int32_t sx = 0, sy = 0;
  CellToScreen(o->DrawX, o->DrawY, sx, sy);
  DrawPicture(Surface, nullptr, EffectBase + Dir16 * 10 + CurFrame, sx, sy, true);
}

TExploBujaukEffect::TExploBujaukEffect(int32_t EffectBase_, int32_t SX, int32_t SY, int32_t TX, int32_t TY,
                                       TActor* Target_)
    : TMagicEff(111, EffectBase_, SX, SY, TX, TY, 8, 1, 0) {
  // Replaces the 6 flight frames of type 8; the explosion keeps its 10.
  FrameCount = 3;
  Target = Target_;
  FrameTime = 50;
}

void TExploBujaukEffect::Draw(TDXTexture* Surface) {
  if (!Exploding && Hidden(50)) return;
  if (Exploding) {
    DrawPicture(Surface, nullptr, ExplosionBase + CurFrame, CurX, CurY, true);
    return;
  }
  int32_t dx = 0, dy = 0;
  ScrollDelta(dx, dy);
  const int32_t index = EffectBase + Dir16 * 10 + CurFrame;
  DrawPicture(Surface, nullptr, index, CurX - dx, CurY - dy, false);
  // The opaque picture is drawn first and a blended one laid over it. For these four bases the
  // overlay lies 170 further on: EffectBase 140, Dir16 2, CurFrame 1 gives 161 and then 331. Other
  // bases blend the same picture over itself.
  const bool far = EffectBase == 140 || EffectBase == 600 || EffectBase == 940 || EffectBase == 1280;
  DrawPicture(Surface, nullptr, far ? index + 170 : index, CurX - dx, CurY - dy, true);
}

TBujaukGroundEffect::TBujaukGroundEffect(int32_t EffectBase_, int32_t MagicNumber_, int32_t SX, int32_t SY,
                                         int32_t TX, int32_t TY)
    : TMagicEff(111, EffectBase_, SX, SY, TX, TY, 9, 1, 0), MagicNumber(MagicNumber_) {
  FrameCount = 3;
  FrameTime = 50;
}

// With no Target set, Advance does not notice arrival, so the distance tests are made here. On
// arrival it returns true whatever the base reported, so that the explosion gets its turn.
bool TBujaukGroundEffect::Run() {
  const bool result = TMagicEff::Run();
  if (Exploding) return result;
  if (!Alive(Owner)) return false;  // every creator gives one; without it the effect ends
  const int32_t distX = std::abs(TargetX - CurX), distY = std::abs(TargetY - CurY);
  if ((distX <= 15 && distY <= 15) || (distX >= PrevDistX && distY >= PrevDistY)) {
    Explode();
    return true;
  }
  PrevDistX = distX;
  PrevDistY = distY;
  return result;
}

void TBujaukGroundEffect::Draw(TDXTexture* Surface) {
  if (!Exploding && Hidden(30)) return;
  if (!Exploding) {
    int32_t dx = 0, dy = 0;
    ScrollDelta(dx, dy);
    DrawPicture(Surface, nullptr, EffectBase + Dir16 * 10 + CurFrame, CurX - dx, CurY - dy, false);
    return;
  }
  int32_t index = -1;
  auto fromTable = [this](int Number) {
    THGImages* lib = nullptr;
    int base = 0;
    GetEffectBase(Number, 0, lib, base);
    // Also switches the effect's own library, because the DrawPicture call below passes a null Lib
    // and so reads from Images.
    Images = lib;
    return base;
  };
  switch (MagicNumber) {
    case 11: index = EffectBase + 160 + CurFrame; break;
    case 12: index = EffectBase + 180 + CurFrame; break;
    case 219: case 220: case 221:
      // The table is asked for the number one lower, and each spell has its own block of 20: 219
      // adds 10, 220 adds 30 and 221 adds 50 to the base.
      index = fromTable(MagicNumber - 1) + 10 + 20 * (MagicNumber - 219) + CurFrame;
      break;
    case 234: index = fromTable(MagicNumber - 1) - 40 + CurFrame; break;
    case 235: index = fromTable(MagicNumber - 1) - 20 + CurFrame; break;
    case 236: index = fromTable(MagicNumber - 1) + 10 + CurFrame; break;
    case 46: index = fromTable(45) + 10 + CurFrame; break;
    default: return;  // no picture for other numbers
  }
  DrawPicture(Surface, nullptr, index, CurX, CurY, true);
}

// --- Bolts with a stride per direction

TMagicEffDirX::TMagicEffDirX(int32_t EffectId_, int32_t EffectBase_, int32_t SX, int32_t SY, int32_t TX,
                             int32_t TY, uint8_t Loop, int32_t Extra_, uint16_t FrameCount_, uint16_t FrameSkip,
                             uint8_t FullDirections_, uint8_t BlendFlight_, uint8_t BlendExplosion_)
    : TMagicEff(EffectId_, EffectBase_, SX, SY, TX, TY, 1, Loop, Extra_) {
  // The distance between the first pictures of two directions: 6 frames and a skip of 4 give 10,
  // so direction 3 starts at EffectBase + 30.
  DirStride = static_cast<uint16_t>(FrameCount_ + FrameSkip);
  FrameCount = FrameCount_;
  FullDirections = FullDirections_;
  BlendFlight = BlendFlight_;
  BlendExplosion = BlendExplosion_;
}

void TMagicEffDirX::Draw(TDXTexture* Surface) {
  if (!Exploding && Hidden(15)) return;
  if (Exploding) {
    // A negative ExplosionBase stands for no explosion picture; the explosion frames still run in
    // Advance.
    if (ExplosionBase >= 0) DrawPicture(Surface, nullptr, ExplosionBase + CurFrame, CurX, CurY, BlendExplosion != 0);
    return;
  }
  int32_t dx = 0, dy = 0;
  ScrollDelta(dx, dy);
  const int32_t dir = FullDirections ? Dir16 : Dir16 / 2;
  DrawPicture(Surface, nullptr, EffectBase + dir * DirStride + CurFrame, CurX - dx, CurY - dy, BlendFlight != 0);
}

// --- Hits, thunders and lava around an actor or a point

TPHHitEffect::TPHHitEffect(int32_t EffectBase_, int32_t SX, int32_t SY, int32_t TX, int32_t TY, TActor* Actor)
    : TMagicEff(111, EffectBase_, SX, SY, TX, TY, 0, 0, 0) {
  FrameTime = 80;
  // The cell is read once, at creation, so the hit stays where the actor stood even if it moves or
  // disappears.
  if (TActor* a = Alive(Actor)) {
    ActorCellX = a->DrawX;
    ActorCellY = a->DrawY;
  }
}

void TPHHitEffect::Draw(TDXTexture* Surface) {
  if (CurFrame >= 20) return;
  int32_t sx = 0, sy = 0;
  CellToScreen(ActorCellX, ActorCellY, sx, sy);
  // Each of 8 directions has a block of 20, entered at its tenth picture: Dir16 6 gives 3 * 20 +
  // 10 = 70 for frame 0.
  DrawPicture(Surface, Named(LibraryId::Magic4), (Dir16 / 2) * 20 + 10 + CurFrame, sx, sy, true);
}

namespace {
// Where the fenshen thunder's picture sits by direction.
void ThunderOffset(int Dir, int32_t& X, int32_t& Y) {
  static constexpr int32_t kOff[8][2] = {{0, -100}, {145, -100}, {145, 0},  {145, 90},
                                         {0, 100},  {-145, 90},  {-145, 0}, {-140, -105}};
  X = Y = 0;
  // A direction outside 0 to 7 leaves the offset at (0, 0) instead of reading past the table.
  if (Dir >= 0 && Dir < 8) X = kOff[Dir][0], Y = kOff[Dir][1];
}
int32_t ActorField(TActor* A, int Which) {
  A = TMagicEff::Alive(A);
  if (!A) return 0;
  return Which == 0 ? A->DrawX : Which == 1 ? A->DrawY : A->Dir;
}
}  // namespace

TfenshenThunder::TfenshenThunder(int32_t EffectBase_, int32_t SX, int32_t SY, int32_t TX, int32_t TY, TActor* Actor)
    : TMagicEff(111, EffectBase_, SX, SY, TX, TY, 6, 0, 0) {
  ActorCellX = ActorField(Actor, 0);
  ActorCellY = ActorField(Actor, 1);
  ActorDir = ActorField(Actor, 2);
}

void TfenshenThunder::Draw(TDXTexture* Surface) {
  if (CurFrame >= 10) return;
  int32_t sx = 0, sy = 0, ox = 0, oy = 0;
  CellToScreen(ActorCellX, ActorCellY, sx, sy);
  ThunderOffset(ActorDir, ox, oy);
  DrawPicture(Surface, nullptr, EffectBase + ActorDir * 10 + CurFrame, sx + ox, sy + oy, true);
  // A second layer at the same place; its pictures start at 90 in the library, whatever EffectBase
  // and the direction are.
  DrawPicture(Surface, nullptr, 90 + CurFrame, sx + ox, sy + oy, true);
}

// The variant, 0 to 6, is drawn once at creation so that one strike keeps to its picture block
// throughout; variant 3 starts 21 pictures after EffectBase.
TRedThunderEffect::TRedThunderEffect(int32_t EffectBase_, int32_t X, int32_t Y, TActor* Target_)
    : TMagicEff(111, EffectBase_, X, Y, X, Y, 17, 0, 0), Variant(std::rand() % 7) {
  Target = Target_;
}

void TRedThunderEffect::Draw(TDXTexture* Surface) {
  Images = Named(LibraryId::Dragon);
  DrawPicture(Surface, nullptr, EffectBase + Variant * 7 + CurFrame, CurX, CurY, true);
}

TLavaEffect::TLavaEffect(int32_t EffectBase_, int32_t X, int32_t Y, TActor* Target_, int32_t FrameCount_)
    : TMagicEff(111, EffectBase_, X, Y, X, Y, 18, 0, 0) {
  Target = Target_;
  FrameCount = FrameCount_;
}

void TLavaEffect::Draw(TDXTexture* Surface) {
  // Mon34 pictures sit 10 px left and 20 px lower than the usual anchor.
  auto drawMon34 = [&](int32_t Index, bool Blended) {
    int px = 0, py = 0;
    TDXTexture* t = AsDXTexture(GetLibImageXY(Images, Index, px, py));
    if (!t) return;
    OffsetX = px;
    OffsetY = py;
    if (Blended)
      DrawBlend(Surface, CurX + px - 34, CurY + py + 4, t, true);
    else
      DrawImage(Surface, CurX + px - 34, CurY + py + 4, t->GetClientRect(), t, true);
  };
  // EffectBase selects the layers: 6552 draws one blended picture, 6112 a blended one with an
  // opaque one over it, and any other base two blended ones from the Dragon library.
  if (EffectBase == 6552) {
    Images = MonLibs[33].get();
    drawMon34(6552 + CurFrame, true);
  } else if (EffectBase == 6112) {
    Images = MonLibs[33].get();
    drawMon34(6122 + CurFrame, true);
    drawMon34(6112 + CurFrame, false);
  } else {
    Images = Named(LibraryId::Dragon);
    if (CurFrame < FrameCount) DrawPicture(Surface, nullptr, 470 + CurFrame, CurX, CurY, true);
    DrawPicture(Surface, nullptr, EffectBase + CurFrame, CurX, CurY, true);
  }
}

// The target's cell is stored at the first explosion draw and not updated, so the blast stays
// there if the target walks on. The cell is converted to the screen at each draw to follow
// scrolling. The target must still be valid, or nothing is drawn.
void TFireDragonEffect::DrawLatched(TDXTexture* Surface) {
  TActor* t = Alive(Target);
  if (!t) return;
  if (!HitLatched) {
    HitCellX = t->X;
    HitCellY = t->Y;
    HitLatched = true;
  }
  CellToScreen(HitCellX, HitCellY, HitX, HitY);
  DrawPicture(Surface, nullptr, ExplosionBase + CurFrame, HitX, HitY, true);
}

void TFireDragonEffect::Draw(TDXTexture* Surface) {
  if (!Exploding && Hidden(15)) return;
  if (Exploding) return DrawLatched(Surface);
  int32_t dx = 0, dy = 0;
  ScrollDelta(dx, dy);
  int32_t index = 0;
  if (EffectBase == 6528) {
    index = 6528 + CurFrame;
  } else {
    const int dir8 = Dir16 / 2;
    // Several directions share a picture run: 5 starts at 20, 6 and 7 at 30, the rest at 10. Dir16
    // 11 gives dir8 5, so frame 2 is EffectBase + 22.
    const int k = dir8 == 5 ? 20 : (dir8 == 6 || dir8 == 7) ? 30 : 10;
    index = EffectBase + k + CurFrame;
  }
  DrawPicture(Surface, nullptr, index, CurX - dx, CurY - dy, true);
}

// Explodes like TFireDragonEffect, on the stored cell, but in flight has a separate run of 10
// pictures for each of the 16 directions.
void TFireFixedEffect::Draw(TDXTexture* Surface) {
  if (!Exploding && Hidden(15)) return;
  if (Exploding) return DrawLatched(Surface);
  int32_t dx = 0, dy = 0;
  ScrollDelta(dx, dy);
  DrawPicture(Surface, nullptr, EffectBase + 10 + Dir16 * 10 + CurFrame, CurX - dx, CurY - dy, true);
}
