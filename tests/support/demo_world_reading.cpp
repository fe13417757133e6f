/*
 * Looks pictures up in a world's Data folder through the .wzx index, which gives the offset of
 * each picture in the .wzl file of the same name. Both queries open the files afresh on each call
 * and keep no state.
 */
#include "tests/support/demo_world_reading.h"

#include <cstring>
#include <optional>

#include "client/engine/wzl_reader.h"
#include "platform/fs/file_stream.h"

namespace test_support {
namespace {

std::optional<TWzxIndex> ReadIndex(const std::filesystem::path& folder, const std::string& name) {
  plat::fs::FileStream wzx;
  if (!wzx.Open((folder / "Data" / (name + ".wzx")).string(), plat::fs::FileStream::Mode::Read)) return std::nullopt;
  return ReadWzxIndex(wzx);
}

}  // namespace

bool DemoWorldHasPicture(const std::filesystem::path& folder, const std::string& name, int number) {
  const std::optional<TWzxIndex> index = ReadIndex(folder, name);
  // The range check has to come before the lookup in Offsets. An offset of 0 marks a number
  // without a picture.
  return index && number >= 0 && number < index->ImageCount && index->Offsets[static_cast<std::size_t>(number)] != 0;
}

// Also returns -1 when the .wzl file cannot be opened or read, or the pixels are not Rgb565; 0
// means a picture whose middle is blank.
int DemoWorldFacePixels(const std::filesystem::path& folder, const std::string& name, int number) {
  if (!DemoWorldHasPicture(folder, name, number)) return -1;
  const std::optional<TWzxIndex> index = ReadIndex(folder, name);
  plat::fs::FileStream wzl;
  library_file::ReadContext context;
  TImageEntry entry;
  if (!wzl.Open((folder / "Data" / (name + ".wzl")).string(), plat::fs::FileStream::Mode::Read) ||
      !ReadWzlEntry(context, wzl, index->Offsets[static_cast<std::size_t>(number)], entry) ||
      entry.Pixels != TEntryPixels::Rgb565)
    return -1;
  // The middle half of each side: past any frame the picture draws.
  const int stride = WidthBytes(16, entry.Width);
  // For a 56 x 24 picture this covers columns 14 to 41 and rows 6 to 17. Rows are addressed from
  // the bottom up.
  int drawn = 0;
  for (int y = entry.Height / 4; y < entry.Height - entry.Height / 4; ++y)
    for (int x = entry.Width / 4; x < entry.Width - entry.Width / 4; ++x) {
      uint16_t p = 0;
      std::memcpy(&p, entry.Data.data() + static_cast<std::size_t>(entry.Height - 1 - y) * stride + 2 * x, 2);
      drawn += p != 0;
    }
  return drawn;
}

}  // namespace test_support
