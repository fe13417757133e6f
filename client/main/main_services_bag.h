#pragma once

// The bag family's services over the main window (frmMain at each call; none
// while there is no main window) and the screen overlay.

#include "client/windows/character/bag_services.h"

class TBagFamily;

class TMainBagServices final : public IBagServices {
 public:
  void SendTakeOffItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) override;
  void SendHeroTakeOffItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) override;
  void SendItemFromHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) override;
  void SendItemToHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) override;
  void SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text) override;
  void SendSplitItem(int32_t MakeIndex, uint16_t Count, uint16_t Owner, const std::string& Name) override;
  void SendTakeSpotItem(const TGameItem& Item, int32_t Box, int32_t MerchantId) override;
  void SendBagContents() override;
  void SendHeroBagContents() override;
  void SendMenuCommand(const std::string& Text) override;
  void EatItem(int32_t Slot) override;
  void HeroEatItem(int32_t Slot) override;
  void EquipFromBag(int32_t Who, int32_t Slot) override;
  bool CtrlHeld() override;
  void PlaySound(int32_t Index) override;
  int RunMessageBox(const std::string& Text, int Buttons, std::string& Input) override;
  void AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) override;
  void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp, int32_t Kind) override;
  void ShowSecondHint(int32_t X, int32_t Y, const std::string& Text, uint32_t Color) override;
  void ClearHintText() override;
};

// The bag family of FrmDlg, made by CreateDialogForms; nullptr before and after.
extern TBagFamily* BagFamily;
