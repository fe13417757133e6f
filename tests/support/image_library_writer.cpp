/*
 * Turns pictures into the bytes of .wzl/.wzx, .pak and .atz libraries, and wraps a ready-made
 * stream as entries of huge pictures. Rows lays out the stored rows while a small writer encodes
 * each pixel; WzlPixels picks the row width and writer for an encoding, and the .pak code reuses
 * it. The entry functions put a header before the pixel data, and the Build functions append
 * entries while noting their byte offsets for the index. Multi-byte header fields go out low byte
 * first.
 */
#include "tests/support/image_library_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "client/engine/default_palette.h"
#include "client/engine/image_entry.h"

namespace test_support {

namespace {

constexpr uint32_t kAlphaCut = 128;

// The cut is on the alpha byte alone: 0x7F counts as transparent, 0x80 as opaque.
bool Transparent(uint32_t argb) { return (argb >> 24) < kAlphaCut; }

void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}
// Overwrites four existing bytes, low byte first, for header fields known only once the entries
// are written. at + 4 must not pass the end of the string.
void Set32(std::string& out, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
}

std::span<const uint8_t> ByteSpan(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Stored rows of a picture: `rowBytes` per row, bottom-up unless `topDown`.
template <class PixelWriter>
std::string Rows(const plat::image::Picture& p, std::size_t rowBytes, bool topDown, PixelWriter write) {
  // The zero fill also covers row padding, since the writer touches only the bytes of its own
  // pixel.
  std::string out(rowBytes * p.height, '\0');
  for (int y = 0; y < p.height; ++y) {
    // With height 3 and bottom-up storage, picture row 0 lands in stored row 2.
    const int stored = topDown ? y : p.height - 1 - y;
    char* row = out.data() + rowBytes * stored;
    for (int x = 0; x < p.width; ++x) write(row, x, p.At(x, y));
  }
  return out;
}

void Write16(char* row, int x, uint16_t v) {
  row[2 * x] = static_cast<char>(v & 0xFF);
  row[2 * x + 1] = static_cast<char>(v >> 8);
}

uint16_t To555(uint32_t argb) {
  if (Transparent(argb)) return 0;
  // Keeps the top five bits of each channel: 0xFFFF0000 gives 0x7C00. Opaque black gives 0, the
  // same as a transparent pixel.
  return static_cast<uint16_t>(((argb >> 19) & 0x1F) << 10 | ((argb >> 11) & 0x1F) << 5 | ((argb >> 3) & 0x1F));
}

std::string WzlPixels(const plat::image::Picture& p, WzlEncoding encoding) {
  switch (encoding) {
    case WzlEncoding::Palette8:
      return Rows(p, WidthBytes(8, p.width), false,
                  [](char* row, int x, uint32_t c) { row[x] = static_cast<char>(NearestDefaultPaletteIndex(c)); });
    case WzlEncoding::Rgb565:
      return Rows(p, WidthBytes(16, p.width), false,
                  [](char* row, int x, uint32_t c) { Write16(row, x, EncodeRgb565(c)); });
    case WzlEncoding::Argb8888:
      return Rows(p, WidthBytes(32, p.width), false, [](char* row, int x, uint32_t c) {
        // Low byte first, so a pixel is stored as blue, green, red, alpha.
        for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<char>(c >> (8 * i));
      });
    case WzlEncoding::Rgb565Alpha: {
      // Colour plane bottom-up without padding, then alpha nibbles top-down,
      // two pixels a byte; the last column of an odd width has no nibble.
      std::string out = Rows(p, 2 * static_cast<std::size_t>(p.width), false, [](char* row, int x, uint32_t c) {
        // No colour is reserved for transparency here, as the alpha plane carries it; hence
        // ToRgb565 and not EncodeRgb565.
        Write16(row, x, plat::image::ToRgb565(c));
      });
      const int alphaRow = p.width / 2;
      std::string alpha(static_cast<std::size_t>(alphaRow) * p.height, '\0');
      for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < 2 * alphaRow; ++x) {
          const uint8_t a = static_cast<uint8_t>(p.At(x, y) >> 28);
          // Even columns fill the high nibble and odd ones the low: neighbouring alphas 0xFF and
          // 0x80 make the byte 0xF8.
          alpha[y * alphaRow + x / 2] |= static_cast<char>((x & 1) ? a : a << 4);
        }
      }
      return out + alpha;
    }
  }
  return {};
}

std::string Header16(int w, int h, int px, int py) {
  std::string out;
  Put16(out, static_cast<uint16_t>(w));
  Put16(out, static_cast<uint16_t>(h));
  Put16(out, static_cast<uint16_t>(px));
  Put16(out, static_cast<uint16_t>(py));
  return out;
}

}  // namespace

uint8_t NearestDefaultPaletteIndex(uint32_t argb) {
  if (Transparent(argb)) return 0;
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // Index 0 is kept for transparent pixels, so an opaque colour searches from 1 and never gets 0,
  // even for black. The starting distance is above the largest possible, 3 * 255 * 255 = 195075,
  // and on a tie the lowest index wins.
  int best = 1;
  int bestDistance = 1 << 30;
  for (int i = 1; i < 256; ++i) {
    const uint32_t c = DefaultPalette[i];
    const int dr = r - static_cast<int>((c >> 16) & 0xFF);
    const int dg = g - static_cast<int>((c >> 8) & 0xFF);
    const int db = b - static_cast<int>(c & 0xFF);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

uint16_t EncodeRgb565(uint32_t argb) {
  if (Transparent(argb)) return 0;
  const uint16_t v = plat::image::ToRgb565(argb);
  // 0 is the transparent value, so a colour that rounds down to it gets the lowest green bit
  // instead.
  return v == 0 ? 0x0020 : v;  // opaque black stays visible
}

std::string Deflate(std::span<const uint8_t> data, int level) {
  // size goes in as the buffer's capacity and comes back as the stream's length, which the resize
  // below relies on. A zlib error gives an empty string.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, data.data(), static_cast<uLong>(data.size()), level) !=
      Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

std::string EncodeWzlEntry(const LibraryImage& image, WzlEncoding encoding, bool packed, int level) {
  const auto& p = image.picture;
  std::string out;
  // Both 5-6-5 encodings share format 5; the byte after it, 9 or 0, tells whether an alpha plane
  // follows the colours.
  const uint8_t format = encoding == WzlEncoding::Palette8 ? 3 : encoding == WzlEncoding::Argb8888 ? 9 : 5;
  out.push_back(static_cast<char>(format));
  out.push_back(static_cast<char>(encoding == WzlEncoding::Rgb565Alpha ? 9 : 0));
  Put16(out, 0);
  out += Header16(p.width, p.height, image.px, image.py);
  const std::string pixels = WzlPixels(p, encoding);
  if (packed || encoding == WzlEncoding::Argb8888) {
    const std::string stream = Deflate(ByteSpan(pixels), level);
    Put32(out, static_cast<uint32_t>(stream.size()));
    out += stream;
  } else {
    // A size of 0 marks pixels stored without compression; their length then follows from the
    // format and the dimensions.
    Put32(out, 0);
    out += pixels;
  }
  return out;
}

WzlFiles BuildWzl(std::span<const LibraryImage> images, WzlEncoding encoding, bool packed, int level) {
  WzlFiles files;
  files.wzx.assign(44, '\0');
  std::memcpy(files.wzx.data(), "WZX index", 9);
  Put32(files.wzx, static_cast<uint32_t>(images.size()));
  // The .wzx is 48 bytes at this point, 44 plus the count. The .wzl starts with a copy of them,
  // padded to 64.
  files.wzl = files.wzx.substr(0, 48) + std::string(16, '\0');
  for (const LibraryImage& image : images) {
    // The offset is taken before the entry is appended, so it names the entry's first byte; the
    // first one is 64.
    Put32(files.wzx, static_cast<uint32_t>(files.wzl.size()));
    files.wzl += EncodeWzlEntry(image, encoding, packed, level);
  }
  return files;
}

std::string EncodePakEntry(const LibraryImage& image, PakEncoding encoding, int level) {
  const auto& p = image.picture;
  const std::string pixels = encoding == PakEncoding::Packed8888 ? WzlPixels(p, WzlEncoding::Argb8888)
                                                                 : WzlPixels(p, WzlEncoding::Rgb565);
  // Unlike a .wzl entry, a raw one still records its real data length; the mode field is what
  // marks it as unpacked.
  const std::string data = encoding == PakEncoding::Raw565 ? pixels : Deflate(ByteSpan(pixels), level);
  std::string out;
  Put16(out, static_cast<uint16_t>(p.width));
  Put16(out, static_cast<uint16_t>(p.height));
  Put32(out, 0);
  Put16(out, static_cast<uint16_t>(image.px));
  Put16(out, static_cast<uint16_t>(image.py));
  Put32(out, static_cast<uint32_t>(data.size()));
  Put32(out, static_cast<uint32_t>(encoding));
  return out + data;
}

std::string BuildPak(std::span<const LibraryImage> images, PakEncoding encoding, int level) {
  std::string out(64, '\0');
  // The literal is split so that the 7 is not read as part of the hex escape. The copy takes its
  // 20 characters without the terminator.
  const char magic[] = "\x13" "7Qorvu Stored files";
  std::memcpy(out.data(), magic, 20);
  std::vector<uint32_t> offsets;
  for (const LibraryImage& image : images) {
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out += EncodePakEntry(image, encoding, level);
  }
  // The index begins where the entries end, so its position can be filled in only now, before the
  // offsets are appended.
  Set32(out, 32, static_cast<uint32_t>(out.size()));
  Set32(out, 36, static_cast<uint32_t>(images.size()));
  for (uint32_t offset : offsets) Put32(out, offset);
  return out;
}

std::string ZeroStream(std::size_t bytes) {
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::vector<Bytef> zeros(1 << 20, 0), out(1 << 16);
  std::string stream;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    // Input is fed in blocks of at most 1 MiB, so memory stays small for a large count. 2.5 MiB
    // takes three rounds, and the last one, which brings bytes to 0, finishes the stream. A count
    // of 0 finishes in the first round.
    const std::size_t n = std::min(zeros.size(), bytes);
    bytes -= n;
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(n);
    // A full output buffer means deflate may hold more, so it is called again until it leaves
    // room.
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      rc = deflate(&z, bytes == 0 ? Z_FINISH : Z_NO_FLUSH);
      stream.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return stream;
}

std::string SquaresPak(char mode, const std::string& stream, int entries, std::vector<int> slots) {
  std::string entry;
  Put16(entry, 4096);
  Put16(entry, 4096);
  entry += std::string(8, '\0');
  Put32(entry, static_cast<uint32_t>(stream.size()));
  // The mode byte and three zeros have the same layout as the 32-bit mode EncodePakEntry writes,
  // which completes a 20-byte header.
  entry += mode + std::string(3, '\0') + stream;
  std::string out(64, '\0');
  const char magic[] = "\x13" "7Qorvu Stored files";
  std::memcpy(out.data(), magic, 20);
  for (int i = 0; i < entries; ++i) out += entry;
  if (slots.empty())
    for (int i = 0; i < entries; ++i) slots.push_back(i);
  Set32(out, 32, static_cast<uint32_t>(out.size()));
  Set32(out, 36, static_cast<uint32_t>(slots.size()));
  // All entries have equal size, so an offset is a multiplication. Slots {0, 0, 0} give three
  // index slots that all point at byte 64, so one stored entry can stand for many pictures. Each
  // element should be below entries.
  for (int e : slots) Put32(out, static_cast<uint32_t>(64 + e * entry.size()));
  return out;
}

WzlFiles SquaresWzl(char type, const std::string& stream, int entries) {
  // Builds the same 16-byte header as EncodeWzlEntry, with the second byte and the draw offsets
  // zero.
  std::string entry(1, type);
  entry += std::string(3, '\0');
  Put16(entry, 4096);
  Put16(entry, 4096);
  entry += std::string(4, '\0');
  Put32(entry, static_cast<uint32_t>(stream.size()));
  entry += stream;
  WzlFiles files{std::string(64, '\0'), std::string(44, '\0')};
  Put32(files.wzx, static_cast<uint32_t>(entries));
  for (int i = 0; i < entries; ++i) {
    Put32(files.wzx, static_cast<uint32_t>(files.wzl.size()));
    files.wzl += entry;
  }
  return files;
}

std::string BuildAtz(std::span<const LibraryImage> images, bool wide) {
  std::string out(wide ? "ATZ1" : "ATZ0");
  Put32(out, static_cast<uint32_t>(images.size()));
  Put32(out, 0);
  // Palette: black first (transparent pixels), then the colours in the order met.
  std::vector<uint32_t> colours = {0};
  std::unordered_map<uint32_t, uint8_t> index = {{0, 0}};
  bool fits = true;
  for (const LibraryImage& image : images) {
    for (uint32_t c : image.picture.pixels) {
      // Alpha is dropped, so opaque black and transparent pixels share index 0.
      const uint32_t rgb = Transparent(c) ? 0 : c & 0xFFFFFF;
      if (index.count(rgb)) continue;
      // The 257th distinct colour rules out a palette of its own for the whole library, not just
      // for this image. Indexes therefore never pass 255 and fit a byte.
      if (colours.size() == 256) {
        fits = false;
        break;
      }
      index[rgb] = static_cast<uint8_t>(colours.size());
      colours.push_back(rgb);
    }
  }
  if (!fits) colours.assign(DefaultPalette.begin(), DefaultPalette.end());
  colours.resize(256, 0);
  // The palette is written for both kinds, so the first image always starts at byte 12 + 4 * 256 =
  // 1036.
  for (uint32_t c : colours) {
    out.push_back(static_cast<char>(c >> 16));
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c));
    out.push_back('\0');
  }
  for (const LibraryImage& image : images) {
    const auto& p = image.picture;
    Put32(out, static_cast<uint32_t>(p.width));
    Put32(out, static_cast<uint32_t>(p.height));
    Put32(out, static_cast<uint32_t>(static_cast<int32_t>(image.px)));
    Put32(out, static_cast<uint32_t>(static_cast<int32_t>(image.py)));
    Put32(out, 0);
    if (wide) {
      out += Rows(p, 2 * static_cast<std::size_t>(p.width), false,
                  [](char* row, int x, uint32_t c) { Write16(row, x, To555(c)); });
    } else {
      // The 8-bit rows are stored top-down, whereas the 16-bit ones above are bottom-up; neither
      // has padding.
      out += Rows(p, static_cast<std::size_t>(p.width), true, [&](char* row, int x, uint32_t c) {
        const uint32_t rgb = Transparent(c) ? 0 : c & 0xFFFFFF;
        // The lookup always finds its colour when fits is true, because the first pass entered
        // every one under the same rule.
        row[x] = static_cast<char>(fits ? index[rgb] : NearestDefaultPaletteIndex(c));
      });
    }
  }
  return out;
}

bool WriteBinaryFile(const std::filesystem::path& path, std::string_view data) {
  std::error_code ec;
  // A bare file name has no parent to create. The error code is not examined, since a missing
  // folder makes the open below fail.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace test_support
