#include "client/windows/character/character_family.h"

#include "client/windows/character/character_state.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"

TCharacterFamily::TCharacterFamily(TFrmDlg& Form)
    : KeyDialog(Form), Strengthen(Form, Overlay), State(Form, false, Overlay), HeroState(Form, true, Overlay),
      form_(Form) {
  for (TStateWindow* w : {&State, &HeroState}) {
    w->KeyDialog = &KeyDialog;
    w->Strengthen = &Strengthen;
  }
  HeroState.ShowHeroSpleen = [this](bool Visible) {
    if (TDControl* w = form_.FindControl("DHeroSpleen")) w->SetVisible(Visible);
  };
  if (Form.BarWindows) {
    Form.BarWindows->StateWindowToggle = [this](int32_t Page, bool ResetView) { ToggleStateWindow(Page, ResetView); };
    Form.BarWindows->HeroStateWindowToggle = [this] { ToggleHeroStateWindow(); };
  }
}

TCharacterFamily::~TCharacterFamily() {
  if (form_.BarWindows) {
    form_.BarWindows->StateWindowToggle = nullptr;
    form_.BarWindows->HeroStateWindowToggle = nullptr;
  }
}

void TCharacterFamily::ToggleStateWindow(int32_t Page, bool ResetView) {
  StatePage = Page;
  if (ResetView) StateFashionView = 0;
  State.Toggle();
}

void TCharacterFamily::ToggleHeroStateWindow() { HeroState.Toggle(); }

void TCharacterFamily::CloseWindows() {
  for (TDControl* w : {static_cast<TDControl*>(State.Win.get()), static_cast<TDControl*>(HeroState.Win.get()),
                       static_cast<TDControl*>(KeyDialog.DKeySelDlg.get()),
                       static_cast<TDControl*>(Strengthen.DStrengthen.get())})
    w->SetVisible(false);
}
