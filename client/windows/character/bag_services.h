#pragma once

// What the bag and hero-bag windows need of the main window: its request
// senders (the windows never build wire text), the item use and the
// automatic equipping, the message box and the screen overlay's chat board
// and hint boxes. The main window implements it; tests give the windows a
// recording double.

#include <cstdint>
#include <string>

#include "client/state/item_record.h"

class IBagServices {
 public:
  virtual ~IBagServices() = default;

  // CS_UNEQUIP 1004 / CS_HERO_UNEQUIP 5010: Recog the id, Param the slot, the name as body.
  virtual void SendTakeOffItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) = 0;
  virtual void SendHeroTakeOffItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) = 0;
  // CS_HERO_BAG_TO_BAG 5013 / CS_BAG_TO_HERO_BAG 5014, same layout.
  virtual void SendItemFromHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) = 0;
  virtual void SendItemToHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) = 0;
  // CS_STACK_MERGE 20213 (Owner 1 player, 2 hero); nothing unless the id and
  // the count are above 0 and the text is not empty.
  virtual void SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text) = 0;
  // CS_SPLIT_ITEM 20214: Recog the stack's id, Param the count, Tag the owner, the name as body.
  virtual void SendSplitItem(int32_t MakeIndex, uint16_t Count, uint16_t Owner, const std::string& Name) = 0;
  // CS_SPOT_ITEM2 20624: the NPC dialog's item box taken back.
  virtual void SendTakeSpotItem(const TGameItem& Item, int32_t Box, int32_t MerchantId) = 0;
  // CS_BAG_CONTENTS 81 / CS_HERO_BAG_CONTENTS 5031, no body.
  virtual void SendBagContents() = 0;
  virtual void SendHeroBagContents() = 0;
  // CS_MENU_COMMAND 20165 with the text as body.
  virtual void SendMenuCommand(const std::string& Text) = 0;

  // Uses the bag item of a slot, or the held item with -1, as a use from the
  // bag grid (no belt refill); the hero's from the hero bag.
  virtual void EatItem(int32_t Slot) = 0;
  virtual void HeroEatItem(int32_t Slot) = 0;
  // Wears the item of a bag slot (Who 1) or hero-bag slot (Who 2) through
  // its equipment slot.
  virtual void EquipFromBag(int32_t Who, int32_t Slot) = 0;
  // The Ctrl key is down now.
  virtual bool CtrlHeld() = 0;
  // The sound of an index of the sound list.
  virtual void PlaySound(int32_t Index) = 0;

  // The modal message box (button bits 4 OK, 16 input line); the typed text in Input.
  virtual int RunMessageBox(const std::string& Text, int Buttons, std::string& Input) = 0;

  // The screen overlay.
  virtual void AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) = 0;
  virtual void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp,
                            int32_t Kind) = 0;
  virtual void ShowSecondHint(int32_t X, int32_t Y, const std::string& Text, uint32_t Color) = 0;
  virtual void ClearHintText() = 0;
};

// What the bag tells the windows an item may have been taken from (trade,
// stall or consignment, with the slot it left) when it is dropped back on the
// bag, before it is placed there. Their families set TBagFamily::TakeBacks;
// while none is set, such items are simply placed.
class IBagTakeBacks {
 public:
  virtual ~IBagTakeBacks() = default;
  virtual void TakeBackTradeItem(const TGameItem& Item, int32_t Slot) = 0;
  virtual void TakeBackTradeGold() = 0;
  virtual void TakeBackStallItem(const TGameItem& Item, int32_t Slot) = 0;
  virtual void TakeBackSellOffItem(const TGameItem& Item, int32_t Slot) = 0;
};
