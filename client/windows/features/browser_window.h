#pragma once

// The browser window: the server's order to open an address (SC_OPEN_URL)
// and the shop's top-up button hand it an address. There is no browser
// inside the game window; the page opens in the user's own browser, and only
// an http or https address, after the player has agreed in the message box.
// Any other address is refused with a message.

#include <functional>
#include <string>
#include <string_view>

#include "client/windows/window_family.h"

class TFrmDlg;

class TfrmBrowser final : public TWindowFamily {
 public:
  explicit TfrmBrowser(TFrmDlg& Form);
  ~TfrmBrowser() override;

  // Asks the player and opens Url (game text) in the user's browser.
  void ShowUrl(const std::string& Url);

  // Starts the user's browser on the address; false when it cannot. The
  // main window sets the platform's starter.
  std::function<bool(std::string_view Url)> StartBrowser;

 private:
  TFrmDlg& form_;
};

// The one browser window; nullptr while there is none.
extern TfrmBrowser* frmBrowser;
