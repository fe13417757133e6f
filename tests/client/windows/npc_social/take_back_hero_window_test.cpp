/*
 * Checks the window that offers up to two heroes, from the global HeroChoices entries through
 * painting and clicks to the recorded request. A test fills the entries first, shows and paints
 * the window, then clicks; choosing a hero sends its id and name and hides the window. Drawing is
 * checked both as computed texts and as quads relative to the window's corner.
 */
#include "client/state/library_table.h"
#include "tests/client/windows/npc_social/social_fixture.h"

namespace {

THeroChoice Choice(const std::string& name, int32_t level, uint8_t sex, uint8_t job, uint8_t id) {
  THeroChoice c{};
  c.Name.Assign(name);
  c.Level = level;
  c.Sex = sex;
  c.Job = job;
  c.ChoiceId = id;
  return c;
}

class TakeBackHeroTest : public SocialTest {
 protected:
  TTakeBackHeroWindow& win() { return *SocialWindows.TakeBackHero; }
};

TEST_F(TakeBackHeroTest, PortraitsByClassAndSex) {
  struct Case {
    // The pairs do not follow the class order: class 0 starts at 502, class 2 at 504 and class 1
    // at 506, and sex adds one. Classes 3 and 9 fall back to the first pair, so 9 with sex 1 gives
    // 503.
    uint8_t job, sex;
    int32_t index;
  } cases[] = {{0, 0, 502}, {0, 1, 503}, {1, 0, 506}, {2, 1, 505}, {3, 0, 502}, {9, 1, 503}};
  for (const Case& c : cases) EXPECT_EQ(HeroPortraitIndex(c.job, c.sex), c.index) << int(c.job) << int(c.sex);
}

TEST_F(TakeBackHeroTest, OnlyAnOfferedHeroCanBeChosenAndTheWindowCloses) {
  HeroChoices[0] = Choice("小明", 45, 1, 3, 7);
  win().DWiGetHero->SetVisible(true);
  Paint();
  Click(*win().DSelHero2);  // no second candidate
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_TRUE(win().DWiGetHero->Visible);
  Click(*win().DSelHero1);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"hero 7 小明"}));
  EXPECT_FALSE(win().DWiGetHero->Visible);
  EXPECT_FALSE(HeroChoices[0].Name.Empty());  // kept until the next offer
}

// Each of the two candidates is chosen by its own button: the first and the
// last one offered.
TEST_F(TakeBackHeroTest, EachCandidateIsChosenByItsOwnButton) {
  const struct {
    int button;
    const char* sent;
  } cases[] = {{0, "hero 7 小明"}, {1, "hero 9 小红"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    HeroChoices[0] = Choice("小明", 45, 1, 3, 7);
    HeroChoices[1] = Choice("小红", 30, 0, 1, 9);
    // The whole list is compared below, so the request of the previous round must go first.
    requests.sent.clear();
    win().DWiGetHero->SetVisible(true);
    Paint();
    Click(c.button == 0 ? *win().DSelHero1 : *win().DSelHero2);
    EXPECT_EQ(requests.sent, (std::vector<std::string>{c.sent}));
    EXPECT_FALSE(win().DWiGetHero->Visible);
  }
}

TEST_F(TakeBackHeroTest, OneCandidateDrawsOneColumn) {
  HeroChoices[0] = Choice("小明", 45, 1, 3, 7);
  const auto texts = TTakeBackHeroWindow::ChoiceTexts(0, 0);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Y, 58);
  EXPECT_EQ(texts[0].Color, 0xF0CAA6u);
  EXPECT_EQ(texts[1], (TSocialText{67, 192, "45", 0x40BBF1}));
  EXPECT_EQ(texts[2], (TSocialText{67, 206, "刺客", 0x40BBF1}));

  win().DWiGetHero->SetVisible(true);
  Paint();
  // Drops the quads of the first paint, so that the portrait is counted from one frame only.
  Quads();
  Paint();
  const TDWindow& w = *win().DWiGetHero;
  // Class 3 uses the pair at 502 and sex 1 adds one, which makes 503. A single quad shows that the
  // empty second entry draws no portrait with this picture.
  const auto portrait = QuadsOf(Quads(), LibraryId::Prguse2_16, 503);
  ASSERT_EQ(portrait.size(), 1u);
  EXPECT_EQ(portrait[0].x, w.GLeft + 32);
  EXPECT_EQ(portrait[0].y, w.GTop + 76);
}

}  // namespace
