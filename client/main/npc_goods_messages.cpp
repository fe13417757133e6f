// The NPC goods, make and stored-item lists, the sell window's openers and
// price answers, and the answers to buying, selling, repairing, storing,
// taking back, making and giving.

#include <string>
#include <vector>

#include "client/engine/debug_out.h"
#include "client/main/dispatch_host.h"
#include "client/main/message_records.h"
#include "client/main/npc_messages.h"
#include "client/main/server_idents.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/sell_pending.h"
#include "client/state/world_values.h"
#include "client/world/actor.h"
#include "shared/message_codec.h"
#include "shared/string_helpers.h"

namespace {
namespace npc_goods_messages {

using M = TServerMessage;
constexpr TDispatchPhase G = TDispatchPhase::Game;
// The button set passed to each message box of these handlers, whose results are ignored.
constexpr int kBoxOk = 4;

// May be null, so callers test it. The list and window handlers then leave CurMerchantId as it
// was.
INpcMessageHost* Npc(IDispatchHost& host) { return host.NpcHost(); }

// The answer handlers call this first, before any message box, so that NPC requests are free again
// even while the box is still open.
void Unlock(IDispatchHost& host) {
  if (INpcMessageHost* n = Npc(host)) n->UnlockNpcRequests();
}

// The server sends the new total and not a change: with 500 gold and a value of 620, Gold becomes
// 620. Without a player actor the value is dropped.
void SetGold(int32_t Gold) {
  if (PlayerActor) PlayerActor->Gold = Gold;
}

// The "/"-separated item records of a list; records cut short are dropped.
std::vector<TGameItem> ItemList(std::string_view Text, const char* Step) {
  std::vector<TGameItem> items;
  std::string rest(Text);
  while (!rest.empty()) {
    std::string field;
    // SplitAtChar puts the part before the slash in field and returns what follows, so the loop
    // ends once nothing is left. For "A//B" the fields are A, an empty one that is skipped, and B.
    rest = SplitAtChar(rest, field, '/');
    if (field.empty()) continue;
    TGameItem item{};
    if (!DecodeItemBody(field, item)) {
      // Step only names the caller in the debug log. One bad record does not end the list, so the
      // result can be shorter than what was sent.
      DebugOut(Step);
      continue;
    }
    items.push_back(item);
  }
  return items;
}

void GoodsList(IDispatchHost& host, const M& m, bool Make) {
  INpcMessageHost* n = Npc(host);
  if (!n) return;
  // The sub windows are hidden before the new list is set; the other way round, the call could
  // hide the menu that was just filled.
  n->HideMerchantSubWindows();
  CurMerchantId = m.Header.Recog;
  n->SetGoodsList(DecodeString(m.Body), Make);
}

void StoredList(IDispatchHost& host, const M& m) {
  INpcMessageHost* n = Npc(host);
  if (!n) return;
  n->HideMerchantSubWindows();
  CurMerchantId = m.Header.Recog;
  // Here the body is split as received, since only the single records are encoded. DetailList
  // differs in this.
  n->SetStoredItems(ItemList(m.Body, "ClientGetStoredItems"));
}

void DetailList(IDispatchHost& host, const M& m) {
  INpcMessageHost* n = Npc(host);
  if (!n) return;
  n->HideMerchantSubWindows();
  CurMerchantId = m.Header.Recog;
  // The detail body is encoded twice: the whole text is decoded first, which brings out the
  // slashes, and ItemList then decodes each record. Tag passes on as the list's start position.
  n->SetDetailItems(ItemList(DecodeString(m.Body), "ClientGetGoodsDetailMenu"), m.Header.Tag);
}

// Mode is a template argument so that each instance is a plain function that fits the binding
// table. The numbers 0 to 4 must agree with TSellMode, to which OpenSellWindow casts them, and
// with the switch in SendSellWindowItem.
template <int Mode>
void SellWindow(IDispatchHost& host, const M& m) {
  INpcMessageHost* n = Npc(host);
  if (!n) return;
  // Only mode 4 brings its own caption, and it is stored before the window opens. The other modes
  // leave the last caption in place.
  if (Mode == 4) SubmitCaption = DecodeString(m.Body);
  CurMerchantId = m.Header.Recog;
  n->OpenSellWindow(Mode);
}

std::string PriceText(int32_t Value, bool Unknown) {
  return Unknown ? "???? " + GoldName : std::to_string(Value) + " " + GoldName;
}

void SellPrice(IDispatchHost&, const M& m) {
  if (!ItemIsEmpty(SellDlgItem)) SellPriceText = PriceText(m.Header.Recog, m.Header.Recog < 1);
}

void RepairCost(IDispatchHost&, const M& m) {
  // For repairs 0 is a real price and shows as "0" with the gold name; only negative values are
  // unknown.
  if (!ItemIsEmpty(SellDlgItem)) SellPriceText = PriceText(m.Header.Recog, m.Header.Recog < 0);
}

void SellOk(IDispatchHost& host, const M& m) {
  Unlock(host);
  SetGold(m.Header.Recog);
  SellPendingAccepted(TSellMode::Sell);
}

void SellFail(IDispatchHost& host, const M&) {
  Unlock(host);
  SellPendingReturned(TSellMode::Sell);
  host.RunMessageBox("您不能出售此物品.", kBoxOk);
}

void RepairOk(IDispatchHost& host, const M& m) {
  Unlock(host);
  SetGold(m.Header.Recog);
  // The new durability is written through this pointer while the item is still pending, before
  // SellPendingReturned hands it back; in reverse order the returned item would keep its old
  // values. With nothing pending, only the gold changes.
  TGameItem* repaired = SellPendingOldest(TSellMode::Repair);
  if (!repaired) return;
  repaired->Dura = m.Header.Param;
  repaired->DuraMax = m.Header.Tag;
  SellPendingReturned(TSellMode::Repair);
}

void RepairFail(IDispatchHost& host, const M&) {
  Unlock(host);
  SellPendingReturned(TSellMode::Repair);
  host.RunMessageBox("您不能修理此物品.", kBoxOk);
}

void BuyOk(IDispatchHost& host, const M& m) {
  Unlock(host);
  SetGold(m.Header.Recog);
  // A purchase is matched by the Param value, whereas TakeBackOk matches by the id in Recog and
  // leaves the gold alone.
  if (INpcMessageHost* n = Npc(host)) n->DropGoodsAtIndex(m.Header.Param);
}

void BuyFail(IDispatchHost& host, const M& m) {
  Unlock(host);
  // Recog is the reason here, not gold: 1 already sold, 2 no room, 3 too little money. Other codes
  // show no box, but the requests are unlocked all the same.
  switch (m.Header.Recog) {
    case 1: host.RunMessageBox("此物品被卖出.", kBoxOk); break;
    case 2: host.RunMessageBox("您无法携带更多物品了.", kBoxOk); break;
    case 3: host.RunMessageBox("您没有足够的钱来购买此物品.", kBoxOk); break;
    default: break;
  }
}

void StoreOk(IDispatchHost& host, const M&) {
  Unlock(host);
  SellPendingAccepted(TSellMode::Storage);
}

void StoreRefused(IDispatchHost& host, const char* Text) {
  Unlock(host);
  // The box runs before the item is returned, so the item stays pending while the text is shown;
  // SellFail and RepairFail return it first.
  host.RunMessageBox(Text, kBoxOk);
  SellPendingReturned(TSellMode::Storage);
}

void TakeBackOk(IDispatchHost& host, const M& m) {
  Unlock(host);
  if (INpcMessageHost* n = Npc(host)) n->DropGoodsById(m.Header.Recog);
}

void MakeOk(IDispatchHost& host, const M& m) {
  Unlock(host);
  SetGold(m.Header.Recog);
  host.RunMessageBox("您要的物品已经搞好了", kBoxOk);
}

void MakeFail(IDispatchHost& host, const M& m) {
  Unlock(host);
  switch (m.Header.Recog) {
    case 1: host.RunMessageBox("物品不存在.", kBoxOk); break;
    case 2: host.RunMessageBox("您无法携带更多物品了.", kBoxOk); break;
    case 3: host.RunMessageBox(GoldName + "不足.", kBoxOk); break;
    case 4: host.RunMessageBox("你缺乏所必需的物品。", kBoxOk); break;
    default: break;
  }
}

// SC_MAKE_FAIL_CODE only stores its Param in ExtraStats and neither unlocks requests nor shows a
// text; SC_MAKE_FAIL does both.
const THandlerBinding kBindings[] = {
    {SC_GOODS_MENU, G, [](IDispatchHost& h, const M& m) { GoodsList(h, m, false); }},
    {SC_MAKE_MENU, G, [](IDispatchHost& h, const M& m) { GoodsList(h, m, true); }},
    {SC_GOODS_DETAIL_MENU, G, DetailList},
    {SC_STORED_ITEMS, G, StoredList},
    {SC_SELL_WINDOW, G, SellWindow<0>},
    {SC_REPAIR_WINDOW, G, SellWindow<1>},
    {SC_STORAGE_WINDOW, G, SellWindow<2>},
    {SC_GIVE_WINE_DIALOG, G, SellWindow<3>},
    {SC_SUBMIT_DIALOG, G, SellWindow<4>},
    {SC_SELL_PRICE, G, SellPrice},
    {SC_REPAIR_COST, G, RepairCost},
    {SC_SELL_OK, G, SellOk},
    {SC_SELL_FAIL, G, SellFail},
    {SC_REPAIR_OK, G, RepairOk},
    {SC_REPAIR_FAIL, G, RepairFail},
    {SC_BUY_OK, G, BuyOk},
    {SC_BUY_FAIL, G, BuyFail},
    {SC_STORE_OK, G, StoreOk},
    {SC_STORE_FULL, G,
     [](IDispatchHost& h, const M&) { StoreRefused(h, "您的仓库已经满了，不能再保管任何东西了."); }},
    {SC_STORE_FAIL, G, [](IDispatchHost& h, const M&) { StoreRefused(h, "您不能寄存物品."); }},
    {SC_TAKE_BACK_OK, G, TakeBackOk},
    {SC_TAKE_BACK_FAIL, G,
     [](IDispatchHost& h, const M&) {
       Unlock(h);
       h.RunMessageBox("您无法取回物品.", kBoxOk);
     }},
    {SC_TAKE_BACK_FULL, G,
     [](IDispatchHost& h, const M&) {
       Unlock(h);
       h.RunMessageBox("您无法携带更多物品了.", kBoxOk);
     }},
    {SC_MAKE_OK, G, MakeOk},
    {SC_MAKE_FAIL_CODE, G, [](IDispatchHost&, const M& m) { ExtraStats[6] = m.Header.Param; }},
    {SC_MAKE_FAIL, G, MakeFail},
    {SC_GIVE_WINE_FAIL, G,
     [](IDispatchHost& h, const M&) {
       Unlock(h);
       // The accepting half of this pair, SC_GIVE_WINE_OK, is bound with the dialog's messages,
       // because it also closes the dialog.
       SellPendingReturned(TSellMode::GiveWine);
       h.RunMessageBox("你给我的酒在哪呢？", kBoxOk);
     }},
    {SC_SUBMIT_OK, G,
     [](IDispatchHost& h, const M&) {
       Unlock(h);
       SellPendingAccepted(TSellMode::GiveItem);
     }},
    {SC_SUBMIT_FAIL, G,
     [](IDispatchHost& h, const M&) {
       Unlock(h);
       // The item goes back without a message box, unlike the other refusals of the sell window.
       SellPendingReturned(TSellMode::GiveItem);
     }},
};

}  // namespace npc_goods_messages
}  // namespace

std::span<const THandlerBinding> NpcGoodsMessageBindings() { return npc_goods_messages::kBindings; }
