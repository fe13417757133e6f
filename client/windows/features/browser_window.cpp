/*
 * Asks the player and then hands an address to the starter in StartBrowser, which the owner must
 * set first. ShowUrl filters the address before it asks, and failures end in NotOpened, which
 * shows the address to open by hand. The constructor publishes the window in frmBrowser.
 */
#include "client/windows/features/browser_window.h"

#include "client/state/debug_out.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "platform/process/process.h"

TfrmBrowser* frmBrowser = nullptr;

namespace {

constexpr int kYesNo = 1 | 2;
constexpr int kOk = 4;

}  // namespace

TfrmBrowser::TfrmBrowser(TFrmDlg& Form) : form_(Form) { frmBrowser = this; }

TfrmBrowser::~TfrmBrowser() {
  if (frmBrowser == this) frmBrowser = nullptr;
}

void TfrmBrowser::ShowUrl(const std::string& Url) {
  if (!plat::process::IsOpenableUrl(Url)) {
    DebugOut("TfrmBrowser.ShowUrl: refused " + Url);
    form_.RunMessageBox("只能打开以 http:// 或 https:// 开头的网址。\\" + Url, kOk);
    return;
  }
  if (form_.RunMessageBox("是否在浏览器中打开以下网址？\\" + Url, kYesNo) != mrYes) return;
  // The starter may end after this window is gone.
  auto ended = [this, alive = std::weak_ptr<char>(alive_), Url](bool Opened) {
    // A failure reported late must not touch this window once it is destroyed; alive_ dies with
    // it, so the weak pointer tells.
    if (!Opened && !alive.expired()) NotOpened(Url);
  };
  if (!StartBrowser || !StartBrowser(Url, ended)) NotOpened(Url);
}

void TfrmBrowser::NotOpened(const std::string& Url) {
  DebugOut("TfrmBrowser.ShowUrl: the browser did not open " + Url);
  form_.RunMessageBox("无法启动浏览器，请手工打开以下网址：\\" + Url, kOk);
}
