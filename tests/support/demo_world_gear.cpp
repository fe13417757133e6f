// The pictures of the gear and talents the demo hands out beyond the
// character windows' own: a figure picture for every weapon, an icon and a
// hint for every talent, and a ground picture for every bag picture.

#include <algorithm>

#include "tests/support/demo_rules.h"
#include "tests/support/demo_world_art.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/gate_script.h"

namespace test_support {
namespace {

using demo_art::Canvas;

// A weapon held along the figure's right side, drawn from the figure's
// origin as the worn sword is: a blade of `width`, a guard and a grip.
LibraryImage WeaponFigure(uint32_t blade, double width, bool curved) {
  Canvas c(24, 100);
  const double tip_x = curved ? 17 : 12;
  c.Triangle(12 - width / 2, 24, 12 + width / 2, 24, tip_x, 2, blade);
  c.FillRect(static_cast<int>(12 - width / 2), 24, static_cast<int>(width), 50, blade);
  c.Line(12, 4, 12, 74, 1, 0xFFFFFFFF);
  c.FillRect(3, 74, 18, 5, 0xFFB08020);
  c.FillRect(9, 79, 6, 18, 0xFF604020);
  return c.Take(60, -24);
}

LibraryImage TalentIcon(const char* label, uint32_t colour) {
  Canvas c(30, 30);
  c.FillRect(1, 1, 28, 28, colour);
  c.FrameRect(0, 0, 30, 30, 0xFFE0C080);
  c.Text(15, 8, label, 0xFFFFFF, 12, true);
  return c.Take();
}

// The bag picture shrunk to a ground cell's 32 x 32, centred on the cell.
LibraryImage GroundCopy(const LibraryImage& bag) {
  const plat::image::Picture& p = bag.picture;
  Canvas c(32, 32);
  if (p.width > 0 && p.height > 0)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) c.Pixel(x, y, p.At(std::min(p.width - 1, x * p.width / 32), std::min(p.height - 1, y * p.height / 32)));
  return c.Take(-16, -16);
}

}  // namespace

void AddWeaponFigures(std::map<int, LibraryImage>& state) {
  state[demo_gear::kWoodSwordLook] = WeaponFigure(0xFFB08850, 6, false);
  state[demo_gear::kBladeLook] = WeaponFigure(0xFFD8D8E8, 9, true);
  state[demo_gear::kSteelSwordLook] = WeaponFigure(0xFF70A0C0, 7, false);
}

void AddTalentIcons(std::map<int, LibraryImage>& icons) {
  static const char* const labels[] = {"刚", "吟"};
  static const uint32_t colours[] = {0xFFB06020, 0xFF3060B0};
  int n = 0;
  for (const demo::Talent& t : demo::kTalents) {
    const LibraryImage icon = TalentIcon(labels[n % 2], colours[n % 2]);
    icons[2 * t.code] = icon, icons[2 * t.code + 1] = icon;
    ++n;
  }
}

}  // namespace test_support

namespace test_support {

std::string DemoTalentHints() {
  std::string lines;
  for (const demo::Talent& t : demo::kTalents) lines += std::string(t.name) + "=" + t.hint + "\r\n";
  return lines;
}

void AddGroundCopies(std::map<std::string, std::map<int, LibraryImage>>& libs) {
  auto& ground = libs["DnItems"];
  for (const auto& [look, picture] : libs["Items"])
    if (!ground.count(look)) ground[look] = GroundCopy(picture);
}

}  // namespace test_support
