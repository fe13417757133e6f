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

// The requests of the family: BarRequestsHost's at each call; without one
// nothing is sent and every box answers Cancel.
class TBarRequestsRelay final : public IBarRequests {
 public:
  void SendMenuCommand(uint16_t Param, const std::string& Text) override;
  void SendSay(const std::string& Text) override;
  void SendCallHero(uint16_t Param) override;
  void SendPetPickup() override;
  void SendQueryMiniMap() override;
  void SendDealTry() override;
  void SendOpenGuildDlg() override;
  void SendAllowGroup(bool Allow) override;
  void SendChatLineClick(const std::string& Text, uint16_t A, uint16_t B) override;
  void SendSplitItem(int32_t MakeIndex, uint16_t Count, const std::string& Name) override;
  void SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text) override;
  void SendItemToHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) override;
  void SendHeroFusion() override;
  void SendHeroReadyMode() override;
  void EatItem(int32_t Slot) override;
  void LogoutToSelectChr() override;
  void ExitGame() override;
  void HoldOffCombatTicks() override;
  void OpenVyrAssistant() override;
  void DrawReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top) override;
  void DrawHeroReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top) override;
  int RunMessageBox(const std::string& Text, int Buttons, std::string& Input) override;
};

// The overlay of the family: BarOverlayHost's at each call; without one no
// line is added and no hint shown.
class TBarOverlayRelay final : public IBarOverlay {
 public:
  void AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) override;
  void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp, int32_t Kind) override;
  void ClearHintText() override;
  int32_t HintHeight(const std::string& Text, int32_t Kind) override;
};

struct TBarFamily {
  // Makes every widget of the family under the form's background.
  explicit TBarFamily(TFrmDlg& Form);

  TBarRequestsRelay Requests;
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
