#include "tests/support/demo_world_character.h"

#include "tests/support/demo_world_art.h"

namespace test_support {
namespace {

using demo_art::Canvas;

// A bag picture: a framed disc with the item's first character.
LibraryImage GearIcon(const char* label, uint32_t colour) {
  Canvas c(30, 30);
  c.Disc(15, 15, 13, colour, 0xFF202020);
  c.Text(15, 8, label, 0xFFFFFF, 12, true);
  return c.Take();
}

// A state picture of the figure, drawn from the figure's origin.
LibraryImage Worn(int w, int h, uint32_t colour, int16_t px, int16_t py, const char* label) {
  Canvas c(w, h);
  c.FillEllipse(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1, colour);
  c.Text(w / 2, h / 2 - 6, label, 0xFFFFFF, 12, true);
  return c.Take(px, py);
}

LibraryImage Silhouette(bool female) {
  Canvas c(180, 230, 0xFF101418);
  const uint32_t body = female ? 0xFF7A5A60 : 0xFF50606A;
  c.Disc(90, 62, 14, body, 0);
  c.FillRect(72, 78, 36, 80, body);
  c.FillRect(60, 80, 12, 60, body), c.FillRect(108, 80, 12, 60, body);
  c.FillRect(74, 158, 12, 60, body), c.FillRect(94, 158, 12, 60, body);
  return c.Take();
}

LibraryImage Frame(int w, int h, uint32_t fill) {
  Canvas c(w, h, fill);
  c.FrameRect(0, 0, w, h, 0xFFB09050);
  return c.Take();
}

}  // namespace

void AddCharacterPictures(std::map<std::string, std::map<int, LibraryImage>>& libs) {
  using namespace demo_gear;
  auto& ui = libs["ui"];
  auto& prg = libs["Prguse_16"];
  auto& prg3 = libs["Prguse3_16"];
  ui[2440] = demo_art::Panel(298, 376, "");
  ui[2444] = demo_art::Panel(298, 376, "");
  ui[2442] = Silhouette(false), ui[2443] = Silhouette(true);
  ui[2446] = Silhouette(false), ui[2447] = Silhouette(true);
  ui[0] = demo_art::Button(18, 18, "X", 0), ui[1] = demo_art::Button(18, 18, "X", 2);
  ui[101] = Frame(44, 26, 0xFF30281C), ui[102] = Frame(44, 26, 0xFF60401C);
  ui[2796] = Frame(19, 92, 0xFF302820), ui[2797] = Frame(19, 92, 0xFF504030);
  ui[2104] = demo_art::Button(36, 18, "点击", 0), ui[2494] = demo_art::Button(36, 18, "点击", 0);
  ui[106] = Frame(31, 33, 0xFF202020);
  ui[1461] = Frame(51, 49, 0xFF202830);
  prg[734] = Frame(70, 10, 0xFF202020);
  prg[735] = demo_art::Bar(66, 6, 0xFF40C040);
  prg[739] = demo_art::Button(40, 18, "强化", 0), prg[740] = demo_art::Button(40, 18, "强化", 2);
  prg[738] = demo_art::Button(40, 18, "强化", 1);
  prg[730] = demo_art::Panel(256, 253, "强化");
  prg[731] = Frame(36, 36, 0xFF202020), prg[733] = Frame(224, 60, 0xFF181818), prg[736] = Frame(120, 12, 0xFF101010);
  prg[737] = demo_art::Bar(116, 8, 0xFF40A0E0);
  prg[732] = Frame(64, 62, 0xFF181818);
  prg[743] = demo_art::Button(72, 28, "修炼", 0);
  prg3[126] = demo_art::Panel(372, 179, "魔法快捷键");
  static const char* const keys[8] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
  for (int i = 0; i < 8; ++i) {
    prg[232 + 2 * i] = demo_art::Button(32, 30, keys[i], 0);
    prg[233 + 2 * i] = demo_art::Button(32, 30, keys[i], 2);
    prg3[132 + 2 * i] = demo_art::Button(32, 30, keys[i], 0);
    prg3[133 + 2 * i] = demo_art::Button(32, 30, keys[i], 2);
  }
  prg3[129] = demo_art::Button(40, 30, "N", 0), prg3[130] = demo_art::Button(40, 30, "N", 2);
  prg3[127] = demo_art::Button(40, 30, "确定", 0), prg3[128] = demo_art::Button(40, 30, "确定", 2);
  // Skill icons of the demo skills (effects 1 and 2, and the trainable 12 and 111).
  auto& icons = libs["MagIcon-16"];
  static const struct { int effect; const char* label; uint32_t colour; } skills[] = {
      {1, "火", 0xFFE04020}, {2, "愈", 0xFF40C060}, {12, "刺", 0xFFC0C0C0}, {111, "剑", 0xFF4080E0}};
  for (const auto& s : skills) icons[2 * s.effect] = GearIcon(s.label, s.colour), icons[2 * s.effect + 1] = GearIcon(s.label, s.colour);

  // The equipment: bag pictures and figure pictures.
  auto& items = libs["Items"];
  auto& state = libs["StateItem"];
  static const struct { int look; const char* label; uint32_t colour; } gear[] = {
      {kHelmet, "盔", 0xFF8080A0}, {kNecklace, "链", 0xFFE0C040}, {kBracelet, "镯", 0xFFC08040},
      {kRing, "戒", 0xFFE0E040}, {kAmulet, "符", 0xFFE0A0E0},  {kBelt, "带", 0xFF806040},
      {kBoots, "靴", 0xFF604020}, {kCharm, "宝", 0xFF40E0E0},  {kLight, "烛", 0xFFFFE080},
      {kJade, "玉", 0xFF40E080},  {kSword, "剑", 0xFFD0D0E0},  {kRobe, "衣", 0xFF3050C0},
      {kHat, "帽", 0xFFC04040}};
  for (const auto& g : gear) items[g.look] = GearIcon(g.label, g.colour);
  state[kSword] = Worn(16, 100, 0xFFD0D0E0, 64, -24, "剑");
  state[kRobe] = Worn(44, 90, 0xFF3050C0, 26, 10, "衣");
  state[kHelmet] = Worn(30, 24, 0xFF8080A0, 33, -16, "盔");
  state[kHat] = Worn(34, 22, 0xFFC04040, 31, -20, "帽");
}

}  // namespace test_support
