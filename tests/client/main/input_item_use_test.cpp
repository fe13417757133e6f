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
  // A weapon or a book in the bag is not used by hand; kind 60 is.
  BagItems[10] = Item("木剑", 5, 1, 30);
  m.EatItem(10);
  EXPECT_FALSE(ItemIsEmpty(BagItems[10]));
  BagItems[12] = Item("剑法", 4, 120, 31);
  m.EatItem(12);
  EXPECT_FALSE(ItemIsEmpty(BagItems[12]));
  BagItems[13] = Item("灵符", 60, 0, 32);
  m.EatItem(13);
  EXPECT_TRUE(ItemIsEmpty(BagItems[13]));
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

// The first 47 bag slots count as free room; a bundle is unpacked with six
// of them free, not with five. Free slots past them do not count.
TEST_F(ItemUseTest, ABundleNeedsSixFreeSlotsAmongTheFirstFortySeven) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  const struct {
    int firstFree;  // free from here to slot 46
    bool unpacked;
  } cases[] = {{41, true}, {42, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstFree);
    overlay.chat.clear();
    for (int i = 0; i < kBagSlots; ++i) ZeroItem(BagItems[i]);
    for (int i = 0; i < c.firstFree; ++i) BagItems[i] = Item("石", 5, 1, 100 + i);
    BagItems[51] = Item("金创药包", 31, 150, 60);
    BagItems[51].Def.Variant = 1;
    EXPECT_EQ(m.UnpackBundle(1), c.unpacked);
    EXPECT_EQ(ItemIsEmpty(BagItems[51]), c.unpacked);
    EXPECT_EQ(overlay.chat, c.unpacked ? std::vector<std::string>{} : std::vector<std::string>{"包裹空间不够，无法解包！"});
  }
  for (int i = 0; i < kBagSlots; ++i) ZeroItem(BagItems[i]);
}

// The bundle in the lowest bag slot is found too; a bag item whose variant
// is the bundle's shape (its potions still there) keeps it closed.
TEST_F(ItemUseTest, TheBundleInSlotZeroOpensUnlessItsPotionsAreStillThere) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  BagItems[0] = Item("魔法药包", 31, 160, 61);
  BagItems[0].Def.Variant = 2;
  BagItems[30] = Item("魔法药", 0, 0, 62);
  BagItems[30].Def.Variant = 160;
  EXPECT_FALSE(m.UnpackBundle(2));
  EXPECT_FALSE(ItemIsEmpty(BagItems[0]));
  ZeroItem(BagItems[30]);
  EXPECT_TRUE(m.UnpackBundle(2));
  EXPECT_TRUE(ItemIsEmpty(BagItems[0]));
}

// After a used potion runs out its bundle opens with six free slots, not
// with five; only kind 0 but shape 3 and kind 3 but shape 4 ask for one.
TEST_F(ItemUseTest, TheUsedPotionsBundleOpensByKindShapeAndFreeRoom) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  RefillTable = {TRefillEntry{150, "药"}};
  const struct {
    uint8_t kind;
    uint16_t shape;
    int firstFree;
    bool unpacked;
  } cases[] = {{0, 4, 42, true}, {0, 3, 42, false}, {3, 3, 42, true},
               {3, 4, 42, false}, {0, 4, 43, false}, {1, 0, 42, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.shape) + " from " + std::to_string(c.firstFree));
    ResetItemUse();
    clock.Advance(5001);
    for (int i = 0; i < kBagSlots; ++i) ZeroItem(BagItems[i]);
    // Slot 0 empties with the use: free are slot 0 and firstFree .. 46.
    for (int i = 1; i < c.firstFree; ++i) BagItems[i] = Item("石", 5, 1, 100 + i);
    BagItems[51] = Item("药包", 31, 150, 70);
    BagItems[0] = Item("药", c.kind, c.shape, 71);
    m.EatItem(0);
    ASSERT_EQ(EatingItem.MakeIndex, 71);
    EXPECT_EQ(ItemIsEmpty(BagItems[51]), c.unpacked);
  }
  for (int i = 0; i < kBagSlots; ++i) ZeroItem(BagItems[i]);
}

// Belt slots are 0 to 5: a use from slot 5 prepares its twin (the first
// from slot 6 on) for the belt, a use from slot 6 prepares nothing.
TEST_F(ItemUseTest, OnlyBeltSlotsPrepareARefillFromSlotSixOn) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  for (int used : {5, 6}) {
    SCOPED_TRACE(used);
    ResetItemUse();
    clock.Advance(5001);
    BagItems[used] = Item("蜡烛", 2, 0, 80);
    BagItems[7] = Item("蜡烛", 2, 0, 81);
    m.EatItem(used);
    ASSERT_EQ(EatingItem.MakeIndex, 80);
    EXPECT_EQ(EatStackSlot, used == 5 ? 5 : 200);
    EXPECT_EQ(EatStackItem.MakeIndex, used == 5 ? 81 : 0);
  }
  ResetItemUse();
  clock.Advance(5001);
  BagItems[7] = Item("蜡烛", 2, 0, 82);
  BagItems[6] = Item("蜡烛", 2, 0, 83);
  BagItems[0] = Item("蜡烛", 2, 0, 84);
  m.EatItem(0);
  EXPECT_EQ(EatStackItem.MakeIndex, 83) << "slot 6 is the first looked at";
}

// The hero uses slots below the hero bag's size only, and sends only items
// with an id above 0.
TEST_F(ItemUseTest, TheHeroUsesItsLastLiveSlotButNotTheNext) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  HeroBagSize = 10;
  HeroBagItems[9] = Item("金创药", 0, 0, 95);
  HeroBagItems[10] = Item("金创药", 0, 0, 96);
  m.HeroEatItem(10);
  EXPECT_FALSE(ItemIsEmpty(HeroBagItems[10]));
  EXPECT_TRUE(ItemIsEmpty(HeroEatingItem));
  m.HeroEatItem(9);
  EXPECT_TRUE(ItemIsEmpty(HeroBagItems[9]));
  clock.Advance(5001);
  HeroBagItems[8] = Item("金创药", 0, 0, 0);
  m.HeroEatItem(8);
  clock.Advance(5001);
  HeroBagItems[7] = Item("金创药", 0, 0, 94);
  m.HeroEatItem(7);
  std::vector<int32_t> sent;
  ASSERT_TRUE(Pump([&] {
    sent.clear();
    for (const auto& r : GameMessages(CS_HERO_USE_ITEM)) sent.push_back(r.header.Recog);
    return !sent.empty() && sent.back() == 94;
  }));
  EXPECT_EQ(sent, (std::vector<int32_t>{95, 94}));
  ZeroItem(HeroBagItems[10]);
}

// The hero's automatic potions look only at the live hero slots, and its MP
// potion is the one of refine 1.
TEST_F(ItemUseTest, TheHerosAutomaticPotionsStayInsideTheHeroBag) {
  TfrmMain& m = World(20, 20);
  TActor heroActor;
  heroActor.Stats.MaxHP = heroActor.Stats.MaxMP = 200;
  heroActor.Stats.HP = heroActor.Stats.MP = 10;
  HeroActor = &heroActor;
  HeroBagSize = 10;
  HeroHpPotion = {true, 50, 0};
  HeroBagItems[10] = Item("金创药", 0, 0, 97);  // past the size
  m.AutoUsePotions();
  EXPECT_FALSE(ItemIsEmpty(HeroBagItems[10]));
  EXPECT_EQ(overlay.chat, std::vector<std::string>{"提示:(英雄)的[金创药]没了,请及时补充!"});
  HeroHpPotion = {};
  HeroMpPotion = {true, 50, 0};
  HeroBagItems[3] = Item("金创药", 0, 0, 98);
  HeroBagItems[2] = Item("魔法药", 0, 0, 99);
  HeroBagItems[2].Def.Refine = 1;
  clock.Advance(5001);
  m.AutoUsePotions();
  EXPECT_TRUE(ItemIsEmpty(HeroBagItems[2]));
  EXPECT_FALSE(ItemIsEmpty(HeroBagItems[3]));
  HeroMpPotion = {};
  HeroActor = nullptr;
  ZeroItem(HeroBagItems[10]);
}

}  // namespace
