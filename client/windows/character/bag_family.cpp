/*
 * Replaces the form's plain bag windows with the player's and the hero's working ones, resets
 * their shared state and gives both the same take-back receiver.
 */
#include "client/windows/character/bag_family.h"

#include <algorithm>

#include "client/windows/character/bag_state.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_game_windows.h"

namespace {

// The form without its plain stand-ins of the windows this family makes.
TFrmDlg& WithoutPlainWindows(TFrmDlg& Form) {
  if (Form.GameWindows) {
    std::erase_if(Form.GameWindows->Windows, [](const std::unique_ptr<TDWindow>& w) {
      return w->Name == "DItemBag" || w->Name == "DHeroItemBag";
    });
  }
  return Form;
}

}  // namespace

// The plain windows are dropped inside the first initializer, so they are gone before either bag
// window is built.
TBagFamily::TBagFamily(TFrmDlg& Form, IBagServices& Services)
    : ItemBag(WithoutPlainWindows(Form), Services), HeroItemBag(Form, Services) {
  ResetBagState();
}

void TBagFamily::SetTakeBacks(IBagTakeBacks* TakeBacks) {
  ItemBag.TakeBacks = TakeBacks;
  HeroItemBag.TakeBacks = TakeBacks;
}
