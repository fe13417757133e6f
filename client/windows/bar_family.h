#pragma once

// The bottom bar's family of the dialog form: the bar, its chat panel and
// belt, the hero panel and the server's icon buttons, made together under
// the form's background and bound to one another.

#include "client/windows/bar_overlay.h"
#include "client/windows/bar_requests.h"
#include "client/windows/bar_windows.h"
#include "client/windows/belt.h"
#include "client/windows/bottom_bar.h"
#include "client/windows/chat_panel.h"
#include "client/windows/hero_panel.h"
#include "client/windows/server_icon_buttons.h"

class TFrmDlg;

// The overlay of the family: BarOverlayHost's at each call; without one no
// line is added and no hint shown.
class TBarOverlayRelay final : public IBarOverlay {
 public:
  void AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) override;
  void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp, int32_t Kind) override;
  void ClearHintText() override;
  int32_t HintHeight(const std::string& Text, int32_t Kind) override;
  void ShowSecondHint(int32_t X, int32_t Y, const std::string& Text, uint32_t Color) override;
};

struct TBarFamily {
  // Makes every widget of the family under the form's background.
  explicit TBarFamily(TFrmDlg& Form);

  // The requests of the family: BarRequestsHost's at each call.
  IBarRequests Requests;
  TBarOverlayRelay Overlay;
  // The form's answers to the bar's window calls (none: nothing opens).
  IBarWindows NoWindows;
  IBarWindows& Windows;
  TBottomBar Bar;
  TChatPanel Chat;
  TBelt Belt;
  THeroPanel Hero;
  TServerIconButtons IconButtons;
};
