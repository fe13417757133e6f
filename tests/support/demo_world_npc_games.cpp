#include "tests/support/demo_world_npc_games.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "tests/support/demo_world_art.h"

namespace test_support {
namespace {

constexpr double kPi = 3.14159265358979323846;

using namespace demo_art;
using Library = std::map<int, LibraryImage>;

void Put(Library& lib, int index, LibraryImage image) {
  if (!lib.count(index)) lib[index] = std::move(image);
}

// A window face: the panel look, a title and framed areas.
LibraryImage Face(int w, int h, std::string_view title, std::initializer_list<std::array<int, 4>> areas = {}) {
  Canvas c(w, h);
  c.Gradient(0, 0, w, h, 0xF0383040, 0xF0181420);
  c.FrameRect(0, 0, w, h, 0xFFB09050, 3);
  c.FrameRect(4, 4, w - 8, h - 8, 0xFF605030, 1);
  if (!title.empty()) c.Text(w / 2, 8, title, 0xFFE0A0, 14, true);
  for (const auto& a : areas) {
    c.FillRect(a[0], a[1], a[2], a[3], 0xC0101018);
    c.FrameRect(a[0], a[1], a[2], a[3], 0xFF605030, 1);
  }
  return c.Take();
}

void Buttons(Library& lib, int index, int w, int h, std::string_view label) {
  Put(lib, index, Button(w, h, label, 0));
  Put(lib, index + 1, Button(w, h, label, 2));
}

LibraryImage Figure(uint32_t colour, std::string_view label, int tilt = 0) {
  Canvas c(80, 70, 0xFF202028);
  c.FrameRect(0, 0, 80, 70, 0xFFB09050, 2);
  c.Disc(40 + tilt, 26, 13, colour);
  c.FillEllipse(40, 60, 22, 14, colour);
  c.Text(40, 2, label, 0xFFFFFF, 12, true);
  return c.Take();
}

LibraryImage Jar(uint32_t colour, uint32_t light = 0) {
  Canvas c(40, 50);
  if (light) c.FillEllipse(20, 28, 20, 24, light);
  c.FillEllipse(20, 30, 15, 17, colour);
  c.FillRect(13, 6, 14, 8, 0xFF805030);
  c.Text(20, 24, "酒", 0xFFFFFF, 12, true);
  return c.Take();
}

constexpr uint32_t kSkin = 0xFFF4CCA0, kSkinEdge = 0xFF6A3820;

void Finger(Canvas& c, double x0, double y0, double x1, double y1, double width = 5) {
  c.Line(x0, y0, x1, y1, width + 2, kSkinEdge);
  c.Line(x0, y0, x1, y1, width, kSkin);
}

enum class HandShape { Fist, Scissors, Paper };

// A hand of the drinking game on its coloured disc, seen from the back: a
// fist of four knuckles, two fingers spread as scissors, or an open hand.
LibraryImage Hand(HandShape shape, uint32_t colour) {
  Canvas c(40, 40);
  c.Disc(20, 20, 18, colour);
  if (shape == HandShape::Scissors) {
    Finger(c, 17, 24, 11, 6);
    Finger(c, 22, 24, 29, 6);
  } else if (shape == HandShape::Paper) {
    Finger(c, 14, 24, 9, 8, 4);
    Finger(c, 18, 23, 16, 4, 4);
    Finger(c, 22, 23, 24, 4, 4);
    Finger(c, 26, 24, 31, 8, 4);
    Finger(c, 25, 29, 34, 24, 4);  // the thumb
  }
  c.FillEllipse(20, 27, 10, 8, kSkinEdge);
  c.FillEllipse(20, 27, 9, 7, kSkin);
  if (shape != HandShape::Paper) {
    // The folded fingers' knuckles (all four of the fist, the last two of the scissors) and the thumb across.
    const int first = shape == HandShape::Fist ? 0 : 2;
    for (int k = first; k < 4; ++k) c.Disc(12.5 + 5 * k, 20, 3, kSkin, kSkinEdge);
    Finger(c, 12, 28, 22, 26, 4);
  }
  return c.Take();
}

LibraryImage Card(bool back) {
  // (Opaque: a widget takes the mouse only on its picture's opaque pixels.)
  Canvas c(40, 40);
  c.FillRect(2, 2, 36, 36, back ? 0xFF803020 : 0xFF282830);
  c.FrameRect(2, 2, 36, 36, 0xFFE0C060, 2);
  if (back) c.Text(20, 13, "?", 0xFFE0C060, 12, true);
  return c.Take();
}

// A notebook page: aged paper with its title, three lines of the tale and
// a drawing of what the page tells. (Dark letters on the light page, plain:
// an outline would run their strokes together.)
LibraryImage Page(int number) {
  Canvas c(440, 280, 0xFFE8DCC0);
  uint32_t seed = 31u + static_cast<uint32_t>(number) * 7u;
  for (int n = 0; n < 900; ++n) {  // the paper's grain and stains
    seed = seed * 1103515245u + 12345u;
    c.Pixel(static_cast<int>(seed >> 8) % 440, static_cast<int>(seed >> 20) % 280, (seed & 1) ? 0xFFD8C8A8 : 0xFFF0E6D0);
  }
  c.Gradient(0, 0, 440, 10, 0xFFC8B490, 0x00E8DCC0);
  c.FrameRect(0, 0, 440, 280, 0xFF806040, 2);
  c.FrameRect(6, 6, 428, 268, 0xFFB09870, 1);
  static const char* const kLines[5][3] = {
      {"潜龙之地，藏于山谷深处。", "群山环抱，云雾不散，", "唯有识路之人方能寻得。"},
      {"谷口有一石碑，刻有古文。", "碑下泉水清冽，", "传说饮之可明心见性。"},
      {"沿溪而上，可见一洞。", "洞中幽暗，有龙吟之声，", "胆怯者不敢近前。"},
      {"洞内石壁绘有地图，", "指向谷中一座古门，", "门上九龙盘绕。"},
      {"古门之后便是潜龙之地。", "勇者若已准备妥当，", "可请村长引路前往。"}};
  const std::string title = "潜龙笔记 第" + std::string(1, static_cast<char>('1' + number)) + "页";
  c.Text(220, 14, title, 0x402010, 16, true, false);
  c.Line(120, 36, 320, 36, 1, 0xFF806040);
  for (int k = 0; k < 3; ++k) c.Text(24, 50 + 20 * k, kLines[number % 5][k], 0x402010, 14, false, false);
  // The drawing, in ink and wash, in the lower part of the page.
  constexpr uint32_t kInk = 0xFF3A2A1A, kWash = 0xFF9AA890;
  const int top = 120;
  c.FrameRect(40, top, 360, 140, 0xFF806040, 1);
  switch (number % 5) {
    case 0:  // mountains around a misty valley
      for (int k = 0; k < 5; ++k) c.Triangle(42 + k * 64, top + 138, 142 + k * 64, top + 138, 92 + k * 64, top + 30 + (k % 2) * 30, kWash);
      for (int k = 0; k < 5; ++k) c.Line(92 + k * 64, top + 30 + (k % 2) * 30, 42 + k * 64, top + 138, 1.5, kInk);
      for (int k = 0; k < 3; ++k) c.FillEllipse(150 + k * 70, top + 100 + k * 6, 50, 7, 0xC0F0ECE0);
      break;
    case 1:  // the stone tablet and the spring
      c.FillRect(180, top + 30, 60, 90, 0xFFB0A890);
      c.FrameRect(180, top + 30, 60, 90, kInk, 2);
      for (int y = top + 44; y < top + 110; y += 12) c.Line(192, y, 228, y, 1, kInk);
      c.FillEllipse(290, top + 118, 50, 12, 0xFF8AB0C8);
      break;
    case 2:  // the cave in the cliff
      c.Triangle(60, top + 138, 380, top + 138, 220, top + 20, kWash);
      c.FillEllipse(220, top + 110, 40, 30, 0xFF201810);
      c.FillRect(180, top + 110, 80, 28, 0xFF201810);
      for (int k = 0; k < 4; ++k) c.Line(80 + k * 30, top + 138, 110 + k * 30, top + 90, 1, kInk);
      break;
    case 3:  // the map with the way marked
      c.FillRect(70, top + 14, 300, 112, 0xFFD8C8A0);
      c.FrameRect(70, top + 14, 300, 112, kInk, 1);
      for (int k = 0; k < 10; ++k) c.Disc(90 + k * 27, top + 100 - 60 * std::sin(k * 0.4), 2, 0xFFB02020, 0);
      c.Text(340, top + 24, "门", 0xB02020, 14, true, false);
      break;
    default:  // the gate with the dragons coiled round it
      c.FillRect(160, top + 30, 120, 108, 0xFF5A4030);
      c.FillRect(176, top + 50, 88, 88, 0xFF201810);
      c.FrameRect(160, top + 30, 120, 108, kInk, 2);
      for (double t = 0; t < 1; t += 0.01) c.Disc(160 + 120 * t, top + 30 + 8 * std::sin(t * 6 * kPi), 3, 0xFF3A6A4A, 0);
      break;
  }
  return c.Take();
}

// The notebook: a leather cover round the page with its name at the top.
LibraryImage NotebookCover() {
  Canvas c(528, 371);
  c.Gradient(0, 0, 528, 371, 0xFF6A3A1E, 0xFF3A1E0E);
  uint32_t seed = 5;
  for (int n = 0; n < 2500; ++n) {
    seed = seed * 1103515245u + 12345u;
    c.Pixel(static_cast<int>(seed >> 8) % 528, static_cast<int>(seed >> 20) % 371, (seed & 1) ? 0xFF7A4828 : 0xFF30180A);
  }
  c.FrameRect(0, 0, 528, 371, 0xFFD8B060, 3);
  c.FrameRect(8, 24, 512, 339, 0xFFA07840, 1);
  for (int corner = 0; corner < 4; ++corner) {
    const int x = corner % 2 ? 500 : 12, y = corner / 2 ? 343 : 28;
    c.Disc(x + 8, y + 8, 7, 0xFFE8C060, 0xFF604010);
  }
  c.FillRect(43 - 4, 30 - 4, 448, 288, 0xFF2A160A);  // under the page
  c.Text(264, 5, "潜龙笔记", 0xF0D080, 14, true);
  return c.Take();
}

// The light the treasure box's retry button shows instead of its picture
// (drawn 10 left of and 20 above the 50 x 30 button): the button's caption
// in its middle.
LibraryImage RetryGlow(int frame) {
  LibraryImage glow = Glow(70, frame, 0xFF40A0FF);
  Canvas c(70, 70);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 70; ++x) c.Pixel(x, y, glow.picture.At(x, y));
  c.Text(35, 29, "重试", 0xFFFFFF, 12, true);
  return c.Take(glow.px, glow.py);
}

LibraryImage Token(std::string_view label, uint32_t colour) {
  Canvas c(40, 40);
  c.Disc(20, 20, 17, colour);
  c.Text(20, 13, label, 0xFFFFFF, 12, true);
  return c.Take();
}



// A wooden chest with iron bands, gold corners and a lock, seen from the
// front a little from above, on a 300 x 250 picture; `open` 0..6 lifts its
// lid (tilting back) and lets the gold inside show.
LibraryImage Chest(int open) {
  Canvas c(300, 250);
  constexpr uint32_t kWood = 0xFF8A5428, kWoodDark = 0xFF5A3418, kIron = 0xFF3A3A44, kGold = 0xFFE8C050;
  const int left = 62, right = 238, bodyTop = 120, bodyBottom = 214;
  // The back of the lid's inside and the gold, once it opens.
  const int lift = open * 9;
  if (open > 0) {
    c.FillRect(left + 4, bodyTop - lift - 4, right - left - 8, lift + 8, 0xFF2A1408);
    for (int k = 0; k < 14; ++k)
      c.Disc(left + 20 + (k * 37) % (right - left - 40), bodyTop - 2 - (k % 3) * 4, 6, 0xFFF0C840, 0xFF805010);
  }
  // The body: planks, bands, rivets.
  c.Gradient(left, bodyTop, right - left, bodyBottom - bodyTop, kWood, kWoodDark);
  for (int x = left + 22; x < right; x += 22) c.FillRect(x, bodyTop, 2, bodyBottom - bodyTop, kWoodDark);
  c.FrameRect(left, bodyTop, right - left, bodyBottom - bodyTop, 0xFF201008, 2);
  for (int x : {left + 30, right - 38}) {
    c.FillRect(x, bodyTop, 8, bodyBottom - bodyTop, kIron);
    for (int y = bodyTop + 8; y < bodyBottom; y += 16) c.Disc(x + 4, y, 1.6, 0xFFB0B0C0, 0);
  }
  for (int corner = 0; corner < 4; ++corner) {  // gold corner plates
    const int x = corner % 2 ? right - 16 : left, y = corner / 2 ? bodyBottom - 16 : bodyTop;
    c.FillRect(x, y, 16, 16, kGold);
    c.FrameRect(x, y, 16, 16, 0xFF805010, 1);
  }
  // The lid: a rounded top, tilting back (thinner) as it rises.
  const int lidBottom = bodyTop - lift, lidH = std::max(10, 46 - open * 6);
  for (int y = 0; y < lidH; ++y) {
    const double t = static_cast<double>(y) / lidH;
    const int inset = static_cast<int>(18 * (1 - std::sin(t * kPi / 2)));
    const uint32_t wood = open > 0 ? 0xFF6A3C1C : (y < lidH / 3 ? 0xFFA06830 : kWood);
    c.FillRect(left + inset, lidBottom - lidH + y, right - left - 2 * inset, 1, wood);
  }
  c.FillRect(left - 2, lidBottom - 8, right - left + 4, 8, kIron);
  for (int x = left + 8; x < right; x += 20) c.Disc(x, lidBottom - 4, 1.6, 0xFFB0B0C0, 0);
  for (int x : {left + 30, right - 38}) c.FillRect(x, lidBottom - lidH + 6, 8, lidH - 6, kIron);
  // The lock on the front: a gold plate with a keyhole.
  c.FillRect(136, bodyTop - 6, 28, 34, kGold);
  c.FrameRect(136, bodyTop - 6, 28, 34, 0xFF805010, 2);
  c.Disc(150, bodyTop + 6, 4, 0xFF201008, 0);
  c.Triangle(147, bodyTop + 8, 153, bodyTop + 8, 150, bodyTop + 20, 0xFF201008);
  // Its name on a plate below.
  c.FillRect(110, 224, 80, 22, 0xE0201810);
  c.FrameRect(110, 224, 80, 22, kGold, 1);
  c.Text(150, 228, "宝箱", 0xF0D070, 14, true);
  return c.Take();
}

// The light out of the opening chest, blended additively over it: black
// (adding nothing) but for rays from the lid's gap that grow as it opens.
LibraryImage ChestLight(int open) {
  Canvas c(300, 250, 0xFF000000);
  if (open == 0) {
    c.Disc(150, 126, 3, 0xFF403010, 0);  // a glint at the lock
    return c.Take();
  }
  const double gapY = 120 - open * 9;
  for (int ray = 0; ray < 9; ++ray) {
    const double a = kPi * (0.15 + 0.7 * ray / 8.0);
    const double len = 30 + open * 14;
    c.Line(150 + 70 * std::cos(a) * 0.9, gapY, 150 - std::cos(a) * (70 + len), gapY - std::sin(a) * len, 3 + open / 2,
           0xFF000000 | (static_cast<uint32_t>(20 + open * 12) * 0x010100u));
  }
  c.FillEllipse(150, gapY + 4, 60 + open * 4, 6 + open, 0xFF000000 | (static_cast<uint32_t>(30 + open * 14) * 0x010100u));
  return c.Take();
}

}  // namespace

void AddNpcGamePictures(std::map<std::string, Library>& libs) {
  Library& p1 = libs["Prguse_16"];
  Library& p2 = libs["Prguse2_16"];
  Library& p3 = libs["Prguse3_16"];
  Library& ui = libs["ui"];
  Library& uib = libs["UIB"];
  Library& items = libs["Items"];

  // Quest log and guide.
  Put(p1, 270, Face(332, 390, "任务", {{{20, 64, 268, 116}}, {{20, 211, 268, 132}}}));
  Buttons(p1, 281, 60, 20, "");
  Put(p2, 574, Edge(16, 16, 0));
  Put(ui, 1260, Face(376, 400, "提示", {{{20, 50, 80, 306}}, {{120, 86, 216, 270}}}));
  // An entry's box holds its two lines (at 5 and 19 pixels from its top).
  Put(ui, 1262, Button(70, 36, "", 2));
  Put(ui, 1263, Button(70, 36, "", 0));
  Put(ui, 1264, Button(70, 36, "", 1));
  Put(ui, 1265, Bar(50, 2, 0xFFB09050));
  Buttons(ui, 1266, 28, 16, "引");  // the bottom strip's guide button

  // Treasure box: the closed box and its opening (the lid rising frame by
  // frame), with the light that shines out of it blended over it.
  for (int f = 0; f < 7; ++f) {
    Put(p3, 520 + f, Chest(f));
    Put(p3, 527 + f, ChestLight(f));
  }
  Put(p3, 510, Face(200, 220, "宝箱"));
  Put(p3, 511, Button(50, 30, "重试", 0));
  Put(p3, 512, Button(50, 30, "重试", 2));
  Put(p3, 513, Edge(50, 50, 15));
  Put(p3, 514, Card(false));
  for (int f = 0; f < 4; ++f) Put(p3, 515 + f, RetryGlow(f));
  Put(p2, 210, Face(220, 280, "宝箱"));
  Buttons(p2, 212, 14, 14, "x");
  Buttons(p2, 215, 90, 26, "启动");
  Buttons(p2, 217, 50, 30, "重试");  // the retry button's look after the third spin
  for (int f = 0; f < 10; ++f) {
    Put(p2, 230 + f, Glow(80, f % 4, 0xFF60FF60));
    Put(p2, 240 + f, Glow(80, f % 4, 0xFF60C0FF));
    Put(p2, 250 + f, Glow(40, f % 4, 0xFFFFFFFF));
  }
  for (int f = 0; f < 6; ++f) Put(p2, 260 + f, Glow(50, f % 4, 0xFFFFA040));
  Put(p1, 870, Face(480, 170, "宝箱"));
  Put(p1, 871, Card(false));
  Put(p1, 872, Card(true));
  Buttons(p1, 873, 80, 22, "");
  Put(p1, 875, Face(330, 300, "宝箱"));
  Put(p1, 876, Token("已", 0xC0404040));
  for (int f = 0; f < 12; ++f) Put(p1, 910 + f, Glow(90, f % 4, 0xFFFFE080));
  Put(items, 5, Token("钥", 0xFFC0A030));
  Put(items, 6, Jar(0xFF704020));
  Put(items, 7, Token("箱", 0xFF805020));
  Put(items, 1185, Token("望", 0xFF4080C0));
  Put(items, 1186, Token("经", 0xFF40A040));
  Put(items, 1187, Token("钻", 0xFF60C0E0));
  Put(items, 1588, Token("符", 0xFFC04040));

  // Notes.
  Put(uib, 20, NotebookCover());
  Buttons(uib, 21, 17, 16, "x");
  Put(uib, 23, Button(60, 18, "下一页", 2));
  Put(uib, 24, Button(60, 18, "下一页", 0));
  Put(uib, 25, Button(60, 18, "上一页", 2));
  Put(uib, 26, Button(60, 18, "上一页", 0));
  for (int page = 0; page < 5; ++page) Put(uib, 27 + page, Page(page));
  Put(uib, 32, Button(108, 21, "前往潜龙", 2));
  Put(uib, 33, Button(108, 21, "前往潜龙", 0));
  for (int kind = 1; kind <= 5; ++kind) Put(uib, 33 + kind, Face(544, 287, "潜龙NPC"));

  // Drinking game.
  Put(p2, 341, Face(450, 360, "斗酒", {{{90, 130, 270, 110}}}));
  Put(p2, 340, Face(420, 300, "请酒", {{{100, 120, 200, 110}}}));
  Put(p2, 329, Jar(0xFF704020, 0x80FFFF80));
  Put(p2, 363, Jar(0xFF704020));
  for (int kind = 0; kind < 3; ++kind) Put(p2, 342 + kind, Figure(0xFF40A0C0 + kind * 0x2000, "酒鬼"));
  Put(p2, 337, Figure(0xFFC08040, "勇士"));
  Put(p2, 338, Figure(0xFFE080C0, "勇士"));
  const HandShape hands[] = {HandShape::Fist, HandShape::Scissors, HandShape::Paper};
  for (int i = 0; i < 3; ++i) {
    Put(p2, 348 + 2 * i, Hand(hands[i], 0xFF8C6440));
    Put(p2, 345 + i, Hand(hands[i], 0xFFB86830));
    Put(p2, 366 + i, Hand(hands[i], 0xFF4878A8));
  }
  Put(p2, 334, Token("平", 0xFF808080));
  Put(p2, 335, Token("赢", 0xFF40A040));
  Put(p2, 336, Token("输", 0xFFC04040));
  Put(p2, 339, Face(450, 360, ""));
  Buttons(p2, 354, 50, 24, "饮酒");
  Buttons(p2, 356, 50, 24, "离开");
  Buttons(p2, 358, 50, 24, "出拳");
  Put(p2, 361, Glow(40, 0, 0xFFFFE060));
  Put(p2, 362, Glow(40, 2, 0xFFFFE060));
  Put(p2, 364, Token("酒", 0xFF805030));
  Put(p2, 365, Edge(60, 60, 15));
  Put(p2, 369, Bar(200, 10, 0xFFE04040));
  for (int f = 0; f <= 15; ++f) {
    Put(p2, 370 + f, Figure(0xFF40A0C0, "喝", f % 3 - 1));
    Put(p2, 390 + f, Figure(0xFF60A0C0, "喝", f % 3 - 1));
    Put(p2, 410 + f, Figure(0xFF80A0C0, "喝", f % 3 - 1));
    Put(p2, 429 + f, Figure(0xFFC08040, "喝", f % 3 - 1));
    Put(p2, 449 + f, Figure(0xFFE080C0, "喝", f % 3 - 1));
  }
}

}  // namespace test_support
