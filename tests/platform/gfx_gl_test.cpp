#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/device.h"
#include "tests/support/gl_window.h"

using namespace plat::gfx;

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
