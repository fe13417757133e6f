/*
 * Fills the client folder for the selected server and leaves the settings the client starts with.
 * WriteOutClient first makes folders and copies carried files, then unpacks archives, and writes
 * the hand-over settings last. A resource or archive that fails is logged and passed over; failing
 * to write the settings makes the call return false. Unpacking pumps window messages, so
 * `writingOut_` turns away a second call that arrives inside the first.
 */
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "launcher/appended_data.h"
#include "launcher/client_folder.h"
#include "launcher/frm_gatehouse_ex.h"
#include "launcher/frm_main.h"
#include "launcher/text_helpers.h"
#include "platform/app/application.h"
#include "platform/ini/ini_file.h"
#include "platform/net/host_lookup.h"
#include "platform/text/text.h"
#include "platform/zip/archive.h"
#include "shared/text_scramble.h"

namespace gatehouse {

namespace {

namespace stdfs = std::filesystem;

// The carried resources and the files they become. The two Windows runtime
// libraries have no Linux counterpart; a launcher file may still carry them.
struct ResourceFile {
  // Matched against the Type of the launcher's resource entries.
  const char* type;
  const char* file;
  bool executable;
};
constexpr ResourceFile kResourceFiles[] = {
    {"DllFILE", "bass.dll", false},
    {"D3DFILE", "D3DX9_43.dll", false},
    {"EXEFILE", "Client.dat", true},
};

std::string ScrambleToHex(const std::string& plain, const std::string& key) {
  std::string hex;
  // An empty text and a failed encoding both give "", which the caller writes as an empty setting.
  if (plain.empty() || !EncodeKeyedHexText(plain, key, hex)) return {};
  return hex;
}

// Host as a dotted address: itself when dotted, else looked up ("" when that fails).
std::string HostAddress(const std::string& host) {
  if (IsDottedAddress(host)) return host;
  std::string address = plat::net::LookupIPv4(host);
  // The looked-up text has to pass the same test, so the settings get a dotted address or nothing,
  // not a host name.
  return IsDottedAddress(address) ? address : std::string();
}

}  // namespace

std::uint64_t DataArchiveCap(std::size_t packedBytes) {
  constexpr std::uint64_t kSmallest = std::uint64_t{16} << 20;
  constexpr std::uint64_t kLargest = std::uint64_t{1} << 30;
  constexpr std::uint64_t kMostPerPackedByte = 20;
  // Twenty times the packed size, held between 16 MiB and 1 GiB: 100,000 bytes give 2,000,000,
  // raised to 16,777,216; 10,000,000 give 200,000,000; 100,000,000 give 2,000,000,000, cut to
  // 1,073,741,824.
  return std::min(kLargest, std::max(kSmallest, std::uint64_t{packedBytes} * kMostPerPackedByte));
}

bool TFrmMain::WriteOutClient() {
  const TServerInfo* server = SelectedServer();
  if (!server || writingOut_) return false;
  writingOut_ = true;
  // Clears the flag on every way out, the early returns and exceptions included; otherwise one
  // failed attempt would block all later ones.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{writingOut_};
  std::error_code ec;
  const stdfs::path folder(ClientDir);
  // Makes a Client.dat from an earlier run writable before it is written out again. On a first run
  // there is none, and the error is ignored.
  stdfs::permissions(folder / "Client.dat", stdfs::perms::owner_write, stdfs::perm_options::add, ec);
  for (const char* name : {"Data", "map", "Notes", "Wav"}) {
    // File names on Linux are case-sensitive, so creating "Data" without looking first would put a
    // second folder beside an existing "data".
    if (FindNoCase(folder, name, true).empty()) stdfs::create_directories(folder / name, ec);
  }
  const stdfs::path& program = background_.ProgramPath();
  for (const ResourceFile& r : kResourceFiles) {
    const TResourceEntry* entry = nullptr;
    for (const TResourceEntry& e : background_.Resources()) {
      // No break: when several entries share a type, the last one is used.
      if (e.Type == r.type) entry = &e;
    }
    // A resource that is not carried is no error and is not logged.
    if (!entry) continue;
    stdfs::path dest = folder / r.file;
    if (!CopyResource(program, *entry, dest)) {
      DebugOut(std::string("not written out: ") + r.file);
      continue;
    }
    if (r.executable) {
      stdfs::permissions(dest, stdfs::perms::owner_exec | stdfs::perms::group_exec | stdfs::perms::others_exec,
                         stdfs::perm_options::add, ec);
    }
  }
  // The game data archive: only entries whose files are missing.
  auto unpack = [&](std::span<const std::uint8_t> bytes, bool everyEntry) {
    std::string error;
    std::optional<plat::zip::Archive> archive = plat::zip::Archive::OpenMemory(bytes, &error);
    if (!archive) {
      DebugOut("data archive not unpacked: " + error);
      return;
    }
    // Entries are chosen in a first pass and unpacked in a later one, so the size check in between
    // can still refuse the archive with nothing written.
    std::vector<bool> marked(archive->Count(), false);
    ProgressBarCurDownload.Position = 0;
    // The last index, not the count: ten entries run from 0 to 9 and the bar ends full.
    ProgressBarCurDownload.Max = static_cast<int64_t>(archive->Count()) - 1;
    for (std::size_t i = 0; i < archive->Count(); ++i) {
      plat::app::App().ProcessMessages();
      ProgressBarCurDownload.Position = static_cast<int64_t>(i);
      std::optional<stdfs::path> rel = plat::zip::SafeEntryPath(archive->Name(i));
      // Folders and entries without a usable relative path stay unmarked, so neither their size
      // nor their content counts.
      if (!rel || archive->IsFolder(i)) continue;
      if (everyEntry || !stdfs::exists(folder / *rel, ec)) {
        lbInfo.Caption = "正在释放缺少的 " + archive->Name(i) + " 文件...";
        marked[i] = true;
      }
    }
    // Refused whole, before anything is written, when the marked entries
    // declare more than the archive can sensibly hold.
    const std::uint64_t cap = DataArchiveCap(bytes.size());
    std::uint64_t declared = 0;
    for (std::size_t i = 0; i < archive->Count(); ++i) {
      if (marked[i]) declared += archive->Size(i);
    }
    if (declared > cap) {
      DebugOut("data archive not unpacked: it would unpack to " + std::to_string(declared) + " bytes, more than " +
               std::to_string(cap));
      return;
    }
    plat::zip::UnpackOptions options;
    // The sum above rests on sizes the archive states about itself, so Unpack gets the same limit
    // for what it really writes.
    options.maxTotalBytes = cap;
    // Matters for the overlay, whose entries are marked even where the file exists.
    options.replaceExisting = true;
    options.select = [&marked](std::size_t index) { return marked[index]; };
    auto report = archive->Unpack(folder, options, &error);
    if (!report) DebugOut("data archive not unpacked: " + error);
  };
  for (const TResourceEntry& e : background_.Resources()) {
    if (e.Type != "ZIPFILE") continue;
    // Each archive is tested against the disk after the one before it was unpacked, so for a file
    // in two archives the earlier one wins.
    if (auto bytes = ReadResource(program, e)) unpack(*bytes, false);
  }
  // Comes last with every entry marked, so its files replace those from the carried archives.
  if (!background_.OverlayZip().empty()) unpack(background_.OverlayZip(), true);
  lbInfo.Caption = "正在登陆游戏...";

  // The hand-over settings: written into a copy that then replaces the file.
  const std::string key = ScrambleKeyText();
  const stdfs::path handOver = folder / HandOverFileName();
  stdfs::path temp = handOver;
  temp += ".tmp";
  // A copy left by an interrupted run would make copy_file fail and its old contents would be
  // used.
  stdfs::remove(temp, ec);
  // Starting from the present file keeps settings that are not written below.
  if (stdfs::exists(handOver, ec)) stdfs::copy_file(handOver, temp, ec);
  {
    plat::ini::IniFile ini(plat::text::Utf8ToGbk(temp.string()));
    const TLauncherSettings& s = background_.LauncherSettings();
    // The writes are chained with &&, so the first failure skips those that follow and `ok` stays
    // false.
    bool ok = ini.WriteString("Setup", "ServerAddr", ScrambleToHex(HostAddress(server->Host), key)) &&
              ini.WriteString("Setup", "ServerPort", ScrambleToHex(std::to_string(server->Port), key));
    std::string resolution = RzComboBoxClitntVer.Text();
    if (!resolution.empty()) {
      // p: the 1-based place of the first "X", 0 without one; the width is
      // characters 1 to p - 2, the height characters p + 2 to the end.
      const std::size_t found = resolution.find('X');
      // One character on each side of the "X" is dropped as well: "1024 X 768" has it at index 5,
      // so p is 6, the width is the first 4 characters, "1024", and the height starts at index 7,
      // "768".
      const std::size_t p = found == std::string::npos ? 0 : found + 1;
      const std::string width = p >= 2 ? resolution.substr(0, p - 2) : std::string();
      const std::string height = p + 1 < resolution.size() ? resolution.substr(p + 1) : std::string();
      ok = ok && ini.WriteString("Setup", "FullScreenX", width) && ini.WriteString("Setup", "FullScreenY", height);
    }
    // Inverted: a ticked box writes "0".
    ok = ok && ini.WriteString("Setup", "FullScreen", RzCheckBox1.Checked ? "0" : "1") &&
         ini.WriteBool("update", "Moreopen", RzCheckBox2.Checked) &&
         ini.WriteString("Setup", "FullDlgConfig", std::to_string(s.FullDlgConfig)) &&
         ini.WriteString("HttpServer", "ServerAddr", ScrambleToHex(HostAddress(server->HttpHost), key)) &&
         ini.WriteString("HttpServer", "ServerPort", ScrambleToHex(std::to_string(server->HttpPort), key));
    // The resource server's pass stays with the launcher: the client never
    // uses it, so it is not handed over (an old copy is removed).
    if (ini.ValueExists("HttpServer", "ServerPass")) ok = ok && ini.DeleteKey("HttpServer", "ServerPass");
    if (!ok) {
      DebugOut("the hand-over settings could not be written");
      // Only the copy is dropped; the earlier hand-over file is still as it was.
      stdfs::remove(temp, ec);
      return false;
    }
  }
  // Both names are in one folder, so the rename swaps the file in a single step and a reader finds
  // the old settings or the new ones, not a half-written mix.
  stdfs::rename(temp, handOver, ec);
  if (ec) {
    // Logged before the clean-up, because remove() overwrites `ec`.
    DebugOut("the hand-over settings could not be written: " + ec.message());
    stdfs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace gatehouse
