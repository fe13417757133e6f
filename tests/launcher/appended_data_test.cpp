#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "launcher/appended_data.h"
#include "tests/support/launcher_skin.h"
#include "tests/support/temp_folder.h"

using namespace gatehouse;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

TLauncherParts SmallParts() {
  TLauncherParts parts;
  parts.Resources = {{"EXEFILE", "client program"}, {"ZIPFILE", std::string("zip data")}};
  parts.Background = "background";
  parts.OverlayZip = "zip!";
  // The slots between these stay empty and add no bytes, so the picture block is 10 + 12 + 4 = 26
  // bytes long.
  parts.Pictures[0] = "pic-normal";
  parts.Pictures[3] = "pic-disabled";
  parts.Pictures[39] = "last";
  parts.Settings.ServerListUrl.Set("http://list/server.txt");
  parts.Settings.HttpServerPass.Set("secret");
  parts.Settings.Placements[16] = {1, 5, 6, 7, 8};
  return parts;
}

TEST(AppendedData, RoundTripsThroughThePacker) {
  TempFolder dir;
  std::filesystem::path file = dir.path() / "launcher";
  WriteAll(file, "program bytes" + PackAppendedData(SmallParts()));
  std::string error;
  auto data = ReadAppendedData(file, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(std::string(data->Background.begin(), data->Background.end()), "background");
  EXPECT_EQ(std::string(data->OverlayZip.begin(), data->OverlayZip.end()), "zip!");
  EXPECT_EQ(std::string(data->ButtonPictureBlock.begin(), data->ButtonPictureBlock.end()), "pic-normalpic-disabledlast");
  EXPECT_EQ(data->Settings.PictureSizes[3], 12);
  EXPECT_EQ(data->Settings.ServerListUrl.Get(), "http://list/server.txt");
  EXPECT_EQ(data->Settings.HttpServerPass.Get(), "secret");
  // Placement counts from 1: number 17 is Placements[16] of SmallParts, whose last value is the
  // height.
  EXPECT_EQ(data->Settings.Placement(17).Height, 8);
  ASSERT_EQ(data->Resources.size(), 2u);
  const TResourceEntry* exe = data->FindResource("EXEFILE");
  ASSERT_NE(exe, nullptr);
  // Offsets count from the start of the file, so the first resource begins at 13, right behind the
  // program's bytes.
  EXPECT_EQ(exe->Offset, std::string("program bytes").size());
  auto bytes = ReadResource(file, *exe);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "client program");
  const TResourceEntry* zip = data->FindResource("ZIPFILE");
  ASSERT_NE(zip, nullptr);
  ASSERT_TRUE(CopyResource(file, *zip, dir.path() / "data.zip"));
  EXPECT_EQ(ReadAll(dir.path() / "data.zip"), std::string("zip data"));
}

TEST(AppendedData, NoResourcesIsFine) {
  TempFolder dir;
  TLauncherParts parts = SmallParts();
  parts.Resources.clear();
  WriteAll(dir.path() / "launcher", "x" + PackAppendedData(parts));
  auto data = ReadAppendedData(dir.path() / "launcher");
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->Resources.empty());
}

TEST(AppendedData, CountedStringsAreClamped) {
  TShortString<50> s;
  // A length beyond the 50 characters of the text, as a damaged record may hold; Get must stop at
  // 50.
  s.Length = 200;
  std::memset(s.Text, 'a', sizeof s.Text);
  EXPECT_EQ(s.Get().size(), 50u);
  s.Set(std::string(80, 'b'));
  EXPECT_EQ(s.Length, 50);
}

// Every damage gives a clean refusal, never a read past the file.
TEST(AppendedData, DamagedFilesAreRefused) {
  const std::string good = "program" + PackAppendedData(SmallParts());
  const std::size_t settingsAt = good.size() - sizeof(TLauncherSettings);
  auto patch32 = [&](std::size_t offset, int32_t value) {
    std::string bytes = good;
    std::memcpy(bytes.data() + settingsAt + offset, &value, 4);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Steps back over the settings, the pictures (26 bytes), the zip (4) and the background (10) to
  // the end of the resource block. Other lengths in SmallParts need other numbers here.
  const std::size_t resourceBlockEnd = good.size() - sizeof(TLauncherSettings) - 26 - 4 - 10;
  std::string badResourceCount = good;
  uint32_t many = 1000;
  // The count lies 20 bytes before the block's end; 1000 entries of 24 bytes would need 24000
  // bytes, more than the file has.
  std::memcpy(badResourceCount.data() + resourceBlockEnd - 20, &many, 4);
  std::string badResourceSize = good;
  uint64_t huge = 1ull << 40;
  // Goes from the count back over one 24-byte entry to the 8-byte size at its byte 16. The low 32
  // bits of 2^40 are zero, so a reader that cut the size to 32 bits would miss the damage.
  std::memcpy(badResourceSize.data() + resourceBlockEnd - 20 - 24 + 16, &huge, 8);
  const Case cases[] = {
      {"shorter than the record", good.substr(good.size() - 100)},
      {"background past the start", patch32(offsetof(TLauncherSettings, BackgroundSize), 1 << 30)},
      {"negative zip size", patch32(offsetof(TLauncherSettings, ZipSize), -5)},
      {"picture sizes past the start", patch32(offsetof(TLauncherSettings, PictureSizes) + 4, 0x7FFFFFFF)},
      {"negative picture size", patch32(offsetof(TLauncherSettings, PictureSizes), -1)},
      {"resource count too large", badResourceCount},
      {"resource past its block", badResourceSize},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    WriteAll(dir.path() / "launcher", c.bytes);
    std::string error;
    EXPECT_FALSE(ReadAppendedData(dir.path() / "launcher", &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  EXPECT_FALSE(ReadAppendedData(dir.path() / "missing"));
}

}  // namespace
