#include "client/main/item_use.h"
#include "client/state/assistant_options.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "shared/message_codec.h"
#include "tests/client/main/input_fixture.h"

using namespace input_test;

namespace {

TGameItem Item(const std::string& Name, uint8_t Kind, uint16_t Shape, int32_t MakeIndex) {
  TGameItem i{};
  i.Def.Name.Assign(Name);
  i.Def.Kind = Kind;
  i.Def.Shape = Shape;
  i.MakeIndex = MakeIndex;
  i.Dura = i.DuraMax = 1;
  return i;
}

class ItemUseTest : public InputTest {
 protected:
  ~ItemUseTest() override {
    ResetItemUse();
    RefillTable.clear();
  }
};

TEST_F(ItemUseTest, PotionsWaitForTheAnswerAndBeltSlotsAreRefilled) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  BagItems[0] = Item("金创药", 0, 0, 11);
  BagItems[1] = Item("金创药", 0, 0, 12);
  BagItems[20] = Item("金创药", 0, 0, 13);
  m.EatItem(0);
  EXPECT_TRUE(ItemIsEmpty(BagItems[0]));
  EXPECT_EQ(EatingPotion.MakeIndex, 11);
  // Its twin in slot 20 is prepared for belt slot 0.
  EXPECT_EQ(EatStackSlot, 0);
  EXPECT_EQ(EatStackItem.MakeIndex, 13);
  // A second potion within 5 s waits; one dragged onto the cursor goes back.
  m.EatItem(1);
  EXPECT_FALSE(ItemIsEmpty(BagItems[1]));
  HoldingItem = true;
  HeldItem = Item("强效金创药", 0, 0, 14);
  HeldItemBeltSlot = 50;
  m.EatItem(-1);
  EXPECT_FALSE(HoldingItem);
  EXPECT_GE(FindBagItem(Item("强效金创药", 0, 0, 14)), 0);
  // After 5 s without an answer the next one goes.
  clock.Advance(5001);
  m.EatItem(1);
  EXPECT_TRUE(ItemIsEmpty(BagItems[1]));
  ASSERT_TRUE(Pump([&] { return GameMessages(CS_USE_ITEM).size() == 2; }));
  auto uses = GameMessages(CS_USE_ITEM);
  EXPECT_EQ(uses[0].header.Recog, 11);
  EXPECT_EQ(uses[0].text, "金创药");
  EXPECT_EQ(uses[1].header.Recog, 12);
}

// A held item let go from a belt slot prepares its twin as the belt's refill
// only below kind 4: a book (kind 4) is used without one.
TEST_F(ItemUseTest, AHeldItemFromTheBeltPreparesARefillOnlyBelowKindFour) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  for (uint8_t kind : {3, 4}) {
    SCOPED_TRACE(int{kind});
    ResetItemUse();
    BagItems[20] = Item("丹", kind, 100, 31);
    HoldingItem = true;
    HeldItem = Item("丹", kind, 100, 30);
    HeldItemBeltSlot = 2;
    m.EatItem(-1);
    ASSERT_EQ(EatingItem.MakeIndex, 30);
    EXPECT_EQ(EatStackSlot, kind < 4 ? 2 : 200);
    EXPECT_EQ(EatStackItem.MakeIndex, kind < 4 ? 31 : 0);
  }
}

// The hero's repair potion (kind 2, shape 9) stays in its slot while it is
// used; any other use empties the slot.
TEST_F(ItemUseTest, TheHerosRepairPotionStaysInItsSlotWhileItIsUsed) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  HeroBagSize = 10;
  const struct {
    uint8_t kind;
    uint16_t shape;
    bool kept;
  } cases[] = {{2, 9, true}, {2, 8, false}, {2, 10, false}, {1, 9, false}, {3, 9, false}};
  int32_t id = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.shape));
    ResetItemUse();
    HeroBagItems[4] = Item("修", c.kind, c.shape, ++id);
    m.HeroEatItem(4);
    ASSERT_EQ(HeroEatingItem.MakeIndex, id);
    EXPECT_EQ(!ItemIsEmpty(HeroBagItems[4]), c.kept);
    ZeroItem(HeroBagItems[4]);
  }
}

TEST_F(ItemUseTest, BooksAskFirstAndOtherKindsStayInTheBag) {
  TfrmMain& m = World(20, 20);
  struct Row {
    const char* name;
    TGameItem item;
    std::vector<int> answers;
    bool asked, used;
  };
  const Row rows[] = {
      {"book 120: no question", Item("秘籍", 4, 120, 21), {}, false, true},
      {"book 60: asked, yes", Item("剑法", 4, 60, 22), {mrYes}, true, true},
      {"book 60: asked, no", Item("刀法", 4, 60, 23), {mrNo}, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    dialogs.boxes.clear();
    dialogs.answers = r.answers;
    HoldingItem = true;
    HeldItem = r.item;
    m.EatItem(-1);
    EXPECT_EQ(!dialogs.boxes.empty(), r.asked);
    if (r.asked) {
      ASSERT_FALSE(dialogs.boxes.empty());
      EXPECT_EQ(dialogs.boxes[0], "[" + ItemName(r.item) + "] 你想要开始训练吗？");
    }
    EXPECT_EQ(FindBagItem(r.item) < 0, r.used);
  }
  // A weapon in the bag is not used by hand.
  BagItems[10] = Item("木剑", 5, 1, 30);
  m.EatItem(10);
  EXPECT_FALSE(ItemIsEmpty(BagItems[10]));
}

TEST_F(ItemUseTest, AutomaticPotionsAtTheThresholdAndInterval) {
  TfrmMain& m = World(20, 20);
  PlayerActor->Stats.MaxHP = 250;
  PlayerHpPotion = {true, 50, 2.5};
  BagItems[30] = Item("金创药", 0, 0, 41);
  BagItems[31] = Item("金创药", 0, 0, 42);
  // (250 div 100) x 50 = 100: 100 is not below it.
  PlayerActor->Stats.HP = 100;
  m.AutoUsePotions();
  EXPECT_FALSE(ItemIsEmpty(BagItems[31]));
  PlayerActor->Stats.HP = 99;
  m.AutoUsePotions();
  EXPECT_TRUE(ItemIsEmpty(BagItems[31]));  // from the top of the bag
  // Not again within 2.5 s, also once the first was answered.
  ZeroItem(EatingPotion);
  clock.Advance(2500);
  m.AutoUsePotions();
  EXPECT_FALSE(ItemIsEmpty(BagItems[30]));
  clock.Advance(1);
  m.AutoUsePotions();
  EXPECT_TRUE(ItemIsEmpty(BagItems[30]));
  // None left: the warning, and the tick moves on all the same.
  ZeroItem(EatingPotion);
  overlay.chat.clear();
  clock.Advance(2501);
  m.AutoUsePotions();
  m.AutoUsePotions();
  EXPECT_EQ(overlay.chat, std::vector<std::string>{"提示:您的[金创药]没了,请及时补充!"});

  // A bundle of the potion kind is unpacked instead.
  BagItems[40] = Item("金创药包", 31, 150, 43);
  BagItems[40].Def.Variant = 1;
  clock.Advance(2501);
  m.AutoUsePotions();
  EXPECT_TRUE(ItemIsEmpty(BagItems[40]));
  EXPECT_EQ(overlay.chat.size(), 1u);
}

TEST_F(ItemUseTest, TheRefillTableNamesTheBundleOfAUsedPotion) {
  TfrmMain& m = World(20, 20);
  auto record = [](int32_t shape, const std::string& name) {
    uint8_t bytes[20] = {};
    std::memcpy(bytes, &shape, 4);
    bytes[4] = static_cast<uint8_t>(name.size());
    std::memcpy(bytes + 5, name.data(), std::min<size_t>(name.size(), 15));
    return EncodeBuffer(bytes, 20);
  };
  uint8_t overlong[20] = {};
  overlong[4] = 200;  // a length beyond the field
  m.ClientGetRefillTable(record(150, "金创药") + "/" + EncodeBuffer(overlong, 20) + "/");
  ASSERT_EQ(RefillTable.size(), 2u);
  EXPECT_EQ(RefillTable[0].Shape, 150);
  EXPECT_EQ(RefillTable[0].Name, "金创药");
  EXPECT_EQ(RefillTable[1].Name.size(), 15u);
  // The last potion used from the bag: its bundle is opened.
  BagItems[8] = Item("金创药", 0, 0, 51);
  BagItems[45] = Item("金创药包", 31, 150, 52);
  m.EatItem(8);
  EXPECT_TRUE(ItemIsEmpty(BagItems[45]));
}

}  // namespace
