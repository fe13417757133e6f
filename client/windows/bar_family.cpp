/*
 * Builds the bottom bar, chat, belt, hero panel and icon buttons and wires them to one another.
 * The parts share one request relay and one overlay relay, which look up their host at each call,
 * so a host may be installed after the family is made. The bar has to be created first, because
 * its DBottom is the parent handed to the chat, the belt and the hero panel.
 */
#include "client/windows/bar_family.h"

#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/select_chr_windows.h"

void TBarOverlayRelay::AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) {
  if (BarOverlayHost) BarOverlayHost->AddChatLine(Text, FColor, BColor);
}
void TBarOverlayRelay::ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp,
                                    int32_t Kind) {
  if (BarOverlayHost) BarOverlayHost->ShowHintText(X, Y, Text, Color, DrawUp, Kind);
}
void TBarOverlayRelay::ClearHintText() {
  if (BarOverlayHost) BarOverlayHost->ClearHintText();
}
void TBarOverlayRelay::ShowSecondHint(int32_t X, int32_t Y, const std::string& Text, uint32_t Color) {
  if (BarOverlayHost) BarOverlayHost->ShowSecondHint(X, Y, Text, Color);
}
int32_t TBarOverlayRelay::HintHeight(const std::string& Text, int32_t Kind) {
  return BarOverlayHost ? BarOverlayHost->HintHeight(Text, Kind) : 0;
}

namespace {

// The windows of the icon buttons' place codes.
constexpr const char* kPlaceWindows[] = {nullptr,        "DStateWin",    "DStateHero", "DUserState1",
                                         "DItemBag",     "DHeroItemBag", "DBottom",    "DWMiniMap"};

}  // namespace

// Windows is bound once, here, so the form's BarWindows must already exist; one made later is not
// picked up and the bar keeps the do-nothing defaults.
TBarFamily::TBarFamily(TFrmDlg& Form)
    : Windows(Form.BarWindows ? static_cast<IBarWindows&>(*Form.BarWindows) : NoWindows),
      Bar(Requests, Overlay, Windows),
      Chat(Requests, Overlay, Windows),
      Belt(Requests, Overlay),
      Hero(Requests, Overlay),
      IconButtons(Requests, Overlay) {
  TDControl* background = &Form.DBackground;
  Bar.Create(background);
  Chat.Create(Bar.DBottom.get());
  // Needs the chat's widgets, so it can't be part of Bar.Create, which runs before the chat
  // exists.
  Bar.CreatePanelRow(Chat.DBottomStrs.get(), Chat.DPainting.get());
  Belt.Create(Bar.DBottom.get());
  Hero.Create(background, Bar.DBottom.get());
  // The chat gets plain pointers; the belt keeps ownership of its buttons.
  for (size_t i = 0; i < Belt.DBelt.size(); ++i) Chat.BeltButtons[i] = Belt.DBelt[i].get();
  // The handlers from here on capture this or the form by address, so both must stay in place for
  // as long as a handler can run.
  Bar.RelationSystem->OnClick = [this](TDControl*, int, int) { Chat.RelationSystemClick(); };
  Bar.ChatEditText = [this] { return Chat.DEditsay->GetText(); };
  Bar.HeroIconWindow = Hero.DHeroIcon.get();
  // The class buttons of the character creation describe their class.
  if (TSelectChrWindows* s = Form.SelectChrWindows.get()) {
    // The position in this array is the job number passed to ShowClassHint, DccWarrior 0 up to
    // DccAssa 3, so the order matters.
    TDButton* classes[] = {&s->DccWarrior, &s->DccWizzard, &s->DccMonk, &s->DccAssa};
    for (int32_t job = 0; job < 4; ++job)
      classes[job]->OnMouseMove = [this, job](TDControl* c, TShiftState, int, int) { Bar.ShowClassHint(c, job); };
  }
  IconButtons.Background = background;
  IconButtons.ParentByCode = [&Form](int32_t Code) -> TDControl* {
    // Keeps the index inside kPlaceWindows and off its null entry 0. Code 4, for example, looks up
    // "DItemBag" at the time of the call.
    if (Code < 1 || Code > 7) return nullptr;
    return Form.FindControl(kPlaceWindows[Code]);
  };
}
