#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <thread>

#include "client/main/client_idents.h"
#include "client/main/main_services_bag.h"
#include "client/main/main_services_dialogs.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/windows/character/bag_family.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/booth_window.h"
#include "client/windows/npc_social/deal_window.h"
#include "client/windows/npc_social/sell_off_window.h"
#include "client/windows/npc_social/shop_window.h"
#include "client/windows/npc_social/trade_windows.h"
#include "client/world/actor.h"
#include "shared/message_codec.h"
#include "tests/client/main/gate_switches.h"
#include "tests/client/main/main_fixture.h"
#include "tests/client/main/trade_gate_fixture.h"
#include "tests/support/demo_shop.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;
namespace demo = test_support::demo;

namespace {

// Items the demo gate holds in the character's bag: a request names what
// the server holds.
constexpr int32_t kSword = 5103;
TGameItem Sword() { return Ware("木剑", kSword); }
TGameItem Ring() { return Ware("铁戒指", demo::kRingId); }

// The trade, stall, consignment and shop windows of the real main window
// against the demo gate playing the pedlar and the broker: every request
// checked byte for byte, every answer shown to change the window.
// The flows below run against the plain gate and each switch that keeps answers whole.
class TradeGateSwitch : public OnEachSwitch<TradeGateTest> {
 protected:
  // Through the broker's window: the wooden sword onto the grid, the pedlar
  // as buyer, 120 yuanbao and 3 diamonds, handed over; the window clears.
  void ConsignTheSword(TSellOffWindow& s) {
    m->SendMerchantDlgSelect(demo::kBrokerId, "@selloff");
    ASSERT_TRUE(Pump([&] { return s.DWSellOff->Visible; }));
    EXPECT_EQ(CurMerchantId, demo::kBrokerId);
    BagItems[6] = Sword();
    Hold(6);
    s.DSellOffItemGridGridSelect(0, 0);
    ExpectSent(CS_SELLOFF_ADD_ITEM, kSword, 0, 0, EncodeString("木剑"));
    ASSERT_TRUE(Pump([&] { return !ItemIsEmpty(SellOffItems[0]); }));
    answers = {demo::kTraderName, "120", "3"};
    s.DEditSellOffNameClick();
    s.DEditSellOffNumClick();
    s.DSellOffItemGridGridSelect(4, 1);  // cell 9: the diamonds
    s.DSellOffOkClick();
    ExpectSent(CS_SELLOFF_END, 120, 3, 0xFFFF, EncodeString(demo::kTraderName));
    ASSERT_TRUE(Pump([&] { return ItemIsEmpty(SellOffItems[0]) && s.ConsignBuyerName.empty(); }));
  }
};
INSTANTIATE_TEST_SUITE_P(Gates, TradeGateSwitch, WholeAnswerSwitches(), SwitchName);

TEST_P(TradeGateSwitch, AWholeTradeWithThePedlar) {
  Start();
  TDealWindow& d = *TradeWindows.Deal;
  BagItems[6] = Sword();
  BagItems[7] = Ware("诅咒之物", 12);
  ClickBar("DBotTrade");
  ExpectSent(CS_DEAL_REQUEST, 0, 0, 0, "");
  ASSERT_TRUE(Pump([&] { return d.DDealDlg->Visible && d.DealRemoteGold == 5000; }));
  EXPECT_EQ(d.DealPartnerName, demo::kTraderName);
  EXPECT_EQ(ItemName(DealRemoteItems[0]), "宝刀");

  Hold(6);
  d.DDGridGridSelect(0, 0);
  ExpectSent(CS_DEAL_ADD_ITEM, kSword, 0, 0, EncodeString("木剑"));
  EXPECT_EQ(d.DealGuardUntil, plat::clock::GetTickCount() + kDealGuardMs);
  ASSERT_TRUE(Pump([&] { return ItemName(DealItems[0]) == "木剑"; }));
  EXPECT_EQ(d.DealGuardUntil, plat::clock::GetTickCount());  // the answer lifts the guard

  clock.Advance(1);
  Hold(7);
  d.DDGridGridSelect(1, 0);
  ExpectSent(CS_DEAL_ADD_ITEM, 12, 0, 0, EncodeString("诅咒之物"));
  ASSERT_TRUE(Pump([&] { return FindBagItem(Ware("诅咒之物", 12)) >= 0; }));  // refused: back in the bag
  EXPECT_TRUE(ItemIsEmpty(DealItems[1]));

  clock.Advance(1);
  answers = {"300"};
  HoldingItem = true;
  HeldItemSource = -98;
  HeldItem.Def.Name.Assign(GoldName);
  d.DDGoldClick();
  ExpectSent(CS_DEAL_GOLD, 300, 0, 0, "");
  ASSERT_TRUE(Pump([&] { return d.DealGold == 300; }));
  EXPECT_EQ(me.Gold, 700);

  clock.Advance(1);
  d.DDealOkClick();
  ExpectSent(CS_DEAL_CONFIRM, 0, 0, 0, "");
  EXPECT_TRUE(d.DealLocked);
  ASSERT_TRUE(Pump([&] { return !d.DDealDlg->Visible && FindBagItem(Ware("宝刀", demo::kTraderBladeId)) >= 0; }));
}

TEST_P(TradeGateSwitch, ACancelledTradeGivesTheOfferBack) {
  Start();
  TDealWindow& d = *TradeWindows.Deal;
  BagItems[6] = Sword();
  ClickBar("DBotTrade");
  ASSERT_TRUE(Pump([&] { return d.DDealDlg->Visible; }));
  Hold(6);
  d.DDGridGridSelect(0, 0);
  ASSERT_TRUE(Pump([&] { return !ItemIsEmpty(DealItems[0]); }));
  d.DDealCloseClick();  // within the guard's tick: refused
  EXPECT_TRUE(d.DDealDlg->Visible);
  clock.Advance(1);
  d.DDealCloseClick();
  ExpectSent(CS_DEAL_CANCEL, 0, 0, 0, "");
  ASSERT_TRUE(Pump([&] { return FindBagItem(Sword()) >= 0; }));
  EXPECT_TRUE(ItemIsEmpty(DealItems[0]));
}

TEST_P(TradeGateSwitch, AStallIsSetUpOpenedAndTakenDown) {
  Start();
  StallAllowYuanbao = true;
  TBoothWindow& b = *TradeWindows.Booth;
  ClickBar("DBooth");
  ASSERT_TRUE(b.DWBooth->Visible);
  BagItems[6] = Sword();
  Hold(6);
  b.DGridBoothGridSelect(2, 0);
  ExpectSent(CS_STALL_ADD_ITEM, kSword, 2, 0, EncodeString("木剑/100"));
  ASSERT_TRUE(Pump([&] { return ItemName(StallItems[2]) == "木剑"; }));
  EXPECT_EQ(TBoothWindow::EntryPrice(StallEntries[2].Bytes), 100);

  answers = {"好东西"};
  b.DBoothOkClick();
  ExpectSent(CS_STALL_OPEN, 0, 0, 0, EncodeString("好东西"));
  ASSERT_TRUE(Pump([&] { return b.StallOpen; }));
  EXPECT_EQ(b.DBoothOk->Hint, "收摊");
  b.DBoothOkClick();
  ExpectSent(CS_STALL_CLOSE, 0, 2, 0, "");
  ASSERT_TRUE(Pump([&] { return !b.StallOpen; }));
  b.DBoothCloseClick();
  ExpectSent(CS_STALL_CLOSE, 0, 1, 0, "");
  ASSERT_TRUE(Pump([&] { return FindBagItem(Sword()) >= 0; }));
  EXPECT_TRUE(ItemIsEmpty(StallItems[2]));
}

TEST_P(TradeGateSwitch, AWareIsBoughtFromThePedlarsStall) {
  Start();
  TBoothWindow& b = *TradeWindows.Booth;
  m->SendViewStall(demo::kTraderId, demo::kTraderX, demo::kTraderY);
  ExpectSent(CS_VIEW_STALL, demo::kTraderId, demo::kTraderX, demo::kTraderY, "");
  ASSERT_TRUE(Pump([&] { return b.ViewStallOwnerId == demo::kTraderId; }));
  EXPECT_EQ(ViewStallEntries[2].OwnIndex(), 2);
  b.DGridBoothSGridSelect(2, 0);
  answers = {""};
  b.DBoothOkSClick();
  ExpectSent(CS_STALL_BUY, demo::kTraderBladeId + 2, 0, 0,
             EncodeString("金疮药/" + std::to_string(demo::kTraderId)));
  ASSERT_TRUE(Pump([&] { return FindBagItem(Ware("金疮药", demo::kTraderBladeId + 2)) >= 0; }));
  EXPECT_EQ(ViewStallEntries[2].Bytes[6], 0);  // the slot cleared
}

TEST_P(TradeGateSwitch, ItemsAreConsignedAndAnOfferIsBought) {
  Start();
  TSellOffWindow& s = *TradeWindows.SellOff;
  ASSERT_NO_FATAL_FAILURE(ConsignTheSword(s));

  m->SendMerchantDlgSelect(demo::kBrokerId, "@selloffbuy");
  ASSERT_TRUE(Pump([&] { return s.DWSellOffList->Visible; }));
  EXPECT_EQ(s.SellOffList.SellerName(), demo::kTraderName);
  EXPECT_EQ(s.SellOffList.Amount(), 120);
  EXPECT_TRUE(s.DSellOffBuy->Visible);
  s.DSellOffBuyClick();
  ExpectSent(CS_SELLOFF_BUY, 0, 0, 0, EncodeString(demo::kTraderName));
  ASSERT_TRUE(Pump([&] { return !s.DWSellOffList->Visible; }));
}

TEST_P(TradeGateSwitch, TheSellersConsignmentIsListedAndWithdrawn) {
  Start();
  TSellOffWindow& s = *TradeWindows.SellOff;
  ASSERT_NO_FATAL_FAILURE(ConsignTheSword(s));
  // The broker keeps the sword: it does not come back to the bag.
  ASSERT_TRUE(Pump([&] { return FindBagItem(Sword()) < 0; }));

  m->SendMerchantDlgSelect(demo::kBrokerId, "@selloffmine");
  ASSERT_TRUE(Pump([&] { return s.DWSellOffList->Visible; }));
  EXPECT_EQ(s.SellOffList.SellerName(), demo::kCharacterName);
  EXPECT_EQ(s.SellOffList.BuyerName(), demo::kTraderName);
  EXPECT_EQ(s.SellOffList.Amount(), 120);
  EXPECT_EQ(ItemName(s.SellOffList.Item(0)), "木剑");
  EXPECT_EQ(s.SellOffList.Item(0).MakeIndex, kSword);
  EXPECT_EQ(s.SellOffList.Diamonds(1), 3);
  EXPECT_TRUE(s.DSellOffListCancel->Visible);
  EXPECT_FALSE(s.DSellOffBuy->Visible);

  // Its Cancel withdraws it: the sword comes back.
  s.DSellOffListCancelClick();
  ExpectSent(CS_SELLOFF_LIST_CANCEL, 0, 0, 0, "");
  EXPECT_FALSE(s.DWSellOffList->Visible);
  ASSERT_TRUE(Pump([&] { return FindBagItem(Sword()) >= 0; }));
}

TEST_P(TradeGateSwitch, TheShopIsBrowsedAndAnEntryBought) {
  Start();
  TShopWindow& s = *TradeWindows.Shop;
  ClickBar("DBotMemo");
  ExpectSent(CS_QUERY_SHOP_PAGE, 0, 0, 0, "");
  const auto shown = [](int tab, int page) { return test_support::DemoShopPage(tab, page).size(); };
  ASSERT_TRUE(Pump([&] { return s.ShopList.size() == shown(0, 0) && s.ShopSpecials.size() == 3; }));
  EXPECT_EQ(s.ShopPageCount, 2);
  s.DShopNextClick(s.DShopNext);
  ExpectSent(CS_QUERY_SHOP_PAGE, 0, 1, 0, "");
  ASSERT_TRUE(Pump([&] { return s.ShopList.size() == shown(0, 1); }));
  s.DShopDecorateClick(s.Tabs[4]);
  ExpectSent(CS_QUERY_SHOP_PAGE, 0, 0, 4, "");
  ASSERT_TRUE(Pump([&] { return s.ShopList.size() == shown(4, 0); }));
  s.DShopImg1Click(s.DShopImg[1]);
  s.DShopDirectPaint(nullptr);
  const std::string name = test_support::DemoShopPage(4, 0)[1].item.Def.Name.Str();
  EXPECT_EQ(FrmDlg->ShopSelectedName, name);
  answers = {""};
  s.DShopBuyClick();
  ExpectSent(CS_SHOP_BUY, 0, 1, 0, EncodeString(name));
  EXPECT_EQ(boxes, (std::vector<std::string>{"是否确认购买 " + name + " ？"}));
  // The server's answer comes as the main window's message box.
  ASSERT_TRUE(Pump([&] { return !dialogs.boxes.empty(); }));
  EXPECT_EQ(dialogs.boxes.back(), "购买成功：" + name);
}

// The stall's requests through the main window: an add while the last one is
// unanswered stays on the cursor; a withdraw asks for the item by its index
// and name, and one made while another waits goes out too, its copy queued.
TEST_F(TradeGateTest, AStallAddWaitsForItsAnswerAndWithdrawsNameTheirItems) {
  Start();
  StallAllowYuanbao = true;
  TBoothWindow& b = *TradeWindows.Booth;
  ClickBar("DBooth");
  ASSERT_TRUE(b.DWBooth->Visible);
  auto clickBag = [](int s) {
    BagFamily->ItemBag.DItemGridGridSelect(&BagFamily->ItemBag.DItemGrid, (s - 6) % 8, (s - 6) / 8, 0);
  };
  auto countSent = [&](uint16_t ident) {
    int n = 0;
    for (const auto& msg : gate.Messages()) n += msg.gate == Gate::Game && msg.header.Ident == ident;
    return n;
  };
  BagItems[6] = Sword();
  BagItems[7] = Ring();
  Hold(6);
  b.DGridBoothGridSelect(4, 3);  // the last cell
  Hold(7);
  b.DGridBoothGridSelect(0, 0);  // the sword's add is unanswered: the ring stays on the cursor
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(ItemName(HeldItem), "铁戒指");
  ExpectSent(CS_STALL_ADD_ITEM, kSword, 19, 0, EncodeString("木剑/100"));
  ASSERT_TRUE(Pump([&] { return ItemName(StallItems[19]) == "木剑"; }));
  EXPECT_EQ(countSent(CS_STALL_ADD_ITEM), 1);
  b.DGridBoothGridSelect(0, 0);
  ExpectSent(CS_STALL_ADD_ITEM, demo::kRingId, 0, 0, EncodeString("铁戒指/100"));
  ASSERT_TRUE(Pump([&] { return ItemName(StallItems[0]) == "铁戒指"; }));

  // Both withdrawn before either answer: each asked for, both end in the bag.
  for (int cell : {19, 0}) {
    b.DGridBooth.SelCol = cell % 5;
    b.DGridBooth.SelRow = cell / 5;
    b.DGridBoothDblClick();
    ASSERT_EQ(HeldItemSource, -(70 + cell));
    clickBag(cell == 19 ? 20 : 21);
    EXPECT_FALSE(HoldingItem);
  }
  ExpectSent(CS_STALL_DEL_ITEM, kSword, 0, 0, EncodeString("木剑"));
  ExpectSent(CS_STALL_DEL_ITEM, demo::kRingId, 0, 0, EncodeString("铁戒指"));
  ASSERT_TRUE(Pump([&] { return ItemIsEmpty(b.StallPendingItem); }));
  EXPECT_EQ(countSent(CS_STALL_DEL_ITEM), 2);
  EXPECT_EQ(ItemName(BagItems[20]), "木剑");
  EXPECT_EQ(ItemName(BagItems[21]), "铁戒指");
  EXPECT_TRUE(ItemIsEmpty(StallItems[19]));
  EXPECT_TRUE(ItemIsEmpty(StallItems[0]));
}

}  // namespace
