/*
 * Checks what happens between choosing a server and the client running: WriteOutClient unpacks the
 * program and data archives into the client folder and writes the hand-over file, and
 * StartButtonClick then starts the program. The archives are built in memory by StoredZip and
 * placed in parts before Start. A server list must be parsed before writing out, since the
 * selected node supplies the addresses. The last tests cover the limit on how much an archive may
 * unpack to.
 */
#include "tests/launcher/launcher_fixture.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/ini/ini_file.h"
#include "platform/process/process.h"
#include "platform/text/text.h"
#include "shared/text_scramble.h"

namespace {

// The raw deflate stream of `data`.
std::string Deflated(const std::string& data) {
  z_stream z{};
  // Negative window bits give a bare deflate stream without zlib header or checksum, which is the
  // form a zip entry holds.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH completes
  // the stream; the string is cut to the real length afterwards.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A zip archive of stored (uncompressed) or deflated entries.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries, bool deflate = false) {
  // Each entry goes into `out` as header, name and data, and its directory record is gathered
  // separately to be appended after the last entry. For the two ZIPFILE entries of WriteOutTest
  // the first takes 30 + 18 + 6 = 54 bytes and the second 30 + 12 + 3 = 45, so the second offset
  // is 54 and the directory starts at 99.
  std::string out, directory;
  // The bytes are appended in host order, which matches the little-endian zip format only on a
  // little-endian machine.
  auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  const uint16_t method = deflate ? 8 : 0;
  for (const auto& [name, data] : entries) {
    // The checksum and `size` describe the unpacked data, also when the entry is deflated.
    auto crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    auto offset = static_cast<uint32_t>(out.size());
    auto size = static_cast<uint32_t>(data.size());
    const std::string packed = deflate ? Deflated(data) : data;
    auto packedSize = static_cast<uint32_t>(packed.size());
    u32(out, 0x04034b50);
    for (uint16_t v : {uint16_t{20}, uint16_t{0}, method, uint16_t{0}, uint16_t{0}}) u16(out, v);
    u32(out, crc), u32(out, packedSize), u32(out, size);
    u16(out, static_cast<uint16_t>(name.size())), u16(out, 0);
    out += name + packed;
    u32(directory, 0x02014b50);
    for (uint16_t v : {uint16_t{20}, uint16_t{20}, uint16_t{0}, method, uint16_t{0}, uint16_t{0}}) u16(directory, v);
    u32(directory, crc), u32(directory, packedSize), u32(directory, size);
    for (uint16_t v : {static_cast<uint16_t>(name.size()), uint16_t{0}, uint16_t{0}, uint16_t{0}, uint16_t{0}}) u16(directory, v);
    u32(directory, 0), u32(directory, offset);
    directory += name;
  }
  // Taken before the directory is appended, because the end record must hold the position where
  // the directory begins.
  auto at = static_cast<uint32_t>(out.size());
  out += directory;
  u32(out, 0x06054b50);
  for (uint16_t v : {0, 0}) u16(out, v);
  u16(out, static_cast<uint16_t>(entries.size())), u16(out, static_cast<uint16_t>(entries.size()));
  u32(out, static_cast<uint32_t>(directory.size())), u32(out, at), u16(out, 0);
  return out;
}

// A file that does not exist reads as an empty string, which the wait for started.txt relies on.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the client reads back from the hand-over file.
std::string Unscrambled(plat::ini::IniFile& ini, const char* section, const char* key) {
  std::string plain;
  // Server addresses and ports are stored as keyed hex text and need this decoding; the screen
  // settings are read from the file directly.
  DecodeKeyedHexText(ini.ReadString(section, key, ""), ScrambleKeyText(), plain);
  return plain;
}

class WriteOutTest : public LauncherTest {
 protected:
  void SetUp() override {
    MakeClientFolder(clientDir);
    // The script writes to a relative path, so started.txt shows up in the client folder only if
    // that is the working folder.
    parts.Resources = {{"EXEFILE", "#!/bin/sh\npwd > started.txt\n"},
                       {"ZIPFILE", StoredZip({{"Data/ChrSel_16.wzl", "packed"}, {"Data/New.wzl", "new"}})}};
    parts.OverlayZip = StoredZip({{"Data/Prguse_16.wzl", "overlay"}});
    parts.Settings.FullDlgConfig = 3;
    // A pass left by an older launcher goes.
    std::ofstream(clientDir / HandOverFileName()) << "[HttpServer]\r\nServerPass=1234\r\n";
    Start();
    main->SecrchTimer.SetEnabled(false);  // no list fetching in between
    main->ParseServerList({"Area|One|127.0.0.1|7000|http://one/|localhost|8000"});
  }
};

TEST_F(WriteOutTest, WritesTheClientFolderAndAHandOverFileTheClientReads) {
  main->RzCheckBox1.Checked = true;
  main->RzCheckBox2.Checked = false;
  ASSERT_TRUE(main->WriteOutClient());
  EXPECT_EQ(Read(clientDir / "Client.dat"), "#!/bin/sh\npwd > started.txt\n");
  EXPECT_NE(std::filesystem::status(clientDir / "Client.dat").permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
  EXPECT_EQ(Read(clientDir / "Data" / "ChrSel_16.wzl"), "x");  // present: kept
  EXPECT_EQ(Read(clientDir / "Data" / "New.wzl"), "new");      // missing: unpacked
  EXPECT_EQ(Read(clientDir / "Data" / "Prguse_16.wzl"), "overlay");  // overlay: replaced
  EXPECT_TRUE(std::filesystem::is_directory(clientDir / "Notes"));
  EXPECT_EQ(main->lbInfo.Caption, "正在登陆游戏...");
  plat::ini::IniFile ini(plat::text::Utf8ToGbk((clientDir / HandOverFileName()).string()));
  EXPECT_EQ(Unscrambled(ini, "Setup", "ServerAddr"), "127.0.0.1");
  EXPECT_EQ(Unscrambled(ini, "Setup", "ServerPort"), "7000");
  EXPECT_EQ(ini.ReadString("Setup", "FullScreenX", ""), "1024");
  EXPECT_EQ(ini.ReadString("Setup", "FullScreenY", ""), "768");
  EXPECT_EQ(ini.ReadString("Setup", "FullScreen", ""), "0");
  EXPECT_EQ(ini.ReadString("Setup", "FullDlgConfig", ""), "3");
  // The default is the opposite of the expected value, so a missing key fails the check too.
  EXPECT_FALSE(ini.ReadBool("update", "Moreopen", true));
  EXPECT_EQ(Unscrambled(ini, "HttpServer", "ServerAddr"), "127.0.0.1");
  EXPECT_EQ(Unscrambled(ini, "HttpServer", "ServerPort"), "8000");
  EXPECT_FALSE(ini.ValueExists("HttpServer", "ServerPass"));  // the pass is never handed over
  EXPECT_FALSE(std::filesystem::exists(clientDir / (HandOverFileName() + ".tmp")));
}

// A missing map folder is made as "map"; a resolution entry without "X"
// still gives both size keys: nothing before it, the text from its second
// character after it.
TEST_F(WriteOutTest, TheMapFolderAndAResolutionWithoutX) {
  std::filesystem::remove(clientDir / "Map");
  main->RzComboBoxClitntVer.Items = {"1280*1024"};
  main->RzComboBoxClitntVer.ItemIndex = 0;
  ASSERT_TRUE(main->WriteOutClient());
  // Names are compared as listed, because on a file system that ignores case exists() could not
  // tell "map" from "Map".
  std::vector<std::string> folders;
  for (const auto& e : std::filesystem::directory_iterator(clientDir))
    if (e.is_directory()) folders.push_back(e.path().filename().string());
  EXPECT_NE(std::find(folders.begin(), folders.end(), "map"), folders.end());
  plat::ini::IniFile ini(plat::text::Utf8ToGbk((clientDir / HandOverFileName()).string()));
  EXPECT_TRUE(ini.ValueExists("Setup", "FullScreenX"));
  // The default "?" tells a key with empty text from a missing one.
  EXPECT_EQ(ini.ReadString("Setup", "FullScreenX", "?"), "");
  EXPECT_EQ(ini.ReadString("Setup", "FullScreenY", ""), "280*1024");
}

TEST_F(WriteOutTest, AGroupNodeWritesNothing) {
  // Node 0 is the group "Area", which has no server address; the write-out stops before the client
  // program is written.
  main->RzTreeView1.Selected = 0;
  EXPECT_FALSE(main->WriteOutClient());
  EXPECT_FALSE(std::filesystem::exists(clientDir / "Client.dat"));
}

TEST_F(WriteOutTest, StartRunsTheClientInItsFolderOrSaysItFailed) {
  startResult = -1;
  main->StartButtonClick();
  EXPECT_EQ(messages, std::vector<std::string>{"启动游戏客户端失败！"});
  // The real start: no arguments, the client folder as working folder.
  TLauncherEnv env = Env();
  env.StartProgram = [](const std::filesystem::path& p, const std::vector<std::string>& a, const std::filesystem::path& w) {
    return plat::process::StartProgram(p, a, w);
  };
  // The form takes its environment when it is built, so the real start needs a new form. The old
  // one is destroyed first, since a plain assignment would have both alive on the same background.
  // The new form needs its server list again.
  main.reset();
  main = std::make_unique<TFrmMain>(*background, env);
  main->ParseServerList({"Area|One|127.0.0.1|7000"});
  main->StartButtonClick();
  // The started program runs on its own: wait (bounded) for its whole line.
  const std::string started = clientDir.string() + "\n";
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The shell creates the file before pwd has written to it, so the loop waits for the full
  // content and not just for the file.
  while (Read(clientDir / "started.txt") != started && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Read(clientDir / "started.txt"), started);
}

}  // namespace

namespace {

// An overlay archive of 20 KB that unpacks to 24 MB of zeros, beside one
// small file.
class WriteOutBombTest : public LauncherTest {
 protected:
  void SetUp() override {
    MakeClientFolder(clientDir);
    parts.Resources = {{"EXEFILE", "#!/bin/sh\n"}};
    // The 24 MB of zeros exceed the 16 MB that an archive this small may unpack to. The small file
    // stands first, so its absence afterwards shows that the sizes are checked before any entry is
    // written.
    parts.OverlayZip = StoredZip({{"Data/Small.wzl", "small"}, {"Data/Zeros.wzl", std::string(24 << 20, '\0')}}, true);
    Start();
    main->SecrchTimer.SetEnabled(false);
    main->ParseServerList({"Area|One|127.0.0.1|7000"});
  }
};

}  // namespace

TEST_F(WriteOutBombTest, AnArchiveDeclaringFarMoreThanItsSizeIsRefusedBeforeAnythingIsWritten) {
  ASSERT_LT(parts.OverlayZip.size(), std::size_t{64} << 10);
  // A refused overlay does not make the write-out fail.
  ASSERT_TRUE(main->WriteOutClient());
  EXPECT_FALSE(std::filesystem::exists(clientDir / "Data" / "Small.wzl"));
  EXPECT_FALSE(std::filesystem::exists(clientDir / "Data" / "Zeros.wzl"));
}

TEST(DataArchiveCap, GrowsWithThePackedSizeBetweenItsBounds) {
  struct Case {
    // The cap is 20 times the packed size, held between 16 MB and 1 GB: 510 KB would give about 10
    // MB and is raised to 16 MB, 1 MB gives 20 MB, and 60 MB would give 1200 MB and is lowered to
    // 1 GB.
    std::size_t packed;
    std::uint64_t cap;
  } cases[] = {{0, 16u << 20}, {510 << 10, 16u << 20}, {1 << 20, 20u << 20}, {50u << 20, 1000u << 20}, {60u << 20, 1u << 30}};
  for (const Case& c : cases) EXPECT_EQ(DataArchiveCap(c.packed), c.cap) << c.packed;
}
