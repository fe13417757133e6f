/*
 * Builds the hero's widgets and paints them from the global hero state. Create wires each widget's
 * events to the methods here; painters read HeroActor for the hero that is out and the ReadyHero
 * values for the fused icon, so nothing is cached between frames except the rage blink. HeroReady
 * shifts the icon beside the fused one and withdraws the fusion button. Clicks leave through
 * requests_ and hints through overlay_, and each hover handler clears the old hint before deciding
 * on a new one.
 */
#include "client/windows/hero_panel.h"

#include <string>

#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/state_helpers.h"
#include "client/widgets/colors.h"
#include "client/windows/bar_drawing.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/bar_requests.h"
#include "client/windows/bar_state.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"
#include "shared/delphi/format.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"
#include "shared/number_helpers.h"

namespace {

constexpr uint32_t kCaptionColor = 0xCCE9FC;

THGImages* Prguse3() { return Libraries[LibraryId::Prguse3_16].get(); }
THGImages* Ui() { return Libraries[LibraryId::ui].get(); }

// Both signs are needed: a hero at 0 HP whose Dead flag is not yet set still counts as alive.
// Without a HeroActor the answer is false, so callers that need a living hero must test the
// pointer themselves.
bool HeroLiesDead() { return HeroActor && HeroActor->Stats.HP <= 0 && HeroActor->Dead; }

// A bar of the icon: cut to its share of the maximum, whole without one.
void DrawIconBar(TDXTexture* Surface, int32_t Index, int32_t X, int32_t Y, int64_t Value, int64_t Max) {
  TDXTexture* bar = BarPicture(Prguse3(), Index);
  if (!bar) return;
  TRect src = bar->GetClientRect();
  const int32_t w = BarCutWidth(bar->Width, Value, Max);
  // A negative width means that there is nothing to cut by, so the source rectangle keeps the full
  // picture.
  if (w >= 0) src.Right = w;
  DrawBarPicturePart(Surface, bar, X, Y, src, true);
}

std::string LevelText(int32_t Level) {
  std::string s;
  FormatLevel(Level, s);
  return s;
}

// Value x 100 / Max as the hints show it; 0 without a maximum.
double Percent(int64_t Value, int64_t Max) {
  return Max > 0 ? static_cast<double>(Value) * 100.0 / static_cast<double>(Max) : 0.0;
}

}  // namespace

// Both references are kept, so the request and overlay objects must outlive the panel.
THeroPanel::THeroPanel(IBarRequests& Requests, IBarOverlay& Overlay) : requests_(Requests), overlay_(Overlay) {}

// Parents are made before their children, since SetDParent takes the parent's pointer. The
// handlers capture this, so the panel must stay at its address for as long as the widgets can
// raise events.
void THeroPanel::Create(TDControl* Background, TDControl* Bottom) {
  DHeroIcon = std::make_unique<TDWindow>();
  DHeroIcon->Name = "DHeroIcon";
  DHeroIcon->SetDParent(Background);
  DHeroIcon->SetImage(Prguse3(), 385);
  DHeroIcon->GWidth = 176;
  DHeroIcon->GHeight = 82;
  DHeroIcon->Visible = false;
  DHeroIcon->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHeroIconDirectPaint(s, d); };
  DHeroIcon->OnMouseMove = [this](TDControl*, TShiftState, int, int) { DHeroIconMouseMove(); };
  DHeroIcon->OnClick = [this](TDControl*, int, int) { DHeroIconClick(); };

  DHeroRoleIcon = std::make_unique<TDButton>();
  DHeroRoleIcon->Name = "DHeroRoleIcon";
  DHeroRoleIcon->SetDParent(DHeroIcon.get());
  DHeroRoleIcon->GLeft = 17;
  DHeroRoleIcon->GTop = 18;
  DHeroRoleIcon->GWidth = 44;
  DHeroRoleIcon->GHeight = 44;
  DHeroRoleIcon->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHeroRoleIconDirectPaint(s, d); };
  // The portrait button lies over part of the icon, so it shares the icon's click handler; an item
  // can be dropped on either.
  DHeroRoleIcon->OnClick = [this](TDControl*, int, int) { DHeroIconClick(); };

  DHeroExp = std::make_unique<TDButton>();
  DHeroExp->Name = "DHeroExp";
  DHeroExp->SetDParent(DHeroIcon.get());
  DHeroExp->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHeroExpDirectPaint(s, d); };
  DHeroExp->OnMouseMove = [this](TDControl* s, TShiftState, int, int Y) { DHeroExpMouseMove(s, Y); };

  DHeroAttackMode = std::make_unique<TDButton>();
  DHeroAttackMode->Name = "DHeroAttackMode";
  DHeroAttackMode->SetDParent(DHeroIcon.get());
  DHeroAttackMode->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHeroAttackModeDirectPaint(s, d); };
  DHeroAttackMode->OnMouseMove = [this](TDControl*, TShiftState, int, int) { DHeroAttackModeMouseMove(); };
  DHeroAttackMode->OnClick = [this](TDControl*, int, int) { DHeroAttackModeClick(); };

  DHeroIconOk = std::make_unique<TDWindow>();
  DHeroIconOk->Name = "DHeroIconOk";
  DHeroIconOk->SetDParent(Background);
  DHeroIconOk->SetImage(Prguse3(), 389);
  DHeroIconOk->GWidth = 82;
  DHeroIconOk->GHeight = 82;
  DHeroIconOk->Visible = false;
  DHeroIconOk->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHeroIconOkDirectPaint(s, d); };

  DHeroAttackModeOK = std::make_unique<TDButton>();
  DHeroAttackModeOK->Name = "DHeroAttackModeOK";
  DHeroAttackModeOK->SetDParent(DHeroIconOk.get());
  DHeroAttackModeOK->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHeroAttackModeOKDirectPaint(s, d); };
  DHeroAttackModeOK->OnMouseMove = [this](TDControl*, TShiftState, int, int) { DHeroAttackModeOKMouseMove(); };
  DHeroAttackModeOK->OnClick = [this](TDControl*, int, int) { DHeroAttackModeOKClick(); };

  DHeroSpleen = std::make_unique<TDWindow>();
  DHeroSpleen->Name = "DHeroSpleen";
  DHeroSpleen->SetDParent(Bottom);
  DHeroSpleen->SetImage(Ui(), 671);
  // Taken from the screen width once, at creation, whereas DButton3DirectPaint works out the same
  // x again on every paint.
  DHeroSpleen->GLeft = GameScreenWidth - 191;
  DHeroSpleen->GTop = 104;
  DHeroSpleen->GWidth = 20;
  DHeroSpleen->GHeight = 148;
  DHeroSpleen->Visible = false;
  DHeroSpleen->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHeroSpleenDirectPaint(s, d); };

  DButton3 = std::make_unique<TDButton>();
  DButton3->Name = "DButton3";
  DButton3->SetDParent(DHeroSpleen.get());
  DButton3->GWidth = 20;
  DButton3->GHeight = 148;
  DButton3->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DButton3DirectPaint(s, d); };
}

// Sex 1 with Job 2 gives 370. Job has to stay within 0 to 2, because Job 3 with Sex 0 would give
// 368, which is the picture of Sex 1 with Job 0.
int32_t THeroPanel::HeroIcon(int32_t Sex, int32_t Job) {
  if (Sex == 0) return 365 + Job;
  if (Sex == 1) return 368 + Job;
  return 0;
}

void THeroPanel::typeTimeimg() {
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, RageFrameTick, 500)) return;
  // The new phase starts at the current tick, not at the old one plus 500, so after a long gap the
  // frame flips once instead of catching up.
  RageFrameTick = now;
  RageFrame = RageFrame == 0 ? 1 : 0;
}

bool THeroPanel::FusionOffered() const { return HeroFusionAllowed && !HeroReady; }

void THeroPanel::DHeroIconDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  // The icon takes its place from DHeroIconOk on every paint, so a position set on DHeroIcon
  // itself does not last. With DHeroIconOk at 10, the icon sits at 10 normally and at 92 while
  // fused, just past the 82 wide fused icon.
  Sender->GLeft = DHeroIconOk->GLeft + (HeroReady ? 82 : 0);
  Sender->GTop = DHeroIconOk->GTop;
  const int32_t left = Sender->GLeft;
  DrawBarPicture(Surface, Prguse3(), 385, left, 0, true);
  if (!HeroActor) return;
  const TCharStats& s = HeroActor->Stats;
  DrawIconBar(Surface, 386, left + 75, 24, s.HP, s.MaxHP);
  DrawIconBar(Surface, 387, left + 80, 37, s.MP, s.MaxMP);
  DrawIconBar(Surface, 388, left + 80, 49, s.Exp, s.MaxExp);
  Surface->TextOut(left + 80, 5, HeroActor->Name, kWhite, false);
  requests_.DrawHeroReviveCountdown(Surface, left, Sender->GTop);
}

// The death test looks at HeroActor whichever Sex and Job are passed, so the fused portrait
// follows it too. The stats are emptied here, during painting, even when no portrait picture is
// found; HeroLiesDead has already made sure that HeroActor is set.
void THeroPanel::DrawPortrait(TDXTexture* Surface, int32_t Sex, int32_t Job, int32_t X, int32_t Y) {
  TDXTexture* portrait = BarPicture(Prguse3(), HeroIcon(Sex, Job));
  if (HeroLiesDead()) {
    HeroActor->Stats.MP = 0;
    HeroActor->Stats.Exp = 0;
    if (portrait) DrawBlend(Surface, X, Y, portrait, false);
  } else if (portrait) {
    DrawImage(Surface, X, Y, portrait->GetClientRect(), portrait, true);
  }
}

void THeroPanel::DHeroRoleIconDirectPaint(TDControl*, TDXTexture* Surface) {
  if (!HeroActor) return;
  // The offsets 17 and 18 repeat the button's GLeft and GTop from Create; change them together or
  // the portrait leaves its clickable area.
  const int32_t x = DHeroIcon->ParentToScreenX(DHeroIcon->GLeft) + 17;
  const int32_t y = DHeroIcon->ParentToScreenY(DHeroIcon->GTop) + 18;
  DrawPortrait(Surface, HeroActor->Sex, HeroActor->Job, x, y);
  const std::string level = LevelText(HeroActor->Stats.Level);
  // Centres the level on GLeft + 14: with GLeft 100 and a text 12 wide it starts at 108 and ends
  // at 120.
  Surface->TextOut(DHeroIcon->GLeft - TImageFont::Instance().TextWidth(level) / 2 + 14, 61, level, kWhite, false);
}

void THeroPanel::DHeroIconOkDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int32_t left = Sender->GLeft;
  DrawBarPicture(Surface, Sender->ImageLibrary, Sender->ImageIndex, left, 0, true);
  // Uses the ReadyHero values, so the fused icon can be drawn with no HeroActor present.
  DrawPortrait(Surface, ReadyHeroSex, ReadyHeroJob, left + 17, 18);
  const std::string level = LevelText(ReadyHeroLevel);
  Surface->TextOut(left - TImageFont::Instance().TextWidth(level) / 2 + 14, 61, level, kWhite, false);
}

void THeroPanel::DHeroIconMouseMove() {
  // Cleared before the early return, so no old hint stays up when there is no hero or its level is
  // 0.
  overlay_.ClearHintText();
  if (!HeroActor || HeroActor->Stats.Level == 0) return;
  const TCharStats& s = HeroActor->Stats;
  // Rounded to a whole percent before formatting, unlike the hint of DHeroExp: 333 of 1000 gives
  // 33 here. HeroLoyalty below is in hundredths of a percent, so 9850 reads 98.50%.
  const double exp = s.MaxExp > 0 ? Round(static_cast<double>(s.Exp) * 100.0 / s.MaxExp) : 0;
  const std::string text = "体力值: " + std::to_string(s.HP) + "/" + std::to_string(s.MaxHP) + "\\" + "魔法值: " +
                           std::to_string(s.MP) + "/" + std::to_string(s.MaxMP) + "\\" + "经验值: " +
                           FloatToShortText(3, 2, exp) + "%" + "\\" + "忠诚度: " +
                           Format("%.2f", {HeroLoyalty / 100.0}) + "%";
  overlay_.ShowHintText(DHeroIcon->ParentToScreenX(DHeroIcon->GLeft) + DHeroIcon->GWidth - 2,
                        DHeroIcon->ParentToScreenY(DHeroIcon->GTop) + 18, text, kWhite, false, 0);
}

// The picture holds two bars stacked in equal halves: the upper one is cut to the experience, the
// lower one to the rebirth experience and drawn 36 below the first.
void THeroPanel::DHeroExpDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  if (!HeroActor) return;
  TDXTexture* picture = BarPicture(Sender->ImageLibrary, Sender->ImageIndex);
  if (!picture) return;
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft);
  const int32_t y = Sender->ParentToScreenY(Sender->GTop);
  const int32_t half = picture->Height / 2;
  const TCharStats& s = HeroActor->Stats;
  // A zero value is skipped outright, because a negative cut width would otherwise draw the whole
  // bar for a hero with no experience and no maximum.
  if (s.Exp != 0) {
    const int32_t w = BarCutWidth(picture->Width, s.Exp, s.MaxExp);
    DrawBarPicturePart(Surface, picture, x, y, TRect{0, 0, w < 0 ? picture->Width : w, half}, true);
  }
  if (HeroRebirthExp != 0) {
    const int32_t w = BarCutWidth(picture->Width, HeroRebirthExp, HeroRebirthNextExp);
    DrawBarPicturePart(Surface, picture, x, y + 36, TRect{0, half, w < 0 ? picture->Width : w, picture->Height},
                       true);
  }
}

void THeroPanel::DHeroExpMouseMove(TDControl* Sender, int32_t Y) {
  overlay_.ClearHintText();
  if (!HeroActor || HeroActor->Stats.Level == 0) return;
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft) + 70;
  const int32_t y = Sender->ParentToScreenY(Sender->GTop);
  const TCharStats& s = HeroActor->Stats;
  // A Y of 46 to 48 lies between the two bands and shows no hint. The lower band ends at
  // GameScreenHeight - 98, so on a screen 600 high it runs from 49 to 502.
  if (Y >= 0 && Y <= 45) {
    overlay_.ShowHintText(x, y + 18, "经验值: " + FloatToShortText(3, 2, Percent(s.Exp, s.MaxExp)) + "% ", kWhite,
                          true, 0);
  } else if (Y > 48 && Y <= GameScreenHeight - 98) {
    const std::string share =
        HeroRebirthExp == 0 ? "0" : FloatToShortText(3, 2, Percent(HeroRebirthExp, HeroRebirthNextExp));
    overlay_.ShowHintText(x, y + 56, "转生经验值: " + share + "% ", kWhite, true, 0);
  }
}

void THeroPanel::DHeroAttackModeDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  auto* b = static_cast<TDButton*>(Sender);
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft);
  const int32_t y = Sender->ParentToScreenY(Sender->GTop);
  if (FusionOffered()) {
    DrawBarPicture(Surface, Ui(), Sender->ImageIndex + (b->Pressed ? 1 : 0), x, y, true);
    // Grey marks the states in which DHeroAttackModeClick refuses a living or dead hero: lying
    // dead, or a cool-down still running.
    const uint32_t color = HeroLiesDead() || HeroAttackMode > 0 ? 0xC0C0C0 : 0x00FFFF;
    const int32_t d = b->Pressed ? 1 : 0;
    Surface->TextOutBordered(x + 9 + d, y + 8 + d, "英雄合体", color, 0, false);
  }
  // Outside the test above, so the tribe name and its plate are drawn whether or not fusion is
  // offered.
  DrawBarPicture(Surface, Ui(), Sender->ImageIndex + 3, x - 50, y, true);
  Surface->TextOutBordered(x - 42, y + 9, HeroTribeName, kCaptionColor, 0, false);
}

// The release button's hint comes through here as well, so both hints hang 34 below the top of
// DHeroAttackMode and move with it.
void THeroPanel::ShowButtonHint(const std::string& Text, int32_t Kind) {
  overlay_.ShowHintText(DHeroAttackMode->ParentToScreenX(DHeroAttackMode->GLeft),
                        DHeroAttackMode->ParentToScreenY(DHeroAttackMode->GTop) + 34, Text, kWhite, false, Kind);
}

void THeroPanel::DHeroAttackModeMouseMove() {
  overlay_.ClearHintText();
  if (!FusionOffered()) return;
  // Death is tested before the cool-down, so a dead hero with seconds left shows only the death
  // hint.
  if (HeroLiesDead()) {
    ShowButtonHint(" 英雄死亡 ", 0);
  } else if (HeroAttackMode > 0) {
    ShowButtonHint(" 英雄合体冷却$00FDFDFD\\~\\ " + std::to_string(HeroAttackMode) + " 秒后可在次使用合体。$00FDFDFD", 1);
  } else {
    ShowButtonHint(" 使用[Ctrl + D]英雄合体 ", 0);
  }
}

void THeroPanel::DHeroAttackModeClick() {
  if (!FusionOffered()) return;
  // The request goes only while a hero is out and alive and no cool-down runs.
  if (!HeroActor || HeroLiesDead() || HeroAttackMode > 0) return;
  requests_.SendHeroFusion();
}

void THeroPanel::DHeroAttackModeOKDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  auto* b = static_cast<TDButton*>(Sender);
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft);
  const int32_t y = Sender->ParentToScreenY(Sender->GTop);
  const int32_t d = b->Pressed ? 1 : 0;
  DrawBarPicture(Surface, Ui(), Sender->ImageIndex + d, x, y, true);
  Surface->TextOutBordered(x + 9 + d, y + 8 + d, "解除合体", kCaptionColor, 0, false);
}

void THeroPanel::DHeroAttackModeOKMouseMove() {
  overlay_.ClearHintText();
  ShowButtonHint(" 使用[Ctrl + D]解除英雄合体 ", 0);
}

// Sent on every click, with no test of the hero's state on this side.
void THeroPanel::DHeroAttackModeOKClick() { requests_.SendHeroReadyMode(); }

// Hands the item held on the cursor to the hero's bag; without a hero or a held item the click
// does nothing.
void THeroPanel::DHeroIconClick() {
  if (!HeroActor || !HoldingItem || ItemIsEmpty(HeldItem)) return;
  // HeroWaitingItem and the request both read HeldItem, so they must come before ZeroItem empties
  // it.
  HeroWaitingItem = TWaitingItem{HeldItemSource, HeldItem};
  // The source goes out with its bits inverted and cut to one byte: -3 becomes 2, and 5 becomes
  // 250.
  requests_.SendItemToHeroBag(static_cast<uint8_t>(~HeldItemSource & 0xFF), HeldItem.MakeIndex, ItemName(HeldItem));
  HoldingItem = false;
  ZeroItem(HeldItem);
  ItemOpReady = false;
}

void THeroPanel::DHeroSpleenDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  DrawBarPicture(Surface, Sender->ImageLibrary, Sender->ImageIndex, Sender->ParentToScreenX(Sender->GLeft),
                 Sender->ParentToScreenY(Sender->GTop), true);
}

// HeroRage is the full amount and HeroRageState the amount reached. A full gauge blinks between
// pictures 672 and 673; a partly filled one shows only the lower part of 672. With no full amount
// nothing is drawn, which also keeps a zero maximum away from FillTopCut.
void THeroPanel::DButton3DirectPaint(TDControl*, TDXTexture* Surface) {
  if (HeroRage <= 0) return;
  const int32_t x = GameScreenWidth - 191;
  const int32_t y = GameScreenHeight - 146;
  if (HeroRageState >= HeroRage) {
    typeTimeimg();
    DrawBarPicture(Surface, Ui(), 672 + RageFrame, x, y, false);
    return;
  }
  TDXTexture* gauge = BarPicture(Ui(), 672);
  if (!gauge) return;
  const int32_t top = FillTopCut(gauge->Height, HeroRageState, HeroRage);
  // The same cut is added to y and to the source top, so the gauge fills upwards from a fixed
  // bottom edge: a cut of 75 in a picture 100 high draws its last 25 rows at y + 75.
  DrawBarPicturePart(Surface, gauge, x, y + top, TRect{0, top, gauge->Width, gauge->Height}, false);
}
