#include "client/main/trade_messages.h"

#include <string>

#include "client/engine/debug_out.h"
#include "client/engine/sound_list.h"
#include "client/main/dispatch_host.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/windows/npc_social/booth_window.h"
#include "client/windows/npc_social/deal_window.h"
#include "client/windows/npc_social/sell_off_window.h"
#include "client/windows/npc_social/shop_window.h"
#include "client/windows/npc_social/trade_windows.h"
#include "platform/clock/clock.h"
#include "shared/message_codec.h"
#include "shared/string_helpers.h"

namespace {

constexpr TDispatchPhase G = TDispatchPhase::Game;
using M = TServerMessage;
using H = IDispatchHost;

uint32_t Now() { return plat::clock::GetTickCount(); }

// The gold of a deal answer: Param the low word, Tag the high word.
int32_t GoldOf(const TMessageHeader& h) {
  return static_cast<int32_t>(static_cast<uint32_t>(h.Param) | static_cast<uint32_t>(h.Tag) << 16);
}

TDealWindow* Deal() { return TradeWindows.Deal; }
TBoothWindow* Booth() { return TradeWindows.Booth; }
TSellOffWindow* SellOff() { return TradeWindows.SellOff; }
TShopWindow* Shop() { return TradeWindows.Shop; }

// A body's one encoded record of Size bytes.
std::string DecodeRecord(std::string_view Body, std::size_t Size) {
  std::string bytes(Size, '\0');
  DecodeBuffer(Body, bytes.data(), static_cast<int32_t>(Size));
  return bytes;
}

TGameItem DecodeItem(std::string_view Body) {
  TGameItem item{};
  DecodeBuffer(Body, &item, static_cast<int32_t>(sizeof item));
  return item;
}

void StallView(H&, const M& m) {
  std::string rest(m.Body), token;
  while (!rest.empty()) {
    rest = SplitToken(rest, token, "/");
    if (token.empty()) break;
    TViewStallEntry entry{};
    DecodeBuffer(token, entry.Bytes, static_cast<int32_t>(sizeof entry.Bytes));
    if (entry.OwnIndex() >= 20) {
      DebugOut("SC_STALL_VIEW: entry for slot " + std::to_string(entry.OwnIndex()) + " dropped");
      continue;
    }
    SetViewStallEntry(entry);
  }
  if (Booth()) Booth()->StallView(m.Header.Recog);
}

const THandlerBinding kBindings[] = {
    // Trade.
    {SC_DEAL_START, G,
     [](H&, const M& m) {
       QueryCmdTick = Now();
       if (Deal()) Deal()->DealStart(DecodeString(m.Body));
     }},
    {SC_DEAL_REFUSED, G,
     [](H& h, const M&) {
       QueryCmdTick = Now();
       h.RunMessageBox("两个玩家面对面才能进行相关交易.", 4);
     }},
    {SC_DEAL_ADD_OK, G, [](H&, const M&) { if (Deal()) Deal()->DealAddOk(); }},
    {SC_DEAL_ADD_FAIL, G, [](H&, const M&) { if (Deal()) Deal()->DealAddFail(); }},
    {SC_DEAL_DEL_OK, G, [](H&, const M&) { if (Deal()) Deal()->DealDelOk(); }},
    {SC_DEAL_DEL_FAIL, G, [](H&, const M&) { if (Deal()) Deal()->DealDelFail(); }},
    {SC_DEAL_CANCEL, G, [](H&, const M&) { if (Deal()) Deal()->DealCancelled(); }},
    {SC_DEAL_REMOTE_ADD, G,
     [](H&, const M& m) {
       if (!m.Body.empty()) AddDealRemoteItem(DecodeItem(m.Body));
     }},
    {SC_DEAL_REMOTE_DEL, G,
     [](H&, const M& m) {
       if (!m.Body.empty()) DeleteDealRemoteItem(DecodeItem(m.Body));
     }},
    {SC_DEAL_GOLD_OK, G,
     [](H&, const M& m) {
       if (Deal()) Deal()->DealGoldAnswer(m.Header.Recog, GoldOf(m.Header));
     }},
    {SC_DEAL_GOLD_FAIL, G,
     [](H&, const M& m) {
       if (Deal()) Deal()->DealGoldAnswer(m.Header.Recog, GoldOf(m.Header));
     }},
    {SC_DEAL_REMOTE_GOLD, G,
     [](H&, const M& m) {
       if (Deal()) Deal()->DealRemoteGold = m.Header.Recog;
       PlaySoundByIndex(106);
     }},
    {SC_DEAL_DONE, G, [](H&, const M&) { if (Deal()) Deal()->DealDone(); }},
    // Stalls.
    {SC_STALL_ADD_OK, G,
     [](H&, const M& m) {
       if (Booth())
         Booth()->StallAddOk(m.Header.Series, m.Body.empty() ? std::string() : DecodeRecord(m.Body, 149));
     }},
    {SC_STALL_ADD_FAIL, G, [](H&, const M&) { if (Booth()) Booth()->StallAddFail(); }},
    {SC_STALL_DEL_OK, G, [](H&, const M& m) { if (Booth()) Booth()->StallDelOk(m.Header.Series); }},
    {SC_STALL_DEL_FAIL, G, [](H&, const M&) { if (Booth()) Booth()->StallDelFail(); }},
    {SC_STALL_CLOSED, G, [](H&, const M& m) { if (Booth()) Booth()->StallClosed(m.Header.Series); }},
    {SC_STALL_OPENED, G, [](H&, const M&) { if (Booth()) Booth()->StallOpened(); }},
    {SC_STALL_VIEW, G, StallView},
    {SC_STALL_VIEW_SLOT_CLEAR, G,
     [](H&, const M& m) {
       if (Booth()) Booth()->ViewStallSlotClear(m.Header.Series);
     }},
    {SC_STALL_SLOT_CLEAR, G, [](H&, const M& m) { if (Booth()) Booth()->StallSlotClear(m.Header.Series); }},
    // Consignment.
    {SC_SELLOFF_DIALOG, G, [](H&, const M& m) { if (SellOff()) SellOff()->SellOffDialog(m.Header.Recog); }},
    {SC_SELLOFF_ADD_OK, G, [](H&, const M&) { if (SellOff()) SellOff()->SellOffAddOk(); }},
    {SC_SELLOFF_ADD_FAIL, G, [](H&, const M&) { if (SellOff()) SellOff()->SellOffAddFail(); }},
    {SC_SELLOFF_DEL_OK, G, [](H&, const M&) { if (SellOff()) SellOff()->SellOffDelOk(); }},
    {SC_SELLOFF_DEL_FAIL, G, [](H&, const M&) { if (SellOff()) SellOff()->SellOffDelFail(); }},
    {SC_SELLOFF_CANCEL, G, [](H&, const M&) { if (SellOff()) SellOff()->SellOffCancelled(); }},
    {SC_SELLOFF_CLOSE, G, [](H&, const M&) { if (SellOff()) SellOff()->SellOffClosed(); }},
    {SC_SELLOFF_END, G, [](H&, const M&) { if (SellOff()) SellOff()->SellOffEnded(); }},
    {SC_SELLOFF_MY_LIST, G,
     [](H&, const M& m) {
       if (SellOff()) SellOff()->SellOffListReceived(DecodeRecord(m.Body, TSellOffList::kSize), true);
     }},
    {SC_SELLOFF_BUY_LIST, G,
     [](H&, const M& m) {
       if (SellOff()) SellOff()->SellOffListReceived(DecodeRecord(m.Body, TSellOffList::kSize), false);
     }},
    {SC_SELLOFF_BUY_OK, G, [](H&, const M&) { if (SellOff()) SellOff()->SellOffBought(); }},
    // Shop.
    {SC_SHOP_PAGE, G, [](H&, const M& m) { if (Shop()) Shop()->ShopPageReceived(m.Header.Param, std::string(m.Body)); }},
    {SC_SHOP_SPECIALS, G, [](H&, const M& m) { if (Shop()) Shop()->ShopSpecialsReceived(std::string(m.Body)); }},
};

}  // namespace

std::span<const THandlerBinding> TradeMessageBindings() { return kBindings; }
