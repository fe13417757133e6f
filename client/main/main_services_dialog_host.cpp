// The main window's side of the dialog form: its frame timer, one frame step
// and the gold drop.

#include "client/main/main_services_dialogs.h"
#include "client/main/main_window.h"
#include "client/windows/frm_dlg_host.h"

namespace {

class TMainDialogHost final : public IDialogHost {
 public:
  void SetFrameTimerEnabled(bool Enabled) override {
    if (frmMain) frmMain->TimerRun.SetEnabled(Enabled);
  }
  void RunFrameStep() override {
    if (frmMain) frmMain->RunFrameStep();
  }
  void SendDropGold(int32_t Amount) override {
    if (frmMain) frmMain->SendDropGold(Amount);
  }
};

}  // namespace

std::unique_ptr<IDialogHost> MakeMainDialogHost() { return std::make_unique<TMainDialogHost>(); }
