#include <memory>
#include <string>
#include <vector>

#include "client/main/client_idents.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/npc_messages_form.h"
#include "client/main/server_idents.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/goods_menu.h"
#include "client/windows/npc_social/sell_dialog.h"
#include "client/world/actor.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/demo_players.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;
using test_support::demo::kMerchantId;

namespace {

// The demo shopkeeper through the real main window, its intake, the dialog
// form and the NPC windows, against the scripted gate: every request is
// checked as the gate received it, every answer by what the window shows.
class NpcGoodsGateTest : public GateWindowTest {
 protected:
  NpcGoodsGateTest() : NpcGoodsGateTest(test_support::DefaultGateScript()) {}
  explicit NpcGoodsGateTest(test_support::GateScript script) : GateWindowTest(script), players(script.players) {}
  ~NpcGoodsGateTest() override {
    FreeDialogForms();
    PlayerActor = nullptr;
  }

  TActor player;
  std::shared_ptr<test_support::DemoPlayers> players;

  // Into the bag of the client and of the character the server keeps.
  void Give(const TGameItem& item) {
    AddBagItem(item, false);
    players->With(test_support::demo::kCharacterName, [&](test_support::DemoCharacter& c) { c.bag.push_back(item); });
  }

  TNpcDialog& OpenShop() {
    WriteServerSettings(gate.port(Gate::Game));
    TfrmMain& m = MakeWithServices();
    CreateDialogForms();
    m.FormShow();
    EXPECT_TRUE(Pump([&] { return m.SocketConnected; }));
    PlayerActor = &player;
    PlayerActor->Gold = 1000;
    TNpcDialog& dlg = *FormNpcDialog();
    m.SendNpcClick(kMerchantId);
    EXPECT_TRUE(Pump([&] { return dlg.DMerchantDlg->Visible; }));
    Layout(dlg);
    return dlg;
  }
  // No engine runs here, so no picture gives the dialog its size; the first
  // frame lays the links out.
  static void Layout(TNpcDialog& dlg) {
    dlg.DMerchantDlg->GWidth = 416;
    dlg.DMerchantDlg->GHeight = 176;
    dlg.DMerchantDlg->DirectPaint(nullptr);
  }
  void Click(int x, int y) {
    TDControl& background = *FormNpcDialog()->DMerchantDlg->DParent;
    background.MouseDown(plat::app::mbLeft, plat::app::ssLeft, x, y);
    background.MouseUp(plat::app::mbLeft, 0, x, y);
  }
  void ClickOn(TDControl& c) {
    Click(c.ParentToScreenX(c.GLeft) + c.GWidth / 2, c.ParentToScreenY(c.GTop) + c.GHeight / 2);
  }
  // Clicks the dialog's link of that command.
  bool ClickLink(TNpcDialog& dlg, const std::string& command) {
    for (const TClickPoint& p : dlg.NpcClickPoints) {
      if (p.Command != command) continue;
      Click((p.Left + p.Right) / 2, (p.Top + p.Bottom) / 2);
      return true;
    }
    ADD_FAILURE() << "no link " << command;
    return false;
  }
  void SelectRow(TGoodsMenu& goods, int row) {
    Click(goods.DMenuDlg->GLeft + 40, goods.DMenuDlg->GTop + 32 + 13 * row + 5);
    EXPECT_EQ(goods.GoodsSelected, row);
  }
  // The n-th message of `ident` the game gate has received (waiting for it).
  test_support::GateServer::Received Got(uint16_t ident, size_t n = 0) {
    test_support::GateServer::Received found{};
    EXPECT_TRUE(Pump([&] {
      size_t seen = 0;
      for (const auto& r : gate.Messages())
        if (r.gate == Gate::Game && r.header.Ident == ident && seen++ == n) {
          found = r;
          return true;
        }
      return false;
    })) << "ident " << ident;
    return found;
  }
  static void ExpectRequest(const test_support::GateServer::Received& r, uint16_t ident, int32_t recog,
                            uint16_t param, uint16_t tag, const std::string& body) {
    EXPECT_EQ(r.header.Ident, ident);
    EXPECT_EQ(r.header.Recog, recog) << ident;
    EXPECT_EQ(r.header.Param, param) << ident;
    EXPECT_EQ(r.header.Tag, tag) << ident;
    EXPECT_EQ(r.header.Series, 0) << ident;
    EXPECT_EQ(r.body, EncodeString(body)) << ident;
  }
  static TGameItem BagItem(const std::string& name, uint8_t kind, int32_t id) {
    TGameItem item{};
    item.Def.Name.Assign(name);
    item.Def.Kind = kind;
    item.Def.Weight = 1;
    item.MakeIndex = id;
    item.Dura = item.DuraMax = 2000;
    return item;
  }
  // The bag window's pick-up of the bag item of that id.
  static void PickUp(int32_t id) {
    for (int slot = 0; slot < kBagSlots; ++slot) {
      if (ItemIsEmpty(BagItems[slot]) || BagItems[slot].MakeIndex != id) continue;
      HoldingItem = true;
      HeldItemSource = slot;
      HeldItem = BagItems[slot];
      ZeroItem(BagItems[slot]);
      return;
    }
    ADD_FAILURE() << "no bag item " << id;
  }
  static bool InBag(int32_t id) {
    for (const TGameItem& i : BagItems)
      if (!ItemIsEmpty(i) && i.MakeIndex == id) return true;
    return false;
  }
};

TEST_F(NpcGoodsGateTest, TheRealProgramSetsEveryNpcWindowHook) {
  TNpcDialog& dlg = OpenShop();
  EXPECT_NE(NpcDialogHost, nullptr);
  ASSERT_NE(FormGoodsMenu(), nullptr);
  ASSERT_NE(FormSellDialog(), nullptr);
  EXPECT_TRUE(static_cast<bool>(dlg.OnFreeGoods));
  EXPECT_EQ(FormControl("DMenuDlg"), FormGoodsMenu()->DMenuDlg.get());
  EXPECT_EQ(FormControl("DSellDlg"), FormSellDialog()->DSellDlg.get());
  // The dialog form's services answer the sell window's mode.
  FormSellDialog()->OpenSellWindow(TSellMode::Repair);
  EXPECT_EQ(TMainDialogs().SellDlgMode(), 1);
}

TEST_F(NpcGoodsGateTest, PagesOfTalkWithAnInputPromptAndAnItemLink) {
  TNpcDialog& dlg = OpenShop();
  EXPECT_EQ(dlg.NpcName, "杂货商");
  ASSERT_EQ(dlg.NpcClickPoints.size(), 8u);
  dialogs.input = "好店";
  ClickLink(dlg, "@@InPutString 请写下你的留言");
  ExpectRequest(Got(CS_NPC_DIALOG_SELECT), CS_NPC_DIALOG_SELECT, kMerchantId, 0, 0,
                "@@InPutString 请写下你的留言\r好店");
  // The second page: an item link and the way out.
  ASSERT_TRUE(Pump([&] { return dlg.NpcDialogText.find("谢谢") != std::string::npos; }));
  Layout(dlg);
  ASSERT_EQ(dlg.NpcClickPoints.size(), 2u);
  const TClickPoint item = dlg.NpcClickPoints[0];
  ClickLink(dlg, "{木剑}");
  ExpectRequest(Got(CS_CLICK_LINK), CS_CLICK_LINK, 1, static_cast<uint16_t>(item.Right),
                static_cast<uint16_t>(item.Top), "木剑");
  clock.Advance(2001);
  // The coloured "@exit" link of a new first page still works as a link.
  gate.Push(Gate::Game, {test_support::TextMsg(643, "杂货商/再来\\<{FCOLOR=249}离开/@exit>", kMerchantId)});
  ASSERT_TRUE(Pump([&] { return dlg.NpcDialogText.find("再来") != std::string::npos; }));
  Layout(dlg);
  ClickLink(dlg, "@exit");
  ExpectRequest(Got(CS_NPC_DIALOG_SELECT, 1), CS_NPC_DIALOG_SELECT, kMerchantId, 0, 0, "@exit");
  ASSERT_TRUE(Pump([&] { return !dlg.DMerchantDlg->Visible; }));
}

TEST_F(NpcGoodsGateTest, BuyingFromTheListAndItsDetailsMakingAndTakingBack) {
  TNpcDialog& dlg = OpenShop();
  TGoodsMenu& goods = *FormGoodsMenu();
  // Pictures give the buttons their size; none are loaded here.
  goods.DMenuBuy->GWidth = 60;
  goods.DMenuBuy->GHeight = 24;
  ClickLink(dlg, "@buy");
  ASSERT_TRUE(Pump([&] { return goods.DMenuDlg->Visible; }));
  ASSERT_EQ(goods.GoodsList.size(), 3u);
  SelectRow(goods, 0);
  ClickOn(*goods.DMenuBuy);
  ExpectRequest(Got(CS_BUY_ITEM), CS_BUY_ITEM, kMerchantId, 1, 0, "金创药");
  ASSERT_TRUE(Pump([&] { return PlayerActor->Gold == 990 && InBag(7101); }));

  // A row with sub items asks for its detailed list; buying a detailed row removes it.
  SelectRow(goods, 2);
  ClickOn(*goods.DMenuBuy);
  ExpectRequest(Got(CS_GOODS_DETAIL), CS_GOODS_DETAIL, kMerchantId, 0, 0, "木剑");
  ASSERT_TRUE(Pump([&] { return goods.GoodsDetailMode; }));
  ASSERT_EQ(goods.GoodsList.size(), 2u);
  EXPECT_EQ(goods.GoodsList[1].GoodsValue, 7002);
  SelectRow(goods, 0);
  ClickOn(*goods.DMenuBuy);
  ExpectRequest(Got(CS_BUY_ITEM, 1), CS_BUY_ITEM, kMerchantId, 7001, 0, "木剑");
  ASSERT_TRUE(Pump([&] { return goods.GoodsList.size() == 1u; }));
  EXPECT_EQ(PlayerActor->Gold, 890);  // the server keeps the gold: 990 less the sword's 100
  EXPECT_EQ(goods.GoodsList[0].GoodsValue, 7002);
  EXPECT_EQ(goods.GoodsSelected, -1);  // the sword left is not picked for the next press

  ClickLink(dlg, "@make");
  ASSERT_TRUE(Pump([&] { return goods.GoodsMakeMode; }));
  SelectRow(goods, 0);
  ClickOn(*goods.DMenuBuy);
  ExpectRequest(Got(CS_MAKE_ITEM), CS_MAKE_ITEM, kMerchantId, 0, 0, "回城卷");
  ASSERT_TRUE(Pump([&] { return InBag(7103); }));
  EXPECT_EQ(PlayerActor->Gold, 840);
  EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{"您要的物品已经搞好了"}));

  clock.Advance(2001);
  ClickLink(dlg, "@getback");
  ASSERT_TRUE(Pump([&] { return goods.GoodsStoredMode; }));
  ASSERT_EQ(goods.GoodsList.size(), 2u);
  // Each kept item shows its durability in thousands: the ring 2000 of 3000,
  // as its hint does also while the menu is open, the candle 3000 of 3000.
  const int32_t kShown[2][2] = {{2, 3}, {3, 3}};
  for (std::size_t row = 0; row < 2; ++row) {
    EXPECT_EQ(goods.GoodsList[row].GoodsValue, kShown[row][0]) << row;
    EXPECT_EQ(goods.GoodsList[row].DuraShown, kShown[row][1]) << row;
  }
  HintItem = StoredItems.at(0);
  std::string title, text2, text3, text4, text5;
  bool usable = false;
  BuildItemHint(title, text2, text3, text4, text5, usable, 1);
  EXPECT_NE(text2.find("持久2/3"), std::string::npos) << text2;
  ZeroItem(HintItem);
  SelectRow(goods, 1);
  ClickOn(*goods.DMenuBuy);
  ExpectRequest(Got(CS_BUY_DETAIL_ITEM), CS_BUY_DETAIL_ITEM, kMerchantId, 6002, 0, "蜡烛");
  ASSERT_TRUE(Pump([&] { return goods.GoodsList.size() == 1u && InBag(6002); }));
  EXPECT_EQ(ItemName(StoredItems.at(0)), "铜戒指");
  EXPECT_EQ(goods.GoodsSelected, -1);
}

TEST_F(NpcGoodsGateTest, SellingRepairingAndStoringWithAcceptAndRefuse) {
  TNpcDialog& dlg = OpenShop();
  TSellDialog& sell = *FormSellDialog();
  TGameItem worn_robe = BagItem("布衣", 10, 0x12345);
  worn_robe.Dura = 1200;
  for (const TGameItem& item : {BagItem("木剑", 5, 8001), BagItem("蜡烛", 3, 8002), BagItem("金创药", 0, 8003), worn_robe})
    Give(item);

  ClickLink(dlg, "@sell");
  ASSERT_TRUE(Pump([&] { return sell.DSellDlg->Visible; }));
  EXPECT_EQ(sell.SellMode, TSellMode::Sell);
  PickUp(8001);
  ClickOn(*sell.DSellDlgSpot);
  ExpectRequest(Got(CS_SELL_PRICE), CS_SELL_PRICE, kMerchantId, 8001, 0, "木剑");
  ASSERT_TRUE(Pump([&] { return SellPriceText == "50 " + GoldName; }));  // half his price of 100
  ClickOn(*sell.DSellDlgOk);
  ExpectRequest(Got(CS_SELL_ITEM), CS_SELL_ITEM, kMerchantId, 8001, 0, "木剑");
  ASSERT_TRUE(Pump([&] { return PlayerActor->Gold == 1050; }));
  EXPECT_TRUE(SellPendingItems.empty());
  EXPECT_FALSE(InBag(8001));
  // Candles are refused: back into the bag with the box.
  PickUp(8002);
  ClickOn(*sell.DSellDlgSpot);
  ClickOn(*sell.DSellDlgOk);
  ExpectRequest(Got(CS_SELL_ITEM, 1), CS_SELL_ITEM, kMerchantId, 8002, 0, "蜡烛");
  ASSERT_TRUE(Pump([&] { return InBag(8002); }));
  EXPECT_TRUE(SellPendingItems.empty());
  EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{"您不能出售此物品."}));

  ClickLink(dlg, "@repair");
  ASSERT_TRUE(Pump([&] { return sell.SellMode == TSellMode::Repair; }));
  dialogs.sellMode = 1;
  PickUp(0x12345);
  ClickOn(*sell.DSellDlgSpot);
  ExpectRequest(Got(CS_REPAIR_COST), CS_REPAIR_COST, kMerchantId, 0x2345, 1, "布衣");
  ASSERT_TRUE(Pump([&] { return SellPriceText == "8 " + GoldName; }));  // 800 points of wear
  ClickOn(*sell.DSellDlgOk);
  ExpectRequest(Got(CS_REPAIR_ITEM), CS_REPAIR_ITEM, kMerchantId, 0x2345, 1, "布衣");
  ASSERT_TRUE(Pump([&] { return InBag(0x12345); }));
  EXPECT_EQ(PlayerActor->Gold, 1042);  // 1050 after the sale, less the repair's 8
  EXPECT_EQ(BagItems[FindBagItem(BagItem("布衣", 10, 0x12345))].Dura, 2000);

  clock.Advance(2001);
  ClickLink(dlg, "@storage");
  ASSERT_TRUE(Pump([&] { return sell.SellMode == TSellMode::Storage; }));
  EXPECT_EQ(sell.Title(), " 保管物品");
  dialogs.sellMode = 2;
  PickUp(0x12345);
  ClickOn(*sell.DSellDlgSpot);
  ClickOn(*sell.DSellDlgOk);
  ExpectRequest(Got(CS_STORE_ITEM), CS_STORE_ITEM, kMerchantId, 0x2345, 1, "布衣");
  ASSERT_TRUE(Pump([&] { return SellPendingItems.empty(); }));
  EXPECT_FALSE(InBag(0x12345));
  PickUp(8003);
  ClickOn(*sell.DSellDlgSpot);
  ClickOn(*sell.DSellDlgOk);
  ExpectRequest(Got(CS_STORE_ITEM, 1), CS_STORE_ITEM, kMerchantId, 8003, 0, "金创药");
  ASSERT_TRUE(Pump([&] { return InBag(8003); }));
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back(), "您不能寄存物品.");  // he keeps no potions
  // Storage never asks for a price.
  // Storage never asks for a price, nor does an emptied spot (the refused
  // candle left the spot before its query was due).
  const uint32_t later = plat::clock::GetTickCount() + 600;
  ASSERT_TRUE(Pump([&] { return plat::clock::GetTickCount() > later; }));
  int queries = 0;
  for (const auto& r : gate.Messages()) queries += r.header.Ident == CS_SELL_PRICE || r.header.Ident == CS_REPAIR_COST;
  EXPECT_EQ(queries, 2);
}

TEST_F(NpcGoodsGateTest, TheSellWindowWorksOnAfterAnAcceptedGiveItem) {
  TNpcDialog& dlg = OpenShop();
  TSellDialog& sell = *FormSellDialog();
  for (const TGameItem& item : {BagItem("木剑", 5, 8001), BagItem("酒", 0, 8002), BagItem("蜡烛", 3, 8003)})
    Give(item);
  struct Step {
    uint16_t open, request, answer;
    TSellMode mode;
    int32_t id;
    const char* name;
  };
  const Step steps[] = {{SC_SUBMIT_DIALOG, CS_SUBMIT_ITEM, SC_SUBMIT_OK, TSellMode::GiveItem, 8003, "蜡烛"},
                        {SC_GIVE_WINE_DIALOG, CS_GIVE_WINE, SC_GIVE_WINE_OK, TSellMode::GiveWine, 8002, "酒"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.request);
    gate.Push(Gate::Game, {test_support::TextMsg(s.open, "交给我", kMerchantId)});
    ASSERT_TRUE(Pump([&] { return sell.DSellDlg->Visible && sell.SellMode == s.mode; }));
    PickUp(s.id);
    ClickOn(*sell.DSellDlgSpot);
    ClickOn(*sell.DSellDlgOk);
    EXPECT_EQ(Got(s.request).body, EncodeString(s.name));
    gate.Push(Gate::Game, {test_support::HeaderMsg(s.answer)});
    ASSERT_TRUE(Pump([&] { return SellPendingItems.empty(); }));
    EXPECT_FALSE(InBag(s.id));
  }
  // The accepted gift closed the dialog; talked to again, the next sale goes
  // out and is answered.
  ASSERT_FALSE(dlg.DMerchantDlg->Visible);
  clock.Advance(2001);
  frmMain->SendNpcClick(kMerchantId);
  ASSERT_TRUE(Pump([&] { return dlg.DMerchantDlg->Visible; }));
  Layout(dlg);
  ClickLink(dlg, "@sell");
  ASSERT_TRUE(Pump([&] { return sell.DSellDlg->Visible && sell.SellMode == TSellMode::Sell; }));
  PickUp(8001);
  ClickOn(*sell.DSellDlgSpot);
  ClickOn(*sell.DSellDlgOk);
  ExpectRequest(Got(CS_SELL_ITEM), CS_SELL_ITEM, kMerchantId, 8001, 0, "木剑");
  ASSERT_TRUE(Pump([&] { return PlayerActor->Gold == 1050; }));
  EXPECT_FALSE(InBag(8001));
}

}  // namespace
