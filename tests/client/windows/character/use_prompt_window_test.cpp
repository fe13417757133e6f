/*
 * Exercises the prompt that offers items for use, taken from the front of the UsePrompts queue.
 * Painting drives the countdown: the first paint of the front entry stamps its StartTick, and a
 * later paint uses the item once the duration has passed. The OK button uses the item at once and
 * the close button skips it. Using an item looks it up in its owner's bag and sends an eat or
 * equip request, which the tests read from the recorded requests.
 */
#include <gtest/gtest.h>

#include "platform/clock/clock.h"
#include "tests/client/windows/character/character_fixture.h"

namespace {

class UsePromptTest : public CharacterTest {
 protected:
  // Queues a prompt whose StartTick is still zero, so its countdown has not begun. Owner goes into
  // Kind, 0 for the player and 1 for the hero, and the seconds are stored as milliseconds.
  void Offer(const TGameItem& Item, uint8_t Owner, int32_t Seconds) {
    TUsePrompt p{};
    p.Kind = Owner;
    p.Shown = 1;
    p.Duration = Seconds * 1000;
    p.Item = Item;
    UsePrompts.push_back(p);
    family->UsePrompt.DTaskAdd->SetVisible(true);
  }
  // Stands for one drawn frame; the countdown advances only through this handler.
  void Frame() { family->UsePrompt.DTaskAddItemDirectPaint(nullptr); }
  plat::clock::ManualClock clock{1000};
};

TEST_F(UsePromptTest, TheCountdownStartsWhenFirstPaintedAndUsesTheItemWhenItRunsOut) {
  BagItems[12] = MakeItem("金创药", 0, 900);
  BagItems[13] = MakeItem("戒指", 22, 901);
  Offer(BagItems[12], 0, 0);
  Offer(BagItems[13], 0, 2);
  Frame();  // 0 seconds shown, nothing used yet
  EXPECT_TRUE(requests.sent.empty());
  // The elapsed time must exceed the duration: at 0 ms a zero-second prompt still waits, at 1 ms
  // it is used.
  clock.Advance(1);
  Frame();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"eat 12"}));
  ASSERT_EQ(UsePrompts.size(), 1u);
  EXPECT_TRUE(family->UsePrompt.DTaskAdd->Visible);
  clock.Advance(5000);  // the second one counts only from its first paint
  Frame();
  EXPECT_EQ(UsePrompts.front().StartTick, clock.Now());
  // Exactly 2000 ms after the stamp is not yet past the 2000 ms duration; the extra millisecond
  // below is.
  clock.Advance(2000);
  Frame();
  EXPECT_EQ(requests.sent.size(), 1u);
  clock.Advance(1);
  Frame();
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "equip 8 901 戒指") << "worn through automatic equipping";
  EXPECT_TRUE(UsePrompts.empty());
  EXPECT_FALSE(family->UsePrompt.DTaskAdd->Visible);
}

TEST_F(UsePromptTest, OwnerOneUsesTheHerosBagAndAGoneItemIsDroppedSilently) {
  HeroActor = &hero;
  HeroBagSize = 10;
  HeroBagItems[3] = MakeItem("太阳水", 0, 910);
  HeroBagItems[4] = MakeItem("头盔", 15, 911);
  Offer(HeroBagItems[3], 1, 5);
  Offer(HeroBagItems[4], 1, 5);
  Offer(MakeItem("消失", 0, 912), 0, 5);
  Offer(MakeItem("跳过", 0, 913), 0, 5);
  // The first two presses use the hero's items. The third meets item 912, which is in no bag, so
  // it sends nothing and the prompt moves on to 913.
  family->UsePrompt.DTaskAddOkClick();
  family->UsePrompt.DTaskAddOkClick();
  family->UsePrompt.DTaskAddOkClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"heroeat 3", "heroequip 4 911 头盔"}));
  EXPECT_TRUE(family->UsePrompt.DTaskAdd->Visible);
  family->UsePrompt.DTaskAddCloseClick();  // skips the last without a request
  EXPECT_EQ(requests.sent.size(), 2u);
  EXPECT_FALSE(family->UsePrompt.DTaskAdd->Visible);
}

TEST_F(UsePromptTest, ThePromptSitsNearTheLowerRightCorner) {
  GameScreenWidth = 1024;
  GameScreenHeight = 768;
  form->PlaceGameWindows();
  // 864 is 1024 - 160 and 408 is 768 - 360. The button's position below is relative to the prompt
  // window.
  EXPECT_EQ(family->UsePrompt.DTaskAdd->GLeft, 864);
  EXPECT_EQ(family->UsePrompt.DTaskAdd->GTop, 408);
  EXPECT_EQ(family->UsePrompt.DTaskAddOk->GLeft, 50);
  EXPECT_EQ(family->UsePrompt.DTaskAddOk->GTop, 105);
}

// Kinds up to 4 and kind 31 are used from the bag; any other kind is worn.
TEST_F(UsePromptTest, KindsUpToFourAndThirtyOneAreUsedTheRestWorn) {
  const struct {
    uint8_t kind;
    const char* sent;
  } cases[] = {{0, "eat 12"}, {4, "eat 12"}, {31, "eat 12"}, {5, "equip 1 900 物"}, {30, "equip 2 900 物"}};
  // 4 and 5 lie on either side of the limit, and 30 shows that 31 is a single exception, not the
  // start of a range.
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.kind});
    requests.sent.clear();
    // Each row starts with an empty hand and no waiting item, so an equip from the row before
    // cannot affect it.
    HoldingItem = false;
    ZeroItem(HeldItem);
    ZeroItem(WaitingItem.Item);
    BagItems[12] = MakeItem("物", c.kind, 900);
    Offer(BagItems[12], 0, 5);
    family->UsePrompt.DTaskAddOkClick();
    EXPECT_EQ(requests.sent, std::vector<std::string>{c.sent});
    ASSERT_TRUE(UsePrompts.empty());
    ZeroItem(BagItems[12]);
  }
}

// The offered item's hint: the player's hint of it, its lines each closed by
// "\", left of the window and below its top, in dark grey, kind 2.
TEST_F(UsePromptTest, TheOfferedItemIsHintedLeftOfTheWindow) {
  family->UsePrompt.DTaskAddItemMouseMove();
  EXPECT_TRUE(overlay.hints.empty()) << "nothing offered";
  TGameItem ring = MakeItem("戒指", 22, 901);
  // Two values share the field: 3 in the low 16 bits and 7 in the high ones.
  ring.Def.Dc = 3u | 7u << 16;
  Offer(ring, 0, 5);
  // BuildItemHint works on the global HintItem, so the ring is put there to build the expected
  // text. It is cleared again before the mouse move, so the handler has to set it from the offered
  // item itself.
  HintItem = ring;
  std::string title, t2, t3, t4, t5;
  bool usable = true;
  BuildItemHint(title, t2, t3, t4, t5, usable, 1);
  ASSERT_FALSE(title.empty());
  std::string want = title;
  for (const std::string* part : {&t2, &t3, &t4})
    if (!part->empty()) want += *part + "\\";
  want += t5;
  ZeroItem(HintItem);
  family->UsePrompt.DTaskAddItemMouseMove();
  ASSERT_EQ(overlay.hints.size(), 1u);
  const TDWindow& w = *family->UsePrompt.DTaskAdd;
  EXPECT_EQ(overlay.hints[0].x, w.ParentToScreenX(w.GLeft) - 160);
  EXPECT_EQ(overlay.hints[0].y, w.ParentToScreenY(w.GTop) + 32);
  EXPECT_EQ(overlay.hints[0].color, 0x232323u);
  EXPECT_EQ(overlay.hints[0].kind, 2);
  EXPECT_EQ(overlay.hints[0].text, want);
  EXPECT_EQ(MouseItem.MakeIndex, 901);
}

}  // namespace
