/*
 * Finds, measures and fills widgets of the global FrmDlg for tests; without a form the lookups
 * give null, false or an empty text.
 */
#include "tests/client/main/session_form.h"

#include "client/windows/bar_family.h"
#include "client/windows/frm_dlg.h"

namespace session_form {

TDControl* Control(std::string_view Name) { return FrmDlg ? FrmDlg->FindControl(Name) : nullptr; }

bool Shown(const TDControl* Control) {
  // A hidden parent hides the widget whatever its own flag says.
  for (const TDControl* c = Control; c; c = c->DParent)
    if (!c->Visible) return false;
  // The loop does not run for null, so null counts as not shown.
  return Control != nullptr;
}

// GLeft is relative to the parent and has to be converted before half the width is added.
int CenterX(const TDControl& Control) { return Control.ParentToScreenX(Control.GLeft) + Control.GWidth / 2; }
int CenterY(const TDControl& Control) { return Control.ParentToScreenY(Control.GTop) + Control.GHeight / 2; }

bool MessageBoxOpen() { return FrmDlg && FrmDlg->DMsgDlg.Visible; }
std::string MessageBoxText() { return FrmDlg ? FrmDlg->MessageBoxText : std::string(); }

}  // namespace session_form

namespace session_form {
void OpenChatEdit(const std::string& Text) {
  if (!FrmDlg || !FrmDlg->BarFamily) return;
  TDEdit& edit = *FrmDlg->BarFamily->Chat.DEditsay;
  if (!edit.Visible) edit.SetVisible(true);
  edit.SetText(Text);
  edit.SetFocus();
}
}  // namespace session_form
