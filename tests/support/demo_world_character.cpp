#include "tests/support/demo_world_character.h"

#include <algorithm>
#include <cmath>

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


constexpr double kPi = 3.14159265358979323846;

uint32_t Scaled(uint32_t argb, double f) {
  auto ch = [&](int shift) {
    return static_cast<uint32_t>(std::clamp(((argb >> shift) & 0xFF) * f, 0.0, 255.0)) << shift;
  };
  return (argb & 0xFF000000) | ch(16) | ch(8) | ch(0);
}

// The panorama's size: the frame part it lies on, and the widest scroll.
constexpr int kPanoramaW = 2740, kPanoramaH = 299;
// Where each dragon lies along the panorama (the middle of its region) and its colours.
struct DragonLook {
  int centre;
  uint32_t body, belly;
  bool left;  // its head to the left
  const char* name;
};
constexpr DragonLook kDragons[9] = {
    {165, 0xFF2E8A4E, 0xFFD8C070, false, "狴犴"},  {455, 0xFF3A6EB0, 0xFFD0D8E0, true, "赑屃"},
    {778, 0xFFB03A2A, 0xFFF0C060, false, "蒲牢"},  {1088, 0xFF7A3AA0, 0xFFE0B0E0, true, "睚眦"},
    {1395, 0xFFC08A20, 0xFFF8E8A0, false, "囚牛"}, {1708, 0xFF2A9A9A, 0xFFC0F0E0, true, "麒麟"},
    {1998, 0xFF8A8A98, 0xFFF0F0F8, false, "狻猊"}, {2300, 0xFF3A4A8A, 0xFFB0C0F0, true, "负屃"},
    {2618, 0xFF9A2A5A, 0xFFF0B0C0, false, "螭吻"}};

// A coiling dragon about 240 pixels long around (cx, cy): a tapering,
// scaled body in three waves, a spined back, four clawed legs, and a horned
// head with whiskers reaching for a glowing pearl.
void Dragon(Canvas& c, const DragonLook& d, double cy) {
  const double dir = d.left ? -1 : 1;
  const double tail = d.centre - dir * 120, neck = d.centre + dir * 82;
  auto at = [&](double t) {  // t 0 at the tail, 1 at the neck
    const double x = tail + (neck - tail) * t;
    const double y = cy + 26 * std::sin(t * 3 * kPi) * (0.4 + 0.6 * t) - 18 * t;
    return std::pair{x, y};
  };
  auto width = [](double t) { return 3 + 13 * std::sqrt(t); };
  const uint32_t dark = Scaled(d.body, 0.45), light = Scaled(d.body, 1.35);
  // Legs under the body at two humps, claws spread.
  for (double t : {0.32, 0.42, 0.72, 0.82}) {
    const auto [x, y] = at(t);
    const double fx = x + dir * 10, fy = y + width(t) + 18;
    c.Line(x, y, fx, fy, 6, dark);
    c.Line(x, y, fx, fy, 4, d.body);
    for (int k = -1; k <= 1; ++k) c.Line(fx, fy, fx + dir * 6 + k * 3, fy + 5, 1.5, 0xFFF0E8D0);
  }
  // Spines along the back.
  for (double t = 0.08; t < 0.97; t += 0.05) {
    const auto [x, y] = at(t);
    const double w = width(t);
    c.Triangle(x - 4, y - w + 2, x + 4, y - w + 2, x - dir * 3, y - w - 6 - w / 3, Scaled(d.belly, 0.8));
  }
  // The body: outline, colour, a lighter back line and the belly plates.
  for (int pass = 0; pass < 3; ++pass)
    for (double t = 0; t <= 1.0; t += 0.004) {
      const auto [x, y] = at(t);
      const double w = width(t);
      if (pass == 0) c.FillEllipse(x, y, w + 1.5, w + 1.5, 0xFF101008);
      if (pass == 1) c.FillEllipse(x, y, w, w, d.body);
      if (pass == 2) {
        c.FillEllipse(x, y + w * 0.45, w * 0.8, w * 0.45, d.belly);
        c.FillEllipse(x, y - w * 0.45, w * 0.5, w * 0.22, light);
      }
    }
  // Scales: small dark arcs across the body.
  for (double t = 0.1; t < 0.98; t += 0.025) {
    const auto [x, y] = at(t);
    const double w = width(t) * 0.5;
    c.Line(x - w / 2, y - w / 3, x, y + w / 4, 1, dark);
    c.Line(x, y + w / 4, x + w / 2, y - w / 3, 1, dark);
  }
  // The head at the neck: skull, snout, open jaw, eye, horns, mane and whiskers.
  const auto [hx0, hy0] = at(1.0);
  const double hx = hx0 + dir * 14, hy = hy0 - 4;
  for (int k = 0; k < 6; ++k)  // the mane behind the head
    c.Triangle(hx - dir * 10, hy - 10 + k * 4, hx - dir * 10, hy - 4 + k * 4, hx - dir * (30 + k % 2 * 6), hy - 12 + k * 6,
               Scaled(d.belly, 0.9));
  c.FillEllipse(hx, hy, 20, 13, 0xFF101008);
  c.FillEllipse(hx, hy, 18.5, 11.5, d.body);
  c.FillEllipse(hx + dir * 18, hy + 2, 13, 7.5, 0xFF101008);
  c.FillEllipse(hx + dir * 18, hy + 2, 11.5, 6.5, d.body);  // the snout
  c.Triangle(hx + dir * 6, hy + 8, hx + dir * 32, hy + 10, hx + dir * 26, hy + 20, 0xFF101008);  // the jaw
  c.Triangle(hx + dir * 8, hy + 9, hx + dir * 29, hy + 11, hx + dir * 24, hy + 17, 0xFFC02020);
  for (int k = 0; k < 3; ++k) c.Triangle(hx + dir * (12 + 6 * k), hy + 9, hx + dir * (15 + 6 * k), hy + 9,
                                         hx + dir * (13.5 + 6 * k), hy + 13, 0xFFFFFFFF);  // teeth
  c.Disc(hx + dir * 4, hy - 3, 3.2, 0xFFFFE040, 0xFF101008);
  c.Disc(hx + dir * 5, hy - 3, 1.4, 0xFF101008, 0);
  c.Disc(hx + dir * 26, hy - 1, 1.2, 0xFF101008, 0);  // the nostril
  c.Line(hx - dir * 4, hy - 9, hx - dir * 24, hy - 26, 3, 0xFFE8D8A0);  // horns
  c.Line(hx - dir * 14, hy - 18, hx - dir * 12, hy - 28, 2, 0xFFE8D8A0);
  c.Line(hx + dir * 2, hy - 10, hx - dir * 14, hy - 30, 3, 0xFFE8D8A0);
  for (int k = 0; k < 2; ++k)  // whiskers
    for (double s = 0; s < 1; s += 0.02) {
      const double x = hx + dir * (28 + 40 * s), y = hy + 4 + k * 4 + 10 * std::sin(s * 2 * kPi + k) * s;
      c.Pixel(static_cast<int>(x), static_cast<int>(y), 0xFFF8F0D0);
      c.Pixel(static_cast<int>(x), static_cast<int>(y) + 1, 0xFFF8F0D0);
    }
  // The pearl ahead of the mouth.
  const double px = hx + dir * 58, py = hy - 18;
  for (double r = 14; r > 0; r -= 2) c.FillEllipse(px, py, r, r, (static_cast<uint32_t>(20 + (14 - r) * 14) << 24) | 0xFFF0B0);
  c.Disc(px, py, 6, 0xFFFFF4D0, 0xFFC09040);
  c.Text(d.centre, 206, d.name, 0xFFE8A0, 16, true);
}

// The nine dragons under a night sky with mountains and clouds, the whole
// height of the frame part it is drawn on.
LibraryImage Panorama() {
  Canvas c(kPanoramaW, kPanoramaH);
  c.Gradient(0, 0, kPanoramaW, kPanoramaH, 0xFF101A38, 0xFF28485A);
  uint32_t seed = 77;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  for (int n = 0; n < 260; ++n) c.Pixel(next() % kPanoramaW, next() % 120, 0xFFE0E8FF);  // stars
  for (int x = -60; x < kPanoramaW + 60; x += 90 + static_cast<int>(next() % 70)) {  // far mountains
    const double h = 70 + next() % 60;
    c.Triangle(x - 110, 250, x + 110, 250, x, 250 - h, 0xFF1C3040);
    c.Triangle(x - 20, 250 - h * 0.8, x + 18, 250 - h * 0.75, x, 250 - h, 0xFF9AB0C0);  // snow
  }
  c.Gradient(0, 236, kPanoramaW, kPanoramaH - 236, 0xFF1A3A30, 0xFF0E2018);  // the ground
  for (int x = 0; x < kPanoramaW; x += 7) c.Line(x, 238, x + 3, 232 - next() % 6, 1, 0xFF2E5A40);
  for (int n = 0; n < 40; ++n) {  // clouds
    const double x = next() % kPanoramaW, y = 40 + next() % 150;
    for (int k = 0; k < 4; ++k) c.FillEllipse(x + k * 18, y + (k % 2) * 4, 26, 9, 0x40C8D8F0);
  }
  for (int i = 0; i < 9; ++i) Dragon(c, kDragons[i], 138 + (i % 2) * 8);
  // Thin gold lines between the dragons' places.
  for (int x : {295, 614, 941, 1244, 1547, 1865, 2137, 2460}) c.Line(x, 70, x, 228, 1, 0x60C0A060);
  return c.Take();
}

// A strip beside the panorama on which the mouse rests to scroll it: a
// bronze edge with an arrow pointing the way.
void ScrollStrip(Canvas& c, int x, int w, int h, bool left) {
  c.Gradient(x, 0, w, h, 0xFF3A2A18, 0xFF1A120A);
  c.FrameRect(x, 0, w, h, 0xFFB09050, 2);
  const double cx = x + w / 2.0, cy = h / 2.0;
  for (int k = 0; k < 3; ++k) {
    const double y = cy - 40 + k * 40, tip = left ? cx - 9 : cx + 9, back = left ? cx + 8 : cx - 8;
    c.Triangle(back, y - 12, back, y + 12, tip, y, 0xFFF0D080);
    c.Triangle(back + (left ? 2 : -2), y - 8, back + (left ? 2 : -2), y + 8, tip + (left ? 4 : -4), y, 0xFFB08030);
  }
}

// The panel's pictures: its frame with the left scroll strip, the frame part
// with the right strip, the panorama with the nine dragons, each dragon's
// lit and pressed look (its part of the panorama, aligned as the panel draws
// it), and the header plate.
void AddPulsePanorama(std::map<int, LibraryImage>& ui) {
  {
    Canvas c(700, 305, 0xFF141018);
    c.FrameRect(0, 0, 700, 305, 0xFFB09050, 2);
    ScrollStrip(c, 0, 32, 305, true);
    c.FillRect(32, 0, 636, 6, 0xFF3A2A18);
    c.FillRect(32, 299, 636, 6, 0xFF3A2A18);
    ui[2091] = c.Take();
  }
  ui[2094] = Frame(636, 299, 0xFF101A38);
  {
    Canvas c(32, 305);
    ScrollStrip(c, 0, 32, 305, false);
    ui[2092] = c.Take();
  }
  const LibraryImage panorama = Panorama();
  // Region r's highlight: drawn at panel row Y (panorama row Y - 6) from
  // panorama column O on, up to 290 columns and down to the band's end.
  static constexpr int kO[9] = {5, 276, 595, 902, 1215, 1526, 1845, 2120, 2435};
  static constexpr int kY[9] = {61, 65, 63, 57, 62, 62, 66, 63, 62};
  for (int r = 1; r <= 9; ++r)
    for (int pressed = 0; pressed < 2; ++pressed) {
      const int top = kY[r - 1] - 6, h = 236 - top;
      Canvas c(290, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < 290; ++x) {
          const int px = std::min(kO[r - 1] + x, kPanoramaW - 1);
          const uint32_t p = panorama.picture.At(px, top + y);
          c.Pixel(x, y, pressed ? (Scaled(p, 0.8) | 0x00300000) : Scaled(p, 1.45));
        }
      ui[2108 + 2 * r + pressed] = c.Take();
    }
  ui[2090] = panorama;
  {
    Canvas c(330, 40);
    c.Gradient(0, 0, 330, 40, 0xFF5A2A14, 0xFF2A120A);
    c.FrameRect(0, 0, 330, 40, 0xFFE0C070, 2);
    c.FrameRect(4, 4, 322, 32, 0xFF805830, 1);
    for (int x : {10, 320}) c.Disc(x, 20, 4, 0xFFE0C070, 0xFF402010);
    ui[2093] = c.Take();
  }
}


// The mount window: its name, the stall where the client draws the card's
// horse (centred on x 137 from y 60), the plate under the four lines of the
// card, and the plate of the three skills above the two buttons.
LibraryImage MountWindow() {
  Canvas c(276, 296);
  c.Paste(demo_art::Panel(276, 296, "坐骑"), 0, 0);
  c.Gradient(57, 34, 162, 108, 0xFF3A5A7A, 0xFF5A7A4A);  // sky over grass
  c.FillRect(57, 118, 162, 24, 0xFF4A6A30);
  c.FrameRect(56, 33, 164, 110, 0xFFB09050, 2);
  // The card's lines and the skills.
  c.FillRect(16, 144, 244, 70, 0xC0101018);
  c.FrameRect(16, 144, 244, 70, 0xFF605030, 1);
  c.FillRect(16, 222, 244, 36, 0xC0101018);
  c.FrameRect(16, 222, 244, 36, 0xFF605030, 1);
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
  state[3] = state[kRobe];  // the robe of the bag's own picture (布衣, look 3)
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
  libs["Prguse3_16"][492] = MountWindow();
  // The wear-and-use prompt and the badges.
  ui[2710] = demo_art::Panel(150, 130, "穿戴使用提示");
  ui[870] = ui[871] = ui[2084] = Frame(30, 30, 0xFF8030C0);
  libs["MagIcon-16"][558] = Frame(30, 30, 0xFFC0A030);
  // The pulse panel: frame, panorama, header, bar, titles, groups and points.
  AddPulsePanorama(ui);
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
