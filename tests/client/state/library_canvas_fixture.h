#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/dx_image_texture.h"
#include "client/state/library_table.h"
#include "platform/fs/fs.h"
#include "tests/client/engine/canvas_fixture.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/temp_folder.h"

// One drawn quad: the device texture it samples, its place and size on the
// target, the source span it takes (texels), its vertex colour, whether it
// adds to the target and the source's top row.
struct DrawnQuad {
  const plat::gfx::Texture* texture = nullptr;
  float x = 0, y = 0, w = 0, h = 0;
  float srcLeft = 0, srcRight = 0;
  uint32_t color = 0;
  bool additive = false;
  float srcTop = 0;
};

// A library picture expected among the drawn quads: its library (by number
// or the library itself), its index, its place, whether it adds to the
// target and its vertex colour.
struct ExpectedPicture {
  struct Library {
    Library(THGImages* Images) : images(Images) {}
    Library(int Id) : images(Libraries[static_cast<size_t>(Id)].get()) {}
    THGImages* images;
  };
  Library library;
  int index;
  float x, y;
  bool additive;
  uint32_t color = 0xFFFFFFFF;  // opaque white: neither tinted nor faded
};

// A recording engine and canvas (one for the suite) over a game folder whose
// image libraries load into textures drawn through that canvas.
class LibraryCanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gfx_ = new CanvasFixture(); }
  static void TearDownTestSuite() {
    delete gfx_;
    gfx_ = nullptr;
  }
  void SetUp() override {
    plat::fs::SetRoot(dir_.path());
    TImageFont::Instance().Clear();
    TImageFont::Instance().CanvasFont = TFontSpec{};
    gfx_->engine->Gfx_FinishScene();
    gfx_->Device().ClearRecord();
    ASSERT_TRUE(gfx_->engine->Gfx_BeginScene(nullptr));
  }
  void TearDown() override {
    FreeImageLibraries();
    plat::fs::SetRoot({});
  }

  // Data/<name>.wzl of `count` opaque w x h pictures with draw offsets (px, py).
  void WriteLibrary(const std::string& name, int count, int w, int h, int16_t px, int16_t py) {
    std::vector<test_support::LibraryImage> images(static_cast<size_t>(count));
    for (auto& image : images) {
      image.picture.width = w;
      image.picture.height = h;
      image.picture.pixels.assign(static_cast<size_t>(w * h), 0xFF3060C0u);
      image.px = px;
      image.py = py;
    }
    const auto files = test_support::BuildWzl(images, test_support::WzlEncoding::Rgb565, false);
    ASSERT_TRUE(test_support::WriteBinaryFile(dir_.path() / "Data" / (name + ".wzl"), files.wzl));
    ASSERT_TRUE(test_support::WriteBinaryFile(dir_.path() / "Data" / (name + ".wzx"), files.wzx));
  }
  // Data/<name>.wzl of `count` entries: the listed ones opaque pictures of
  // their size, every other a 1 x 1 entry that loads as no picture.
  // The files of one count and sizes are encoded once in the test program:
  // most suites write the same libraries before each test.
  void WriteSparseLibrary(const std::string& name, int count, const std::map<int, std::pair<int, int>>& sizes) {
    static std::map<std::pair<int, std::map<int, std::pair<int, int>>>, test_support::WzlFiles> encoded;
    auto [at, fresh] = encoded.try_emplace({count, sizes});
    if (fresh) {
      std::vector<test_support::LibraryImage> images(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        auto& image = images[static_cast<size_t>(i)];
        const auto it = sizes.find(i);
        image.picture.width = it == sizes.end() ? 1 : it->second.first;
        image.picture.height = it == sizes.end() ? 1 : it->second.second;
        image.picture.pixels.assign(static_cast<size_t>(image.picture.width * image.picture.height), 0xFF3060C0u);
      }
      at->second = test_support::BuildWzl(images, test_support::WzlEncoding::Rgb565, true);
    }
    const test_support::WzlFiles& files = at->second;
    ASSERT_TRUE(test_support::WriteBinaryFile(dir_.path() / "Data" / (name + ".wzl"), files.wzl));
    ASSERT_TRUE(test_support::WriteBinaryFile(dir_.path() / "Data" / (name + ".wzx"), files.wzx));
  }
  void OpenLibraries() {
    CreateImageLibraries(&factory_);
    OpenImageLibraries(nullptr);
  }
  TDXTexture* Screen() { return gfx_->canvas->ScreenTexture.get(); }

  // The device texture of a library picture (loading it).
  const plat::gfx::Texture* Picture(int library, int index) {
    TDXTexture* t = AsDXTexture(GetLibImage(Libraries[static_cast<size_t>(library)].get(), index));
    return t ? t->D3DTexture().get() : nullptr;
  }

  // Quads drawn with the picture of a library image.
  std::vector<DrawnQuad> QuadsOf(const std::vector<DrawnQuad>& all, int library, int index) {
    const plat::gfx::Texture* t = Picture(library, index);
    std::vector<DrawnQuad> out;
    for (const DrawnQuad& q : all) {
      if (t && q.texture == t) out.push_back(q);
    }
    return out;
  }

  // Everything drawn since the last call, as quads; a new scene is opened.
  std::vector<DrawnQuad> Quads() {
    std::vector<DrawnQuad> out;
    for (const plat::gfx::RecordedDraw& d : gfx_->Draws()) {
      const bool additive = d.srcBlend == static_cast<uint32_t>(plat::gfx::Blend::InvDestColor) &&
                            d.destBlend == static_cast<uint32_t>(plat::gfx::Blend::One);
      const float texW = d.texture ? static_cast<float>(d.texture->Width()) : 1.0f;
      const float texH = d.texture ? static_cast<float>(d.texture->Height()) : 1.0f;
      for (size_t q = 0; q + 6 <= d.vertices.size(); q += 6) {
        const plat::gfx::Vertex& a = d.vertices[q];
        const plat::gfx::Vertex& b = d.vertices[q + 2];
        out.push_back({d.texture, a.x, a.y, b.x - a.x, b.y - a.y, a.u * texW, b.u * texW, a.color, additive, a.v * texH});
      }
    }
    gfx_->Device().ClearRecord();
    EXPECT_TRUE(gfx_->engine->Gfx_BeginScene(nullptr));
    return out;
  }

  // Everything drawn since the last call is `want`, in order; a width of 0
  // or more is every quad's width too.
  void ExpectDrawn(const std::vector<ExpectedPicture>& want, float width = -1) {
    std::vector<const plat::gfx::Texture*> pictures;
    for (const ExpectedPicture& e : want) {
      TDXTexture* t = AsDXTexture(GetLibImage(e.library.images, e.index));
      pictures.push_back(t ? t->D3DTexture().get() : nullptr);
    }
    const std::vector<DrawnQuad> got = Quads();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(pictures[i], nullptr);
      EXPECT_EQ(got[i].texture, pictures[i]) << want[i].index;
      EXPECT_EQ(got[i].x, want[i].x);
      EXPECT_EQ(got[i].y, want[i].y);
      if (width >= 0) {
        EXPECT_EQ(got[i].w, width);
      }
      EXPECT_EQ(got[i].additive, want[i].additive);
      EXPECT_EQ(got[i].color, want[i].color);
    }
  }

  static inline CanvasFixture* gfx_ = nullptr;

 private:
  TempFolder dir_;
  TDXImageTextureFactory factory_;
};
