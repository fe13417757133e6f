#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/demo_rules.h"
#include "tests/support/demo_shop.h"
#include "tests/support/demo_world.h"
#include "tests/support/demo_world_art.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/demo_world_feature.h"
#include "tests/support/demo_world_owners.h"
#include "tests/support/gate_script.h"
#include "tests/support/gate_script_keeper.h"
#include "client/state/bag_operations.h"
#include "client/state/skill_entry.h"

// Each picture number of the demo's image libraries has one owner, so that
// no window shows a picture drawn for another.
namespace test_support {
namespace {

TEST(DemoPictures, OverlappingOwnerRangesAreFound) {
  const DemoPictureRange ranges[] = {
      {"ui", 0, 9, "a"}, {"ui", 10, 19, "b"}, {"Prguse_16", 5, 5, "c"}, {"ui", 19, 30, "d"}, {"Prguse_16", 0, 5, "e"}};
  EXPECT_EQ(DemoPictureOwnerOverlaps(ranges), (std::vector<std::string>{"ui 19: b and d", "Prguse_16 5: c and e"}));
  EXPECT_EQ(DemoPictureOwnerOverlaps(), std::vector<std::string>{});
}

TEST(DemoPictures, EveryFamilyDrawsOnlyTheNumbersItOwns) {
  std::string strays;
  for (const DemoPictureFamily& family : DrawDemoPictureFamilies())
    for (const auto& [library, images] : family.libraries)
      for (const auto& [index, image] : images) {
        const char* owner = DemoPictureOwner(library, index);
        if (!owner || family.name != owner)
          strays += family.name + " draws " + library + " " + std::to_string(index) + " of " +
                    (owner ? owner : "no family") + "; ";
      }
  EXPECT_EQ(strays, "");
}

// The key dialog's Ctrl row carries its own labels, not the F row's.
TEST(DemoPictures, TheKeyDialogsCtrlRowIsLabelledApartFromTheFRow) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddCharacterPictures(libs);
  for (int i = 0; i < 16; ++i)
    EXPECT_NE(libs["Prguse3_16"].at(132 + i).picture.pixels, libs["Prguse_16"].at(232 + i).picture.pixels) << i;
}

// A pulse page's title (at x 615) shows to the right of the group picture,
// which covers the window up to x 641, and names its own page.
TEST(DemoPictures, ThePulsePageTitlesStandClearOfTheGroupPicture) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddCharacterWindowPictures(libs);
  for (int page = 1; page <= 9; ++page) {
    const auto& title = libs["ui"].at(2129 + page).picture;
    int hidden = 0, shown = 0;
    for (int y = 0; y < title.height; ++y)
      for (int x = 0; x < title.width; ++x)
        if (title.At(x, y) >> 24) ++(x < 641 - 615 ? hidden : shown);
    EXPECT_EQ(hidden, 0) << page;
    EXPECT_GT(shown, 0) << page;
    if (page > 1) {
      EXPECT_NE(title.pixels, libs["ui"].at(2128 + page).picture.pixels) << page;
    }
  }
}

// The refine window's art marks the equipment slot (the bottom one) apart
// from the stone slots.
TEST(DemoPictures, TheRefineWindowMarksItsEquipmentSlot) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddFeaturePictures(libs);
  const auto& panel = libs["Prguse_16"].at(560).picture;
  const uint32_t stoneFrame = panel.At(138, 151);  // slot 1's frame corner
  EXPECT_NE(panel.At(104, 207), stoneFrame) << "slot 0's frame";
  EXPECT_NE(panel.At(103, 206), panel.At(137, 150)) << "the mark around slot 0";
}


// The pulse panel's panorama fills the frame part it is drawn on (no band
// below it) and reaches as far as the widest scroll shows; each dragon's lit
// look is its own part of the panorama, so that it lines up with it.
TEST(DemoPictures, ThePulsePanoramaFillsItsFrameAndItsDragonsLightInPlace) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddCharacterWindowPictures(libs);
  const auto& ui = libs["ui"];
  const auto& panorama = ui.at(2090).picture;
  EXPECT_EQ(panorama.height, ui.at(2094).picture.height);
  EXPECT_EQ(panorama.width, 2104 + 636);
  static constexpr int kO[9] = {5, 276, 595, 902, 1215, 1526, 1845, 2120, 2435};
  static constexpr int kY[9] = {61, 65, 63, 57, 62, 62, 66, 63, 62};
  for (int r = 1; r <= 9; ++r) {
    const auto& lit = ui.at(2108 + 2 * r).picture;
    ASSERT_GT(lit.width, 200) << r;
    ASSERT_GT(lit.height, 150) << r;
    int brighter = 0, same = 0;
    for (int y = 0; y < lit.height; y += 7)
      for (int x = 0; x < lit.width; x += 7) {
        const uint32_t p = panorama.At(kO[r - 1] + x, kY[r - 1] - 6 + y), l = lit.At(x, y);
        brighter += ((l >> 8) & 0xFF) >= ((p >> 8) & 0xFF) && ((l >> 16) & 0xFF) >= ((p >> 16) & 0xFF);
        ++same;
      }
    EXPECT_EQ(brighter, same) << "dragon " << r;
    EXPECT_NE(lit.pixels, ui.at(2109 + 2 * r).picture.pixels) << "dragon " << r << " pressed";
  }
}

// A set gem shows the picture of its type and level in the socket: the
// demo's gem has the same picture in the bag and set (type 2, level 1).
TEST(DemoPictures, TheDemoGemLooksTheSameInTheBagAndSet) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddFeaturePictures(libs);
  const auto& items = libs["Items"];
  const std::vector<TGameItem> bag = DemoFeatureBagItems();
  const auto gem = std::find_if(bag.begin(), bag.end(), [](const TGameItem& i) { return i.MakeIndex == demo::kGemId; });
  ASSERT_NE(gem, bag.end());
  EXPECT_EQ(gem->Def.Name.Str(), "合击石");
  EXPECT_EQ(items.at(gem->Def.Look).picture.pixels, items.at(1809 + 1).picture.pixels);
  EXPECT_NE(items.at(1842).picture.pixels, items.at(1810).picture.pixels) << "the blade's own gem is another";
}
}  // namespace
}  // namespace test_support

namespace test_support {
namespace {

// The rows of a button picture holding caption pixels (white, or yellow under the mouse).
int CaptionRows(const plat::image::Picture& p) {
  int rows = 0;
  for (int y = 2; y < p.height - 2; ++y) {
    bool lit = false;
    for (int x = 2; x < p.width - 2 && !lit; ++x) lit = (p.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
    rows += lit;
  }
  return rows;
}

// Captions of buttons at least 16 pixels tall (the guild window's, the chat
// strip's) are drawn at the font's sharp 12 pixels, not smeared at 9; a
// button too small for that keeps the smaller caption.
TEST(DemoPictures, ButtonCaptionsAreLegible) {
  struct Case {
    int width, height;
    const char* label;
    int min_rows, max_rows;
  } cases[] = {{64, 16, "首页", 10, 12}, {28, 16, "图", 10, 12}, {32, 12, "英", 1, 8}, {136, 37, "开始游戏", 13, 16}};
  for (const Case& c : cases) {
    const int rows = CaptionRows(demo_art::Button(c.width, c.height, c.label, 0).picture);
    EXPECT_TRUE(rows >= c.min_rows && rows <= c.max_rows) << c.label << ": " << rows;
  }
}

}  // namespace
}  // namespace test_support

namespace test_support {
namespace {

// The system lines (item found, ...) are dark green (0, 128, 0) outlined in
// black over the map: the grass under them is light enough to read them on.
TEST(DemoPictures, TheSystemLinesStandOutOnTheGrass) {
  const auto luma = [](uint32_t p) { return (299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF)) / 1000; };
  for (int kind : {0, 1}) {
    const plat::image::Picture grass = demo_art::GroundTile(kind).picture;
    long sum = 0;
    for (uint32_t p : grass.pixels) sum += luma(p);
    EXPECT_GT(sum / static_cast<long>(grass.pixels.size()) - luma(0x008000), 60) << kind;
  }
}

// The records of a fixed size in a scripted answer's body.
template <typename T>
std::vector<T> RecordsIn(const ServerMessage& m) {
  std::vector<T> out;
  for (std::size_t at = 0; at + sizeof(T) <= m.body.size(); at += sizeof(T)) {
    T record{};
    std::memcpy(static_cast<void*>(&record), m.body.data() + at, sizeof record);
    out.push_back(record);
  }
  return out;
}

// Every weapon, dress, helmet and hat the demo gates hand out (given, in the
// bag, sold or bought in the shop) shows on the state window's figure when
// worn.
TEST(DemoPictures, EveryItemWornOnTheFigureHasAFigurePicture) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddCharacterPictures(libs);
  std::vector<TGameItem> items;
  for (const GateRule& r : DefaultGateScript().rules)
    for (const ServerMessage& m : r.answers)
      if (m.header.Ident == 200 || m.header.Ident == 201)
        for (const TGameItem& item : RecordsIn<TGameItem>(m)) items.push_back(item);
  for (int tab = 0; tab < kDemoShopTabs; ++tab)
    for (int page = 0; page < kDemoShopPages; ++page)
      for (const DemoShopGoods& g : DemoShopPage(tab, page)) items.push_back(g.item);
  for (const DemoStallWare& w : DemoPedlarStall()) items.push_back(w.item);
  std::map<int, int> shown;  // by kind
  std::string missing;
  for (const TGameItem& item : items) {
    const int slot = EquipSlotOfKind(item.Def.Kind);
    if (slot != 0 && slot != 1 && slot != 4 && slot != 13) continue;
    ++shown[slot];
    if (!libs["StateItem"].count(item.Def.Look)) missing += item.Def.Name.Str() + " " + std::to_string(item.Def.Look) + "; ";
  }
  EXPECT_GE(shown[0], 2);
  EXPECT_GE(shown[1], 5);
  EXPECT_EQ(missing, "");
}

// The light on the treasure box's lit prize is drawn from 10 pixels left of
// and 11 above its 40 x 40 cell, under the prize: it must shine beside the
// cell, where no prize picture covers it.
TEST(DemoPictures, TheTreasureBoxLightShinesAroundTheLitPrize) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddSharedPictures(libs);
  for (int n = 600; n <= 617; ++n) {
    const plat::image::Picture& p = libs["Prguse3_16"][n].picture;
    int bright = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint32_t c = p.At(x, y);
        const bool outside = x < 10 || x >= 50 || y < 11 || y >= 51;
        bright += outside && (299 * ((c >> 16) & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c & 0xFF)) / 1000 > 120;
      }
    EXPECT_GT(bright, 400) << n;
  }
}

// The talent page lists the demo character's talents, each with its icon.
TEST(DemoPictures, TheDemoCharacterHasTalentsWithIcons) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddCharacterPictures(libs);
  const GateScript script = DefaultGateScript();
  int talents = 0;
  for (const GateRule& r : script.rules) {
    if (r.gate != Gate::Game || r.ident != kRunLogin) continue;
    for (const ServerMessage& m : r.answers) {
      if (m.header.Ident != 211) continue;
      for (const TSkillEntry& skill : RecordsIn<TSkillEntry>(m)) {
        if (!IsInnerForceSkill(skill)) continue;
        ++talents;
        EXPECT_TRUE(libs["MagIcon-16"].count(2 * InnerForceCode(skill))) << skill.MagicName.Str();
      }
    }
  }
  EXPECT_GE(talents, 2);
}

}  // namespace
}  // namespace test_support
