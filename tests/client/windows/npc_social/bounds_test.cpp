#include <gtest/gtest.h>

#include <functional>

#include "client/state/client_globals.h"
#include "client/state/held_item.h"
#include "client/state/world_values.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/npc_social/trade_fixture.h"

// The first and last slot of the trade windows' tables, the first one past
// them, and the selection each change keeps or drops.

namespace {

using NpcSocialBoundsTest = TradeTest;

// The own stall's twenty cells: a click selects a filled cell up to the
// last; clearing the selected slot drops the selection, clearing another
// keeps it, a slot past the stall changes nothing.
TEST_F(NpcSocialBoundsTest, TheStallsLastCellIsSelectedAndClearedWithItsSelection) {
  TBoothWindow& b = booth();
  StallItems[0] = MakeItem("木剑", 5, 21);
  StallItems[19] = MakeItem("宝刀", 5, 22);
  b.DGridBoothGridSelect(4, 3);  // cell 19
  EXPECT_EQ(b.StallSelected, 19);
  b.StallSlotClear(18);
  EXPECT_EQ(b.StallSelected, 19);
  b.StallSlotClear(20);
  EXPECT_EQ(b.StallSelected, 19);
  EXPECT_FALSE(ItemIsEmpty(StallItems[19]));
  b.StallSlotClear(19);
  EXPECT_EQ(b.StallSelected, kNoStallSlot);
  EXPECT_TRUE(ItemIsEmpty(StallItems[19]));
  b.DGridBoothGridSelect(0, 0);
  EXPECT_EQ(b.StallSelected, 0);
  b.DGridBoothGridSelect(4, 3);  // empty now: nothing selected
  EXPECT_EQ(b.StallSelected, kNoStallSlot);
  EXPECT_FALSE(ItemIsEmpty(StallItems[0]));

  b.ViewStallSelected = 19;
  b.ViewStallSlotClear(20);
  EXPECT_EQ(b.ViewStallSelected, 19);
  b.ViewStallSlotClear(0);
  EXPECT_EQ(b.ViewStallSelected, 19);
  b.ViewStallSlotClear(19);
  EXPECT_EQ(b.ViewStallSelected, kNoStallSlot);
}

// A take-back refused after its cell was filled while the answer was out:
// the cell keeps what it holds and the item goes to the first free cell, or
// to the bag when every cell is filled; it is shown once either way. The
// trade, the stall and the consignment alike.
TEST_F(NpcSocialBoundsTest, ARefusedTakeBackWhoseCellWasFilledMeanwhileTakesAnother) {
  struct Window {
    const char* name;
    TGameItem* cells;
    int count;
    std::function<void()> open;
    std::function<void(int)> pick;  // picks up cell n's item
    std::function<void()> refuse;
  };
  const Window windows[] = {
      {"trade", DealItems, 10,
       [&] {
         deal().DealStart("对方");
         clock.Advance(kDealGuardMs + 1);
       },
       [&](int n) { deal().DDGridGridSelect(n % 5, n / 5); }, [&] { deal().DealDelFail(); }},
      {"stall", StallItems, 20, [] {},
       [&](int n) {
         booth().DGridBooth.SelCol = n % 5;
         booth().DGridBooth.SelRow = n / 5;
         booth().DGridBoothDblClick();
       },
       [&] { booth().StallDelFail(); }},
      {"consignment", SellOffItems, 9, [&] { selloff().SellOffDialog(55); },
       [&](int n) { selloff().DSellOffItemGridGridSelect(n % 5, n / 5); }, [&] { selloff().SellOffDelFail(); }},
  };
  const TGameItem item = MakeItem("木剑", 5, 31);
  for (const Window& w : windows) {
    for (bool full : {false, true}) {
      SCOPED_TRACE(std::string(w.name) + (full ? ", every cell filled" : ""));
      for (TGameItem& i : BagItems) ZeroItem(i);
      for (int i = 0; i < w.count; ++i) ZeroItem(w.cells[i]);
      requests.sent.clear();
      w.open();
      w.cells[3] = item;
      w.pick(3);
      ASSERT_TRUE(HoldingItem);
      Click(20);  // dropped on the bag: placed there, the take-back asked for
      ASSERT_EQ(requests.sent.size(), 1u);
      for (int i = 0; i < w.count; ++i)
        if (i == 3 || full) w.cells[i] = MakeItem("盾", 5, 40 + i);
      w.refuse();
      EXPECT_EQ(w.cells[3].MakeIndex, 43);
      int shown = FindBagItem(item) >= 0 ? 1 : 0;
      for (int i = 0; i < w.count; ++i) shown += !ItemIsEmpty(w.cells[i]) && w.cells[i].MakeIndex == 31;
      EXPECT_EQ(shown, 1);
      if (full) {
        EXPECT_GE(FindBagItem(item), 0);
      } else {
        EXPECT_EQ(w.cells[0].MakeIndex, 31);
      }
    }
  }
}

// An accepted offer whose cell shows another item keeps that item: the offer
// takes the first free cell (the bag when none is), and an answer with no
// offer out leaves the cell as it is.
TEST_F(NpcSocialBoundsTest, AnAcceptedOfferNeverWritesOverAFilledStallCell) {
  TBoothWindow& b = booth();
  const TGameItem sword = MakeItem("木剑", 5, 31), shield = MakeItem("盾", 5, 32);
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "every cell filled" : "cell 4 filled");
    for (TGameItem& i : BagItems) ZeroItem(i);
    for (int i = 0; i < 20; ++i) StallItems[i] = full && i != 4 ? MakeItem("甲", 5, 50 + i) : TGameItem{};
    StallItems[4] = shield;
    b.StallPendingItem = sword;
    b.StallAddOk(4, std::string(149, '\0'));
    EXPECT_TRUE(ItemIsEmpty(b.StallPendingItem));
    EXPECT_EQ(StallItems[4].MakeIndex, 32);
    if (full) {
      EXPECT_GE(FindBagItem(sword), 0);
    } else {
      EXPECT_EQ(StallItems[0].MakeIndex, 31);
    }
    b.StallAddOk(4, std::string(149, '\0'));  // nothing out
    EXPECT_EQ(StallItems[4].MakeIndex, 32);
  }
}

// Gold from the bag is offered up to all of the player's gold plus what is
// already offered: the first amount, the limit and one past it.
TEST_F(NpcSocialBoundsTest, GoldIsOfferedUpToTheBagsGoldPlusWhatIsOfferedAlready) {
  const struct {
    const char* typed;
    const char* sent;  // nil: nothing sent
  } cases[] = {{"0", nullptr}, {"1", "dealgold 1"}, {"1000", "dealgold 1000"}, {"1001", nullptr}};
  for (const auto& c : cases) {
    deal().DealStart("对方");
    clock.Advance(kDealGuardMs + 1);
    deal().DealGold = 300;
    player.Gold = 700;
    requests.sent.clear();
    HoldingItem = true;
    HeldItemSource = -98;  // the bag's gold
    Answer({c.typed});
    deal().DDGridGridSelect(0, 0);
    EXPECT_EQ(requests.sent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{}) << c.typed;
    EXPECT_FALSE(HoldingItem) << c.typed;
    deal().DealCancelled();
  }
}

// The own offer's ten cells and the other side's twenty: each cell's item is
// hinted and (on the own side) picked up, a cell past the table is neither.
TEST_F(NpcSocialBoundsTest, TheOwnOfferHasTenCellsAndTheOtherSideTwenty) {
  deal().DealStart("对方");
  clock.Advance(kDealGuardMs + 1);
  const struct {
    int cell;
    bool own, remote;
  } cases[] = {{0, true, true}, {9, true, true}, {10, false, true}, {19, false, true}, {20, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    for (int i = 0; i < 10; ++i) DealItems[i] = MakeItem("甲" + std::to_string(i), 5, 100 + i);
    for (int i = 0; i < 20; ++i) DealRemoteItems[i] = MakeItem("乙" + std::to_string(i), 5, 200 + i);
    const int col = c.cell % 5, row = c.cell / 5;
    ZeroItem(MouseItem);
    deal().DDGridGridMouseMove(col, row);
    EXPECT_EQ(MouseItem.MakeIndex, c.own ? 100 + c.cell : 0);
    ZeroItem(MouseItem);
    deal().DDRGridGridMouseMove(col, row);
    EXPECT_EQ(MouseItem.MakeIndex, c.remote ? 200 + c.cell : 0);
    deal().DDGridGridSelect(col, row);
    ASSERT_EQ(HoldingItem, c.own);
    if (!c.own) continue;
    EXPECT_EQ(HeldItemSource, -(20 + c.cell));
    EXPECT_EQ(HeldItem.MakeIndex, 100 + c.cell);
    EXPECT_TRUE(ItemIsEmpty(DealItems[c.cell]));
    ReturnHeldItem();  // back into the offer
    EXPECT_FALSE(HoldingItem);
    int copies = 0;
    for (const TGameItem& i : DealItems) copies += i.MakeIndex == 100 + c.cell;
    EXPECT_EQ(copies, 1);
  }
}

// A stall item on the cursor goes back to its own cell when the stall
// closes, at both ends of the stall; codes past them are no stall cell.
TEST_F(NpcSocialBoundsTest, AHeldStallItemGoesBackToItsOwnCellAtBothEnds) {
  const struct {
    int32_t source;
    int cell;  // -1: not a stall cell
  } cases[] = {{-70, 0}, {-71, 1}, {-88, 18}, {-89, 19}, {-69, -1}, {-90, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    for (TGameItem& i : StallItems) ZeroItem(i);
    booth().DWBooth->SetVisible(true);
    const TGameItem item = MakeItem("宝刀", 5, 31);
    const TGameItem beside = MakeItem("木剑", 5, 33);
    if (c.cell >= 0) StallItems[c.cell == 0 ? 1 : c.cell - 1] = beside;
    HoldingItem = true;
    HeldItemSource = c.source;
    HeldItem = item;
    booth().ReturnEverything();
    if (c.cell < 0) {
      EXPECT_TRUE(HoldingItem);
      HoldingItem = false;
      ZeroItem(HeldItem);
      continue;
    }
    // The stall's items all go back into the bag when it closes: the held
    // one with them, once, and its neighbour too.
    EXPECT_FALSE(HoldingItem);
    for (int32_t id : {31, 33}) {
      int copies = 0;
      for (const TGameItem& i : BagItems) copies += !ItemIsEmpty(i) && i.MakeIndex == id;
      EXPECT_EQ(copies, 1) << id;
    }
    ClearBag();
  }
}

// An item held from the consignment grid goes back with the grid's items
// when the merchant windows close, from its first and its last cell; a
// source before the first is no grid cell and stays on the cursor.
TEST_F(NpcSocialBoundsTest, AHeldConsignmentItemGoesBackFromTheGridsFirstAndLastCell) {
  const struct {
    int32_t source;
    bool back;
  } cases[] = {{-30, true}, {-31, true}, {-37, true}, {-38, true}, {-29, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ClearBag();
    for (TGameItem& i : SellOffItems) ZeroItem(i);
    selloff().ShowConsignSellWindow();
    HoldingItem = true;
    HeldItemSource = c.source;
    HeldItem = MakeItem("宝刀", 5, 31);
    selloff().ReturnEverything();
    EXPECT_EQ(HoldingItem, !c.back);
    int copies = 0;
    for (const TGameItem& i : BagItems) copies += !ItemIsEmpty(i) && i.MakeIndex == 31;
    EXPECT_EQ(copies, c.back ? 1 : 0);
    HoldingItem = false;
    ZeroItem(HeldItem);
  }
}

// The item of an unanswered stall offer comes back into the bag when the
// stall closes (the window's own close or the server's), unless the bag holds
// its index already.
TEST_F(NpcSocialBoundsTest, AnUnansweredStallItemComesBackOnceWhenTheStallCloses) {
  const struct {
    bool byServer, inBag;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& [byServer, inBag] : cases) {
    SCOPED_TRACE(std::string(byServer ? "closed by the server" : "closed here") + (inBag ? ", in the bag" : ""));
    ClearBag();
    const TGameItem item = MakeItem("宝刀", 5, 32);
    if (inBag) BagItems[10] = item;
    booth().StallPendingItem = item;
    if (byServer) {
      booth().StallClosed(1);
    } else {
      booth().ReturnEverything();
    }
    int copies = 0;
    for (const TGameItem& i : BagItems) copies += !ItemIsEmpty(i) && i.MakeIndex == 32;
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(ItemIsEmpty(booth().StallPendingItem));
  }
}

// Each trade click is refused through the guard's last tick and taken on the
// tick after it: the own grid, the gold button, OK and close.
TEST_F(NpcSocialBoundsTest, TradeClicksWaitForTheTickAfterTheGuard) {
  const struct {
    const char* what;
    std::function<void()> click;
    std::function<bool()> taken;
  } cases[] = {
      {"grid", [&] { deal().DDGridGridSelect(0, 0); }, [&] { return HoldingItem && HeldItemSource == -20; }},
      {"gold", [&] { deal().DDGoldClick(); }, [&] { return HoldingItem && HeldItemSource == -97; }},
      {"OK", [&] { deal().DDealOkClick(); }, [&] { return deal().DealLocked; }},
      {"close", [&] { deal().DDealCloseClick(); }, [&] { return !deal().DDealDlg->Visible; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    deal().DealStart("对方");
    DealItems[0] = MakeItem("木剑", 5, 11);
    deal().DealGold = 50;
    requests.sent.clear();
    deal().DealGuardUntil = plat::clock::GetTickCount() + 10;
    clock.Advance(10);  // the guard's last tick
    c.click();
    ASSERT_FALSE(c.taken());
    EXPECT_TRUE(requests.sent.empty());
    clock.Advance(1);
    c.click();
    EXPECT_TRUE(c.taken());
    HoldingItem = false;
    ZeroItem(HeldItem);
    DealItems[0] = TGameItem{};
    deal().DealGold = 0;
  }
}

// The offered gold is taken back only while some is offered: none offered
// sends nothing, one piece sends the take-back.
TEST_F(NpcSocialBoundsTest, OfferedGoldIsTakenBackFromOnePieceUp) {
  const struct {
    int32_t offered;
    bool sent;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {500, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    deal().DealStart("对方");
    deal().DealGold = c.offered;
    requests.sent.clear();
    deal().TakeBackTradeGold();
    EXPECT_EQ(requests.sent, c.sent ? std::vector<std::string>{"dealgold 0"} : std::vector<std::string>{});
    deal().DealGold = 0;
  }
}

// An item held from the own offer goes back into it on a click on the grid,
// from its first and its last cell; a source past them (a consignment cell,
// the cell before the first) stays on the cursor.
TEST_F(NpcSocialBoundsTest, AnItemHeldFromTheOffersFirstOrLastCellIsPutBackByTheGrid) {
  const struct {
    int32_t source;
    bool back;
  } cases[] = {{-20, true}, {-21, true}, {-28, true}, {-29, true}, {-19, false}, {-30, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    deal().DealStart("对方");
    clock.Advance(kDealGuardMs + 1);
    requests.sent.clear();
    HoldingItem = true;
    HeldItemSource = c.source;
    HeldItem = MakeItem("宝刀", 5, 41);
    deal().DDGridGridSelect(2, 1);
    EXPECT_EQ(HoldingItem, !c.back);
    int copies = 0;
    for (const TGameItem& i : DealItems) copies += i.MakeIndex == 41;
    EXPECT_EQ(copies, c.back ? 1 : 0);
    EXPECT_TRUE(requests.sent.empty());
    HoldingItem = false;
    ZeroItem(HeldItem);
    deal().DealCancelled();
    ClearBag();
  }
}

// A withdrawn item lies in the bag while its answer is awaited; when the
// window's items go back to the bag that one is not added a second time.
TEST_F(NpcSocialBoundsTest, AWithdrawnItemTheBagHoldsIsNotReturnedTwice) {
  const TGameItem sword = MakeItem("木剑", 5, 11);
  auto copies = [&] {
    int n = 0;
    for (const TGameItem& i : BagItems) n += !ItemIsEmpty(i) && i.MakeIndex == sword.MakeIndex;
    return n;
  };
  const struct {
    const char* what;
    bool stall;
    std::function<void()> close;
  } cases[] = {{"stall taken down", true, [&] { booth().StallClosed(1); }},
               {"stall window closed", true, [&] { booth().ReturnEverything(); }},
               {"consignment cancelled", false, [&] { selloff().SellOffCancelled(); }},
               {"consignment handed over", false, [&] { selloff().SellOffEnded(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearBag();
    if (c.stall) {
      StallItems[19] = sword;
      booth().DGridBooth.SelCol = 4;
      booth().DGridBooth.SelRow = 3;
      booth().DGridBoothDblClick();
    } else {
      SellOffItems[8] = sword;
      const int columns = selloff().DSellOffItemGrid.ColCount;
      selloff().DSellOffItemGridGridSelect(8 % columns, 8 / columns);
    }
    ASSERT_TRUE(HoldingItem);
    Click(10);
    ASSERT_EQ(copies(), 1);
    c.close();
    EXPECT_EQ(copies(), 1);
    EXPECT_TRUE(ItemIsEmpty(c.stall ? booth().StallPendingItem : selloff().SellOffPendingItem));
  }
}

}  // namespace
