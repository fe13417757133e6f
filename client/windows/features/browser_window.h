#pragma once

// The browser window: the server's order to open an address (SC_OPEN_URL)
// and the shop's top-up button hand it an address. There is no browser
// inside the game window; the page opens in the user's own browser, and only
// an http or https address, after the player has agreed in the message box.
// Any other address is refused with a message.

#include <functional>
#include <memory>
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

  // Starts the user's browser on the address; false when it cannot. Once the
  // starter has ended, OnEnded runs on the window thread, with false when it
  // failed. The main window sets the platform's starter.
  std::function<bool(std::string_view Url, std::function<void(bool Opened)> OnEnded)> StartBrowser;

 private:
  // Shows the address to open by hand.
  void NotOpened(const std::string& Url);

  TFrmDlg& form_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // watched by late reports
};

// The one browser window; nullptr while there is none.
extern TfrmBrowser* frmBrowser;
