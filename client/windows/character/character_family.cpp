/*
 * Builds the character windows and wires them to each other, so that a click in one can act in
 * another without the windows knowing the family. Both state windows get the same hot-key dialog
 * and strengthen window, while each has its own pulse panel. The bar windows reach the state
 * windows through callbacks installed on construction and removed on destruction. Closing only
 * hides the windows; they exist as long as the family does.
 */
#include "client/windows/character/character_family.h"

#include "client/windows/character/character_state.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"

TCharacterFamily::TCharacterFamily(TFrmDlg& Form)
    : KeyDialog(Form), Strengthen(Form, Overlay), State(Form, false, Overlay), HeroState(Form, true, Overlay),
      JewelryZodiac(Form, Overlay), UsePrompt(Form, Overlay), Badges(Form, Overlay), Mount(Form, Overlay),
      Pulse(Form, Overlay, false), HeroPulse(Form, Overlay, true),
      Viewed(Form, Overlay), form_(Form) {
  JewelryZodiac.BindPropertyButton(*Viewed.ClickProps[0], TJewelryZodiacWindows::Viewed, false);
  JewelryZodiac.BindPropertyButton(*Viewed.ClickProps[1], TJewelryZodiacWindows::Viewed, true);
  // Each lambda copies the panel pointer, because the loop's own variables are gone by the time a
  // click or paint arrives. The panels are members, so the pointers hold while the family lives.
  for (auto [window, panel] : {std::pair{&State, &Pulse}, std::pair{&HeroState, &HeroPulse}}) {
    TPulsePanel* p = panel;
    window->ClickProps[0]->OnClick = [p](TDControl*, int, int) { p->ClickPropertiesClick(); };
    window->ClickProps[0]->OnDirectPaint = [p](TDControl* c, TDXTexture* s) { p->ClickPropertiesDirectPaint(c, s); };
  }
  UsePrompt.EquipFromBag = [this](int32_t Who, int32_t Slot) { EquipFromBag(Who, Slot); };
  // A right click on the worn horse card opens the mount window.
  State.Slots[2]->OnMouseDown = [this](TDControl*, TMouseButton B, TShiftState, int, int) {
    // Slot 2 stands for the horse card only on page 0 in the equipment view; in the fashion view
    // the same button shows another item.
    if (B == plat::app::mbRight && StatePage == 0 && StateFashionView == 0) Mount.Open();
  };
  JewelryZodiac.BindPropertyButton(*State.ClickProps[1], TJewelryZodiacWindows::Player, false);
  JewelryZodiac.BindPropertyButton(*State.ClickProps[2], TJewelryZodiacWindows::Player, true);
  JewelryZodiac.BindPropertyButton(*HeroState.ClickProps[1], TJewelryZodiacWindows::Hero, false);
  JewelryZodiac.BindPropertyButton(*HeroState.ClickProps[2], TJewelryZodiacWindows::Hero, true);
  for (TStateWindow* w : {&State, &HeroState}) {
    w->KeyDialog = &KeyDialog;
    w->Strengthen = &Strengthen;
  }
  HeroState.ShowHeroSpleen = [this](bool Visible) {
    // The control is looked up by name at each call, so a form without it simply shows nothing.
    if (TDControl* w = form_.FindControl("DHeroSpleen")) w->SetVisible(Visible);
  };
  if (Form.BarWindows) {
    Form.BarWindows->StateWindowToggle = [this](int32_t Page, bool ResetView) { ToggleStateWindow(Page, ResetView); };
    Form.BarWindows->HeroStateWindowToggle = [this] { ToggleHeroStateWindow(); };
  }
}

TCharacterFamily::~TCharacterFamily() {
  // The installed callbacks capture this object, so they must be emptied before it goes; otherwise
  // a later bar click would call into a destroyed family.
  if (form_.BarWindows) {
    form_.BarWindows->StateWindowToggle = nullptr;
    form_.BarWindows->HeroStateWindowToggle = nullptr;
  }
}

void TCharacterFamily::ToggleStateWindow(int32_t Page, bool ResetView) {
  // Page and view are set before the toggle, so the window already has them when it changes.
  // Without ResetView the last chosen view stays.
  StatePage = Page;
  if (ResetView) StateFashionView = 0;
  State.Toggle();
}

void TCharacterFamily::ToggleHeroStateWindow() { HeroState.Toggle(); }

void TCharacterFamily::CloseWindows() {
  // The casts bring all entries to one pointer type, which the braced list needs.
  for (TDControl* w : {static_cast<TDControl*>(State.Win.get()), static_cast<TDControl*>(HeroState.Win.get()),
                       static_cast<TDControl*>(KeyDialog.DKeySelDlg.get()),
                       static_cast<TDControl*>(Strengthen.DStrengthen.get()), static_cast<TDControl*>(Mount.DHorse.get()),
                       static_cast<TDControl*>(UsePrompt.DTaskAdd.get()), static_cast<TDControl*>(Badges.DSelfSoul.get()),
                       static_cast<TDControl*>(Badges.DHeroSoul.get()), static_cast<TDControl*>(Badges.Clewattribute.get()),
                       static_cast<TDControl*>(Pulse.Win.get()), static_cast<TDControl*>(HeroPulse.Win.get()),
                       static_cast<TDControl*>(Viewed.DUserState1.get())})
    w->SetVisible(false);
  for (auto& o : JewelryZodiac.Owners) {
    o.Jewelry->SetVisible(false);
    o.Zodiac->SetVisible(false);
  }
}
