#include <set>

#include "client/state/bag_operations.h"
#include "client/state/library_table.h"
#include "client/world/actor.h"
#include "shared/message_codec.h"
#include "tests/client/windows/glyph_font.h"
#include "tests/client/windows/npc_social/npc_game_fixture.h"

namespace {

using Sent = std::vector<std::string>;

TGameItem Item(const std::string& name, int32_t id, uint8_t kind = 5) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Def.Kind = kind;
  item.Def.Look = 1;
  item.MakeIndex = id;
  item.Dura = item.DuraMax = 1000;
  return item;
}

// A list of `count` prizes with ids 101, 102, ...; the first entry allows `spins`.
std::string BoxBody(int count, int32_t spins = 3) {
  std::string body;
  for (int i = 0; i < count; ++i) {
    TBoxEntry e{};
    e.Code = static_cast<uint16_t>(900 + i);
    e.Amount = i + 1;
    e.SpinLimit = spins;
    e.Item = Item("奖品" + std::to_string(i), 101 + i);
    body += EncodeBuffer(&e, sizeof e) + "/";
  }
  return body;
}

class TreasureBoxTest : public NpcGameTest {
 protected:
  void SetUp() override {
    NpcGameTest::SetUp();
    me.Name = "勇士";
    PlayerActor = &me;
  }
  void TearDown() override {
    PlayerActor = nullptr;
    NpcGameTest::TearDown();
  }
  // A box of `type` with `count` prizes, opened.
  void Open(int type, int count, int32_t spins = 3) {
    box().ClientGetBoxItems(BoxBody(count, spins), type);
    box().BoxOpen();
    box().BoxNewLight = false;
    Paint();
  }
  void Step(uint32_t Ms) {
    clock_.Advance(Ms);
    Paint();
  }
  TActor me;
};

TEST_F(TreasureBoxTest, TheKeyOpensTheClosedBoxAndAnEmptyHandGivesItBack) {
  TGameItem chest = Item("宝箱", 61, 48);
  chest.Def.Variant = 7;  // the key number
  box().ShowClosedBox(chest);
  EXPECT_TRUE(box().DBoxs->Visible);
  EXPECT_FALSE(box().Belts[0]->Visible);

  HoldingItem = true;
  HeldItem = Item("铜钥匙", 62, 3);
  HeldItem.Def.Shape = 8;  // another box's key
  box().DBoxsClick();
  EXPECT_TRUE(services.sent.empty());
  HeldItem.Def.Shape = 7;
  box().DBoxsClick();
  EXPECT_EQ(services.sent, (Sent{"open 61 62"}));
  EXPECT_FALSE(HoldingItem);
  EXPECT_TRUE(ItemIsEmpty(HeldItem));
  EXPECT_EQ(box().BoxKeyItem.MakeIndex, 62);
  EXPECT_TRUE(box().BoxOpening);

  // The opening plays 7 frames of 200 ms, then the prizes show.
  box().ClientGetBoxItems(BoxBody(9), 0);
  for (int i = 0; i < 6; ++i) Step(201);
  EXPECT_TRUE(box().BoxOpening);
  Step(201);
  EXPECT_FALSE(box().BoxOpening);
  EXPECT_TRUE(box().Belts[0]->Visible);
  EXPECT_TRUE(box().DBoxsTautology->Visible);

  // SC_BOX_CLOSE gives the box and the key back.
  box().BoxClose();
  EXPECT_FALSE(box().DBoxs->Visible);
  int back = 0;
  for (const TGameItem& item : BagItems) back += item.MakeIndex == 61 || item.MakeIndex == 62;
  EXPECT_EQ(back, 2);

  services.sent.clear();
  box().ShowClosedBox(chest);
  HoldingItem = false;
  box().DBoxsClick();
  EXPECT_FALSE(box().DBoxs->Visible);
  EXPECT_EQ(box().BoxPos, -1);
}

// Leaving the game closes the box with its grid of prizes (a shown grid
// would keep the next closed box from taking a click).
TEST_F(TreasureBoxTest, LeavingTheGameClosesTheBoxAndItsGrid) {
  Open(3, 20);
  ASSERT_TRUE(box().Belts[kBoxPlaces - 1]->Visible);
  box().LeaveGame();
  EXPECT_FALSE(box().DBoxs->Visible);
  for (const TDButton* belt : box().Belts) EXPECT_FALSE(belt->Visible) << belt->Name;
  EXPECT_FALSE(box().DBoxsTautology->Visible);
  EXPECT_FALSE(box().DBoxsClose->Visible);
}

TEST_F(TreasureBoxTest, ListsAreCutAt20AndAnEmptyListShowsAnEmptyBox) {
  box().ClientGetBoxItems(BoxBody(25), 3);
  EXPECT_EQ(box().BoxEntries.size(), 20u);
  EXPECT_EQ(box().BoxItems[19].MakeIndex, 120);

  box().ClientGetBoxItems("", 1);
  EXPECT_TRUE(box().BoxEntries.empty());
  for (const TGameItem& item : box().BoxItems) EXPECT_TRUE(ItemIsEmpty(item));
  box().BoxOpen();
  Paint();
  clock_.Advance(2000);
  box().DBoxsTautologyClick();  // no entry to read its spins from
  box().DBoxsBelt1DblClick(box().Belts[8]);
  EXPECT_TRUE(services.sent.empty());
  EXPECT_TRUE(box().DBoxs->Visible);
}

TEST_F(TreasureBoxTest, AnItemMoveOutsideTheBoxChangesNothing) {
  Open(1, 12);
  box().BoxItems[12] = Item("旧奖品", 150);  // a place just past the list still holding a prize
  struct Case {
    uint16_t param, tag;
  } cases[] = {{3, 12}, {12, 11}, {3, 65535}, {4, 4}};
  for (const Case& c : cases) {
    box().BoxItemMove(c.param, c.tag);
    EXPECT_EQ(box().BoxEntries.size(), 12u) << c.param << "," << c.tag;
    EXPECT_EQ(box().BoxItems[3].MakeIndex, 104) << c.param << "," << c.tag;
    EXPECT_EQ(box().BoxItems[12].MakeIndex, 150) << c.param << "," << c.tag;
  }
  box().BoxItems[3] = TGameItem{};
  box().BoxItemMove(3, 11);
  EXPECT_EQ(box().BoxEntries.size(), 11u);
  EXPECT_EQ(box().BoxItems[3].MakeIndex, 112);
  EXPECT_TRUE(ItemIsEmpty(box().BoxItems[11]));
  EXPECT_EQ(box().BoxSelTag, 3);
}

TEST_F(TreasureBoxTest, TheLightRunsEightFastLapsAndStopsAtTheTarget) {
  Open(0, 9);
  box().BoxResult(104, 0, 0);  // the prize at place 3
  clock_.Advance(1001);
  box().DBoxsTautologyClick();
  EXPECT_EQ(services.sent, (Sent{"spin 0"}));
  Step(1);
  EXPECT_EQ(box().BoxPos, 0);  // from the centre the first step wraps and counts a lap
  EXPECT_EQ(box().BoxLaps, 1);
  Step(49);
  EXPECT_EQ(box().BoxPos, 0);
  Step(2);
  EXPECT_EQ(box().BoxPos, 1);  // laps 1 to 8 step every 50 ms
  int steps = 2;
  while (box().BoxRunning && steps < 200) {
    Step(401);
    ++steps;
  }
  EXPECT_EQ(steps, 68);
  EXPECT_EQ(box().BoxLaps, 9);
  EXPECT_EQ(box().BoxPos, 3);
}

TEST_F(TreasureBoxTest, ATakenRingPrizeMakesRoomForTheLastOuterPrize) {
  Open(1, 12, 5);
  box().BoxResult(104, 0, 0);
  clock_.Advance(1001);
  box().DBoxsTautologyClick();
  for (int i = 0; i < 80 && box().BoxRunning; ++i) Step(401);
  ASSERT_EQ(box().BoxPos, 3);
  services.sent.clear();
  box().DBoxsBelt1DblClick(box().Belts[3]);
  EXPECT_EQ(services.sent, (Sent{"take 1 0"}));
  EXPECT_TRUE(ItemIsEmpty(box().BoxItems[3]));
  EXPECT_EQ(box().BoxSelTag, 11);
  services.sent.clear();
  for (int i = 0; i < 9; ++i) Step(101);
  EXPECT_TRUE(services.sent.empty());
  Step(101);
  EXPECT_EQ(services.sent, (Sent{"random 112 3 11"}));
  EXPECT_EQ(box().BoxSelTag, 88);
}

// Before the first spin only the ring's centre (place 8, the last a double
// click reaches) takes its prize and closes the box; the place before it and
// the one past it do nothing.
TEST_F(TreasureBoxTest, BeforeTheFirstSpinOnlyTheCentreTakesItsPrize) {
  const struct {
    int place;
    bool taken;
  } cases[] = {{7, false}, {8, true}, {9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    Open(1, 12);
    services.sent.clear();
    box().DBoxsBelt1DblClick(box().Belts[static_cast<std::size_t>(c.place)]);
    EXPECT_EQ(services.sent, c.taken ? Sent{"take 1 0"} : Sent{});
    EXPECT_EQ(box().DBoxs->Visible, !c.taken);
    box().BoxClose();
  }
}

TEST_F(TreasureBoxTest, AWornOutBoxAndASpinThePlayerCannotPay) {
  Open(0, 9, 2);
  clock_.Advance(1001);
  box().DBoxsTautologyClick();
  box().BoxRunning = false;
  box().BoxCostKind = 1;
  box().BoxCostAmount = 500;
  me.Gold = 499;
  clock_.Advance(1001);
  services.sent.clear();
  box().DBoxsTautologyClick();
  EXPECT_EQ(services.boxes, (Sent{"是否确定要再次启动宝箱转盘，这次启动需要[金币500]！", "失败:你身上的金币没有达到500哦！"}));
  EXPECT_TRUE(services.sent.empty());
  me.Gold = 500;
  box().DBoxsTautologyClick();
  EXPECT_EQ(services.sent, (Sent{"spin 0"}));
  box().BoxRunning = false;
  services.boxes.clear();
  clock_.Advance(1001);
  box().DBoxsTautologyClick();
  EXPECT_EQ(services.boxes, (Sent{"宝箱已经损坏，无法再次启动转盘！"}));
}

// A later spin costs gold, yuanbao or charms (kinds 1 to 3) and is paid
// with exactly the amount; kind 0 is free, and a kind past 3 starts nothing.
TEST_F(TreasureBoxTest, ALaterSpinIsPaidWithExactlyItsAmountInEachCurrency) {
  struct Case {
    int32_t kind;
    int64_t held;
    const char* failure;  // "" when it spins
    bool spins;
  } cases[] = {
      {0, 0, "", true},
      {1, 300, "", true},
      {1, 299, "失败:你身上的金币没有达到300哦！", false},
      {2, 300, "", true},
      {3, 300, "", true},
      {3, 299, "失败:你身上的灵符没有达到300哦！", false},
      {4, 1000, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.held);
    Open(0, 9, 5);
    clock_.Advance(1001);
    box().DBoxsTautologyClick();  // the first spin is free
    box().BoxRunning = false;
    box().BoxCostKind = c.kind;
    box().BoxCostAmount = 300;
    me.Gold = me.CurrencyValues[0] = me.CurrencyValues[3] = 0;
    if (c.kind == 1) me.Gold = static_cast<int32_t>(c.held);
    if (c.kind == 2) me.CurrencyValues[0] = static_cast<int32_t>(c.held);
    if (c.kind == 3) me.CurrencyValues[3] = static_cast<int32_t>(c.held);
    clock_.Advance(1001);
    services.sent.clear();
    services.boxes.clear();
    box().DBoxsTautologyClick();
    EXPECT_EQ(services.sent, c.spins ? Sent{"spin 0"} : Sent{});
    if (*c.failure) {
      ASSERT_EQ(services.boxes.size(), 2u);
      EXPECT_EQ(services.boxes[1], c.failure);
    }
  }
}

// The outer prize moved into an emptied place: any make index from 1 up.
TEST_F(TreasureBoxTest, APrizeWithMakeIndexOneMovesIntoTheEmptiedPlace) {
  Open(1, 12);
  box().BoxItems[11].MakeIndex = 1;
  box().BoxItems[3] = TGameItem{};
  box().BoxItemMove(3, 11);
  EXPECT_EQ(box().BoxEntries.size(), 11u);
  EXPECT_EQ(box().BoxItems[3].MakeIndex, 1);
}

TEST_F(TreasureBoxTest, RefreshesCountDownAndEndAtTheFirstSpin) {
  Open(2, 8);
  for (int expected = 1; expected <= 3; ++expected) {
    box().DBoxsTautologClick();
    EXPECT_EQ(box().BoxRefreshCount, expected);
    EXPECT_EQ(box().BoxPhase, 88);
    // The sweep turns the cards and asks for new prizes with the first code.
    services.sent.clear();
    for (int i = 0; i < 12 && services.sent.empty(); ++i) Step(101);
    EXPECT_EQ(services.sent, (Sent{"spin 900"}));
    box().ClientGetBoxItems(BoxBody(8), 2);
  }
  box().DBoxsTautologClick();
  EXPECT_EQ(box().BoxRefreshCount, 3);
  EXPECT_FALSE(box().BoxRunning);

  Open(2, 8);
  clock_.Advance(1001);
  box().DBoxsTautologyClick();
  box().BoxRunning = false;
  box().DBoxsTautologClick();
  EXPECT_EQ(box().BoxRefreshCount, 0);
}

TEST_F(TreasureBoxTest, TheCardGameShufflesThenTakesThePickedCard) {
  Open(2, 8);
  clock_.Advance(1001);
  box().DBoxsTautologyClick();
  EXPECT_EQ(services.sent, (Sent{"spin 0"}));
  for (int i = 0; i < 60 && box().BoxPhase != 2; ++i) Step(201);
  ASSERT_EQ(box().BoxPhase, 2);
  std::set<int32_t> ids;
  for (int i = 0; i < 8; ++i) ids.insert(box().BoxItems[i].MakeIndex);
  EXPECT_EQ(ids.size(), 8u);  // the same prizes, in a new order
  box().BoxResult(0, 0, 0);
  services.sent.clear();
  const int32_t picked = box().BoxItems[5].MakeIndex;
  box().DBoxsBelt1DblClick(box().Belts[5]);
  EXPECT_EQ(services.sent, (Sent{"take " + std::to_string(picked) + " 0"}));
  EXPECT_EQ(box().BoxPhase, 3);
  for (int i = 0; i < 40 && box().BoxPhase != 5; ++i) {
    Step(81);
    if (box().BoxPhase == 4) {
      EXPECT_LE(box().BoxRandFrame, 11);
    }
  }
  EXPECT_EQ(box().BoxRandFrame, 12);  // the reveal's twelve pictures, then the card is gone
  EXPECT_EQ(box().BoxItems[5].MakeIndex, 0);
  for (int i = 0; i < 40 && box().BoxRunning; ++i) Step(201);
  EXPECT_FALSE(box().BoxRunning);
}

TEST_F(TreasureBoxTest, CardPlacesWithoutAPrizeShowTheTakenMarkOrTheCardBack) {
  Open(2, 5);  // three of the eight cards have no prize: marked like taken ones
  Quads();
  Paint();
  EXPECT_EQ(QuadsOf(Quads(), LibraryId::Prguse_16, 876).size(), 3u);

  Open(3, 12);  // the refresh sweep turns all twenty places face down
  box().DBoxsTautologClick();
  for (int i = 0; i < 60 && box().BoxLaps == 0; ++i) Step(101);
  ASSERT_EQ(box().BoxLaps, 1);
  Quads();
  Paint();
  EXPECT_EQ(QuadsOf(Quads(), LibraryId::Prguse_16, 872).size(), 20u);
}

TEST_F(TreasureBoxTest, AKindAboveThreeIsKeptAndOffersNoGame) {
  Open(5, 9);
  EXPECT_EQ(box().BoxType, 5);
  EXPECT_EQ(box().DBoxs->ImageIndex, 510);
  EXPECT_FALSE(box().DBoxsClose->Visible);
  EXPECT_FALSE(box().DBoxsTautolog->Visible);
  clock_.Advance(2000);
  box().DBoxsTautologyClick();
  box().BoxResult(101, 0, 0);
  box().DBoxsBelt1DblClick(box().Belts[8]);
  EXPECT_TRUE(services.sent.empty());
}

TEST_F(TreasureBoxTest, TheGridTakesEverythingAtOnceAndIgnoresDoubleClicks) {
  Open(3, 20);
  EXPECT_TRUE(box().Belts[19]->Visible);
  box().DBoxsBelt1DblClick(box().Belts[0]);
  EXPECT_TRUE(services.sent.empty());
  box().DBoxsTautologyClick();
  EXPECT_EQ(services.sent, (Sent{"take 0 1"}));
  EXPECT_FALSE(box().DBoxs->Visible);
}

TEST_F(TreasureBoxTest, FlashPicturesAreEvenFrom600To616) {
  for (int i = 0; i < 200; ++i) {
    box().BoxsRandomImg();
    EXPECT_EQ(box().BoxFlashBase % 2, 0);
    EXPECT_GE(box().BoxFlashBase, 600);
    EXPECT_LE(box().BoxFlashBase, 616);
  }
  EXPECT_EQ(BoxCostText(0, 5), "[免费]！");
  EXPECT_EQ(BoxCostText(3, 20), "需要[灵符20]！");
  EXPECT_EQ(BoxCostText(4, 20), "");
}

// The texts the box's buttons draw, read back from the glyph atlas.
class TreasureBoxTextTest : public WithGlyphFont<TreasureBoxTest> {
 protected:
  // The caption of Button in either of its colours.
  std::string Caption(TDButton* Button) {
    Quads();
    Button->OnDirectPaint(Button, Screen());
    const auto quads = Quads();
    std::string out;
    for (uint32_t color : {0x9CD7FDu, 0xB3B3B3u})
      for (const GlyphText& t : Texts(quads, color)) out += t.text;
    return out;
  }
};

// The card game's spin button counts the spins left and says "stop" once
// they are spent; the refresh button counts the refreshes left until the
// spins are spent.
TEST_F(TreasureBoxTextTest, TheButtonsCaptionsAtBothEndsOfTheSpins) {
  Open(2, 12, 3);
  const struct {
    int spins, refreshes;
    const char* spin;
    const char* refresh;
  } cases[] = {{0, 0, "开始选择(3)", "更换奖励(3)"}, {2, 2, "开始选择(1)", "更换奖励(1)"},
               {3, 3, "停止选择(0)", "剩余次数(0)"}, {3, 0, "停止选择(0)", "剩余次数(3)"}};
  for (const auto& c : cases) {
    box().BoxSpinCount = c.spins;
    box().BoxRefreshCount = c.refreshes;
    EXPECT_EQ(Caption(box().DBoxsTautology), c.spin) << c.spins;
    EXPECT_EQ(Caption(box().DBoxsTautolog), c.refresh) << c.spins << "," << c.refreshes;
  }
}

}  // namespace
