#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/windows/npc_social/goods_menu.h"
#include "tests/client/windows/npc_social/npc_social_fixture.h"

namespace {

class GoodsMenuTest : public NpcSocialTest {
 protected:
  // "name/sub/price/value/" for n rows 物0.. of price 10 i, value 100 + i.
  static std::string Rows(int n, int sub = 0) {
    std::string text;
    for (int i = 0; i < n; ++i)
      text += "物" + std::to_string(i) + "/" + std::to_string(sub) + "/" + std::to_string(10 * i) + "/" +
              std::to_string(100 + i) + "/";
    return text;
  }
  static TGameItem Stored(const std::string& name, int32_t id, uint16_t dura, uint16_t duraMax) {
    TGameItem item = MakeItem(name, 5, id);
    item.Dura = dura;
    item.DuraMax = duraMax;
    return item;
  }
  // Clicks list row `row` of the shown page through the form.
  void ClickRow(int row) {
    TDWindow& w = *goods->DMenuDlg;
    ClickAt(w.GLeft + 40, w.GTop + 32 + 13 * row + 5);
  }
};

TEST_F(GoodsMenuTest, ListsParseUntilAGroupLacksNamePriceOrValue) {
  const std::vector<TClientGoods> rows = ParseGoodsList("药/2/10/7/剑//20/8/盾/1//9/甲/1/5/6/");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Name, "药");
  EXPECT_EQ(rows[0].SubCount, 2);
  EXPECT_EQ(rows[0].Price, 10);
  EXPECT_EQ(rows[0].GoodsValue, 7);
  EXPECT_EQ(rows[0].DuraShown, -1);
  EXPECT_EQ(rows[1].SubCount, 0);  // an empty sub count is 0
  EXPECT_TRUE(ParseGoodsList("药/1/10").empty());  // cut in the middle of a group
}

TEST_F(GoodsMenuTest, OpeningPlacesTheMenuUnderTheDialogAndTheBagBesideIt) {
  dlg->DMerchantDlg->GLeft = 50;
  dlg->DMerchantDlg->GTop = 60;
  dlg->NpcClickGuardUntil = plat::clock::GetTickCount() + 5000;
  goods->SetGoodsList(Rows(3), false);
  EXPECT_TRUE(goods->DMenuDlg->Visible);
  EXPECT_EQ(goods->DMenuDlg->GLeft, 0);
  EXPECT_EQ(goods->DMenuDlg->GTop, 176);
  EXPECT_TRUE(dlg->DMerchantDlg->Visible);
  EXPECT_EQ(dlg->DMerchantDlg->GLeft, 0);
  EXPECT_EQ(dlg->NpcDlgSavedLeft, 50);
  EXPECT_EQ(dlg->NpcDlgSavedTop, 60);
  EXPECT_TRUE(Find("DItemBag")->Visible);
  EXPECT_EQ(Find("DItemBag")->GLeft, 440);
  EXPECT_FALSE(dlg->Guarded());
  EXPECT_EQ(goods->GoodsList.size(), 3u);
  // The window's picture is drawn where the window is.
  Quads();
  form->DBackground.DirectPaint(Screen());
  bool drawn = false;
  for (const DrawnQuad& q : Quads()) drawn |= q.x == 0 && q.y == 176 && q.w == 308 && q.h == 199;
  EXPECT_TRUE(drawn);
}

TEST_F(GoodsMenuTest, PagesKeepOneRowInViewAndDetailPagesAskTheServer) {
  goods->SetGoodsList(Rows(11), false);
  ClickOn(*goods->DMenuNext);
  EXPECT_EQ(goods->GoodsTopIndex, 9);
  ClickOn(*goods->DMenuNext);
  EXPECT_EQ(goods->GoodsTopIndex, 9);
  ClickOn(*goods->DMenuPrev);
  EXPECT_EQ(goods->GoodsTopIndex, 0);
  ClickOn(*goods->DMenuPrev);
  EXPECT_EQ(goods->GoodsTopIndex, 0);
  EXPECT_TRUE(npc.sent.empty());

  goods->GoodsDetailName = "药";
  goods->SetDetailItems({Stored("药", 1, 1000, 1000)}, 0);
  ClickOn(*goods->DMenuPrev);
  EXPECT_TRUE(npc.sent.empty());
  ClickOn(*goods->DMenuNext);
  ClickOn(*goods->DMenuPrev);
  EXPECT_EQ(npc.sent, (std::vector<std::string>{"detail 77 10 药", "detail 77 0 药"}));
}

TEST_F(GoodsMenuTest, BuyingSendsTheRequestOfTheListOnceWithinTheGuard) {
  // No selection: nothing.
  goods->SetGoodsList(Rows(3) + "套装/4/99/50/", false);
  ClickOn(*goods->DMenuBuy);
  EXPECT_TRUE(npc.sent.empty());
  ClickRow(1);
  EXPECT_EQ(goods->GoodsSelected, 1);
  ClickOn(*goods->DMenuBuy);
  ClickOn(*goods->DMenuBuy);  // guarded
  clock_.Advance(5001);
  // A row with sub items asks for the detailed list instead.
  ClickRow(3);
  ClickOn(*goods->DMenuBuy);
  EXPECT_EQ(goods->GoodsDetailName, "套装");
  dlg->NpcClickGuardUntil = plat::clock::GetTickCount();  // the server's answer
  goods->SetGoodsList(Rows(2), true);
  ClickRow(0);
  ClickOn(*goods->DMenuBuy);
  dlg->NpcClickGuardUntil = plat::clock::GetTickCount();
  goods->SetStoredItems({Stored("木剑", 5001, 1500, 2500), Stored("铁剑", 5002, 3000, 3000)});
  ClickRow(1);
  ClickOn(*goods->DMenuBuy);
  EXPECT_EQ(npc.sent, (std::vector<std::string>{"buy 77 101 物1", "detail 77 0 套装", "make 77 物0",
                                                "takeback 77 5002 铁剑"}));
  // The purchase guard also holds the dialog's links.
  EXPECT_TRUE(dlg->Guarded());
}

TEST_F(GoodsMenuTest, StoredAndDetailedRowsCarryTheirItemsValues) {
  goods->SetStoredItems({Stored("木剑", 5001, 1500, 2500), Stored("铁剑", 5002, 3000, 3000)});
  EXPECT_TRUE(goods->GoodsStoredMode);
  const TClientGoods& a = goods->GoodsList[0];
  EXPECT_EQ(a.Price, 5001);
  EXPECT_EQ(a.GoodsValue, 2);  // 1.5 rounds to even
  EXPECT_EQ(a.DuraShown, 2);   // 2.5 too
  goods->SetDetailItems({Stored("药", 7001, 4000, 120)}, 20);
  EXPECT_TRUE(goods->GoodsDetailMode);
  EXPECT_EQ(goods->GoodsDetailStart, 20);
  const TClientGoods& d = goods->GoodsList[0];
  EXPECT_EQ(d.Price, 120);
  EXPECT_EQ(d.GoodsValue, 7001);
  EXPECT_EQ(d.DuraShown, 4);
}

TEST_F(GoodsMenuTest, ASelectedStoredRowShowsItsHintBesideTheMenu) {
  goods->SetStoredItems({Stored("木剑", 5001, 1500, 2500), Stored("铁剑", 5002, 3000, 3000)});
  ClickRow(1);
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_EQ(overlay_.hints[0].x, 300);
  EXPECT_EQ(overlay_.hints[0].y, 176 + 13 + 24);
  EXPECT_EQ(overlay_.hints[0].color, 0x00FFFFu);
  EXPECT_NE(overlay_.hints[0].text.find("铁剑"), std::string::npos);
  EXPECT_TRUE(ItemIsEmpty(HintItem));
  // Goods rows have no item: no hint.
  goods->SetGoodsList(Rows(2), false);
  ClickRow(0);
  EXPECT_TRUE(overlay_.hints.empty());
}

// A detailed entry's hint shows its durability alone; a stored item's shows
// both values.
TEST_F(GoodsMenuTest, DetailedHintsShowTheCurrentDurabilityAlone) {
  const TGameItem sword = Stored("木剑", 7001, 4000, 5000);
  goods->SetStoredItems({sword});
  ClickRow(0);
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_NE(overlay_.hints[0].text.find("4/5"), std::string::npos) << overlay_.hints[0].text;
  goods->SetDetailItems({sword}, 0);
  ClickRow(0);
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_EQ(overlay_.hints[0].text.find("4/5"), std::string::npos) << overlay_.hints[0].text;
  EXPECT_FALSE(GoodsHintShort);
}

// A row taken back or bought leaves with its item and its hint; the answer
// lifts the guard, and a second press takes nothing the player did not pick.
TEST_F(GoodsMenuTest, ARemovedRowLeavesNothingSelectedForTheNextPress) {
  struct Case {
    bool stored;
    int row;  // picked, then gone
    std::vector<std::string> left;
  } cases[] = {{true, 0, {"蜡烛"}}, {true, 1, {"回城卷"}}, {false, 0, {"蜡烛"}}, {false, 1, {"回城卷"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + std::to_string(c.row));
    npc.sent.clear();
    const std::vector<TGameItem> items{Stored("回城卷", 5001, 1000, 1000), Stored("蜡烛", 5002, 1000, 1000)};
    if (c.stored)
      goods->SetStoredItems(items);
    else
      goods->SetDetailItems(items, 0);
    ClickRow(c.row);
    ASSERT_FALSE(overlay_.hints.empty());
    ClickOn(*goods->DMenuBuy);
    ASSERT_EQ(npc.sent.size(), 1u);
    dlg->NpcClickGuardUntil = plat::clock::GetTickCount();  // the server's answer
    if (c.stored)
      goods->DropGoodsById(5001 + c.row);
    else
      goods->DropGoodsAtIndex(5001 + c.row);
    ASSERT_EQ(goods->GoodsList.size(), 1u);
    EXPECT_EQ(goods->GoodsList[0].Name, c.left[0]);
    EXPECT_EQ(ItemName(c.stored ? StoredItems[0] : GoodsDetailItems[0]), c.left[0]);
    EXPECT_EQ(goods->GoodsSelected, -1);
    EXPECT_TRUE(overlay_.hints.empty());
    ClickOn(*goods->DMenuBuy);
    EXPECT_EQ(npc.sent.size(), 1u) << npc.sent.back();
  }
  // An answer naming no row changes nothing; goods rows (no durability) are
  // never removed by a purchase.
  goods->SetDetailItems({Stored("药", 7001, 1000, 10)}, 0);
  goods->GoodsSelected = 0;
  goods->DropGoodsAtIndex(9);
  EXPECT_EQ(goods->GoodsList.size(), 1u);
  EXPECT_EQ(goods->GoodsSelected, 0);
  goods->SetGoodsList(Rows(2), false);
  goods->DropGoodsAtIndex(100);
  EXPECT_EQ(goods->GoodsList.size(), 2u);
}

TEST_F(GoodsMenuTest, TheDialogsSubWindowCloseFreesTheLists) {
  goods->SetStoredItems({Stored("木剑", 5001, 1000, 1000)});
  goods->GoodsSelected = 0;
  dlg->HideMerchantSubWindows();
  EXPECT_FALSE(goods->DMenuDlg->Visible);
  EXPECT_TRUE(goods->GoodsList.empty());
  EXPECT_TRUE(StoredItems.empty());
  EXPECT_FALSE(goods->GoodsStoredMode);
  EXPECT_EQ(goods->GoodsSelected, -1);
}

// Next moves a page of nine only while rows lie below the ten shown: a list
// of exactly one page (or exactly two) stays put at its end.
TEST_F(GoodsMenuTest, NextStopsWhereTheLastRowIsShown) {
  const struct {
    int rows;
    std::vector<int> tops;  // after each press of Next
  } cases[] = {{10, {0, 0}}, {11, {9, 9}}, {19, {9, 9}}, {20, {9, 18, 18}}};
  for (const auto& c : cases) {
    goods->SetGoodsList(Rows(c.rows), false);
    goods->GoodsTopIndex = 0;
    for (std::size_t i = 0; i < c.tops.size(); ++i) {
      ClickOn(*goods->DMenuNext);
      EXPECT_EQ(goods->GoodsTopIndex, c.tops[i]) << c.rows << " rows, press " << i + 1;
    }
  }
}

// Prev goes back nine rows (one row of the page stays in view) and stops at
// the first: from the last top, from a top below nine and from the first.
TEST_F(GoodsMenuTest, PrevStepsBackNineRowsAndStopsAtTheFirst) {
  const struct {
    int top;
    std::vector<int> tops;  // after each press of Prev
  } cases[] = {{18, {9, 0, 0}}, {10, {1, 0}}, {9, {0}}, {1, {0}}, {0, {0}}};
  for (const auto& c : cases) {
    goods->SetGoodsList(Rows(28), false);
    goods->GoodsTopIndex = c.top;
    for (std::size_t i = 0; i < c.tops.size(); ++i) {
      ClickOn(*goods->DMenuPrev);
      EXPECT_EQ(goods->GoodsTopIndex, c.tops[i]) << "from " << c.top << ", press " << i + 1;
    }
  }
  EXPECT_TRUE(npc.sent.empty());
}

// A click on the menu picks a row inside 14..279 by 32..160 of the window
// and only a row the list holds: each edge's last point inside and the first
// one past it, with the other coordinate well inside.
TEST_F(GoodsMenuTest, AClickPicksARowOnlyInsideEachEdgeOfTheRows) {
  goods->SetGoodsList(Rows(11), false);
  const struct {
    int top, u, v;
    int selected;  // -1: nothing picked
  } cases[] = {{0, 14, 40, 0},   {0, 13, 40, -1},  {0, 279, 40, 0},  {0, 280, 40, -1}, {0, 100, 32, 0},
               {0, 100, 31, -1}, {0, 100, 44, 0},  {0, 100, 45, 1},  {0, 100, 160, 9}, {0, 100, 161, -1},
               {9, 100, 45, 10}, {9, 100, 58, -1}};
  const TDWindow& w = *goods->DMenuDlg;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.top << " at " << c.u << "," << c.v);
    goods->GoodsTopIndex = c.top;
    goods->GoodsSelected = -1;
    ClickAt(w.GLeft + c.u, w.GTop + c.v);
    EXPECT_EQ(goods->GoodsSelected, c.selected);
  }
}

}  // namespace
