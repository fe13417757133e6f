// The body draw with its state tint, the overlays, the attached animation,
// the status marks with the damage numbers, the cast effect and the lights.

#include <cstdlib>
#include <string>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/map_geometry.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/effect_image.h"
#include "shared/delphi/ticks.h"

namespace {


// The table keeps ownership; callers only borrow the pointer. Id is not range checked here.
THGImages* Named(int Id) { return Libraries[static_cast<size_t>(Id)].get(); }

// Picture Index of Lib with its draw offsets; nullptr when either is missing.
TDXTexture* Picture(THGImages* Lib, int Index, int& PX, int& PY) {
  // Cleared first, so the offsets do not carry over from an earlier picture.
  PX = PY = 0;
  return AsDXTexture(GetLibImageXY(Lib, Index, PX, PY));
}

// The same through the library's own lookup.
TDXTexture* LibraryPicture(THGImages* Lib, int Index, int& PX, int& PY) {
  PX = PY = 0;
  return Lib ? AsDXTexture(Lib->GetImageXY(Index, PX, PY)) : nullptr;
}

// Steps Counter when more than Period ms have passed since Tick.
bool StepEvery(uint32_t& Tick, uint32_t Period) {
  if (!MoreThanElapsed(Tick, Period)) return false;
  // Counts from now rather than from the old tick plus Period, so a long pause yields one step and
  // not a burst of them.
  Tick = plat::clock::GetTickCount();
  return true;
}

// The first two values go through DrawBlend and the last two through DrawImage; within each pair
// they differ only in the final flag.
enum class DrawHow { Additive, Half, Transparent, Opaque };

void DrawAs(TDXTexture* Surface, int X, int Y, TDXTexture* Picture, DrawHow How) {
  if (!Picture) return;
  switch (How) {
    case DrawHow::Additive: DrawBlend(Surface, X, Y, Picture, true); break;
    case DrawHow::Half: DrawBlend(Surface, X, Y, Picture, false); break;
    case DrawHow::Transparent: DrawImage(Surface, X, Y, Picture->GetClientRect(), Picture, true); break;
    case DrawHow::Opaque: DrawImage(Surface, X, Y, Picture->GetClientRect(), Picture, false); break;
  }
}

}  // namespace

// Run and MoveStep stamp SurfaceTick whenever they load a picture, so this reload only concerns an
// actor whose frame has not changed for 59 seconds.
void TActor::RefreshSurface() {
  if (MoreThanElapsed(SurfaceTick, 59000)) {
    SurfaceTick = plat::clock::GetTickCount();
    LoadSurface();
  }
}

// Draws from back to front: rear overlay and attachment, body, state overlay, front overlay and
// attachment, marks, cast effect. The step number exists for the message in the handler, which
// names the stage that threw and lets the caller carry on.
void TActor::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  if (Dir > 7) return;
  int step = 0;
  try {
    step = 1;
    RefreshSurface();
    step = 2;
    const uint8_t tint = GetStateTint();
    step = 3;
    DrawOverlay(Surface, X_, Y_, true);
    DrawAttachedAnim(Surface, X_, false, Y_);
    step = 4;
    // Screen position, the picture's own offset and the move shift from CalcMoveShift add up; the
    // overlays use the same sum so that they travel with the body.
    if (Body) DrawBody(Surface, Body, X_ + BodyPX + ShiftX, Y_ + BodyPY + ShiftY, Blend, tint, false);
    step = 5;
    DrawStateOverlay(Surface, X_, Y_);
    step = 6;
    DrawOverlay(Surface, X_, Y_, false);
    DrawAttachedAnim(Surface, X_, true, Y_);
    step = 7;
    DrawStatusMarks(Surface, X_, Y_);
    step = 8;
    // Effect numbers start at 1 while the lookup counts from 0, hence the test for above 0 and the
    // subtraction below.
    if (Casting && Spell.EffectNumber > 0 && CastFrame >= 0 && CastFrame <= CastFrames - 1 && CastFrame <= 255) {
      THGImages* lib = nullptr;
      int base = 0, px = 0, py = 0;
      GetEffectBase(Spell.EffectNumber - 1, 0, lib, base);
      if (TDXTexture* p = Picture(lib, base + CastFrame, px, py))
        DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
    }
  } catch (...) {
    DebugOut("TActor.DrawChr:" + std::to_string(step));
  }
}

// The first match wins, so state bits outrank the highlight: a focused actor with bit 31 set gets
// 6, not 2. A result of 0 makes DrawBody take the untinted path.
uint8_t TActor::GetStateTint() const {
  if (State & (1u << 25)) return 8;
  if (State & (1u << 26)) return 1;
  if (State & (1u << 27)) return 9;
  if (State & (1u << 30)) return 5;
  if (State & (1u << 31)) return 6;
  if (this == FocusActor || this == MagicTarget) return 2;
  return 0;
}

void TActor::DrawBody(TDXTexture* Surface, TDXTexture* Source, int X_, int Y_, bool Blend, uint8_t Tint,
                      bool Additive) {
  if (!Source) return;
  // Bit 23, Stealth or the caller's wish each suffice. The flag is also passed on with a tint, so
  // a stealthy actor under the pointer's highlight stays see-through.
  const bool seeThrough = (State & (1u << 23)) != 0 || Stealth || Blend;
  if (Tint == 0) {
    if (seeThrough || Additive)
      DrawBlend(Surface, X_, Y_, Source, Additive);
    else
      DrawImage(Surface, X_, Y_, Source->GetClientRect(), Source, true);
  } else {
    DrawEffect(Surface, X_, Y_, Source, Tint, seeThrough, Additive);
  }
}

// DrawChr calls this twice per draw. The aura acts only on the rear pass and the status animation
// only on the front one, so their shared counter moves at most once per draw.
void TActor::DrawOverlay(TDXTexture* Surface, int X_, int Y_, bool Behind) {
  int px = 0, py = 0;
  if (!SuitAura) {
    if (Behind || !StatusAnimActive) return;
    // The counter is raised only when the 80 ms have passed, because the second operand is skipped
    // otherwise. This animation plays once and switches itself off.
    if (StepEvery(StatusAnimTick, 80) && ++StatusAnimCounter > StatusAnimLast) StatusAnimActive = false;
    if (TDXTexture* p = Picture(Named(LibraryId::Effect), StatusAnimFirst + StatusAnimCounter, px, py))
      DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
    return;
  }
  if (!Behind) return;
  if (StepEvery(StatusAnimTick, 120)) {
    // Testing before the increment makes the counter cycle through 1 to 6, which gives pictures
    // 320 to 325.
    if (StatusAnimCounter > 5) StatusAnimCounter = 0;
    ++StatusAnimCounter;
  }
  if (TDXTexture* p = Picture(Named(LibraryId::SuitMagic), 319 + StatusAnimCounter, px, py))
    DrawBlend(Surface, X_ + px + ShiftX - 24, Y_ + py + ShiftY + 22, p, true);
}

// AttachFront selects which of DrawChr's two passes draws. A positive AttachDuration loops the
// animation at the actor until that time is up, ignoring AttachMode; otherwise it plays once in
// the place and manner that AttachMode selects.
void TActor::DrawAttachedAnim(TDXTexture* Surface, int X_, bool Front, int Y_) {
  if (!AttachActive || Front != AttachFront) return;
  int px = 0, py = 0;
  if (AttachDuration > 0) {
    if (MoreThanElapsed(AttachStart, static_cast<uint32_t>(AttachDuration))) {
      AttachActive = false;
      AttachDuration = 0;
      return;
    }
    if (StepEvery(AttachTick, static_cast<uint32_t>(AttachFrameTime)) && ++AttachCounter > AttachLast)
      AttachCounter = 0;
    if (TDXTexture* p = Picture(AttachLibrary, AttachFirst + AttachCounter, px, py))
      DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
    return;
  }
  if (StepEvery(AttachTick, static_cast<uint32_t>(AttachFrameTime)) && ++AttachCounter > AttachLast)
    AttachActive = false;  // this frame is still drawn
  // Taken after the step, so the main picture and the extra layers below show the same frame.
  const int n = AttachFirst + AttachCounter;
  // Returns false without a scene, since a cell cannot then be turned into a screen position.
  auto screenOf = [&](int CX, int CY, int& SX, int& SY) {
    SX = SY = 0;
    if (!ActorScene) return false;
    ActorScene->CellToScreen(CX, CY, SX, SY);
    return true;
  };
  // At the stored cell, at the actor, or two cells behind it.
  auto atCell = [&](int Index, DrawHow How) {
    int sx, sy;
    if (!screenOf(AttachCellX, AttachCellY, sx, sy)) return;
    // 24 and 16 are half of the 48 by 32 pixels that CalcMoveShift uses for one cell.
    if (TDXTexture* p = LibraryPicture(AttachLibrary, Index, px, py)) DrawAs(Surface, sx + px - 24, sy + py - 16, p, How);
  };
  auto atActor = [&](int Index, DrawHow How, int DX, int DY) {
    if (TDXTexture* p = LibraryPicture(AttachLibrary, Index, px, py))
      DrawAs(Surface, X_ + px + ShiftX + DX, Y_ + py + ShiftY + DY, p, How);
  };
  auto behind2 = [&](int Index, DrawHow How) {
    // The cell is worked out again on each draw, so it follows the actor, and it is stored where
    // the layer code below reads it.
    GetBackPos2(X, Y, Dir, AttachCellX, AttachCellY);
    int sx, sy;
    if (!screenOf(AttachCellX, AttachCellY, sx, sy)) return;
    if (TDXTexture* p = LibraryPicture(AttachLibrary, Index, px, py))
      DrawAs(Surface, sx + px + ShiftX, sy + py + ShiftY, p, How);
  };
  auto mode0 = [&](int Index) {
    atActor(Index, DrawHow::Additive, AttachOffset ? -24 : 0, AttachOffset ? 22 : 0);
  };
  // Modes 0 to 11 form a grid: three places (actor, stored cell, two cells behind) for each way of
  // drawing, in the order of DrawHow. Mode 7 is 3 * 2 + 1, so transparent at the stored cell.
  switch (AttachMode) {
    case 1: atCell(n, DrawHow::Additive); break;
    case 2: behind2(n, DrawHow::Additive); break;
    case 3: atActor(n, DrawHow::Half, 0, 0); break;
    case 4: atCell(n, DrawHow::Half); break;
    case 5: behind2(n, DrawHow::Half); break;
    case 6: atActor(n, DrawHow::Transparent, 0, 0); break;
    case 7: atCell(n, DrawHow::Transparent); break;
    case 8: behind2(n, DrawHow::Transparent); break;
    case 9: atActor(n, DrawHow::Opaque, 0, 0); break;
    case 10: atCell(n, DrawHow::Opaque); break;
    case 11: behind2(n, DrawHow::Opaque); break;
    case 12:
      GetBackPos3(X, Y, Dir, AttachCellX, AttachCellY);
      // Each direction has its own block of ten pictures: with Dir 3 and n = 105 it draws 135.
      atCell(Dir * 10 + n, DrawHow::Additive);
      break;
    // Here the two cell fields serve as a pixel offset from the actor.
    case 13: atActor(n, DrawHow::Additive, AttachCellX, AttachCellY); break;
    default: mode0(n); break;
  }
  if (!AttachLayers) return;
  // Two more pictures, 20 and 40 places after the main one, are blended over it. If one is missing
  // the other is still drawn.
  for (int layer : {n + 20, n + 40}) {
    int px2 = 0, py2 = 0;
    if (AttachMode != 0) {
      int sx, sy;
      if (!screenOf(AttachCellX, AttachCellY, sx, sy)) continue;
      if (TDXTexture* p = Picture(AttachLibrary, layer, px2, py2)) DrawBlend(Surface, sx + px2 - 24, sy + py2 - 16, p, true);
    } else if (TDXTexture* p = Picture(AttachLibrary, layer, px2, py2)) {
      DrawBlend(Surface, X_ + px2 + ShiftX - (AttachOffset ? 24 : 0), Y_ + py2 + ShiftY + (AttachOffset ? 22 : 0), p,
                true);
    }
  }
}

void TActor::DrawStateOverlay(TDXTexture* Surface, int X_, int Y_) {
  // wrapAbove is the highest counter value that may still be raised, so the counter runs from 1 to
  // wrapAbove + 1. Kind 1 shows pictures 761 to 769 and kind 2 shows 786 to 792.
  int first = 0, wrapAbove = 0, dx = 0, dy = 0;
  switch (StateOverlayKind) {
    case 1: first = 760, wrapAbove = 8; break;
    case 2: first = 785, wrapAbove = 6, dx = -130, dy = -134; break;
    case 3: first = 805, wrapAbove = 6, dx = -130, dy = -134; break;
    case 4: first = 825, wrapAbove = 6, dx = -130, dy = -134; break;
    default: return;
  }
  if (StepEvery(StateOverlayTick, 140)) {
    if (StateOverlayCounter > wrapAbove) StateOverlayCounter = 0;
    ++StateOverlayCounter;
  }
  int px = 0, py = 0;
  if (TDXTexture* p = Picture(Named(LibraryId::Magic6), first + StateOverlayCounter, px, py))
    DrawBlend(Surface, X_ + px + ShiftX + dx, Y_ + py + ShiftY + dy, p, true);
}

// A living actor gets one looping mark for each of four state bits, and several can show at once.
// The damage numbers follow, and their timing is advanced here, as part of drawing.
void TActor::DrawStatusMarks(TDXTexture* Surface, int X_, int Y_) {
  if (!Dead) {
    // The remainder turns the running counter into a loop of each mark's own length, for example
    // 3740 to 3749 for the first.
    const int c = AnimCounter;
    auto mark = [&](THGImages* Lib, int Index, int DY) {
      int px = 0, py = 0;
      if (TDXTexture* p = Picture(Lib, Index, px, py)) DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY + DY, p, true);
    };
    if (State & (1u << 28)) mark(MonLibs[23].get(), 3740 + c % 10, 0);
    if (State & (1u << 19)) mark(MonLibs[26].get(), 1930 + c % 4, 0);
    // Raised by the body's height, which is why this mark needs a loaded body.
    if ((State & (1u << 16)) && Body) mark(Named(LibraryId::ui), 2850 + c % 9, -Body->Height);
    if (State & (1u << 17)) mark(Named(LibraryId::Magic10), 2300 + c % 12, 0);
  }
  if (!DamageNumbersOn || DamageNumbers.empty()) return;
  // At most one finished number leaves per draw, and only from the front, which keeps the order
  // that the spacing below relies on.
  if (!DamageNumbers.front()->Active) DamageNumbers.erase(DamageNumbers.begin());
  if (Dead) {
    DamageNumbers.clear();
    return;
  }
  for (size_t i = 0; i < DamageNumbers.size(); ++i) {
    TDamageNumber& d = *DamageNumbers[i];
    // A number waits until the one before it has passed step 10. With steps more than 30 ms apart
    // that is over 330 ms from step 0, so hits in quick succession rise one after another instead
    // of overlapping.
    if (!d.Active || (i > 0 && DamageNumbers[i - 1]->Step <= 10)) continue;
    if (d.Step > 20) {
      // Only marked here; a later draw erases it once it is at the front.
      d.Active = false;
      continue;
    }
    if (StepEvery(d.Tick, 30)) ++d.Step;
    if (d.Value > 0 && d.Kind == "毒飘") {
      const std::string text = "-" + std::to_string(std::abs(d.Value));
      int alpha = 250;
      // The cast to one byte wraps the negative value into a fade: step 11 gives -282, which
      // becomes 230, and step 20 gives -462, which becomes 50.
      if (d.Step >= 11) alpha = std::max(10, static_cast<int>(static_cast<uint8_t>(-20 * d.Step - 62)));
      TImageFont& font = TImageFont::Instance();
      font.CanvasFont = TFontSpec{"宋体", 13, 0};
      const int w = font.TextWidth(text), h = font.TextHeight(text);
      if (Surface)
        Surface->TextOutBorderedEx(X_ + ShiftX + 2 * d.Step + 8 - w / 2, Y_ + ShiftY - 3 * d.Step - 38 - h / 2, text,
                                   static_cast<uint8_t>(alpha), 0xAFFF60, 0x050505, true);
      // The font instance is shared, so the larger size must not stay set for whatever draws text
      // next.
      font.CanvasFont.Size = 9;
    } else {
      DrawDamageNumber(Surface, X_ + ShiftX + d.Step - 38, d.Value, d.Kind, Y_ + ShiftY - 2 * d.Step - 30);
    }
  }
}

// Draws a prefix chosen by Kind and then the digits. The variable a is the pen position, moved on
// by each part. A Value of 0 or less shows picture 54 alone, without digits.
void TActor::DrawDamageNumber(TDXTexture* Surface, int X_, int Value, const std::string& Kind, int Y_) {
  if (Dead) return;
  THGImages* lib = Named(LibraryId::L_Prguse);
  int a = 0;
  auto image = [&](int Index) {
    int px = 0, py = 0;
    TDXTexture* p = Picture(lib, Index, px, py);
    if (!p) return;
    const int w = p->Width, h = p->Height;
    DrawImage(Surface, X_ + a + w / 2, Y_ - h / 2, p->GetClientRect(), p, true);
    // The prefix starts half its width to the right, so the pen moves one and a half widths to
    // reach its right edge: a width of 20 is drawn from 10 to 30 and leaves a at 30.
    a += w + w / 2;
  };
  if (Value <= 0) {
    image(54);
  } else if (Kind == "飘血" || Kind == "毒飘") {
  } else if (Kind == "-") {
    image(51);
  } else if (Kind == "+") {
    image(55);
  } else if (Kind == "暴击") {
    image(53);
  } else if (Kind == "致命") {
    image(52);
  } else {
    TImageFont& font = TImageFont::Instance();
    // Saved whole and put back after the text, because other drawing uses the same font instance.
    const TFontSpec saved = font.CanvasFont;
    font.CanvasFont = TFontSpec{saved.Name, 18, plat::font::kBold};
    const int w = font.TextWidth(Kind), h = font.TextHeight(Kind);
    if (Surface) Surface->TextOutBorderedEx(X_ + a - w / 2, Y_ - h / 2, Kind, 250, 17919, 0x050505, true);
    font.CanvasFont = saved;
    // The text is centred on the pen, so half its width plus a gap of 4 pixels leads to the first
    // digit.
    a += w / 2 + 4;
  }
  if (Value <= 0) return;
  for (char ch : std::to_string(Value)) {
    int px = 0, py = 0;
    // The digits 0 to 9 are pictures 41 to 50, so 105 uses 42, 41 and 46. Value is positive here,
    // so no minus sign can reach this subtraction.
    TDXTexture* p = Picture(lib, 41 + (ch - '0'), px, py);
    if (!p) continue;
    DrawImage(Surface, X_ + a, Y_ - p->Height / 2, p->GetClientRect(), p, true);
    // Neighbouring digits overlap by 6 pixels of picture width.
    a += p->Width - 6;
  }
}

void TActor::DrawLight(TDXTexture* Surface, int X_, int Y_, int Kind) {
  // The range test also guards the index into kPlaces, which has entries for kinds 0 to 3 only.
  if (!Surface || !ActorScene || Kind < 0 || Kind > 5) return;
  TDXTexture* sprite = ActorScene->LightSprite(Kind <= 3 ? 0 : 1);
  if (!sprite) return;
  struct Place {
    int DX, DY;
    float SX, SY;
  };
  // Pixel offset and scale for each of the first four kinds; both grow with the kind.
  static constexpr Place kPlaces[4] = {{45, 15, 2.2f, 1.5f}, {52, 15, 3.0f, 2.2f}, {60, 22, 4.0f, 3.0f},
                                       {68, 33, 5.0f, 4.0f}};
  float x, y, sx, sy;
  if (Kind <= 3) {
    x = static_cast<float>(X_ + kPlaces[Kind].DX);
    y = static_cast<float>(Y_ + kPlaces[Kind].DY);
    sx = kPlaces[Kind].SX;
    sy = kPlaces[Kind].SY;
  } else if (Kind == 4) {
    // Kinds 4 and 5 use the second sprite and are placed by its real size, pulled back by half its
    // width and height before the fixed offset is applied.
    x = static_cast<float>(X_ - sprite->Width / 2 + 10);
    y = static_cast<float>(Y_ - sprite->Height / 2 + 30);
    sx = 1.5f, sy = 1.2f;
  } else {
    x = static_cast<float>(X_ - sprite->Width / 2 - 50);
    y = static_cast<float>(Y_ - sprite->Height / 2);
    sx = 1.9f, sy = 1.6f;
  }
  Surface->DrawScaled(sprite, 0xFFFFFFFF, x, y, 64, 64, sx, sy, 104);
}
