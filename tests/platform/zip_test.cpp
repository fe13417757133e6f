/*
 * Checks name cleaning, unpacking, listing and inflating in plat::zip against archives and streams
 * built at run time. MakeZip writes entries with libzip and hands back the bytes; a test may then
 * damage or patch those bytes before UnpackMemory, UnpackFile or Archive reads them. Unpacking is
 * judged both by the report's lists of names and by what stands on disk. Deflate makes zlib
 * streams for the Inflate and InflateInto tests, which touch no files. Each TempFolder takes its
 * path from the running test, so a second one alive in the same test needs a suffix.
 */
#include "platform/zip/archive.h"
#include "platform/text/text.h"
#include "platform/zip/inflate.h"
#include "tests/support/peak_allocation.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace plat::zip {
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Input for MakeZip. The defaults give a compressed DOS entry without attributes, so a test can
// name just the first two fields.
struct Entry {
  std::string name;
  std::string data;  // ignored for names ending in a separator
  // Decides how `attributes` is read: DOS keeps its flags in the low byte, Unix keeps the file
  // mode in the high 16 bits.
  zip_uint8_t opsys = ZIP_OPSYS_DOS;
  zip_uint32_t attributes = 0;
  bool stored = false;  // no compression, so a test can garble the data in place
};

// A folder of its own for each test process, removed at the end.
struct TempFolder {
  fs::path path;
  // Must be made while a test runs, because current_test_info() is null at other times.
  explicit TempFolder(const std::string& suffix = "")
      : path(fs::path(testing::TempDir()) / ("orv_zip_" + std::to_string(::getpid()) + "_" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name() + suffix)) {
    // An earlier run that was killed may have left a folder under a process id that is now in use
    // again.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  // The error code overload keeps a failed removal from throwing out of the destructor.
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A zip archive built with libzip, returned as bytes.
Bytes MakeZip(const std::vector<Entry>& entries) {
  // Without the suffix this would be the path of the calling test's own folder, which would be
  // emptied here and removed on return.
  const TempFolder temp("_fixture");
  const fs::path path = temp.path / "fixture.zip";
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  EXPECT_TRUE(za);
  for (const Entry& e : entries) {
    // Either separator at the end marks a folder. It is cut off below because zip_dir_add appends
    // a '/' itself: "Data/" is passed as "Data" and stored as "Data/".
    const bool folder = !e.name.empty() && (e.name.back() == '/' || e.name.back() == '\\');
    zip_int64_t index;
    if (folder) {
      index = zip_dir_add(za, e.name.substr(0, e.name.size() - 1).c_str(), ZIP_FL_ENC_RAW);
    } else {
      // The final 0 leaves the buffer with the caller. libzip still reads it during zip_close, so
      // `entries` must stay alive and unchanged until then.
      zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
      index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
    }
    EXPECT_GE(index, 0) << e.name << ": " << zip_strerror(za);
    zip_file_set_external_attributes(za, index, 0, e.opsys, e.attributes);
    if (e.stored) zip_set_file_compression(za, index, ZIP_CM_STORE, 0);
  }
  // The archive is written at the close, so the file can be read back only after it.
  EXPECT_EQ(zip_close(za), 0);
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Keeps the order of the problems, so a test also checks the order in which the entries were
// reported.
std::vector<std::string> Names(const std::vector<EntryProblem>& problems) {
  std::vector<std::string> names;
  for (const EntryProblem& p : problems) names.push_back(p.name);
  return names;
}

}  // namespace

// Both '/' and '\' separate parts; empty and "." parts are dropped, and a name with no part left
// is refused. A ".." part refuses the whole name even where the result would stay inside, as in
// "a\..\b", while "..a" is an ordinary part. A leading separator, a colon anywhere and the control
// character 0x01 refuse as well.
TEST(ZipEntryPath, KeepsNamesInsideTheFolder) {
  struct Case {
    const char* name;
    const char* path;  // nullptr: refused
  };
  const Case cases[] = {
      {"a.txt", "a.txt"},
      {"Data\\Prguse.wzl", "Data/Prguse.wzl"},
      {"./a//b/./c", "a/b/c"},
      {"Map/", "Map"},
      {"..a/b..", "..a/b.."},
      {"", nullptr},
      {"/", nullptr},
      {"./", nullptr},
      {"/etc/passwd", nullptr},
      {"\\evil", nullptr},
      {"\\\\server\\share\\x", nullptr},
      {"../evil", nullptr},
      {"..", nullptr},
      {"a/../../b", nullptr},
      {"a\\..\\b", nullptr},
      {"C:\\win.ini", nullptr},
      {"C:win.ini", nullptr},
      {"a/b:stream", nullptr},
      {"a\x01" "b", nullptr},
  };
  for (const Case& c : cases) {
    const auto path = SafeEntryPath(c.name);
    if (c.path) {
      ASSERT_TRUE(path) << c.name;
      EXPECT_EQ(path->generic_string(), c.path) << c.name;
    } else {
      // The message is evaluated only when the check fails, which means `path` holds a value, so
      // the dereference is valid.
      EXPECT_FALSE(path) << c.name << " -> " << path->string();
    }
  }
}

TEST(ZipEntryPath, GbkNamesBecomeUtf8Parts) {
  // 0x95 0x5C is one GBK character whose trail byte looks like '\'.
  const std::string trail5c = "\x95\x5C";
  // Splitting byte by byte would give three parts, the last being ".wzl" alone. The expected path
  // has two, with the character whole.
  const auto path = SafeEntryPath("数据\\" + trail5c + ".wzl");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->generic_string(),
            plat::text::GbkToUtf8("数据") + "/" + plat::text::GbkToUtf8(trail5c) + ".wzl");
}

// Refused entries do not stop the run, and they are told apart from `failed` ones. Both lists
// carry the names as stored, with their own separators, in archive order.
TEST(ZipUnpack, RefusesEscapingEntriesAndUnpacksTheRest) {
  const TempFolder temp;
  const fs::path& dir = temp.path;
  const Bytes zip = MakeZip({
      {"Data/", ""},
      {"Data\\a.txt", "alpha"},
      {"../evil", "x"},
      {"b.txt", "beta"},
      {"/abs.txt", "x"},
      {"C:\\win.txt", "x"},
      {"Sub/../../evil2", "x"},
      {"Empty/", ""},
      {"Deep/er/c.txt", "gamma"},
  });
  std::string error;
  // Unpacks one level below the test's folder, so that an escaping "../evil" would land in `dir`,
  // where the listing further down would show it.
  const auto report = UnpackMemory(zip, dir / "out", {}, &error);
  ASSERT_TRUE(report) << error;
  EXPECT_EQ(ReadText(dir / "out/Data/a.txt"), "alpha");
  EXPECT_EQ(ReadText(dir / "out/b.txt"), "beta");
  EXPECT_EQ(ReadText(dir / "out/Deep/er/c.txt"), "gamma");
  EXPECT_TRUE(fs::is_directory(dir / "out/Empty"));
  EXPECT_EQ(report->unpacked,
            (std::vector<std::string>{"Data/", "Data\\a.txt", "b.txt", "Empty/", "Deep/er/c.txt"}));
  EXPECT_EQ(Names(report->refused),
            (std::vector<std::string>{"../evil", "/abs.txt", "C:\\win.txt", "Sub/../../evil2"}));
  EXPECT_TRUE(report->failed.empty());
  // Nothing landed beside the folder, and no work files were left.
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(dir)) beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"out"});
  for (const auto& e : fs::recursive_directory_iterator(dir / "out")) {
    // rfind with position 0 matches at the start only, so this rejects names that begin with the
    // prefix.
    EXPECT_EQ(e.path().filename().string().rfind(".unzip-", 0), std::string::npos) << e.path();
  }
}

// Two runs over one folder: the first keeps what exists and leaves out one entry, the second uses
// the default options and replaces.
TEST(ZipUnpack, ReplacesOrKeepsExistingFilesAndSelectsEntries) {
  const TempFolder temp;
  const fs::path& dir = temp.path;
  const Bytes zip = MakeZip({{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}});
  fs::create_directories(dir / "out");
  WriteText(dir / "out/a.txt", "old a");
  // Has no bearing on the first run, which keeps the file; it sets up the replacement in the
  // second.
  fs::permissions(dir / "out/a.txt", fs::perms::owner_read);

  UnpackOptions keep;
  keep.replaceExisting = false;
  // The index counts entries in archive order from 0, so 2 is c.txt. An entry left out this way
  // appears in neither `skipped` nor `unpacked`.
  keep.select = [](std::size_t i) { return i != 2; };
  auto report = UnpackMemory(zip, dir / "out", keep);
  ASSERT_TRUE(report);
  EXPECT_EQ(ReadText(dir / "out/a.txt"), "old a");
  EXPECT_EQ(ReadText(dir / "out/b.txt"), "new b");
  EXPECT_FALSE(fs::exists(dir / "out/c.txt"));
  EXPECT_EQ(report->skipped, std::vector<std::string>{"a.txt"});
  EXPECT_EQ(report->unpacked, std::vector<std::string>{"b.txt"});

  // Replacing works on a read-only file too.
  report = UnpackMemory(zip, dir / "out");
  ASSERT_TRUE(report);
  EXPECT_EQ(ReadText(dir / "out/a.txt"), "new a");
  EXPECT_EQ(ReadText(dir / "out/c.txt"), "new c");
  EXPECT_EQ(report->unpacked.size(), 3u);
}

// Only the read-only state is carried over. A file ends as 0444 or 0644, whatever other bits the
// archive holds.
TEST(ZipUnpack, KeepsTheStoredReadOnlyAttribute) {
  const TempFolder temp;
  const fs::path& dir = temp.path;
  // In DOS attributes 0x01 is read-only and 0x20 is the archive bit. The Unix modes are octal and
  // sit in the upper half: 0100444 is a regular file with 0444, and 0104755 adds set-user-id to
  // 0755, of which 0644 remains.
  const Bytes zip = MakeZip({
      {"dos_ro.txt", "1", ZIP_OPSYS_DOS, 0x01},
      {"dos_rw.txt", "2", ZIP_OPSYS_DOS, 0x20},
      {"unix_ro.txt", "3", ZIP_OPSYS_UNIX, 0100444u << 16},
      {"unix_rw.txt", "4", ZIP_OPSYS_UNIX, 0104755u << 16},  // set-user-id and execute are not taken
  });
  ASSERT_TRUE(UnpackMemory(zip, dir / "out"));
  const auto perms = [&](const char* name) { return fs::status(dir / "out" / name).permissions(); };
  const fs::perms ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  EXPECT_EQ(perms("dos_ro.txt"), ro);
  EXPECT_EQ(perms("unix_ro.txt"), ro);
  EXPECT_EQ(perms("dos_rw.txt"), ro | fs::perms::owner_write);
  EXPECT_EQ(perms("unix_rw.txt"), ro | fs::perms::owner_write);

  // With the option off, the same read-only DOS entry comes out writable by its owner.
  UnpackOptions plain;
  plain.keepReadOnly = false;
  ASSERT_TRUE(UnpackMemory(zip, dir / "plain", plain));
  EXPECT_EQ(fs::status(dir / "plain/dos_ro.txt").permissions(), ro | fs::perms::owner_write);
}

// The names are harmless in themselves, so they pass the name check and end in `failed`, not in
// `refused`: the link shows only on disk. The empty `elsewhere` also proves that no "sub" folder
// was made behind the link.
TEST(ZipUnpack, DoesNotWriteThroughALinkOutOfTheFolder) {
  const TempFolder temp;
  const fs::path& dir = temp.path;
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "out/link");
  const auto report = UnpackMemory(MakeZip({{"link/x.txt", "x"}, {"link/sub/y.txt", "y"}, {"ok.txt", "ok"}}),
                                   dir / "out");
  ASSERT_TRUE(report);
  EXPECT_EQ(Names(report->failed), (std::vector<std::string>{"link/x.txt", "link/sub/y.txt"}));
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  EXPECT_EQ(ReadText(dir / "out/ok.txt"), "ok");
}

// Damage to the archive as a whole gives no report, only an error text; damage to one entry gives
// a report that names it.
TEST(ZipUnpack, BadArchivesAndBadEntriesAreReported) {
  const TempFolder temp;
  const fs::path& dir = temp.path;
  std::string error;
  // The signature of a local header with nothing behind it: there is no end record from which to
  // find a directory.
  EXPECT_FALSE(UnpackMemory(Bytes{'P', 'K', 3, 4, 0, 0}, dir / "out", {}, &error));
  EXPECT_FALSE(error.empty());
  const Bytes good = MakeZip({{"a.txt", "first entry"}, {"b.txt", "second entry"}});
  // A zip keeps its directory at the end, so the first half alone cannot be opened.
  EXPECT_FALSE(UnpackMemory(Bytes(good.begin(), good.begin() + good.size() / 2), dir / "out"));
  EXPECT_FALSE(UnpackFile(dir / "missing.zip", dir / "out", {}, &error));

  // A garbled stored entry fails its checksum: it is reported, the old file
  // stays whole, and the other entry is unpacked.
  Bytes garbled = MakeZip({{"a.txt", "AAAAAAAAAAAAAAAA", ZIP_OPSYS_DOS, 0, true}, {"b.txt", "second"}});
  const std::string marker = "AAAAAAAAAAAAAAAA";
  // The data can be found as plain bytes because the entry is stored. Changing the first 'A' to
  // 'Z' leaves all sizes right, so only the CRC-32 can tell.
  const auto at = std::search(garbled.begin(), garbled.end(), marker.begin(), marker.end());
  ASSERT_NE(at, garbled.end());
  *at = 'Z';
  fs::create_directories(dir / "out");
  WriteText(dir / "out/a.txt", "old");
  const fs::path file = dir / "garbled.zip";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(garbled.data()), garbled.size());
  const auto report = UnpackFile(file, dir / "out", {}, &error);
  ASSERT_TRUE(report) << error;
  EXPECT_EQ(Names(report->failed), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(ReadText(dir / "out/a.txt"), "old");
  EXPECT_EQ(ReadText(dir / "out/b.txt"), "second");
}

// Name() gives back the raw bytes: the GBK text is not converted and its '\' does not become '/'.
TEST(ZipArchive, ListsEntriesWithTheirStoredNames) {
  const std::string gbkName = "Data\\\xCC\xE1\xCA\xBE.txt";  // GBK bytes, kept as they are
  auto archive = Archive::OpenMemory(MakeZip({{"Map/", ""}, {gbkName, "x"}}));
  ASSERT_TRUE(archive);
  ASSERT_EQ(archive->Count(), 2u);
  EXPECT_EQ(archive->Name(0), "Map/");
  EXPECT_TRUE(archive->IsFolder(0));
  EXPECT_EQ(archive->Name(1), gbkName);
  EXPECT_FALSE(archive->IsFolder(1));
}

namespace {

Bytes Deflate(const std::string& text) {
  // Goes in as the room available and comes back as the bytes written, hence the resize
  // afterwards.
  uLongf size = compressBound(text.size());
  Bytes out(size);
  compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
  out.resize(size);
  return out;
}

}  // namespace

// The cap is exact: the stream holds 5003 bytes, so a cap of 5003 succeeds and 5002 fails.
TEST(ZipInflate, InflatesWithinTheCap) {
  const std::string text(5000, 'x');
  const Bytes packed = Deflate(text + "end");
  std::string error;
  auto out = Inflate(packed, text.size() + 3, &error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(std::string(out->begin(), out->end()), text + "end");
  // Bytes after the stream are ignored.
  Bytes trailing = packed;
  trailing.insert(trailing.end(), {1, 2, 3});
  EXPECT_TRUE(Inflate(trailing, 1 << 20));
  // One byte over the cap fails, and a large cap does not change the result.
  EXPECT_FALSE(Inflate(packed, text.size() + 2, &error));
  EXPECT_NE(error.find("larger"), std::string::npos);
  EXPECT_EQ(Inflate(packed, std::size_t{1} << 30)->size(), text.size() + 3);
  // A cap of 0 is valid as long as the stream holds nothing.
  const auto empty = Inflate(Deflate(""), 0);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

// The room grows by doubling up to the cap; the room found short is let go
// before the next is taken, so no more than the last room is held.
TEST(ZipInflate, HoldsOneRoomAtATime) {
  const std::size_t size = std::size_t{8} << 20;
  const Bytes packed = Deflate(std::string(size, '\0'));
  test_support::PeakAllocation peak;
  const auto out = Inflate(packed, size);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->size(), size);
  // Without a measured figure only the result is checked. Holding the last two rooms together
  // would take 8 + 4 = 12 MiB, above the limit of 10 MiB.
  if (auto bytes = peak.Peak()) {
    EXPECT_LT(*bytes, size + size / 4);
  }
}

// Every proper prefix must fail, the empty one included. The cap of 1000 is far above the text's
// length, so it cannot be the cause.
TEST(ZipInflate, ShortOrCorruptStreamsFail) {
  const Bytes packed = Deflate("some text that compresses, some text that compresses");
  for (std::size_t len = 0; len < packed.size(); ++len) {
    EXPECT_FALSE(Inflate(Bytes(packed.begin(), packed.begin() + len), 1000)) << len;
  }
  Bytes corrupt = packed;
  corrupt[0] ^= 0x01;  // the header check fails
  std::string error;
  EXPECT_FALSE(Inflate(corrupt, 1000, &error));
  EXPECT_NE(error.find("corrupt"), std::string::npos);
  corrupt = packed;
  // A zlib stream ends with a four-byte Adler-32, so here the data itself inflates correctly and
  // only the final comparison fails.
  corrupt[packed.size() - 1] ^= 0xFF;  // the checksum fails
  EXPECT_FALSE(Inflate(corrupt, 1000));
}

// InflateInto writes to room the caller provides and tells a lack of room (TooLarge) from damage
// (Corrupt). A stream cut before its four checksum bytes counts as damaged although all its text
// is there.
TEST(ZipInflate, InflateIntoReportsSizeRoomAndDamage) {
  const std::string text = "rows of pixels, rows of pixels, rows of pixels";
  const Bytes packed = Deflate(text);
  Bytes badChecksum = packed;
  badChecksum.back() ^= 0x5A;
  struct Case {
    const char* name;
    Bytes stream;
    std::size_t room;
    plat::zip::InflateStatus status;
  };
  const Case cases[] = {
      {"exact room", packed, text.size(), plat::zip::InflateStatus::Ok},
      {"more room", packed, text.size() + 10, plat::zip::InflateStatus::Ok},
      {"one byte short", packed, text.size() - 1, plat::zip::InflateStatus::TooLarge},
      {"checksum damaged", badChecksum, text.size(), plat::zip::InflateStatus::Corrupt},
      {"cut before the checksum", Bytes(packed.begin(), packed.end() - 4), text.size(), plat::zip::InflateStatus::Corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.room);
    const auto r = plat::zip::InflateInto(c.stream, out);
    EXPECT_EQ(r.status, c.status);
    // With more room than text only the first r.size bytes belong to the result, so the comparison
    // stops there.
    if (c.status == plat::zip::InflateStatus::Ok) {
      EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.size)), text);
    }
  }
}

namespace {

// Calls `patch(bytes, header offset, is central)` on every local and central
// header of `zip` whose name is `name` (every one when `name` is empty).
template <typename Patch>
void PatchHeaders(Bytes& zip, const std::string& name, Patch patch) {
  // Zip fields are little-endian, the low byte first.
  auto get16 = [&](std::size_t at) { return static_cast<std::size_t>(zip[at] | zip[at + 1] << 8); };
  // 46 bytes is the fixed part of a central header, the longer of the two kinds, so the fixed
  // fields read below stay inside the buffer. A local header is never too near the end for this,
  // since the directory follows it.
  for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (zip[at] != 'P' || zip[at + 1] != 'K') continue;
    const bool central = zip[at + 2] == 1 && zip[at + 3] == 2;
    const bool local = zip[at + 2] == 3 && zip[at + 3] == 4;
    if (!central && !local) continue;
    // The name follows the fixed part: at 46 with its length at 28 in a central header, at 30 with
    // its length at 26 in a local one.
    const std::size_t nameAt = at + (central ? 46 : 30);
    const std::size_t length = get16(at + (central ? 28 : 26));
    if (name.empty() || std::string(zip.begin() + nameAt, zip.begin() + nameAt + length) == name) patch(zip, at, central);
  }
}

// Little-endian, as zip stores it: 100 becomes the bytes 64 00 00 00 in hex.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// u8 literals stay UTF-8 while the plain literals here hold GBK, so expected UTF-8 names are
// written as u8 and brought to std::string through this cast.
std::string FromUtf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace

// Names flagged UTF-8 are UTF-8; a flag on a name that is not UTF-8 falls
// back to GBK without losing the archive or its other entries.
TEST(ZipUnpack, NamesFollowTheirUtf8FlagOrFallBackToGbk) {
  const TempFolder temp;
  const std::string utf8Name = FromUtf8(u8"数据/提示.txt");
  const std::string gbkName = "地图\\说明.txt";  // GBK bytes
  // Runs the same archive through both ways of opening, each into a folder of its own.
  for (const bool file : {false, true}) {
    SCOPED_TRACE(file ? "from a file" : "from memory");
    Bytes zip = MakeZip({{utf8Name, "u"}, {gbkName, "g"}, {"plain.txt", "p"}});
    // The UTF-8 flag is bit 11 of a 16-bit field at offset 6 (local) or 8 (central), so it is 0x08
    // in the field's high byte. Setting it on every header puts it on the GBK name too, which is
    // the case under test.
    PatchHeaders(zip, "", [](Bytes& b, std::size_t at, bool central) { b[at + (central ? 9 : 7)] |= 0x08; });
    const fs::path out = temp.path / (file ? "f" : "m");
    std::optional<Archive> archive;
    if (file) {
      WriteText(temp.path / "flags.zip", std::string(zip.begin(), zip.end()));
      archive = Archive::OpenFile(temp.path / "flags.zip");
    } else {
      archive = Archive::OpenMemory(zip);
    }
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->Count(), 3u);
    EXPECT_TRUE(archive->NameIsUtf8(0));
    EXPECT_FALSE(archive->NameIsUtf8(1));
    // Converts the encoding only: the '\' stays here and becomes a folder boundary when the entry
    // is unpacked.
    EXPECT_EQ(archive->NameUtf8(1), FromUtf8(u8"地图\\说明.txt"));
    const auto report = archive->Unpack(out);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->unpacked.size(), 3u);
    EXPECT_EQ(ReadText(out / FromUtf8(u8"数据/提示.txt")), "u");
    EXPECT_EQ(ReadText(out / FromUtf8(u8"地图/说明.txt")), "g");
    EXPECT_EQ(ReadText(out / "plain.txt"), "p");
  }
}

// "map" and "MAP" both go into the "Map" that was there, and "NEW" into the "new" made by an
// earlier entry of the same archive. The spelling that came first stays.
TEST(ZipUnpack, EntryFoldersFindExistingOnesWhateverTheirCase) {
  const TempFolder temp;
  fs::create_directories(temp.path / "Map");
  const auto report = UnpackMemory(MakeZip({{"map/0.map", "0"}, {"MAP/1.map", "1"}, {"new/a", "a"}, {"NEW/b", "b"}}),
                                   temp.path);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->unpacked.size(), 4u);
  EXPECT_EQ(ReadText(temp.path / "Map/0.map"), "0");
  EXPECT_EQ(ReadText(temp.path / "Map/1.map"), "1");
  EXPECT_EQ(ReadText(temp.path / "new/b"), "b");
  std::vector<std::string> folders;
  for (const auto& e : fs::directory_iterator(temp.path)) folders.push_back(e.path().filename().string());
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"Map", "new"}));
}

TEST(ZipUnpack, EntriesAreHeldToTheirDeclaredSizeAndTheArchiveToItsTotal) {
  const TempFolder temp;
  Bytes zip = MakeZip({{"big.txt", std::string(300000, 'z')}, {"ok.txt", "fine"}});
  // Offsets 22 (local) and 24 (central) hold the uncompressed size. Both now claim 100 for an
  // entry that inflates to 300000 bytes, and nothing of it may remain on disk.
  PatchHeaders(zip, "big.txt", [](Bytes& b, std::size_t at, bool central) { Put32(b, at + (central ? 24 : 22), 100); });
  auto report = UnpackMemory(zip, temp.path / "a");
  ASSERT_TRUE(report);
  EXPECT_EQ(Names(report->failed), std::vector<std::string>{"big.txt"});
  EXPECT_FALSE(fs::exists(temp.path / "a/big.txt"));
  EXPECT_EQ(ReadText(temp.path / "a/ok.txt"), "fine");

  UnpackOptions capped;
  // "a" takes 600 of the 1000 bytes and "b" would make it 1200, so it fails. "c" still fits, which
  // shows that a failed entry neither ends the run nor uses up the total.
  capped.maxTotalBytes = 1000;
  report = UnpackMemory(MakeZip({{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}, {"c", "c"}}),
                        temp.path / "b", capped);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->unpacked, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Names(report->failed), std::vector<std::string>{"b"});
  EXPECT_FALSE(fs::exists(temp.path / "b/b"));
}

}  // namespace plat::zip
