#include <gtest/gtest.h>

#include "tests/client/windows/character/bag_fixture.h"

// The ends of the ranges the bag windows take, and the first value past them.

namespace {

using Log = std::vector<std::string>;

// The player's held item dropped on the hero's grid: worn equipment (codes
// -1..-14) and fashion (-131..-144) stay on the cursor, anything else goes
// with the low byte of -(code + 1) as its slot.
TEST_F(BagTest, APlayerItemDroppedOnTheHeroGridCarriesItsSourceByte) {
  HeroActor = &heroActor;
  HeroBagSize = 20;
  const struct {
    int32_t source;
    const char* sent;  // nil: refused, still held
  } cases[] = {{0, "tohero 255 7 木剑"},    {45, "tohero 210 7 木剑"},   {-1, nullptr},
               {-14, nullptr},              {-15, "tohero 14 7 木剑"},   {-130, "tohero 129 7 木剑"},
               {-131, nullptr},             {-144, nullptr},             {-145, "tohero 144 7 木剑"}};
  for (const auto& c : cases) {
    services.sent.clear();
    ZeroItem(HeroWaitingItem.Item);
    Hold(MakeItem("木剑", 5, 7), c.source);
    HeroClick(19);
    EXPECT_EQ(services.sent, c.sent ? Log{c.sent} : Log{}) << c.source;
    EXPECT_EQ(HoldingItem, c.sent == nullptr) << c.source;
  }
}

// Ctrl + click on the hero's first and last live cell sends that cell; the
// cell past the hero's bag sends nothing.
TEST_F(BagTest, TheHerosFirstAndLastLiveCellsGiveTheirItemBack) {
  HeroActor = &heroActor;
  HeroBagSize = 10;
  const struct {
    int slot;
    const char* sent;
  } cases[] = {{0, "fromhero 0 300 甲"}, {9, "fromhero 9 309 甲"}, {10, nullptr}};
  for (const auto& c : cases) {
    for (int i = 0; i < 11; ++i) HeroBagItems[i] = MakeItem("甲", 5, 300 + i);
    services.sent.clear();
    ZeroItem(WaitingItem.Item);
    clock.Advance(5001);
    HeroClick(c.slot, plat::app::ssCtrl);
    EXPECT_EQ(services.sent, c.sent ? Log{c.sent} : Log{}) << c.slot;
  }
}

}  // namespace

namespace {

// An item held from a worn slot and dropped on its own bag's grid: the first
// and last code of each worn range goes out as a take-off with the low byte
// of -(code + 1) as its slot and waits for the answer; the first code past
// each range is put down in the cell. The hero's equipment range stops at
// -14.
TEST_F(BagTest, EachWornRangesEndsAreTakenOffAndTheCodesPastThemPutDown) {
  const struct {
    bool hero;
    int32_t source;
    int slot;  // the request's slot byte; -1: put down in the cell
  } cases[] = {
      {false, -1, 0},     {false, -15, 14},   {false, -16, -1},   {false, -100, -1},  {false, -101, 100},
      {false, -112, 111}, {false, -113, -1},  {false, -120, -1},  {false, -121, 120}, {false, -126, 125},
      {false, -127, -1},  {false, -130, -1},  {false, -131, 130}, {false, -144, 143}, {false, -145, -1},
      {true, -1, 0},      {true, -14, 13},    {true, -15, -1},    {true, -100, -1},   {true, -101, 100},
      {true, -112, 111},  {true, -113, -1},   {true, -120, -1},   {true, -121, 120},  {true, -126, 125},
      {true, -127, -1},   {true, -130, -1},   {true, -131, 130},  {true, -144, 143},  {true, -145, -1},
  };
  const TGameItem ring = MakeItem("戒指", 22, 41);
  for (const auto& c : cases) {
    SCOPED_TRACE((c.hero ? "hero " : "player ") + std::to_string(c.source));
    services.sent.clear();
    ResetClientState();
    PlayerActor = &player;
    HeroActor = &heroActor;
    HeroBagSize = 20;
    const int cell = c.hero ? 7 : 9;
    if (c.hero) {
      HeroHoldingItem = true;
      HeroHeldItem = ring;
      HeroHeldItemSource = c.source;
      HeroClick(cell);
    } else {
      Hold(ring, c.source);
      Click(cell);
    }
    const TWaitingItem& waiting = c.hero ? HeroWaitingItem : WaitingItem;
    const TGameItem& put = (c.hero ? HeroBagItems : BagItems)[cell];
    EXPECT_FALSE(c.hero ? HeroHoldingItem : HoldingItem);
    if (c.slot < 0) {
      EXPECT_EQ(services.sent, Log{});
      EXPECT_EQ(put.MakeIndex, 41);
      EXPECT_TRUE(ItemIsEmpty(waiting.Item));
      continue;
    }
    EXPECT_EQ(services.sent, Log{(c.hero ? "herotakeoff " : "takeoff ") + std::to_string(c.slot) + " 41 戒指"});
    EXPECT_TRUE(ItemIsEmpty(put));
    EXPECT_EQ(waiting.Source, c.source);
    EXPECT_EQ(waiting.Item.MakeIndex, 41);
  }
}

}  // namespace
