/*
 * Passes the server's deal, stall, consignment and shop replies on to their windows. The table at
 * the end binds each message to a handler that takes values from the header or decodes the body
 * and then calls the window, if there is one. Some handlers also change shared state, such as the
 * deal's remote items or the viewed stall's entries, and do so without a window too. A record cut
 * short is reported and not used.
 */
#include "client/main/trade_messages.h"

#include <string>

#include "client/engine/debug_out.h"
#include "client/engine/sound_list.h"
#include "client/main/dispatch_host.h"
#include "client/main/message_records.h"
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
namespace trade_messages {

constexpr TDispatchPhase G = TDispatchPhase::Game;
using M = TServerMessage;
using H = IDispatchHost;


// The gold of a deal answer: Param the low word, Tag the high word.
int32_t GoldOf(const TMessageHeader& h) {
  // Param 34464 and Tag 1 give 34464 + 65536 = 100000. The words are widened to unsigned first, so
  // a large Tag is not shifted into the sign of an int.
  return static_cast<int32_t>(static_cast<uint32_t>(h.Param) | static_cast<uint32_t>(h.Tag) << 16);
}

// These four read TradeWindows afresh at each call and may return null, so each use tests the
// result first.
TDealWindow* Deal() { return TradeWindows.Deal; }
TBoothWindow* Booth() { return TradeWindows.Booth; }
TSellOffWindow* SellOff() { return TradeWindows.SellOff; }
TShopWindow* Shop() { return TradeWindows.Shop; }

// A body's one encoded record of Size bytes; false, with a debug line naming
// Step, when the body was cut short of it.
bool DecodeRecord(std::string_view Body, std::size_t Size, std::string& Bytes, const char* Step) {
  // The buffer gets its full size before decoding, because DecodeBuffer writes straight into it.
  Bytes.assign(Size, '\0');
  DecodeBuffer(Body, Bytes.data(), static_cast<int32_t>(Size));
  if (Body.size() >= EncodedLength(Size)) return true;
  ReportCutRecord(Step);
  // Bytes may hold part of a record now, so a caller has to discard it on false.
  return false;
}

// The deal's item of a body, when the body held all of it.
template <void (*Apply)(const TGameItem&)>
void WithDealItem(H&, const M& m) {
  // Apply is a template argument, so each instance is a plain handler that the table can name
  // directly.
  TGameItem item{};
  // An empty or cut body changes nothing in the deal.
  if (!m.Body.empty() && DecodeWholeItem(m.Body, item, "deal item")) Apply(item);
}

void SellOffList(const M& m, bool Mine) {
  std::string bytes;
  // The window is tested first, so without one the body isn't even decoded.
  if (SellOff() && DecodeRecord(m.Body, TSellOffList::kSize, bytes, "SellOffListReceived"))
    SellOff()->SellOffListReceived(bytes, Mine);
}

// Stores the entries of another stall one by one, then tells the window. A bad entry costs only
// itself: it is skipped and the rest are still read.
void StallView(H&, const M& m) {
  std::string rest(m.Body), token;
  while (!rest.empty()) {
    rest = SplitToken(rest, token, "/");
    if (token.empty()) break;
    TViewStallEntry entry{};
    if (!DecodeWholeRecord(token, entry.Bytes, "SC_STALL_VIEW")) continue;
    // Slots run from 0 to 19; the index comes from the message and is checked before the entry is
    // stored.
    if (entry.OwnIndex() >= 20) {
      DebugOut("SC_STALL_VIEW: entry for slot " + std::to_string(entry.OwnIndex()) + " dropped");
      continue;
    }
    SetViewStallEntry(entry);
  }
  // Called after the loop, so the window finds the entries already stored.
  if (Booth()) Booth()->StallView(m.Header.Recog);
}

const THandlerBinding kBindings[] = {
    // Trade.
    {SC_DEAL_START, G,
     [](H&, const M& m) {
       QueryCmdTick = plat::clock::GetTickCount();
       if (Deal()) Deal()->DealStart(DecodeString(m.Body));
     }},
    {SC_DEAL_REFUSED, G,
     [](H& h, const M&) {
       QueryCmdTick = plat::clock::GetTickCount();
       // The box comes straight from the dispatch host, so the refusal is shown even when there is
       // no deal window.
       h.RunMessageBox("两个玩家面对面才能进行相关交易.", 4);
     }},
    {SC_DEAL_ADD_OK, G, [](H&, const M&) { if (Deal()) Deal()->DealAddOk(); }},
    {SC_DEAL_ADD_FAIL, G, [](H&, const M&) { if (Deal()) Deal()->DealAddFail(); }},
    {SC_DEAL_DEL_OK, G, [](H&, const M&) { if (Deal()) Deal()->DealDelOk(); }},
    {SC_DEAL_DEL_FAIL, G, [](H&, const M&) { if (Deal()) Deal()->DealDelFail(); }},
    {SC_DEAL_CANCEL, G, [](H&, const M&) { if (Deal()) Deal()->DealCancelled(); }},
    {SC_DEAL_REMOTE_ADD, G, WithDealItem<AddDealRemoteItem>},
    {SC_DEAL_REMOTE_DEL, G, WithDealItem<DeleteDealRemoteItem>},
    {SC_DEAL_GOLD_OK, G,
     [](H&, const M& m) {
       // Success and failure make the same call; the window gets Recog and the gold figure from
       // the answer in both cases.
       if (Deal()) Deal()->DealGoldAnswer(m.Header.Recog, GoldOf(m.Header));
     }},
    {SC_DEAL_GOLD_FAIL, G,
     [](H&, const M& m) {
       if (Deal()) Deal()->DealGoldAnswer(m.Header.Recog, GoldOf(m.Header));
     }},
    {SC_DEAL_REMOTE_GOLD, G,
     [](H&, const M& m) {
       if (Deal()) Deal()->DealRemoteGold = m.Header.Recog;
       // The sound is played whether or not the deal window exists.
       PlaySoundByIndex(106);
     }},
    {SC_DEAL_DONE, G, [](H&, const M&) { if (Deal()) Deal()->DealDone(); }},
    // Stalls.
    {SC_STALL_ADD_OK, G,
     [](H&, const M& m) {
       // The answer settles the request; an entry record cut short is dropped
       // as a missing one is.
       std::string bytes;
       // An empty body skips the decoding, so it is not reported as cut; either way the window
       // then gets empty bytes and the slot from Series.
       if (!m.Body.empty() && !DecodeRecord(m.Body, 149, bytes, "SC_STALL_ADD_OK")) bytes.clear();
       if (Booth()) Booth()->StallAddOk(m.Header.Series, bytes);
     }},
    {SC_STALL_ADD_FAIL, G, [](H&, const M&) { if (Booth()) Booth()->StallAddFail(); }},
    {SC_STALL_DEL_OK, G, [](H&, const M& m) { if (Booth()) Booth()->StallDelOk(m.Header.Series); }},
    {SC_STALL_DEL_FAIL, G, [](H&, const M&) { if (Booth()) Booth()->StallDelFail(); }},
    {SC_STALL_CLOSED, G, [](H&, const M& m) { if (Booth()) Booth()->StallClosed(m.Header.Series); }},
    {SC_STALL_OPENED, G, [](H&, const M&) { if (Booth()) Booth()->StallOpened(); }},
    {SC_STALL_VIEW, G, StallView},
    {SC_STALL_VIEW_SLOT_CLEAR, G,
     [](H&, const M& m) {
       // Clears a slot of the stall being viewed; SC_STALL_SLOT_CLEAR below goes to a separate
       // method of the same window.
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
     [](H&, const M& m) { SellOffList(m, true); }},
    {SC_SELLOFF_BUY_LIST, G,
     [](H&, const M& m) { SellOffList(m, false); }},
    {SC_SELLOFF_BUY_OK, G, [](H&, const M&) { if (SellOff()) SellOff()->SellOffBought(); }},
    // Shop.
    {SC_SHOP_PAGE, G, [](H&, const M& m) { if (Shop()) Shop()->ShopPageReceived(m.Header.Param, std::string(m.Body)); }},
    {SC_SHOP_SPECIALS, G, [](H&, const M& m) { if (Shop()) Shop()->ShopSpecialsReceived(std::string(m.Body)); }},
};

}  // namespace trade_messages
}  // namespace

// The table is constant and static, so the span may be kept.
std::span<const THandlerBinding> TradeMessageBindings() { return trade_messages::kBindings; }
