/*
 * Drives the player's own stall window and the view of another player's stall through their
 * handlers, with the test playing the server. An item goes from the bag to the cursor, then
 * through the price window into a request; the item then waits in StallPendingItem until
 * StallAddOk puts it into StallItems beside its price bytes in StallEntries. Take-backs run the
 * other way: the item lies in the bag at once, and StallDelOk or StallDelFail settles it later.
 * Scripted prices and answers must be in place before the drop or click that uses them, because
 * the dialogs run inside that call.
 */
#include <cstring>

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "tests/client/windows/npc_social/trade_fixture.h"

namespace {

class BoothWindowTest : public TradeTest {
 protected:
  // The stall has five columns, so cell 3 is column 3, row 0 and cell 19 is column 4, row 3.
  void Grid(int n) { booth().DGridBoothGridSelect(n % 5, n / 5); }
  // A stall entry's bytes: currency and price.
  static std::string Entry(uint8_t Currency, int32_t Price) {
    // The length matters: tests copy whole entries out of this string, so it must hold at least as
    // many bytes as StallEntries' Bytes. The price is stored in the machine's own byte order from
    // byte 2, unaligned, hence the memcpy.
    std::string b(149, '\0');
    b[1] = static_cast<char>(Currency);
    std::memcpy(b.data() + 2, &Price, 4);
    return b;
  }
  // Bag slot 6 holding Name on the cursor over stall cell n.
  void Offer(const std::string& Name, int32_t Id, int n) {
    // Put fills the slot, Click lifts the item and Grid drops it. The price window opens and
    // closes inside Grid, so when this returns the offer is either sent or turned down.
    Put(6, Name, Id);
    Click(6);
    Grid(n);
  }
};

TEST_F(BoothWindowTest, APricedBagItemIsOfferedInTheChosenCurrencyAndNoCancelsIt) {
  booth().OpenBoothWindow(true, true);
  EXPECT_TRUE(booth().DCheckBoxBoothPrice1.Checked);
  EXPECT_FALSE(booth().DCheckBoxBoothPrice2.Checked);
  prices = {"\x1b", "rmb:250"};
  Answer({});
  Offer("木剑", 11, 3);  // NO: the item is held again, nothing sent
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(ItemName(HeldItem), "木剑");
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_FALSE(booth().DBoothPrice.Visible);
  EXPECT_TRUE(dialogHost.timerOn);
  Grid(3);
  // After item id and name come price 250, cell 3 and currency 1.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stalladd 11 木剑 250 3 1"}));
  EXPECT_FALSE(HoldingItem);
  // Stands for the server's acceptance. Only now does the item show in the cell; until then it is
  // held as the pending item.
  booth().StallAddOk(3, Entry(1, 250));
  EXPECT_EQ(ItemName(StallItems[3]), "木剑");
  EXPECT_EQ(TBoothWindow::EntryPrice(StallEntries[3].Bytes), 250);
  EXPECT_TRUE(ItemIsEmpty(booth().StallPendingItem));
}

TEST_F(BoothWindowTest, OnlyRmbAllowedTicksTheSecondBoxAndSellsInCurrencyOne) {
  booth().OpenBoothWindow(false, true);
  EXPECT_FALSE(booth().DCheckBoxBoothPrice1.Visible);
  EXPECT_TRUE(booth().DCheckBoxBoothPrice2.Checked);
  prices = {"x9"};  // not a number: sent as 1
  Answer({});
  Offer("木剑", 11, 0);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stalladd 11 木剑 1 0 1"}));
}

// Each of the three drops meets a different refusal: a source that is not a bag slot, a filled
// cell, and a stall that is already open.
TEST_F(BoothWindowTest, ItemsFromOtherWindowsOccupiedSlotsAndAnOpenStallRefuseTheDrop) {
  booth().OpenBoothWindow(true, false);
  Answer({});
  Hold(MakeItem("头盔", 5, 21), -3);  // from the equipment
  Grid(0);
  StallItems[1] = MakeItem("戒指", 5, 22);
  // Source 6 is a bag slot, so this drop is turned down for its filled cell and the next, on empty
  // cell 2, for the open stall.
  Hold(MakeItem("木剑", 5, 11), 6);
  Grid(1);
  booth().StallOpened();
  Grid(2);
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(passes, 0);  // no price window ran
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_EQ(booth().DBoothOk->Hint, "收摊");
}

TEST_F(BoothWindowTest, AnUnansweredOfferKeepsItsCopy) {
  booth().OpenBoothWindow(true, false);
  prices = {"5", "6"};
  Answer({});
  Offer("木剑", 11, 0);
  Offer("戒指", 12, 1);
  // There is one place for a pending offer. A second offer sent now would overwrite the sword's
  // copy, so the ring stays on the cursor instead.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stalladd 11 木剑 5 0 0"}));
  EXPECT_EQ(ItemName(booth().StallPendingItem), "木剑");
  EXPECT_EQ(ItemName(HeldItem), "戒指");
}

TEST_F(BoothWindowTest, ClosingTheProgramInsideThePriceWindowAnswersNo) {
  booth().OpenBoothWindow(true, false);
  prices = {"quit"};
  Answer({});
  Offer("木剑", 11, 0);
  EXPECT_TRUE(HoldingItem);
  EXPECT_TRUE(requests.sent.empty());
}

TEST_F(BoothWindowTest, SlotNumbersOutsideTheStallAreRefusedAndTheItemComesBack) {
  booth().StallPendingItem = MakeItem("木剑", 5, 11);
  // The cells run from 0 to 19, so 20 is the first number past them. The pending item must still
  // land somewhere, or the player would lose sight of it.
  booth().StallAddOk(20, Entry(0, 9));
  EXPECT_GE(FindBagItem(MakeItem("木剑", 5, 11)), 0);
  EXPECT_TRUE(ItemIsEmpty(booth().StallPendingItem));
  // Nothing is compared here: the calls just have to return without touching memory past the
  // tables. 65535 is the largest 16-bit slot number.
  for (int32_t slot : {20, 65535}) {
    booth().StallDelOk(slot);
    booth().StallSlotClear(slot);
    booth().ViewStallSlotClear(slot);
  }
  booth().StallAddOk(4, Entry(0, 9));  // no pending item: the slot stays empty
  EXPECT_TRUE(ItemIsEmpty(StallItems[4]));
}

TEST_F(BoothWindowTest, AWithdrawTheServerRefusesGoesBackIntoItsOwnSlotBesideItsPrice) {
  StallItems[2] = MakeItem("木剑", 5, 11);
  std::memcpy(StallEntries[2].Bytes, Entry(0, 300).data(), sizeof StallEntries[2].Bytes);
  // The double-click handler takes no cell and reads the grid's selection, so the test sets that
  // first.
  booth().DGridBooth.SelCol = 2;
  booth().DGridBooth.SelRow = 0;
  booth().DGridBoothDblClick();
  // A stall cell is coded as -(70 + cell), here cell 2.
  EXPECT_EQ(HeldItemSource, -72);
  Click(10);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stalldel 11 木剑"}));
  EXPECT_GE(FindBagItem(MakeItem("木剑", 5, 11)), 0);
  booth().StallDelFail();
  EXPECT_EQ(FindBagItem(MakeItem("木剑", 5, 11)), -1);
  // Slot 0 is free too, so its staying empty shows that the item went to its own slot and not to
  // the first free one.
  EXPECT_TRUE(ItemIsEmpty(StallItems[0]));
  EXPECT_EQ(ItemName(StallItems[2]), "木剑");
  booth().DGridBoothGridMouseMove();  // the selected slot's hint tells its own price
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_NE(overlay.hints[0].text.find("~售价:300" + YuanbaoName), std::string::npos);
}

TEST_F(BoothWindowTest, TakeBacksWhileAnOfferIsUnansweredGoOutAndSettleInTurn) {
  booth().OpenBoothWindow(true, false);
  StallItems[3] = MakeItem("戒指", 5, 12);
  StallItems[4] = MakeItem("盾", 5, 13);
  prices = {"5"};
  Answer({});
  Offer("木剑", 11, 0);  // unanswered
  for (int n : {3, 4}) {
    booth().DGridBooth.SelCol = n;
    booth().DGridBooth.SelRow = 0;
    booth().DGridBoothDblClick();
    Click(10 + n);  // dropped on the bag: placed, and the server is asked
    EXPECT_FALSE(HoldingItem);
  }
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stalladd 11 木剑 5 0 0", "stalldel 12 戒指", "stalldel 13 盾"}));
  // The offer's answer arrives while both take-backs are still out, and must settle the offer
  // without disturbing them.
  booth().StallAddOk(0, Entry(0, 5));
  EXPECT_EQ(ItemName(StallItems[0]), "木剑");
  booth().StallDelOk(3);
  // A refusal names no slot, so it is matched by order: the ring's take-back was settled just
  // before, which leaves the shield from cell 4.
  booth().StallDelFail();  // the shield's withdrawal refused: back into its slot
  EXPECT_EQ(FindBagItem(MakeItem("盾", 5, 13)), -1);
  EXPECT_EQ(ItemName(StallItems[4]), "盾");
  EXPECT_GE(FindBagItem(MakeItem("戒指", 5, 12)), 0);
  EXPECT_TRUE(ItemIsEmpty(booth().StallPendingItem));
}

TEST_F(BoothWindowTest, TheStallTitleMustBeGivenAndShorterThan30Bytes) {
  const std::string t29(29, 'a'), t30(30, 'a');
  // Questions and notices draw from the same list. The first click uses "" and "" (no title, then
  // the notice), the second t30 and "", the third t29, which is accepted.
  Answer({"", "", t30, "", t29});
  for (int i = 0; i < 3; ++i) booth().DBoothOkClick();
  EXPECT_EQ(boxes, (std::vector<std::string>{"请输入摊位名字：", "请输入摊位名称.", "请输入摊位名字：",
                                             "摊位名必须小于30字节.", "请输入摊位名字："}));
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stallopen " + t29}));
  booth().StallOpened();
  booth().DBoothOkClick();
  booth().DBoothCloseClick();
  ASSERT_GT(requests.sent.size(), 1u);
  // With the stall open, the OK button asks for a close with 2 and the close button with 1.
  // StallClosed treats the two numbers differently.
  EXPECT_EQ(requests.sent.back(), "stallclose 1");
  EXPECT_EQ(requests.sent[1], "stallclose 2");
}

TEST_F(BoothWindowTest, ClosedWithSeriesOneEmptiesTheStallIntoTheBag) {
  StallItems[0] = MakeItem("木剑", 5, 11);
  booth().StallPendingItem = MakeItem("戒指", 5, 12);
  std::memset(StallEntries[0].Bytes, 1, 10);
  booth().StallOpened();
  // Series 2 ends the stall but leaves the items in their cells, so it can be opened again with
  // them.
  booth().StallClosed(2);
  EXPECT_FALSE(booth().StallOpen);
  EXPECT_EQ(ItemName(StallItems[0]), "木剑");
  // Series 1 empties the window even though the stall is no longer open, and the unanswered offer
  // goes to the bag with the listed item.
  booth().StallClosed(1);
  EXPECT_TRUE(ItemIsEmpty(StallItems[0]));
  EXPECT_FALSE(StallEntries[0].InUse());
  EXPECT_GE(FindBagItem(MakeItem("木剑", 5, 11)), 0);
  EXPECT_GE(FindBagItem(MakeItem("戒指", 5, 12)), 0);
  EXPECT_EQ(booth().DBoothOk->Hint, "摆摊");
}

TEST_F(BoothWindowTest, TheViewerBuysTheSelectedEntryAfterConfirmation) {
  TViewStallEntry e{};
  // Byte 0 is the slot, byte 1 the currency, bytes 2 to 5 the price, and the item itself follows
  // from byte 6.
  e.Bytes[0] = 5;
  e.Bytes[1] = 0;
  const int32_t price = 88;
  std::memcpy(e.Bytes + 2, &price, 4);
  const TGameItem item = MakeItem("宝刀", 5, 31);
  std::memcpy(e.Bytes + 6, &item, sizeof item);
  SetViewStallEntry(e);
  requests.stallTitles[700] = "好店";
  booth().StallView(700);
  EXPECT_TRUE(booth().DWBoothS->Visible);
  Answer({"", "\x1b", ""});
  booth().DBoothOkSClick();  // nothing selected: nothing asked
  booth().DGridBoothSGridSelect(4, 0);
  EXPECT_EQ(booth().ViewStallSelected, kNoStallSlot);
  // Column 0 of row 1 is slot 5, the one the entry was filed under; slot 4 before it is empty and
  // selects nothing.
  booth().DGridBoothSGridSelect(0, 1);
  EXPECT_EQ(booth().ViewStallSelected, 5);
  booth().DBoothOkSClick();
  booth().DBoothOkSClick();
  const std::string ask = "你确认需要购买:[宝刀]吗? \\ \\物品售价:[88" + YuanbaoName + "]";
  EXPECT_EQ(boxes, (std::vector<std::string>{ask, ask}));
  // The question came twice but one request went out, since one of the two was declined. It
  // carries the item's id and name and the owner's id.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stallbuy 31 宝刀 700"}));
  // The owner takes his stall down: the viewer closes itself.
  requests.stallTitles.clear();
  // The viewer looks for the owner's title while painting, so a missing title closes it on the
  // next paint without a message from the server.
  booth().DWBoothSDirectPaint(nullptr);
  EXPECT_FALSE(booth().DWBoothS->Visible);
  EXPECT_EQ(booth().ViewStallOwnerId, 0);
}

TEST_F(BoothWindowTest, TheHoverShowsTheSelectedSlotsPriceWhereverTheMouseIs) {
  StallItems[1] = MakeItem("木剑", 5, 11);
  StallEntries[1].Bytes[1] = 1;
  const int32_t price = 300;
  std::memcpy(StallEntries[1].Bytes + 2, &price, 4);
  Grid(1);
  booth().DWBooth->GLeft = 100;
  booth().DWBooth->GTop = 20;
  booth().DGridBoothGridMouseMove();
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_NE(overlay.hints[0].text.find("~售价:300" + DiamondName), std::string::npos);
  // The hint sits at a fixed offset from the window, not at the mouse: 375, 130 here. With the
  // window at 300 it moves to the left side, at 162.
  EXPECT_EQ(overlay.hints[0].x, 100 + 275);
  EXPECT_EQ(overlay.hints[0].y, 20 + 110);
  booth().DWBooth->GLeft = 300;  // right of half the surface's height
  booth().DGridBoothGridMouseMove();
  ASSERT_FALSE(overlay.hints.empty());
  EXPECT_EQ(overlay.hints[0].x, 300 - 138);
}

// An answered add, a refused withdraw and an answered one at the stall's
// first and last cell; a cell one past the stall takes nothing.
TEST_F(BoothWindowTest, AddsAndWithdrawsSettleAtTheStallsFirstAndLastCell) {
  const TGameItem sword = MakeItem("木剑", 5, 11);
  for (int cell : {0, 19, 20}) {
    SCOPED_TRACE(cell);
    // The tables are globals shared by the three rounds, so what one cell's round left behind must
    // go before the next.
    for (TGameItem& i : StallItems) ZeroItem(i);
    ClearBag();
    requests.sent.clear();
    booth().StallPendingItem = sword;
    booth().StallPendingSlot = -1;
    booth().StallAddOk(cell, Entry(1, 250));
    EXPECT_TRUE(ItemIsEmpty(booth().StallPendingItem));
    if (cell == 20) {
      EXPECT_GE(FindBagItem(sword), 0);
      for (const TGameItem& i : StallItems) EXPECT_TRUE(ItemIsEmpty(i));
      continue;
    }
    ASSERT_EQ(ItemName(StallItems[cell]), "木剑");
    EXPECT_EQ(TBoothWindow::EntryPrice(StallEntries[cell].Bytes), 250);
    EXPECT_EQ(TBoothWindow::CurrencyWord(StallEntries[cell].Bytes), DiamondName);
    EXPECT_EQ(FindBagItem(sword), -1);
    // The refused round has to come first: it puts the item back into the cell, where the accepted
    // round can withdraw it again.
    for (bool refused : {true, false}) {
      booth().DGridBooth.SelCol = cell % 5;
      booth().DGridBooth.SelRow = cell / 5;
      booth().DGridBoothDblClick();
      ASSERT_EQ(HeldItemSource, -(70 + cell));
      Click(10);
      EXPECT_EQ(requests.sent.back(), "stalldel 11 木剑");
      if (refused) {
        booth().StallDelFail();  // back into its own cell, out of the bag
        EXPECT_EQ(ItemName(StallItems[cell]), "木剑");
        EXPECT_EQ(FindBagItem(sword), -1);
        // The entry keeps its price through a refused withdrawal and is freed by the accepted one.
        EXPECT_TRUE(StallEntries[cell].InUse());
      } else {
        booth().StallDelOk(cell);
        EXPECT_TRUE(ItemIsEmpty(StallItems[cell]));
        EXPECT_FALSE(StallEntries[cell].InUse());
        EXPECT_GE(FindBagItem(sword), 0);
      }
    }
  }
}

// The price window opens on a price of 1 each time, whatever was typed for
// the last item.
TEST_F(BoothWindowTest, ThePriceWindowOpensOnOneEachTime) {
  booth().OpenBoothWindow(true, false);
  std::vector<std::string> shown;
  // The hook runs on each pass of the window's own loop, inside Offer. It notes the text before
  // typing 250, so a price left over from the first item would show up as the second entry.
  OnPass([this, &shown](int) {
    if (!booth().DBoothPrice.Visible) return;
    shown.push_back(booth().DBoothPriceEdit.GetText());
    booth().DBoothPriceEdit.SetText("250");
    booth().DBoothPriceOKClick(booth().DBoothPriceOK);
  });
  Offer("木剑", 11, 0);
  // Without this answer the first offer would still be pending and the second one would be
  // refused.
  booth().StallAddOk(0, Entry(0, 250));
  Offer("戒指", 12, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stalladd 11 木剑 250 0 0", "stalladd 12 戒指 250 1 0"}));
}

// A bag item dropped on a stall cell with the mouse opens the price window
// inside the cell's release; its OK takes the first click.
TEST_F(BoothWindowTest, ThePriceWindowTakesTheFirstClickOnItsOk) {
  booth().OpenBoothWindow(true, false);
  TDGrid& grid = booth().DGridBooth;
  TDButton& ok = *booth().DBoothPriceOK;
  int clicks = 0;
  OnPass([&](int) {
    if (!booth().DBoothPrice.Visible) return;
    // The first pass makes a real click on OK. If that click were lost, a second pass would press
    // NO, so the test fails on the count instead of looping forever.
    if (clicks++ == 0) {
      ClickOn(ok);
    } else {
      booth().DBoothPriceOKClick(booth().DBoothPriceNO);  // ends the loop of a refused click
    }
  });
  Put(6, "木剑", 11);
  Click(6);
  // The middle of cell 0, in screen coordinates as the manager's mouse calls expect.
  const int x = grid.ParentToScreenX(grid.GLeft) + grid.ColWidth / 2;
  const int y = grid.ParentToScreenY(grid.GTop) + grid.RowHeight / 2;
  manager.MouseDown(plat::app::mbLeft, plat::app::ssLeft, x, y);
  manager.MouseUp(plat::app::mbLeft, 0, x, y);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stalladd 11 木剑 1 0 0"}));
}

}  // namespace
