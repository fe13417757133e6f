// Every window that hands an item to the server and keeps it aside until the
// answer, through the real main window and its windows against a gate that
// leaves each request to the test: each is answered with every acceptance and
// refusal it may get, and afterwards the item is shown exactly once, where the
// answer put it, or nowhere when the server kept it.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/main/client_idents.h"
#include "client/main/main_services_bag.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/npc_messages_form.h"
#include "client/main/server_idents.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/windows/character/bag_family.h"
#include "client/windows/character/character_family.h"
#include "client/windows/character/character_state.h"
#include "client/windows/features/auction_windows.h"
#include "client/windows/features/frm_dlg1.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/booth_window.h"
#include "client/windows/npc_social/deal_window.h"
#include "client/windows/npc_social/drink_window.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/sell_dialog.h"
#include "client/windows/npc_social/sell_off_window.h"
#include "client/windows/npc_social/trade_windows.h"
#include "client/windows/npc_social/treasure_box_window.h"
#include "client/world/actor.h"
#include "tests/client/main/trade_gate_fixture.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using namespace test_support;

namespace held_windows_gate_test {

constexpr int32_t kId = 7400;     // the item the table follows
constexpr int32_t kOther = 7401;  // a second item some requests need
constexpr uint16_t kSold = 1234;  // the gold an answer sets

TGameItem Ware(uint8_t Kind = 5, int32_t Id = kId) {
  TGameItem item{};
  item.Def.Name.Assign(Id == kId ? "物品" : "另一件");
  item.Def.Kind = Kind;
  item.Def.Look = 1;
  item.MakeIndex = Id;
  item.Dura = item.DuraMax = 1;
  return item;
}

// Every request of the table goes unanswered: each case pushes the answer it tries.
GateScript SilentScript() {
  GateScript s = DefaultGateScript();
  for (uint16_t ident : {CS_SELL_ITEM, CS_REPAIR_ITEM, CS_STORE_ITEM, CS_GIVE_WINE, CS_SUBMIT_ITEM, CS_DEAL_ADD_ITEM,
                         CS_DEAL_DEL_ITEM, CS_STALL_ADD_ITEM, CS_STALL_DEL_ITEM, CS_SELLOFF_ADD_ITEM,
                         CS_SELLOFF_DEL_ITEM, CS_DAYS_ITEMS, CS_FITINTO, CS_MOSAIC, CS_STRENGTHEN,
                         CS_AUCTION_LIST_ITEM, CS_BOX_OPEN, CS_PLEASE_DRINK, CS_SELL_PRICE, CS_REPAIR_COST})
    s.Prepend(When(Gate::Game, ident, {}));
  return s;
}

// Each slot a window draws an item in, and the cursor: "array:index" of each
// holding the item.
void Scan(std::vector<std::string>& out, const char* name, const TGameItem* a, int n, int32_t id) {
  for (int i = 0; i < n; ++i)
    if (!ItemIsEmpty(a[i]) && a[i].MakeIndex == id) out.push_back(std::string(name) + ":" + std::to_string(i));
}

// Each slot and cursor showing a record that is none of the table's items:
// gold, or anything the answer made up.
std::vector<std::string> Foreign() {
  std::vector<std::string> out;
  auto scan = [&](const char* name, const TGameItem* a, int n) {
    for (int i = 0; i < n; ++i)
      if (!ItemIsEmpty(a[i]) && ((a[i].MakeIndex != kId && a[i].MakeIndex != kOther) || ItemName(a[i]) == GoldName))
        out.push_back(std::string(name) + ":" + std::to_string(i));
  };
  scan("bag", BagItems, kBagGridLast + 1);
  scan("deal", DealItems, 10);
  scan("stall", StallItems, 20);
  scan("selloff", SellOffItems, 9);
  scan("refine", RefineItems, 6);
  scan("merge", MergeItems, 3);
  scan("mosaic", MosaicItems, 8);
  scan("drink", DrinkItems, 2);
  scan("sell", &SellDlgItem, 1);
  scan("strengthen", &StrengthenItem, 1);
  scan("auction", &AuctionSellItem, 1);
  if (HoldingItem) scan("held", &HeldItem, 1);
  return out;
}

template <size_t N>
void ZeroAll(TGameItem (&a)[N]) {
  for (TGameItem& i : a) ZeroItem(i);
}

std::vector<std::string> Shown(int32_t id) {
  std::vector<std::string> out;
  Scan(out, "bag", BagItems, kBagGridLast + 1, id);
  Scan(out, "deal", DealItems, 10, id);
  Scan(out, "stall", StallItems, 20, id);
  Scan(out, "selloff", SellOffItems, 9, id);
  Scan(out, "refine", RefineItems, 6, id);
  Scan(out, "merge", MergeItems, 3, id);
  Scan(out, "mosaic", MosaicItems, 8, id);
  Scan(out, "drink", DrinkItems, 2, id);
  Scan(out, "sell", &SellDlgItem, 1, id);
  Scan(out, "strengthen", &StrengthenItem, 1, id);
  Scan(out, "auction", &AuctionSellItem, 1, id);
  if (HoldingItem) Scan(out, "held", &HeldItem, 1, id);
  return out;
}

// One answer and where the item is afterwards: "array:index", "bag" for any
// bag cell, "" for nowhere.
struct TAnswer {
  std::vector<ServerMessage> messages;
  std::string place;
};

struct TRequest {
  std::string name;
  uint16_t ident;
  std::function<void()> send;  // puts the item where the request starts and makes the window send it
  std::vector<TAnswer> answers;
};

class HeldWindowsGateTest : public TradeGateTest {
 protected:
  HeldWindowsGateTest() : TradeGateTest(SilentScript()) {}

  void Start() {
    ASSERT_NO_FATAL_FAILURE(TradeGateTest::Start());
    ASSERT_NE(FeatureForm(), nullptr);
    ASSERT_NE(FormSellDialog(), nullptr);
    ASSERT_NE(CharacterFamily(), nullptr);
    ASSERT_TRUE(TradeWindows.Deal && TradeWindows.Booth && TradeWindows.SellOff);
    ASSERT_TRUE(NpcGameWindows.Box && NpcGameWindows.Drink);
  }

  TItemBag& bag() { return BagFamily->ItemBag; }
  TFrmDlg1& feature() { return *FeatureForm(); }

  // The item picked up from bag cell s, as the bag's click does.
  void HoldFromBag(int s, const TGameItem& item) {
    BagItems[s] = item;
    bag().DItemGridGridSelect(&bag().DItemGrid, (s - 6) % 8, (s - 6) / 8, 0);
    ASSERT_TRUE(HoldingItem);
  }
  // A click on bag cell s.
  void ClickBag(int s) { bag().DItemGridGridSelect(&bag().DItemGrid, (s - 6) % 8, (s - 6) / 8, 0); }

  // Every item array, the cursor and each window's pending state empty.
  void Clear() {
    for (TGameItem& i : BagItems) ZeroItem(i);
    ZeroAll(DealItems), ZeroAll(StallItems), ZeroAll(SellOffItems), ZeroAll(RefineItems), ZeroAll(MergeItems);
    ZeroAll(MosaicItems), ZeroAll(DrinkItems);
    for (TGameItem* i : {&SellDlgItem, &StrengthenItem, &AuctionSellItem, &HeldItem, &UsedItem})
      ZeroItem(*i);
    HoldingItem = false;
    HeldItemSource = 0;
    SellPendingItems.clear();
    ZeroItem(TradeWindows.Deal->DealPendingItem);
    TradeWindows.Deal->DealLocked = false;
    ZeroItem(TradeWindows.Booth->StallPendingItem);
    TradeWindows.Booth->StallOpen = false;
    ZeroItem(TradeWindows.SellOff->SellOffPendingItem);
    StrengthenPending = false;
    AuctionListingPending = false;
    NpcGameWindows.Box->BoxOpening = false;
    ZeroItem(NpcGameWindows.Box->BoxKeyItem);
    clock.Advance(6000);  // past every click guard
  }

  // Sends the request once per answer, answers it and checks where the item is.
  void Run(const TRequest& r) {
    for (const TAnswer& a : r.answers) {
      SCOPED_TRACE(r.name + " answered " + std::to_string(a.messages.front().header.Ident));
      Clear();
      const int before = Count(r.ident);
      r.send();
      ASSERT_TRUE(Pump([&] { return Count(r.ident) > before; })) << "no request";
      // The answer, then a mark that shows it has been read.
      std::vector<ServerMessage> answer = a.messages;
      mark = mark % 40 + 1;
      HeroBagSize = 0;
      answer.push_back(HeaderMsg(SC_HERO_BAG_SIZE, mark));
      ASSERT_TRUE(gate.Push(Gate::Game, answer));
      ASSERT_TRUE(Pump([&] { return HeroBagSize == mark; }));
      const std::vector<std::string> at = Shown(kId);
      EXPECT_EQ(Foreign(), std::vector<std::string>{});
      if (a.place.empty()) {
        EXPECT_TRUE(at.empty()) << at.front();
        continue;
      }
      ASSERT_EQ(at.size(), 1u) << (at.empty() ? "nowhere" : at.front() + " and " + at.back());
      EXPECT_EQ(a.place.find(':') == std::string::npos ? at.front().substr(0, at.front().find(':')) : at.front(),
                a.place);
    }
  }
  int Count(uint16_t ident) {
    int n = 0;
    for (const auto& m : gate.Messages()) n += m.header.Ident == ident;
    return n;
  }

  int mark = 0;
};

std::vector<TAnswer> Each(std::initializer_list<ServerMessage> messages, const std::string& place) {
  std::vector<TAnswer> out;
  for (const ServerMessage& m : messages) out.push_back({{m}, place});
  return out;
}
std::vector<TAnswer> operator+(std::vector<TAnswer> a, const std::vector<TAnswer>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The sell window's five services: the item put into its spot from the bag,
// then OK.
TEST_F(HeldWindowsGateTest, TheSellWindowsHandOversEndWhereTheAnswerPutsThem) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TSellDialog& sell = *FormSellDialog();
  auto handOver = [&](TSellMode mode) {
    return [&, mode] {
      sell.OpenSellWindow(mode);
      HoldFromBag(20, Ware());
      sell.DSellDlgSpotClick();
      clock.Advance(6000);
      sell.DSellDlgOkClick();
    };
  };
  const std::vector<TRequest> requests = {
      {"sell", CS_SELL_ITEM, handOver(TSellMode::Sell),
       Each({HeaderMsg(SC_SELL_OK, kSold)}, "") + Each({HeaderMsg(SC_SELL_FAIL)}, "bag")},
      {"repair", CS_REPAIR_ITEM, handOver(TSellMode::Repair),
       Each({HeaderMsg(SC_REPAIR_OK, kSold, 5, 5), HeaderMsg(SC_REPAIR_FAIL)}, "bag")},
      {"store", CS_STORE_ITEM, handOver(TSellMode::Storage),
       Each({HeaderMsg(SC_STORE_OK)}, "") + Each({HeaderMsg(SC_STORE_FULL), HeaderMsg(SC_STORE_FAIL)}, "bag")},
      {"give wine", CS_GIVE_WINE, handOver(TSellMode::GiveWine),
       Each({HeaderMsg(SC_GIVE_WINE_OK)}, "") + Each({HeaderMsg(SC_GIVE_WINE_FAIL)}, "bag")},
      {"give item", CS_SUBMIT_ITEM, handOver(TSellMode::GiveItem),
       Each({HeaderMsg(SC_SUBMIT_OK)}, "") + Each({HeaderMsg(SC_SUBMIT_FAIL)}, "bag")},
  };
  for (const TRequest& r : requests) Run(r);
}

// Two hand-overs through the sell window, the first answer still on its way
// when the five seconds ran out: each answer settles its service's oldest
// item, and every item ends in one place; an answer too many moves nothing.
TEST_F(HeldWindowsGateTest, EachHandOverWaitsForItsOwnAnswerPastTheGuard) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TSellDialog& sell = *FormSellDialog();
  struct Case {
    TSellMode mode;
    uint16_t request;
    ServerMessage first, second, more;
    std::string first_place, second_place;  // "bag" or "" for nowhere
  };
  const ServerMessage sold = HeaderMsg(SC_SELL_OK, kSold), refused = HeaderMsg(SC_SELL_FAIL);
  const Case cases[] = {
      {TSellMode::Sell, CS_SELL_ITEM, refused, refused, refused, "bag", "bag"},
      {TSellMode::Sell, CS_SELL_ITEM, sold, refused, refused, "", "bag"},
      {TSellMode::Sell, CS_SELL_ITEM, refused, sold, sold, "bag", ""},
      {TSellMode::Repair, CS_REPAIR_ITEM, HeaderMsg(SC_REPAIR_OK, kSold, 1, 1), HeaderMsg(SC_REPAIR_FAIL),
       HeaderMsg(SC_REPAIR_FAIL), "bag", "bag"},
      {TSellMode::Storage, CS_STORE_ITEM, HeaderMsg(SC_STORE_OK), HeaderMsg(SC_STORE_FULL), HeaderMsg(SC_STORE_FAIL),
       "", "bag"},
  };
  auto answer = [&](std::vector<ServerMessage> messages) {
    mark = mark % 40 + 1;
    HeroBagSize = 0;
    messages.push_back(HeaderMsg(SC_HERO_BAG_SIZE, mark));
    ASSERT_TRUE(gate.Push(Gate::Game, messages));
    ASSERT_TRUE(Pump([&] { return HeroBagSize == mark; }));
  };
  auto place = [](int32_t id) {
    const std::vector<std::string> at = Shown(id);
    if (at.size() > 1) return at.front() + " and " + at.back();
    return at.empty() ? std::string() : at.front().substr(0, at.front().find(':'));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first.header.Ident) + " then " + std::to_string(c.second.header.Ident));
    Clear();
    sell.OpenSellWindow(c.mode);
    const int before = Count(c.request);
    HoldFromBag(20, Ware(5, kId));
    sell.DSellDlgSpotClick();
    sell.DSellDlgOkClick();
    HoldFromBag(21, Ware(5, kOther));
    sell.DSellDlgSpotClick();
    clock.Advance(4999);
    sell.DSellDlgOkClick();  // within the five seconds: refused
    EXPECT_EQ(SellDlgItem.MakeIndex, kOther);
    clock.Advance(1);
    sell.DSellDlgOkClick();
    ASSERT_TRUE(Pump([&] { return Count(c.request) == before + 2; })) << "the second hand-over did not go out";
    EXPECT_EQ(place(kId), "");
    EXPECT_EQ(place(kOther), "");
    answer({c.first});
    answer({c.second, c.more});
    EXPECT_EQ(place(kId), c.first_place);
    EXPECT_EQ(place(kOther), c.second_place);
    EXPECT_EQ(Foreign(), std::vector<std::string>{});
    EXPECT_TRUE(SellPendingItems.empty());
  }
}

// Trade, stall and consignment: an item offered from the bag, and one taken
// back from the first and from the last cell of the grid.
TEST_F(HeldWindowsGateTest, OffersAndTakeBacksEndWhereTheAnswerPutsThem) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TDealWindow& deal = *TradeWindows.Deal;
  TBoothWindow& booth = *TradeWindows.Booth;
  TSellOffWindow& sellOff = *TradeWindows.SellOff;
  auto offer = [&] {
    deal.ShowTradeWindows();
    HoldFromBag(20, Ware());
    deal.DDGridGridSelect(0, 0);
  };
  auto takeBackDeal = [&](int cell) {
    return [&, cell] {
      deal.ShowTradeWindows();
      DealItems[cell] = Ware();
      deal.DDGridGridSelect(cell % deal.DDGrid.ColCount, cell / deal.DDGrid.ColCount);
      ClickBag(30);
    };
  };
  auto stall = [&] {
    booth.OpenBoothWindow(true, true);
    HoldFromBag(20, Ware());
    booth.DGridBoothGridSelect(3, 0);
  };
  auto takeBackStall = [&](int cell) {
    return [&, cell] {
      booth.OpenBoothWindow(true, true);
      StallItems[cell] = Ware();
      booth.DGridBooth.SelCol = cell % booth.DGridBooth.ColCount;
      booth.DGridBooth.SelRow = cell / booth.DGridBooth.ColCount;
      booth.DGridBoothDblClick();  // a stall item is picked up by a double click
      ClickBag(30);
    };
  };
  auto consign = [&] {
    sellOff.ShowConsignSellWindow();
    HoldFromBag(20, Ware());
    sellOff.DSellOffItemGridGridSelect(0, 0);
  };
  auto takeBackConsigned = [&](int cell) {
    return [&, cell] {
      sellOff.ShowConsignSellWindow();
      SellOffItems[cell] = Ware();
      const int columns = sellOff.DSellOffItemGrid.ColCount;
      sellOff.DSellOffItemGridGridSelect(cell % columns, cell / columns);
      ClickBag(30);
    };
  };
  std::vector<TRequest> requests = {
      {"trade offer", CS_DEAL_ADD_ITEM, offer,
       Each({HeaderMsg(SC_DEAL_ADD_OK)}, "deal:0") + Each({HeaderMsg(SC_DEAL_ADD_FAIL), HeaderMsg(SC_DEAL_CANCEL)}, "bag")},
      {"stall offer", CS_STALL_ADD_ITEM, stall,
       Each({HeaderMsg(SC_STALL_ADD_OK, 0, 0, 0, 3)}, "stall:3") +
           Each({HeaderMsg(SC_STALL_ADD_FAIL), HeaderMsg(SC_STALL_CLOSED, 0, 0, 0, 1)}, "bag")},
      {"consignment offer", CS_SELLOFF_ADD_ITEM, consign,
       Each({HeaderMsg(SC_SELLOFF_ADD_OK)}, "selloff:0") +
           Each({HeaderMsg(SC_SELLOFF_ADD_FAIL), HeaderMsg(SC_SELLOFF_CANCEL), HeaderMsg(SC_SELLOFF_END)}, "bag")},
  };
  for (int cell : {0, 9})
    requests.push_back({"trade take-back " + std::to_string(cell), CS_DEAL_DEL_ITEM, takeBackDeal(cell),
                        Each({HeaderMsg(SC_DEAL_DEL_OK)}, "bag") +
                            Each({HeaderMsg(SC_DEAL_DEL_FAIL)}, "deal:" + std::to_string(cell))});
  for (int cell : {0, 19})
    requests.push_back({"stall take-back " + std::to_string(cell), CS_STALL_DEL_ITEM, takeBackStall(cell),
                        Each({HeaderMsg(SC_STALL_DEL_OK, 0, 0, 0, static_cast<uint16_t>(cell))}, "bag") +
                            Each({HeaderMsg(SC_STALL_DEL_FAIL)}, "stall:" + std::to_string(cell))});
  for (int cell : {0, 8})
    requests.push_back({"consignment take-back " + std::to_string(cell), CS_SELLOFF_DEL_ITEM, takeBackConsigned(cell),
                        Each({HeaderMsg(SC_SELLOFF_DEL_OK)}, "bag") +
                            Each({HeaderMsg(SC_SELLOFF_DEL_FAIL)}, "selloff:" + std::to_string(cell))});
  for (const TRequest& r : requests) Run(r);
}

// The item records of a craft answer: the ware at Slot, the rest empty.
ServerMessage Records(uint16_t ident, int slots, int slot, uint16_t param = 0) {
  std::vector<TGameItem> items(static_cast<size_t>(slots));
  if (slot >= 0) items[static_cast<size_t>(slot)] = Ware();
  return RecordListMsg(ident, items, 0, param);
}

// The craft windows, the strengthen window, the auction's listing, the
// treasure box's key and the drinking invitation's wines.
TEST_F(HeldWindowsGateTest, CraftsListingsKeysAndWinesEndWhereTheAnswerPutsThem) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TFrmDlg1& f = feature();
  auto refine = [&] {
    f.Refine.DaysMode = 2;
    RefineItems[0] = Ware();
    f.Refine.DaysOkClick();
  };
  auto merge = [&] {
    MergeItems[1] = Ware();
    MergeItems[2] = Ware(5, kOther);
    f.Merge.DFitintoOKClick();
  };
  auto inlay = [&] {
    MosaicItems[0] = Ware(5, kOther);
    MosaicItems[3] = Ware(5);
    f.Mosaic.DMosaicOKClick();
  };
  auto strengthen = [&] {
    TGameItem jade = Ware(65);
    jade.Def.Variant = 2;
    StrengthenItem = jade;
    CharacterFamily()->Strengthen.DStrengOKClick();
  };
  auto list = [&] {
    AuctionSellItem = Ware();
    f.Auction.DEditSelllItem1->SetText("100");
    f.Auction.DEditSelllItem3->SetText("200");
    f.Auction.DButtonSellItemOkClick();
  };
  auto key = [&] {
    TGameItem box = Ware(5, kOther);
    box.Def.Variant = 3;
    NpcGameWindows.Box->ShowClosedBox(box);
    TGameItem k = Ware(5);
    k.Def.Shape = 3;
    HoldingItem = true;
    HeldItemSource = 20;
    HeldItem = k;
    NpcGameWindows.Box->DBoxsClick();
  };
  auto wines = [&] {
    DrinkItems[0] = Ware(60);
    DrinkItems[1] = Ware(60, kOther);
    NpcGameWindows.Drink->DPleaseDrinkDrinkClick();
  };
  const std::vector<TRequest> requests = {
      {"refine", CS_DAYS_ITEMS, refine,
       std::vector<TAnswer>{{{Records(SC_DAYS_ITEMS, 6, 0)}, "refine:0"}, {{Records(SC_DAYS_ITEMS, 6, -1)}, ""}} +
           Each({HeaderMsg(SC_DAYS_RESTORE)}, "refine:0")},
      {"merge", CS_FITINTO, merge,
       std::vector<TAnswer>{{{Records(SC_ITEM_SET_BY_PARAM, 3, 0, 1)}, "merge:0"},
                            {{Records(SC_ITEM_SET_BY_PARAM, 3, -1, 1)}, ""},
                            {{Records(SC_ITEM_SET_BY_PARAM, 2, 0, 2)}, "merge:1"}}},
      {"gem inlay", CS_MOSAIC, inlay,
       std::vector<TAnswer>{{{Records(SC_EIGHT_ITEMS, 8, -1, 8)}, ""}, {{Records(SC_EIGHT_ITEMS, 8, 3)}, "mosaic:3"}}},
      {"strengthen", CS_STRENGTHEN, strengthen,
       std::vector<TAnswer>{{{TextMsg(SC_STRENGTHEN_RESULT, "1", 1)}, ""},
                            {{TextMsg(SC_STRENGTHEN_RESULT, "0", 1)}, "bag"},
                            {{TextMsg(SC_STRENGTHEN_RESULT, "9", 1)}, "bag"}}},
      {"listing", CS_AUCTION_LIST_ITEM, list,
       Each({HeaderMsg(SC_AUCTION_ITEM_CLEAR, 0, 0, 0, 1)}, "") +
           Each({HeaderMsg(SC_AUCTION_ITEM_CLEAR, 0, 0, 0, 0)}, "bag")},
      {"treasure box key", CS_BOX_OPEN, key, Each({HeaderMsg(SC_BOX_ITEMS), HeaderMsg(SC_BOX_OPEN)}, "") + Each({HeaderMsg(SC_BOX_CLOSE)}, "bag")},
      {"invitation", CS_PLEASE_DRINK, wines,
       Each({HeaderMsg(SC_EXCHANGE_CLEAR)}, "") + Each({HeaderMsg(SC_EXCHANGE_BACK)}, "bag")},
  };
  for (const TRequest& r : requests) Run(r);
}

}  // namespace held_windows_gate_test
