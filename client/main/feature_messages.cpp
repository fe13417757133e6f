/*
 * Turns server messages for the craft, pet and auction windows into calls on the feature form.
 * Each binding ties a message ident to a small handler, which decodes the body where it carries
 * records and passes the result on with header fields. Array bodies share one decoder, which fills
 * a fixed number of slots. Without a feature form the window calls are skipped, while the auction
 * globals are still updated.
 */
#include "client/main/feature_messages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/engine/debug_out.h"
#include "client/main/dispatch_host.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/message_records.h"
#include "client/windows/features/frm_dlg1.h"
#include "shared/message_codec.h"

namespace {
namespace feature_messages {

using M = TServerMessage;

// What becomes of the records beyond an array's slots.
enum class TOverflow { Drop, IntoLastSlot };

// The "/"-separated records of an array body into Slots[0..N-1], all zeroed
// first; decoding stops at the first empty token. Records beyond the slots
// are dropped, or each overwrites the last slot. A record cut short is
// dropped (its slot stays as it was).
template <class T, size_t N, class Decode>
void DecodeArrayBody(std::string_view Body, T (&Slots)[N], Decode decode, const char* Step,
                     TOverflow Overflow = TOverflow::Drop) {
  // Done before the body is looked at, so an empty body leaves all slots zeroed and no old record
  // survives.
  std::memset(static_cast<void*>(Slots), 0, sizeof Slots);
  size_t slot = 0;
  while (!Body.empty()) {
    const size_t cut = Body.find('/');
    const std::string_view token = Body.substr(0, cut);
    if (token.empty()) break;
    if (slot >= N && Overflow == TOverflow::Drop) {
      DebugOut(Step);
      break;
    }
    T record{};
    // The index is capped at the last slot while the count runs on: with three slots and
    // IntoLastSlot, five records go to 0, 1, 2, 2 and 2.
    const size_t at = std::min(slot++, N - 1);
    if (decode(token, record)) {
      Slots[at] = record;
    } else {
      // The slot number has already moved on, so the records after a cut one keep their places.
      ReportCutRecord(Step);
    }
    // That was the last token. A body ending in "/" stops at the loop test instead, having become
    // empty.
    if (cut == std::string_view::npos) break;
    Body.remove_prefix(cut + 1);
  }
}

template <size_t N>
void DecodeItems(std::string_view Body, TGameItem (&Slots)[N], const char* Step) {
  DecodeArrayBody(Body, Slots, [](std::string_view t, TGameItem& out) { return DecodeItemBody(t, out); }, Step);
}

bool DecodeAuctionEntry(std::string_view Token, TAuctionEntry& Out) {
  if (!DecodeRecordBody(Token, Out)) return false;
  // The stored lengths come straight from the message bytes and must be bounded before the names
  // are read.
  Out.Seller.ClampLength();
  Out.Bidder.ClampLength();
  TGameItem item{};
  (void)GameItemFromBytes(&Out.Item, sizeof Out.Item, item);  // whole by size
  Out.Item = item;
  return true;
}

// The table handed out by FeatureMessageBindings; its entries all belong to the game phase.
const THandlerBinding kBindings[] = {
    {SC_CRAFT_WINDOW, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       if (TFrmDlg1* f = FeatureForm()) f->OpenCraftWindow(m.Header.Recog, DecodeString(m.Body));
     }},
    {SC_DAYS_ITEMS, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       TGameItem items[6];
       DecodeItems(m.Body, items, "ClientGetDaysItems");
       // Just the low byte of Param is passed on: 0x0102 arrives as 2.
       if (TFrmDlg1* f = FeatureForm()) f->Refine.ServerItems(static_cast<uint8_t>(m.Header.Param & 0xFF), items);
     }},
    {SC_DAYS_RESTORE, TDispatchPhase::Game,
     [](IDispatchHost&, const M&) {
       if (TFrmDlg1* f = FeatureForm()) f->Refine.ServerRestore();
     }},
    {SC_ITEM_SET_BY_PARAM, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       TGameItem items[3];
       // With Param 2 the body is decoded into two slots, so a third record is dropped and never
       // reaches items[2].
       if (m.Header.Param == 2) {
         TGameItem two[2];
         DecodeItems(m.Body, two, "ClientGetItemsByParam");
         items[0] = two[0];
         items[1] = two[1];
       } else {
         DecodeItems(m.Body, items, "ClientGetItemsByParam");
       }
       if (TFrmDlg1* f = FeatureForm()) f->Merge.ServerItems(m.Header.Param, items);
     }},
    {SC_EIGHT_ITEMS, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       TGameItem items[8];
       DecodeItems(m.Body, items, "ClientGetEightItems");
       if (TFrmDlg1* f = FeatureForm()) f->Mosaic.ServerItems(m.Header.Param, items);
     }},
    {SC_PET_SHOW, TDispatchPhase::Game,
     [](IDispatchHost& h, const M& m) {
       // The window is shown through the host's forms, while the check box belongs to the feature
       // form and is set only when that exists.
       h.Forms().SetWidgetVisible(TServerWidget::DWPandaWin1, true);
       if (TFrmDlg1* f = FeatureForm()) f->Pet.DCheckPandaPick->Checked = m.Header.Param == 1;
     }},
    {SC_PET_HIDE, TDispatchPhase::Game,
     [](IDispatchHost& h, const M&) {
       h.Forms().SetWidgetVisible(TServerWidget::DWPandaWin1, false);
       h.Forms().SetWidgetVisible(TServerWidget::DWPandaWin, false);
     }},
    {SC_AUCTION_OPEN, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       // Stored outside the form check, so the values are kept even when there is no form to open.
       AuctionSecondsLeft = m.Header.Recog;
       AuctionBidStep = m.Header.Param;
       if (TFrmDlg1* f = FeatureForm()) f->Auction.ServerOpen(m.Header.Recog, m.Header.Param);
     }},
    {SC_AUCTION_ITEM_OPEN, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       if (TFrmDlg1* f = FeatureForm())
         f->Auction.ServerItemOpen(m.Header.Recog, m.Header.Param, m.Header.Tag, m.Header.Series);
     }},
    {SC_AUCTION_ITEM_CLEAR, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       if (TFrmDlg1* f = FeatureForm()) f->Auction.ServerItemClear(m.Header.Recog, m.Header.Series);
     }},
    {SC_AUCTION_LIST, TDispatchPhase::Game,
     [](IDispatchHost&, const M& m) {
       AuctionSecondsLeft = m.Header.Recog;
       AuctionQueueCount = m.Header.Series;
       // A fourth and later lot overwrites the last entry.
       DecodeArrayBody(m.Body, AuctionEntries, DecodeAuctionEntry, "ClientGetAuctionList", TOverflow::IntoLastSlot);
       if (TFrmDlg1* f = FeatureForm()) f->Auction.ServerList(m.Header.Recog, m.Header.Series);
     }},
};

}  // namespace feature_messages
}  // namespace

std::span<const THandlerBinding> FeatureMessageBindings() { return feature_messages::kBindings; }
