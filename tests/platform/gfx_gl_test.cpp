#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/window_damage.h"
#include "tests/support/gl_window.h"
#include "tests/support/peak_allocation.h"

namespace plat::gfx {

namespace {

struct GlDevice {
  GlDevice() : window(orv::test::SharedGlWindow(&error)) {
    if (!window) return;
    driver = CreateDriver(Backend::OpenGl);
    PresentParams pp;
    pp.backBufferWidth = 32;
    pp.backBufferHeight = 16;
    pp.windowed = true;
    pp.deviceWindow = window;
    driver->CreateDevice(window, pp, device);
  }
  uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    device->ReadBackBuffer(px, w, h);
    return px[static_cast<size_t>(y) * w + x];
  }
  const char* error = "";
  void* window;
  std::unique_ptr<Driver> driver;
  std::unique_ptr<Device> device;
};

}  // namespace

TEST(GfxGl, TexturesOfEachFormatDrawTheirTexels) {
  GlDevice g;
  ASSERT_NE(g.device, nullptr) << g.error;
  Device& d = *g.device;
  struct Case {
    Format format;
    uint32_t texel;  // stored value
    uint32_t drawn;  // A8R8G8B8 on the back buffer
  };
  const Case cases[] = {
      {Format::A8R8G8B8, 0xFF336699, 0xFF336699}, {Format::X8R8G8B8, 0x00336699, 0xFF336699},
      {Format::R5G6B5, 0xF800, 0xFFFF0000},       {Format::A1R5G5B5, 0x83E0, 0xFF00FF00},
      {Format::A4R4G4B4, 0xF00F, 0xFF0000FF},     {Format::X1R5G5B5, 0x001F, 0xFF0000FF},
  };
  d.SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
  d.SetTransform(Transform::Projection, Matrix::Scaling(1, -1, 1) * Matrix::Translation(-0.5f, 16.5f, 0) *
                                            Matrix::OrthoOffCenterLH(0, 32, 0, 16, 0, 1));
  ASSERT_EQ(d.BeginScene(), Result::Ok);
  d.Clear(kClearTarget, 0xFF000000, 1, 0);
  int x = 0;
  for (const Case& c : cases) {
    std::shared_ptr<Texture> tex;
    ASSERT_EQ(d.CreateTexture(1, 1, 1, false, c.format, Pool::Managed, tex), Result::Ok);
    LockedRect l = tex->Lock(nullptr, false);
    std::memcpy(l.bits, &c.texel, BytesPerPixel(c.format));
    tex->Unlock();
    d.SetTexture(0, tex);
    float fx = static_cast<float>(x);
    Vertex v[4] = {{fx, 0, 0, 0xFFFFFFFF, 0, 0},
                   {fx + 1, 0, 0, 0xFFFFFFFF, 1, 0},
                   {fx + 1, 1, 0, 0xFFFFFFFF, 1, 1},
                   {fx, 1, 0, 0xFFFFFFFF, 0, 1}};
    ASSERT_EQ(d.DrawPrimitiveUP(Primitive::TriangleFan, 2, v), Result::Ok);
    x += 2;
  }
  d.EndScene();
  x = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(g.Pixel(x, 0), c.drawn) << "format " << static_cast<int>(c.format);
    EXPECT_EQ(g.Pixel(x + 1, 0), 0xFF000000u);  // exactly one pixel wide
    EXPECT_EQ(g.Pixel(x, 1), 0xFF000000u);
    x += 2;
  }
  EXPECT_EQ(d.Present(), Result::Ok);
}

namespace {

// A quad from (x, y), `w` x `h` pixels, over the whole bound texture.
void Quad(Device& d, float x, float y, float w, float h) {
  Vertex v[4] = {{x, y, 0, 0xFFFFFFFF, 0, 0},
                 {x + w, y, 0, 0xFFFFFFFF, 1, 0},
                 {x + w, y + h, 0, 0xFFFFFFFF, 1, 1},
                 {x, y + h, 0, 0xFFFFFFFF, 0, 1}};
  d.DrawPrimitiveUP(Primitive::TriangleFan, 2, v);
}

// Writes 2 x 2 texels: `seed` and three of its neighbours.
void Fill(Texture& tex, uint32_t seed) {
  LockedRect l = tex.Lock(nullptr, false);
  for (int i = 0; i < 4; ++i) {
    const uint32_t texel = 0xFF000000u | (seed + static_cast<uint32_t>(i) * 0x203040u);
    std::memcpy(static_cast<uint8_t*>(l.bits) + (i / 2) * l.pitch + (i % 2) * 4, &texel, 4);
  }
  tex.Unlock();
}

void Begin(Device& d, const std::shared_ptr<Surface>& target, uint32_t color) {
  d.SetRenderTarget(target);
  d.SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
  d.SetTransform(Transform::Projection, Matrix::Scaling(1, -1, 1) * Matrix::Translation(-0.5f, 16.5f, 0) *
                                            Matrix::OrthoOffCenterLH(0, 32, 0, 16, 0, 1));
  d.BeginScene();
  d.Clear(kClearTarget, color, 1, 0);
}

std::vector<uint32_t> Shown(Device& d) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  d.ReadBackBuffer(px, w, h);
  return px;
}

}  // namespace

// A frame that draws what the window shows is not shown again; a change of a
// quad, of a texture's texels or of the window's shown pixels shows it.
TEST(GfxGl, AFrameEqualToTheOneShownIsNotShownAgain) {
  GlDevice g;
  ASSERT_NE(g.device, nullptr) << g.error;
  Device& d = *g.device;
  std::shared_ptr<Texture> tex;
  ASSERT_EQ(d.CreateTexture(2, 2, 1, false, Format::A8R8G8B8, Pool::Managed, tex), Result::Ok);
  Fill(*tex, 0x102030);
  auto frame = [&](float x) {
    Begin(d, d.GetBackBuffer(), 0xFF000000);
    d.SetTexture(0, tex);
    Quad(d, x, 2, 8, 8);
    d.EndScene();
    d.Present();
    return Shown(d);
  };
  const std::vector<uint32_t> first = frame(1);
  const uint64_t shown = GlFramesShown(d);
  EXPECT_GE(shown, 1u);
  EXPECT_EQ(frame(1), first);
  EXPECT_EQ(GlFramesShown(d), shown);

  const std::vector<uint32_t> moved = frame(2);
  EXPECT_EQ(GlFramesShown(d), shown + 1);
  EXPECT_NE(moved, first);
  Fill(*tex, 0x102030);  // the same texels again
  EXPECT_EQ(frame(2), moved);
  EXPECT_EQ(GlFramesShown(d), shown + 1);
  Fill(*tex, 0x405060);
  EXPECT_NE(frame(2), moved);
  EXPECT_EQ(GlFramesShown(d), shown + 2);
  NoteWindowDamaged();
  frame(2);
  EXPECT_EQ(GlFramesShown(d), shown + 3);
}

// Render targets kept between frames, drawn again alike or in part, read
// before they change, and texels changed between two draws of one frame: with
// draws held back until the present (shortcuts on) every frame has the pixels
// of drawing each call at once.
TEST(GfxGl, HeldBackDrawsGiveThePixelsOfDrawingAtOnce) {
  GlDevice g;
  ASSERT_NE(g.device, nullptr) << g.error;
  Device& d = *g.device;
  auto run = [&](bool shortcuts) {
    d.SetShortcuts(shortcuts);
    std::shared_ptr<Texture> layer, scene, sprite;
    d.CreateTexture(32, 16, 1, true, Format::A8R8G8B8, Pool::Default, layer);
    d.CreateTexture(32, 16, 1, true, Format::A8R8G8B8, Pool::Default, scene);
    d.CreateTexture(2, 2, 1, false, Format::A8R8G8B8, Pool::Managed, sprite);
    Fill(*sprite, 0x0A0B0C);
    std::vector<std::vector<uint32_t>> frames;
    for (int step = 0; step < 7; ++step) {
      // The layer: drawn whole at 0, alike at 3, with other texels at 4, in
      // part at 5 (after the scene read it).
      if (step == 0 || step == 3 || step == 4) {
        Begin(d, layer->GetSurfaceLevel0(), step == 4 ? 0xFF336699 : 0xFF102040);
        d.SetTexture(0, sprite);
        Quad(d, 4, 4, 12, 6);
        d.EndScene();
      }
      Begin(d, scene->GetSurfaceLevel0(), 0);
      d.SetTexture(0, layer);
      Quad(d, 0, 0, 32, 16);
      d.SetTexture(0, sprite);
      Quad(d, step >= 2 ? 20.0f : 18.0f, 3, 4, 4);
      if (step == 6) {
        Fill(*sprite, 0x605040);
        Quad(d, 24, 9, 4, 4);
      }
      d.EndScene();
      if (step == 5) {
        d.SetRenderTarget(layer->GetSurfaceLevel0());
        d.BeginScene();
        d.SetViewport(Viewport{0, 0, 8, 8, 0, 1});
        d.Clear(kClearTarget, 0xFF204080, 1, 0);
        d.SetViewport(Viewport{0, 0, 32, 16, 0, 1});
        d.SetTexture(0, sprite);
        Quad(d, 2, 2, 4, 4);
        d.EndScene();
      }
      Begin(d, d.GetBackBuffer(), 0xFF000000);
      d.SetTexture(0, scene);
      Quad(d, 0, 0, 32, 16);
      d.EndScene();
      d.Present();
      frames.push_back(Shown(d));
    }
    d.SetShortcuts(true);
    return frames;
  };
  const auto held = run(true), atOnce = run(false);
  ASSERT_EQ(held.size(), atOnce.size());
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i], atOnce[i]) << "frame " << i;
  EXPECT_NE(held[3], held[4]);
  EXPECT_NE(held[5], held[6]);
}

// The device keeps a texture's storage for the next of its size and format,
// but not one of more than 8 MB: a rare huge picture leaves nothing behind.
TEST(GfxGl, ATextureOfMoreThanEightMegabytesIsNotKeptWhenReleased) {
  GlDevice g;
  ASSERT_NE(g.device, nullptr) << g.error;
  Device& d = *g.device;
  auto use = [&](int w, int h) {
    std::shared_ptr<Texture> t;
    ASSERT_EQ(d.CreateTexture(w, h, 1, false, Format::A8R8G8B8, Pool::Managed, t), Result::Ok);
    Fill(*t, 0x102030);
    Begin(d, d.GetBackBuffer(), 0xFF000000);
    d.SetTexture(0, t);
    Quad(d, 0, 0, 4, 4);
    d.EndScene();
    d.Present();
    d.SetTexture(0, nullptr);
  };
  use(4, 4);
  test_support::PeakAllocation peak;
  const std::size_t storage = std::size_t{1024} * 2100 * 4;  // more than 8 MB
  use(1024, 2100);
  use(4, 4);
  Shown(d);
  // The driver may free the storage later; a kept spare would hold it and
  // the texture's memory copy of it.
  if (auto held = peak.Held()) {
    EXPECT_LT(*held, storage + storage / 2);
  }
}

// A back buffer of another shape than its window is shown as large as fits
// with its shape kept, centred, with black bars beside it; one of the
// window's shape fills it.
TEST(GfxGl, APresentKeepsTheBackBuffersShapeWithBlackBars) {
  GlDevice g;  // a 64 x 64 window
  ASSERT_NE(g.device, nullptr) << g.error;
  Device& d = *g.device;
  struct Case {
    int w, h;
    int left, top, right, bottom;  // where the picture shows
  } cases[] = {{64, 64, 0, 0, 64, 64}, {32, 16, 0, 16, 64, 48}, {64, 64, 0, 0, 64, 64}, {16, 32, 16, 0, 48, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    PresentParams pp;
    pp.backBufferWidth = c.w;
    pp.backBufferHeight = c.h;
    pp.windowed = true;
    pp.deviceWindow = g.window;
    ASSERT_EQ(d.Reset(pp), Result::Ok);
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    d.Clear(kClearTarget, 0xFFC08040, 1, 0);
    d.EndScene();
    ASSERT_EQ(d.Present(), Result::Ok);
    int w = 0, h = 0;
    const std::vector<uint32_t> shown = orv::test::WindowPixels(w, h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 64);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool picture = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        wrong += shown[static_cast<size_t>(y) * w + x] != (picture ? 0xC08040u : 0u);
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace plat::gfx
