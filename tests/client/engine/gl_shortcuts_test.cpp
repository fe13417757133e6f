#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "client/engine/geometry.h"
#include "client/engine/tovik_engine.h"
#include "platform/gfx/device.h"
#include "tests/support/gl_window.h"

// The OpenGL device's shortcuts (nearest sampling for texel-exact quads,
// no blending where it cannot change a pixel, storage made on first upload,
// opaque targets copied onto each other without drawing)
// must give exactly the pixels of the plain path: each scene is drawn with the
// shortcuts on and off and compared pixel for pixel.
namespace {

constexpr int kW = 640, kH = 480;

// A windowed device on the shared test window at its size, 64 x 64, with
// the other presentation settings of `pp`; no device (and why) on failure.
struct TestDevice {
  std::unique_ptr<plat::gfx::Driver> driver;
  std::unique_ptr<plat::gfx::Device> device;
  std::string error;
};
TestDevice DeviceOnTestWindow(plat::gfx::PresentParams pp) {
  TestDevice t;
  const char* error = "no shared window";
  void* window = orv::test::SharedGlWindow(&error);
  if (!window) {
    t.error = error;
    return t;
  }
  pp.backBufferWidth = pp.backBufferHeight = 64;
  pp.windowed = true;
  pp.deviceWindow = window;
  t.driver = plat::gfx::CreateDriver(plat::gfx::Backend::OpenGl);
  if (t.driver->CreateDevice(window, pp, t.device) != plat::gfx::Result::Ok) {
    t.device.reset();
    t.error = "no OpenGL device";
  }
  return t;
}

struct Scene {
  // A frame rate of -1 asks for a back buffer discarded at every present.
  explicit Scene(int w = kW, int h = kH, int frameRate = 0) {
    window = orv::test::SharedGlWindow(&error);
    CreateEngine(kTovikVersion, engine);
    engine->SetNumber(kStateScreenWidth, w);
    engine->SetNumber(kStateScreenHeight, h);
    engine->SetNumber(kStateFrameRate, frameRate);
    engine->SetFlag(kStateWindowed, true);
    engine->SetWindow(kStateHostWindow, window);
    started = window && engine->StartUp();
  }
  ~Scene() { engine->CloseDown(); }

  // A texture of `format` whose texels come from `texel(x, y)` (stored value).
  TovikTexturePtr Make(int w, int h, int format, uint32_t (*texel)(int, int)) {
    TovikTexturePtr tex;
    engine->CreateTextureEx(w, h, format, 1, tex);
    if (!tex) return tex;
    std::shared_ptr<plat::gfx::Texture> d3d;
    tex->GetD3DTexture(d3d);
    plat::gfx::LockedRect locked = d3d->Lock(nullptr, false);
    auto* p = static_cast<uint8_t*>(locked.bits);
    int bpp = plat::gfx::BytesPerPixel(static_cast<plat::gfx::Format>(format));
    int pitch = locked.pitch;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t v = texel(x, y);
        std::memcpy(p + y * pitch + x * bpp, &v, bpp);
      }
    d3d->Unlock();
    return tex;
  }

  void Quad(const TovikTexturePtr& tex, int blend, float x, float y, float w, float h, uint32_t color,
            bool mirror = false) {
    float u0 = mirror ? 1.0f : 0.0f, u1 = mirror ? 0.0f : 1.0f;
    TTovikQuad q;
    q.V[0] = {x, y, 0, color, u0, 0};
    q.V[1] = {x + w, y, 0, color, u1, 0};
    q.V[2] = {x + w, y + h, 0, color, u1, 1};
    q.V[3] = {x, y + h, 0, color, u0, 1};
    q.Tex = tex;
    q.Blend = blend;
    engine->RenderQuad(q);
  }

  // `before` draws into render targets ahead of the frame.
  std::vector<uint32_t> Frame(bool shortcuts, const std::function<void()>& draw,
                              const std::function<void()>& before = nullptr) {
    engine->GetDevice()->SetShortcuts(shortcuts);
    if (before) before();
    engine->Gfx_BeginScene(nullptr);
    engine->Gfx_ClearTarget(0xFF203040);
    draw();
    engine->Gfx_FinishScene();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    engine->GetDevice()->ReadBackBuffer(px, w, h);
    engine->GetDevice()->SetShortcuts(true);
    return px;
  }

  const char* error = "";
  void* window = nullptr;
  TovikEnginePtr engine;
  bool started = false;
};

uint32_t BinaryArgb(int x, int y) { return ((x + y) % 5 == 0 ? 0u : 0xFF000000u) | (x * 13) << 16 | (y * 17) << 8 | 0x55; }
uint32_t SoftArgb(int x, int y) { return static_cast<uint32_t>((x * 31 + y * 7) & 0xFF) << 24 | (y * 11) << 16 | 0x8040; }
uint32_t Rgb565(int x, int y) { return static_cast<uint32_t>((x * 2) << 11 | (y * 3) << 5 | (x + y)); }
uint32_t Argb1555(int x, int y) { return ((x * y) % 3 ? 0x8000u : 0u) | static_cast<uint32_t>(x << 10 | y << 5 | 9); }
uint32_t Argb4444(int x, int y) { return ((x + 2 * y) % 4 ? 0xF000u : 0u) | static_cast<uint32_t>(x << 8 | y << 4 | 3); }
uint32_t SoftArgb4444(int x, int y) { return static_cast<uint32_t>(((x + y) & 0xF) << 12 | x << 4 | 7); }

constexpr int kA8R8G8B8 = 21, kR5G6B5 = 23, kA1R5G5B5 = 25, kA4R4G4B4 = 26;

struct Placement {
  float x, y, w, h;
  bool mirror;
};
// Texel-exact (whole pixels, same size, mirrored), then half-pixel, stretched.
constexpr Placement kPlacements[] = {
    {3, 2, 16, 12, false}, {24, 5, 16, 12, true}, {45.5f, 4, 16, 12, false}, {66, 3, 24, 18, false}};

}  // namespace

TEST(GlShortcuts, EveryBlendCodeDrawsTheSamePixelsWithAndWithoutShortcuts) {
  Scene s;
  ASSERT_TRUE(s.started) << s.error;
  struct Texture {
    int format;
    uint32_t (*texel)(int, int);
  };
  const Texture textures[] = {{kA8R8G8B8, BinaryArgb}, {kA8R8G8B8, SoftArgb}, {kR5G6B5, Rgb565},
                              {kA1R5G5B5, Argb1555},   {kA4R4G4B4, Argb4444}, {kA4R4G4B4, SoftArgb4444}};
  // Code 2 first: it sets every blend state, so no frame starts with what the
  // last one left (code 0 and 101 keep the states of the code before).
  std::vector<int> codes = {2, 1, 0};
  for (int c = 100; c <= 124; ++c) codes.push_back(c);
  for (bool linear : {true, false}) {
    s.engine->SetFlag(kStateLinearFilter, linear);
    for (const Texture& t : textures) {
      TovikTexturePtr tex = s.Make(16, 12, t.format, t.texel);
      ASSERT_TRUE(tex) << t.format;
      // One cell of 160 x 60 pixels per blend code; the texel-exact quads of
      // all cells first, so that they make batches of their own, and quads of
      // one vertex colour together.
      auto draw = [&] {
        for (int pass = 0; pass < 4; ++pass)
          for (size_t c = 0; c < codes.size(); ++c) {
            float left = static_cast<float>(c % 4 * 160), top = static_cast<float>(c / 4 * 60);
            int row = pass % 2;
            uint32_t color = row ? 0x80FFC080u : 0xFFFFFFFFu;
            for (int k = pass / 2 * 2; k < pass / 2 * 2 + 2; ++k) {
              const Placement& p = kPlacements[k];
              s.Quad(tex, codes[c], left + p.x, top + p.y + row * 26, p.w, p.h, color, p.mirror);
            }
          }
      };
      std::vector<uint32_t> fast = s.Frame(true, draw), plain = s.Frame(false, draw);
      ASSERT_EQ(fast.size(), plain.size());
      for (size_t c = 0; c < codes.size(); ++c) {
        size_t differing = 0;
        for (int y = 0; y < 60; ++y)
          for (int x = 0; x < 160; ++x) {
            size_t i = static_cast<size_t>(c / 4 * 60 + y) * kW + c % 4 * 160 + x;
            differing += fast[i] != plain[i];
          }
        EXPECT_EQ(differing, 0u) << "format " << t.format << " blend " << codes[c] << " linear " << linear;
      }
    }
  }
}

TEST(GlShortcuts, ABatchWithOneTintedVertexIsTintedAsThePlainPathTintsIt) {
  Scene s;
  ASSERT_TRUE(s.started) << s.error;
  // White quads skip the diffuse colour; one vertex of another colour in the
  // same batch (first, middle or last) must bring it back for the whole batch.
  TovikTexturePtr tex = s.Make(16, 12, kA8R8G8B8, BinaryArgb);
  ASSERT_TRUE(tex);
  for (int tinted : {0, 5, 11}) {
    for (int blend : {2, 1, 114}) {
      auto draw = [&] {
        for (int i = 0; i < 12; ++i) {
          TTovikQuad q;
          float x = static_cast<float>(i % 6 * 20), y = static_cast<float>(i / 6 * 20);
          q.V[0] = {x, y, 0, 0xFFFFFFFF, 0, 0};
          q.V[1] = {x + 16, y, 0, 0xFFFFFFFF, 1, 0};
          q.V[2] = {x + 16, y + 12, 0, i == tinted ? 0xC0408020u : 0xFFFFFFFF, 1, 1};
          q.V[3] = {x, y + 12, 0, 0xFFFFFFFF, 0, 1};
          q.Tex = tex;
          q.Blend = blend;
          s.engine->RenderQuad(q);
        }
      };
      std::vector<uint32_t> fast = s.Frame(true, draw), plain = s.Frame(false, draw);
      EXPECT_EQ(fast, plain) << "tinted quad " << tinted << " blend " << blend;
      // The tinted corner's texel (15, 11) is opaque: drawn darker than its white twin.
      int x = tinted % 6 * 20 + 15, y = tinted / 6 * 20 + 11, twin = (tinted + 1) % 12;
      int tx = twin % 6 * 20 + 15, ty = twin / 6 * 20 + 11;
      if (blend == 2) {
        EXPECT_NE(fast[static_cast<size_t>(y) * kW + x], fast[static_cast<size_t>(ty) * kW + tx]);
      }
    }
  }
}

TEST(GlShortcuts, PartlyWrittenAndRewrittenTexturesKeepTheirTexels) {
  Scene s;
  ASSERT_TRUE(s.started) << s.error;
  // Written in two parts: the first upload makes the storage, the second
  // replaces a part; a soft alpha written later ends the opaque shortcut.
  TovikTexturePtr tex;
  s.engine->CreateTextureEx(8, 8, kA8R8G8B8, 1, tex);
  ASSERT_TRUE(tex);
  auto fill = [&](int left, int top, int right, int bottom, uint32_t value) {
    auto* p = static_cast<uint32_t*>(s.engine->LockTexture(tex, false, left, top, right - left, bottom - top));
    int pitch = tex->Width(false);
    for (int y = 0; y < bottom - top; ++y)
      for (int x = 0; x < right - left; ++x) p[y * pitch + x] = value;
    s.engine->UnlockTexture(tex);
  };
  fill(0, 0, 4, 8, 0xFFFF0000);
  auto draw = [&] { s.Quad(tex, 2, 10, 10, 8, 8, 0xFFFFFFFF); };
  EXPECT_EQ(s.Frame(true, draw), s.Frame(false, draw));
  fill(4, 0, 8, 8, 0x8000FF00);
  std::vector<uint32_t> fast = s.Frame(true, draw), plain = s.Frame(false, draw);
  EXPECT_EQ(fast, plain);
  EXPECT_EQ(fast[12 * kW + 11], 0xFFFF0000u);  // untouched by the second write
  EXPECT_NE(fast[12 * kW + 15], 0xFF203040u);   // the half-transparent green is blended in
}

TEST(GlShortcuts, ATextureOnTheStorageOfAFreedOneShowsOnlyItsOwnTexels) {
  Scene s;
  ASSERT_TRUE(s.started) << s.error;
  // A freed texture's storage goes to the next texture of its size and format;
  // that one is written partly (the rest reads as zero) and must not show the
  // freed one's texels. A texture of another size or format gets its own.
  // Textures are made after the shortcuts are set: each format is stored and
  // uploaded both ways.
  struct Case {
    int format, w, h, freedFormat;
  };
  const Case cases[] = {{kA8R8G8B8, 16, 12, kA8R8G8B8}, {kR5G6B5, 16, 12, kR5G6B5},
                        {kA1R5G5B5, 16, 12, kA1R5G5B5}, {kA4R4G4B4, 16, 12, kA4R4G4B4},
                        {kA8R8G8B8, 12, 16, kA8R8G8B8}, {kR5G6B5, 16, 12, kA8R8G8B8}};
  for (Case c : cases) {
    TovikTexturePtr tex;
    auto before = [&] {
      TovikTexturePtr freed = s.Make(16, 12, c.freedFormat, SoftArgb);
      ASSERT_TRUE(freed);
      freed.reset();
      s.engine->CreateTextureEx(c.w, c.h, c.format, 1, tex);
      ASSERT_TRUE(tex);
      std::shared_ptr<plat::gfx::Texture> d3d;
      tex->GetD3DTexture(d3d);
      plat::gfx::Rect left{0, 0, c.w / 2, c.h};
      plat::gfx::LockedRect locked = d3d->Lock(&left, false);
      ASSERT_NE(locked.bits, nullptr);
      for (int y = 0; y < c.h; ++y) std::memset(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, 0xFF, locked.pitch / 2);
      d3d->Unlock();
      // The memory copy reads back the same: the unwritten half is zero.
      plat::gfx::LockedRect read = d3d->Lock(nullptr, true);
      ASSERT_NE(read.bits, nullptr);
      const auto* row = static_cast<const uint8_t*>(read.bits);
      int nonzero = 0;
      for (int y = 0; y < c.h; ++y)
        for (int i = read.pitch / 2; i < read.pitch; ++i) nonzero += row[y * read.pitch + i] != 0;
      d3d->Unlock();
      EXPECT_EQ(nonzero, 0) << "format " << c.format;
    };
    auto draw = [&] {
      s.Quad(tex, 2, 10, 10, static_cast<float>(c.w), static_cast<float>(c.h), 0xFFFFFFFF);
      s.Quad(tex, 100, 40, 10, static_cast<float>(c.w), static_cast<float>(c.h), 0xFFFFFFFF);
    };
    std::vector<uint32_t> fast = s.Frame(true, draw, before), plain = s.Frame(false, draw, before);
    EXPECT_EQ(fast, plain) << "format " << c.format << " " << c.w << " x " << c.h;
    EXPECT_EQ(fast[12 * kW + 11], 0xFFFFFFFFu);  // the written half
    EXPECT_EQ(fast[12 * kW + 20], c.format == kR5G6B5 ? 0xFF000000u : 0xFF203040u);  // the zero half
  }
}

TEST(GlShortcuts, TexturesFilledForNewContentsDrawAndReadBackTheirTexels) {
  Scene s;
  ASSERT_TRUE(s.started) << s.error;
  // Filled through LockReplace, which may send the texels to the card without
  // a memory copy: on the storage of a freed texture (its texels must not
  // show), with the unwritten quarter zero, a second texture replaced while
  // the first is still locked, and a stripe rewritten afterwards (the memory
  // copy comes back from the card). Drawn and read back both ways.
  constexpr int kX8R8G8B8 = 22, kX1R5G5B5 = 24, kA8 = 28;
  constexpr int w = 16, h = 12;
  for (int format : {kA8R8G8B8, kX8R8G8B8, kR5G6B5, kA1R5G5B5, kX1R5G5B5, kA4R4G4B4, kA8}) {
    const int bpp = plat::gfx::BytesPerPixel(static_cast<plat::gfx::Format>(format));
    const int pitch = w * bpp;
    // Bytes of the texels written: every byte value appears, alpha included.
    std::vector<uint8_t> first(static_cast<size_t>(pitch) * h, 0), second = first;
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < pitch * 3 / 4; ++i) {
        first[y * pitch + i] = static_cast<uint8_t>(y * 37 + i * 11 + 1);
        second[y * pitch + i] = static_cast<uint8_t>(y * 5 + i * 29 + 3);
      }
    std::vector<uint8_t> rewritten = first;  // a stripe rewritten after the fill
    for (int y = 3; y < 5; ++y) std::memset(rewritten.data() + y * pitch + 2 * bpp, 0x5A, 7 * bpp);
    std::shared_ptr<plat::gfx::Texture> a, b;
    TovikTexturePtr texA, texB;
    bool rewrite = false;
    auto before = [&] {
      TovikTexturePtr freed = s.Make(w, h, format, SoftArgb);
      ASSERT_TRUE(freed);
      freed.reset();
      s.engine->CreateTextureEx(w, h, format, 1, texA);
      s.engine->CreateTextureEx(w, h, format, 1, texB);
      ASSERT_TRUE(texA && texB);
      texA->GetD3DTexture(a);
      texB->GetD3DTexture(b);
      plat::gfx::LockedRect la = a->LockReplace(), lb = b->LockReplace();
      ASSERT_TRUE(la.bits && lb.bits);
      ASSERT_EQ(la.pitch, pitch);
      for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<uint8_t*>(la.bits) + y * pitch, first.data() + y * pitch, pitch * 3 / 4);
        std::memcpy(static_cast<uint8_t*>(lb.bits) + y * pitch, second.data() + y * pitch, pitch * 3 / 4);
      }
      b->Unlock();
      a->Unlock();
      if (!rewrite) return;
      plat::gfx::Rect stripe{2, 3, 9, 5};
      plat::gfx::LockedRect l = a->Lock(&stripe, false);
      ASSERT_NE(l.bits, nullptr);
      for (int y = 0; y < 2; ++y) std::memset(static_cast<uint8_t*>(l.bits) + y * pitch, 0x5A, 7 * bpp);
      a->Unlock();
    };
    auto draw = [&] {
      s.Quad(texA, 2, 10, 10, w, h, 0xFFFFFFFF);
      s.Quad(texA, 100, 40, 10, w, h, 0xFFFFFFFF);
      s.Quad(texB, 2, 70, 10, w, h, 0xFFFFFFFF);
    };
    auto readBack = [](plat::gfx::Texture& t) {
      plat::gfx::LockedRect r = t.Lock(nullptr, true);
      std::vector<uint8_t> bytes;
      if (r.bits) bytes.assign(static_cast<uint8_t*>(r.bits), static_cast<uint8_t*>(r.bits) + r.pitch * t.Height());
      t.Unlock();
      return bytes;
    };
    std::vector<uint32_t> frames[2];
    for (bool rw : {false, true}) {
      rewrite = rw;
      frames[rw] = s.Frame(true, draw, before);
      EXPECT_EQ(readBack(*a), rw ? rewritten : first) << "format " << format << " rewrite " << rw;
      EXPECT_EQ(readBack(*b), second) << "format " << format;
      std::vector<uint32_t> plain = s.Frame(false, draw, before);
      EXPECT_EQ(readBack(*a), rw ? rewritten : first) << "format " << format << " rewrite " << rw << " plain";
      EXPECT_EQ(frames[rw], plain) << "format " << format << " rewrite " << rw;
    }
    EXPECT_NE(frames[0], frames[1]) << "format " << format;  // the stripe shows
  }
}

TEST(GlShortcuts, TexturesWrittenInFullWithoutClearingHoldOnlyTheirOwnTexels) {
  Scene s;
  ASSERT_TRUE(s.started) << s.error;
  // A lock for contents written in full is not cleared: the bytes a larger
  // texture left in the way to the card must not reach the next one, drawn
  // or read back, with and without the shortcuts.
  constexpr int w = 10, h = 6;
  for (int format : {kA8R8G8B8, kA1R5G5B5, kA4R4G4B4}) {
    const int pitch = w * plat::gfx::BytesPerPixel(static_cast<plat::gfx::Format>(format));
    std::vector<uint8_t> texels(static_cast<size_t>(pitch) * h);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i * 7 + 1);
    std::shared_ptr<plat::gfx::Texture> d3d;
    TovikTexturePtr tex, larger;
    auto before = [&] {
      s.engine->CreateTextureEx(32, 32, format, 1, larger);
      s.engine->CreateTextureEx(w, h, format, 1, tex);
      ASSERT_TRUE(larger && tex);
      std::shared_ptr<plat::gfx::Texture> big;
      larger->GetD3DTexture(big);
      plat::gfx::LockedRect lb = big->LockReplace();
      ASSERT_NE(lb.bits, nullptr);
      std::memset(lb.bits, 0xA5, static_cast<size_t>(lb.pitch) * 32);
      big->Unlock();
      tex->GetD3DTexture(d3d);
      plat::gfx::LockedRect l = d3d->LockReplace(false);
      ASSERT_NE(l.bits, nullptr);
      ASSERT_EQ(l.pitch, pitch);
      std::memcpy(l.bits, texels.data(), texels.size());
      d3d->Unlock();
    };
    auto draw = [&] { s.Quad(tex, 2, 10, 10, w, h, 0xFFFFFFFF); };
    std::vector<uint32_t> fast = s.Frame(true, draw, before);
    plat::gfx::LockedRect r = d3d->Lock(nullptr, true);
    ASSERT_NE(r.bits, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(r.bits), static_cast<uint8_t*>(r.bits) + texels.size()), texels)
        << "format " << format;
    d3d->Unlock();
    EXPECT_EQ(fast, s.Frame(false, draw, before)) << "format " << format;
  }
}

TEST(GlShortcuts, ABackBufferDrawnStraightIntoTheWindowHoldsTheSamePixels) {
  using namespace plat::gfx;
  // The shared test window is 64 x 64: a discarded back buffer of that size
  // is the window's own.
  PresentParams pp;
  pp.backBufferFormat = Format::X8R8G8B8;
  pp.swapEffect = SwapEffect::Discard;
  const TestDevice t = DeviceOnTestWindow(pp);
  ASSERT_NE(t.device, nullptr) << t.error;
  Device& d = *t.device;
  std::shared_ptr<Texture> tex, target;
  ASSERT_EQ(d.CreateTexture(4, 2, 1, false, Format::A8R8G8B8, Pool::Managed, tex), Result::Ok);
  const uint32_t texels[8] = {0xFFFF0000, 0xFF00FF00, 0x000000FF, 0xFFFFFFFF,
                              0xFF102030, 0x80405060, 0xFF708090, 0xFFA0B0C0};
  LockedRect l = tex->Lock(nullptr, false);
  std::memcpy(l.bits, texels, sizeof texels);
  tex->Unlock();
  ASSERT_EQ(d.CreateTexture(8, 8, 1, true, Format::X8R8G8B8, Pool::Default, target), Result::Ok);
  auto quad = [&](float x, float y, float w, float h) {
    Vertex v[4] = {{x, y, 0, 0xFFFFFFFF, 0, 0}, {x + w, y, 0, 0xFFFFFFFF, 1, 0},
                   {x + w, y + h, 0, 0xFFFFFFFF, 1, 1}, {x, y + h, 0, 0xFFFFFFFF, 0, 1}};
    d.DrawPrimitiveUP(Primitive::TriangleFan, 2, v);
  };
  auto project = [&](int w, int h) {
    d.SetTransform(Transform::Projection, Matrix::Scaling(1, -1, 1) *
                                              Matrix::Translation(-0.5f, static_cast<float>(h) + 0.5f, 0) *
                                              Matrix::OrthoOffCenterLH(0, static_cast<float>(w), 0, static_cast<float>(h), 0, 1));
  };
  auto frame = [&](bool shortcuts) {
    d.SetShortcuts(shortcuts);
    d.SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::SrcAlpha));
    d.SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::InvSrcAlpha));
    d.SetRenderState(RenderState::AlphaTestEnable, 1);
    d.SetRenderState(RenderState::AlphaRef, 1);
    d.SetRenderState(RenderState::AlphaFunc, static_cast<uint32_t>(Cmp::GreaterEqual));
    d.SetSamplerState(0, SamplerState::MagFilter, static_cast<uint32_t>(Filter::Linear));
    d.SetSamplerState(0, SamplerState::MinFilter, static_cast<uint32_t>(Filter::Linear));
    EXPECT_EQ(d.BeginScene(), Result::Ok);
    // A render target first (stored top row first), then the back buffer.
    d.SetRenderTarget(target->GetSurfaceLevel0());
    project(8, 8);
    d.Clear(kClearTarget, 0xFF000080, 1, 0);
    d.SetTexture(0, tex);
    quad(1, 1, 4, 2);
    d.SetRenderTarget(d.GetBackBuffer());
    project(64, 64);
    d.Clear(kClearTarget, 0xFF203040, 1, 0);
    d.SetViewport(Viewport{40, 4, 20, 10, 0, 1});
    d.Clear(kClearTarget, 0xFF00FFFF, 1, 0);  // a part of the window only
    d.SetViewport(Viewport{0, 0, 64, 64, 0, 1});
    quad(3, 2, 4, 2);     // texel exact
    quad(10.5f, 20, 9, 5);  // stretched, between pixels
    d.SetTexture(0, target);
    quad(20, 30, 8, 8);
    d.EndScene();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_EQ(d.ReadBackBuffer(px, w, h), Result::Ok);
    return px;
  };
  std::vector<uint32_t> fast = frame(true), plain = frame(false);
  ASSERT_EQ(fast.size(), 64u * 64u);
  EXPECT_EQ(fast, plain);
  EXPECT_EQ(fast[2 * 64 + 3], 0xFFFF0000u);   // the texture's first texel, the right way up
  EXPECT_EQ(fast[31 * 64 + 21], 0xFFFF0000u);  // the same through the render target
  EXPECT_EQ(fast[5 * 64 + 45], 0xFF00FFFFu);   // the cleared part
  EXPECT_EQ(fast[20 * 64 + 45], 0xFF203040u);
  EXPECT_EQ(d.Present(), Result::Ok);
  // Once presented, the frame is read back only where the window kept it.
  std::vector<uint32_t> after;
  int w = 0, h = 0;
  if (d.ReadBackBuffer(after, w, h) == Result::Ok) EXPECT_EQ(after, fast);
  else EXPECT_TRUE(after.empty());
}

// A render target keeps binary alpha only while what is drawn into it does:
// composed over the back buffer with blending, a target drawn with soft
// alpha (a tinted quad, a filtered edge) or cleared to it shows what the
// plain path shows, and a target of opaque texels keeps the unblended copy.
TEST(GlShortcuts, RenderTargetsWithSoftAlphaAreComposedAsThePlainPathComposesThem) {
  using namespace plat::gfx;
  const TestDevice t = DeviceOnTestWindow({});
  ASSERT_NE(t.device, nullptr) << t.error;
  Device& d = *t.device;
  std::shared_ptr<Texture> tex;
  ASSERT_EQ(d.CreateTexture(2, 2, 1, false, Format::A8R8G8B8, Pool::Managed, tex), Result::Ok);
  const uint32_t texels[4] = {0xFFC02060, 0xFF20C060, 0x00000000, 0xFF6020C0};
  LockedRect l = tex->Lock(nullptr, false);
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(l.bits) + y * l.pitch, texels + 2 * y, 8);
  tex->Unlock();
  auto quad = [&](float x, float y, float w, float h, uint32_t color) {
    Vertex v[4] = {{x, y, 0, color, 0, 0}, {x + w, y, 0, color, 1, 0},
                   {x + w, y + h, 0, color, 1, 1}, {x, y + h, 0, color, 0, 1}};
    d.DrawPrimitiveUP(Primitive::TriangleFan, 2, v);
  };
  auto project = [&](int w, int h) {
    d.SetTransform(Transform::Projection, Matrix::Scaling(1, -1, 1) *
                                              Matrix::Translation(-0.5f, static_cast<float>(h) + 0.5f, 0) *
                                              Matrix::OrthoOffCenterLH(0, static_cast<float>(w), 0, static_cast<float>(h), 0, 1));
  };
  struct Case {
    uint32_t clear, tint;
    bool filtered;
  };
  // Soft by the tint, by the filtered edge, by the clear; opaque throughout.
  const Case cases[] = {{0xFF102030, 0x80FFFFFF, false}, {0xFF102030, 0xFFFFFFFF, true},
                        {0x40102030, 0xFFFFFFFF, false}, {0xFF102030, 0xFFFFFFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clear ^ c.tint ^ c.filtered);
    auto frame = [&](bool shortcuts) {
      d.SetShortcuts(shortcuts);
      std::shared_ptr<Texture> target;
      EXPECT_EQ(d.CreateTexture(16, 16, 1, true, Format::A8R8G8B8, Pool::Default, target), Result::Ok);
      d.SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
      d.SetRenderState(RenderState::AlphaBlendEnable, 1);
      d.SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::SrcAlpha));
      d.SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::InvSrcAlpha));
      d.SetRenderState(RenderState::AlphaTestEnable, 1);
      d.SetRenderState(RenderState::AlphaRef, 1);
      d.SetRenderState(RenderState::AlphaFunc, static_cast<uint32_t>(Cmp::GreaterEqual));
      const auto filter = static_cast<uint32_t>(c.filtered ? Filter::Linear : Filter::Point);
      d.SetSamplerState(0, SamplerState::MagFilter, filter);
      d.SetSamplerState(0, SamplerState::MinFilter, filter);
      EXPECT_EQ(d.BeginScene(), Result::Ok);
      d.SetRenderTarget(target->GetSurfaceLevel0());
      project(16, 16);
      d.Clear(kClearTarget, c.clear, 1, 0);
      d.SetTexture(0, tex);
      quad(2, 2, c.filtered ? 9.0f : 8.0f, 8, c.tint);
      d.SetRenderTarget(d.GetBackBuffer());
      project(64, 64);
      d.Clear(kClearTarget, 0xFF000000, 1, 0);
      d.SetSamplerState(0, SamplerState::MagFilter, static_cast<uint32_t>(Filter::Point));
      d.SetSamplerState(0, SamplerState::MinFilter, static_cast<uint32_t>(Filter::Point));
      d.SetTexture(0, target);
      quad(8, 8, 16, 16, 0xFFFFFFFF);
      d.EndScene();
      std::vector<uint32_t> px;
      int w = 0, h = 0;
      EXPECT_EQ(d.ReadBackBuffer(px, w, h), Result::Ok);
      d.SetShortcuts(true);
      return px;
    };
    EXPECT_EQ(frame(true), frame(false));
  }
}

// The play scene's frame: a tile layer with holes, copied into the world
// target in wrapped pieces; sprites of binary, soft and additive alpha over
// it; a light map filled opaque (or with a tint that is not) with additive
// lights; the world laid on the back buffer, shaken or not, and multiplied by
// the light map. Each is drawn with the shortcuts on and off.
TEST(GlShortcuts, ThePlaySceneFrameDrawsTheSamePixelsWithAndWithoutShortcuts) {
  constexpr int kSw = 64, kSh = 48;
  Scene s(kSw, kSh);
  ASSERT_TRUE(s.started) << s.error;
  TovikTargetPtr tiles, world, light;
  s.engine->CreateTarget(96, 64, false, tiles);
  s.engine->CreateTarget(kSw + 20, kSh + 20, false, world);
  s.engine->CreateTarget(kSw + 20, kSh + 20, false, light);
  ASSERT_TRUE(tiles && world && light);
  TovikTexturePtr tileTex, worldTex, lightTex;
  s.engine->TargetTexture(tiles, tileTex);
  s.engine->TargetTexture(world, worldTex);
  s.engine->TargetTexture(light, lightTex);
  const TovikTexturePtr ground = s.Make(24, 16, kR5G6B5, Rgb565), cutout = s.Make(16, 12, kA8R8G8B8, BinaryArgb),
                        soft = s.Make(16, 12, kA8R8G8B8, SoftArgb), glow = s.Make(16, 12, kA8R8G8B8, SoftArgb);
  // `src` of the texture's w x h texels to (x, y), same size.
  auto part = [&](const TovikTexturePtr& tex, int blend, float x, float y, TRect src, int w, int h,
                  uint32_t colour = 0xFFFFFFFF) {
    TTovikQuad q;
    const float u0 = static_cast<float>(src.Left) / w, v0 = static_cast<float>(src.Top) / h;
    const float u1 = static_cast<float>(src.Right) / w, v1 = static_cast<float>(src.Bottom) / h;
    const float qw = static_cast<float>(src.Right - src.Left), qh = static_cast<float>(src.Bottom - src.Top);
    q.V[0] = {x, y, 0, colour, u0, v0};
    q.V[1] = {x + qw, y, 0, colour, u1, v0};
    q.V[2] = {x + qw, y + qh, 0, colour, u1, v1};
    q.V[3] = {x, y + qh, 0, colour, u0, v1};
    q.Tex = tex;
    q.Blend = blend;
    s.engine->RenderQuad(q);
  };
  // The ground is laid `groundY` rows down (the rows above keep the clear
  // colour), in `groundColour`.
  struct Case {
    int shake;
    bool softSprite;
    uint32_t darkness;
    int groundY = 0;
    uint32_t groundColour = 0xFFFFFFFF;
  };
  const Case cases[] = {{0, false, 0xFF303050},       {-5, false, 0xFF303050}, {0, true, 0xFF303050},
                        {0, false, 0x80303050},       {0, false, 0xFF303050, 3},
                        {0, false, 0xFF303050, 0, 0xFFC0FFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shake * 10 + c.softSprite + (c.darkness >> 24) + c.groundY * 1000 + (c.groundColour & 0xFF0000));
    auto targets = [&] {
      s.engine->Gfx_BeginScene(tiles);
      s.engine->Gfx_ClearTarget(0);
      for (int y = 0; y < 64; y += 16)
        for (int x = (y / 16) % 2 * 24; x < 96; x += 48)
          s.Quad(ground, 122, static_cast<float>(x), static_cast<float>(y), 24, 16, 0xFFFFFFFF);
      s.Quad(cutout, 123, 30, 20, 16, 12, 0xFFFFFFFF);
      s.engine->Gfx_FinishScene();
      s.engine->Gfx_BeginScene(light);
      s.engine->Gfx_ClearTarget(c.darkness);
      s.Quad(glow, 104, 5, 3, 40, 30, 0xFFFFFFFF);
      s.Quad(glow, 104, 30, 20, 16, 12, 0xFFFFFFFF);
      s.engine->Gfx_FinishScene();
      s.engine->Gfx_BeginScene(world);
      s.engine->Gfx_ClearTarget(0);
      // The layer wrapped at (40, 24): four pieces, as the tile layer draws them.
      const float gy = static_cast<float>(c.groundY);
      part(tileTex, 122, -10, gy, TRect{40, 24, 96, 64}, 96, 64, c.groundColour);
      part(tileTex, 122, 46, gy, TRect{0, 24, 40, 64}, 96, 64, c.groundColour);
      part(tileTex, 122, -10, gy + 40, TRect{40, 0, 96, 24}, 96, 64, c.groundColour);
      part(tileTex, 122, 46, gy + 40, TRect{0, 0, 40, 24}, 96, 64, c.groundColour);
      s.Quad(cutout, 123, 7, 9, 16, 12, 0xFFFFFFFF);
      s.Quad(cutout, 124, 20, 15, 16, 12, 0xFFFFFFFF);
      if (c.softSprite) s.Quad(soft, 123, 33, 21, 16, 12, 0xFFFFFFFF);
      s.Quad(cutout, 123, 40, 30, 16, 12, 0xC0FFFFFF);
      s.engine->Gfx_FinishScene();
    };
    auto compose = [&] {
      part(worldTex, 123, 0, static_cast<float>(c.shake), TRect{0, 0, kSw + 20, kSh + 20}, kSw + 20, kSh + 20);
      part(lightTex, 107, 0, 0, TRect{0, 0, kSw, kSh}, kSw + 20, kSh + 20);
    };
    const std::vector<uint32_t> fast = s.Frame(true, compose, targets), plain = s.Frame(false, compose, targets);
    ASSERT_FALSE(fast.empty());
    EXPECT_TRUE(fast == plain);
    EXPECT_NE(std::count(fast.begin(), fast.end(), fast[0]), static_cast<ptrdiff_t>(fast.size()));
  }
}

// A light map multiplied over a copied frame is drawn as one pass with the
// shortcuts on: every pair of 8-bit channel values gives the product the
// blended multiply gives, and where the two do not cover the same pixels
// (a shaken frame) each is drawn by itself.
TEST(GlShortcuts, ALightMapMultipliedOverACopiedFrameKeepsEveryProduct) {
  Scene s(256, 256);
  ASSERT_TRUE(s.started) << s.error;
  constexpr int kX8R8G8B8 = 22;
  const TovikTexturePtr frame = s.Make(256, 256, kX8R8G8B8, [](int x, int y) {
    return static_cast<uint32_t>(x << 16 | y << 8 | ((x + y) & 0xFF));
  });
  const TovikTexturePtr light = s.Make(256, 256, kX8R8G8B8, [](int x, int y) {
    return static_cast<uint32_t>(y << 16 | x << 8 | ((x * y) & 0xFF));
  });
  ASSERT_TRUE(frame && light);
  for (float shake : {0.0f, -5.0f}) {
    SCOPED_TRACE(shake);
    auto draw = [&] {
      s.Quad(frame, 123, 0, shake, 256, 256, 0xFFFFFFFF);
      s.Quad(light, 107, 0, 0, 256, 256, 0xFFFFFFFF);
    };
    const std::vector<uint32_t> fast = s.Frame(true, draw), plain = s.Frame(false, draw);
    ASSERT_EQ(fast.size(), 256u * 256u);
    EXPECT_TRUE(fast == plain);
  }
}

// Draws of two textures in turn, some overlapping and some apart, tinted or
// not, texel-exact or stretched: with the shortcuts on, draws of one texture
// are drawn together wherever no draw between them covers their pixels, and
// the frame keeps the pixels of drawing one by one.
TEST(GlShortcuts, DrawsOfOneTextureDrawnTogetherKeepTheOrderOfOverlappingDraws) {
  Scene s;
  ASSERT_TRUE(s.started) << s.error;
  const TovikTexturePtr textures[2] = {s.Make(16, 12, kA8R8G8B8, BinaryArgb), s.Make(16, 12, kA8R8G8B8, SoftArgb)};
  ASSERT_TRUE(textures[0] && textures[1]);
  auto draw = [&] {
    for (int i = 0; i < 48; ++i) {
      const float x = static_cast<float>(i * 37 % 300), y = static_cast<float>(i * 23 % 90);
      const bool stretched = i % 7 == 3;
      s.Quad(textures[i % 2], i % 5 == 4 ? 124 : 123, x, y, stretched ? 21.0f : 16.0f, 12,
             i % 6 == 5 ? 0xC0FFE0C0u : 0xFFFFFFFFu);
    }
  };
  for (bool linear : {true, false}) {
    SCOPED_TRACE(linear);
    s.engine->SetFlag(kStateLinearFilter, linear);
    EXPECT_TRUE(s.Frame(true, draw) == s.Frame(false, draw));
  }
}

// A back buffer kept over Present keeps its pixels when it moves between
// the window (drawn straight into) and a texture of its own: a frame drawn
// over the last one without clearing shows both, as drawing on one place.
TEST(GlShortcuts, ABackBufferKeptOverPresentKeepsItsPixelsWhereverItIsDrawn) {
  Scene s(64, 48);
  ASSERT_TRUE(s.started) << s.error;
  const TovikTexturePtr tex = s.Make(16, 12, kA8R8G8B8, BinaryArgb);
  ASSERT_TRUE(tex);
  auto frame = [&](bool shortcuts, bool clear, float x) {
    s.engine->GetDevice()->SetShortcuts(shortcuts);
    s.engine->Gfx_BeginScene(nullptr);
    if (clear) s.engine->Gfx_ClearTarget(0xFF203040);
    s.Quad(tex, 123, x, 5, 16, 12, 0xFFFFFFFF);
    s.engine->Gfx_FinishScene();
  };
  auto read = [&] {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    s.engine->GetDevice()->ReadBackBuffer(px, w, h);
    return px;
  };
  for (bool firstFast : {true, false}) {
    SCOPED_TRACE(firstFast);
    frame(firstFast, true, 3);
    frame(!firstFast, false, 30);
    const std::vector<uint32_t> moved = read();
    frame(false, true, 3);
    frame(false, false, 30);
    EXPECT_TRUE(moved == read());
    s.engine->GetDevice()->SetShortcuts(true);
  }
}
