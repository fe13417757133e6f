// A window's shape as the X server keeps it (the *X11* test, see
// x11_run.sh), and the call's answer where there is no X.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <optional>
#include <vector>

#include "app_events.h"
#include "platform/app/application.h"
#include "platform/app/window.h"
#include "tests/support/x_session.h"

#include <X11/extensions/shape.h>  // last: its macros clash with ordinary names

namespace {

using plat::app::Rect;

class WindowShape : public ::testing::Test {
 protected:
  bool video_ = (app_test::KeepVideoLoaded(), true);
  plat::app::Application app;
  plat::app::Window window{"Shape", 200, 100};
};

TEST_F(WindowShape, SaysSoWhereTheWindowSystemHasNoShapes) {
  if (xtest::OnX()) GTEST_SKIP() << "runs without X";
  const Rect parts[] = {{0, 0, 10, 10}};
  EXPECT_FALSE(window.SetShape(parts));
  EXPECT_FALSE(window.ClearShape());
}

class WindowShapeX11 : public WindowShape {
 protected:
  void SetUp() override {
    if (!xtest::OnX()) GTEST_SKIP() << "needs an X server";
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window.NativeHandle()), &info));
    display = info.info.x11.display;
    x = info.info.x11.window;
  }

  // The window's bounding shape; nothing when it is whole.
  std::optional<std::vector<Rect>> Bounding() {
    XSync(display, False);
    int shaped = 0, clipShaped = 0, bx = 0, by = 0, cx = 0, cy = 0;
    unsigned bw = 0, bh = 0, cw = 0, ch = 0;
    if (!XShapeQueryExtents(display, x, &shaped, &bx, &by, &bw, &bh, &clipShaped, &cx, &cy, &cw, &ch) || !shaped) {
      return std::nullopt;
    }
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, x, ShapeBounding, &count, &ordering);
    std::vector<Rect> out;
    for (int i = 0; i < count; ++i) out.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    if (rects) XFree(rects);
    return out;
  }

  Display* display = nullptr;
  ::Window x = 0;
};

TEST_F(WindowShapeX11, TakesTheUnionOfItsPartsAndIsWholeWhenCleared) {
  EXPECT_FALSE(Bounding());
  // Overlapping parts join; parts of no size are left out.
  const Rect parts[] = {{0, 0, 50, 10}, {20, 0, 50, 10}, {5, 5, 0, 40}, {10, 20, 30, 5}};
  ASSERT_TRUE(window.SetShape(parts));
  EXPECT_EQ(Bounding(), (std::vector<Rect>{{0, 0, 70, 10}, {10, 20, 30, 5}}));
  // No parts: no pixels at all.
  ASSERT_TRUE(window.SetShape({}));
  EXPECT_EQ(Bounding(), std::vector<Rect>{});
  ASSERT_TRUE(window.ClearShape());
  EXPECT_FALSE(Bounding());
}

}  // namespace
