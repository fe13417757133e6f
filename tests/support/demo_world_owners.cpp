/*
 * Keeps a table that gives ranges of picture numbers in the image libraries to named families, and
 * draws the pictures of the family "shared". DemoPictureOwners hands out the table,
 * DemoPictureOwner searches it for one number, and DemoPictureOwnerOverlaps compares ranges pair
 * by pair, by default those of the table. AddSharedPictures does not consult the table: it writes
 * fixed numbers straight into the caller's libraries, and those numbers lie in ranges marked
 * "shared". A number moved in one place therefore has to be moved in the other as well.
 */
#include "tests/support/demo_world_owners.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/demo_world_art.h"

namespace test_support {
namespace {

// By library and first number. A family draws only numbers of its own
// ranges; pictures several windows show belong to "shared".
constexpr DemoPictureRange kOwners[] = {
    {"ChrSel2_16", 0, 227, "interface"},
    {"ChrSel_16", 20, 712, "interface"},
    {"DnItems", 1, 4, "ground"},
    {"Effect", 0, 29, "ground"},
    {"Effect", 380, 380, "trade"},
    {"Hair2", 600, 1795, "people"},
    {"Hum", 0, 2395, "people"},
    {"Items", 1, 4, "ground"},
    {"Items", 5, 7, "npc_games"},
    {"Items", 8, 8, "merchant"},
    {"Items", 10, 23, "character"},
    {"Items", 30, 36, "feature"},
    {"Items", 40, 42, "merchant"},
    {"Items", 1185, 1588, "npc_games"},
    {"Items", 1780, 1842, "feature"},
    {"L_HairHorse", 320, 1159, "people"},
    {"L_Horse", 0, 199, "people"},
    {"L_HumHorse", 0, 1159, "people"},
    {"L_Prguse", 0, 3, "interface"},
    {"L_Prguse", 5, 6, "trade"},
    {"L_XMPrguse", 971, 974, "feature"},
    {"MagIcon-16", 0, 593, "character"},
    {"Magic", 0, 799, "ground"},
    {"Mon2", 0, 347, "creatures"},
    {"Mon3", 0, 347, "creatures"},
    {"Npc", 60, 119, "creatures"},
    {"Objects", 0, 6, "ground"},
    {"Prguse2_16", 68, 147, "interface"},
    {"Prguse2_16", 148, 149, "shared"},
    {"Prguse2_16", 160, 189, "social"},
    {"Prguse2_16", 210, 218, "npc_games"},
    {"Prguse2_16", 228, 229, "shared"},
    {"Prguse2_16", 230, 265, "npc_games"},
    {"Prguse2_16", 275, 276, "character"},
    {"Prguse2_16", 279, 295, "shared"},
    {"Prguse2_16", 329, 464, "npc_games"},
    {"Prguse2_16", 495, 496, "interface"},
    {"Prguse2_16", 501, 510, "social"},
    {"Prguse2_16", 574, 574, "npc_games"},
    {"Prguse2_16", 581, 581, "shared"},
    {"Prguse2_16", 608, 609, "assistant"},
    {"Prguse2_16", 735, 735, "shared"},
    {"Prguse3_16", 0, 0, "interface"},
    {"Prguse3_16", 34, 35, "social"},
    {"Prguse3_16", 43, 43, "interface"},
    {"Prguse3_16", 126, 147, "character"},
    {"Prguse3_16", 209, 277, "trade"},
    {"Prguse3_16", 280, 297, "interface"},
    {"Prguse3_16", 298, 316, "trade"},
    {"Prguse3_16", 365, 370, "interface"},
    {"Prguse3_16", 372, 389, "interface"},
    {"Prguse3_16", 423, 487, "social"},
    {"Prguse3_16", 492, 492, "character"},
    {"Prguse3_16", 501, 502, "interface"},
    {"Prguse3_16", 510, 533, "npc_games"},
    {"Prguse3_16", 600, 617, "shared"},
    {"Prguse3_16", 638, 639, "social"},
    {"Prguse_16", 2, 27, "interface"},
    {"Prguse_16", 28, 28, "trade"},
    {"Prguse_16", 29, 44, "interface"},
    {"Prguse_16", 45, 46, "shared"},
    {"Prguse_16", 120, 125, "social"},
    {"Prguse_16", 128, 139, "interface"},
    {"Prguse_16", 180, 204, "social"},
    {"Prguse_16", 232, 247, "character"},
    {"Prguse_16", 270, 270, "npc_games"},
    {"Prguse_16", 271, 272, "shared"},
    {"Prguse_16", 275, 276, "interface"},
    {"Prguse_16", 281, 282, "npc_games"},
    {"Prguse_16", 360, 360, "interface"},
    {"Prguse_16", 371, 371, "trade"},
    {"Prguse_16", 372, 373, "social"},
    {"Prguse_16", 380, 388, "interface"},
    {"Prguse_16", 389, 390, "trade"},
    {"Prguse_16", 392, 392, "trade"},
    {"Prguse_16", 393, 394, "interface"},
    {"Prguse_16", 396, 399, "social"},
    {"Prguse_16", 560, 588, "feature"},
    {"Prguse_16", 730, 744, "character"},
    {"Prguse_16", 870, 921, "npc_games"},
    {"Prguse_16", 1150, 1501, "interface"},
    {"Prguse_16", 1800, 1823, "feature"},
    {"SmTiles", 0, 1, "ground"},
    {"StateItem", 1, 3, "character"},
    {"StateItem", 10, 22, "character"},
    {"StateItem", 31, 31, "character"},
    {"Tiles", 0, 4, "ground"},
    {"UIB", 20, 38, "npc_games"},
    {"Weapon", 600, 1195, "people"},
    {"mmap", 1, 2, "mini_map"},
    {"ui", 0, 1, "shared"},
    {"ui", 71, 86, "interface"},
    {"ui", 101, 106, "character"},
    {"ui", 117, 145, "interface"},
    {"ui", 147, 186, "feature"},
    {"ui", 650, 681, "interface"},
    {"ui", 790, 793, "mini_map"},
    {"ui", 870, 871, "character"},
    {"ui", 973, 997, "mini_map"},
    {"ui", 1023, 1026, "interface"},
    {"ui", 1260, 1267, "npc_games"},
    {"ui", 1330, 1331, "feature"},
    {"ui", 1427, 1428, "character"},
    {"ui", 1460, 1460, "feature"},
    {"ui", 1461, 1461, "character"},
    {"ui", 1516, 1519, "feature"},
    {"ui", 1574, 2009, "interface"},
    {"ui", 2013, 2013, "feature"},
    {"ui", 2018, 2018, "interface"},
    {"ui", 2022, 2038, "feature"},
    {"ui", 2084, 2521, "character"},
    {"ui", 2530, 2531, "interface"},
    {"ui", 2710, 2710, "character"},
    {"ui", 2792, 2793, "interface"},
    {"ui", 2796, 2797, "character"},
};

}  // namespace

namespace {

// Nests eleven frames, each one pixel further in, from 60 x 62 at k = 0 down to 40 x 42 at k = 10.
// The brightness peaks at k = 7 with the full strength and falls by an eighth per step: 0.125 of
// it at the outer edge, 0.625 at the innermost frame. Frame 0 is drawn at full strength, any other
// at three quarters.
LibraryImage CellLight(int frame, uint32_t colour) {
  demo_art::Canvas c(60, 62);
  const double strength = frame == 0 ? 1.0 : 0.75;
  auto shade = [&](double f) {
    uint32_t out = 0xFF000000;
    // The three colour channels are scaled one by one and cut to whole numbers, while alpha stays
    // 0xFF: 0xFFFFE060 at 0.75 becomes 0xFFBFA848. The factor must not exceed 1, or a bright
    // channel would spill into the next one.
    for (int shift : {0, 8, 16}) out |= static_cast<uint32_t>(((colour >> shift) & 0xFF) * f) << shift;
    return out;
  };
  // Brightest just outside the cell, fading outwards and onto its edge.
  for (int k = 0; k < 11; ++k) c.FrameRect(k, k, 60 - 2 * k, 62 - 2 * k, shade(strength * (1.0 - std::abs(k - 7) / 8.0)));
  return c.Take();
}

}  // namespace

// Replaces whatever the libraries already hold at these numbers, without looking first.
void AddSharedPictures(std::map<std::string, std::map<int, LibraryImage>>& libs) {
  using namespace demo_art;
  // The index operator creates a library that is not there yet. References into a std::map stay
  // valid while other entries are added, so all four can be held at once.
  auto& p1 = libs["Prguse_16"];
  auto& p2 = libs["Prguse2_16"];
  auto& p3 = libs["Prguse3_16"];
  auto& ui = libs["ui"];
  // Each pair has the plain look at its first number and the pressed look right after it: pressed
  // = 1 gives look 2, so 148 is the plain close button and 149 the pressed one.
  for (int pressed = 0; pressed < 2; ++pressed) {
    const int look = pressed * 2;
    p1[45 + pressed] = Button(56, 24, "确定", look);  // the goods list's buy and the trade's OK
    p1[271 + pressed] = Button(56, 25, "", look);
    ui[pressed] = Button(18, 18, "X", look);
    p2[148 + pressed] = Button(18, 18, "X", look);
    p2[279 + pressed] = Button(18, 18, "X", look);
    p2[292 + pressed] = Button(16, 16, "∧", look);
    p2[294 + pressed] = Button(16, 16, "∨", look);
  }
  // 228 is the empty box and 229 the ticked one. The tick is two strokes that meet at (6, 10).
  for (int checked = 0; checked < 2; ++checked) {
    Canvas c(14, 14, 0xFF101018);
    c.FrameRect(0, 0, 14, 14, 0xFFC0A060, 1);
    if (checked) {
      c.Line(3, 7, 6, 10, 2, 0xFF40E060);
      c.Line(6, 10, 11, 3, 2, 0xFF40E060);
    }
    p2[228 + checked] = c.Take();
  }
  p2[291] = Edge(16, 16, 0);  // the scroll track
  p2[581] = Button(16, 18, "", 1);  // the scroll thumb
  {
    // The inner frame leaves 8 pixels at the left, right and bottom (8 + 450 + 8 = 466, 38 + 254 +
    // 8 = 300) and 38 at the top.
    Canvas c(466, 300);
    c.Gradient(0, 0, 466, 300, 0xF0303848, 0xF0181C28);
    c.FrameRect(0, 0, 466, 300, 0xFFB09050, 3);
    c.FrameRect(8, 38, 450, 254, 0xFF605030, 1);
    p2[735] = c.Take();
  }
  // The light of the treasure box's lit prize (any pair of the 18) and the
  // stall's chosen ware (608 on): a glowing frame around the cell, drawn
  // from 10 pixels left of and 11 above the cell, so that it shows beside
  // the prize drawn over the cell.
  for (int f = 0; f < 18; ++f) p3[600 + f] = CellLight(f % 2, f >= 8 && f < 14 ? 0xFFFFC040 : 0xFFFFE060);
}

// The span views an array of static storage, so callers may keep it.
std::span<const DemoPictureRange> DemoPictureOwners() { return kOwners; }

// Walks the table from the top and returns the first range that fits, both ends included: in
// "Prguse_16", 28 gives "trade", 29 gives "interface" and 47, which lies between two ranges, gives
// nullptr. The library name must match exactly, including case.
const char* DemoPictureOwner(std::string_view library, int index) {
  for (const DemoPictureRange& r : kOwners)
    if (library == r.library && index >= r.first && index <= r.last) return r.family;
  return nullptr;
}

// Compares each range with those after it, so a pair is reported once and the ranges need not be
// sorted. An empty result means that no number has two ranges; two ranges of the same family are
// reported too.
std::vector<std::string> DemoPictureOwnerOverlaps(std::span<const DemoPictureRange> ranges) {
  std::vector<std::string> out;
  for (size_t i = 0; i < ranges.size(); ++i)
    for (size_t j = i + 1; j < ranges.size(); ++j) {
      const DemoPictureRange &a = ranges[i], &b = ranges[j];
      // Two closed ranges meet when each starts no later than the other ends. For "ui" 0 to 5 of
      // "a" and 5 to 9 of "b" the text is "ui 5: a and b": only the first common number is named,
      // not the whole stretch. The string_view makes this compare the names' characters instead of
      // their pointers.
      if (std::string_view(a.library) == b.library && a.first <= b.last && b.first <= a.last)
        out.push_back(std::string(a.library) + " " + std::to_string(std::max(a.first, b.first)) + ": " + a.family +
                      " and " + b.family);
    }
  return out;
}

}  // namespace test_support
