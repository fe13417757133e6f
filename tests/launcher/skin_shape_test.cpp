// The skinned window's shape: which pixels of the skin keep the window, how
// the main form's controls add to it, and on a real X server (the *X11*
// tests, see x11_run.sh) that clear parts show and pass clicks to what lies
// below.
#include "tests/launcher/launcher_fixture.h"

#include <SDL2/SDL.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/window_shape.h"
#include "platform/image/image.h"
#include "tests/support/picture_files.h"
#include "tests/support/x_session.h"

#include <X11/Xlib.h>  // last: its macros clash with ordinary names

namespace {

using plat::app::OpaqueParts;
using plat::app::Rect;

bool Covers(const std::vector<Rect>& parts, int x, int y) {
  for (const Rect& r : parts)
    if (x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height) return true;
  return false;
}

// A picture from rows of '.' (alpha 0), '1' (alpha 1) and '#' (alpha 255).
plat::image::Picture Art(const std::vector<std::string>& rows) {
  plat::image::Picture p;
  p.height = static_cast<int>(rows.size());
  p.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const std::string& row : rows)
    for (char c : row) p.pixels.push_back(c == '.' ? 0x00FFFFFFu : c == '1' ? 0x01000000u : 0xFF102030u);
  return p;
}

TEST(OpaqueParts, RunsOfPixelsWithAlphaMergedDownRows) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<Rect> parts;
  };
  const Case cases[] = {
      {"all clear", {"...", "..."}, {}},
      {"all there", {"#1#", "1#1"}, {{0, 0, 3, 2}}},
      {"alpha 1 counts", {".1."}, {{1, 0, 1, 1}}},
      {"two runs on a row", {"#..##"}, {{0, 0, 1, 1}, {3, 0, 2, 1}}},
      {"a run merged only with the same run", {".##.", ".##.", ".###", ".##."},
       {{1, 0, 2, 2}, {1, 2, 3, 1}, {1, 3, 2, 1}}},
      {"a run beside a merged one", {"##.#", "##..", "##.#"}, {{0, 0, 2, 3}, {3, 0, 1, 1}, {3, 2, 1, 1}}},
      {"a hole", {"###", "#.#", "###"}, {{0, 0, 3, 1}, {0, 1, 1, 1}, {2, 1, 1, 1}, {0, 2, 3, 1}}},
  };
  for (const Case& c : cases) {
    plat::image::Picture p = Art(c.rows);
    EXPECT_EQ(OpaqueParts(p.pixels, p.width, p.height), c.parts) << c.name;
  }
  // Pixels that do not fill the size give no parts rather than a read past them.
  std::vector<uint32_t> short_(5, 0xFF000000u);
  EXPECT_TRUE(OpaqueParts(short_, 3, 2).empty());
  EXPECT_TRUE(OpaqueParts(short_, -1, 2).empty());
}

// A skin picture larger than the screen is refused by its header, before
// anything of its size is decoded.
TEST(SkinFitsScreen, TheHeadersSizeAgainstTheScreen) {
  auto pngClaiming = [](std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> png = test_support::EncodePng({0xFF000000}, 1, 1, PNG_FORMAT_RGBA);
    for (int i = 0; i < 4; ++i) {
      png[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
      png[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    return png;
  };
  struct Case {
    std::uint32_t w, h;
    plat::app::Point screen;
    bool fits;
  } cases[] = {{800, 600, {1024, 768}, true},   {1024, 768, {1024, 768}, true}, {1025, 600, {1024, 768}, false},
               {800, 769, {1024, 768}, false},  {8192, 8192, {1920, 1080}, false},
               {4096, 4096, {0, 0}, true},      {4097, 16, {0, 0}, false}};
  for (const Case& c : cases) {
    plat::image::Error error;
    EXPECT_EQ(SkinFitsScreen(pngClaiming(c.w, c.h), c.screen, &error), c.fits) << c.w << " x " << c.h;
    if (!c.fits) {
      EXPECT_EQ(error.kind, plat::image::Failure::Unsupported);
    }
  }
}

// A picture whose header gives no size is refused, whatever the screen.
TEST(SkinFitsScreen, APictureWithoutASizeIsRefused) {
  const std::vector<std::uint8_t> png = test_support::EncodePng({0xFF000000}, 1, 1, PNG_FORMAT_RGBA);
  const std::vector<std::uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0};
  const std::vector<std::uint8_t> notAPicture = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
  for (const auto& data : {std::vector<std::uint8_t>(png.begin(), png.begin() + 20), bmp, notAPicture}) {
    plat::image::Error error;
    EXPECT_FALSE(SkinFitsScreen(data, {1024, 768}, &error)) << data.size() << " bytes";
    EXPECT_EQ(error.kind, plat::image::Failure::Malformed);
    EXPECT_EQ(error.message, "the picture's size cannot be read from its header");
  }
}

TEST(SkinAlpha, PngAlphaOrTheColourKeyDecidesWhichPixelsStay) {
  // Colour key 0x00F08010 ($00BBGGRR) is the A8R8G8B8 colour 0x1080F0.
  constexpr int32_t kKey = 0x00F08010;
  enum Kind { PngAlpha, PngOpaque, Bitmap };
  struct Case {
    Kind kind;
    uint32_t pixel;
    uint8_t keyMode;
    bool stays;
  };
  const Case cases[] = {
      {PngAlpha, 0x001080F0, 0, false},  {PngAlpha, 0x011080F0, 0, true},   {PngAlpha, 0xFF1080F0, 1, true},
      {PngAlpha, 0x00000000, 1, false},  {PngOpaque, 0xFF1080F0, 1, false}, {PngOpaque, 0xFF1080F0, 0, true},
      {Bitmap, 0x001080F0, 1, false},    {Bitmap, 0xFF1080F0, 1, false},    {Bitmap, 0xFF1080F0, 0, true},
      {Bitmap, 0x00F08010, 1, true},     {Bitmap, 0x00000000, 0, true},     {Bitmap, 0xFF1080F1, 1, true},
  };
  for (const Case& c : cases) {
    plat::image::Picture p;
    p.width = p.height = 1;
    p.pixels = {c.pixel};
    p.source.format = c.kind == Bitmap ? plat::image::Format::Bmp : plat::image::Format::Png;
    p.source.hasAlpha = c.kind == PngAlpha;
    TLauncherSettings s{};
    s.ColorKeyMode = c.keyMode;
    s.ColorKey = kKey;
    gatehouse::SkinAlpha(p, s);
    EXPECT_EQ(!OpaqueParts(p.pixels, 1, 1).empty(), c.stays)
        << "kind " << c.kind << " pixel " << std::hex << c.pixel << " key mode " << int(c.keyMode);
  }
}

constexpr uint32_t kKeyArgb = 0xFF1080F0;
constexpr int32_t kKeyColour = 0x00F08010;

// A launcher whose bitmap skin has the key colour in a strip down its left
// edge, in a block that runs under the server tree's left side and in one
// where the resolution box's list opens.
class SkinShape : public LauncherTest {
 protected:
  SkinShape() {
    MakeClientFolder(clientDir);
    std::vector<uint8_t> bytes(parts.Background.begin(), parts.Background.end());
    std::optional<plat::image::Picture> skin = plat::image::Decode(bytes, nullptr);
    EXPECT_TRUE(skin);
    if (!skin) return;
    for (int y = 0; y < skin->height; ++y)
      for (int x = 0; x < skin->width; ++x)
        if (x < 12 || (x < 60 && y >= 100 && y < 150) || (x >= 200 && x < 330 && y >= 268 && y < 300))
          skin->pixels[static_cast<std::size_t>(y) * skin->width + x] = kKeyArgb;
    std::vector<uint8_t> bmp = plat::image::EncodeBmp(*skin, plat::image::BmpDepth::Rgb24);
    parts.Background.assign(bmp.begin(), bmp.end());
    parts.Settings.ColorKeyMode = 1;
    parts.Settings.ColorKey = kKeyColour;
  }
};

struct Spot {
  int x, y;
  bool there;
  uint32_t colour;  // 0xRRGGBB of the launcher there; 0: any
  const char* what;
};
// The tree lies at (20, 40) 170 x 190; the title band is the top 36 rows.
const Spot kSpots[] = {
    {4, 100, false, 0, "the keyed strip"},
    {15, 120, false, 0, "the keyed block left of the tree"},
    {30, 120, true, 0x202020, "the tree over the keyed block"},
    {300, 20, true, 0x602010, "the title band"},
    {100, 250, true, 0, "the skin below the tree"},
    {260, 285, false, 0, "the keyed block under the closed resolution box"},
};

TEST_F(SkinShape, ClearSkinAndTheControlsOverItMakeTheShape) {
  Start();
  for (int i = 0; i < 2; ++i) background->Render();
  for (const Spot& s : kSpots) EXPECT_EQ(Covers(background->Shape(), s.x, s.y), s.there) << s.what;
  // The version label drawn over the keyed strip at the bottom left stays.
  EXPECT_TRUE(Covers(background->Shape(), 9, test_support::kSkinHeight - 12));
  EXPECT_FALSE(Covers(background->Shape(), 4, 30));
  // The offscreen driver has no shaped windows, and says so.
  EXPECT_EQ(background->ShapeApplied(), xtest::OnX());

  // A picture button over clear skin keeps only its picture's pixels with alpha.
  main->ImageButton8.SetPicNormal([&] {
    plat::image::Picture wide;  // 40 x 20: the left half clear
    wide.width = 40;
    wide.height = 20;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) wide.pixels.push_back(x < 20 ? 0x00FFFFFFu : 0xFF808080u);
    return wide;
  }());
  main->ImageButton8.Left = 200;
  main->ImageButton8.Top = 270;
  background->Render();
  EXPECT_FALSE(Covers(background->Shape(), 205, 275));
  EXPECT_TRUE(Covers(background->Shape(), 230, 275));
  EXPECT_FALSE(Covers(background->Shape(), 245, 275));

  // A control that goes away leaves the clear skin below it clear.
  main->RzTreeView1.Visible = false;
  background->Render();
  EXPECT_FALSE(Covers(background->Shape(), 30, 120));
  EXPECT_TRUE(Covers(background->Shape(), 300, 20));

  // Placements from a damaged record: the shape holds them to what a window holds.
  main->RzPanel1.Left = -100;
  main->RzPanel1.Width = INT32_MAX;
  main->RzPanel1.Height = INT32_MAX;
  main->RzTreeView1.Visible = true;
  main->RzTreeView1.Left = main->RzTreeView1.Width = INT32_MAX;
  background->Render();
  EXPECT_TRUE(Covers(background->Shape(), 4, 100));
  for (const Rect& r : background->Shape()) {
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.left + r.width, test_support::kSkinWidth);
  }
}

TEST_F(SkinShape, AWholeSkinOrTheKeyTurnedOffLeavesTheWindowWhole) {
  for (uint8_t keyMode : {0, 1}) {
    parts.Settings.ColorKeyMode = keyMode;
    parts.Settings.ColorKey = keyMode ? 0x00010203 : kKeyColour;  // on: a colour the skin lacks
    Start();
    background->Render();
    EXPECT_TRUE(background->Shape().empty()) << int(keyMode);
    main.reset();
    background.reset();
  }
}

// The real X server: a window of a known colour below the launcher shows
// through the clear parts and takes the clicks there.
class SkinShapeX11 : public SkinShape {
 protected:
  void SetUp() override {
    if (!xtest::OnX()) GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(xtest::WaitForWindowManager());
  }

  // Starts the launcher and waits for its window at the skin's size.
  bool StartShown(std::string& id, xtest::Rect& at) {
    Start();
    id = xtest::FindWindow("^Gatehouse$");
    return !id.empty() && PumpUntil([&] {
      at = xtest::Geometry(id);
      return at.w == test_support::kSkinWidth;
    });
  }

  // Pumps the launcher until `done` (at most xtest::kWaitLimit of waiting for the X side).
  bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + xtest::kWaitLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      app.ProcessMessages();
      background->Render();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
};

int LauncherPresses(void* counter, SDL_Event* e) {
  auto* c = static_cast<std::pair<uint32_t, int>*>(counter);
  if (e->type == SDL_MOUSEBUTTONDOWN && e->button.windowID == c->first) ++c->second;
  return 1;
}

TEST_F(SkinShapeX11, ClearPartsShowAndPassClicksToTheWindowBelow) {
  constexpr uint32_t kBelow = 0x20C040;
  std::string id;
  xtest::Rect at;
  ASSERT_TRUE(StartShown(id, at));
  EXPECT_TRUE(background->ShapeApplied());

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = kBelow;
  attributes.event_mask = ButtonPressMask;
  ::Window below = XCreateWindow(display, DefaultRootWindow(display), at.x, at.y, static_cast<unsigned>(at.w),
                                 static_cast<unsigned>(at.h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapWindow(display, below);
  XLowerWindow(display, below);
  XSync(display, False);

  // Waits for a real X server: no manual clock can drive it.
  xtest::Shot shot;
  bool shows = PumpUntil([&] {
    shot = xtest::Grab(at);
    if (shot.pixels.empty()) return false;
    for (const Spot& s : kSpots) {
      uint32_t p = shot.At(s.x, s.y);
      if (s.there ? p == kBelow || (s.colour && p != s.colour) : p != kBelow) return false;
    }
    return true;
  });
  if (const char* dir = std::getenv("ORV_X11_SHOTS")) shot.Save(std::string(dir) + "/skin_shape.ppm");
  EXPECT_TRUE(shows) << "the window below does not show through the keyed parts alone";

  std::pair<uint32_t, int> presses{background->Window().Id(), 0};
  SDL_AddEventWatch(LauncherPresses, &presses);
  auto belowPressed = [&] {
    XEvent e;
    return XCheckTypedWindowEvent(display, below, ButtonPress, &e) == True;
  };
  auto click = [&](int x, int y) {
    return xtest::Xdo("mousemove " + std::to_string(at.x + x) + " " + std::to_string(at.y + y) + " click 1");
  };
  auto listShown = [&](bool shown) {
    return PumpUntil([&] {
      shot = xtest::Grab(at);
      return !shot.pixels.empty() && (shot.At(260, 285) != kBelow) == shown &&
             Covers(background->Shape(), 260, 285) == shown;
    });
  };
  // A click on the keyed block goes to the window below.
  ASSERT_TRUE(click(15, 120));
  EXPECT_TRUE(PumpUntil(belowPressed));
  // One on the resolution box goes to the launcher, and only to it; the
  // box's list opens over the keyed block below it.
  ASSERT_TRUE(click(260, 253));
  EXPECT_TRUE(listShown(true));
  if (const char* dir = std::getenv("ORV_X11_SHOTS")) shot.Save(std::string(dir) + "/skin_shape_list.ppm");
  EXPECT_EQ(presses.second, 1);
  EXPECT_FALSE(belowPressed());
  SDL_DelEventWatch(LauncherPresses, &presses);
  // Closed by a click beside it, the list leaves the block clear again.
  ASSERT_TRUE(click(30, 120));
  EXPECT_TRUE(listShown(false));

  XDestroyWindow(display, below);
  XCloseDisplay(display);
}

// On the window system, the launcher's window stays above other windows.
TEST_F(SkinShapeX11, TheWindowStaysAboveOtherWindows) {
  Start();
  const uint32_t flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(background->Window().NativeHandle()));
  EXPECT_NE(flags & SDL_WINDOW_ALWAYS_ON_TOP, 0u);
}

// A press on the skin's title band and a move drag the window with the mouse.
TEST_F(SkinShapeX11, APressOnTheSkinDragsTheWindow) {
  std::string id;
  xtest::Rect at;
  ASSERT_TRUE(StartShown(id, at));
  auto pos = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  ASSERT_TRUE(xtest::Xdo("mousemove " + pos(at.x + 300, at.y + 20) + " mousedown 1"));
  ASSERT_TRUE(PumpUntil([&] { return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK; }));
  ASSERT_TRUE(xtest::Xdo("mousemove " + pos(at.x + 320, at.y + 35) + " mousemove " + pos(at.x + 340, at.y + 50)));
  xtest::Rect now;
  EXPECT_TRUE(PumpUntil([&] {
    now = xtest::Geometry(id);
    return now.x == at.x + 40 && now.y == at.y + 30;
  })) << "from (" << at.x << ", " << at.y << ") to (" << now.x << ", " << now.y << ")";
  ASSERT_TRUE(xtest::Xdo("mouseup 1"));
}

}  // namespace
