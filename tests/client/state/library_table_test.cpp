/*
 * Checks the global library tables: how they are named and filled, how item looks and map numbers
 * choose a library and index, and what is asked of the download client when data is absent. Each
 * test writes its files into a temporary game folder and then calls Start, which creates and opens
 * the libraries. Requests end up in log_ through RecordingQueue, so a test can compare exactly
 * what was asked for and in which order. FreeImageLibraries has to undo all of it.
 */
#include "client/state/library_table.h"

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/long_lists.h"
#include "tests/support/memory_texture.h"

namespace {

using Log = std::vector<std::string>;

// The download client's incoming list, as "kind:text" lines.
class RecordingQueue final : public IDownloadQueue {
 public:
  // Borrows the log. The fixture frees the libraries and the download client in TearDown, before
  // log_ is destroyed.
  explicit RecordingQueue(Log* log) : log_(log) {}
  void AddIncomingRequest(const std::string& text, int kind) override {
    log_->push_back(std::to_string(kind) + ":" + text);
  }

 private:
  Log* log_;
};

// Lowest byte first, whatever the host's byte order: 50000 is 0xC350 and becomes 50 C3 00 00.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

class LibraryTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::fs::SetRoot(dir_.path());
    // Requests are refused while this is false, and the log would stay empty. TearDown switches it
    // off again because it is a global.
    DownloadEnabled = true;
  }
  void TearDown() override {
    FreeImageLibraries();
    DownloadEnabled = false;
    plat::fs::SetRoot({});
  }
  void Write(const std::string& rel, const std::string& data) {
    ASSERT_TRUE(test_support::WriteBinaryFile(dir_.path() / rel, data));
  }
  // A .wzl library of `count` images whose entries are not downloaded yet.
  void WriteEmptyWzl(const std::string& name, uint32_t count) {
    Write("Data/" + name + ".wzl", std::string(64, '\0'));
    // The image count sits at byte 44 of the index file, and no entries follow it.
    Write("Data/" + name + ".wzx", std::string(44, '\0') + Le32(count));
  }
  // Files a test needs, the effect list above all, must be written before this call, because
  // opening reads them.
  void Start() {
    CreateImageLibraries(&textures_);
    OpenImageLibraries([this] { return std::make_unique<RecordingQueue>(&log_); });
  }

  TempFolder dir_;
  test_support::MemoryTextureFactory textures_;
  Log log_;
};

// The number in a name is one more than the table index: SmTilesLibs[111] is SmTiles112. The first
// tiles table has no number at all. FindLibrary ignores case, and without a list file there are no
// effect names.
TEST_F(LibraryTableTest, NamesAndRegistrationOfEveryTable) {
  Start();
  EXPECT_EQ(Libraries[LibraryId::Prguse_16]->FileName(), "Prguse_16");
  EXPECT_EQ(Libraries[LibraryId::MagIcon_16]->FileName(), "MagIcon-16");
  EXPECT_EQ(Libraries[LibraryId::humeffect_zq]->FileName(), "humeffect_zq");
  EXPECT_EQ(Libraries[LibraryId::UIB]->FileName(), "UIB");
  EXPECT_EQ(Libraries[LibraryId::L_Weapon_ef_R]->FileName(), "L_Weapon_ef_R");
  EXPECT_EQ(TilesLibs[0]->FileName(), "Tiles");
  EXPECT_EQ(TilesLibs[1]->FileName(), "Tiles2");
  EXPECT_EQ(SmTilesLibs[111]->FileName(), "SmTiles112");
  EXPECT_EQ(ObjectsLibs[5]->FileName(), "Objects6");
  EXPECT_EQ(MonLibs[0]->FileName(), "Mon1");
  EXPECT_EQ(MonLibs[46]->FileName(), "Mon47");
  EXPECT_EQ(ImagesThread->FindLibrary("objects112"), ObjectsLibs[111].get());
  EXPECT_NE(DownloadClient, nullptr);
  EXPECT_TRUE(EffectResNames.empty());
}

TEST_F(LibraryTableTest, ItemLooksChooseLibraryAndIndex) {
  WriteEmptyWzl("Items", 50000);
  WriteEmptyWzl("L_Items", 15536);
  WriteEmptyWzl("DnItems", 50000);
  WriteEmptyWzl("L_DnItems", 15536);
  Start();
  EXPECT_EQ(GetItemImage(49999), nullptr);
  EXPECT_EQ(GetItemImage(50000), nullptr);
  EXPECT_EQ(GetItemImage(65535), nullptr);
  EXPECT_EQ(GetGroundItemImage(3), nullptr);
  EXPECT_EQ(GetGroundItemImage(50001), nullptr);
  // Looks from 50000 on move to the L_ library and count from zero again: 65535 - 50000 = 15535,
  // the last of its 15536 pictures. The leading 2 is the kind of an image request.
  EXPECT_EQ(log_, (Log{"2:Items|49999", "2:L_Items|0", "2:L_Items|15535", "2:DnItems|3", "2:L_DnItems|1"}));
}

TEST_F(LibraryTableTest, MapTablesOutsideTheirRangeTouchNoLibrary) {
  Start();
  // Arbitrary non-zero offsets, so the check at the end can tell that a lookup without a library
  // leaves them alone.
  int px = 5, py = 6;
  EXPECT_EQ(GetTilesImage(112, 0), nullptr);
  EXPECT_EQ(GetTilesImage(-1, 0), nullptr);
  EXPECT_EQ(GetSmTilesImage(112, 0), nullptr);
  EXPECT_EQ(GetObjectsImageXY(-1, 0, px, py), nullptr);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(GetTilesImage(111, 0), nullptr);  // a real table: the missing library is asked for
  // 111 is the last valid table. Its file does not exist, so the library itself is requested, as
  // kind 1, and not a single picture.
  EXPECT_EQ(log_, Log{"1:Tiles112"});
  EXPECT_EQ(GetLibImage(nullptr, 0), nullptr);
  EXPECT_EQ(GetLibImageXY(nullptr, 0, px, py), nullptr);
  EXPECT_EQ(px, 5);
}

TEST_F(LibraryTableTest, ImagesLoadThroughTheAccessors) {
  const std::vector<test_support::LibraryImage> images = {
      {test_support::LibraryImage{{3, 2, std::vector<uint32_t>(6, 0xFF102030u), {}}, -4, 9}}};
  // The file name is in lower case while the table's name is Objects3, at index 2; the library is
  // found all the same.
  Write("Data/objects3.pak", test_support::BuildPak(images, test_support::PakEncoding::Raw565));
  Start();
  int px = 0, py = 0;
  IImageTexture* t = GetObjectsImageXY(2, 0, px, py);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Width(), 3);
  EXPECT_EQ(px, -4);
  EXPECT_EQ(py, 9);
  // A second request returns the same texture object instead of loading the picture again.
  EXPECT_EQ(GetObjectsImage(2, 0), t);
}

TEST_F(LibraryTableTest, RequestTexts) {
  Start();
  // Five characters over the limit: both request texts cut the name to 40, and the picture index
  // is appended after the cut, so it is never lost.
  const std::string name45(45, 'n');
  EXPECT_TRUE(RequestLibraryDownload(name45, kDownloadLibrary));
  EXPECT_TRUE(RequestImageDownload(name45, kDownloadImage, 12));
  EXPECT_TRUE(LibraryDownloadRequests().RequestLibraryDownload("Map\\0.map", kDownloadMap));
  EXPECT_FALSE(RequestLibraryDownload("", kDownloadLibrary));
  EXPECT_FALSE(RequestImageDownload("", kDownloadImage, 1));
  EXPECT_EQ(log_, (Log{"1:" + std::string(40, 'n'), "2:" + std::string(40, 'n') + "|12", "3:Map\\0.map"}));

  DownloadEnabled = false;
  EXPECT_FALSE(RequestLibraryDownload("Items", kDownloadLibrary));
  EXPECT_FALSE(RequestImageDownload("Items", kDownloadImage, 1));
  // Hum has no file here, which would normally cause a library request; with downloads off the log
  // stays at its three lines.
  EXPECT_EQ(GetLibImage(Libraries[LibraryId::Hum].get(), 0), nullptr);
  EXPECT_EQ(log_.size(), 3u);
}

TEST_F(LibraryTableTest, EffectResourceLibraries) {
  // Mixes line ends and leaves the last line open. Every line keeps its position, so a line number
  // can be used as an index even when its library is null because the name, in whatever case, was
  // taken earlier.
  Write("Notes/EffectResList.txt", "Items\r\nMyEffect\r\n\r\nmyeffect\nLast");
  Start();
  ASSERT_EQ(EffectResNames, (std::vector<std::string>{"Items", "MyEffect", "", "myeffect", "Last"}));
  ASSERT_EQ(EffectResLibs.size(), 5u);
  EXPECT_EQ(EffectResLibs[0], nullptr);
  EXPECT_EQ(ImagesThread->FindLibrary("items"), Libraries[LibraryId::Items].get());
  ASSERT_NE(EffectResLibs[1], nullptr);
  EXPECT_EQ(EffectResLibs[1]->FileName(), "MyEffect");
  ASSERT_NE(EffectResLibs[2], nullptr);  // an empty line: a library that opens nothing
  EXPECT_EQ(EffectResLibs[2]->FileName(), "");
  EXPECT_EQ(EffectResLibs[3], nullptr);  // the same name in other case
  ASSERT_NE(EffectResLibs[4], nullptr);
  EXPECT_EQ(ImagesThread->FindLibrary("LAST"), EffectResLibs[4].get());
}

TEST_F(LibraryTableTest, FreeLeavesNothing) {
  Write("Notes/EffectResList.txt", "Extra\n");
  Start();
  // TearDown calls this a second time, so freeing must also work when nothing is left.
  FreeImageLibraries();
  EXPECT_EQ(ImagesThread, nullptr);
  EXPECT_EQ(DownloadClient, nullptr);
  EXPECT_EQ(Libraries[0], nullptr);
  EXPECT_EQ(TilesLibs[0], nullptr);
  EXPECT_EQ(MonLibs[0], nullptr);
  EXPECT_TRUE(EffectResLibs.empty());
  EXPECT_TRUE(EffectResNames.empty());
  // DownloadEnabled is still true here; the request fails because the download client is gone.
  EXPECT_FALSE(RequestLibraryDownload("Items", kDownloadLibrary));
}

// Each line of the effect list is looked up among the libraries made so
// far: a long list of long names, alike but for their ends, opens a library
// for every line and frees them all. bench/list_growth_bench measures how
// opening and freeing grow with the list.
TEST_F(LibraryTableTest, ALongEffectListOpensAndFrees) {
  Write("Notes/EffectResList.txt", test_support::AlikeEffectList(4000));
  CreateImageLibraries(&textures_);
  // No queue factory is passed, since this test only concerns the effect list.
  OpenImageLibraries(nullptr);
  ASSERT_EQ(EffectResLibs.size(), 4000u);
  EXPECT_NE(EffectResLibs.back(), nullptr);
  FreeImageLibraries();
  EXPECT_TRUE(EffectResLibs.empty());
}

}  // namespace
