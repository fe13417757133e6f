#include "client/main/npc_messages_form.h"

#include "client/windows/frm_dlg.h"
#include "client/windows/npc_dialog.h"

TNpcDialog* FormNpcDialog() { return FrmDlg ? FrmDlg->NpcDialog.get() : nullptr; }

const TDControl* FormControl(const std::string& Name) { return FrmDlg ? FrmDlg->FindControl(Name) : nullptr; }

void HideFormControl(const std::string& Name) {
  if (TDControl* c = FrmDlg ? FrmDlg->FindControl(Name) : nullptr) c->SetVisible(false);
}

void UseNoticeBoxStyle() {
  if (FrmDlg) FrmDlg->MessageBoxStyle = 2;
}
