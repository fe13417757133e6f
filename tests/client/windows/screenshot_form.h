#pragma once

#include "client/widgets/d_control.h"
#include "client/windows/frm_dlg.h"

// Places the login and game windows of a created form and hides the logo and
// the bottom bar, so a screenshot shows only the windows under test.
inline void PlaceWithoutLogoAndBar(TFrmDlg& form) {
  form.PlaceLoginWindows();
  form.PlaceGameWindows();
  for (const char* name : {"DLOGO", "DBottom"})
    if (TDControl* c = form.FindControl(name)) c->SetVisible(false);
}
