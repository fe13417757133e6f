#include "tests/support/demo_world_npc_games.h"

#include <array>
#include <string>
#include <string_view>

#include "tests/support/demo_world_art.h"

namespace test_support {
namespace {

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

// (Dark letters on the light page, plain: an outline would run their strokes together.)
LibraryImage Page(int number) {
  Canvas c(440, 280, 0xFFE8DCC0);
  c.FrameRect(0, 0, 440, 280, 0xFF806040, 2);
  c.Text(220, 16, "潜龙笔记 第" + std::string(1, static_cast<char>('1' + number)) + "页", 0x402010, 16, true, false);
  c.Text(220, 60, "潜龙之地，藏于山谷深处。", 0x402010, 14, true, false);
  c.Disc(220, 170, 50, 0xFF607040);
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

  // Treasure box: the closed box and its opening, the ring, the cards and the grid.
  for (int f = 0; f < 7; ++f) {
    Canvas c(300, 250);
    c.FillRect(60, 80 - f * 6, 180, 50 + f * 6, 0xFF805020);
    c.FillRect(60, 130, 180, 100, 0xFF603010);
    c.FrameRect(60, 80 - f * 6, 180, 150 + f * 6, 0xFFE0C060, 3);
    c.Text(150, 170, "宝箱", 0xFFE0C060, 16, true);
    Put(p3, 520 + f, c.Take());
    Put(p3, 527 + f, Glow(60, f, 0xFFFFD040));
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
  Put(uib, 20, Face(528, 371, ""));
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
