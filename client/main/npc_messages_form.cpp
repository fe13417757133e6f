/*
 * Reaches the NPC dialog, its goods menu and its sell window through the global FrmDlg, which is
 * tested on each call, so a call made before the form exists gives nullptr or has no effect. The
 * two windows are found by type among the form's families, where AddNpcFamilies puts them.
 */
#include "client/main/npc_messages_form.h"

#include "client/windows/frm_dlg.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/goods_menu.h"
#include "client/windows/npc_social/sell_dialog.h"

TNpcDialog* FormNpcDialog() { return FrmDlg ? FrmDlg->NpcDialog.get() : nullptr; }

namespace {
template <class T>
T* FormFamily() {
  if (!FrmDlg) return nullptr;
  for (const auto& f : FrmDlg->Families)
    if (T* t = dynamic_cast<T*>(f.get())) return t;
  return nullptr;
}
}  // namespace

void AddNpcFamilies() {
  // The dialog must exist too, since both windows are constructed over it.
  if (!FrmDlg || !FrmDlg->NpcDialog) return;
  FrmDlg->AddFamily(std::make_unique<TGoodsMenu>(*FrmDlg, *FrmDlg->NpcDialog));
  FrmDlg->AddFamily(std::make_unique<TSellDialog>(*FrmDlg, *FrmDlg->NpcDialog));
}

TGoodsMenu* FormGoodsMenu() { return FormFamily<TGoodsMenu>(); }
TSellDialog* FormSellDialog() { return FormFamily<TSellDialog>(); }

const TDControl* FormControl(const std::string& Name) { return FrmDlg ? FrmDlg->FindControl(Name) : nullptr; }

void HideFormControl(const std::string& Name) {
  if (TDControl* c = FrmDlg ? FrmDlg->FindControl(Name) : nullptr) c->SetVisible(false);
}

void UseNoticeBoxStyle() {
  if (FrmDlg) FrmDlg->MessageBoxStyle = 2;
}
