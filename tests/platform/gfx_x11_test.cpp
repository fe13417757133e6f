// The OpenGL device presenting to a real X server while its window changes
// size. Skipped on the offscreen driver (see x11_run.sh).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/app/window.h"
#include "platform/gfx/device.h"
#include "tests/platform/app_events.h"
#include "tests/support/leak_check.h"
#include "tests/support/x_session.h"

using namespace plat::gfx;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// One frame: a green band over the top 40 rows of the back buffer, blue below.
Result BandFrame(Device& d, uint32_t band, uint32_t rest) {
  if (d.BeginScene() != Result::Ok) return Result::InvalidCall;
  d.SetViewport({0, 0, 320, 240, 0, 1});
  d.Clear(kClearTarget, rest, 1, 0);
  d.SetViewport({0, 0, 320, 40, 0, 1});
  d.Clear(kClearTarget, band, 1, 0);
  d.EndScene();
  return d.Present();
}

// A 320 x 240 back buffer shown in `window` (an SDL_Window*).
PresentParams Params(void* window, SwapEffect effect) {
  PresentParams pp;
  pp.backBufferWidth = 320;
  pp.backBufferHeight = 240;
  pp.backBufferFormat = Format::X8R8G8B8;
  pp.windowed = true;
  pp.swapEffect = effect;
  pp.deviceWindow = window;
  return pp;
}

// Presents frames of a 320 x 240 picture until the window covers the screen
// and one of them shows there, each with another band (a frame like the one
// shown is not shown again). The band shown last, 0 when none came.
uint32_t ShowFullScreenFrame(plat::app::Application& app, const plat::app::Window& window, Device& device,
                             const std::string& id, xtest::Shot& shot) {
  const plat::app::Point screen = plat::app::ScreenSize();
  const plat::app::Rect picture = plat::app::FitPicture(320, 240, screen.x, screen.y);
  uint32_t band = kGreen;
  const bool shown = xtest::WaitFor([&] {
    app.ProcessMessages();
    if (window.ClientWidth() != screen.x || window.ClientHeight() != screen.y) return false;
    band = band == kGreen ? kRed : kGreen;
    if (BandFrame(device, band, kBlue) != Result::Ok) return false;
    shot = xtest::Grab(xtest::Geometry(id));
    return shot.area.w == screen.x && shot.area.h == screen.y &&
           shot.At(picture.left + picture.width / 2, picture.top + picture.height - 1) == (kBlue & 0xFFFFFF);
  });
  return shown ? band : 0;
}

}  // namespace

TEST(GfxX11, FramesPresentedAfterTheWindowChangedSizeFillItFromTheTop) {
  if (!xtest::OnX()) GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(xtest::WaitForWindowManager());
  app_test::KeepVideoLoaded();
  LeakCheckPause driverAllocations;
  for (SwapEffect effect : {SwapEffect::Discard, SwapEffect::Copy}) {
    SCOPED_TRACE(static_cast<int>(effect));
    SDL_Window* window =
        SDL_CreateWindow("GfxResize", 60, 60, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::string id = xtest::FindWindow("^GfxResize$");
    ASSERT_FALSE(id.empty());
    std::unique_ptr<Driver> driver = CreateDriver(Backend::OpenGl);
    PresentParams pp = Params(window, effect);
    std::unique_ptr<Device> device;
    ASSERT_EQ(driver->CreateDevice(window, pp, device), Result::Ok);
    ASSERT_EQ(BandFrame(*device, kRed, kRed), Result::Ok);

    // Shrunk, the frame is scaled to the window; back at the back buffer's
    // size it is shown as drawn. Each time the band must be at the top.
    for (int height : {160, 240}) {
      SCOPED_TRACE(height);
      SDL_SetWindowSize(window, 320, height);
      ASSERT_TRUE(xtest::WaitFor([&] { return xtest::Geometry(id).h == height; }));
      ASSERT_EQ(BandFrame(*device, kGreen, kBlue), Result::Ok);
      xtest::Shot shot;
      ASSERT_TRUE(xtest::WaitFor([&] {
        shot = xtest::Grab(xtest::Geometry(id));
        return shot.area.h == height && shot.At(160, height - 1) == (kBlue & 0xFFFFFF);
      }));
      int band = 40 * height / 240;
      EXPECT_EQ(shot.At(160, 0), kGreen & 0xFFFFFF);
      EXPECT_EQ(shot.At(160, band - 2), kGreen & 0xFFFFFF);
      EXPECT_EQ(shot.At(160, band + 2), kBlue & 0xFFFFFF);
      if (HasFailure()) shot.Save(::testing::TempDir() + "gfx_resized.ppm");
    }
    device.reset();
    driver.reset();
    SDL_DestroyWindow(window);
  }
}

// In full screen a picture of another shape than the screen keeps its shape
// between black bars, and the mouse maps through the same area: a click on a
// bar reaches no handler, one on the picture its own pixel.
TEST(GfxX11, FullScreenKeepsThePicturesShapeAndABarTakesNoClick) {
  if (!xtest::OnX()) GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(xtest::WaitForWindowManager());
  app_test::KeepVideoLoaded();
  LeakCheckPause driverAllocations;
  plat::app::Application app;
  plat::app::Window window("GfxFullScreen", 320, 240);
  window.SetLogicalSize(320, 240);
  std::vector<std::string> presses;
  window.OnMouseDown = [&](plat::app::MouseButton, plat::app::ShiftState, int x, int y) {
    presses.push_back(std::to_string(x) + "," + std::to_string(y));
  };
  std::unique_ptr<Driver> driver = CreateDriver(Backend::OpenGl);
  PresentParams pp = Params(window.NativeHandle(), SwapEffect::None);
  std::unique_ptr<Device> device;
  ASSERT_EQ(driver->CreateDevice(window.NativeHandle(), pp, device), Result::Ok);
  window.Show();
  const std::string id = xtest::FindWindow("^GfxFullScreen$");
  ASSERT_FALSE(id.empty());
  window.SetFullScreen(true);
  const plat::app::Point screen = plat::app::ScreenSize();
  const plat::app::Rect picture = plat::app::FitPicture(320, 240, screen.x, screen.y);
  ASSERT_TRUE(picture.left > 0 || picture.top > 0) << "the screen has the picture's shape";
  xtest::Shot shot;
  const uint32_t band = ShowFullScreenFrame(app, window, *device, id, shot);
  ASSERT_NE(band, 0u);
  const int midY = picture.top + picture.height / 2, midX = picture.left + picture.width / 2;
  // Bars beside the picture (at the sides, or above and below), black.
  const int barX = picture.left > 0 ? picture.left / 2 : midX, barY = picture.left > 0 ? midY : picture.top / 2;
  EXPECT_EQ(shot.At(barX, barY), 0u);
  EXPECT_EQ(shot.At(screen.x - 1 - barX, screen.y - 1 - barY), 0u);
  EXPECT_EQ(shot.At(picture.left, picture.top), band & 0xFFFFFF);
  EXPECT_EQ(shot.At(picture.left + picture.width - 1, picture.top + picture.height - 1), kBlue & 0xFFFFFF);
  if (HasFailure()) shot.Save(::testing::TempDir() + "gfx_full_screen.ppm");

  // A click on a bar, then one on the picture's centre: only the second is heard.
  const xtest::Rect area = xtest::Geometry(id);
  ASSERT_TRUE(xtest::Clicks(area.x + barX, area.y + barY, 1, 1, 50, 0));
  ASSERT_TRUE(xtest::Clicks(area.x + midX, area.y + midY, 1, 1, 50, 0));
  ASSERT_TRUE(xtest::WaitFor([&] {
    app.ProcessMessages();
    return !presses.empty();
  }));
  EXPECT_EQ(presses, (std::vector<std::string>{"160,120"}));
  device.reset();
  driver.reset();
}

// A window switched to full screen before it is first shown, with a windowed
// device made for it afterwards (as the client starts), comes up covering
// the screen with the picture between bars; switched back, it is a window of
// its own size again.
TEST(GfxX11, FullScreenAskedBeforeTheFirstShowCoversTheScreen) {
  if (!xtest::OnX()) GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(xtest::WaitForWindowManager());
  app_test::KeepVideoLoaded();
  LeakCheckPause driverAllocations;
  plat::app::Application app;
  plat::app::Window window("GfxFullAtStart", 320, 240);
  window.SetLogicalSize(320, 240);
  window.SetBordered(false);
  window.SetFullScreen(true);
  std::unique_ptr<Driver> driver = CreateDriver(Backend::OpenGl);
  PresentParams pp = Params(window.NativeHandle(), SwapEffect::None);
  std::unique_ptr<Device> device;
  ASSERT_EQ(driver->CreateDevice(window.NativeHandle(), pp, device), Result::Ok);
  window.Show();
  const std::string id = xtest::FindWindow("^GfxFullAtStart$");
  ASSERT_FALSE(id.empty());
  const plat::app::Point screen = plat::app::ScreenSize();
  ASSERT_TRUE(screen.x > 320 && screen.y > 240);
  const plat::app::Rect picture = plat::app::FitPicture(320, 240, screen.x, screen.y);
  xtest::Shot shot;
  ASSERT_NE(ShowFullScreenFrame(app, window, *device, id, shot), 0u)
      << xtest::Geometry(id).w << "x" << xtest::Geometry(id).h;
  EXPECT_EQ(shot.At(picture.left > 0 ? picture.left / 2 : 0, picture.left > 0 ? 0 : picture.top / 2), 0u);
  if (HasFailure()) shot.Save(::testing::TempDir() + "gfx_full_at_start.ppm");
  window.SetFullScreen(false);
  window.SetBordered(true);
  window.SetClientSize(320, 240);
  EXPECT_TRUE(xtest::WaitFor([&] {
    app.ProcessMessages();
    const xtest::Rect g = xtest::Geometry(id);
    return g.w == 320 && g.h == 240;
  }));
  device.reset();
  driver.reset();
}
