/*
 * Carries out the bottom bar's requests on the other windows. Where a callback is installed (shop,
 * booth, ranking, state windows) the call goes there; otherwise the widget is looked up by name on
 * each call, so no window pointer is kept here that could go stale. Toggle holds the shared show
 * and hide rule, and its answer tells the bag calls whether to arrange items. The assistant and
 * activity bar calls have no fallback and do nothing while their callback is empty.
 */
#include "client/windows/frm_dlg_bar_windows.h"

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/widgets/d_window.h"
#include "client/windows/frm_dlg.h"
#include "shared/delphi/ticks.h"

namespace {

// How long a window shown for the player (a craft or trade window showing the
// bag beside it, in answer to his click) takes to be seen: a toggle key
// pressed sooner was meant to open it, and leaves it shown.
constexpr uint32_t kSeenMs = 500;

}  // namespace

// A window counts as shown by other code when its ShownSerial differs from the one stored at this
// toggle's last show. If other code showed it at tick 10000, a press at 10300 leaves it open and
// answers false, while one at 10600 hides it. A control that is not a TDWindow has no serial and
// simply flips.
bool TFrmDlgBarWindows::Toggle(const char* Name) {
  TDControl* w = form_.FindControl(Name);
  if (!w) return false;
  auto* window = dynamic_cast<TDWindow*>(w);
  const bool shownForPlayer = window && w->Visible && window->ShownSerial != toggleShownSerial_[Name];
  if (shownForPlayer && !MoreThanElapsed(window->ShownTick, kSeenMs)) return false;
  w->SetVisible(!w->Visible);
  // Read after SetVisible so that it belongs to this show; the next press can then hide the window
  // without the wait.
  if (window && w->Visible) toggleShownSerial_[Name] = window->ShownSerial;
  return w->Visible;
}

void TFrmDlgBarWindows::ToggleStateWindow(int32_t FirstPage, bool ResetSecond) {
  if (StateWindowToggle)
    StateWindowToggle(FirstPage, ResetSecond);
  else
    Toggle("DStateWin");
}

void TFrmDlgBarWindows::ToggleBagWindow() {
  // Items are arranged only on a show: a hide, a missing window and one left open all answer
  // false.
  if (Toggle("DItemBag")) ArrangeBag();
}

void TFrmDlgBarWindows::ToggleHeroStateWindow() {
  if (HeroStateWindowToggle)
    HeroStateWindowToggle();
  else
    Toggle("DStateHero");
}

void TFrmDlgBarWindows::ToggleHeroBagWindow() {
  if (Toggle("DHeroItemBag")) ArrangeHeroBag();
}

void TFrmDlgBarWindows::ToggleShopWindow() {
  if (ShopToggle) {
    ShopToggle();
    return;
  }
  form_.DMsgBuy.Hint = "使用" + GamePointName + "购买";
  Toggle("DShop");
}

bool TFrmDlgBarWindows::GuildWindowVisible() {
  TDControl* w = form_.FindControl("DGuildDlg");
  return w && w->Visible;
}

void TFrmDlgBarWindows::HideGuildWindow() {
  if (TDControl* w = form_.FindControl("DGuildDlg")) w->SetVisible(false);
}

void TFrmDlgBarWindows::ToggleGroupWindow() { Toggle("DGroupDlg"); }
void TFrmDlgBarWindows::ToggleFriendWindow() { Toggle("DFriendDlg"); }
void TFrmDlgBarWindows::ToggleRankingWindow() {
  if (RankingToggle) {
    RankingToggle();
  } else {
    Toggle("DLevelOrder");
  }
}

void TFrmDlgBarWindows::OpenBoothWindow(bool YuanbaoShown, bool RmbShown) {
  if (BoothOpen) {
    BoothOpen(YuanbaoShown, RmbShown);
  } else if (TDControl* w = form_.FindControl("DWBooth")) {
    w->SetVisible(true);
  }
}

// The outputs are written only when the answer is true.
bool TFrmDlgBarWindows::NeighbourRect(TBarNeighbour W, int32_t& Left, int32_t& Top, int32_t& Width) {
  const char* name = W == TBarNeighbour::Clewattribute ? "Clewattribute"
                     : W == TBarNeighbour::DSelfSoul  ? "DSelfSoul"
                                                      : "DMerchantDlg";
  TDControl* w = form_.FindControl(name);
  if (!w || !w->Visible) return false;
  Left = w->GLeft;
  Top = w->GTop;
  Width = w->GWidth;
  return true;
}

void TFrmDlgBarWindows::SetMiniMapWindow(int32_t Left, int32_t Width, int32_t Height) {
  if (TDControl* w = form_.FindControl("DWMiniMap")) {
    w->GLeft = Left;
    w->GWidth = Width;
    w->GHeight = Height;
  }
}

void TFrmDlgBarWindows::HideMiniMapWindow() {
  if (TDControl* w = form_.FindControl("DWMiniMap")) w->SetVisible(false);
}

void TFrmDlgBarWindows::SetBottomMiniMapVisible(bool Visible) {
  if (TDControl* w = form_.FindControl("DWBotMiniMap")) w->SetVisible(Visible);
}

void TFrmDlgBarWindows::SetGroupCheckBox(bool Checked) {
  if (AssistantGroupBox) AssistantGroupBox(Checked);
}

void TFrmDlgBarWindows::SaveAssistantSettings() {
  if (AssistantSave) AssistantSave();
}

bool TFrmDlgBarWindows::SoundCheckBoxChecked() { return AssistantSoundBox && AssistantSoundBox(); }

void TFrmDlgBarWindows::HidePopupLists() {
  if (AssistantPopupsHide) AssistantPopupsHide();
}

void TFrmDlgBarWindows::TogglePandaWindow() { Toggle("DWPandaWin"); }

void TFrmDlgBarWindows::RelayoutActivityBar() {
  if (ActivityBarRelayout) ActivityBarRelayout();
}
