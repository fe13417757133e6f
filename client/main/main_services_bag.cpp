/*
 * Carries out what the bag windows ask for by passing it to the main window, the character family,
 * the sound list or the screen overlay. The pointers behind these calls are tested each time, and
 * a request whose target is missing is dropped without an error. Most item requests go straight to
 * a sender of the main window, while a few are put together here from a message ident and its
 * parameters. Nothing is reported back to the bag, so it cannot tell a dropped request from a sent
 * one.
 */
#include "client/main/main_services_bag.h"

#include "client/engine/sound_list.h"
#include "client/main/client_idents.h"
#include "client/main/item_use.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_window.h"
#include "client/windows/character/character_family.h"
#include "client/scenes/draw_screen.h"
#include "client/windows/bar_state.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"

// Borrowed from the form, which owns the family. FreeDialogForms sets it back to nullptr before it
// destroys the form, so code that tests it does not reach a freed family.
TBagFamily* BagFamily = nullptr;

void TMainBagServices::SendTakeOffItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) {
  if (frmMain) frmMain->SendTakeOffItem(Slot, MakeIndex, Name);
}
void TMainBagServices::SendHeroTakeOffItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) {
  if (frmMain) frmMain->SendHeroTakeOffItem(Slot, MakeIndex, Name);
}
void TMainBagServices::SendItemFromHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) {
  if (frmMain) frmMain->SendItemFromHeroBag(Slot, MakeIndex, Name);
}
void TMainBagServices::SendItemToHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) {
  if (frmMain) frmMain->SendItemToHeroBag(Slot, MakeIndex, Name);
}
void TMainBagServices::SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text) {
  if (frmMain) frmMain->SendApplyItemToItem(TargetId, Count, Owner, Text);
}
void TMainBagServices::SendSplitItem(int32_t MakeIndex, uint16_t Count, uint16_t Owner, const std::string& Name) {
  if (frmMain) frmMain->SendMsg(CS_SPLIT_ITEM, MakeIndex, Count, Owner, 0, Name);
}
void TMainBagServices::SendTakeSpotItem(const TGameItem& Item, int32_t Box, int32_t MerchantId) {
  if (frmMain) frmMain->SendTakeSpotItem(Item, Box, MerchantId);
}
void TMainBagServices::SendBagContents() {
  if (frmMain) frmMain->SendDefMsg(CS_BAG_CONTENTS, 0, 0, 0, 0);
}
void TMainBagServices::SendHeroBagContents() {
  if (frmMain) frmMain->SendDefMsg(CS_HERO_BAG_CONTENTS, 0, 0, 0, 0);
}
void TMainBagServices::SendMenuCommand(const std::string& Text) {
  if (frmMain) frmMain->SendMsg(CS_MENU_COMMAND, 0, 0, 0, 0, Text);
}
// The belt mark is written before the call so that it already holds while EatItem runs. Without a
// main window the method leaves early and the mark keeps its old value.
void TMainBagServices::EatItem(int32_t Slot) {
  if (!frmMain) return;
  HeldItemBeltSlot = 50;  // a use from the bag grid refills no belt slot
  frmMain->EatItem(Slot);
}
void TMainBagServices::HeroEatItem(int32_t Slot) {
  if (frmMain) frmMain->HeroEatItem(Slot);
}
// Equipping is left to the character family, not to the main window; without the dialog form the
// lookup gives nullptr and nothing happens.
void TMainBagServices::EquipFromBag(int32_t Who, int32_t Slot) {
  if (TCharacterFamily* c = CharacterFamily()) c->EquipFromBag(Who, Slot);
}
bool TMainBagServices::CtrlHeld() { return plat::app::App().CurrentShiftState() & plat::app::ssCtrl; }
void TMainBagServices::PlaySound(int32_t Index) { PlaySoundByIndex(Index); }
// With no main window there is nobody to ask, so the fixed result 2 comes back and Input keeps
// what the caller put there.
int TMainBagServices::RunMessageBox(const std::string& Text, int Buttons, std::string& Input) {
  return frmMain ? frmMain->RunMessageBox(Text, Buttons, Input) : 2;
}
void TMainBagServices::AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) {
  if (DrawScreen) DrawScreen->AddChatLine(Text, FColor, BColor);
}
void TMainBagServices::ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp,
                                    int32_t Kind) {
  // Kind is cut to eight bits here, so it has to lie within 0 to 255; 256 would arrive as 0.
  if (DrawScreen) DrawScreen->ShowHintText(X, Y, Text, Color, DrawUp, static_cast<uint8_t>(Kind));
}
void TMainBagServices::ShowSecondHint(int32_t X, int32_t Y, const std::string& Text, uint32_t Color) {
  if (DrawScreen) DrawScreen->ShowSecondHint(X, Y, Text, static_cast<int32_t>(Color));
}
void TMainBagServices::ClearHintText() {
  if (DrawScreen) DrawScreen->ClearHintText();
}
