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
