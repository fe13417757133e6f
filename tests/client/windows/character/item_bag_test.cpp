#include <gtest/gtest.h>

#include "client/windows/bar_family.h"
#include "client/windows/character/bag_state.h"
#include "tests/client/windows/character/bag_fixture.h"

namespace {

using plat::app::ssCtrl;
using plat::app::ssRight;
using plat::app::ssShift;

using Log = std::vector<std::string>;

TEST_F(BagTest, PickUpSwapAndPlace) {
  const TGameItem sword = MakeItem("木剑", 5, 11), robe = MakeItem("布衣", 10, 12);
  BagItems[6] = sword;
  BagItems[7] = robe;
  Click(8);  // nothing held, empty cell
  EXPECT_FALSE(HoldingItem);
  Click(6);
  ASSERT_TRUE(HoldingItem);
  EXPECT_EQ(HeldItemSource, 6);
  EXPECT_TRUE(SameItem(HeldItem, sword));
  EXPECT_TRUE(ItemIsEmpty(BagItems[6]));
  Click(7);  // occupied: swap, the cursor now holds the robe from slot 7
  EXPECT_TRUE(SameItem(BagItems[7], sword));
  EXPECT_TRUE(SameItem(HeldItem, robe));
  EXPECT_EQ(HeldItemSource, 7);
  Click(30);
  EXPECT_FALSE(HoldingItem);
  EXPECT_TRUE(SameItem(BagItems[30], robe));
  EXPECT_TRUE(services.sent.empty());
}

TEST_F(BagTest, ItemsFromWornSlotsAreTakenOffThroughTheServer) {
  struct Case {
    int32_t source;
    std::string request;
  };
  const Case cases[] = {{-8, "takeoff 7 21 戒指"},     {-1, "takeoff 0 21 戒指"},   {-15, "takeoff 14 21 戒指"},
                        {-101, "takeoff 100 21 戒指"}, {-126, "takeoff 125 21 戒指"}, {-144, "takeoff 143 21 戒指"}};
  const TGameItem ring = MakeItem("戒指", 22, 21);
  BagItems[9] = MakeItem("蜡烛", 3, 22);
  for (const Case& c : cases) {
    services.sent.clear();
    ZeroItem(WaitingItem.Item);
    Hold(ring, c.source);
    Click(9);
    EXPECT_EQ(services.sent, Log{c.request}) << c.source;
    EXPECT_FALSE(HoldingItem);
    EXPECT_EQ(WaitingItem.Source, c.source);
    EXPECT_TRUE(SameItem(WaitingItem.Item, ring));
    EXPECT_EQ(ItemName(BagItems[9]), "蜡烛");  // the clicked cell is unchanged
  }
  // A second take-off while the first waits is refused: the item stays held.
  const TGameItem necklace = MakeItem("项链", 19, 23);
  Hold(necklace, -4);
  services.sent.clear();
  Click(10);
  EXPECT_TRUE(services.sent.empty());
  EXPECT_TRUE(HoldingItem);
  EXPECT_TRUE(SameItem(WaitingItem.Item, ring));
}

TEST_F(BagTest, MatchingStacksMergeThroughTheServerOtherwiseTheySwap) {
  struct Case {
    const char* what;
    int32_t source;
    uint16_t heldDura, slotDura;
    bool ready;
    uint32_t sinceMerge;
    bool merges;
  };
  const Case cases[] = {
      {"matching", 12, 3, 4, true, 600, true},       {"from belt slot 0", 0, 3, 4, true, 600, false},
      {"held stack full", 12, 10, 4, true, 600, false}, {"target full", 12, 3, 10, true, 600, false},
      {"awaiting an answer", 12, 3, 4, false, 600, false}, {"within 500 ms", 12, 3, 4, true, 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services.sent.clear();
    ZeroItem(WaitingItem.Item);
    ItemOpReady = c.ready;
    UiClickTick = plat::clock::GetTickCount() - c.sinceMerge;
    BagItems[20] = MakeItem("金创药", 0, 31, c.slotDura, 10, 10);
    Hold(MakeItem("金创药", 0, 32, c.heldDura, 10, 10), c.source);
    Click(20);
    if (c.merges) {
      EXPECT_EQ(services.sent, Log{"merge 31 3 1 32"});
      EXPECT_FALSE(HoldingItem);
      EXPECT_EQ(WaitingItem.Item.MakeIndex, 32);
      EXPECT_FALSE(ItemOpReady);
      EXPECT_EQ(ItemQueryTick, plat::clock::GetTickCount());
    } else {
      EXPECT_TRUE(services.sent.empty());
      EXPECT_TRUE(HoldingItem);
      EXPECT_EQ(HeldItem.MakeIndex, 31);  // swapped
      EXPECT_EQ(BagItems[20].MakeIndex, 32);
    }
  }
}

TEST_F(BagTest, SplitPromptChecksTheCount) {
  BagItems[15] = MakeItem("金创药", 0, 41, 20, 50, 50);
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"0", ""}, {"00012a", ""}, {"123456", ""}, {"70000", ""}, {"12", "split 41 12 1 金创药"}};
  for (const auto& [typed, request] : cases) {
    services.sent.clear();
    services.boxes.clear();
    services.answers = {typed};
    Move(15, ssShift | ssRight);
    ASSERT_FALSE(services.boxes.empty());
    EXPECT_EQ(services.boxes[0], "请输入你需要拆分的物品数量：");
    if (request.empty()) {
      EXPECT_EQ(services.boxes, (Log{"请输入你需要拆分的物品数量：", "您输入的数值不正确，请重新输入！"})) << typed;
      EXPECT_TRUE(services.sent.empty()) << typed;
    } else {
      EXPECT_EQ(services.sent, Log{request});
      EXPECT_EQ(SplitCount, 12);
    }
  }
  // A single item has nothing to split: the move shows its hint.
  BagItems[16] = MakeItem("金创药", 0, 42, 1, 50, 50);
  services.boxes.clear();
  Move(16, ssShift | ssRight);
  EXPECT_TRUE(services.boxes.empty());
}

TEST_F(BagTest, CtrlClickGivesTheClickedSlotToTheHeroOnceEveryFiveSeconds) {
  HeroActor = &heroActor;
  BagItems[12] = MakeItem("木剑", 5, 51);
  BagItems[13] = MakeItem("布衣", 10, 52);
  Hold(MakeItem("蜡烛", 3, 53), 30);  // the held item's source plays no part
  Click(12, ssCtrl);
  EXPECT_EQ(services.sent, Log{"tohero 12 51 木剑"});
  EXPECT_TRUE(ItemIsEmpty(BagItems[12]));
  EXPECT_EQ(HeroWaitingItem.Item.MakeIndex, 51);
  EXPECT_FALSE(ItemOpReady);
  // Within 5 s of a split, merge or refresh Ctrl is an ordinary click.
  ZeroItem(HeroWaitingItem.Item);
  ItemQueryTick = plat::clock::GetTickCount() - 5000;
  services.sent.clear();
  Click(13, ssCtrl);
  EXPECT_TRUE(services.sent.empty());
  EXPECT_EQ(HeldItem.MakeIndex, 52);  // swapped with the held candle
}

TEST_F(BagTest, RightDragSendsOneTransferAtATime) {
  HeroActor = &heroActor;
  BagItems[6] = MakeItem("木剑", 5, 61);
  BagItems[7] = MakeItem("布衣", 10, 62);
  Move(6, ssRight);
  EXPECT_EQ(services.sent, Log{"tohero 6 61 木剑"});
  EXPECT_TRUE(ItemIsEmpty(BagItems[6]));
  Move(7, ssRight);  // the first still waits for its answer
  EXPECT_EQ(services.sent, Log{"tohero 6 61 木剑"});
  EXPECT_EQ(BagItems[7].MakeIndex, 62);
  EXPECT_EQ(HeroWaitingItem.Item.MakeIndex, 61);
  // Without a hero nothing moves.
  ZeroItem(HeroWaitingItem.Item);
  HeroActor = nullptr;
  Move(7, ssRight);
  EXPECT_EQ(services.sent.size(), 1u);
}

TEST_F(BagTest, ShiftClickPutsALinkIntoTheChatLineEvenWhileAnItemIsHeld) {
  BagItems[8] = MakeItem("木剑", 5, 71);
  Hold(MakeItem("蜡烛", 3, 72), 9);
  FocusedControl = nullptr;
  Click(8, ssShift);
  TDEdit& edit = *form->BarFamily->Chat.DEditsay;
  EXPECT_TRUE(edit.Visible);
  EXPECT_EQ(edit.GetText(), "{木剑=71}");
  EXPECT_EQ(FocusedControl, &edit);
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(HeldItem.MakeIndex, 72);
}

TEST_F(BagTest, DoubleClickUsesOrArmsTheAutomaticEquipping) {
  BagItems[10] = MakeItem("金创药", 0, 81);
  BagItems[11] = MakeItem("木剑", 5, 82);
  DblClick(10);
  DblClick(11);  // not usable from here
  EXPECT_EQ(services.sent, Log{"eat 10"});
  // The first click picks the sword up; the double click finds the slot
  // empty and arms the equipping; the next move over the grid equips.
  services.sent.clear();
  Click(11);
  DblClick(11);
  EXPECT_TRUE(BagAutoEquipArmed);
  Click(11);
  EXPECT_FALSE(HoldingItem);
  Move(11);
  EXPECT_EQ(services.sent, Log{"equip 1 11"});
  EXPECT_FALSE(BagAutoEquipArmed);
  // A scroll held over its own empty slot is used; Ctrl puts it back.
  services.sent.clear();
  BagItems[12] = MakeItem("回城卷", 2, 83);
  Click(12);
  DblClick(12);
  EXPECT_EQ(services.sent, Log{"eat -1"});
  Hold(MakeItem("回城卷", 2, 84), 13);
  services.ctrl = true;
  DblClick(13);
  EXPECT_FALSE(HoldingItem);
  EXPECT_GE(FindBagItem(MakeItem("回城卷", 2, 84)), 0);
}

// A held item double-clicked over an empty slot that is not its own: the
// kinds 48, 50, 51 and a kind-60 item of a shape other than 0 are used, any
// other kind arms the automatic equipping.
TEST_F(BagTest, HeldKindsThatADoubleClickOnAnotherEmptySlotUses) {
  const struct {
    uint8_t kind;
    uint16_t shape;
    bool used;
  } cases[] = {{48, 0, true}, {50, 0, true}, {51, 0, true}, {60, 1, true},
               {49, 0, false}, {52, 0, false}, {60, 0, false}, {47, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.shape));
    services.sent.clear();
    BagAutoEquipArmed = false;
    TGameItem item = MakeItem("物", c.kind, 85);
    item.Def.Shape = c.shape;
    Hold(item, 20);
    DblClick(21);
    EXPECT_EQ(services.sent, c.used ? Log{"eat -1"} : Log{});
    EXPECT_EQ(BagAutoEquipArmed, !c.used);
  }
  BagAutoEquipArmed = false;
}

TEST_F(BagTest, RefreshIsRefusedWhileAnotherItemWindowIsOpenOrWithinFiveSeconds) {
  // The trade window's stand-in (its family lives in another library).
  TDWindow deal;
  deal.Name = "DDealDlg";
  deal.Visible = false;
  deal.SetDParent(&form->DBackground);
  deal.SetVisible(true);
  bag().DItemBag.SetVisible(true);
  bag().DArrangementClick(&bag().DArrangement);
  EXPECT_EQ(services.chat, Log{"请关闭交易在刷新背包... " + std::to_string(0xFDFDFD)});
  EXPECT_TRUE(services.sent.empty());
  deal.SetVisible(false);
  services.chat.clear();
  UsedStackItem = MakeItem("金创药", 0, 91);
  bag().DArrangementClick(&bag().DArrangement);
  hero().DHeroItemBag.SetVisible(true);
  bag().DArrangementClick(&bag().DArrangement);
  EXPECT_EQ(services.sent, Log{"bag"});
  EXPECT_TRUE(ItemIsEmpty(UsedStackItem));
  EXPECT_EQ(services.chat, Log{"请稍后使用刷新功能... " + std::to_string(0xFDFDFD)});
  clock.Advance(5001);
  bag().DArrangementClick(&bag().DArrangement);
  EXPECT_EQ(services.sent, (Log{"bag", "bag", "herobag"}));
  player.Dead = true;
  clock.Advance(5001);
  bag().DArrangementClick(&bag().DArrangement);
  EXPECT_EQ(services.sent.size(), 3u);
}

TEST_F(BagTest, GoldButtonTakesAndPutsBackTheGold) {
  bag().DGoldClick(&bag().DGold);
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(HeldItemSource, -98);
  EXPECT_EQ(ItemName(HeldItem), "金币");
  EXPECT_EQ(services.sent, Log{"sound 106"});
  BagItems[6] = MakeItem("木剑", 5, 95);
  Click(6);  // the grid ignores gold
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(BagItems[6].MakeIndex, 95);
  bag().DGoldClick(&bag().DGold);
  EXPECT_FALSE(HoldingItem);
  player.Gold = 0;
  bag().DGoldClick(&bag().DGold);
  EXPECT_FALSE(HoldingItem);
}

TEST_F(BagTest, HintColourAndPlace) {
  BagItems[15] = MakeItem("木剑", 5, 101, 0, 4000);
  Move(15);  // column 1, row 1
  ASSERT_EQ(services.hints.size(), 1u);
  const auto& h = services.hints[0];
  const TDGrid& g = bag().DItemGrid;
  EXPECT_EQ(h.x, g.ParentToScreenX(g.GLeft) + 38);
  EXPECT_EQ(h.y, g.ParentToScreenY(g.GTop) + 70);
  EXPECT_EQ(h.color, 0x1515FFu);  // worn out, whatever the requirements say
  EXPECT_EQ(h.kind, 2);
  EXPECT_EQ(h.text.rfind("~木剑\\", 0), 0u);
  EXPECT_TRUE(ItemIsEmpty(HintItem));
  EXPECT_EQ(MouseItem.MakeIndex, 101);
}

TEST_F(BagTest, HeroBagLiveCellsFollowTheSize) {
  HeroActor = &heroActor;
  HeroBagSize = 10;
  HeroBagItems[11] = MakeItem("木剑", 5, 111);  // row 3: beyond the size
  HeroClick(11);
  EXPECT_FALSE(HeroHoldingItem);
  HeroMove(11);
  EXPECT_TRUE(services.hints.empty());
  HeroBagItems[3] = MakeItem("布衣", 10, 112);
  HeroClick(3);
  EXPECT_TRUE(HeroHoldingItem);
  EXPECT_EQ(HeroHeldItemSource, 3);
  // A hostile size from the server never reaches past the array.
  HeroBagSize = 1000;
  EXPECT_EQ(hero().LiveSlot(4, 7), 39);
  HeroBagSize = -5;
  EXPECT_EQ(hero().LiveSlot(0, 0), -1);
}

TEST_F(BagTest, HeroBagTakesThePlayersItemsAndGivesItsOwnBack) {
  HeroActor = &heroActor;
  HeroBagSize = 20;
  // The player's sword from bag slot 9, dropped on any hero cell.
  Hold(MakeItem("木剑", 5, 121), 9);
  HeroClick(17);
  EXPECT_EQ(services.sent, Log{"tohero 246 121 木剑"});  // low byte of -(9 + 1)
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(HeroWaitingItem.Source, 9);
  // Equipment held by the player stays on the cursor; the player's gold is sent.
  services.sent.clear();
  ZeroItem(HeroWaitingItem.Item);
  Hold(MakeItem("项链", 19, 122), -3);
  HeroClick(0);
  EXPECT_TRUE(HoldingItem);
  EXPECT_TRUE(services.sent.empty());
  Hold(MakeItem("金币", 0, 0), -98);
  HeroClick(0);
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(services.sent, Log{"tohero 97 0 金币"});  // low byte of -(-98 + 1)
  EXPECT_EQ(HeroWaitingItem.Source, -98);
  services.sent.clear();
  // Ctrl + click and the right-button drag send the clicked slot.
  HeroBagItems[2] = MakeItem("布衣", 10, 123);
  HeroBagItems[4] = MakeItem("头盔", 15, 124);
  HeroClick(2, ssCtrl);
  HeroMove(4, ssRight);  // waits: the first is not answered yet
  EXPECT_EQ(services.sent, Log{"fromhero 2 123 布衣"});
  ZeroItem(WaitingItem.Item);
  HeroMove(4, ssRight);
  EXPECT_EQ(services.sent, (Log{"fromhero 2 123 布衣", "fromhero 4 124 头盔"}));
  // Hero equipment slot 14 (-15) is placed without a request; slot 0 is taken off.
  services.sent.clear();
  HeroHoldingItem = true;
  HeroHeldItem = MakeItem("勋章", 18, 125);
  HeroHeldItemSource = -15;
  HeroClick(5);
  EXPECT_FALSE(HeroHoldingItem);
  EXPECT_EQ(HeroBagItems[5].MakeIndex, 125);
  ZeroItem(HeroWaitingItem.Item);
  HeroHoldingItem = true;
  HeroHeldItem = MakeItem("布衣", 10, 126);
  HeroHeldItemSource = -1;
  HeroClick(6);
  EXPECT_EQ(services.sent, Log{"herotakeoff 0 126 布衣"});
}

TEST_F(BagTest, HeroStacksMergeWithTheHeroOwner) {
  HeroActor = &heroActor;
  HeroBagSize = 10;
  HeroBagItems[1] = MakeItem("金创药", 0, 131, 2, 10, 10);
  HeroBagItems[2] = MakeItem("金创药", 0, 132, 3, 10, 10);
  HeroClick(2);
  HeroClick(1);
  EXPECT_EQ(services.sent, Log{"merge 131 3 2 132"});
  EXPECT_EQ(WaitingItem.Item.MakeIndex, 132);
  EXPECT_FALSE(HeroHoldingItem);
  // The hero's split goes out with Tag 2.
  services.sent.clear();
  services.answers = {"1"};
  HeroMove(1, ssShift | ssRight);
  EXPECT_EQ(services.sent, Log{"split 131 1 2 金创药"});
}

TEST_F(BagTest, HeroDoubleClickOnAnEmptyCellWhileOnlyThePlayerHoldsDoesNothing) {
  HeroActor = &heroActor;
  HeroBagSize = 10;
  Hold(MakeItem("金创药", 0, 141), 6);
  HeroDblClick(3);
  EXPECT_TRUE(services.sent.empty());
  EXPECT_FALSE(HeroBagAutoEquipArmed);
  HeroBagItems[4] = MakeItem("金创药", 0, 142);
  HeroDblClick(4);
  EXPECT_EQ(services.sent, Log{"heroeat 4"});
}

TEST_F(BagTest, HeroBagWindowFollowsTheSizeFromTheNextFrame) {
  HeroActor = &heroActor;
  struct Case {
    int32_t size, image, rows, top, height;
  };
  const Case cases[] = {{10, 141, 2, 25, 63},  {20, 142, 4, 25, 133}, {30, 143, 6, 23, 203},
                        {35, 144, 7, 22, 238}, {40, 145, 8, 22, 273}, {33, 145, 8, 22, 273}};
  for (const Case& c : cases) {
    HeroBagSize = c.size;
    hero().DHeroItemBagDirectPaint(&hero().DHeroItemBag, nullptr);
    EXPECT_EQ(hero().DHeroItemBag.ImageIndex, c.image) << c.size;
    EXPECT_EQ(hero().DHeroItemGrid.RowCount, c.rows) << c.size;
    EXPECT_EQ(hero().DHeroItemGrid.GTop, c.top) << c.size;
    EXPECT_EQ(hero().DHeroItemGrid.GHeight, c.height) << c.size;
  }
}

TEST_F(BagTest, WarehouseButtonSendsItsCommandOncePerTenMilliseconds) {
  bag().DArrangementExClick(&bag().DArrangementEx);
  bag().DArrangementExClick(&bag().DArrangementEx);
  clock.Advance(11);
  bag().DArrangementExClick(&bag().DArrangementEx);
  EXPECT_EQ(services.sent, (Log{"menu @MaterialWarehouse", "menu @MaterialWarehouse"}));
}

// For every hero bag size the last slot is live and the next one is not.
TEST_F(BagTest, TheLastHeroSlotOfEachSizeIsLiveAndTheNextIsNot) {
  for (int32_t size : {10, 20, 30, 35, 40}) {
    HeroBagSize = size;
    EXPECT_EQ(hero().LiveSlot((size - 1) % 5, (size - 1) / 5), size - 1) << size;
    EXPECT_EQ(hero().LiveSlot(size % 5, size / 5), -1) << size;
  }
  HeroBagSize = 53;  // clamped to the 52 slots there are
  EXPECT_EQ(hero().LiveSlot(1, 10), 51);
  EXPECT_EQ(hero().LiveSlot(2, 10), -1);
}

// A double click in the hero bag uses kinds up to 4 and kind 31; any other
// kind is armed to be worn, and the next move wears it on the hero.
TEST_F(BagTest, HeroDoubleClickUsesKindsUpToFourAndArmsTheRest) {
  HeroActor = &heroActor;
  HeroBagSize = 10;
  const struct {
    uint8_t kind;
    bool used;
  } cases[] = {{0, true}, {4, true}, {31, true}, {5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.kind});
    services.sent.clear();
    HeroBagAutoEquipArmed = false;
    HeroBagItems[9] = MakeItem("物", c.kind, 150);
    HeroDblClick(9);
    EXPECT_EQ(services.sent, c.used ? Log{"heroeat 9"} : Log{});
    // Held from this slot: kinds up to 4 are used, others armed.
    HeroHoldingItem = true;
    HeroHeldItem = HeroBagItems[9];
    HeroHeldItemSource = 9;
    ZeroItem(HeroBagItems[9]);
    services.sent.clear();
    HeroDblClick(9);
    const bool eaten = c.kind <= 4;
    EXPECT_EQ(services.sent, eaten ? Log{"heroeat -1"} : Log{});
    EXPECT_EQ(HeroBagAutoEquipArmed, !eaten);
    HeroHoldingItem = false;
    ZeroItem(HeroHeldItem);
  }
  // Armed: the next move over the bag wears the slot's item on the hero.
  ASSERT_TRUE(HeroBagAutoEquipArmed);
  services.sent.clear();
  HeroMove(7);
  EXPECT_EQ(services.sent, Log{"equip 2 7"});
  EXPECT_FALSE(HeroBagAutoEquipArmed);
}

// The second press of the double click that armed the wearing is still
// down: moves with the left button held change nothing, in the player's bag
// and in the hero's; after the release the first move puts the item back
// into its cell and the next wears it.
TEST_F(BagTest, TheWearOfADoubleClickWaitsForTheReleaseOfItsSecondPress) {
  HeroActor = &heroActor;
  HeroBagSize = 10;
  const struct {
    const char* name;
    bool hero;
    int slot;
    const char* wear;
  } cases[] = {{"player", false, 11, "equip 1 11"}, {"hero", true, 7, "equip 2 7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services.sent.clear();
    (c.hero ? HeroBagItems : BagItems)[c.slot] = MakeItem("木剑", 5, 160);
    auto click = [&](TShiftState Shift = 0) { c.hero ? HeroClick(c.slot, Shift) : Click(c.slot, Shift); };
    auto move = [&](TShiftState Shift = 0) { c.hero ? HeroMove(c.slot, Shift) : Move(c.slot, Shift); };
    bool& armed = c.hero ? HeroBagAutoEquipArmed : BagAutoEquipArmed;
    bool& holding = c.hero ? HeroHoldingItem : HoldingItem;
    click();
    c.hero ? HeroDblClick(c.slot) : DblClick(c.slot);
    ASSERT_TRUE(armed);
    for (int i = 0; i < 3; ++i) {
      clock.Advance(200);
      move(plat::app::ssLeft);
    }
    EXPECT_TRUE(armed);
    EXPECT_TRUE(holding);
    EXPECT_TRUE(services.sent.empty());
    move();
    EXPECT_FALSE(holding);
    clock.Advance(200);
    move();
    EXPECT_EQ(services.sent, Log{c.wear});
    EXPECT_FALSE(armed);
  }
}

// A stack of two is the smallest the hero's split asks about.
TEST_F(BagTest, TheHerosSplitStartsAtAStackOfTwo) {
  HeroActor = &heroActor;
  HeroBagSize = 10;
  for (uint16_t count : {1, 2}) {
    services.boxes.clear();
    services.answers = {"1"};
    HeroBagItems[9] = MakeItem("金创药", 0, 160, count, 10, 10);
    HeroMove(9, ssShift | ssRight);
    EXPECT_EQ(services.boxes.size(), count >= 2 ? 1u : 0u) << count;
  }
}

// Gold on the hero's cursor (from the trade or the bag) is never put into a
// hero bag cell.
TEST_F(BagTest, GoldOnTheHerosCursorStaysThere) {
  HeroActor = &heroActor;
  HeroBagSize = 10;
  for (int32_t source : {-97, -98}) {
    HeroHoldingItem = true;
    HeroHeldItem = MakeItem("金币", 0, 0);
    HeroHeldItemSource = source;
    HeroClick(3);
    EXPECT_TRUE(HeroHoldingItem) << source;
    EXPECT_TRUE(ItemIsEmpty(HeroBagItems[3])) << source;
  }
}

}  // namespace
