#include "tests/support/demo_world_character.h"

#include "client/state/library_lookups.h"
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

// The equipment page's picture, drawn whole at (15, 90) of the state window:
// the window's own background there, the figure's box and a frame for each
// equipment slot (the slots' places in the window, 34 x 31).
LibraryImage EquipPage(const LibraryImage& window, bool female) {
  constexpr int kLeft = 15, kTop = 90;
  static constexpr int kSlots[][2] = {{66, 317},  {243, 197}, {243, 157}, {23, 197},  {23, 157},
                                      {243, 237}, {23, 237},  {243, 277}, {23, 277},  {23, 317},
                                      {111, 317}, {155, 317}, {245, 317}, {201, 317}};
  Canvas c(266, 260);
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 266; ++x) c.Pixel(x, y, window.picture.At(kLeft + x, kTop + y));
  const LibraryImage figure = Silhouette(female);
  for (int y = 0; y < figure.picture.height; ++y)
    for (int x = 0; x < figure.picture.width; ++x) c.Pixel(x, y, figure.picture.At(x, y));
  for (const auto& [x, y] : kSlots) {
    c.FillRect(x - kLeft, y - kTop, 34, 31, 0xFF1A2440);
    c.FrameRect(x - kLeft, y - kTop, 34, 31, 0xFFB09050);
  }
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
  ui[2442] = EquipPage(ui[2440], false), ui[2443] = EquipPage(ui[2440], true);
  ui[2446] = EquipPage(ui[2444], false), ui[2447] = EquipPage(ui[2444], true);
  ui[101] = Frame(44, 26, 0xFF30281C), ui[102] = Frame(44, 26, 0xFF60401C);
  ui[2796] = Frame(19, 92, 0xFF302820), ui[2797] = Frame(19, 92, 0xFF504030);
  ui[2104] = demo_art::Button(36, 18, "点击", 0), ui[2494] = demo_art::Button(36, 18, "点击", 0);
  ui[2105] = demo_art::Button(36, 18, "点击", 2), ui[2495] = demo_art::Button(36, 18, "点击", 2);
  ui[106] = Frame(31, 33, 0xFF202020);
  ui[1461] = Frame(51, 49, 0xFF202830);
  prg[734] = Frame(70, 10, 0xFF202020);
  prg[735] = demo_art::Bar(66, 6, 0xFF40C040);
  prg[739] = demo_art::Button(40, 18, "强化", 0), prg[740] = demo_art::Button(40, 18, "强化", 2);
  prg[738] = demo_art::Button(40, 18, "强化", 1);
  prg[730] = demo_art::Panel(276, 253, "强化");  // (past the window's 256 pixels around its close button at 255)
  prg[731] = Frame(36, 36, 0xFF202020), prg[733] = Frame(224, 60, 0xFF181818), prg[736] = Frame(120, 12, 0xFF101010);
  prg[737] = demo_art::Bar(116, 8, 0xFF40A0E0);
  prg[732] = Frame(64, 62, 0xFF181818);
  prg[743] = demo_art::Button(72, 28, "修炼", 0);
  prg[744] = demo_art::Button(72, 28, "修炼", 2);
  prg3[126] = demo_art::Panel(372, 179, "魔法快捷键");
  static const char* const keys[8] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
  for (int i = 0; i < 8; ++i) {
    prg[232 + 2 * i] = demo_art::Button(32, 30, keys[i], 0);
    prg[233 + 2 * i] = demo_art::Button(32, 30, keys[i], 2);
    const std::string ctrl = std::string("Ctr+") + keys[i];
    prg3[132 + 2 * i] = demo_art::Button(32, 30, ctrl, 0);
    prg3[133 + 2 * i] = demo_art::Button(32, 30, ctrl, 2);
  }
  prg3[129] = demo_art::Button(40, 30, "N", 0), prg3[130] = demo_art::Button(40, 30, "N", 2);
  prg3[127] = demo_art::Button(40, 30, "确定", 0), prg3[128] = demo_art::Button(40, 30, "确定", 2);
  // The dialog draws a key's picture only while it is chosen or pressed: its
  // face carries every key (F1..F8 above Ctrl+F1..F8, "N" and OK at the right).
  {
    const LibraryImage face = demo_art::Panel(372, 179, "魔法快捷键");
    demo_art::Canvas c(372, 179);
    auto put = [&](const LibraryImage& piece, int x0, int y0) {
      for (int y = 0; y < piece.picture.height; ++y)
        for (int x = 0; x < piece.picture.width; ++x) c.Pixel(x0 + x, y0 + y, piece.picture.At(x, y));
    };
    put(face, 0, 0);
    static constexpr int kKeyX[8] = {25, 57, 89, 121, 160, 192, 224, 256};
    for (int i = 0; i < 8; ++i) {
      put(prg[232 + 2 * i], kKeyX[i], 78);
      put(prg3[132 + 2 * i], kKeyX[i], 120);
    }
    put(prg3[129], 296, 78);
    put(prg3[127], 296, 120);
    prg3[126] = c.Take();
  }
  // Skill icons of the demo skills (effects 1 and 2, the trainable 12 and
  // 111, the hero's 26 and the pet's 0): where the skill pages and the key
  // dialog find them, with the pressed look next, and where the strengthen
  // window finds them (twice the effect).
  auto& icons = libs["MagIcon-16"];
  static const struct { uint8_t effect; const char* label; uint32_t colour; } skills[] = {
      {1, "火", 0xFFE04020}, {2, "愈", 0xFF40C060},  {12, "刺", 0xFFC0C0C0},
      {111, "剑", 0xFF4080E0}, {26, "烈", 0xFFE08020}, {0, "熊", 0xFF806040}};
  for (const auto& s : skills) {
    int32_t page = 0;
    GetMagicIcon(s.effect, 0, 0, false, page);
    const LibraryImage icon = GearIcon(s.label, s.colour);
    for (int32_t index : {page, page + 1, 2 * s.effect}) icons[index] = icon;
  }

  // The equipment: bag pictures and figure pictures.
  auto& items = libs["Items"];
  auto& state = libs["StateItem"];
  static const struct { int look; const char* label; uint32_t colour; } gear[] = {
      {kHelmet, "盔", 0xFF8080A0}, {kNecklace, "链", 0xFFE0C040}, {kBracelet, "镯", 0xFFC08040},
      {kRing, "戒", 0xFFE0E040}, {kAmulet, "符", 0xFFE0A0E0},  {kBelt, "带", 0xFF806040},
      {kBoots, "靴", 0xFF604020}, {kCharm, "宝", 0xFF40E0E0},  {kLight, "烛", 0xFFFFE080},
      {kJade, "玉", 0xFF40E080},  {kSword, "剑", 0xFFD0D0E0},  {kRobe, "衣", 0xFF3050C0},
      {kHat, "帽", 0xFFC04040},   {kHorseCard, "马", 0xFFA06030}};
  for (const auto& g : gear) items[g.look] = GearIcon(g.label, g.colour);
  state[kSword] = Worn(16, 100, 0xFFD0D0E0, 64, -24, "剑");
  state[kRobe] = Worn(44, 90, 0xFF3050C0, 26, 10, "衣");
  state[kHelmet] = Worn(30, 24, 0xFF8080A0, 33, -16, "盔");
  state[kHat] = Worn(34, 22, 0xFFC04040, 31, -20, "帽");
  AddWeaponFigures(state);
  AddTalentIcons(icons);
  AddCharacterWindowPictures(libs);
}

void AddCharacterWindowPictures(std::map<std::string, std::map<int, LibraryImage>>& libs) {
  auto& ui = libs["ui"];
  auto& prg2 = libs["Prguse2_16"];
  // The jewelry box and the zodiac window with their slots drawn in. Both
  // stand against the state window's left edge, whose frame closes them on
  // the right.
  auto openFrame = [](Canvas& c, int w, int h) {
    c.FillRect(0, 0, w, 2, 0xFFB09050);
    c.FillRect(0, h - 2, w, 2, 0xFFB09050);
    c.FillRect(0, 0, 2, h, 0xFFB09050);
  };
  {
    Canvas c(211, 184, 0xFF1C1812);
    openFrame(c, 211, 184);
    c.Text(105, 20, "首饰盒", 0xE0C080, 12, true);
    for (int i = 0; i < 6; ++i) c.FrameRect(45 + 43 * (i % 3), 80 + 38 * (i / 3), 34, 31, 0xFF806030);
    ui[2496] = c.Take();
  }
  {
    static const char* const animals[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};
    Canvas c(262, 282, 0xFF1C1812);
    openFrame(c, 262, 282);
    c.Text(131, 16, "生肖界面", 0xE0C080, 12, true);
    c.FrameRect(70, 38, 120, 30, 0xFF806030);
    c.Text(130, 46, "生肖盒属性", 0xC0C0C0, 12, true);
    for (int i = 0; i < 12; ++i) {
      c.FrameRect(45 + 48 * (i % 4), 109 + 48 * (i / 4), 34, 31, 0xFF806030);
      c.Text(62 + 48 * (i % 4), 142 + 48 * (i / 4), animals[i], 0x909090, 12, true);
    }
    ui[2521] = c.Take();
  }
  prg2[275] = demo_art::Button(72, 24, "", 0), prg2[276] = demo_art::Button(72, 24, "", 2);
  // The mount window.
  libs["Prguse3_16"][492] = demo_art::Panel(276, 296, "坐骑");
  // The wear-and-use prompt and the badges.
  ui[2710] = demo_art::Panel(150, 130, "穿戴使用提示");
  ui[870] = ui[871] = ui[2084] = Frame(30, 30, 0xFF8030C0);
  libs["MagIcon-16"][558] = Frame(30, 30, 0xFFC0A030);
  // The pulse panel: frame, panorama, header, bar, titles, groups and points.
  ui[2091] = Frame(700, 305, 0xFF101820);
  ui[2094] = Frame(636, 299, 0xFF18202C);
  ui[2092] = Frame(32, 305, 0xFF202020);
  {
    Canvas c(2740, 229, 0xFF14202C);
    static const char* const dragons[9] = {"狴犴", "赑屃", "蒲牢", "睚眦", "囚牛", "麒麟", "狻猊", "负屃", "螭吻"};
    static const int centres[9] = {165, 455, 778, 1088, 1395, 1708, 1998, 2300, 2618};
    for (int i = 0; i < 9; ++i) {
      c.FillEllipse(centres[i], 130, 90, 60, 0xFF305070);
      // (Names of many strokes, drawn large enough to read.)
      c.Text(centres[i], 118, dragons[i], 0xE0E0A0, 20, true);
    }
    ui[2090] = c.Take();
  }
  ui[2093] = Frame(330, 40, 0xFF281C10);
  ui[1427] = Frame(124, 14, 0xFF101010), ui[1428] = demo_art::Bar(124, 14, 0xFF40C0E0);
  ui[2095] = demo_art::Button(60, 20, "返回", 0), ui[2096] = demo_art::Button(60, 20, "返回", 1);
  ui[2097] = demo_art::Button(60, 20, "返回", 2);
  ui[2101] = demo_art::Button(30, 30, "X", 0), ui[2102] = demo_art::Button(30, 30, "X", 1);
  ui[2103] = demo_art::Button(30, 30, "X", 2);
  ui[2098] = Frame(14, 14, 0xFF404040), ui[2099] = Frame(14, 14, 0xFF808080), ui[2100] = Frame(14, 14, 0xFFE0C040);
  // A page's title stands at (615, 40), under the group picture up to x 641:
  // its glyphs run down the visible strip to the right of that.
  static const char* const groups[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  for (int page = 1; page <= 9; ++page) {
    Canvas t(60, 64);
    const char* const glyphs[3] = {"第", groups[page - 1], "龙"};
    for (int g = 0; g < 3; ++g) t.Text(41, 4 + 20 * g, glyphs[g], 0xE0C080, 14, true);
    ui[2129 + page] = t.Take();
    ui[2139 + page] = Frame(250, 200, 0xFF1A2838);
  }
  for (int k = 0; k < 9; ++k) {
    ui[2160 + k] = demo_art::Button(60, 40, std::string(groups[k]) + "脉", 0);
    ui[2170 + k] = demo_art::Button(60, 40, std::string(groups[k]) + "脉", 1);
    ui[2180 + k] = demo_art::Button(60, 40, std::string(groups[k]) + "脉", 2);
  }
}

}  // namespace test_support
