/*
 * Checks path look-up, whole-file operations, listings and positioned streams against real files
 * in a temporary folder. The fixture makes that folder the root, so loosely spelled backslash
 * paths given to the tested functions land in it, while the helpers reach the same entries through
 * std::filesystem by exact name; comparing the two shows which spelling was chosen. The cache
 * tests also need an order of steps: make the files, settle the folder, look up, then compare
 * listing::ReadCount. The root, the file size limit and the signal handler outlive a single call,
 * so they are put back after use.
 */
#include "platform/fs/fs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/fs/file_stream.h"
#include "platform/fs/listing_cache.h"
#include "tests/support/temp_folder.h"

namespace stdfs = std::filesystem;
namespace plat::fs {

namespace {

// "提示" as GBK and UTF-8 bytes; 0x81 0x5C is a GBK character whose second
// byte is a backslash (U+4E57, E4 B9 97 in UTF-8).
const std::string kGbkName = "\xCC\xE1\xCA\xBE";
const std::string kUtf8Name = "\xE6\x8F\x90\xE7\xA4\xBA";
const std::string kGbkBackslashChar = "\x81\x5C";
const std::string kUtf8BackslashChar = "\xE4\xB9\x97";

class FsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRoot(dir_.path()); }
  // Runs before dir_ is destroyed, so the root stops pointing at the folder while it still exists.
  void TearDown() override { SetRoot({}); }

  stdfs::path Disk(const std::string& rel) const { return dir_.path() / rel; }
  // Writes around the functions under test, as another program would, so they get no notice of the
  // new entry. Missing parent folders are made and an existing file is overwritten.
  void Touch(const std::string& rel, const std::string& data = "x") const {
    stdfs::create_directories(Disk(rel).parent_path());
    std::ofstream(Disk(rel), std::ios::binary) << data;
  }
  // Sorted because directory_iterator gives no fixed order. Comparing the full list also catches a
  // second folder that differs in case alone, or a leftover temporary file.
  std::vector<std::string> RootNames() const {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder dir_;
};

TEST_F(FsTest, ResolvesPartsWithoutCaseAndGivesGameFoldersTheirSpelling) {
  Touch("Data/Prguse.wzl");
  Touch("Map/0.map");
  Touch("Notes/CustomNPC/1.dat");
  Touch("lower/x");
  struct Case { std::string path, expected; };
  // Config, Wav and Images are not on disk here, so their capital comes from the resolver and not
  // from a listing; the parts after them keep the spelling given. The character 0x81 0x5C guards
  // the splitting: cutting at each backslash byte would break that name in two.
  const Case cases[] = {
      {"Data\\Prguse.wzl", "Data/Prguse.wzl"},
      {"data\\PRGUSE.WZL", "Data/Prguse.wzl"},
      {".\\Map\\0.map", "Map/0.map"},
      {"map/new.map", "Map/new.map"},                   // missing file: spelling given
      {"notes\\customnpc\\1.DAT", "Notes/CustomNPC/1.dat"},
      {"config\\Zy\\a.ini", "Config/Zy/a.ini"},           // missing game folder
      {"wav\\x.wav", "Wav/x.wav"},
      {"IMAGES\\Images01.bmp", "Images/Images01.bmp"},
      {"other\\Data", "other/Data"},                      // only directly in the root
      {"LOWER\\X", "lower/x"},
      {"Data\\Sub\\..\\Prguse.wzl", "Data/Prguse.wzl"},
      {kGbkName + ".txt", kUtf8Name + ".txt"},
      {"Data\\" + kGbkBackslashChar + ".txt", "Data/" + kUtf8BackslashChar + ".txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resolve(c.path), Disk(c.expected)) << c.path;
  }
  // An absolute path that starts with the root is accepted too, and the part below the root is
  // still matched without case.
  EXPECT_EQ(Resolve(dir_.path().string() + "/DATA/prguse.wzl"), Disk("Data/Prguse.wzl"));
}

TEST_F(FsTest, CreatingTakesTheExistingSpelling) {
  // No Config folder exists yet, so the lower-case name is created with the game spelling; the
  // next call must then find that folder instead of making CONFIG beside it.
  ASSERT_TRUE(ForceDirectories("config\\Zy" + kGbkName + "_a"));
  ASSERT_TRUE(ForceDirectories("CONFIG\\b"));
  stdfs::create_directory(Disk("map"));  // an existing lower-case game folder stays
  ASSERT_TRUE(WriteFile("Map\\0.map", "m"));
  EXPECT_TRUE(stdfs::is_directory(Disk("Config/Zy" + kUtf8Name + "_a")));
  EXPECT_TRUE(stdfs::is_directory(Disk("Config/b")));
  EXPECT_TRUE(stdfs::is_regular_file(Disk("map/0.map")));
  // Two entries and no more: neither a second Config nor a Map next to the existing map was
  // created.
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Config", "map"}));
}

// Sets the folder's modification time a minute back and waits until the
// clock has passed its change time, so that a listing read now is kept.
void SettleFolder(const stdfs::path& folder) {
  timespec times[2];
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &times[0]), 0);
  times[0].tv_sec -= 60;
  // Element 0 is the access time and element 1 the modification time; both go back by the same
  // minute.
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  // Read after utimensat, because that call itself sets the change time to now. This fresh change
  // time is what the loop below has to outlast.
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  for (timespec now{};;) {
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    // The coarse clock is the one the kernel commonly stamps files with, and it moves in ticks. It
    // must be strictly later, seconds first and then nanoseconds, or a change made next could
    // carry the same change time as the settled folder and go unseen.
    if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Sixty look-ups, twenty of them hits and forty misses, may cost one read of Data between them.
// Settling has to follow the last Touch, since each new file changes the folder's times again.
TEST_F(FsTest, LookUpsInAnUnchangedFolderReadItsListingOnce) {
  for (int i = 0; i < 20; ++i) Touch("Data/Lib" + std::to_string(i) + ".wzl");
  SettleFolder(Disk("Data"));
  const uint64_t before = listing::ReadCount();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Resolve("Data\\lib" + std::to_string(i) + ".WZL"), Disk("Data/Lib" + std::to_string(i) + ".wzl"));
    EXPECT_EQ(Resolve("Data\\Missing" + std::to_string(i) + ".wzl"), Disk("Data/Missing" + std::to_string(i) + ".wzl"));
    EXPECT_FALSE(FileExists("Data\\Missing" + std::to_string(i) + ".atz"));
  }
  EXPECT_EQ(listing::ReadCount() - before, 1u);
}

TEST_F(FsTest, AnEntryMadeAfterTheListingWasKeptIsFound) {
  const auto outside = [this](const std::string& name) { Touch("Data/" + name); };
  // Each make must leave an entry in Data with exactly the given name, as the loop looks for that
  // spelling afterwards.
  struct Case {
    std::string name;  // below Data, as made
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"Written.wzl", [](const std::string& name) { ASSERT_TRUE(WriteFile("Data\\" + name, "w")); }},
      {"Appended.wzl", [](const std::string& name) { ASSERT_TRUE(AppendFile("Data\\" + name, "a")); }},
      {"Streamed.wzl",
       [](const std::string& name) { ASSERT_TRUE(FileStream().Open("Data\\" + name, FileStream::Mode::OpenOrCreate)); }},
      {"Folder", [](const std::string& name) { ASSERT_TRUE(ForceDirectories("Data\\" + name)); }},
      {"Renamed.wzl", [](const std::string& name) { ASSERT_TRUE(RenameFile("Spare.wzl", "Data\\" + name)); }},
      {"Outside.wzl", outside},
      {"MovedIn.wzl", [this](const std::string& name) { stdfs::rename(Disk("Spare.wzl"), Disk("Data/" + name)); }},
      // by another program that then sets the folder's modification time back
      {"TimeKept.wzl",
       [&](const std::string& name) {
         struct stat st {};
         ASSERT_EQ(::stat(Disk("Data").c_str(), &st), 0);
         outside(name);
         // Restoring the old modification time leaves it equal to the one seen when the listing
         // was kept. The change time cannot be set this way and moves on, so a check of the
         // modification time alone would miss this entry.
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, Disk("Data").c_str(), times, 0), 0);
       }},
  };
  for (const Case& c : cases) {
    std::string lower = c.name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char ch) { return std::tolower(ch); });
    // Starts each case afresh: an entry left from an earlier case could answer the look-up, and
    // two of the cases move Spare.wzl away, so it is made again.
    stdfs::remove_all(Disk("Data"));
    Touch("Data/Old.wzl");
    Touch("Spare.wzl");
    SettleFolder(Disk("Data"));
    // The entry is missing, so the name comes back as given, in lower case. This first call fills
    // the cache; the second must be answered without another read, or the case would prove nothing
    // about a kept listing.
    ASSERT_EQ(Resolve("Data\\" + lower), Disk("Data/" + lower)) << c.name;
    const uint64_t read = listing::ReadCount();
    ASSERT_EQ(Resolve("Data\\" + lower), Disk("Data/" + lower)) << c.name;
    ASSERT_EQ(listing::ReadCount(), read) << c.name;  // the listing is kept
    c.make(c.name);
    // The spelling tells the outcome: Data/written.wzl before the file is made, Data/Written.wzl
    // after. A stale listing would still give the lower-case form.
    EXPECT_EQ(Resolve("Data\\" + lower), Disk("Data/" + c.name)) << c.name;
  }
}

TEST(FsNames, SanitiserRefusesWhatCouldLeaveTheFolder) {
  // kGbkBackslashChar is accepted although its second byte is 0x5C, so separators have to be
  // looked for by character and not by byte.
  const std::string good[] = {"server1", kGbkName, kGbkBackslashChar, "a.b", "7Qsrv.char.itm", "x y"};
  for (const std::string& name : good) EXPECT_TRUE(IsSafeName(name)) << name;
  // Two dots are refused even inside a name such as a..b. The string with a zero byte needs its
  // length of 3 given, or it would end after the a.
  const std::string bad[] = {"", ".", "..", "...", "a/b", "a\\b", "c:x", "a..b", "a\nb",
                             std::string("a\0b", 3), "x\x7F", "\t"};
  for (const std::string& name : bad) EXPECT_FALSE(IsSafeName(name)) << name;
}

TEST_F(FsTest, JoinSafeStaysInsideItsFolder) {
  stdfs::create_directories(Disk("Config"));
  stdfs::create_directory_symlink(stdfs::temp_directory_path(), Disk("Config/out"));
  // The result is still a path relative to the root, with a backslash between folder and name; a
  // separator already at the folder's end is not doubled.
  EXPECT_EQ(JoinSafe("Config", "7Qs.c.itm"), "Config\\7Qs.c.itm");
  EXPECT_EQ(JoinSafe("Config\\", "a"), "Config\\a");
  EXPECT_EQ(JoinSafe("Config", "..\\x"), std::nullopt);
  EXPECT_EQ(JoinSafe("Config", "a/b"), std::nullopt);
  EXPECT_EQ(JoinSafe("Config", "out"), std::nullopt);  // a link leading out
  // A link to a place outside that does not exist yet, and a folder link.
  stdfs::create_symlink(stdfs::temp_directory_path() / "orv-no-such-file", Disk("Config/dangling"));
  EXPECT_EQ(JoinSafe("Config", "dangling"), std::nullopt);
  // A folder argument that is itself a link leading out is accepted as the base. The refusals
  // above concern a link met in the joined name.
  EXPECT_EQ(JoinSafe("Config\\out", "missing"), "Config\\out\\missing");

  // JoinSafePath takes several parts where JoinSafe takes one name. A leading dot part is dropped
  // and doubled separators become one, while a rooted path or a drive letter is refused.
  EXPECT_EQ(JoinSafePath("", "Map\\0.map"), "Map\\0.map");
  EXPECT_EQ(JoinSafePath("", ".\\wav\\a.wav"), "wav\\a.wav");
  EXPECT_EQ(JoinSafePath("", "wav\\\\a.wav"), "wav\\a.wav");
  EXPECT_EQ(JoinSafePath("", "\\wav\\a.wav"), std::nullopt);
  // Followed part by part this reaches depth 1, then 0, then -1, which is above Data.
  EXPECT_EQ(JoinSafePath("Data", "x\\..\\..\\y"), std::nullopt);
  EXPECT_EQ(JoinSafePath("", "/etc/passwd"), std::nullopt);
  EXPECT_EQ(JoinSafePath("", "C:\\x"), std::nullopt);
  // Once the dot is dropped no name is left to join.
  EXPECT_EQ(JoinSafePath("", "."), std::nullopt);
  // The link is refused in the middle of a path as well, not just as its last part.
  EXPECT_EQ(JoinSafePath("Config", "out\\x"), std::nullopt);
}

TEST_F(FsTest, WholeFilesAndFileOperations) {
  // A missing file gives nullopt, which callers can tell from an empty one.
  EXPECT_EQ(ReadFile("Data\\a.txt"), std::nullopt);
  EXPECT_FALSE(WriteFile("Nowhere\\a.txt", "x"));  // the folder must exist
  ASSERT_TRUE(ForceDirectories("Data"));
  ASSERT_TRUE(WriteFile("data\\a.txt", "old"));
  ASSERT_TRUE(WriteFile("Data\\A.TXT", "hello"));  // replaces the same file
  EXPECT_EQ(ReadFile("DATA\\a.txt"), "hello");
  EXPECT_TRUE(FileExists("data\\A.txt"));
  EXPECT_FALSE(FileExists("Data"));
  EXPECT_TRUE(DirectoryExists("data"));
  EXPECT_FALSE(DirectoryExists("Data\\a.txt"));
  EXPECT_EQ(FileSize("Data\\a.txt"), 5);
  EXPECT_EQ(FileSize("Data\\none"), -1);
  EXPECT_EQ(ReadFile("Data"), std::nullopt);
  // A failed query would become 0 here and fail the comparison.
  EXPECT_GT(FileModified("Data\\a.txt").value_or(0), 1600000000);

  // The first call creates the file; the second, spelled in another case, must add to that same
  // file.
  ASSERT_TRUE(AppendFile("Update.lis", "a\r\n"));
  ASSERT_TRUE(AppendFile("update.lis", "b\r\n"));
  EXPECT_EQ(ReadFile("Update.lis"), "a\r\nb\r\n");

  ASSERT_TRUE(CopyFile("Data\\a.txt", "Data\\b.txt"));
  // The three operations differ on an existing target: RenameFile refuses it, while MoveFile and
  // CopyFile replace it.
  EXPECT_FALSE(RenameFile("Data\\a.txt", "Data\\b.txt"));  // target exists
  ASSERT_TRUE(RenameFile("Data\\a.txt", "Data\\c.txt"));
  ASSERT_TRUE(WriteFile("Data\\b.txt", "bbb"));
  ASSERT_TRUE(MoveFile("Data\\b.txt", "Data\\c.txt"));  // replaces
  EXPECT_EQ(ReadFile("Data\\c.txt"), "bbb");
  ASSERT_TRUE(CopyFile("Update.lis", "Data\\c.txt"));
  EXPECT_EQ(ReadFile("Data\\c.txt"), "a\r\nb\r\n");
  EXPECT_FALSE(CopyFile("Data\\none", "Data\\c.txt"));
  EXPECT_TRUE(DeleteFile("Data\\C.txt"));
  EXPECT_FALSE(DeleteFile("Data\\c.txt"));
  // Folders are refused, so Data is still there for the listing below.
  EXPECT_FALSE(DeleteFile("Data"));
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Data", "Update.lis"}));
}

TEST_F(FsTest, FailedWriteLeavesTheOldFile) {
  ASSERT_TRUE(WriteFile("Client.ini", "[update]\r\nMoreopen=1\r\n"));
  // A file size limit makes the write of the new contents fail part-way.
  struct sigaction ignore {}, previous {};
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error instead, so
  // this must be in place before the limit is lowered.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Lowering the soft limit alone lets the process raise it again; a lowered hard limit could not
  // be undone without privileges.
  small.rlim_cur = 8;
  setrlimit(RLIMIT_FSIZE, &small);
  // 100 bytes against a limit of 8. The result is kept and checked after the limit is restored,
  // because test output sent to a file would fall under the same limit.
  const bool written = WriteFile("Client.ini", std::string(100, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile("Client.ini"), "[update]\r\nMoreopen=1\r\n");
  stdfs::create_directory(Disk("Data"));
  EXPECT_FALSE(WriteFile("Data", "x"));  // a folder is not replaced
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Client.ini", "Data"}));  // no temporary left
}

TEST_F(FsTest, ListsWithMask) {
  Touch("Data/a.wzl");
  Touch("Data/B.WZL");
  Touch("Data/c.wzx");
  Touch("Data/" + kUtf8Name + ".wzl");
  // A folder whose name fits the mask is listed like a file, told apart by isDirectory.
  stdfs::create_directories(Disk("Data/sub.wzl"));
  auto entries = List("data", "*.wzl");
  // Byte order puts B (0x42) before a (0x61) and s, and the GBK name, which starts with 0xCC,
  // last, as std::string compares bytes as unsigned.
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "B.WZL");
  EXPECT_EQ(entries[1].name, "a.wzl");
  EXPECT_EQ(entries[2].name, "sub.wzl");
  EXPECT_TRUE(entries[2].isDirectory);
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[3].name, kGbkName + ".wzl");  // GBK again
  EXPECT_EQ(List("Data").size(), 5u);
  EXPECT_TRUE(List("Missing").empty());

  struct Case { std::string name, mask; bool match; };
  // A ? stands for one character, so the four GBK bytes need two of them, and *.* also takes a
  // name without a dot. For abcbc and a*bc the star must not settle for the first bc: it has to
  // stretch over it so that the last bc ends the name.
  const Case cases[] = {
      {"abc.dat", "*.dat", true},   {"ABC.Dat", "*.DAT", true}, {"abc.data", "*.dat", false},
      {"noext", "*.*", true},       {"ab", "a?", true},         {"a", "a?", false},
      {kGbkName, "??", true},       {kGbkName, "?", false},     {"abcbc", "a*bc", true},
      {"abcd", "a*c", false},       {"x", "*", true},           {"", "*", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST_F(FsTest, AttributesForReplacingAndStarting) {
  ASSERT_TRUE(WriteFile("Client.dat", "x"));
  // Read-only for everyone, so ClearReadOnly has to bring back the owner's write bit.
  stdfs::permissions(Disk("Client.dat"), stdfs::perms(0444));
  ASSERT_TRUE(ClearReadOnly("client.dat"));
  EXPECT_TRUE((stdfs::status(Disk("Client.dat")).permissions() & stdfs::perms::owner_write) != stdfs::perms::none);
  ASSERT_TRUE(SetExecutable("Client.dat"));
  EXPECT_EQ(stdfs::status(Disk("Client.dat")).permissions(), stdfs::perms(0755));
  ASSERT_TRUE(WriteFile("Client.dat", "y"));  // a replaced file keeps its mode
  EXPECT_EQ(stdfs::status(Disk("Client.dat")).permissions(), stdfs::perms(0755));
  EXPECT_FALSE(SetExecutable("none"));
}

TEST_F(FsTest, FileStreamReadsAndWritesAtAPosition) {
  FileStream s;
  // ReadWrite does not create a file; OpenOrCreate below does.
  EXPECT_FALSE(s.Open("Data\\x.wzx", FileStream::Mode::ReadWrite));  // missing
  ASSERT_TRUE(ForceDirectories("Data"));
  EXPECT_FALSE(s.Open("Data", FileStream::Mode::Read));  // a folder
  ASSERT_TRUE(s.Open("data\\x.wzx", FileStream::Mode::OpenOrCreate));
  EXPECT_EQ(s.Write("abcdef", 6), 6u);
  EXPECT_EQ(s.Seek(2, FileStream::Origin::Begin), 2);
  EXPECT_EQ(s.Write("XY", 2), 2u);
  // Seeking past the end is allowed: 6 bytes plus 10 gives 16, and the one byte written there
  // makes the size 17.
  EXPECT_EQ(s.Seek(10, FileStream::Origin::End), 16);
  EXPECT_EQ(s.Write("!", 1), 1u);  // the gap reads as zeros
  EXPECT_EQ(s.Size(), 17);
  // 17 - 20 would be before the start, so the seek fails and the position stays at 17.
  EXPECT_EQ(s.Seek(-20, FileStream::Origin::Current), -1);
  EXPECT_EQ(s.Position(), 17);
  s.Close();
  EXPECT_EQ(ReadFile("Data\\x.wzx"), std::string("abXYef") + std::string(10, '\0') + "!");

  ASSERT_TRUE(s.Open("Data\\X.WZX", FileStream::Mode::OpenOrCreate));  // not emptied
  EXPECT_EQ(s.Size(), 17);
  FileStream reader;
  ASSERT_TRUE(reader.Open("Data\\x.wzx", FileStream::Mode::Read));  // shared with `s`
  char buffer[8] = {};
  // 17 - 3 = 14, which leaves three bytes for a read that asks for eight.
  EXPECT_EQ(reader.Seek(-3, FileStream::Origin::End), 14);
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 3u);  // short at the end
  EXPECT_EQ(reader.Position(), 17);
  EXPECT_EQ(reader.Write("z", 1), 0u);  // read only
  FileStream moved = std::move(reader);
  EXPECT_TRUE(moved.IsOpen());
  // Moving hands the open file over and leaves the source closed.
  EXPECT_FALSE(reader.IsOpen());
  // The stream is still open from before; opening it again replaces that file, and Create empties
  // an existing one.
  ASSERT_TRUE(s.Open("Data\\x.wzx", FileStream::Mode::Create));
  EXPECT_EQ(s.Size(), 0);
}

}  // namespace

}  // namespace plat::fs
