/*
 * Draws the window faces, buttons and portraits of the social windows in code and stores them
 * under fixed numbers in three libraries. AddSocialPictures is the only entry: it composes faces
 * with Face, button pairs with Buttons and hero pictures with Portrait, and each result goes
 * straight into the caller's map. The numbers lie in the ranges that the table in
 * demo_world_owners.cpp gives to "social", so the two have to change together.
 */
#include "tests/support/demo_world_social.h"

#include <initializer_list>
#include <string_view>

#include "tests/support/demo_world_art.h"

namespace test_support {
namespace {

using namespace demo_art;
using Libraries = std::map<std::string, std::map<int, LibraryImage>>;

// A label the window face carries where a button draws only while pressed.
struct FaceLabel {
  // In pixels from the top left corner of the face.
  int x, y, w, h;
  std::string_view text;
};

// A window face: the panel look, a title, labelled places and a list area.
LibraryImage Face(int width, int height, std::string_view title, std::initializer_list<FaceLabel> labels,
                  int listX = 0, int listY = 0, int listW = 0, int listH = 0) {
  Canvas c(width, height);
  c.Gradient(0, 0, width, height, 0xF0303848, 0xF0181C28);
  c.FrameRect(0, 0, width, height, 0xFFB09050, 3);
  c.FrameRect(4, 4, width - 8, height - 8, 0xFF605030, 1);
  if (!title.empty()) c.Text(width / 2, 8, title, 0xFFE0A0, 14, true);
  // A width of 0, the default, means a face without a list area.
  if (listW > 0) {
    c.FillRect(listX, listY, listW, listH, 0xC0101018);
    c.FrameRect(listX, listY, listW, listH, 0xFF605030, 1);
  }
  // Labels are drawn last and so lie over the panel and the list. The text is set 12 pixels high
  // in the middle of its place: a height of 22 puts it 5 pixels down.
  for (const FaceLabel& l : labels) {
    c.Gradient(l.x, l.y, l.w, l.h, 0xFF705020, 0xFF402810);
    c.FrameRect(l.x, l.y, l.w, l.h, 0xFFC0A060, 1);
    c.Text(l.x + l.w / 2, l.y + (l.h - 12) / 2, l.text, 0xFFFFFF, 12, true);
  }
  return c.Take();
}

// A button at Index with its pressed look at Index + Pressed.
void Buttons(std::map<int, LibraryImage>& lib, std::initializer_list<std::pair<int, std::string_view>> items, int w,
             int h, int pressed = 1) {
  // The plain look replaces what is at its number, but the pressed look gives way to a picture
  // already there. The order of calls therefore decides who keeps a contested number.
  for (const auto& [index, label] : items) {
    lib[index] = Button(w, h, label, 0);
    if (!lib.count(index + pressed)) lib[index + pressed] = Button(w, h, label, 2);
  }
}

LibraryImage Portrait(uint32_t colour, std::string_view label) {
  Canvas c(80, 90, 0xFF202028);
  c.FrameRect(0, 0, 80, 90, 0xFFB09050, 2);
  c.Disc(40, 34, 16, colour);
  c.FillEllipse(40, 76, 26, 18, colour);
  c.Text(40, 4, label, 0xFFFFFF, 12, true);
  return c.Take();
}

}  // namespace

void AddSocialPictures(Libraries& libs) {
  auto& p1 = libs["Prguse_16"];
  auto& p2 = libs["Prguse2_16"];
  auto& p3 = libs["Prguse3_16"];

  // Group window: the create, add and remove places are part of its face.
  p1[120] = Face(264, 241, "编组", {{20, 18, 80, 22, "允许组队"}, {22, 203, 60, 22, "新建"}, {97, 203, 60, 22, "添加"}, {172, 203, 60, 22, "删除"}},
                 20, 74, 224, 120);
  // The same 60 x 22 size as the three labels on the face.
  for (int i = 0; i < 3; ++i) p1[123 + i] = Button(60, 22, i == 0 ? "新建" : i == 1 ? "添加" : "删除", 2);
  p1[121] = Button(80, 22, "允许组队", 2);
  p1[122] = Button(80, 22, "允许组队", 1);

  // Guild window and its editor.
  p1[180] = Face(628, 453, "", {{598, 232, 16, 16, "∧"}, {598, 291, 16, 16, "∨"}}, 18, 36, 576, 368);
  // The numbers go up in twos from 182 to 202, which leaves each odd number free for the pressed
  // look.
  Buttons(p1, {{198, "首页"}, {200, "成员"}, {190, "聊天"}, {182, "添加"}, {192, "开除"}, {196, "公告"},
               {194, "职位"}, {184, "结盟"}, {186, "解盟"}, {202, "宣战"}, {188, "停战"}},
          64, 16);
  p1[372] = Button(16, 16, "∨", 2);
  p1[373] = Button(16, 16, "∧", 2);
  p1[204] = Face(608, 327, "行会编辑", {});

  // Friend window.
  p3[475] = Face(208, 284, "", {{23, 16, 46, 20, "好友"}, {73, 16, 46, 20, "师徒"}, {123, 16, 46, 20, "黑名单"}}, 34, 46,
                 128, 178);
  p3[478] = Face(160, 180, "师徒", {});
  p3[481] = Button(46, 20, "好友", 1);
  p3[482] = Button(46, 20, "师徒", 1);
  p3[483] = Button(46, 20, "黑名单", 1);
  Buttons(p3, {{485, "添加"}}, 56, 24);
  // The pressed look goes to 487, because 485 and 486 already hold the add button's two looks.
  Buttons(p3, {{484, "删除"}}, 56, 24, 3);
  Buttons(p1, {{398, "∧"}, {396, "∨"}}, 20, 20);

  // Ranking window.
  p2[160] = Face(344, 419, "排行榜", {}, 20, 112, 304, 224);
  Buttons(p2, {{184, "个人排行榜"}, {188, "英雄排行榜"}, {186, "宗师排行榜"}}, 96, 30);
  // One label as large as the face turns each of these three into a strip of column headings.
  p3[423] = Face(294, 24, "", {{0, 0, 294, 24, "排名      名字              等级"}});
  p3[424] = Face(294, 24, "", {{0, 0, 294, 24, "排名   英雄        主人          等级"}});
  p3[425] = Face(294, 24, "", {{0, 0, 294, 24, "排名      名字              数值"}});
  Buttons(p3, {{427, "大陆群英榜"}, {431, "战神榜"}, {433, "法神榜"}, {435, "道尊榜"}, {638, "刺客榜"},
               {429, "英雄总排行"}, {437, "战士英雄榜"}, {439, "法师英雄榜"}, {441, "道士英雄榜"}},
          164, 39);
  Buttons(p3, {{450, "首页"}, {452, "<"}, {454, ">"}, {456, "尾页"}}, 44, 22);
  Buttons(p3, {{458, "我的排行"}}, 80, 22);

  // The bottom bar's relations and ranking buttons.
  Buttons(p3, {{34, "关"}, {460, "排"}}, 28, 16);  // the size of the strip's other buttons

  // Taking back a hero.
  p2[501] = Face(280, 240, "取回英雄", {{40, 188, 24, 14, "等级"}, {158, 188, 24, 14, "等级"},
                                       {40, 204, 24, 14, "职业"}, {158, 204, 24, 14, "职业"}});
  constexpr uint32_t kColours[] = {0xFFFF6020, 0xFF4080FF, 0xFF40E060};
  constexpr std::string_view kLabels[] = {"战士", "法师", "道士"};
  constexpr int kBase[] = {502, 506, 504};
  // Each job takes two numbers, and kBase is not in rising order: the second job has 506 and 507,
  // the third 504 and 505. The XOR flips one bit per channel, shifting it by 32 and leaving alpha
  // alone: 0xFFFF6020 becomes 0xFFDF4000.
  for (int job = 0; job < 3; ++job) {
    p2[kBase[job]] = Portrait(kColours[job], kLabels[job]);
    p2[kBase[job] + 1] = Portrait(kColours[job] ^ 0x00202020, kLabels[job]);
  }
  p2[508] = Button(48, 16, "选择", 0);  // (above the level row at 188)
  p2[510] = Button(48, 16, "选择", 2);
}

}  // namespace test_support
