#include "client/engine/image_library.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <functional>

#include "client/engine/default_palette.h"
#include "client/engine/download_requests.h"
#include "client/engine/library_file.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/memory_texture.h"
#include "tests/support/peak_allocation.h"

using test_support::LibraryImage;
using test_support::MemoryTexture;
using test_support::PakEncoding;
using test_support::WzlEncoding;

namespace {

// Records what the libraries ask the resource server for.
class RecordingRequests final : public IDownloadRequests {
 public:
  bool RequestLibraryDownload(const std::string& name, int kind) override {
    log.push_back(std::to_string(kind) + ":" + name);
    return true;
  }
  bool RequestImageDownload(const std::string& name, int kind, int index) override {
    log.push_back(std::to_string(kind) + ":" + name + "|" + std::to_string(index));
    return true;
  }
  std::vector<std::string> log;
};

// A picture whose pixels come from f(x, y).
plat::image::Picture MakePicture(int w, int h, const std::function<uint32_t(int, int)>& f) {
  plat::image::Picture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.pixels.push_back(f(x, y));
  return p;
}

// Varied colours and alphas, with transparent and opaque black pixels.
uint32_t Varied(int x, int y) {
  if ((x + y) % 7 == 0) return 0x00000000;
  if ((x * y) % 11 == 1) return 0xFF000000;
  const uint32_t a = static_cast<uint32_t>((x * 37 + y * 11) % 16) * 16 + 15;
  return a << 24 | static_cast<uint32_t>(x * 29 + y) % 256 << 16 | static_cast<uint32_t>(y * 53 + x * 3) % 256 << 8 |
         static_cast<uint32_t>(x * y * 7) % 256;
}

// Pictures of palette colours only, so that the 8-bit encodings are exact.
uint32_t PaletteColour(int x, int y) {
  const int i = (x * 7 + y * 13) % 256;
  return i == 0 ? 0 : 0xFF000000 | DefaultPalette[i];
}

uint16_t Expect1555(uint32_t c) {
  if ((c >> 24) < 128) return 0;
  return static_cast<uint16_t>(0x8000 | ((c >> 19) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 | ((c >> 3) & 0x1F));
}
uint16_t Expect4444(uint32_t c) {
  return static_cast<uint16_t>((c >> 28) << 12 | ((c >> 20) & 0xF) << 8 | ((c >> 12) & 0xF) << 4 | ((c >> 4) & 0xF));
}
uint16_t Expect555(uint32_t c) { return static_cast<uint16_t>(Expect1555(c) & 0x7FFF); }
uint16_t AtzChannel(uint32_t v) { return v != 0 && v < 8 ? 1 : static_cast<uint16_t>(v >> 3); }

class ImageLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::fs::SetRoot(dir_.path()); }
  void TearDown() override { plat::fs::SetRoot({}); }

  void Write(const std::string& name, const std::string& data) {
    ASSERT_TRUE(test_support::WriteBinaryFile(dir_.path() / "Data" / name, data));
  }
  void WriteWzl(const std::string& name, const test_support::WzlFiles& files) {
    Write(name + ".wzl", files.wzl);
    Write(name + ".wzx", files.wzx);
  }
  std::unique_ptr<THGImages> Open(const std::string& name) {
    auto lib = std::make_unique<THGImages>(registry_);
    lib->SetFileName(name);
    lib->OpenFiles();
    return lib;
  }
  // The texture of image `index`, checked to be the picture's size.
  const MemoryTexture* Texture(THGImages& lib, int index, const plat::image::Picture& p) {
    auto* t = dynamic_cast<MemoryTexture*>(lib.GetImage(index));
    if (t) {
      EXPECT_EQ(t->Width(), p.width);
      EXPECT_EQ(t->Height(), p.height);
    }
    return t;
  }

  plat::clock::ManualClock clock_{1000};
  TempFolder dir_;
  test_support::MemoryTextureFactory textures_;
  RecordingRequests requests_;
  THGImagesThread registry_{&textures_, &requests_};
};

using Writer = std::function<void(const std::string& lib, std::span<const LibraryImage> images)>;

struct RoundTrip {
  const char* name;
  Writer write;
  std::function<uint32_t(int, int)> colours;
  int format;
  std::function<uint16_t(uint32_t colour, int x, int width)> expect;
  // Also a picture of more than a MiB of pixel data, read a piece at a time
  // (not for the palettes: their writer takes long to match its colours).
  bool large = true;
};

TEST_F(ImageLibraryTest, EveryFormatAndEncodingRoundTripsPixelExact) {
  auto wzl = [this](WzlEncoding e, bool packed) -> Writer {
    return [this, e, packed](const std::string& lib, std::span<const LibraryImage> images) {
      const auto files = test_support::BuildWzl(images, e, packed);
      Write(lib + ".wzl", files.wzl);
      Write(lib + ".WZX", files.wzx);
    };
  };
  auto pak = [this](PakEncoding e) -> Writer {
    return [this, e](const std::string& lib, std::span<const LibraryImage> images) {
      Write(lib + ".pak", test_support::BuildPak(images, e));
    };
  };
  auto atz = [this](bool wide) -> Writer {
    return [this, wide](const std::string& lib, std::span<const LibraryImage> images) {
      Write(lib + ".atz", test_support::BuildAtz(images, wide));
    };
  };
  auto to1555 = [](uint32_t c, int, int) { return Expect1555(c); };
  auto to4444 = [](uint32_t c, int, int) { return Expect4444(c); };
  // The last column of an odd width has no alpha nibble: opaque.
  auto alphaPlane = [](uint32_t c, int x, int w) {
    const uint16_t v = Expect4444(c);
    return (w % 2 == 1 && x == w - 1) ? static_cast<uint16_t>(v | 0xF000) : v;
  };
  auto atzColours = [](int x, int y) {
    return (x + y) % 5 == 0 ? 0u : 0xFF000000u | static_cast<uint32_t>(x * 40) << 16 | static_cast<uint32_t>(y * 30) << 8 | 5u;
  };
  auto atzPalette = [](uint32_t c, int, int) {
    if ((c >> 24) < 128) return uint16_t{0};
    return static_cast<uint16_t>(AtzChannel((c >> 16) & 0xFF) << 10 | AtzChannel((c >> 8) & 0xFF) << 5 |
                                 AtzChannel(c & 0xFF));
  };
  const std::vector<RoundTrip> cases = {
      {"wzl palette raw", wzl(WzlEncoding::Palette8, false), PaletteColour, 25, to1555, false},
      {"wzl palette packed", wzl(WzlEncoding::Palette8, true), PaletteColour, 25, to1555, false},
      {"wzl 565 raw", wzl(WzlEncoding::Rgb565, false), Varied, 25, to1555},
      {"wzl 565 packed", wzl(WzlEncoding::Rgb565, true), Varied, 25, to1555},
      {"wzl 565 alpha raw", wzl(WzlEncoding::Rgb565Alpha, false), Varied, 26, alphaPlane},
      {"wzl 565 alpha packed", wzl(WzlEncoding::Rgb565Alpha, true), Varied, 26, alphaPlane},
      {"wzl 8888 packed", wzl(WzlEncoding::Argb8888, true), Varied, 26, to4444},
      {"pak 565 raw", pak(PakEncoding::Raw565), Varied, 25, to1555},
      {"pak 565 packed", pak(PakEncoding::Packed565), Varied, 25, to1555},
      {"pak 8888 packed", pak(PakEncoding::Packed8888), Varied, 26, to4444},
      {"atz 555", atz(true), Varied, 24, [](uint32_t c, int, int) { return Expect555(c); }},
      {"atz palette", atz(false), atzColours, 24, atzPalette, false},
  };
  int n = 0;
  for (const RoundTrip& rt : cases) {
    SCOPED_TRACE(rt.name);
    // Odd and even widths (rows that need padding), negative offsets, and
    // pixel data of more than a MiB, read a piece at a time.
    std::vector<LibraryImage> images = {{MakePicture(5, 3, rt.colours), -7, 12}, {MakePicture(6, 4, rt.colours), 3, -2}};
    if (rt.large) images.push_back({MakePicture(513, 1030, rt.colours), 0, 1});
    const std::string lib = "Lib" + std::to_string(n++);
    rt.write(lib, images);
    auto library = Open(lib);
    ASSERT_EQ(library->ImageCount, static_cast<int>(images.size()));
    for (int i = 0; i < static_cast<int>(images.size()); ++i) {
      const auto& p = images[i].picture;
      const MemoryTexture* t = Texture(*library, i, p);
      ASSERT_NE(t, nullptr) << "image " << i;
      EXPECT_EQ(t->Format(), rt.format);
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
          ASSERT_EQ(t->Pixel(x, y), rt.expect(p.At(x, y), x, p.width)) << "pixel " << x << "," << y;
      int px = 99, py = 99;
      EXPECT_EQ(library->GetImageXY(i, px, py), t);
      EXPECT_EQ(px, images[i].px);
      EXPECT_EQ(py, images[i].py);
    }
  }
  EXPECT_TRUE(requests_.log.empty());
}

std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le32(uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }

std::string Patch(std::string s, std::size_t at, const std::string& bytes) {
  s.replace(at, bytes.size(), bytes);
  return s;
}

LibraryImage Small(int w = 4, int h = 3) { return {MakePicture(w, h, Varied), 1, 2}; }

TEST_F(ImageLibraryTest, MissingLibraryIsRequestedOnce) {
  auto lib = Open("Nothing");
  EXPECT_EQ(lib->ImageCount, 0);
  EXPECT_EQ(lib->GetImage(0), nullptr);
  EXPECT_EQ(lib->GetImage(5), nullptr);
  EXPECT_EQ(lib->GetImage(-1), nullptr);
  EXPECT_EQ(requests_.log, std::vector<std::string>{"1:Nothing"});
}

TEST_F(ImageLibraryTest, IndexBeyondCountAsksForTheLibraryOnce) {
  const std::vector<LibraryImage> images = {Small(), Small()};
  Write("Two.pak", test_support::BuildPak(images, PakEncoding::Packed565));
  auto lib = Open("Two");
  EXPECT_EQ(lib->GetImage(2), nullptr);
  EXPECT_EQ(lib->GetImage(7), nullptr);
  EXPECT_EQ(lib->GetImage(-1), nullptr);
  EXPECT_NE(lib->GetImage(1), nullptr);
  EXPECT_EQ(requests_.log, std::vector<std::string>{"1:Two"});
}

TEST_F(ImageLibraryTest, MissingImageFailsOnceAndIsRequestedOnce) {
  const std::vector<LibraryImage> images = {Small(), Small(5, 5)};
  auto files = test_support::BuildWzl(images, WzlEncoding::Rgb565, true);
  // Image 1 not downloaded yet: the index holds no offset for it.
  Write("Half.wzl", files.wzl);
  Write("Half.WZX", files.wzx.substr(0, 52));
  auto lib = Open("Half");
  ASSERT_EQ(lib->ImageCount, 2);
  EXPECT_NE(lib->GetImage(0), nullptr);
  int px = 77, py = 77;
  EXPECT_EQ(lib->GetImageXY(1, px, py), nullptr);
  EXPECT_EQ(lib->GetImage(1), nullptr);
  ASSERT_NE(lib->GetSlot(1), nullptr);
  EXPECT_TRUE(lib->GetSlot(1)->Failed);
  // A failed image reports its slot's offsets.
  EXPECT_EQ(px, lib->GetSlot(1)->PX);
  EXPECT_EQ(py, lib->GetSlot(1)->PY);
  EXPECT_EQ(requests_.log, std::vector<std::string>{"2:Half|1"});

  // Out of range: offsets untouched.
  px = py = 77;
  EXPECT_EQ(lib->GetImageXY(-3, px, py), nullptr);
  EXPECT_EQ(px, 77);
  EXPECT_EQ(py, 77);
}

// What the download client does with an image that arrives.
TEST_F(ImageLibraryTest, DownloadedImageLoadsOnceItsFlagIsCleared) {
  const std::vector<LibraryImage> images = {Small(), Small(5, 5)};
  auto files = test_support::BuildWzl(images, WzlEncoding::Rgb565, true);
  Write("Late.wzl", files.wzl.substr(0, 64) + test_support::EncodeWzlEntry(images[0], WzlEncoding::Rgb565, true));
  Write("Late.WZX", files.wzx.substr(0, 52));
  auto lib = Open("Late");
  ASSERT_NE(lib->GetImage(0), nullptr);
  EXPECT_EQ(lib->GetImage(1), nullptr);

  plat::fs::FileStream* wzl = lib->WzlStream();
  ASSERT_NE(wzl, nullptr);
  const int64_t at = wzl->Seek(0, plat::fs::FileStream::Origin::End);
  const std::string entry = test_support::EncodeWzlEntry(images[1], WzlEncoding::Rgb565, true);
  ASSERT_EQ(wzl->Write(entry.data(), entry.size()), entry.size());
  lib->SetWzxOffset(1, static_cast<uint32_t>(at));
  EXPECT_EQ(lib->GetImage(1), nullptr);  // still failed
  ASSERT_NE(lib->FindSlot(1), nullptr);
  lib->FindSlot(1)->Failed = false;
  ASSERT_NE(lib->GetImage(1), nullptr);
  EXPECT_EQ(lib->GetImage(1)->Width(), 5);
  EXPECT_EQ(requests_.log, std::vector<std::string>{"2:Late|1"});
}

// A surface that cannot be made or locked yet (no device) does not fail the
// picture: it loads on the first request after, and nothing is downloaded.
TEST_F(ImageLibraryTest, PictureWhoseSurfaceCannotBeMadeYetLoadsLater) {
  const std::vector<LibraryImage> images = {Small(), Small()};
  for (const char* name : {"Tex", "TexW"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "Tex") {
      Write("Tex.pak", test_support::BuildPak(images, PakEncoding::Raw565));
    } else {
      auto files = test_support::BuildWzl(images, WzlEncoding::Rgb565, true);
      Write("TexW.wzl", files.wzl);
      Write("TexW.WZX", files.wzx);
    }
    auto lib = Open(name);
    textures_.failCreate = true;
    EXPECT_EQ(lib->GetImage(0), nullptr);
    textures_.failCreate = false;
    textures_.failLock = true;
    EXPECT_EQ(lib->GetImage(1), nullptr);
    EXPECT_FALSE(lib->FindSlot(0)->Failed);
    EXPECT_FALSE(lib->FindSlot(1)->Failed);
    textures_.failLock = false;
    EXPECT_NE(lib->GetImage(0), nullptr);
    EXPECT_NE(lib->GetImage(1), nullptr);
  }
  EXPECT_TRUE(requests_.log.empty());
}

TEST_F(ImageLibraryTest, AgeingFreesTexturesIdleFor60001MsOnTenSecondPasses) {
  const std::vector<LibraryImage> images = {Small(), Small()};
  Write("Age.pak", test_support::BuildPak(images, PakEncoding::Raw565));
  auto lib = Open("Age");  // created at tick 1000
  clock_.Set(5000);
  ASSERT_NE(lib->GetImage(0), nullptr);
  clock_.Set(6000);
  ASSERT_NE(lib->GetImage(1), nullptr);

  clock_.Set(11000);  // exactly 10 s after the last pass: no pass
  registry_.AgeLibraries();
  EXPECT_EQ(lib->LastAgeTick, 1000u);
  clock_.Set(65000);  // image 0 idle exactly 60000 ms; image 1 used again
  ASSERT_NE(lib->GetImage(1), nullptr);
  registry_.AgeLibraries();
  EXPECT_EQ(lib->LastAgeTick, 65000u);
  EXPECT_NE(lib->Slots[0].Texture, nullptr);
  clock_.Set(65001);  // idle 60001 ms, but the next pass is 10 s away
  registry_.AgeLibraries();
  EXPECT_NE(lib->Slots[0].Texture, nullptr);
  clock_.Set(75001);
  registry_.AgeLibraries();
  EXPECT_EQ(lib->Slots[0].Texture, nullptr);
  EXPECT_NE(lib->Slots[1].Texture, nullptr);
}

TEST_F(ImageLibraryTest, FreedImageLoadsAgainOnItsNextRequest) {
  const std::vector<LibraryImage> images = {Small()};
  Write("Back.pak", test_support::BuildPak(images, PakEncoding::Raw565));
  auto lib = Open("Back");
  ASSERT_NE(lib->GetImage(0), nullptr);
  lib->ClearCache();
  EXPECT_EQ(lib->Slots[0].Texture, nullptr);
  EXPECT_NE(lib->GetImage(0), nullptr);
  EXPECT_EQ(textures_.created, 2);
  EXPECT_TRUE(requests_.log.empty());
}

TEST_F(ImageLibraryTest, PicturesHeldWhenTheFilesAreClosedOrOpenedAgainStayValid) {
  const std::vector<LibraryImage> images = {Small(4, 4), Small(6, 6)};
  Write("Held.pak", test_support::BuildPak(images, PakEncoding::Raw565));
  auto lib = Open("Held");
  IImageTexture* first = lib->GetImage(0);
  ASSERT_NE(first, nullptr);
  lib->OpenFiles();  // a download arrived: the files are read again
  IImageTexture* second = lib->GetImage(1);
  ASSERT_NE(second, nullptr);
  lib->CloseFiles();
  // What an actor or a widget still holds can be drawn until the library goes.
  EXPECT_EQ(first->Width(), 4);
  EXPECT_EQ(second->Width(), 6);
}

TEST_F(ImageLibraryTest, PakOpenedLastWinsButWzlImagesComeFirst) {
  const std::vector<LibraryImage> wzlImages = {Small(3, 3)};
  const std::vector<LibraryImage> pakImages = {Small(4, 4), Small(6, 6)};
  const auto files = test_support::BuildWzl(wzlImages, WzlEncoding::Rgb565, false);
  Write("Both.wzl", files.wzl);
  Write("Both.wzx", files.wzx);
  Write("Both.pak", test_support::BuildPak(pakImages, PakEncoding::Packed565));
  auto lib = Open("Both");
  EXPECT_EQ(lib->LibKind, kLibPak);
  EXPECT_EQ(lib->ImageCount, 2);
  ASSERT_NE(lib->GetImage(0), nullptr);
  EXPECT_EQ(lib->GetImage(0)->Width(), 3);  // from the .wzl
  ASSERT_NE(lib->GetImage(1), nullptr);
  EXPECT_EQ(lib->GetImage(1)->Width(), 6);  // only the .pak has it
}

TEST_F(ImageLibraryTest, PakHeaderRules) {
  const std::vector<LibraryImage> images = {Small()};
  const std::string pak = test_support::BuildPak(images, PakEncoding::Raw565);
  struct Case {
    const char* name;
    std::string file;
    int count;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"valid", pak, 1, true},
      {"magic in other case", Patch(pak, 1, "7q"), 0, true},
      {"magic length byte", Patch(pak, 0, "\x12"), 0, true},
      {"count 888889 deletes", Patch(pak, 36, Le32(888889)), 0, false},
      {"negative count", Patch(pak, 36, Le32(0xFFFFFFFF)), 0, true},
      {"index past the end", Patch(pak, 36, Le32(888888)), 0, true},
      {"index offset negative", Patch(pak, 32, Le32(0x80000000)), 0, true},
      {"short header", pak.substr(0, 40), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("P.pak", c.file);
    auto lib = Open("P");
    EXPECT_EQ(lib->ImageCount, c.count);
    EXPECT_EQ(plat::fs::FileExists("Data\\P.pak"), c.kept);
  }
}

TEST_F(ImageLibraryTest, AtzHeaderRules) {
  const std::vector<LibraryImage> images = {Small(), Small()};
  const std::string atz = test_support::BuildAtz(images, true);
  struct Case {
    const char* name;
    std::string file;
    int count;
    int loaded;  // images that load
  };
  const std::vector<Case> cases = {
      {"lower case atz1", Patch(atz, 0, "atz1"), 2, 2},
      {"EFD with any fourth byte", Patch(atz, 0, "EFDx"), 2, 0},
      {"other magic", Patch(atz, 0, "ATZ2"), 0, 0},
      {"count larger than the entries", Patch(atz, 4, Le32(50)), 50, 2},
      {"count smaller than the entries", Patch(atz, 4, Le32(1)), 1, 1},
      {"last entry cut short", atz.substr(0, atz.size() - 1), 2, 1},
      {"entry size past the file", Patch(atz, 1036, Le32(0x7FFFFFFF) + Le32(0x7FFFFFFF)), 2, 0},
      {"negative entry size", Patch(atz, 1036 + 4, Le32(0xFFFFFFFF)), 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    requests_.log.clear();
    Write("A.atz", c.file);
    auto lib = Open("A");
    EXPECT_EQ(lib->ImageCount, c.count);
    int loaded = 0;
    for (int i = 0; i < c.count; ++i) loaded += lib->GetImage(i) != nullptr;
    EXPECT_EQ(loaded, c.loaded);
    // A failed atlas image asks for nothing (an empty one asks for the library).
    if (c.count > 0) {
      EXPECT_TRUE(requests_.log.empty());
    }
  }
}

TEST_F(ImageLibraryTest, InvalidAtzEndsTheOpenBeforeTheOtherFiles) {
  const std::vector<LibraryImage> images = {Small()};
  Write("X.atz", "JUNK" + std::string(1100, '\0'));
  Write("X.pak", test_support::BuildPak(images, PakEncoding::Raw565));
  auto lib = Open("X");
  EXPECT_EQ(lib->LibKind, kLibAtz);
  EXPECT_EQ(lib->ImageCount, 0);
}

// Entries that must be refused without a crash; each is image 0 of a .wzl.
TEST_F(ImageLibraryTest, MalformedWzlEntriesAreRefused) {
  const LibraryImage image = Small(4, 3);
  const std::string raw = test_support::EncodeWzlEntry(image, WzlEncoding::Rgb565, false);
  const std::string packed = test_support::EncodeWzlEntry(image, WzlEncoding::Rgb565, true);
  const std::string alpha = test_support::EncodeWzlEntry(Small(5, 3), WzlEncoding::Rgb565Alpha, false);
  // Rows for 4 x 3 but the header claims more rows.
  const std::string shortStream = Patch(packed, 6, Le16(4));
  // The stream's adler32 checksum (its last four bytes) damaged.
  std::string badChecksum = packed;
  badChecksum.back() = static_cast<char>(badChecksum.back() ^ 0x5A);
  // The same with the header claiming fewer rows than the stream holds.
  const std::string longBadChecksum = Patch(badChecksum, 6, Le16(2));
  struct Case {
    const char* name;
    std::string entry;
  };
  const std::vector<Case> cases = {
      {"unknown format", Patch(raw, 0, "\x07")},
      {"1 x 2 pixels", Patch(raw, 4, Le16(1) + Le16(2))},
      {"zero width", Patch(raw, 4, Le16(0))},
      {"negative width and height", Patch(raw, 4, Le16(-4) + Le16(-3))},
      {"4097 wide", Patch(raw, 4, Le16(4097))},
      {"raw rows cut short at the end of the file", raw.substr(0, raw.size() - 1)},
      {"alpha plane cut short", alpha.substr(0, alpha.size() - 1)},
      {"stream inflates to fewer bytes than the rows", shortStream},
      {"packed size past the end of the file", Patch(packed, 12, Le32(0xFFFFFFF0))},
      {"corrupt stream", Patch(packed, 18, "\xFF\xFF\xFF\xFF")},
      {"stream checksum damaged", badChecksum},
      {"checksum of a stream longer than the rows damaged", longBadChecksum},
      {"32-bit stored raw", Patch(raw, 0, "\x09")},
      {"header cut short", raw.substr(0, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    requests_.log.clear();
    Write("W.wzl", std::string(64, '\0') + c.entry);
    Write("W.wzx", std::string(44, '\0') + Le32(2) + Le32(64) + Le32(0x7FFFFFF0));
    auto lib = Open("W");
    ASSERT_EQ(lib->ImageCount, 2);
    EXPECT_EQ(lib->GetImage(0), nullptr);
    EXPECT_EQ(lib->GetImage(1), nullptr);  // offset past the file
    EXPECT_EQ(requests_.log, (std::vector<std::string>{"2:W|0", "2:W|1"}));
  }
}

TEST_F(ImageLibraryTest, EntrySizeLimits) {
  struct Case {
    int w, h;
    bool loads;
  };
  // 1 x 3 passes the entry check but a texture needs 2 pixels each way.
  const std::vector<Case> cases = {{4096, 2, true}, {2, 4096, true}, {2, 2, true}, {1, 3, false}, {4097, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const std::vector<LibraryImage> images = {{MakePicture(c.w, c.h, Varied), 0, 0}};
    Write("S.pak", test_support::BuildPak(images, PakEncoding::Packed565));
    auto lib = Open("S");
    EXPECT_EQ(lib->GetImage(0) != nullptr, c.loads);
  }
}

TEST_F(ImageLibraryTest, WzxCountsOutOfRangeGiveNoImages) {
  for (uint32_t count : {0xFFFFFFFFu, 888889u}) {
    Write("C.wzl", std::string(64, '\0'));
    Write("C.wzx", std::string(44, '\0') + Le32(count));
    auto lib = Open("C");
    EXPECT_EQ(lib->LibKind, kLibWzl);
    EXPECT_EQ(lib->ImageCount, 0);
  }
}

// Small files claiming much are refused or opened without allocating for
// the claim: an entry of 4096 x 4096 with a 128 MB packed size in 168 bytes,
// a .wzx of 52 bytes claiming 888888 images.
TEST_F(ImageLibraryTest, SmallFilesClaimingMuchAllocateLittle) {
  const std::string packed = test_support::EncodeWzlEntry(Small(4, 3), WzlEncoding::Rgb565, true);
  const std::string entry = Patch(Patch(packed, 4, Le16(4096) + Le16(4096)), 12, Le32(128u << 20));
  Write("H.wzl", std::string(64, '\0') + entry.substr(0, 104));
  Write("H.wzx", std::string(44, '\0') + Le32(1) + Le32(64));
  Write("N.wzl", std::string(64, '\0'));
  Write("N.wzx", std::string(44, '\0') + Le32(888888) + Le32(64));
  test_support::PeakAllocation peak;
  auto huge = Open("H");
  EXPECT_EQ(huge->GetImage(0), nullptr);
  auto many = Open("N");
  EXPECT_EQ(many->ImageCount, 888888);
  EXPECT_EQ(many->GetImage(0), nullptr);
  EXPECT_EQ(many->GetImage(777777), nullptr);
  if (auto bytes = peak.Peak()) {
    EXPECT_LT(*bytes, std::size_t{2} << 20);
  }
}

using test_support::SquaresPak;
using test_support::ZeroStream;

using test_support::SquaresWzl;

// A 16-bit 4096 x 4096 entry needs 32 MB of rows and its texture 32 MB; a
// 65 KB stream inflating to twice the rows loads with no more than that.
TEST_F(ImageLibraryTest, StreamLongerThanTheRowsIsCheckedInLittleMemory) {
  const std::string stream = ZeroStream(std::size_t{64} << 20);
  Write("P.pak", SquaresPak('\x01', stream));
  WriteWzl("W", SquaresWzl('\x05', stream));
  for (const char* name : {"P", "W"}) {
    SCOPED_TRACE(name);
    auto lib = Open(name);
    test_support::PeakAllocation peak;
    EXPECT_NE(lib->GetImage(0), nullptr);
    if (auto bytes = peak.Peak()) {
      EXPECT_LT(*bytes, std::size_t{72} << 20);
    }
  }
}

// A 65 KB stream of a 4096 x 4096 32-bit entry (64 MB of rows) loads holding
// no more than its 16-bit texture and a few pieces of the rows at once, and
// so does a 16 KB stream of an 8-bit entry (16 MB of rows), which fits the
// read-ahead; once loaded, the texture is all the load keeps. The same with
// the stream damaged halfway gives no picture, in as little. The libraries
// share one read buffer, which no step may grow past its cap.
TEST_F(ImageLibraryTest, AHugeEntryIsReadAPieceAtATimeAndNothingButItsTextureIsKept) {
  const std::string stream = ZeroStream(std::size_t{64} << 20), small = ZeroStream(std::size_t{16} << 20);
  ASSERT_LE(small.size(), library_file::FileWindow::kSize);
  Write("P.pak", SquaresPak('\x02', stream));
  WriteWzl("W", SquaresWzl('\x09', stream));
  WriteWzl("S", SquaresWzl('\x03', small));
  std::string damaged = stream;
  damaged[damaged.size() / 2] = static_cast<char>(~damaged[damaged.size() / 2]);
  WriteWzl("C", SquaresWzl('\x09', damaged));
  const std::size_t texture = std::size_t{4096} * (2 * 4096 + 6);  // MemoryTexture's rows
  plat::image::Picture side;
  side.width = side.height = 4096;
  for (const char* name : {"C", "S", "P", "W"}) {
    SCOPED_TRACE(name);
    auto lib = Open(name);
    test_support::PeakAllocation peak;
    if (name[0] == 'C') {
      EXPECT_EQ(lib->GetImage(0), nullptr);
      EXPECT_EQ(requests_.log.size(), 1u);
    } else {
      const MemoryTexture* t = Texture(*lib, 0, side);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->Pixel(4095, 4095), 0);
    }
    if (auto bytes = peak.Peak()) {
      EXPECT_LT(*bytes, texture + (std::size_t{2} << 20));
      EXPECT_LT(*bytes, 64 * stream.size() + (std::size_t{64} << 20));
    }
    if (auto held = peak.Held()) {
      EXPECT_LT(*held, texture + (std::size_t{64} << 10));
    }
  }
}

// Slots naming one entry share its texture; three 4096 x 4096 entries (32 MB
// of texture each) in a 33 KB file are more than 64 times the file plus
// 64 MB. Whoever was given a picture may draw it until a minute passes
// without a request for it: the third picture is not made until the first
// has gone that long unasked, and is drawn as missing meanwhile.
TEST_F(ImageLibraryTest, PicturesAreSharedAndHeldWithinTheLibrarysBound) {
  const std::string stream = ZeroStream(std::size_t{32} << 20);
  const std::size_t picture = std::size_t{32} << 20;
  Write("S.pak", SquaresPak('\x01', stream, 1, std::vector<int>(64, 0)));
  Write("T.pak", SquaresPak('\x01', stream, 3));
  WriteWzl("U", SquaresWzl('\x05', stream, 3));
  {
    auto lib = Open("S");
    IImageTexture* first = lib->GetImage(0);
    ASSERT_NE(first, nullptr);
    for (int i = 1; i < 64; ++i) EXPECT_EQ(lib->GetImage(i), first) << i;
    EXPECT_EQ(textures_.created, 1);
    EXPECT_EQ(lib->PictureBytes(), picture);
    lib->ClearCache();
    EXPECT_EQ(lib->PictureBytes(), 0u);
  }
  for (const char* name : {"T", "U"}) {
    SCOPED_TRACE(name);
    textures_.created = 0;
    auto lib = Open(name);
    ASSERT_LT(lib->PictureBound(), 3 * picture);
    const uint32_t start = clock_.Now();
    auto* first = dynamic_cast<MemoryTexture*>(lib->GetImage(0));
    IImageTexture* second = lib->GetImage(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(lib->GetImage(2), nullptr);
    EXPECT_EQ(first->Pixel(4095, 4095), 0);  // still the first picture
    clock_.Set(start + 60000);
    EXPECT_EQ(lib->GetImage(1), second);
    EXPECT_EQ(lib->GetImage(2), nullptr);  // image 0 unasked for exactly a minute
    EXPECT_FALSE(lib->FindSlot(2)->Failed);
    clock_.Set(start + 60001);
    EXPECT_NE(lib->GetImage(2), nullptr);
    EXPECT_EQ(lib->Slots[0].Texture, nullptr);
    EXPECT_EQ(lib->GetImage(1), second);
    EXPECT_EQ(textures_.created, 3);
    EXPECT_LE(lib->PictureBytes(), lib->PictureBound());
  }
  EXPECT_TRUE(requests_.log.empty());
}

// Two slots naming one entry share its picture and each give its offsets,
// even when another entry was read in between; an entry of the .pak whose
// pixel data lies where a .wzl entry's does, and an entry holding the same
// pixels as another, each give their own picture's offsets.
TEST_F(ImageLibraryTest, EverySlotGivesTheOffsetsOfTheEntryItNames) {
  const LibraryImage wzlImage{MakePicture(4, 3, [](int, int) { return 0xFF0000FFu; }), 11, 12};
  const LibraryImage pakImage{MakePicture(4, 3, [](int, int) { return 0xFFFF0000u; }), 21, 22};
  const LibraryImage samePixels{pakImage.picture, 31, 32};
  // .wzl entry at 68, its pixels at 84, where the pixels of the .pak's first entry (at 64) lie too.
  const std::string wzlEntry = test_support::EncodeWzlEntry(wzlImage, WzlEncoding::Rgb565, false);
  Write("O.wzl", std::string(68, '\0') + wzlEntry);
  Write("O.wzx", std::string(44, '\0') + Le32(4) + Le32(68) + Le32(68) + Le32(0) + Le32(0));
  const std::string pakEntry = test_support::EncodePakEntry(pakImage, PakEncoding::Raw565);
  const std::string pak = test_support::BuildPak(std::vector<LibraryImage>{pakImage, samePixels}, PakEncoding::Raw565);
  const std::size_t index = 64 + 2 * pakEntry.size();
  Write("O.pak", Patch(pak.substr(0, index), 36, Le32(4)) + Le32(64) + Le32(64) + Le32(64) +
                     Le32(static_cast<uint32_t>(64 + pakEntry.size())));
  auto lib = Open("O");
  const struct {
    int index;
    int px, py;
    uint16_t pixel;
  } slots[] = {{0, 11, 12, Expect1555(0xFF0000FFu)},
               {2, 21, 22, Expect1555(0xFFFF0000u)},
               {1, 11, 12, Expect1555(0xFF0000FFu)},
               {3, 31, 32, Expect1555(0xFFFF0000u)}};
  for (const auto& slot : slots) {
    SCOPED_TRACE(slot.index);
    int px = 0, py = 0;
    auto* t = dynamic_cast<MemoryTexture*>(lib->GetImageXY(slot.index, px, py));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(px, slot.px);
    EXPECT_EQ(py, slot.py);
    EXPECT_EQ(t->Pixel(1, 1), slot.pixel);
  }
  EXPECT_EQ(lib->GetImage(1), lib->GetImage(0));
}

// The download client leaves .wzx files with more offsets than their count:
// only the counted ones are read.
TEST_F(ImageLibraryTest, WzxOffsetsPastTheCountAreNotRead) {
  const std::vector<LibraryImage> images = {Small(4, 3), Small(5, 3)};
  const test_support::WzlFiles files = test_support::BuildWzl(images, WzlEncoding::Rgb565, false);
  Write("L.wzl", files.wzl);
  Write("L.wzx", Patch(files.wzx, 44, Le32(1)));
  auto lib = Open("L");
  EXPECT_EQ(lib->ImageCount, 1);
  EXPECT_EQ(lib->WzxOffsets.size(), 1u);
  EXPECT_NE(lib->GetImage(0), nullptr);
  EXPECT_EQ(lib->GetImage(1), nullptr);
}

TEST_F(ImageLibraryTest, UnsafeNamesOpenNothing) {
  Write("Fine.pak", test_support::BuildPak(std::vector<LibraryImage>{Small()}, PakEncoding::Raw565));
  for (const char* name : {"..\\Data\\Fine", "sub/../Fine", ""}) {
    auto lib = Open(name);
    EXPECT_EQ(lib->ImageCount, 0) << name;
  }
}

TEST_F(ImageLibraryTest, FindLibraryIgnoresCaseAndPrefersTheNewest) {
  auto a = std::make_unique<THGImages>(registry_);
  a->SetFileName("Items");
  auto b = std::make_unique<THGImages>(registry_);
  b->SetFileName("ITEMS");
  EXPECT_EQ(registry_.FindLibrary("items"), b.get());
  EXPECT_EQ(registry_.FindLibrary(""), nullptr);
  EXPECT_EQ(registry_.FindLibrary("Item"), nullptr);
  b.reset();
  EXPECT_EQ(registry_.FindLibrary("items"), a.get());
}

// Of the libraries of one name the one registered last wins, whenever each
// was named; a rename or a removal takes a library out of its old name.
TEST_F(ImageLibraryTest, FindLibraryFollowsNamesInRegistrationOrder) {
  std::vector<std::unique_ptr<THGImages>> libs;
  for (int i = 0; i < 4; ++i) libs.push_back(std::make_unique<THGImages>(registry_));
  libs[2]->SetFileName("Mon1");
  libs[0]->SetFileName("MON1");  // named after libs[2], registered before it
  libs[3]->SetFileName("mon1");
  libs[1]->SetFileName("Old");
  libs[1]->SetFileName("New");
  struct Case {
    const char* name;
    int lib;  // -1: none
  };
  auto check = [&](std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      EXPECT_EQ(registry_.FindLibrary(c.name), c.lib < 0 ? nullptr : libs[static_cast<std::size_t>(c.lib)].get())
          << c.name;
    }
  };
  check({{"Mon1", 3}, {"mOn1", 3}, {"NEW", 1}, {"Old", -1}, {"Mon", -1}, {"Mon1 ", -1}, {"", -1}});
  libs[3].reset();
  check({{"mon1", 2}});
  libs[2]->SetFileName("");
  check({{"mon1", 0}, {"", -1}});
  libs[0].reset();
  check({{"mon1", -1}, {"new", 1}});
}

TEST_F(ImageLibraryTest, ManyLibrariesStayWithinTheFileLimit) {
  const std::vector<LibraryImage> images = {Small()};
  const std::string pak = test_support::BuildPak(images, PakEncoding::Raw565);
  THGImagesThread registry(&textures_, &requests_, 4);
  std::vector<std::unique_ptr<THGImages>> libs;
  for (int i = 0; i < 10; ++i) {
    Write("L" + std::to_string(i) + ".pak", pak);
    libs.push_back(std::make_unique<THGImages>(registry));
    libs.back()->SetFileName("L" + std::to_string(i));
    libs.back()->OpenFiles();
  }
  EXPECT_EQ(registry.OpenFileCount(), 4);
  for (int round = 0; round < 2; ++round) {
    for (auto& lib : libs) {
      lib->ClearCache();
      EXPECT_NE(lib->GetImage(0), nullptr) << lib->FileName();
    }
  }
  EXPECT_EQ(registry.OpenFileCount(), 4);
  libs.clear();
  EXPECT_EQ(registry.OpenFileCount(), 0);
}

}  // namespace
