#include <algorithm>
#include <cstring>

#include "client/engine/image_library.h"
#include "fuzz/harness.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/memory_texture.h"

namespace fuzz {

namespace {

using test_support::LibraryImage;

std::vector<LibraryImage> Images() {
  std::vector<LibraryImage> images;
  for (auto [w, h] : {std::pair{4, 3}, std::pair{5, 5}, std::pair{2, 7}}) {
    plat::image::Picture p;
    p.width = w;
    p.height = h;
    for (int i = 0; i < w * h; ++i) p.pixels.push_back(i % 5 == 0 ? 0 : 0xFF000000u | static_cast<uint32_t>(i * 0x10204));
    images.push_back({p, static_cast<int16_t>(w), -3});
  }
  return images;
}

// What drawing a picture reads: its size and pixels.
void Draw(const IImageTexture& picture) {
  const auto& t = static_cast<const test_support::MemoryTexture&>(picture);
  volatile uint16_t corners = t.Pixel(0, 0) ^ t.Pixel(t.Width() - 1, t.Height() - 1);
  (void)corners;
}

// Opens library "F" from the files written and loads its first images and
// its last, keeping each picture as an actor keeps the one it draws: every
// picture given stays drawable through the later requests.
void OpenAndLoad() {
  test_support::MemoryTextureFactory textures;
  THGImagesThread registry(&textures);
  THGImages lib(registry);
  lib.SetFileName("F");
  lib.OpenFiles();
  const int n = std::min(lib.ImageCount, 64);
  std::vector<IImageTexture*> held;
  for (int i = 0; i <= n; ++i) {
    if (IImageTexture* picture = lib.GetImage(i < n ? i : lib.ImageCount - 1)) held.push_back(picture);
    for (IImageTexture* picture : held) Draw(*picture);
  }
}

// A .wzx and a .wzl in one input: a 4-byte length of the .wzx, the .wzx, then the .wzl.
std::string Pair(const std::string& wzx, const std::string& wzl) {
  const auto n = static_cast<uint32_t>(wzx.size());
  std::string out(4, '\0');
  std::memcpy(out.data(), &n, 4);
  return out + wzx + wzl;
}

}  // namespace

void RunLibraryWzl(Input data) {
  GameFolder();
  uint32_t n = 0;
  if (data.size() >= 4) std::memcpy(&n, data.data(), 4);
  const std::string_view rest = AsText(data).substr(std::min<std::size_t>(4, data.size()));
  const std::size_t split = std::min<std::size_t>(n, rest.size());
  WriteGameFile("Data/F.wzx", rest.substr(0, split));
  WriteGameFile("Data/F.wzl", rest.substr(split));
  OpenAndLoad();
}

void RunLibraryPak(Input data) {
  GameFolder();
  WriteGameFile("Data/F.pak", AsText(data));
  OpenAndLoad();
}

void RunLibraryAtz(Input data) {
  GameFolder();
  WriteGameFile("Data/F.atz", AsText(data));
  OpenAndLoad();
}

std::vector<std::string> SeedsWzl() {
  using test_support::WzlEncoding;
  std::vector<std::string> out;
  for (auto [encoding, packed] : {std::pair{WzlEncoding::Palette8, false}, std::pair{WzlEncoding::Rgb565, true},
                                  std::pair{WzlEncoding::Rgb565Alpha, false}, std::pair{WzlEncoding::Argb8888, true}}) {
    const auto files = test_support::BuildWzl(Images(), encoding, packed);
    out.push_back(Pair(files.wzx, files.wzl));
  }
  return out;
}

std::vector<std::string> SeedsPak() {
  using test_support::PakEncoding;
  return {test_support::BuildPak(Images(), PakEncoding::Raw565), test_support::BuildPak(Images(), PakEncoding::Packed565),
          test_support::BuildPak(Images(), PakEncoding::Packed8888)};
}

std::vector<std::string> SeedsAtz() { return {test_support::BuildAtz(Images(), false), test_support::BuildAtz(Images(), true)}; }

}  // namespace fuzz
