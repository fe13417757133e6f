#include "tests/support/demo_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/wzl_reader.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/world/hum_actor.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "shared/text_scramble.h"
#include "tests/support/demo_rules.h"
#include "tests/support/demo_world_cache.h"
#include "tests/support/gate_actor_messages.h"
#include "tests/support/gate_script.h"
#include "tests/support/recording_engine.h"
#include "tests/support/temp_folder.h"

namespace test_support {
namespace {

// Binary mode keeps "\r\n" intact, which the hint and settings checks search for. A file that
// can't be opened yields an empty string, so a missing file shows up as a failed size or find
// check in the caller.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DemoWorldTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, as drawing the world for each test would repeat the work. A
  // failed build is reported here with its error text; the tests then stop at their own ASSERT on
  // built_ instead of reading a partial folder.
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    contents_ = new DemoWorldContents;
    std::string error;
    built_ = BuildDemoWorld(folder_->path(), contents_, &error);
    EXPECT_TRUE(built_) << error;
  }
  static void TearDownTestSuite() {
    delete contents_;
    delete folder_;
  }
  // Static because gtest makes a new fixture object for each test while the world must outlive
  // them all. A test that writes into the folder, as the settings test does, changes it for the
  // tests that run later.
  static TempFolder* folder_;
  static DemoWorldContents* contents_;
  static bool built_;
};
TempFolder* DemoWorldTest::folder_ = nullptr;
DemoWorldContents* DemoWorldTest::contents_ = nullptr;
bool DemoWorldTest::built_ = false;

TEST_F(DemoWorldTest, EveryLibraryOpensAndEveryEntryReads) {
  ASSERT_TRUE(built_);
  // Counts entries across all libraries, to be matched at the end with the total the builder
  // reported. A picture that was drawn but never indexed, or indexed twice, makes the two differ.
  int read = 0;
  for (const std::string& name : contents_->libraries) {
    const std::string base = (folder_->path() / "Data" / name).string();
    plat::fs::FileStream wzx, wzl;
    ASSERT_TRUE(wzx.Open(base + ".wzx", plat::fs::FileStream::Mode::Read)) << name;
    ASSERT_TRUE(wzl.Open(base + ".wzl", plat::fs::FileStream::Mode::Read)) << name;
    std::optional<TWzxIndex> index = ReadWzxIndex(wzx);
    ASSERT_TRUE(index) << name;
    EXPECT_GT(index->ImageCount, 0) << name;
    library_file::ReadContext context;
    for (uint32_t offset : index->Offsets) {
      // An offset of 0 marks a number without a picture, so there is no entry to read and it must
      // not be counted.
      if (offset == 0) continue;
      TImageEntry entry;
      ASSERT_TRUE(ReadWzlEntry(context, wzl, offset, entry)) << name << " at " << offset;
      EXPECT_GT(entry.Width, 0);
      ++read;
    }
  }
  EXPECT_EQ(read, contents_->images);
}

// Whatever is dropped shows on the ground: every bag picture has a ground
// picture of the same number.
TEST_F(DemoWorldTest, EveryBagPictureHasAGroundPicture) {
  ASSERT_TRUE(built_);
  // Uses EXPECT because an ASSERT can't be used in a lambda that returns a value. A library that
  // fails to read gives an empty list: for the bag the next ASSERT catches it, for the ground
  // every bag picture is then listed as missing.
  auto offsets = [&](const char* name) {
    plat::fs::FileStream wzx;
    EXPECT_TRUE(wzx.Open((folder_->path() / "Data" / name).string() + ".wzx", plat::fs::FileStream::Mode::Read));
    std::optional<TWzxIndex> index = ReadWzxIndex(wzx);
    return index ? index->Offsets : std::vector<uint32_t>{};
  };
  const std::vector<uint32_t> bag = offsets("Items"), ground = offsets("DnItems");
  ASSERT_FALSE(bag.empty());
  std::string missing;
  // The ground library may be shorter than the bag library, so the size is tested before the
  // index. Numbers are gathered in one string so that a single failure names them all.
  for (std::size_t i = 0; i < bag.size(); ++i)
    if (bag[i] != 0 && (i >= ground.size() || ground[i] == 0)) missing += std::to_string(i) + " ";
  EXPECT_EQ(missing, "");
}

// The talent page's hints: a line for each of the demo character's talents.
TEST_F(DemoWorldTest, EveryTalentHasAHint) {
  ASSERT_TRUE(built_);
  // The search text starts with "\n" and ends with "\r\n", so a hint matches only as a complete
  // line, and one on the very first line of the file would not be found.
  const std::string hints = ReadAll(folder_->path() / "Data" / "ChgSkillDesc.dat");
  for (const demo::Talent& t : demo::kTalents)
    EXPECT_NE(hints.find(std::string("\n") + t.name + "=" + t.hint + "\r\n"), std::string::npos) << t.name;
}

// The human block of 600 pictures has one for every frame the motion table
// addresses (8 directions each) and none in the gaps after each direction.
TEST_F(DemoWorldTest, HumanBlocksHoldEveryAddressedFrame) {
  ASSERT_TRUE(built_);
  // Each record covers 8 * (frames + skip) numbers and the next starts right after it: 64 + 8 * (6
  // + 2) = 128. The last one runs from 536 to 599, filling the block of 600.
  struct Record {
    int start, frames, skip;
  } records[] = {{0, 4, 4}, {64, 6, 2}, {128, 6, 2}, {192, 1, 0}, {200, 6, 2}, {264, 6, 2},
                 {328, 8, 0}, {392, 6, 2}, {456, 2, 0}, {472, 3, 5}, {536, 4, 4}};
  for (const char* lib : {"Hum", "Hair2", "Weapon"}) {
    plat::fs::FileStream wzx;
    ASSERT_TRUE(wzx.Open((folder_->path() / "Data" / (std::string(lib) + ".wzx")).string(),
                         plat::fs::FileStream::Mode::Read));
    std::optional<TWzxIndex> index = ReadWzxIndex(wzx);
    ASSERT_TRUE(index);
    const int first_block = std::string(lib) == "Hum" ? 0 : 1;  // hair and weapon number 0 is "none"
    // The count includes block 0 even where it is not checked. With 4 blocks the index must hold 3
    // * 600 + 596 = 2396 entries: the last direction of the last record starts at 536 + 7 * 8 =
    // 592 and has 4 frames, ending at 595.
    const int blocks = std::string(lib) == "Hum" ? 4 : std::string(lib) == "Hair2" ? 3 : 2;
    ASSERT_EQ(index->ImageCount, (blocks - 1) * 600 + 596) << lib;  // the last dying frame ends the last block
    for (int block = first_block; block < blocks; ++block)
      for (const Record& r : records)
        for (int dir = 0; dir < 8; ++dir)
          for (int i = 0; i < r.frames + r.skip; ++i) {
            const int n = block * 600 + r.start + dir * (r.frames + r.skip) + i;
            // The final gap, 596 to 599 of the last block, lies past the end of the index and
            // counts as having no picture, just like a 0 offset.
            const uint32_t offset = n < index->ImageCount ? index->Offsets[n] : 0;
            EXPECT_EQ(offset != 0, i < r.frames) << lib << " " << n;
          }
  }
}

// After "骑马" each demo character rides the card's horse: every frame of standing,
// the war pose, walking and running, in each direction, finds its horse,
// rider and hair pictures where the client's actor looks for them.
TEST_F(DemoWorldTest, TheRiderOnTheDemoHorseHasEveryPictureTheClientAsksFor) {
  ASSERT_TRUE(built_);
  // The engine and texture factory are locals of the test, so the libraries are freed and the
  // texture engine unbound before these go out of scope. No ASSERT stands directly in the body
  // after this point, so a failed check still reaches that cleanup.
  orv::test::RecordingEngine gfx;
  BindTextureEngine();
  TDXImageTextureFactory textures;
  plat::fs::SetRoot(folder_->path());
  CreateImageLibraries(&textures);
  OpenImageLibraries(nullptr);
  std::string missing;
  for (const Feature& look : {DemoPlayerLook(), DemoCharacterLook(1, 2, 1)}) {
    THumActor rider;
    PlayerActor = &rider;
    rider.Feature = TFeature{look.Look, look.Kind, look.Extra};
    rider.FeatureEx = demo::kHorse;
    rider.ApplyFeature();
    // Steps through the actor's current StartFrame to EndFrame, so the caller must have set the
    // action up first. The ASSERT leaves only this lambda; the test goes on with the next action.
    auto check = [&](const char* what, int dir) {
      ASSERT_EQ(rider.Mount, demo::kHorse);
      for (int f = rider.StartFrame; f <= rider.EndFrame; ++f) {
        rider.CurrentFrame = f;
        rider.LoadSurface();
        const std::string at = std::string(what) + " dir " + std::to_string(dir) + " frame " + std::to_string(f);
        if (!rider.MountTexture) missing += "horse of " + at + "; ";
        if (!rider.Body) missing += "rider of " + at + "; ";
        if (!rider.HairTexture) missing += "hair of " + at + "; ";
      }
    };
    const struct {
      const char* what;
      int ident;
    } actions[] = {{"stand", 10}, {"walk", 3011}, {"run", 3013}, {"mounted run", 3009}};
    for (int dir = 0; dir < 8; ++dir) {
      for (const auto& a : actions) {
        // The action goes through the actor's message queue, so the frame range being checked is
        // the one the client itself works out. CancelAction then ends it before the next message
        // is queued.
        rider.QueueMsg(a.ident, rider.X, rider.Y, dir, 0, 0, "", 0, rider.Feature);
        rider.ProcessMsgs();
        check(a.what, dir);
        rider.CancelAction();
      }
      // Narrows the range to the one frame GetIdleFrame returns, so check runs its loop once for
      // this pose.
      rider.StartFrame = rider.EndFrame = rider.GetIdleFrame(true);
      check("war pose", dir);
    }
  }
  EXPECT_EQ(missing, "");
  // The global pointed at a rider local to the loop, so it must not stay set after the test.
  PlayerActor = nullptr;
  FreeImageLibraries();
  plat::fs::SetRoot({});
  UnbindTextureEngine();
}

TEST_F(DemoWorldTest, MapsSettingsAndSoundsAreInPlace) {
  ASSERT_TRUE(built_);
  for (const std::string& map : contents_->maps) {
    const std::string bytes = ReadAll(folder_->path() / "Map" / (map + ".map"));
    ASSERT_GE(bytes.size(), 52u) << map;
  }
  const std::string village = ReadAll(folder_->path() / "Map" / "demo1.map");
  ASSERT_GE(village.size(), 52u);
  // Columns of the header's height, 14-byte cells.
  const int height = static_cast<uint8_t>(village[2]) | static_cast<uint8_t>(village[3]) << 8;
  // Cells are stored column by column, so x is multiplied by the height. With a height of 100,
  // cell (21, 19) starts at 52 + (2100 + 19) * 14 = 29718.
  const auto cell = [&](int x, int y) { return 52 + (x * height + y) * 14; };
  EXPECT_NE(static_cast<uint8_t>(village[cell(21, 19) + 5]) & 0x80, 0);  // the refused step is blocked
  EXPECT_EQ(static_cast<uint8_t>(village[cell(20, 20) + 5]) & 0x80, 0);  // the player's cell is free

  ASSERT_TRUE(WriteDemoSettings(folder_->path(), "127.0.0.1", 4321, 4322));
  const std::string ini = ReadAll(folder_->path() / "Client.ini");
  std::string port;
  // The port is stored in encoded form, so the expected text is made with the same encoder and key
  // rather than compared with "4322" directly.
  EncodeKeyedHexText("4322", ScrambleKeyText(), port);
  EXPECT_NE(ini.find("[HttpServer]\r\nServerAddr="), std::string::npos);
  EXPECT_NE(ini.find("ServerPort=" + port), std::string::npos);
  EXPECT_NE(ini.find("Moreopen=1"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder_->path() / HandOverFileName()));

  const std::string list = ReadAll(folder_->path() / "Wav" / "sound.lst");
  EXPECT_NE(list.find("106: wav\\s106.wav"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder_->path() / "Wav" / "s106.wav"));
}

// Every item filter line names a category the assistant's item tab lists,
// so each category but the whole list shows its items.
TEST_F(DemoWorldTest, TheItemFilterUsesTheAssistantsCategories) {
  ASSERT_TRUE(built_);
  const std::string list = ReadAll(folder_->path() / "Notes" / "FilterItemNameList.txt");
  static const std::set<std::string> kShown{"武器类", "服装类", "服饰类", "首饰类", "其他类", "药品类"};
  std::set<std::string> used;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, flag, category;
    // The category is the sixth blank-separated field; the four flags before it are read into one
    // variable and dropped. A blank line leaves name empty and is skipped.
    fields >> name >> flag >> flag >> flag >> flag >> category;
    if (name.empty()) continue;
    EXPECT_EQ(kShown.count(category), 1u) << name << " in " << category;
    used.insert(category);
  }
  // Compares the whole set, so a category that loses its last item fails as well as one that
  // appears unexpectedly.
  EXPECT_EQ(used, (std::set<std::string>{"武器类", "其他类", "药品类"}));
}

// The splash window is as large as the progress picture: it holds the black
// state line, the bar (11, 52, 530 x 14) and the white tip below (y 74 on),
// light behind the black text and dark behind the white.
TEST_F(DemoWorldTest, TheSplashPictureHoldsItsTextAndBar) {
  ASSERT_TRUE(built_);
  const auto picture = plat::image::ReadFile(folder_->path() / "Data" / "progress.bmp");
  ASSERT_TRUE(picture);
  ASSERT_GE(picture->width, 11 + 530);
  ASSERT_GE(picture->height, 74 + 16);
  const auto light = [&](int x, int y) {
    const uint32_t p = picture->At(x, y);
    // A pixel is light when its three channels add up to more than 480, an average above 160. Grey
    // 200 gives 600 and is light, grey 100 gives 300 and is dark. The top byte is ignored.
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 160;
  };
  EXPECT_TRUE(light(40, 38)) << "behind the state line";
  EXPECT_FALSE(light(100, 80)) << "behind the tip";
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Sets ORV_DEMO_WORLD_CACHE for one test.
class CacheVariable {
 public:
  explicit CacheVariable(const std::filesystem::path& value) {
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned. An empty old_ stands for "was not set", so the destructor removes the variable.
    if (const char* old = std::getenv(kName)) old_ = old;
    ::setenv(kName, value.c_str(), 1);
  }
  ~CacheVariable() { old_.empty() ? ::unsetenv(kName) : ::setenv(kName, old_.c_str(), 1); }

 private:
  static constexpr const char* kName = "ORV_DEMO_WORLD_CACHE";
  std::string old_;
};

TEST(DemoWorldCacheTest, EachBuildOfTheCodeDrawsOneWorldThatEveryCopyReuses) {
  namespace fs = std::filesystem;
  TempFolder temp;
  const fs::path cache = temp.path() / "cache";
  const std::vector<fs::path> code = {temp.path() / "libdraw.a", temp.path() / "libwrite.a"};
  WriteFile(code[0], "draw");
  WriteFile(code[1], "write");
  int draws = 0;
  // Stamps the running draw count into the file, the library name and the image count, so a copy
  // reveals which draw it came from: the second draw gives "drawn 2", "Lib2" and 2 images.
  auto build = [&draws](const fs::path& folder, DemoWorldContents& contents, std::string&) {
    fs::create_directories(folder);
    WriteFile(folder / "world.txt", "drawn " + std::to_string(++draws));
    contents = {{"Lib" + std::to_string(draws)}, {"map"}, draws};
    return true;
  };
  enum Change { kNone, kRewritten, kSameSizeLater };
  const struct {
    const char* step;
    Change change;
    // The total number of draws so far, not the draws in this step. A repeated value means the
    // step was served from the cache.
    int drawn;
  } kSteps[] = {
      {"first copy", kNone, 1},
      {"same build", kNone, 1},
      {"a library rewritten", kRewritten, 2},
      {"same build again", kNone, 2},
      {"a library relinked to the same size", kSameSizeLater, 3},
  };
  int n = 0;
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.step);
    if (s.change == kRewritten) WriteFile(code[1], "written again");
    // Content and size stay as they were and only the write time moves on by a second, so a cache
    // key built from sizes alone would wrongly reuse the old world.
    if (s.change == kSameSizeLater)
      fs::last_write_time(code[0], fs::last_write_time(code[0]) + std::chrono::seconds(1));
    const fs::path folder = temp.path() / ("copy" + std::to_string(++n));
    // Starts empty at each step. When build is not called, the lists and count checked below can
    // only have come from the cache.
    DemoWorldContents contents;
    std::string error;
    ASSERT_TRUE(CopyCachedDemoWorld(cache, code, folder, build, contents, error)) << error;
    EXPECT_EQ(draws, s.drawn);
    EXPECT_EQ(ReadAll(folder / "world.txt"), "drawn " + std::to_string(s.drawn));
    EXPECT_EQ(contents.images, s.drawn);
    EXPECT_EQ(contents.libraries, std::vector<std::string>{"Lib" + std::to_string(s.drawn)});
    EXPECT_EQ(contents.maps, std::vector<std::string>{"map"});
    int worlds = 0;
    for (const auto& e : fs::directory_iterator(cache)) worlds += e.is_directory();
    EXPECT_EQ(worlds, 1) << "the worlds of other builds are removed";
  }
}

TEST(DemoWorldCacheTest, AProgramBuiltBeforeItsCodeDrawsItsOwnWorld) {
  namespace fs = std::filesystem;
  TempFolder temp;
  const CacheVariable variable(temp.path() / "cache");
  const fs::path program = temp.path() / "program", library = temp.path() / "libdraw.a";
  WriteFile(program, "program");
  WriteFile(library, "library");
  // Taken from a file rather than a clock, so the times set below are in the file system's own
  // time base.
  const auto now = fs::last_write_time(program);
  const struct {
    int program_age;  // seconds after the library
    std::vector<fs::path> code;
    // A cache folder is expected only if the program is newer than the library and the list is
    // non-empty with every file present. Otherwise the returned path is empty.
    bool cached;
  } kCases[] = {
      {1, {library}, true},
      {-1, {library}, false},
      {1, {library, temp.path() / "missing.a"}, false},
      {1, {}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.program_age) + " s, " + std::to_string(c.code.size()) + " files");
    // Both times are set afresh from the same base for each case, so no case depends on the one
    // before.
    fs::last_write_time(library, now);
    fs::last_write_time(program, now + std::chrono::seconds(c.program_age));
    EXPECT_EQ(DemoWorldCacheFolder(program, c.code), c.cached ? temp.path() / "cache" : fs::path());
  }
}

TEST(DemoWorldCacheTest, TheTestsKeyTheCacheOnTheLibrariesThatDrawTheWorld) {
  const std::vector<std::filesystem::path> code = DemoWorldCode();
  // Only file names are compared, so the build folder may lie anywhere.
  for (const char* library : {"liborv_test_support.a", "liborv_engine.a", "liborv_platform.a"})
    EXPECT_TRUE(std::any_of(code.begin(), code.end(), [&](const auto& file) { return file.filename() == library; }))
        << library;
  TempFolder temp;
  const CacheVariable variable(temp.path());
  // Without arguments the function judges the running test program, so this holds only when that
  // program was linked after the libraries it lists.
  EXPECT_EQ(DemoWorldCacheFolder(), temp.path()) << "this program is newer than its libraries";
}

}  // namespace
}  // namespace test_support
