/*
 * Writes the demo's layout file as one header followed by one fixed-size record for each row of
 * kPlaced. The structs are copied to the file byte for byte, so their memory layout is the file
 * format.
 */
#include "tests/support/demo_layout.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "client/widgets/uic_file.h"
#include "tests/support/image_library_writer.h"

namespace test_support {
namespace {

struct Placed {
  const char* key;  // Caption + "(" + Name + ")"
  const char* library;
  int32_t index;
  int32_t left, top, width, height;
};

// The guide button beside the strip's service button (its pressed picture is the next number).
constexpr Placed kPlaced[] = {
    {"(DTask)", "ui", 1266, 266, 2, 28, 16},
};

// Stores a length-prefixed text without a terminator, cutting it to N bytes. N must not exceed
// 255, or the length byte would wrap.
template <std::size_t N>
void Put(uint8_t& length, char (&chars)[N], std::string_view text) {
  length = static_cast<uint8_t>(std::min(text.size(), N));
  std::memcpy(chars, text.data(), length);
}

}  // namespace

bool WriteDemoLayout(const std::filesystem::path& folder) {
  TUicHeader header{};
  Put(header.TitleLength, header.Title, kUicTitle);
  // Taken from the table, so a new row keeps the count right.
  header.Count = static_cast<int32_t>(std::size(kPlaced));
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  for (const Placed& p : kPlaced) {
    // Zeroed for each row, so bytes past a short text are 0 in the file.
    TUicRecord r{};
    Put(r.KeyLength, r.Key, p.key);
    Put(r.LibraryNameLength, r.LibraryName, p.library);
    r.ImageIndex = p.index;
    r.GLeft = p.left, r.GTop = p.top, r.GWidth = p.width, r.GHeight = p.height;
    r.Visible = 1;
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return WriteBinaryFile(folder / kUicFileName, bytes);
}

}  // namespace test_support
