#include "tests/support/demo_world_feature.h"

#include <algorithm>

#include "tests/support/demo_item.h"
#include "tests/support/demo_world_art.h"
#include "tests/support/gate_script.h"

namespace test_support {
namespace {

using demo_art::Canvas;

// A window: a panel with frames where its item slots lie.
Canvas SlotCanvas(int w, int h, const char* title, std::initializer_list<std::pair<int, int>> slots, int sw = 34,
                  int sh = 31) {
  Canvas c(w, h, 0xFF1C1814);
  c.Gradient(2, 2, w - 4, 26, 0xFF5A4424, 0xFF2A2014);
  c.FrameRect(0, 0, w, h, 0xFFB09050, 2);
  c.Text(w / 2, 8, title, 0xF0D090, 12, true);
  for (auto [x, y] : slots) {
    c.FillRect(x, y, sw, sh, 0xFF0C0C10);
    c.FrameRect(x - 1, y - 1, sw + 2, sh + 2, 0xFF8A7040);
  }
  return c;
}

LibraryImage SlotPanel(int w, int h, const char* title, std::initializer_list<std::pair<int, int>> slots, int sw = 34,
                       int sh = 31) {
  return SlotCanvas(w, h, title, slots, sw, sh).Take();
}

// The refine window: the equipment slot (the bottom one) framed brightly and
// named, the stone slots above it.
LibraryImage RefinePanel() {
  constexpr int kEquipX = 105, kEquipY = 208;
  Canvas c = SlotCanvas(260, 330, "天公开物", {{kEquipX, kEquipY}, {139, 152}, {73, 152}, {164, 96}, {46, 96}, {105, 59}});
  c.FrameRect(kEquipX - 2, kEquipY - 2, 38, 35, 0xFFFFD040, 2);
  c.Text(kEquipX - 22, kEquipY + 8, "装备", 0xFFD040, 12, true);
  c.Text(130, 36, "神石", 0xC0A060, 12, true);
  return c.Take();
}

LibraryImage Icon(int size, const char* label, uint32_t colour) {
  Canvas c(size, size);
  c.Disc(size / 2.0, size / 2.0, size / 2.0 - 2, colour, 0xFF202020);
  c.Text(size / 2, size / 2 - 7, label, 0xFFFFFF, 13, true);
  return c.Take();
}

// The pet's portrait: a panda's head.
LibraryImage Panda(int size) {
  Canvas c(size, size);
  const double s = size / 120.0;
  const uint32_t black = 0xFF181818, white = 0xFFF4F4F0;
  c.Disc(24 * s, 24 * s, 17 * s, black, 0);
  c.Disc(96 * s, 24 * s, 17 * s, black, 0);
  c.Disc(60 * s, 66 * s, 46 * s, white, 0xFF808080);
  c.FillEllipse(42 * s, 60 * s, 11 * s, 14 * s, black);
  c.FillEllipse(78 * s, 60 * s, 11 * s, 14 * s, black);
  c.Disc(44 * s, 58 * s, 4 * s, white, 0);
  c.Disc(76 * s, 58 * s, 4 * s, white, 0);
  c.FillEllipse(60 * s, 82 * s, 8 * s, 5 * s, black);
  return c.Take();
}

LibraryImage Plain(int w, int h, uint32_t fill, uint32_t frame) {
  Canvas c(w, h, fill);
  c.FrameRect(0, 0, w, h, frame);
  return c.Take();
}


// A cut gem of this colour: a crown of facets over a pointed base, lit from
// the top left.
LibraryImage Gem(uint32_t colour) {
  auto shade = [&](double f) {
    auto ch = [&](int shift) { return static_cast<uint32_t>(std::min(255.0, ((colour >> shift) & 0xFF) * f)) << shift; };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
  };
  Canvas c(26, 26);
  c.Triangle(3, 10, 23, 10, 13, 24, 0xFF301010);
  c.Triangle(4, 10, 22, 10, 13, 23, shade(0.75));
  c.Triangle(8, 10, 18, 10, 13, 23, shade(0.95));
  c.FillRect(7, 4, 12, 6, shade(1.2));
  c.Triangle(3, 10, 7, 4, 7, 10, shade(1.0));
  c.Triangle(23, 10, 19, 4, 19, 10, shade(0.8));
  c.FrameRect(7, 3, 12, 1, 0xFF301010);
  c.Line(3, 10, 7, 3, 1, 0xFF301010);
  c.Line(23, 10, 19, 3, 1, 0xFF301010);
  c.Line(3, 10, 23, 10, 1, shade(0.6));
  c.FillRect(9, 5, 3, 2, 0xFFFFFFFF);  // the glint
  return c.Take();
}

TGameItem Thing(const std::string& name, uint8_t kind, uint16_t look, int32_t id) {
  return DemoItem(name, kind, look, id);
}

}  // namespace

void AddFeaturePictures(std::map<std::string, std::map<int, LibraryImage>>& libs) {
  auto& ui = libs["ui"];
  auto& prg = libs["Prguse_16"];
  auto& xm = libs["L_XMPrguse"];
  auto& items = libs["Items"];
  // The activity bar: three looks per button, four for the fold button.
  static constexpr const char* kWords[] = {"传到", "兑换", "副本", "领奖", "每日", "装备", "礼包", "奖品"};
  static constexpr uint32_t kColours[] = {0xFF3070C0, 0xFFB07020, 0xFF7040A0, 0xFFC04040,
                                          0xFF30A060, 0xFF808080, 0xFFC03080, 0xFFA0A020};
  for (int i = 0; i < 8; ++i)
    for (int s = 0; s < 3; ++s) prg[1800 + 3 * i + s] = Icon(44 + (s == 1 ? 2 : 0), kWords[i], kColours[i] + s * 0x101010);
  for (int s = 0; s < 4; ++s) ui[1516 + s] = demo_art::Button(26, 22, s < 2 ? "展" : "收", s % 2 ? 2 : 0);
  // Craft windows.
  prg[580] = Plain(260, 330, 0, 0);
  prg[560] = RefinePanel();
  ui[150] = SlotPanel(250, 310, "合成", {{104, 204}, {138, 148}, {72, 148}, {163, 92}, {45, 92}, {104, 55}});
  ui[2022] = SlotPanel(260, 310, "装备清洗", {{115, 95}, {42, 65}, {188, 65}});
  prg[578] = demo_art::Button(30, 150, "精炼", 0), prg[579] = demo_art::Button(30, 150, "重铸", 0);
  // The OK button's looks by mode (574..577, 581..584, 585..588): 578..580
  // are the side tab's two looks and the window's own picture.
  for (int k = -7; k <= 7; ++k)
    if (k < -3 || k >= 0) prg[581 + k] = demo_art::Button(80, 28, k >= 4 ? "重铸" : "精炼", (k + 8) % 3);
  ui[151] = demo_art::Button(74, 26, "", 0), ui[152] = demo_art::Button(74, 26, "", 2);
  ui[1460] = SlotPanel(310, 220, "合入", {});
  ui[153] = SlotPanel(320, 200, "镶嵌", {{134, 49}});
  ui[154] = Plain(34, 31, 0xFF0C0C10, 0xFF8A7040);
  ui[155] = Plain(34, 31, 0, 0xFF40C0FF);
  ui[147] = Plain(34, 31, 0, 0xFFC0C0C0);
  for (int f = 0; f <= 7; ++f) {
    ui[169 + f] = demo_art::Glow(40, f, 0xFF60C0FF);
    ui[179 + f] = demo_art::Glow(50, f, 0xFFFF8040);
  }
  items[1780] = Plain(28, 25, 0xFF303030, 0xFF606060);
  items[1781] = Plain(28, 25, 0xFF303850, 0xFF6070A0);
  items[1782] = Plain(28, 25, 0xFF503030, 0xFFA06060);
  // A gem shows the same picture in the bag and set in a socket (its
  // type's picture for its level): the demo's 合击石 (type 2, level 1) and
  // the blade's own 怒气石 (type 5, level 3).
  items[1810] = Gem(0xFFD02030);
  items[1842] = Gem(0xFFF08020);
  items[30] = Icon(26, "石", 0xFF3050C0);
  items[31] = demo_art::ItemPicture(2, false);
  items[32] = Gem(0xFFD02030);
  items[33] = Icon(26, "芯", 0xFFA08040);
  items[34] = Icon(26, "油", 0xFF806020);
  items[35] = Icon(26, "玉", 0xFF30A050);
  items[36] = Icon(26, "灯", 0xFFE04010);
  // Pet window.
  xm[974] = SlotPanel(400, 220, "宠物状态", {});
  xm[971] = Panda(120);
  xm[972] = demo_art::Bar(160, 12, 0xFF303030);
  xm[973] = demo_art::Bar(160, 12, 0xFF40C040);
  // Auction.
  ui[2013] = SlotPanel(270, 360, "拍卖市场", {{98, 70}}, 51, 49);
  ui[1330] = demo_art::Button(68, 28, "", 0), ui[1331] = demo_art::Button(68, 28, "", 2);
  ui[2038] = Plain(70, 70, 0xFF2A1C10, 0xFFE0B040);
}

std::vector<TGameItem> DemoFeatureBagItems() {
  TGameItem stone = Thing("玄天神石", 3, 30, demo::kRefineStoneId);
  TGameItem blade = Thing("青钢剑", 5, 31, demo::kSocketBladeId);
  blade.Def.Sockets = 3;
  blade.Def.Gems[0] = 0x0305;
  TGameItem gem = Thing("合击石", 45, 32, demo::kGemId);
  gem.Def.Shape = 1;
  return {stone, blade, gem, Thing("灯芯", 3, 33, demo::kLampWickId), Thing("灯油", 3, 34, demo::kLampOilId),
          Thing("玉佩", 19, 35, demo::kAuctionJadeId)};
}

}  // namespace test_support
