/*
 * Checks the lookups that turn a name, an effect line, a kind number, a monster appearance or a
 * magic effect into an image library, in some cases with a picture index. The fixture writes an
 * effect list into a game folder and then opens the libraries, so expected values can be compared
 * by pointer with the global tables. An unknown name or number gives null in some lookups and a
 * default library in others.
 */
#include "client/state/library_lookups.h"

#include "client/state/data_loaders.h"
#include "client/state/library_table.h"
#include "tests/client/state/game_folder_fixture.h"
#include "tests/support/memory_texture.h"

namespace {

class LibraryLookupsTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // Must be in place before OpenImageLibraries reads it. Items names a library that exists
    // already, while FxWing gets one of its own.
    Put("Notes\\EffectResList.txt", "Items\r\nFxWing\r\n");
    CreateImageLibraries(&textures_);
    OpenImageLibraries(nullptr);
  }
  void TearDown() override {
    FreeImageLibraries();
    // LoadCustomMagics fills a global list; left in place, its entries could change the icons
    // other tests look up.
    CustomMagics.Entries.clear();
    GameFolderTest::TearDown();
  }
  static THGImages* Named(int id) { return Libraries[static_cast<std::size_t>(id)].get(); }
  // Takes the number in the library's name, which starts at 1, so Mon(13) is MonLibs[12].
  static THGImages* Mon(int n) { return MonLibs[static_cast<std::size_t>(n - 1)].get(); }

 private:
  test_support::MemoryTextureFactory textures_;
};

TEST_F(LibraryLookupsTest, ByNameAndByEffectLine) {
  EXPECT_EQ(LibraryByName("items"), Named(LibraryId::Items));
  EXPECT_EQ(LibraryByName("mon13"), Mon(13));
  EXPECT_EQ(LibraryByName("nothing"), nullptr);
  EXPECT_EQ(GetNamedLibImage("nothing", 0), nullptr);
  EXPECT_EQ(GetEffectResLibrary(0), Named(LibraryId::Items));
  ASSERT_NE(GetEffectResLibrary(1), nullptr);
  EXPECT_EQ(GetEffectResLibrary(1)->FileName(), "FxWing");
  // The line end after FxWing does not start a third entry, so 2 is already out of range.
  EXPECT_EQ(GetEffectResLibrary(2), nullptr);
  EXPECT_EQ(GetEffectResLibrary(-1), nullptr);
}

// Kinds 11 to 39 map to the monster library numbered kind - 10. Appearances such as 123 use the
// tens plus one, 12 + 1 = 13, but 470, 815 and -5 fall back to Mon1, and 10000 has no library.
TEST_F(LibraryLookupsTest, KindsAndMonsters) {
  const std::pair<int, THGImages*> kinds[] = {
      {0, nullptr},  {1, Named(LibraryId::ui)}, {4, Named(LibraryId::Prguse3_16)}, {7, Named(LibraryId::StateItem)},
      {10, Named(LibraryId::Mon_kulou)}, {11, Mon(1)}, {39, Mon(29)}, {40, nullptr}};
  for (auto [kind, lib] : kinds) EXPECT_EQ(KindLibrary(kind), lib) << kind;
  EXPECT_EQ(GetKindLibImage(40, 0), nullptr);

  const std::pair<int, THGImages*> monsters[] = {
      {0, Mon(1)},   {123, Mon(13)},  {465, Mon(47)}, {470, Mon(1)}, {815, Mon(1)},
      {7050, Named(LibraryId::Mon_kulou)}, {3705, Named(LibraryId::L_XMPrguse)}, {710, Mon(32)},
      {9999, Named(LibraryId::chessmon)}, {9100, Named(LibraryId::dbsj)}, {905, Named(LibraryId::Effect)},
      {10000, nullptr}, {-5, Mon(1)},
  };
  for (auto [appearance, lib] : monsters) EXPECT_EQ(GetMonsterLibrary(appearance), lib) << appearance;
}

TEST_F(LibraryLookupsTest, IconsByEffect) {
  const struct {
    uint8_t effect;
    bool ui;
    int32_t index;
  } cases[] = {
      {120, false, 610}, {57, true, 1350},  {54, true, 1340},  {110, false, 590}, {202, false, 596}, {209, false, 604},
      {244, false, 526}, {249, false, 518}, {7, false, 14},    {91, false, 0},    {223, false, 662}, {255, false, 510},
  };
  for (const auto& c : cases) {
    // Starts at -1, which no case expects, so a call that failed to write the index would be
    // noticed.
    int32_t index = -1;
    EXPECT_EQ(GetMagicIcon(c.effect, 0, 12, false, index), Named(c.ui ? LibraryId::ui : LibraryId::MagIcon_16))
        << int(c.effect);
    EXPECT_EQ(index, c.index) << int(c.effect);
  }
}

TEST_F(LibraryLookupsTest, IconsOfCustomMagics) {
  // Builds a 382-byte record: name length at 316, the name after it and the icon little-endian at
  // 380, so 300 is stored as 0x2C, 0x01.
  auto record = [](const std::string& library, uint16_t icon) {
    std::string bytes(382, '\0');
    bytes[316] = static_cast<char>(library.size());
    bytes.replace(317, library.size(), library);
    bytes[380] = static_cast<char>(icon & 0xFF);
    bytes[381] = static_cast<char>(icon >> 8);
    return bytes;
  };
  Put("Notes\\CustomMagic\\60001.dat", record("fxwing", 300));
  Put("Notes\\CustomMagic\\60002.dat", record("(空)", 7));
  Put("Notes\\CustomMagic\\60003.dat", record("Closed", 8));
  LoadCustomMagics();
  const struct {
    uint16_t id;
    THGImages* library;
    int32_t index;
  } cases[] = {
      {60001, GetEffectResLibrary(1), 300},
      {60002, Named(LibraryId::MagIcon_16), 7},
      {60003, Named(LibraryId::MagIcon_16), 8},
      {60004, Named(LibraryId::MagIcon_16), 0},
  };
  for (const auto& c : cases) {
    int32_t index = -1;
    // Effect 57 alone gives ui picture 1350, as tested above, but these ids override it. A library
    // name that is not found falls back to MagIcon_16 and keeps the record's icon; 60004 has no
    // record and gets 0.
    EXPECT_EQ(GetMagicIcon(57, 0, c.id, false, index), c.library) << c.id;
    EXPECT_EQ(index, c.index) << c.id;
  }
}

}  // namespace
