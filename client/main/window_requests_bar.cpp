/*
 * Passes the bar windows' requests to the main window, mostly one call for one call, with the
 * header fields the bar doesn't choose filled in here. Two methods also change shared state:
 * EatItem notes which belt slot to refill before the item is used, and HoldOffCombatTicks moves
 * the combat stamps ahead of the clock. The assistant window is reached through a callback instead
 * of the main window.
 */
#include "client/main/window_requests_bar.h"

#include "client/main/action_pipeline.h"
#include "client/main/client_idents.h"
#include "client/main/item_use.h"
#include "client/main/main_window.h"
#include "client/main/map_messages.h"
#include "client/state/client_globals.h"
#include "client/windows/bar_state.h"
#include "platform/clock/clock.h"

void TBarRequests::SendMenuCommand(uint16_t Param, const std::string& Text) {
  main_.SendMsg(CS_MENU_COMMAND, 0, Param, 0, 0, Text);
}
void TBarRequests::SendSay(const std::string& Text) { main_.SendSay(Text); }
void TBarRequests::SendCallHero(uint16_t Param) { main_.SendDefMsg(CS_CALL_HERO, 0, Param, 0, 0); }
void TBarRequests::SendPetPickup() { main_.SendDefMsg(CS_PET_PICKUP, 0, 0, 0, 0); }
void TBarRequests::SendQueryMiniMap() { main_.SendQueryMiniMap(); }
void TBarRequests::SendDealTry() { main_.SendDealTry(); }
void TBarRequests::SendOpenGuildDlg() { main_.SendOpenGuildDlg(); }
void TBarRequests::SendAllowGroup(bool Allow) { main_.SendAllowGroup(Allow); }
void TBarRequests::SendChatLineClick(const std::string& Text, uint16_t A, uint16_t B) {
  main_.SendChatLineClick(Text, A, B);
}
// The fixed 1 and 0 are the header fields after the count; the bar has no say in them.
void TBarRequests::SendSplitItem(int32_t MakeIndex, uint16_t Count, const std::string& Name) {
  main_.SendMsg(CS_SPLIT_ITEM, MakeIndex, Count, 1, 0, Name);
}
void TBarRequests::SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text) {
  main_.SendApplyItemToItem(TargetId, Count, Owner, Text);
}
void TBarRequests::SendItemToHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) {
  main_.SendItemToHeroBag(Slot, MakeIndex, Name);
}
// Relays to the hero attack mode sender, despite the different name.
void TBarRequests::SendHeroFusion() { main_.SendHeroAttackMode(); }
void TBarRequests::SendHeroReadyMode() { main_.SendDefMsg(CS_HERO_READY_MODE, 0, 0, 0, 0); }
void TBarRequests::EatItem(int32_t Slot) {
  // The held item the belt uses came from the slot it noted: that slot is
  // refilled.
  const bool fromBelt = Slot == -1 && EatFromBeltSlot >= 0 && EatFromBeltSlot < kBeltSlots;
  // Set before the main window's EatItem runs, on both paths, so that a slot left from an earlier
  // use can't be refilled by mistake. 50 stands for no slot.
  HeldItemBeltSlot = fromBelt ? static_cast<uint8_t>(EatFromBeltSlot) : 50;
  main_.EatItem(Slot);
}
void TBarRequests::LogoutToSelectChr() { main_.LogoutToSelectChr(); }
void TBarRequests::ExitGame() { main_.ExitGame(); }
void TBarRequests::HoldOffCombatTicks() {
  // Past now + 10000 every "fought in the last 10000 ms" test reads false.
  const uint32_t later = plat::clock::GetTickCount() + 10001;
  // With the clock at 5000 the three stamps become 15001.
  LastStruckTick = later;
  LastSpellAttackTick = later;
  LastAttackTick = later;
}
// Does nothing until a callback is bound.
void TBarRequests::OpenVyrAssistant() {
  if (OnOpenVyrAssistant) OnOpenVyrAssistant();
}
// The leading :: selects the free function; without it the method would call itself without end.
void TBarRequests::DrawReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top) {
  ::DrawReviveCountdown(Surface, Left, Top);
}
void TBarRequests::DrawHeroReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top) {
  ::DrawHeroReviveCountdown(Surface, Left, Top);
}
int TBarRequests::RunMessageBox(const std::string& Text, int Buttons, std::string& Input) {
  return main_.RunMessageBox(Text, Buttons, Input);
}
