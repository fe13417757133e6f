/*
 * Shows the blade-soul and castle-lord badges at the top of the game screen. SoulBonus turns a
 * server message into a badge picture, an on/off flag and a hint text, and SoulMouseMove later
 * shows that text. The badges have no fixed place: their paint handlers recompute the left edge on
 * every draw from whichever of the hero panel and NPC dialog is visible. Clewattribute lines up
 * behind DSelfSoul when that one is shown.
 */
#include "client/windows/character/soul_badges.h"

#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/name_tables.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/frm_dlg.h"

// Each text is rebuilt whole when SoulBonus turns its badge on; hiding the badge leaves the last
// text in place.
std::string SoulBonusText;
std::string HeroSoulBonusText;

namespace {

// Badges start hidden. The background is their parent, but ownership stays with the returned
// pointer.
std::unique_ptr<TDWindow> MakeBadge(TFrmDlg& Form, const char* Name) {
  auto w = std::make_unique<TDWindow>();
  w->Name = Name;
  w->Visible = false;
  w->SetDParent(&Form.DBackground);
  return w;
}

// Out is overwritten even when the answer is false and may then be null, so use it only after
// true.
bool Shown(TFrmDlg& Form, const char* Name, TDControl*& Out) {
  Out = Form.FindControl(Name);
  return Out && Out->Visible;
}

void DrawOwnImage(TDControl* c, TDXTexture* s) {
  DrawPic(s, c->ImageLibrary, c->ImageIndex, c->ParentToScreenX(c->GLeft), c->ParentToScreenY(c->GTop));
}

}  // namespace

TSoulBadges::TSoulBadges(TFrmDlg& Form, IBarOverlay& Overlay) : form_(Form), overlay_(Overlay) {
  DSelfSoul = MakeBadge(Form, "DSelfSoul");
  DHeroSoul = MakeBadge(Form, "DHeroSoul");
  Clewattribute = MakeBadge(Form, "Clewattribute");
  for (TDWindow* w : {DSelfSoul.get(), DHeroSoul.get()})
    w->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { DSelfSoulDirectPaint(c, s); };
  DSelfSoul->OnMouseMove = [this](TDControl*, TShiftState, int, int) { SoulMouseMove(false); };
  DHeroSoul->OnMouseMove = [this](TDControl*, TShiftState, int, int) { SoulMouseMove(true); };
  Clewattribute->OnDirectPaint = [this](TDControl*, TDXTexture* s) { ClewattributeDirectPaint(s); };
  Clewattribute->OnMouseMove = [this](TDControl*, TShiftState, int, int) { ClewattributeMouseMove(); };
}

// Takes the windows off the background before their owning pointers free them.
TSoulBadges::~TSoulBadges() {
  for (TDWindow* w : {DSelfSoul.get(), DHeroSoul.get(), Clewattribute.get()}) w->DetachFromParent();
}

void TSoulBadges::SoulBonus(const std::string& Who, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series) {
  overlay_.ClearHintText();
  // Any other Who switches off both badges and both flags.
  if (Who != "人物" && Who != "英雄") {
    DSelfSoul->SetVisible(false);
    DHeroSoul->SetVisible(false);
    BladeSoulOn = HeroBladeSoulOn = false;
    return;
  }
  const bool hero = Who == "英雄";
  TDWindow* badge = hero ? DHeroSoul.get() : DSelfSoul.get();
  bool& on = hero ? HeroBladeSoulOn : BladeSoulOn;
  int image = -1;
  // Tag 3 or 16 gives 870, 9 gives 871 and 20 gives 2084. A Tag outside 1 to 22 keeps -1 and hides
  // only the badge of the side named by Who.
  if ((Tag >= 1 && Tag <= 6) || Tag == 16) image = 870;
  else if (Tag >= 7 && Tag <= 15) image = 871;
  else if (Tag >= 17 && Tag <= 22) image = 2084;
  if (image < 0) {
    badge->SetVisible(false);
    on = false;
    return;
  }
  badge->ImageIndex = image;
  badge->SetImage(UiLib(), image);
  badge->SetVisible(true);
  on = true;
  std::string name;
  GetSkillBonusName(static_cast<uint8_t>(Tag), name);
  std::string text = name + std::to_string(Series) + "$00EFB110";
  // A Param of 0 means there is no second bonus. The first name is already in text, so name can be
  // reused.
  if (Param != 0) {
    GetSkillBonusName(static_cast<uint8_t>(Param), name);
    text += "\\~\\" + name + std::to_string(Recog) + "$00EFB110";
  }
  (hero ? HeroSoulBonusText : SoulBonusText) = text;
}

// Serves both soul badges, so painting either one moves DSelfSoul. The hero panel takes precedence
// over the NPC dialog, and DHeroSoul is moved only in the hero panel case.
void TSoulBadges::DSelfSoulDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  DSelfSoul->GLeft = 1;
  TDControl* icon = nullptr;
  TDControl* merchant = nullptr;
  if (Shown(form_, "DHeroIcon", icon)) {
    DSelfSoul->GLeft = DHeroSoul->GLeft = icon->GLeft + 180;
  } else if (Shown(form_, "DMerchantDlg", merchant)) {
    DSelfSoul->GLeft = merchant->GWidth + 14;
  }
  DrawOwnImage(Sender, Surface);
}

void TSoulBadges::ClewattributeDirectPaint(TDXTexture* Surface) {
  TDWindow& c = *Clewattribute;
  c.GLeft = 1, c.GTop = 1;
  TDControl* icon = nullptr;
  TDControl* merchant = nullptr;
  if (DSelfSoul->Visible) {
    // 34 pixels right of the soul badge, so the two stand side by side.
    c.GLeft = DSelfSoul->GLeft + 34, c.GTop = DSelfSoul->GTop;
  } else if (Shown(form_, "DHeroIcon", icon)) {
    c.GLeft = icon->GLeft + 180;
  } else if (Shown(form_, "DMerchantDlg", merchant)) {
    c.GLeft = merchant->GWidth + 14;
  }
  DrawOwnImage(&c, Surface);
}

void TSoulBadges::SoulMouseMove(bool Hero) {
  overlay_.ClearHintText();
  if (Hero && !HeroActor) return;
  TDWindow& b = Hero ? *DHeroSoul : *DSelfSoul;
  const int right = b.ParentToScreenX(b.GLeft) + b.GWidth;
  const std::string text = Hero ? "刀魂技能(英雄)$00FF00\\~\\" + HeroSoulBonusText : "刀魂技能(主号)$00FF00\\~\\" + SoulBonusText;
  overlay_.ShowHintText(right - 2, b.ParentToScreenY(b.GTop) + 4, text, kWhite, false, 1);
}

void TSoulBadges::ClewattributeMouseMove() {
  overlay_.ClearHintText();
  TDWindow& b = *Clewattribute;
  overlay_.ShowHintText(b.ParentToScreenX(b.GLeft) + b.GWidth, b.ParentToScreenY(b.GTop) + 4,
                        "属性奖励:$0000ECEC\\作为城主，你获得了$00FF00\\一定的角色属性奖励$00FF00\\", kWhite, false, 1);
}
