/*
 * Declares the object through which the bar windows reach the main window without knowing its
 * type: they call the interface, and the overrides relay to the reference held here.
 */
#pragma once

// The bar family's requests over the main window.

#include <cstdint>
#include <functional>
#include <string>

#include "client/windows/bar_requests.h"

class TfrmMain;

class TBarRequests final : public IBarRequests {
 public:
  // Keeps a reference, not a copy, so the main window must outlive this object.
  explicit TBarRequests(TfrmMain& Main) : main_(Main) {}

  // Opens the assistant window; bound by the window that owns it.
  std::function<void()> OnOpenVyrAssistant;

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
  // A Slot of -1 means the held item, which may have come from the belt; other values leave the
  // belt without a refill.
  void EatItem(int32_t Slot) override;
  void LogoutToSelectChr() override;
  void ExitGame() override;
  void HoldOffCombatTicks() override;
  void OpenVyrAssistant() override;
  void DrawReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top) override;
  void DrawHeroReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top) override;
  // Input is a reference handed on to the main window's box, so the caller's string must stay
  // alive during the call.
  int RunMessageBox(const std::string& Text, int Buttons, std::string& Input) override;

 private:
  TfrmMain& main_;
};
