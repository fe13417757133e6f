#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "client/engine/dx_image_texture.h"
#include "tests/support/gl_screenshot.h"

namespace {

constexpr int kSide = 16;

// A library image of kSide x kSide A1R5G5B5 pixels that differ by place and
// by `seed`, written whole (its earlier bits count for nothing).
std::unique_ptr<IImageTexture> Image(TDXImageTextureFactory& factory, int seed) {
  auto image = factory.CreateTexture(kSide, kSide, kFormatA1R5G5B5);
  if (!image) return nullptr;
  int pitch = 0;
  uint8_t* bits = image->LockWhole(pitch);
  if (!bits) return nullptr;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const uint16_t v = static_cast<uint16_t>(0x8000 | ((x * 1031 + y * 77 + seed * 4099) & 0x7FFF));
      std::memcpy(bits + y * pitch + 2 * x, &v, 2);
    }
  image->Unlock();
  return image;
}

void Draw(test_support::GlScreen& screen, IImageTexture& image, int x) {
  TDXTexture* t = AsDXTexture(&image);
  screen.Screen()->Draw(x, 0, t->GetClientRect(), t, true);
}

// The screen after `draws` on black.
test_support::Picture Frame(test_support::GlScreen& screen, const std::function<void()>& draws) {
  screen.engine->Gfx_BeginScene(nullptr);
  screen.engine->Gfx_ClearTarget(0xFF000000);
  draws();
  screen.engine->Gfx_FinishScene();
  return screen.ReadBack();
}

void ExpectSamePixels(const test_support::Picture& got, const test_support::Picture& want, int left, int right) {
  ASSERT_EQ(got.width, want.width);
  for (int y = 0; y < got.height; ++y)
    for (int x = left; x < right; ++x) ASSERT_EQ(got.At(x, y), want.At(x, y)) << x << "," << y;
}

}  // namespace

// A freed image's surface serves the next image of its size, which shows its
// own pixels; a surface that a draw not yet sent still holds is not taken.
TEST(ImageTextureGl, ReusedSurfacesShowOnlyTheirNewPictures) {
  test_support::GlScreen screen;
  std::string error;
  ASSERT_TRUE(screen.Start(2 * kSide, kSide, false, &error)) << error;
  TDXImageTextureFactory& factory = *screen.factory;
  TDXImageTextureFactory fresh;  // makes every surface anew, for the expected pictures

  auto first = Image(factory, 1);
  ASSERT_TRUE(first);
  // Another picture drawn last, so that the device no longer holds the first.
  auto other = factory.CreateTexture(kSide / 2, kSide / 2, kFormatA1R5G5B5);
  ASSERT_TRUE(other);
  const auto wantFirst = Frame(screen, [&] {
    Draw(screen, *first, 0);
    Draw(screen, *other, kSide);
  });
  // Freed between its draw and the next one, while the draw waits in the batch.
  std::unique_ptr<IImageTexture> second;
  const auto both = Frame(screen, [&] {
    Draw(screen, *first, 0);
    first.reset();
    second = Image(factory, 2);
    ASSERT_TRUE(second);
    Draw(screen, *second, kSide);
  });
  auto secondAlone = Image(fresh, 2);
  const auto wantSecond = Frame(screen, [&] { Draw(screen, *secondAlone, kSide); });
  ExpectSamePixels(both, wantFirst, 0, kSide);
  ExpectSamePixels(both, wantSecond, kSide, 2 * kSide);

  // Freed after its frame: the third image takes its surface.
  TDXTexture* surface = AsDXTexture(second.get());
  second.reset();
  auto third = Image(factory, 3);
  ASSERT_TRUE(third);
  EXPECT_EQ(AsDXTexture(third.get()), surface);
  const auto got = Frame(screen, [&] { Draw(screen, *third, kSide); });
  auto thirdAlone = Image(fresh, 3);
  const auto want = Frame(screen, [&] { Draw(screen, *thirdAlone, kSide); });
  ExpectSamePixels(got, want, 0, 2 * kSide);
}
