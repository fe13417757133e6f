/*
 * Drives the belt window by calling its mouse handlers directly and then checking the shared item
 * state and the requests the fixture recorded. Belt slot n shows BagItems[n], and a held item
 * lives in HeldItem with its origin in HeldItemSource. A click moves items between slot and mouse
 * locally or sends a merge, a mouse move with shift and the right button asks for a split count,
 * and a double click sends an eat request. The state is global and carries over from call to call,
 * so the steps within a test depend on their order.
 */
#include <gtest/gtest.h>

#include "client/state/item_hint.h"
#include "client/widgets/d_window.h"
#include "client/windows/belt.h"
#include "client/world/actor.h"
#include "tests/client/windows/bar_fixture.h"

namespace {

// Dura serves as the stack count and DuraMax as the full mark: the merge cases treat 10 of 10 as
// full although StackMax is 20 here. MakeIndex is the identity by which the tests tell which
// record ended up where.
TGameItem Item(const std::string& name, uint8_t kind, uint16_t dura, uint16_t duraMax, int32_t id) {
  TGameItem it{};
  it.Def.Name.Assign(name);
  it.Def.Kind = kind;
  it.Def.Look = 3;
  it.Def.StackMax = 20;
  it.Dura = dura;
  it.DuraMax = duraMax;
  it.MakeIndex = id;
  return it;
}

class BeltTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    WriteLibrary("Items", 5, 20, 16, 0, 0);
    OpenAll();
    // The top of 349 and the height of 251 add up to 600. The expected hint and paint positions
    // below are worked out from this top and from the slot positions.
    bottom_.GTop = 349;
    bottom_.GWidth = 800;
    bottom_.GHeight = 251;
    belt_.Create(&bottom_);
    // Slots stand 40 apart, so slot 2 has its left edge at 180.
    for (int i = 0; i < 6; ++i) belt_.DBelt[i]->GLeft = 100 + 40 * i, belt_.DBelt[i]->GTop = 60;
  }
  TDButton* Slot(int t) { return belt_.DBelt[static_cast<size_t>(t)].get(); }

  TDWindow bottom_;
  // Declared after bottom_, on which it is created, so it is destroyed first.
  TBelt belt_{requests_, overlay_};
};

TEST_F(BeltTest, PickUpPlaceAndSwapStayLocal) {
  BagItems[1] = Item("Sword", 5, 10, 10, 11);
  BagItems[2] = Item("Potion", 0, 3, 10, 12);
  belt_.DBelt1Click(Slot(1));
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(HeldItemSource, 1);
  EXPECT_TRUE(ItemIsEmpty(BagItems[1]));
  // A sword cannot be placed on the belt (kind above 3).
  belt_.DBelt1Click(Slot(3));
  EXPECT_TRUE(ItemIsEmpty(BagItems[3]));
  // HoldingItem is still true from the refused sword, so replacing the held record is enough to
  // have a potion on the mouse.
  HeldItem = Item("Potion", 0, 5, 10, 13);
  HeldItemSource = 8;
  belt_.DBelt1Click(Slot(4));  // empty slot: placed, the hold ends
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(BagItems[4].MakeIndex, 13);
  // Placing the potion ended the hold, so it has to be set again before the swap.
  HoldingItem = true;
  HeldItem = Item("Tea", 1, 1, 1, 14);
  HeldItemSource = 9;
  belt_.DBelt1Click(Slot(2));  // occupied: swapped, still holding
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(BagItems[2].MakeIndex, 14);
  EXPECT_EQ(HeldItem.MakeIndex, 12);
  EXPECT_EQ(HeldItemSource, 2);
  EXPECT_TRUE(requests_.sent.empty());
}

TEST_F(BeltTest, ItemsThatCannotBePlacedStayOnTheMouse) {
  struct Case {
    uint8_t kind, needKind;
    int32_t source;
  };
  // Each row breaks one rule only: a kind just above 3, a nonzero NeedKind, or one of the two
  // source codes -97 and -98 with an otherwise placeable item.
  for (const Case& c : {Case{4, 0, 7}, Case{2, 1, 7}, Case{0, 0, -97}, Case{0, 0, -98}}) {
    HoldingItem = true;
    HeldItem = Item("X", c.kind, 1, 1, 5);
    HeldItem.Def.NeedKind = c.needKind;
    HeldItemSource = c.source;
    belt_.DBelt1Click(Slot(0));
    EXPECT_TRUE(HoldingItem) << int(c.kind);
    EXPECT_TRUE(ItemIsEmpty(BagItems[0])) << int(c.kind);
  }
}

TEST_F(BeltTest, StacksMergeOnlyWhenEveryRuleHolds) {
  struct Case {
    const char* what;
    int32_t source;
    bool ready;
    uint32_t sinceLastOp;
    uint16_t heldBound;
    bool merges;
    // The defaults 4 and 6 just fill one stack of 10. The row with 9 and 9 still merges, so the
    // sum may exceed the limit as long as each stack is below full.
    uint16_t slotCount = 4, heldCount = 6;  // of 10
  };
  const Case cases[] = {
      {"merge", 7, true, 501, 0, true},
      {"from slot 0", 0, true, 501, 0, false},
      {"inside 500 ms", 7, true, 500, 0, false},
      {"answer pending", 7, false, 501, 0, false},
      {"other binding", 7, true, 501, 1, false},
      {"both one below full", 7, true, 501, 0, true, 9, 9},
      {"belt stack full", 7, true, 501, 0, false, 10, 6},
      {"held stack full", 7, true, 501, 0, false, 4, 10},
  };
  for (const Case& c : cases) {
    requests_.sent.clear();
    // A merge or a swap changes the slot, the mouse and the flags, so each row sets them up anew.
    BagItems[3] = Item("Potion", 0, c.slotCount, 10, 30);
    HoldingItem = true;
    HeldItem = Item("Potion", 0, c.heldCount, 10, 31);
    HeldItem.Def.Bound = c.heldBound;
    HeldItemSource = c.source;
    ItemOpReady = c.ready;
    // The gap must be longer than 500: 501 merges, 500 does not.
    UiClickTick = clock_.Now() - c.sinceLastOp;
    belt_.DBelt1Click(Slot(3));
    if (c.merges) {
      // The request names the belt stack by its MakeIndex 30, then the held count, and ends with
      // the held item's MakeIndex 31.
      EXPECT_EQ(requests_.sent, std::vector<std::string>{"merge 30 " + std::to_string(c.heldCount) + " 1 31"}) << c.what;
      EXPECT_FALSE(HoldingItem);
      EXPECT_FALSE(ItemOpReady);
      // The held item moves to WaitingItem together with its source, while the belt stack keeps
      // its record. ItemOpReady drops, which blocks a further merge.
      EXPECT_EQ(WaitingItem.Source, 7);
      EXPECT_EQ(WaitingItem.Item.MakeIndex, 31);
      EXPECT_EQ(BagItems[3].MakeIndex, 30);
    } else {
      EXPECT_TRUE(requests_.sent.empty()) << c.what;
      // A refused merge falls back to the ordinary swap, so stack 31 lies in the slot and the
      // mouse now holds an item taken from slot 3.
      EXPECT_EQ(BagItems[3].MakeIndex, 31) << c.what;  // swapped
      EXPECT_EQ(HeldItemSource, 3) << c.what;
    }
  }
}

TEST_F(BeltTest, SplitAsksForACountAndRefusesWrongOnes) {
  struct Case {
    const char* typed;
    const char* sent;
  };
  // The stack holds 10, so 9 is the largest part that can be split off and 10, the whole stack, is
  // refused. An empty text, a letter among the digits and a sixth digit are refused as well.
  const Case cases[] = {{"5", "split 77 5 Potion"}, {"0", nullptr},      {"", nullptr},      {"1a", nullptr},
                        {"123456", nullptr},        {"70000", nullptr}, {"10", nullptr},    {"9", "split 77 9 Potion"}};
  for (const Case& c : cases) {
    requests_.sent.clear();
    requests_.boxes.clear();
    BagItems[0] = Item("Potion", 0, 10, 20, 77);
    // The reply has to be queued before the mouse move, because the handler asks and evaluates the
    // answer within the same call.
    requests_.answers = {c.typed};
    belt_.DBelt1MouseMove(Slot(0), plat::app::ssShift | plat::app::ssRight);
    ASSERT_FALSE(requests_.boxes.empty());
    EXPECT_EQ(requests_.boxes[0], "请输入你需要拆分的物品数量：");
    if (c.sent) {
      EXPECT_EQ(requests_.sent, std::vector<std::string>{c.sent}) << c.typed;
      EXPECT_EQ(requests_.boxes.size(), 1u);
    } else {
      EXPECT_TRUE(requests_.sent.empty()) << c.typed;
      // A wrong count brings up one message after the prompt and does not ask again.
      ASSERT_EQ(requests_.boxes.size(), 2u) << c.typed;
      EXPECT_EQ(requests_.boxes[1], "您输入的数值不正确，请重新输入！");
    }
  }
}

TEST_F(BeltTest, HoverOverASingleItemShowsTheHintAboveTheBelt) {
  TActor player;
  // The global points at a local actor, so it is cleared before the test returns.
  PlayerActor = &player;
  SetItemHintSources({[](const TActor*, HintCharacter&) { return true; }, nullptr});
  BagItems[2] = Item("Potion", 0, 1, 10, 5);
  belt_.DBelt1MouseMove(Slot(2), plat::app::ssShift | plat::app::ssRight);
  EXPECT_TRUE(requests_.boxes.empty());
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_EQ(overlay_.hints[0].kind, 2);
  EXPECT_EQ(overlay_.hints[0].x, 180);
  // With these numbers the sum is 410 less the height of the hint, so a taller hint starts higher
  // up.
  EXPECT_EQ(overlay_.hints[0].y, (349 + 60) + 349 - 600 - overlay_.hintHeight + 252);
  EXPECT_EQ(HintItem.MakeIndex, 5);
  SetItemHintSources({});
  PlayerActor = nullptr;
}

TEST_F(BeltTest, DoubleClickUsesItemsByKind) {
  BagItems[0] = Item("Armour", 5, 1, 1, 1);
  BagItems[1] = Item("Potion", 0, 1, 1, 2);
  belt_.DBelt1DblClick(Slot(0));
  belt_.DBelt1DblClick(Slot(1));
  // An emptied held record keeps its kind: nothing is used from it.
  HeldItem = Item("Scroll", 31, 1, 1, 3);
  EmptyItem(HeldItem);
  belt_.DBelt1DblClick(Slot(4));
  // Only the potion in slot 1 is used: kind 5 is not usable, and the emptied scroll sends nothing
  // even though kind 31 would be used from any source.
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"eat 1"});
  // The usual path: the first click took the item, the second uses it.
  BagItems[5] = Item("Potion", 0, 1, 1, 9);
  // This click empties slot 5 and records it as the source, which the double click needs for an
  // item of kind 0.
  belt_.DBelt1Click(Slot(5));
  belt_.DBelt1DblClick(Slot(5));
  ASSERT_FALSE(requests_.sent.empty());
  // The -1 stands for the held item in place of a belt slot number.
  EXPECT_EQ(requests_.sent.back(), "eat -1");
  EXPECT_EQ(EatFromBeltSlot, 5);
}

TEST_F(BeltTest, PaintsTheItemCentredAndTheStackCount) {
  BagItems[0] = Item("Potion", 0, 7, 20, 1);
  Quads();
  belt_.DBelt1DirectPaint(Slot(0), Screen());
  const auto quads = QuadsOf(Quads(), LibraryId::Items, 3);
  ASSERT_EQ(quads.size(), 1u);
  // The 20 by 16 image is centred in a 32 by 29 area. That gives x = 6 + 100 - 4 = 102 and, with
  // the half pixel cut off, y = 349 + 6 + 60 + 8 = 423.
  EXPECT_EQ(quads[0].x, (32 - 20) / 2 + 100 - 4);
  EXPECT_EQ(quads[0].y, 349 + (29 - 16) / 2 + 60 + 8);
}

// A typed split count is 1 up to one below the stack and below 65536, in
// at most five digits; the first and last taken and one past each end.
TEST(BeltSplitCount, TakesOneUpToOneBelowTheStackAndBelow65536) {
  // A count of 0 means refused. Leading zeros use up digits: "00009" gives 9, but "000009" is too
  // long.
  const struct {
    const char* typed;
    int32_t stack, count;
  } cases[] = {{"1", 10, 1},          {"9", 10, 9},         {"10", 10, 0},        {"0", 10, 0},
               {"65535", 70000, 65535}, {"65536", 70000, 0}, {"00009", 10, 9},    {"000009", 10, 0},
               {"", 10, 0},             {"1a", 10, 0},       {"-1", 10, 0}};
  for (const auto& c : cases) EXPECT_EQ(TBelt::CheckSplitCount(c.typed, c.stack), c.count) << c.typed << "/" << c.stack;
}

// A press on a button whose tag lies past the belt's six slots uses nothing.
TEST_F(BeltTest, OnlyTheSixBeltSlotsAreUsed) {
  // Slot 6 gets a usable potion too, so that the refusal comes from the button's tag and not from
  // an empty slot.
  for (int i = 0; i < 7; ++i) BagItems[i] = Item("Potion", 0, 1, 1, 20 + i);
  TDButton past;
  past.Tag = 6;
  belt_.DBelt1DblClick(&past);
  EXPECT_TRUE(requests_.sent.empty());
  belt_.DBelt1DblClick(Slot(5));
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"eat 5"});
}

// Shift with the right button held over a stack of two or more asks for
// the count; over a single item it shows the hint only.
TEST_F(BeltTest, TheSplitIsAskedFromAStackOfTwo) {
  TActor player;
  PlayerActor = &player;
  SetItemHintSources({[](const TActor*, HintCharacter&) { return true; }, nullptr});
  for (uint16_t count : {1, 2}) {
    requests_.boxes.clear();
    requests_.answers = {"1"};
    BagItems[0] = Item("Potion", 0, count, 20, 77);
    belt_.DBelt1MouseMove(Slot(0), plat::app::ssShift | plat::app::ssRight);
    EXPECT_EQ(requests_.boxes.size(), count >= 2 ? 1u : 0u) << count;
  }
  // The sent list is not cleared between the two rounds, so this also shows that the single item
  // sent no split.
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"split 77 1 Potion"});
  SetItemHintSources({});
  PlayerActor = nullptr;
}

// A double click uses a belt item of kind 0 to 4 or 31. On an emptied slot
// it uses the held item of kind 0 to 4 taken from that slot, of kind 31
// from anywhere, and notes the slot to refill.
TEST_F(BeltTest, DoubleClickUsesKindsUpToFourAnd31) {
  const struct {
    uint8_t kind;
    bool used;
  } onSlot[] = {{0, true}, {4, true}, {5, false}, {30, false}, {31, true}, {32, false}};
  for (const auto& c : onSlot) {
    requests_.sent.clear();
    BagItems[2] = Item("X", c.kind, 1, 1, 40);
    belt_.DBelt1DblClick(Slot(2));
    EXPECT_EQ(requests_.sent, c.used ? std::vector<std::string>{"eat 2"} : std::vector<std::string>{}) << int(c.kind);
  }
  const struct {
    // Kind 4 from slot 2 is refused on slot 3, while kind 31 from the same source is used.
    uint8_t kind;
    int32_t source;
    bool used;
  } held[] = {{0, 3, true}, {4, 3, true}, {5, 3, false}, {4, 2, false}, {31, 2, true}, {30, 3, false}};
  for (const auto& c : held) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " from " << c.source);
    requests_.sent.clear();
    ZeroItem(BagItems[3]);
    HoldingItem = true;
    HeldItem = Item("X", c.kind, 1, 1, 41);
    HeldItemSource = c.source;
    // 9 is no belt slot, so a row that uses nothing must leave it unchanged.
    EatFromBeltSlot = 9;
    belt_.DBelt1DblClick(Slot(3));
    EXPECT_EQ(requests_.sent, c.used ? std::vector<std::string>{"eat -1"} : std::vector<std::string>{});
    EXPECT_EQ(EatFromBeltSlot, c.used ? 3 : 9);
  }
}

// While the hero holds an item a press on a belt slot takes nothing.
TEST_F(BeltTest, NothingIsTakenWhileTheHeroHoldsAnItem) {
  BagItems[1] = Item("Potion", 0, 1, 1, 11);
  HeroHoldingItem = true;
  belt_.DBelt1Click(Slot(1));
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(BagItems[1].MakeIndex, 11);
  HeroHoldingItem = false;
}

}  // namespace
