// The OpenGL device presenting to a real X server while its window changes
// size. Skipped on the offscreen driver (see x11_run.sh).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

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
    PresentParams pp;
    pp.backBufferWidth = 320;
    pp.backBufferHeight = 240;
    pp.backBufferFormat = Format::X8R8G8B8;
    pp.windowed = true;
    pp.swapEffect = effect;
    pp.deviceWindow = window;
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
