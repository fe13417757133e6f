#include "tests/support/demo_world_trade.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "tests/support/demo_world_art.h"

namespace test_support {
namespace {

using namespace demo_art;
using Library = std::map<int, LibraryImage>;

// A button at Index with its pressed look at Index + 1 (where free).
void Buttons(Library& lib, std::initializer_list<std::pair<int, std::string_view>> items, int w, int h) {
  for (const auto& [index, label] : items) {
    lib[index] = Button(w, h, label, 0);
    if (!lib.count(index + 1)) lib[index + 1] = Button(w, h, label, 2);
  }
}


constexpr double kPi = 3.14159265358979323846;

// The shop's emblem: a gold-rimmed seal with a gold ingot over its name and
// coins around it.
LibraryImage ShopEmblem() {
  Canvas c(140, 140);
  c.Disc(70, 70, 67, 0xFFE8C050, 0xFF5A3A10);
  c.Disc(70, 70, 60, 0xFF8A1A1A, 0xFFB08020);
  for (int k = 0; k < 12; ++k) {  // coins round the rim
    const double a = k * kPi / 6;
    c.Disc(70 + 52 * std::cos(a), 70 + 52 * std::sin(a), 4, 0xFFF0D060, 0xFF805010);
  }
  // The ingot: a boat-shaped base under a round top.
  c.FillEllipse(70, 64, 34, 14, 0xFF805010);
  c.FillEllipse(70, 62, 32, 12, 0xFFF0C040);
  c.FillEllipse(70, 52, 16, 14, 0xFF805010);
  c.FillEllipse(70, 52, 14.5, 12.5, 0xFFF8D860);
  c.FillEllipse(64, 47, 4, 3, 0xFFFFF8D0);
  c.Text(70, 84, "商铺", 0xFFE8A0, 18, true);
  return c.Take();
}

}  // namespace

void AddTradePictures(std::map<std::string, std::map<int, LibraryImage>>& libs) {
  Library& p1 = libs["Prguse_16"];
  Library& p3 = libs["Prguse3_16"];

  // Trade: the faces name their parts (the client writes the traders'
  // names in the title rows); the OK button carries its own caption.
  // (The player's frame reaches past the window's 228 pixels around its close button at 220.)
  p1[389] = FormPanel(240, 176, "", {{18, 136, "金币"}});
  p1[390] = FormPanel(228, 176, "", {{18, 136, "金币"}});
  p1[371] = Button(16, 16, "X", 0);
  // The gold button of both trade windows, left of the gold amount.
  p1[28] = Button(46, 16, "金币", 0);

  // The shopkeeper's sell, repair and storage window: its button shows its
  // own picture only while pressed, so the face carries the item's place and OK.
  {
    Canvas c(138, 180);
    c.Paste(Panel(138, 180, ""), 0, 0);
    c.FrameRect(27, 67, 61, 52, 0xFFB09050, 2);
    c.Paste(Button(36, 35, "OK", 0), 82, 140);
    p1[392] = c.Take();
  }

  // The stall: its grid's cells (5 x 4 of 38 x 32 at (45, 105)); the price
  // window (its OK and Cancel write their names on their own pictures).
  {
    // (The frame reaches past the window's 280 pixels around its close button at 268.)
    Canvas c(290, 313);
    c.Paste(FormPanel(290, 313, "个人摊位", {}), 0, 0);
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 5; ++col) c.FrameRect(45 + col * 38, 105 + row * 32, 38, 32, 0xFFB09050, 1);
    libs["L_Prguse"][5] = c.Take();
  }
  {
    Canvas c(216, 130);
    c.Paste(FormPanel(216, 130, "价格窗口", {{40, 38, "价格"}}), 0, 0);
    c.FrameRect(87, 33, 100, 27, 0xFFB09050, 1);  // around the price field at (90, 36)
    libs["L_Prguse"][6] = c.Take();
  }

  // Consignment.
  // The seller's window: its OK and Cancel show their own pictures only
  // while pressed, so the face carries them, the grid and the two fields.
  {
    Canvas c(208, 200);
    c.Paste(FormPanel(208, 200, "寄售出售", {{20, 110, "买家"}, {20, 140, "元宝"}}), 0, 0);
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 5; ++col) c.FrameRect(10 + col * 38, 27 + row * 32, 38, 32, 0xFFB09050, 1);
    c.FrameRect(91, 109, 92, 20, 0xFFB09050, 1);
    c.FrameRect(91, 139, 40, 20, 0xFFB09050, 1);
    for (const auto& [x, label] : {std::pair{87, "OK"}, std::pair{148, "Cancel"}})
      c.Paste(Button(48, 18, label, 0), x, 170);
    p3[209] = c.Take();
  }
  p3[277] = FormPanel(304, 215, "", {});
  Buttons(p3, {{210, "OK"}, {212, "Cancel"}}, 48, 18);
  Buttons(p3, {{247, "确定购买"}, {249, "取消收购"}}, 68, 18);
  Buttons(p3, {{251, "Cancel"}}, 64, 21);

  // Shop: the face carries the tab names and the column of offers.
  // (The page arrows show their own pictures only while pressed: the face carries them.)
  {
    Canvas c(628, 404);
    c.Paste(FormPanel(628, 404, "", {{186, 14, "首饰"}, {244, 14, "补给"}, {302, 14, "强化"}, {360, 14, "好友"},
                                     {418, 14, "限量"}, {540, 40, "特价"}}),
         0, 0);
    c.Text(88, 9, "商铺", 0xFFE0A0, 14, true);
    c.Paste(Button(30, 20, "<", 0), 199, 343);
    c.Paste(Button(30, 20, ">", 0), 253, 343);
    p3[298] = c.Take();
  }
  for (int t = 0; t < 5; ++t) {
    static constexpr std::string_view kTabs[] = {"首饰", "补给", "强化", "好友", "限量"};
    p3[299 + t] = Button(56, 16, kTabs[t], 2);
  }
  p3[304] = Button(56, 20, "购买", 0);
  p3[305] = Button(56, 20, "赠送", 0);
  p3[306] = Button(56, 20, "关闭", 0);
  p3[307] = Button(56, 20, "关闭", 2);
  p3[313] = Button(64, 19, "兑换", 0);
  p3[314] = Button(64, 19, "兑换", 2);
  p3[315] = Button(60, 20, "E系统", 0);
  p3[316] = Button(60, 20, "E系统", 2);
  libs["Effect"][380] = ShopEmblem();
}

}  // namespace test_support
