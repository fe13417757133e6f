/*
 * Relays the character windows' requests to the main window. The general senders take the message
 * identifier from the caller and set the header fields it can't choose to zero, while the named
 * ones pass their arguments straight on. EatItem also sets the shared belt slot mark before the
 * item is used.
 */
#include "client/main/window_requests_character.h"

#include "client/main/main_window.h"
#include "client/main/item_use.h"

void TCharacterRequests::SendTakeOnItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) {
  main_.SendTakeOnItem(Slot, MakeIndex, Name);
}
void TCharacterRequests::SendHeroTakeOnItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) {
  main_.SendHeroTakeOnItem(Slot, MakeIndex, Name);
}
// Recog and Param come from the caller; the two header fields after them are zero.
void TCharacterRequests::SendItemRequest(uint16_t Ident, int32_t Recog, uint16_t Param, const std::string& Name) {
  main_.SendMsg(Ident, Recog, Param, 0, 0, Name);
}
// For requests without an id: Recog goes out as 0, and so does the last field.
void TCharacterRequests::SendSlotRequest(uint16_t Ident, uint16_t Param, uint16_t Tag) {
  main_.SendDefMsg(Ident, 0, Param, Tag, 0);
}
void TCharacterRequests::SendMagicKeyChange(int32_t MagicId, uint8_t Key) { main_.SendMagicKeyChange(MagicId, Key); }
void TCharacterRequests::SendHeroMagicKeyChange(int32_t MagicId, uint8_t Key) {
  main_.SendHeroMagicKeyChange(MagicId, Key);
}
void TCharacterRequests::SendMagicItemSlot(int32_t MagicId, int32_t ItemId, uint16_t Owner) {
  main_.SendMagicItemSlot(MagicId, ItemId, Owner);
}
void TCharacterRequests::SendTrainMagic(int32_t MagicId, uint16_t Owner) { main_.SendTrainMagic(MagicId, Owner); }
void TCharacterRequests::SendStrengthen(int32_t MagicId, const TGameItem& Item, const std::string& Owner) {
  main_.SendStrengthen(MagicId, Item, Owner);
}
// Unlike SendSlotRequest this carries a Recog, and unlike SendItemRequest it carries a Tag but no
// text.
void TCharacterRequests::SendHeaderRequest(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag) {
  main_.SendDefMsg(Ident, Recog, Param, Tag, 0);
}
void TCharacterRequests::SendSay(const std::string& Text) { main_.SendSay(Text); }
void TCharacterRequests::EatItem(int32_t Slot) {
  HeldItemBeltSlot = 50;  // a use from the bag grid refills no belt slot
  main_.EatItem(Slot);
}
// Leaves HeldItemBeltSlot alone, unlike EatItem.
void TCharacterRequests::HeroEatItem(int32_t Slot) { main_.HeroEatItem(Slot); }
