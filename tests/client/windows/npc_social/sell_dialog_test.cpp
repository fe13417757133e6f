#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/sell_pending.h"
#include "client/windows/npc_social/sell_dialog.h"
#include "client/windows/npc_social/deal_window.h"
#include "client/windows/npc_social/trade_windows.h"
#include "tests/client/windows/glyph_font.h"
#include "tests/client/windows/npc_social/npc_social_fixture.h"

namespace {

class SellDialogTest : public NpcSocialTest {
 protected:
  void Hold(const TGameItem& item, int32_t source) {
    HoldingItem = true;
    HeldItem = item;
    HeldItemSource = source;
  }
  void ClickSpot() { ClickOn(*sell->DSellDlgSpot); }
  void ClickOk() { ClickOn(*sell->DSellDlgOk); }
};

TEST_F(SellDialogTest, OpeningEmptiesTheSpotIntoTheBagAndTitlesTheMode) {
  struct Case {
    TSellMode mode;
    std::string title;
  };
  SubmitCaption = "交出信物";
  const Case cases[] = {{TSellMode::Sell, "出售: "},     {TSellMode::Repair, "修理: "},
                        {TSellMode::Storage, " 保管物品"}, {TSellMode::GiveWine, "请酒"},
                        {TSellMode::GiveItem, "交出信物"}};
  for (const Case& c : cases) {
    SellDlgItem = MakeItem("木剑", 5, 1);
    SellPriceText = "9 金币";
    Find("DMenuDlg")->SetVisible(true);
    sell->OpenSellWindow(c.mode);
    EXPECT_EQ(sell->Title(), c.title);
    EXPECT_TRUE(ItemIsEmpty(SellDlgItem));
    EXPECT_EQ(SellPriceText, "");
    EXPECT_FALSE(Find("DMenuDlg")->Visible);
  }
  EXPECT_EQ(CountBagItemByName("木剑"), 1);  // the same item, stored once
  EXPECT_TRUE(sell->DSellDlg->Visible);
  EXPECT_EQ(sell->DSellDlg->GLeft, 260);
  EXPECT_EQ(sell->DSellDlg->GTop, 176);
  EXPECT_EQ(Find("DItemBag")->GLeft, 440);
  EXPECT_TRUE(Find("DItemBag")->Visible);
}

// The window's picture where it stands; the OK button's picture only while
// it is pressed.
TEST_F(SellDialogTest, DrawsItsPictureAndTheOkPictureOnlyWhilePressed) {
  sell->OpenSellWindow(TSellMode::Sell);
  const auto drawn = [&](float x, float y, float w, float h) {
    bool found = false;
    for (const DrawnQuad& q : Quads()) found |= q.x == x && q.y == y && q.w == w && q.h == h;
    return found;
  };
  Quads();
  form->DBackground.DirectPaint(Screen());
  EXPECT_TRUE(drawn(260, 176, 140, 180));
  form->DBackground.DirectPaint(Screen());
  EXPECT_FALSE(drawn(260 + 82, 176 + 140, 36, 35));
  TDButton& ok = *sell->DSellDlgOk;
  form->DBackground.MouseDown(plat::app::mbLeft, plat::app::ssLeft, 260 + 90, 176 + 150);
  EXPECT_TRUE(ok.Pressed);
  form->DBackground.DirectPaint(Screen());
  EXPECT_TRUE(drawn(260 + 82, 176 + 140, 36, 35));
  form->DBackground.MouseUp(plat::app::mbLeft, 0, 260 + 90, 176 + 150);
}

TEST_F(SellDialogTest, TheSpotTakesBagItemsSwapsAndRefusesOtherSources) {
  sell->OpenSellWindow(TSellMode::Sell);
  // Items of other windows and gold are refused silently.
  for (int32_t source : {-1, -97, -98, -250}) {
    Hold(MakeItem("金币", 0, 9), source);
    ClickSpot();
    EXPECT_TRUE(ItemIsEmpty(SellDlgItem)) << source;
  }
  EXPECT_FALSE(PriceQueryPending);
  Hold(MakeItem("木剑", 5, 1), 8);
  ClickSpot();
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(ItemName(SellDlgItem), "木剑");
  EXPECT_TRUE(PriceQueryPending);
  EXPECT_EQ(PriceQueryTick, plat::clock::GetTickCount());
  // A bag item on the occupied spot swaps: the former stays on the cursor.
  Hold(MakeItem("铁剑", 5, 2), 9);
  ClickSpot();
  EXPECT_EQ(ItemName(SellDlgItem), "铁剑");
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(ItemName(HeldItem), "木剑");
  EXPECT_EQ(HeldItemSource, -99);
  // Put back, then picked up with empty hands.
  ClickSpot();
  EXPECT_EQ(ItemName(SellDlgItem), "木剑");
  EXPECT_EQ(ItemName(HeldItem), "铁剑");
  HoldingItem = false;
  ZeroItem(HeldItem);
  ClickSpot();
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(HeldItemSource, -99);
  EXPECT_TRUE(ItemIsEmpty(SellDlgItem));
  EXPECT_TRUE(npc.sent.empty());
}

// OK hands the spot's item over; the next OK goes out once an answer came
// or five seconds passed, and each item waits for its own answer.
TEST_F(SellDialogTest, OkHandsItemsOverOncePerFiveSecondsOrAnswer) {
  sell->OpenSellWindow(TSellMode::Storage);
  ClickOk();  // empty spot
  EXPECT_TRUE(npc.sent.empty());
  Hold(MakeItem("木剑", 5, 0x12345), 8);
  ClickSpot();
  ClickOk();
  EXPECT_EQ(npc.sent, (std::vector<std::string>{"hand 2 77 74565 木剑"}));
  EXPECT_TRUE(ItemIsEmpty(SellDlgItem));
  EXPECT_TRUE(dlg->Guarded());
  Hold(MakeItem("铁剑", 5, 2), 9);
  ClickSpot();
  clock_.Advance(4999);
  ClickOk();  // still guarded
  EXPECT_EQ(npc.sent.size(), 1u);
  EXPECT_EQ(ItemName(SellDlgItem), "铁剑");
  clock_.Advance(1);  // no answer yet, but the guard is over
  ClickOk();
  ASSERT_EQ(npc.sent.size(), 2u);
  EXPECT_EQ(npc.sent.back(), "hand 2 77 2 铁剑");
  ASSERT_EQ(SellPendingItems.size(), 2u);
  EXPECT_EQ(ItemName(SellPendingItems[0].Item), "木剑");
  EXPECT_EQ(ItemName(SellPendingItems[1].Item), "铁剑");
  // An answer ends the guard at once.
  Hold(MakeItem("布衣", 10, 3), 10);
  ClickSpot();
  ClickOk();
  EXPECT_EQ(npc.sent.size(), 2u);
  dlg->NpcClickGuardUntil = plat::clock::GetTickCount();  // as an answer does
  ClickOk();
  EXPECT_EQ(npc.sent.size(), 3u);
  EXPECT_EQ(SellPendingItems.size(), 3u);
}

TEST_F(SellDialogTest, CloseButtonReturnsTheSpotItemAndTheHintShowsLeftAbove) {
  sell->OpenSellWindow(TSellMode::Repair);
  Hold(MakeItem("木剑", 5, 1), 8);
  ClickSpot();
  TDButton& spot = *sell->DSellDlgSpot;
  sell->DSellDlgSpotMouseMove();
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_EQ(overlay_.hints[0].x, spot.ParentToScreenX(spot.GLeft) - 180);
  EXPECT_EQ(overlay_.hints[0].y, spot.ParentToScreenY(spot.GTop) - 52);
  ClickOn(*sell->DSellDlgClose);
  EXPECT_FALSE(sell->DSellDlg->Visible);
  EXPECT_TRUE(ItemIsEmpty(SellDlgItem));
  EXPECT_EQ(CountBagItemByName("木剑"), 1);
}

// The sell spot and the trade offer's cells over the recording canvas, their
// texts read back from the glyph atlas.
class ItemCountDrawTest : public WithGlyphFont<NpcSocialTest> {
 protected:
  void SetUp() override {
    WriteSparseLibrary("Items", 3, {{1, {30, 20}}});
    WithGlyphFont<NpcSocialTest>::SetUp();
  }
  std::vector<std::string> WhiteTexts(const std::function<void()>& Paint) {
    Quads();
    Paint();
    std::vector<std::string> out;
    for (const GlyphText& t : Texts(Quads(), 0xFFFFFF)) out.push_back(t.text);
    return out;
  }
};

// A stacking item shows its count in the sell spot and in an offer cell from
// a stack of two up; a stack of one or none shows no count.
TEST_F(ItemCountDrawTest, AStackingItemShowsItsCountFromAStackOfTwoUp) {
  const struct {
    uint16_t stackMax;
    bool shown;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
  sell->OpenSellWindow(TSellMode::Sell);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stackMax);
    TGameItem item = MakeItem("金疮药", 0, 1);
    item.Def.Look = 1;
    item.Def.StackMax = c.stackMax;
    item.Dura = 7;
    const std::vector<std::string> count = c.shown ? std::vector<std::string>{"7"} : std::vector<std::string>{};
    SellDlgItem = item;
    EXPECT_EQ(WhiteTexts([&] { sell->DSellDlgSpotDirectPaint(Screen()); }), count);
    DealItems[0] = item;
    EXPECT_EQ(WhiteTexts([&] { TradeWindows.Deal->DDGridGridPaint(0, 0, TRect{0, 0, 38, 32}, Screen()); }), count);
  }
  ZeroItem(SellDlgItem);
  ZeroItem(DealItems[0]);
}

}  // namespace
