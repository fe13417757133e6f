/*
 * Declares the object that lets the character windows send requests through an interface while the
 * main window does the sending; it holds a reference to that window and no other state.
 */
#pragma once

// The character windows' requests over the main window.

#include "client/windows/character/character_requests.h"

class TfrmMain;

class TCharacterRequests final : public ICharacterRequests {
 public:
  // The main window must outlive this object, since the reference can't be rebound.
  explicit TCharacterRequests(TfrmMain& Main) : main_(Main) {}

  void SendTakeOnItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) override;
  void SendHeroTakeOnItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) override;
  // The caller picks Ident, so one method serves several item messages.
  void SendItemRequest(uint16_t Ident, int32_t Recog, uint16_t Param, const std::string& Name) override;
  void SendSlotRequest(uint16_t Ident, uint16_t Param, uint16_t Tag) override;
  void SendMagicKeyChange(int32_t MagicId, uint8_t Key) override;
  void SendHeroMagicKeyChange(int32_t MagicId, uint8_t Key) override;
  void SendMagicItemSlot(int32_t MagicId, int32_t ItemId, uint16_t Owner) override;
  void SendTrainMagic(int32_t MagicId, uint16_t Owner) override;
  void SendStrengthen(int32_t MagicId, const TGameItem& Item, const std::string& Owner) override;
  void SendHeaderRequest(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag) override;
  void SendSay(const std::string& Text) override;
  // Resets the belt refill mark before it relays, so it isn't interchangeable with a direct call
  // to the main window.
  void EatItem(int32_t Slot) override;
  void HeroEatItem(int32_t Slot) override;

 private:
  TfrmMain& main_;
};
