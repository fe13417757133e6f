#include <cstring>

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/windows/npc_dialog.h"
#include "tests/client/windows/npc_social/trade_fixture.h"

namespace {

class SellOffWindowTest : public TradeTest {
 protected:
  void Grid(int n) { selloff().DSellOffItemGridGridSelect(n % 5, n / 5); }
  // A list body: seller, buyer, amount and one item row.
  static std::string ListBody(const std::string& Seller, int32_t Amount) {
    std::string b(TSellOffList::kSize, '\0');
    b[0] = static_cast<char>(Seller.size());
    std::memcpy(b.data() + 1, Seller.data(), Seller.size());
    std::memcpy(b.data() + 50, &Amount, 4);
    const TGameItem item = MakeItem("宝刀", 5, 31);
    std::memcpy(b.data() + 54, &item, sizeof item);
    return b;
  }
};

TEST(SellOffChecksTest, TypedAmountsAreCheckedInOrderTheLaterFindingWinning) {
  struct Case {
    const char* text;
    std::size_t max;
    int result;
  } cases[] = {{"", 4, 1}, {"12a", 4, 2}, {"12345", 4, 3}, {"abcde", 4, 3}, {"9999", 4, 0}, {"12345", 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(TSellOffWindow::AmountCheck(c.text, c.max), c.result) << c.text;
}

TEST(SellOffChecksTest, ListAmountsAreColouredByTheirSize) {
  for (auto [amount, color] : {std::pair{0, 0xFFFFFFu}, {9, 0xFFFFFFu}, {10, 0x00FFFFu}, {99, 0x00FFFFu},
                               {100, 0xFFFF00u}, {999, 0xFFFF00u}, {1000, 0xFF00FFu}, {-1, 0xFF00FFu}})
    EXPECT_EQ(TSellOffWindow::AmountColor(amount), color) << amount;
}

TEST_F(SellOffWindowTest, BagItemsGoOnTheGridThroughTheServerOneAtATime) {
  selloff().SellOffDialog(55);
  EXPECT_EQ(CurMerchantId, 55);
  EXPECT_TRUE(selloff().DWSellOff->Visible);
  EXPECT_EQ(selloff().DWSellOff->GLeft, 800 - 210);
  Put(6, "木剑", 11);
  Put(7, "戒指", 12);
  Click(6);
  Grid(0);
  Click(7);
  Grid(1);  // the first is unanswered: the ring stays on the cursor
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"selloffadd 11 木剑"}));
  EXPECT_TRUE(HoldingItem);
  selloff().SellOffAddOk();
  EXPECT_EQ(ItemName(SellOffItems[0]), "木剑");
  Grid(1);
  selloff().SellOffAddFail();
  EXPECT_GE(FindBagItem(MakeItem("戒指", 5, 12)), 0);
  // Taken back and refused: out of the bag, back on the grid.
  Grid(0);
  EXPECT_EQ(HeldItemSource, -30);
  Click(20);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "selloffdel 11 木剑");
  selloff().SellOffDelFail();
  EXPECT_EQ(FindBagItem(MakeItem("木剑", 5, 11)), -1);
  EXPECT_EQ(ItemName(SellOffItems[0]), "木剑");
}

TEST_F(SellOffWindowTest, ATakeBackWhileAnAddIsUnansweredGoesOutAndWaitsItsTurn) {
  selloff().SellOffDialog(55);
  SellOffItems[0] = MakeItem("戒指", 5, 12);
  Put(6, "木剑", 11);
  Click(6);
  Grid(1);
  Grid(0);
  Click(20);  // the ring back on the bag while the sword is unanswered
  EXPECT_FALSE(HoldingItem);
  EXPECT_GE(FindBagItem(MakeItem("戒指", 5, 12)), 0);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"selloffadd 11 木剑", "selloffdel 12 戒指"}));
  selloff().SellOffAddOk();
  EXPECT_EQ(ItemName(SellOffItems[0]), "木剑");
  EXPECT_EQ(ItemName(selloff().SellOffPendingItem), "戒指");
  selloff().SellOffDelOk();
  EXPECT_TRUE(ItemIsEmpty(selloff().SellOffPendingItem));
  EXPECT_GE(FindBagItem(MakeItem("戒指", 5, 12)), 0);
}

TEST_F(SellOffWindowTest, OkSendsTheDealAndPutsAHeldGridItemBack) {
  selloff().ShowConsignSellWindow();
  SellOffItems[0] = MakeItem("木剑", 5, 11);
  SellOffItems[1] = MakeItem("戒指", 5, 12);
  const std::string name14(14, 'n'), name15(15, 'n');
  // Each refusal's box takes an answer of its own ("-").
  Answer({"", "-", name15, "-", name14, "12a", "-", "123456", "-", "500", "12345", "-", "7"});
  for (int i = 0; i < 3; ++i) selloff().DEditSellOffNameClick();
  for (int i = 0; i < 3; ++i) selloff().DEditSellOffNumClick();
  for (int i = 0; i < 2; ++i) Grid(9);
  ASSERT_GT(boxes.size(), 11u);
  EXPECT_EQ(selloff().ConsignBuyerName, name14);
  EXPECT_EQ(selloff().ConsignYuanbao, 500);
  EXPECT_EQ(selloff().ConsignDiamonds, 7);
  EXPECT_EQ(boxes[1], "内容不能为空！");
  EXPECT_EQ(boxes[3], "输入的对方名字错误");
  EXPECT_EQ(boxes[6], "输入的" + YuanbaoName + "错误");
  EXPECT_EQ(boxes[8], YuanbaoName + "数量不能超过5位");
  EXPECT_EQ(boxes[10], "请输入" + DiamondName + "数量，在0-9999之间");
  EXPECT_EQ(boxes[11], DiamondName + "数量不能超过4位");
  Grid(0);
  selloff().DSellOffOkClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"selloffend 500 7 " + name14}));
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(ItemName(SellOffItems[0]), "木剑");
  selloff().SellOffEnded();
  EXPECT_GE(FindBagItem(MakeItem("木剑", 5, 11)), 0);
  EXPECT_TRUE(selloff().ConsignBuyerName.empty());
}

// The buyer typed and confirmed, then the price field clicked before the
// buyer's box has handed its answer over (one pass of a slow client): each
// field gets the text typed into its own box.
TEST_F(SellOffWindowTest, EachFieldGetsTheTextOfItsOwnBoxWhenTheNextBoxOpensAtOnce) {
  selloff().ShowConsignSellWindow();
  OnPass([&](int) {
    if (!form->DMsgDlg.Visible) return;
    if (form->MessageBoxText == "请输入对方的名字") {
      Type("行商");
      Key(13);
      ClickOn(*selloff().DEditSellOffNum);
    } else {
      Type("88");
      Key(13);
    }
  });
  ClickOn(*selloff().DEditSellOffName);
  EXPECT_EQ(selloff().ConsignBuyerName, "行商");
  EXPECT_EQ(selloff().ConsignYuanbao, 88);
}

TEST_F(SellOffWindowTest, TheBuyListOffersBuyingAndRefusingByTheSellersName) {
  selloff().SellOffListReceived(ListBody("卖家", 999), false);
  EXPECT_TRUE(selloff().DWSellOffList->Visible);
  EXPECT_FALSE(selloff().DSellOffListCancel->Visible);
  EXPECT_TRUE(selloff().DSellOffBuy->Visible);
  EXPECT_EQ(selloff().SellOffList.Amount(), 999);
  EXPECT_EQ(selloff().SellOffList.StateText(), "正常");
  selloff().DSellOffItem0Click(selloff().DSellOffItem[0]);
  EXPECT_EQ(selloff().ConsignListSelected, 0);
  form->NpcDialog->HideMerchantSubWindows();  // the list closes with its selection
  EXPECT_FALSE(selloff().DWSellOffList->Visible);
  EXPECT_EQ(selloff().ConsignListSelected, kNoConsignRow);
  selloff().SellOffListReceived(ListBody("卖家", 999), false);
  selloff().DSellOffBuyClick();
  selloff().DSellOffBuyCancelClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"buy 卖家", "buycancel 卖家"}));
  EXPECT_FALSE(selloff().DWSellOffList->Visible);
  EXPECT_EQ(selloff().SellOffList.Amount(), 0);
  selloff().SellOffListReceived(ListBody("我", 5), true);
  EXPECT_TRUE(selloff().DSellOffListCancel->Visible);
  EXPECT_FALSE(selloff().DSellOffBuy->Visible);
}

TEST_F(SellOffWindowTest, ADiamondRowShowsItsCount) {
  std::string body = ListBody("卖家", 1);
  TGameItem d = MakeItem(DiamondName, 0, 0);
  d.Dura = 0xFFFF;
  d.Def.StackMax = 0xFFFF;
  d.Def.Look = 0xFFFF;
  std::memcpy(body.data() + 54 + 172, &d, sizeof d);
  const int32_t count = 40;
  std::memcpy(body.data() + 54 + 172 + 82, &count, 4);
  selloff().SellOffListReceived(body, false);
  EXPECT_EQ(selloff().SellOffList.Diamonds(1), 40);
  EXPECT_EQ(selloff().SellOffList.Diamonds(0), 0);
  selloff().DSellOffItem0Click(selloff().DSellOffItem[1]);
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_EQ(overlay.hints[0].text, DiamondName + " 数量 40 颗");
  // Beside its row: 115 pixels right of the row for the diamonds, 125 for an item.
  TDControl& row1 = *selloff().DSellOffItem[1];
  EXPECT_EQ(overlay.hints[0].x, row1.ParentToScreenX(row1.GLeft) + 115);
  EXPECT_EQ(overlay.hints[0].y, row1.ParentToScreenY(row1.GTop));
  selloff().DSellOffItem0Click(selloff().DSellOffItem[0]);
  TDControl& row0 = *selloff().DSellOffItem[0];
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_EQ(overlay.hints[0].x, row0.ParentToScreenX(row0.GLeft) + 125);
  EXPECT_EQ(overlay.hints[0].y, row0.ParentToScreenY(row0.GTop));
}

// Each field of a list is read at its own place, with filler bytes around
// it: the names, the date, the amount, the first and the last item row and
// the state.
TEST_F(SellOffWindowTest, EachFieldOfTheListIsReadAtItsOwnPlace) {
  std::string b(TSellOffList::kSize, '\x5A');
  auto shortText = [&](std::size_t At, const std::string& Text) {
    b[At] = static_cast<char>(Text.size());
    std::memcpy(b.data() + At + 1, Text.data(), Text.size());
  };
  shortText(0, "卖家");
  shortText(21, "买家");
  const double date = 45000.5;
  std::memcpy(b.data() + 42, &date, sizeof date);
  const int32_t amount = 777;
  std::memcpy(b.data() + 50, &amount, 4);
  const TGameItem first = MakeItem("宝刀", 5, 31), last = MakeItem("戒指", 5, 39);
  std::memcpy(b.data() + 54, &first, sizeof first);
  std::memcpy(b.data() + 54 + 172 * 9, &last, sizeof last);
  b[1774] = 2;
  selloff().SellOffListReceived(b, false);
  const TSellOffList& list = selloff().SellOffList;
  EXPECT_EQ(list.SellerName(), "卖家");
  EXPECT_EQ(list.BuyerName(), "买家");
  EXPECT_EQ(list.SubmitDate(), date);
  EXPECT_EQ(list.Amount(), 777);
  EXPECT_EQ(ItemName(list.Item(0)), "宝刀");
  EXPECT_EQ(list.Item(0).MakeIndex, 31);
  EXPECT_EQ(ItemName(list.Item(9)), "戒指");
  EXPECT_EQ(list.Item(9).MakeIndex, 39);
  EXPECT_TRUE(ItemIsEmpty(list.Item(10)));
  EXPECT_EQ(list.StateText(), "完成");
}

// A held item is dropped onto the grid's first and last cell; the cell one
// past them (the diamonds' count) takes none and asks nothing.
TEST_F(SellOffWindowTest, HeldItemsGoOntoTheGridsFirstAndLastCellNotOntoTheDiamondCell) {
  selloff().SellOffDialog(55);
  Answer({});
  for (int cell : {0, 8, 9}) {
    SCOPED_TRACE(cell);
    for (TGameItem& i : SellOffItems) ZeroItem(i);
    ClearBag();
    requests.sent.clear();
    Put(6, "木剑", 11);
    Click(6);
    Grid(cell);
    if (cell == 9) {
      EXPECT_TRUE(HoldingItem);
      EXPECT_TRUE(requests.sent.empty());
      EXPECT_TRUE(boxes.empty());
      ReturnHeldItem();
      continue;
    }
    EXPECT_FALSE(HoldingItem);
    EXPECT_EQ(requests.sent, (std::vector<std::string>{"selloffadd 11 木剑"}));
    selloff().SellOffAddOk();
    ASSERT_EQ(ItemName(SellOffItems[0]), "木剑");
    // Picked up from the grid and put down on the cell: back on the grid, nothing asked.
    Grid(0);
    ASSERT_EQ(HeldItemSource, -30);
    Grid(cell);
    EXPECT_FALSE(HoldingItem);
    EXPECT_EQ(ItemName(SellOffItems[0]), "木剑");
    EXPECT_EQ(requests.sent.size(), 1u);
  }
}

}  // namespace
