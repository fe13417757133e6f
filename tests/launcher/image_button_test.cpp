#include "tests/launcher/launcher_fixture.h"

namespace {

// The picture's own colour, inside its frame and clear of its caption.
uint32_t Face(const plat::ui::Picture& p) { return p.Empty() ? 0 : p.Pixels().At(3, 3); }

// The four pictures of each visible button come from the appended data;
// the hidden buttons 4 and 5 have none and shift nothing.
TEST_F(LauncherTest, ButtonStatesShowTheAppendedPictures) {
  Start();
  TImageButton& b = main->ImageButton2;  // after the two hidden ones
  b.Enabled = true;
  struct Step {
    const char* what;
    std::function<void()> act;
    uint32_t colour;
  };
  const Step steps[] = {
      {"normal", [] {}, test_support::kSkinNormal},
      {"hover", [&] { b.MouseEnter(); }, test_support::kSkinMouseOn},
      {"down", [&] { b.MouseDown(); }, test_support::kSkinMouseDown},
      {"left the button", [&] { b.MouseMove(-1, 5); }, test_support::kSkinNormal},
      {"disabled under the mouse", [&] { b.MouseEnter(); b.Enabled = false; }, test_support::kSkinDisabled},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Face(b.CurrentPicture()) & 0xFFFFFF, s.colour & 0xFFFFFF) << s.what;
  }
  EXPECT_EQ(b.Width, 120);
  EXPECT_TRUE(main->ImageButton6.PicNormal.Empty());
  EXPECT_EQ(Face(main->CloseBtn.PicDisabled) & 0xFFFFFF, test_support::kSkinDisabled & 0xFFFFFF);
}

TEST(ImageButton, MouseAndKeyboardClicks) {
  TImageButton b;
  b.Width = 20;
  b.Height = 10;
  int clicks = 0;
  b.OnClick = [&] { ++clicks; };
  // Pressed, then moved out: no longer pressed, released outside gives no click.
  b.MouseEnter();
  b.MouseDown();
  EXPECT_TRUE(b.Pressed());
  b.MouseMove(25, 5);
  EXPECT_FALSE(b.Pressed());
  EXPECT_FALSE(b.MouseOver());
  EXPECT_EQ(clicks, 0);
  // A click gives the focus; Space held shows pressed, its release clicks once.
  b.Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b.Focused());
  b.KeyDown(0x20);
  b.KeyDown(0x20);
  EXPECT_TRUE(b.Pressed());
  b.KeyUp(0x20);
  b.KeyUp(0x20);
  EXPECT_EQ(clicks, 2);
  // Disabled: keys do nothing, and the disabled picture (empty here) wins over selected.
  b.Enabled = false;
  b.SetSecected(true);
  b.KeyDown(0x0D);
  b.KeyUp(0x0D);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(&b.CurrentPicture(), &b.PicDisabled);
  EXPECT_TRUE(b.CurrentPicture().Empty());
}

}  // namespace
