#include "tests/support/demo_world_reading.h"

#include <optional>

#include "client/engine/wzl_reader.h"
#include "platform/fs/file_stream.h"

namespace test_support {

bool DemoWorldHasPicture(const std::filesystem::path& folder, const std::string& name, int number) {
  plat::fs::FileStream wzx;
  std::optional<TWzxIndex> index;
  if (wzx.Open((folder / "Data" / (name + ".wzx")).string(), plat::fs::FileStream::Mode::Read))
    index = ReadWzxIndex(wzx);
  return index && number >= 0 && number < index->ImageCount && index->Offsets[static_cast<std::size_t>(number)] != 0;
}

}  // namespace test_support
