/*
 * Passes each bar request on to the installed BarRequestsHost, or drops it when there is none. The
 * host is looked up at every call, so an object of the plain base class follows a host that is
 * installed or replaced later. Host() also yields null when the caller is itself the installed
 * host: the virtual call would otherwise come straight back to the same base method and recurse
 * without end.
 */
#include "client/windows/bar_requests.h"

namespace {

// The installed host, unless that is the caller itself (an implementation
// that left an operation to the base).
IBarRequests* Host(const IBarRequests* Self) { return BarRequestsHost == Self ? nullptr : BarRequestsHost; }

}  // namespace

// An implementation that doesn't override this and is installed as the host ends up here with h
// null, so the command is dropped. The other relays work the same way.
void IBarRequests::SendMenuCommand(uint16_t Param, const std::string& Text) {
  if (IBarRequests* h = Host(this)) h->SendMenuCommand(Param, Text);
}
void IBarRequests::SendSay(const std::string& Text) {
  if (IBarRequests* h = Host(this)) h->SendSay(Text);
}
void IBarRequests::SendCallHero(uint16_t Param) {
  if (IBarRequests* h = Host(this)) h->SendCallHero(Param);
}
void IBarRequests::SendPetPickup() {
  if (IBarRequests* h = Host(this)) h->SendPetPickup();
}
void IBarRequests::SendQueryMiniMap() {
  if (IBarRequests* h = Host(this)) h->SendQueryMiniMap();
}
void IBarRequests::SendDealTry() {
  if (IBarRequests* h = Host(this)) h->SendDealTry();
}
void IBarRequests::SendOpenGuildDlg() {
  if (IBarRequests* h = Host(this)) h->SendOpenGuildDlg();
}
void IBarRequests::SendAllowGroup(bool Allow) {
  if (IBarRequests* h = Host(this)) h->SendAllowGroup(Allow);
}
void IBarRequests::SendChatLineClick(const std::string& Text, uint16_t A, uint16_t B) {
  if (IBarRequests* h = Host(this)) h->SendChatLineClick(Text, A, B);
}
// Arguments go through unchecked; the belt has already tested the count with CheckSplitCount.
void IBarRequests::SendSplitItem(int32_t MakeIndex, uint16_t Count, const std::string& Name) {
  if (IBarRequests* h = Host(this)) h->SendSplitItem(MakeIndex, Count, Name);
}
void IBarRequests::SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text) {
  if (IBarRequests* h = Host(this)) h->SendApplyItemToItem(TargetId, Count, Owner, Text);
}
void IBarRequests::SendItemToHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) {
  if (IBarRequests* h = Host(this)) h->SendItemToHeroBag(Slot, MakeIndex, Name);
}
void IBarRequests::SendHeroFusion() {
  if (IBarRequests* h = Host(this)) h->SendHeroFusion();
}
void IBarRequests::SendHeroReadyMode() {
  if (IBarRequests* h = Host(this)) h->SendHeroReadyMode();
}
// The belt calls this with a slot number, or with -1 after setting EatFromBeltSlot.
void IBarRequests::EatItem(int32_t Slot) {
  if (IBarRequests* h = Host(this)) h->EatItem(Slot);
}
void IBarRequests::LogoutToSelectChr() {
  if (IBarRequests* h = Host(this)) h->LogoutToSelectChr();
}
void IBarRequests::ExitGame() {
  if (IBarRequests* h = Host(this)) h->ExitGame();
}
void IBarRequests::HoldOffCombatTicks() {
  if (IBarRequests* h = Host(this)) h->HoldOffCombatTicks();
}
void IBarRequests::OpenVyrAssistant() {
  if (IBarRequests* h = Host(this)) h->OpenVyrAssistant();
}
void IBarRequests::DrawReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top) {
  if (IBarRequests* h = Host(this)) h->DrawReviveCountdown(Surface, Left, Top);
}
void IBarRequests::DrawHeroReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top) {
  if (IBarRequests* h = Host(this)) h->DrawHeroReviveCountdown(Surface, Left, Top);
}
// With no host to ask, the answer is 2, which callers must not take for OK. TBelt::SplitStack, for
// one, goes on only with mrOk.
int IBarRequests::RunMessageBox(const std::string& Text, int Buttons, std::string& Input) {
  if (IBarRequests* h = Host(this)) return h->RunMessageBox(Text, Buttons, Input);
  // Cleared so that text left in the caller's string can't pass for typed input.
  Input.clear();
  return 2;
}
