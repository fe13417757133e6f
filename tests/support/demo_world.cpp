#include "tests/support/demo_world.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>
#include <system_error>
#include <tuple>

#include "shared/text_scramble.h"
#include "tests/support/demo_layout.h"
#include "tests/support/demo_world_art.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/demo_world_assistant.h"
#include "tests/support/demo_world_cache.h"
#include "tests/support/demo_world_npc_games.h"
#include "tests/support/demo_world_owners.h"
#include "tests/support/demo_world_feature.h"
#include "tests/support/demo_world_merchant.h"
#include "tests/support/demo_world_social.h"
#include "tests/support/demo_world_trade.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/sound_files.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;
using namespace demo_art;

// The village's size in cells.
constexpr int kVillageW = 80, kVillageH = 120;

// Library images by number; numbers without a picture stay absent.
using Library = std::map<int, LibraryImage>;

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A .wzl/.wzx pair in which absent numbers have the index entry 0.
bool WriteLibrary(const fs::path& data, const std::string& name, const Library& images, DemoWorldContents& out) {
  const int count = images.empty() ? 0 : images.rbegin()->first + 1;
  std::string wzx(44, '\0');
  std::memcpy(wzx.data(), "WZX index", 9);
  PutU32(wzx, static_cast<uint32_t>(count));
  std::string wzl = wzx.substr(0, 48) + std::string(16, '\0');
  for (int i = 0; i < count; ++i) {
    auto it = images.find(i);
    if (it == images.end() || it->second.picture.width == 0) {
      PutU32(wzx, 0);
      continue;
    }
    PutU32(wzx, static_cast<uint32_t>(wzl.size()));
    wzl += EncodeWzlEntry(it->second, WzlEncoding::Rgb565, true, 1);
    ++out.images;
  }
  out.libraries.push_back(name);
  return WriteBinaryFile(data / (name + ".wzl"), wzl) && WriteBinaryFile(data / (name + ".wzx"), wzx);
}

// Bodies of both sexes, plain (0, 1) and robed (2, 3); hair styles 1 and 2; sword 1; the same on a horse.
void AddPeople(std::map<std::string, Library>& libs) {
  for (int frame = 0; frame < 600; ++frame) {
    if (!HumanFrameUsed(frame)) continue;
    for (int look = 0; look < 4; ++look) libs["Hum"][look * 600 + frame] = HumanBody(look & 1, look >= 2, frame);
    for (int hair = 1; hair <= 2; ++hair) libs["Hair2"][hair * 600 + frame] = HumanHair(hair, frame);
    libs["Weapon"][600 + frame] = HumanWeapon(1, frame);
  }
  // On a horse: the demo horse (the first block of 320) under the same
  // looks and hair styles, for stand, walk, run and war pose. The horse also
  // fills the gaps after each direction, which the mount window's walk runs
  // through; the rider is never asked for them.
  for (int frame = 0; frame < 320; ++frame) {
    if (!MountedFrameUsed(frame)) continue;
    libs["L_Horse"][frame] = HorseBody(frame);
    if (!HumanFrameUsed(frame)) continue;
    for (int look = 0; look < 4; ++look) libs["L_HumHorse"][look * 320 + frame] = MountedBody(look & 1, look >= 2, frame);
    // A rider's hair is found at hair + sex: a woman's hair 2 at 3.
    for (int hair = 1; hair <= 3; ++hair) libs["L_HairHorse"][hair * 320 + frame] = MountedHair(std::min(hair, 2), frame);
  }
}

// NPC look 1 (images from 60: three facings of a 4-frame stand, then a 10-frame act)
// and creature looks 10 (a chicken, second monster library) and 20 (a slime, third).
void AddCreatures(std::map<std::string, Library>& libs) {
  for (int dir = 0; dir < 3; ++dir) {
    for (int f = 0; f < 4; ++f) libs["Npc"][60 + dir * 10 + f] = NpcFigure(dir, false, f);
    for (int f = 0; f < 10; ++f) libs["Npc"][90 + dir * 10 + f] = NpcFigure(dir, true, f);
  }
  struct Record {
    int start, frames, skip, action;
  };
  static constexpr Record records[] = {{0, 4, 6, 0}, {80, 6, 4, 1}, {160, 6, 4, 2}, {240, 2, 0, 5}, {260, 10, 0, 6},
                                       {340, 1, 0, 7}};
  for (const Record& r : records)
    for (int dir = 0; dir < 8; ++dir)
      for (int f = 0; f < r.frames; ++f) {
        const int n = r.start + dir * (r.frames + r.skip) + f;
        // Twice the drawn size, standing on the same point (24, 44): as tall
        // as a person, under the health bar that hangs at a person's height.
        libs["Mon2"][n] = Doubled(Creature(r.action, dir, f, r.frames), 24, 44);
        libs["Mon3"][n] = Doubled(Creature(r.action, dir, f, r.frames, true), 24, 44);  // look 20: a slime
      }
}

void AddGround(std::map<std::string, Library>& libs) {
  for (int kind = 0; kind < 5; ++kind) libs["Tiles"][kind] = GroundTile(kind);
  for (int kind = 0; kind < 2; ++kind) libs["SmTiles"][kind] = SmallTile(kind);
  for (int kind = 0; kind < 5; ++kind) libs["Objects"][kind] = MapObject(kind, "");
  libs["Objects"][5] = MapObject(5, "演示村");
  libs["Objects"][6] = MapObject(5, "演示野外");
  for (int look = 1; look <= 4; ++look) {
    libs["Items"][look] = ItemPicture(look, false);
    libs["DnItems"][look] = ItemPicture(look, true);
  }
  // Spell pictures of the first effect numbers (each 200 pictures from its
  // base: fire, fire, healing light, lightning), animated in runs of ten.
  static constexpr uint32_t spell_colours[] = {0xFFFF6020, 0xFFFF9020, 0xFF40C0FF, 0xFFE0E0FF};
  for (int spell = 0; spell < 4; ++spell) {
    std::vector<LibraryImage> frames;
    for (int f = 0; f < 10; ++f) frames.push_back(SpellFrame(f, 10, spell_colours[spell]));
    for (int n = 0; n < 200; ++n) libs["Magic"][spell * 200 + n] = frames[n % 10];
  }
  for (int f = 0; f < 30; ++f) libs["Effect"][f] = SpellFrame(f % 10, 10, 0xFFFFFFA0);
}

// Interface pictures: library, number, size and caption.
struct UiPiece {
  const char* library;
  int index;
  int width, height;
  enum Kind { kPanel, kButton, kBall, kBar, kEdge } kind;
  const char* label;
  uint32_t colour = 0;  // balls and bars; the look of a button (0 normal, 1 under the mouse, 2 pressed);
                        // the framed sides of an edge (1 top, 2 right, 4 bottom, 8 left)
};
constexpr UiPiece kUiPieces[] = {
    {"ChrSel_16", 403, 180, 43, UiPiece::kButton, "进入游戏"},
    {"ChrSel_16", 418, 140, 39, UiPiece::kButton, "新建用户"},
    {"ChrSel_16", 421, 140, 39, UiPiece::kButton, "修改密码"},
    {"ChrSel_16", 415, 140, 39, UiPiece::kButton, "关闭"},
    // The server buttons are blank: the client writes the server's name on them.
    {"ChrSel_16", 394, 180, 43, UiPiece::kButton, ""},
    {"ChrSel_16", 395, 180, 43, UiPiece::kButton, "", 1},
    {"ChrSel_16", 396, 180, 43, UiPiece::kButton, "", 2},
    {"L_Prguse", 0, 400, 200, UiPiece::kPanel, "演示世界"},
    {"ui", 2009, 210, 44, UiPiece::kPanel, ""},
    {"ui", 2007, 60, 22, UiPiece::kButton, "帐号"},
    {"ui", 2008, 60, 22, UiPiece::kButton, "密码"},
    {"ChrSel_16", 383, 624, 446, UiPiece::kPanel, "创建用户"},
    {"ChrSel_16", 387, 440, 287, UiPiece::kPanel, "修改密码"},
    {"ChrSel_16", 437, 316, 416, UiPiece::kPanel, "恢复角色"},
    {"ChrSel_16", 436, 600, 400, UiPiece::kPanel, "创建角色"},
    {"ChrSel_16", 712, 600, 400, UiPiece::kPanel, "创建角色"},
    {"ChrSel_16", 485, 84, 34, UiPiece::kButton, "确定"},
    {"ChrSel_16", 409, 84, 34, UiPiece::kButton, "取消"},
    {"ChrSel_16", 473, 84, 34, UiPiece::kButton, "恢复"},
    {"ChrSel_16", 440, 40, 38, UiPiece::kButton, "战士"},
    {"ChrSel_16", 443, 40, 38, UiPiece::kButton, "法师"},
    {"ChrSel_16", 446, 40, 38, UiPiece::kButton, "道士"},
    {"ChrSel_16", 710, 40, 38, UiPiece::kButton, "刺客"},
    {"ChrSel_16", 455, 40, 38, UiPiece::kButton, "?"},
    {"ChrSel_16", 449, 40, 38, UiPiece::kButton, "男"},
    {"ChrSel_16", 452, 40, 38, UiPiece::kButton, "女"},
    {"ui", 86, 328, 415, UiPiece::kPanel, "选择服务器"},
    {"ui", 74, 136, 37, UiPiece::kButton, "开始游戏"},
    {"ui", 83, 136, 37, UiPiece::kButton, "创建角色"},
    {"ui", 77, 136, 37, UiPiece::kButton, "删除角色"},
    {"ui", 80, 136, 37, UiPiece::kButton, "恢复角色"},
    {"ui", 71, 136, 37, UiPiece::kButton, "退出"},
    {"ui", 117, 24, 24, UiPiece::kButton, "<"},
    {"ui", 119, 24, 24, UiPiece::kButton, ">"},
    {"ui", 2018, 200, 44, UiPiece::kPanel, "演示世界"},
    {"ui", 1945, 180, 40, UiPiece::kPanel, ""},
    {"ui", 1944, 240, 330, UiPiece::kPanel, ""},

    {"ui", 651, 200, 251, UiPiece::kPanel, ""},
    {"Prguse_16", 41, 80, 34, UiPiece::kButton, "确定"},
    {"Prguse_16", 43, 80, 34, UiPiece::kButton, "取消"},
    {"Prguse_16", 381, 188, 105, UiPiece::kPanel, ""},
    {"Prguse_16", 360, 452, 179, UiPiece::kPanel, ""},
    {"Prguse_16", 380, 256, 359, UiPiece::kPanel, ""},
    {"Prguse_16", 384, 416, 176, UiPiece::kPanel, ""},
    {"Prguse_16", 385, 308, 199, UiPiece::kPanel, ""},
    {"Prguse_16", 387, 30, 20, UiPiece::kButton, "->", 2},
    {"Prguse_16", 388, 30, 20, UiPiece::kButton, "<-", 2},
    {"Prguse_16", 393, 36, 35, UiPiece::kButton, "OK", 2},
    {"Prguse_16", 21, 16, 16, UiPiece::kButton, "下"},
    {"Prguse_16", 22, 16, 16, UiPiece::kButton, "上"},
    {"Prguse_16", 8, 32, 27, UiPiece::kButton, "状态"},
    {"Prguse_16", 9, 32, 27, UiPiece::kButton, "包裹"},
    {"Prguse_16", 10, 32, 27, UiPiece::kButton, "技能"},
    {"Prguse_16", 11, 32, 27, UiPiece::kButton, "设置"},
    {"Prguse_16", 2, 110, 110, UiPiece::kBall, "", 0xFF303030},
    {"Prguse_16", 3, 110, 110, UiPiece::kBall, "HP", 0xFFD02020},
    {"Prguse_16", 4, 110, 110, UiPiece::kBall, "MP", 0xFF2040D0},
    {"Prguse_16", 5, 110, 110, UiPiece::kBall, "", 0xFF303030},
    {"Prguse_16", 6, 110, 110, UiPiece::kBall, "HP", 0xFFD02020},
    {"Prguse_16", 7, 264, 8, UiPiece::kBar, "", 0xFFE0C020},
    {"Prguse_16", 1500, 24, 60, UiPiece::kBar, "", 0xFF404040},
    {"Prguse_16", 1501, 24, 60, UiPiece::kBar, "", 0xFFC040C0},
    {"ui", 1023, 80, 20, UiPiece::kButton, "攻击模式"},
    {"ui", 1024, 80, 20, UiPiece::kButton, "攻击模式", 1},
    {"ui", 1025, 80, 20, UiPiece::kButton, "攻击模式", 2},
    {"Prguse_16", 128, 28, 16, UiPiece::kButton, "组"},
    {"Prguse_16", 130, 28, 16, UiPiece::kButton, "图"},
    {"Prguse_16", 132, 28, 16, UiPiece::kButton, "易"},
    {"Prguse_16", 134, 28, 16, UiPiece::kButton, "会"},
    {"Prguse_16", 136, 28, 16, UiPiece::kButton, "登出"},
    {"Prguse_16", 138, 28, 16, UiPiece::kButton, "退出"},
    {"Prguse2_16", 146, 80, 25, UiPiece::kButton, "确定"},
    {"Prguse3_16", 43, 220, 142, UiPiece::kPanel, "验证码"},
    {"Prguse3_16", 280, 20, 20, UiPiece::kButton, "公"},
    {"Prguse3_16", 282, 20, 20, UiPiece::kButton, "喊"},
    {"Prguse3_16", 284, 20, 20, UiPiece::kButton, "私"},
    {"Prguse3_16", 286, 20, 20, UiPiece::kButton, "会"},
    {"Prguse3_16", 288, 20, 20, UiPiece::kButton, "自"},
    // The chat panel's frame: corners and edges around its lines (the row
    // of small buttons above the first line is 16 pixels high).
    {"ui", 653, 48, 48, UiPiece::kEdge, "", 0x9},   // top left
    {"ui", 654, 48, 48, UiPiece::kEdge, "", 0x1},   // top
    {"ui", 655, 24, 48, UiPiece::kEdge, "", 0x3},   // top right
    {"ui", 656, 48, 48, UiPiece::kEdge, "", 0x8},   // left
    {"ui", 657, 24, 48, UiPiece::kEdge, "", 0x2},   // right
    {"ui", 658, 48, 48, UiPiece::kEdge, "", 0xC},   // bottom left
    {"ui", 659, 48, 48, UiPiece::kEdge, "", 0x4},   // bottom
    {"ui", 660, 24, 48, UiPiece::kEdge, "", 0x6},   // bottom right
    // The rest of the bar: buttons, the pet and idle labels' plate, the
    // hero's rage gauge and the small icons.
    {"Prguse2_16", 68, 28, 16, UiPiece::kButton, "摊"},
    {"ui", 1574, 28, 16, UiPiece::kButton, "服"},
    {"ui", 680, 28, 20, UiPiece::kButton, "令"},
    {"Prguse3_16", 372, 32, 24, UiPiece::kButton, "召唤"},
    {"Prguse3_16", 501, 32, 24, UiPiece::kButton, "秘族"},
    {"Prguse3_16", 373, 32, 12, UiPiece::kButton, "英"},
    {"Prguse3_16", 374, 32, 24, UiPiece::kButton, "包裹"},
    {"Prguse3_16", 297, 36, 28, UiPiece::kButton, "商铺"},
    {"Prguse_16", 275, 36, 28, UiPiece::kButton, "任务"},
    {"Prguse2_16", 495, 28, 28, UiPiece::kButton, "?"},
    {"ui", 2530, 60, 20, UiPiece::kBar, "", 0xFF405070},
    {"ui", 2531, 60, 20, UiPiece::kBar, "", 0xFF304058},  // the pet buttons pressed
    {"ui", 671, 20, 148, UiPiece::kBar, "", 0xFFC03020},
    {"Prguse_16", 1150, 28, 27, UiPiece::kButton, "!"},
    {"Prguse_16", 1210, 30, 30, UiPiece::kBall, "", 0xFFE08020},
    // The windows other parts of the game open, each with its name.
    {"Prguse3_16", 385, 176, 82, UiPiece::kPanel, ""},  // the hero panel: AddHeroPanel
    {"Prguse3_16", 389, 82, 82, UiPiece::kPanel, "确定"},
    // The state windows' fashion toggle.
    {"ui", 2792, 40, 36, UiPiece::kButton, "时装"},
    // The bag and hero-bag windows.
    {"ui", 140, 360, 251, UiPiece::kPanel, "包裹"},
    {"ui", 141, 232, 108, UiPiece::kPanel, "英雄包裹"},
    {"ui", 142, 232, 180, UiPiece::kPanel, "英雄包裹"},
    {"ui", 143, 232, 248, UiPiece::kPanel, "英雄包裹"},
    {"ui", 144, 232, 282, UiPiece::kPanel, "英雄包裹"},
    {"ui", 145, 232, 317, UiPiece::kPanel, "英雄包裹"},
    {"Prguse_16", 29, 36, 21, UiPiece::kButton, "金币"},
    // The actors' health bars: the back, then the fills of NPCs, of other
    // actors and of the player and the hero.
    {"Prguse3_16", 0, 36, 5, UiPiece::kBar, "", 0xFF303030},
    {"L_Prguse", 1, 36, 5, UiPiece::kBar, "", 0xFF40D040},
    {"L_Prguse", 2, 36, 5, UiPiece::kBar, "", 0xFFE03030},
    {"L_Prguse", 3, 36, 5, UiPiece::kBar, "", 0xFFF08020},
};

// The bar's buttons drawn only while pressed have their faces in the bar's
// pictures: at their places from the screen's right edge (`right`) and the
// bar's top.
struct BarFace {
  const char* library;
  int index, right, top;
};
constexpr BarFace kBarFaces[] = {
    {"Prguse_16", 8, -163, 83},     {"Prguse_16", 9, -123, 63},     {"Prguse_16", 10, -78, 62},
    {"Prguse_16", 11, -39, 83},     {"Prguse3_16", 372, -131, 110}, {"Prguse3_16", 373, -97, 97},
    {"Prguse3_16", 374, -62, 110},  {"Prguse3_16", 297, -39, 213},
};

// `edge`: the picture's column under the screen's right edge.
void AddBarFaces(std::map<std::string, Library>& libs, plat::image::Picture& bar, int edge) {
  for (const BarFace& f : kBarFaces) {
    const plat::image::Picture& face = libs[f.library][f.index].picture;
    const int left = edge + f.right;
    for (int y = 0; y < face.height && f.top + y < bar.height; ++y)
      for (int x = 0; x < face.width && left + x < bar.width; ++x)
        if (face.At(x, y) >> 24 >= 128) bar.pixels[static_cast<std::size_t>(f.top + y) * bar.width + left + x] = face.At(x, y);
  }
}

// The hero's head panel: the name is written at (80, 5) and the level under
// the portrait at (17, 18), so the face carries only the tracks of its three
// bars (HP at (75, 24), MP and experience at (80, 37)
// and (80, 49)); the bars and a portrait of each sex and job.
void AddHeroPanel(std::map<std::string, Library>& libs) {
  Library& p3 = libs["Prguse3_16"];
  Canvas face(176, 82);
  const LibraryImage panel = Panel(176, 82, "");
  for (int y = 0; y < 82; ++y)
    for (int x = 0; x < 176; ++x) face.Pixel(x, y, panel.picture.At(x, y));
  for (const auto& [x, y, w] : {std::tuple{74, 23, 92}, std::tuple{79, 36, 87}, std::tuple{79, 48, 87}}) {
    face.FillRect(x, y, w, 10, 0xFF101018);
    face.FrameRect(x, y, w, 10, 0xFF605030, 1);
  }
  p3[385] = face.Take();
  p3[386] = Bar(90, 8, 0xFFD03030);
  p3[387] = Bar(85, 8, 0xFF3060D0);
  p3[388] = Bar(85, 8, 0xFFE0C020);
  for (int sex = 0; sex < 2; ++sex)
    for (int job = 0; job < 3; ++job) {
      Canvas c(44, 44, 0xFF283040);
      c.Disc(22, 20, 11, 0xFFF2C8A0, 0xFF201810);
      c.FillEllipse(22, 12, 11, 6, sex ? 0xFF181818 : 0xFF6A3A10);
      c.FillRect(8, 34, 28, 10, job == 0 ? 0xFF3050C0 : job == 1 ? 0xFFC03050 : 0xFF40A060);
      c.FrameRect(0, 0, 44, 44, 0xFFB09050, 1);
      p3[365 + 3 * sex + job] = c.Take();
    }
}

// The chat panel's scroll buttons, each with its pressed look one number
// before it: the up arrow at the top of the track (7 rows above the thumb's
// highest place), the thumb (its lowest place ends at the down arrow) and
// the down arrow.
void AddChatScroll(Library& ui) {
  for (int pressed = 0; pressed < 2; ++pressed) {
    const int look = pressed ? 2 : 0;
    for (const bool up : {true, false}) {
      Canvas c(16, 7);
      c.Paste(Button(16, 7, "", look), 0, 0);
      if (up) {
        c.Triangle(4, 5, 12, 5, 8, 1, 0xFFFFFFFF);
      } else {
        c.Triangle(4, 1, 12, 1, 8, 5, 0xFFFFFFFF);
      }
      ui[(up ? 662 : 664) - pressed] = c.Take();
    }
    Canvas c(16, 14);
    c.Paste(Button(16, 14, "", look), 0, 0);
    for (int y : {4, 7, 10}) c.FillRect(4, y - 1, 8, 1, 0xFFE0C080);
    ui[666 - pressed] = c.Take();
  }
}

void AddInterface(std::map<std::string, Library>& libs) {
  for (const UiPiece& p : kUiPieces) {
    Library& lib = libs[p.library];
    switch (p.kind) {
      case UiPiece::kPanel:
        lib[p.index] = Panel(p.width, p.height, p.label);
        break;
      case UiPiece::kButton:
        lib[p.index] = Button(p.width, p.height, p.label, static_cast<int>(p.colour));
        break;
      case UiPiece::kBall:
        lib[p.index] = Ball(p.width, p.label, p.colour);
        break;
      case UiPiece::kBar:
        lib[p.index] = Bar(p.width, p.height, p.colour);
        break;
      case UiPiece::kEdge:
        lib[p.index] = Edge(p.width, p.height, static_cast<int>(p.colour));
        break;
    }
  }
  AddHeroPanel(libs);
  AddChatScroll(libs["ui"]);
  // The pressed look one number on, where that number is free.
  for (const UiPiece& p : kUiPieces) {
    Library& lib = libs[p.library];
    const char* owner = DemoPictureOwner(p.library, p.index + 1);
    if (p.kind == UiPiece::kButton && !lib.count(p.index + 1) && (!owner || std::string_view(owner) == "interface"))
      lib[p.index + 1] = Button(p.width, p.height, p.label, 2);
  }
  // The bar: open above its chat panel, so that the map stays in view,
  // but at the right, where its labels and buttons sit.
  libs["ui"][650] = BarPanel(1024, 251, 100, 770);
  // The bar's right picture is drawn with its right edge one pixel past the
  // screen's; the whole bar covers it on a screen as wide as the bar.
  AddBarFaces(libs, libs["ui"][651].picture, 199);
  AddBarFaces(libs, libs["ui"][650].picture, 1024);
  // The login window's field labels, in letters as large as the edits' own.
  libs["ui"][2007] = Button(60, 22, "帐号", 0, 16);
  libs["ui"][2008] = Button(60, 22, "密码", 0, 16);
  // The globes the bar draws opaque (the empty globes and the single globe's
  // fill) sit on a square plate of the bar's colour, not on black.
  for (int index : {2, 5, 6}) {
    const LibraryImage& ball = libs["Prguse_16"][index];
    Canvas plate(ball.picture.width, ball.picture.height, 0xFF1C2434);
    plate.FrameRect(0, 0, ball.picture.width, ball.picture.height, 0xFF605030, 1);
    for (int y = 0; y < ball.picture.height; ++y)
      for (int x = 0; x < ball.picture.width; ++x) {
        const uint32_t p = ball.picture.At(x, y), a = p >> 24;
        if (a == 0) continue;
        uint32_t out = 0xFF000000;
        for (int shift : {0, 8, 16}) {
          const uint32_t under = (0xFF1C2434u >> shift) & 0xFF, over = (p >> shift) & 0xFF;
          out |= ((over * a + under * (255 - a)) / 255) << shift;
        }
        plate.Pixel(x, y, out);
      }
    libs["Prguse_16"][index] = plate.Take();
  }
  // The account forms name their fields beside the edits the login scene
  // places over them (relative to the screen centre, so to the window).
  libs["ChrSel_16"][383] = FormPanel(624, 446, "创建用户",
                                     {{70, 111, "帐    号"}, {70, 230, "密    码"}, {70, 270, "确认密码"},
                                      {310, 116, "真实姓名"}, {310, 174, "电子邮件"}, {310, 214, "手机号码"},
                                      {310, 274, "密码问题"}, {310, 294, "问题答案"}, {70, 251, "密码强度"}});
  libs["ChrSel_16"][387] = FormPanel(440, 287, "修改密码",
                                     {{150, 93, "帐    号"}, {150, 125, "原 密 码"}, {150, 157, "新 密 码"},
                                      {150, 189, "确认密码"}});
  // Selection figures: turn (A), standing loop (I) and its light (J) of each job and sex.
  Library& figures = libs["ChrSel_16"];
  static constexpr uint32_t job_colours[] = {0xFFFF6020, 0xFF4080FF, 0xFF40E060, 0xFFC040FF};
  for (int job = 0; job < 4; ++job)
    for (int sex = 0; sex < 2; ++sex) {
      const int a = job == 3 ? 630 + 60 * sex : 60 + 60 * job + 180 * sex;
      const int i = job == 3 ? 590 + 60 * sex : 20 + 60 * job + 180 * sex;
      const int j = job == 3 ? 610 + 60 * sex : 40 + 60 * job + 180 * sex;
      for (int f = 0; f < 16; ++f) {
        figures[a + f] = SelectionFigure(job, sex, f, true);
        figures[i + f] = SelectionFigure(job, sex, f, false);
        figures[j + f] = Glow(64, f, job_colours[job]);
      }
    }
  Library& scenes = libs["ChrSel2_16"];
  scenes[0] = Background(1024, 768, "演示世界  登录", 0xFF203050, 0xFF102010);
  scenes[1] = Background(1024, 768, "", 0xFF302040, 0xFF101020);  // the server's name box is its title
  for (int f = 0; f < 18; ++f) {  // the door that opens after the login
    demo_art::Canvas c(460, 400, 0xFF000000);
    const int gap = f * 12;
    c.FillRect(0, 0, 230 - gap, 400, 0xFF6A4020);
    c.FillRect(230 + gap, 0, 230 - gap, 400, 0xFF6A4020);
    c.FrameRect(0, 0, 460, 400, 0xFFB09050, 3);
    c.Text(230, 180, "开门", 0xFFE080, 24, true);
    scenes[210 + f] = c.Take();
  }
  static constexpr int glow_starts[] = {10, 60, 110, 160};
  static constexpr uint32_t glow_colours[] = {0xFFFF8020, 0xFF20A0FF, 0xFFFFE040, 0xFF60FF60};
  for (int g = 0; g < 4; ++g)
    for (int f = 0; f < 40; ++f) scenes[glow_starts[g] + f] = Glow(64, f, glow_colours[g]);
}

// The mini map: the maps' pictures in mmap (1.5 pixels a cell across, 1
// down; the village is picture 1, the field picture 2), the frame pieces,
// its button and the flags of the interface library.
void AddMiniMaps(std::map<std::string, Library>& libs) {
  constexpr uint32_t grass = 0xFF3C7A34, road = 0xFFC8B070, wall = 0xFF202818, roof = 0xFF9A4A28;
  constexpr int w = kVillageW * 3 / 2, h = kVillageH;
  demo_art::Canvas village(w, h, grass);
  village.FillRect(0, 20, w, 1, road);
  village.FillRect(30, 0, 2, h, road);
  village.FrameRect(0, 0, w, h, wall, 1);
  village.FillRect(39, 12, 15, 5, roof);  // the house, cells 26..34 x 12..16
  village.FillRect(45, 16, 2, 1, road);   // its door
  village.FillRect(36, 18, 2, 1, 0xFFFFE040);  // the elder
  libs["mmap"][1] = village.Take();
  demo_art::Canvas field(48, 32, 0xFF4C8A3A);
  field.FillRect(15, 0, 2, 32, road);
  for (int n = 0; n < 30; ++n) {
    const int x = (n * 13) % 30 + 1, y = (n * 7) % 30 + 1;
    if (x != 10) field.FillRect(x * 3 / 2, y, 2, 1, 0xFF1E4A1A);
  }
  libs["mmap"][2] = field.Take();

  Library& ui = libs["ui"];
  constexpr uint32_t edge = 0xFFB09050, dark = 0xFF201810;
  for (int n : {980, 981, 982}) {  // the top bar
    demo_art::Canvas c(40, 22);
    c.Gradient(0, 0, 40, 22, 0xFF483828, dark);
    c.FillRect(0, 20, 40, 2, edge);
    if (n == 980) c.FillRect(0, 0, 2, 22, edge);
    if (n == 982) c.FillRect(38, 0, 2, 22, edge);
    ui[n] = c.Take();
  }
  struct Side {
    int n, height;
    bool left, right, top, bottom;
  };
  constexpr Side sides[] = {{990, 18, true, false, true, false},  {991, 18, false, false, true, false},
                            {992, 18, false, true, true, false},  {993, 40, true, false, false, false},
                            {994, 40, false, true, false, false}, {995, 38, true, false, false, true},
                            {996, 38, false, false, false, true}, {997, 38, false, true, false, true}};
  for (const Side& s : sides) {
    demo_art::Canvas c(40, s.height);
    if (s.left) c.FillRect(0, 0, 5, s.height, edge), c.FillRect(4, 0, 1, s.height, dark);
    if (s.right) c.FillRect(35, 0, 5, s.height, edge), c.FillRect(35, 0, 1, s.height, dark);
    if (s.top) c.FillRect(0, 0, 40, 5, edge);
    if (s.bottom) c.FillRect(0, 35, 40, 3, edge);
    ui[s.n] = c.Take();
  }
  demo_art::Canvas plate(40, 22);  // under the area kind
  plate.FillRect(1, 3, 38, 17, 0xFF302018);
  plate.FrameRect(1, 3, 38, 17, 0xFF806030, 1);
  ui[973] = plate.Take();
  for (int state = 0; state < 3; ++state) ui[983 + state] = demo_art::Button(22, 22, "图", state);
  for (int n = 0; n < 4; ++n) {  // flags: another guild's (red), the own guild's (blue), two blink frames
    demo_art::Canvas c(10, 14);
    c.FillRect(1, 0, 1, 14, 0xFFE0E0E0);
    c.FillRect(2, 1, 8, 6, n < 2 ? (n ? 0xFFFF6060 : 0xFFC02020) : (n == 2 ? 0xFF2040C0 : 0xFF6080FF));
    ui[790 + n] = c.Take();
  }
}

bool WriteMaps(const fs::path& folder, DemoWorldContents& out) {
  // The village of the demo script: player at (20, 20), a blocked step at
  // (21, 19), the elder at (24, 18), a potion at (22, 20), a chicken at (16, 23).
  // (80 x 120 cells: its mini map picture fills the small view's 120 x 120.)
  MapWriter village(kVillageW, kVillageH, 2);
  village.FillTiles(0, 2);
  for (int x = 0; x < kVillageW; x += 2) village.Tile(x, 20, 2);
  for (int y = 0; y < kVillageH; y += 2) village.Tile(20, y, 2);
  for (int i = 0; i < kVillageW; i += 3) village.Object(i, 0, 0), village.Object(i, kVillageH - 1, 0);
  for (int i = 0; i < kVillageH; i += 3) village.Object(0, i, 0), village.Object(kVillageW - 1, i, 0);
  village.Object(21, 19, 0);
  for (int x = 26; x <= 34; ++x) village.Object(x, 12, 1), village.Object(x, 16, 1);
  for (int y = 13; y <= 15; ++y) village.Object(26, y, 1), village.Object(34, y, 1);
  for (int x = 27; x <= 33; x += 2)
    for (int y = 13; y <= 15; y += 2) village.Tile(x - 1, y - 1, 3);
  village.Object(30, 16, 2, 0, false);  // the door: it blocks while it is closed
  village.Door(30, 16, 1, 1);
  village.Object(18, 17, 4, 0, false);
  village.Animate(18, 17, 0, 0, true);
  village.Object(23, 23, 5);
  for (int n = 0; n < 40; ++n) village.SmallTile((n * 17) % 44 + 2, (n * 29) % 44 + 2, n % 2);
  // The field behind the elder's choice: arrival at (10, 10).
  MapWriter field(32, 32, 5);
  field.FillTiles(0, 2);
  for (int y = 0; y < 32; y += 2) field.Tile(10, y, 2);
  for (int n = 0; n < 30; ++n) {
    const int x = (n * 13) % 30 + 1, y = (n * 7) % 30 + 1;
    if (x != 10) field.Object(x, y, 0);  // the road stays free
  }
  field.Object(12, 12, 6);
  field.At(10, 10).FrontImage = 0;
  const fs::path maps = folder / "Map";
  std::error_code ec;
  fs::create_directories(maps, ec);
  out.maps = {"demo1", "demo2"};
  return village.Write(maps / "demo1.map") && field.Write(maps / "demo2.map");
}

bool WriteText(const fs::path& path, const std::string& text) { return WriteBinaryFile(path, text); }

bool WriteTables(const fs::path& folder) {
  const fs::path data = folder / "Data", notes = folder / "Notes";
  bool ok = true;
  ok &= WriteText(data / "SkillDesc.dat", ";类别,技能,说明\r\n战士,基本剑术,提高攻击的准确度。\r\n法师,火球术,向目标发射一个火球。\r\n道士,治愈术,恢复目标的生命值。\r\n");
  // Labels by the maps' titles (as the game names them) and by their files.
  ok &= WriteText(data / "MapDesc.dat",
                  "演示村,24,18,村长,$FF,1\r\n演示村,30,15,小屋,250,0\r\n演示野外,12,12,野外,250,1\r\n"
                  "demo1,24,18,村长,$FF,1\r\ndemo1,30,15,小屋,250,0\r\ndemo2,12,12,野外,250,1\r\n");
  ok &= WriteText(data / "CommandItems.dat", "回城=@回城\r\n-\r\n帮助=@帮助\r\n");
  ok &= WriteText(data / "explain2.dat", "演示世界的说明。\r\n");
  ok &= WriteText(data / "ChgSkillDesc.dat", "火球术=向目标发射一个火球\r\n" + DemoTalentHints());
  ok &= WriteText(data / "Tips.dat", "欢迎来到演示世界。\r\n按住鼠标右键可以跑步。\r\n");
  ok &= WriteText(notes / "AttrDescList.txt", "1=攻击 +%d\r\n2=防御 +%d\r\n");
  ok &= WriteText(notes / "FilterItemNameList.txt", "金创药 0 1 1 1 药品类 147,-1\r\n木剑 1 1 1 1 武器类 250,-1\r\n蜡烛 0 0 1 0 其他类 147,-1\r\n");
  ok &= WriteText(notes / "FilterItemDescList.Dat", "金创药=恢复少量生命\r\n");
  ok &= WriteText(notes / "EqualSuitDescList.dat", ";编号,件数,名称,衣服,...\r\n0,2,新手套装,布衣,,,,,,,,,,,1件:防御+1,2件:攻击+2,,,,,\r\n");
  ok &= WriteText(notes / "EffectResList.txt", "");
  std::error_code ec;
  for (const char* sub : {"CustomMonster", "CustomNPC", "CustomMagic"}) fs::create_directories(notes / sub, ec);
  fs::create_directories(folder / "Music", ec);
  // The splash window takes the progress picture's size: light behind its
  // black state line (y 34) and bar (11, 52, 530 x 14), dark behind its
  // white tip (y 74).
  demo_art::Canvas splash(552, 100, 0xFFE8D8B0);
  splash.Gradient(0, 0, 552, 30, 0xFF805020, 0xFFE8D8B0);
  splash.Text(276, 8, "演示世界", 0xFFF0C0, 14, true);
  splash.FillRect(0, 70, 552, 30, 0xFF203040);
  splash.FrameRect(0, 0, 552, 100, 0xFF604020, 2);
  ok &= plat::image::WriteBmpFile(data / "progress.bmp", splash.Take().picture, plat::image::BmpDepth::Rgb24);
  return ok;
}

// A short tone for each sound number the client plays.
bool WriteSounds(const fs::path& folder) {
  const fs::path wav = folder / "Wav";
  std::error_code ec;
  fs::create_directories(wav, ec);
  std::string list = "; number: file\r\n";
  bool ok = true;
  for (int n = 1; n <= 120; ++n) {
    const std::string file = "s" + std::to_string(n) + ".wav";
    list += std::to_string(n) + ": wav\\" + file + "\r\n";
    ok &= orv_test::WriteBytes((wav / file).string(), orv_test::MakeWave(1100 + static_cast<uint32_t>(n) * 20));
  }
  for (const char* named : {"log-in-long2.wav", "HeroLogin.wav", "powerup.wav", "spring.wav"})
    ok &= orv_test::WriteBytes((wav / named).string(), orv_test::MakeWave(4410));
  return ok && WriteText(wav / "sound.lst", list);
}

std::string Scrambled(const std::string& plain) {
  std::string hex;
  EncodeKeyedHexText(plain, ScrambleKeyText(), hex);
  return hex;
}

}  // namespace

bool WriteDemoSettings(const fs::path& folder, const std::string& host, uint16_t login_port,
                       uint16_t resource_port) {
  const std::string setup = "[Setup]\r\nServerAddr=" + Scrambled(host) + "\r\nServerPort=" +
                            Scrambled(std::to_string(login_port)) +
                            "\r\nFullScreen=0\r\nFullScreenX=1024\r\nFullScreenY=768\r\nFullDlgConfig=0\r\n";
  const std::string client = setup + "[update]\r\nMoreopen=1\r\n[HttpServer]\r\nServerAddr=" + Scrambled(host) +
                             "\r\nServerPort=" + Scrambled(std::to_string(resource_port)) + "\r\n";
  bool ok = WriteText(folder / "Client.ini", client);
  const std::string hand_over = HandOverFileName();
  if (!hand_over.empty() && hand_over != "Client.ini")
    ok &= WriteText(folder / hand_over, setup + "[Server]\r\nGameESystem=" + Scrambled("") + "\r\n");
  return ok;
}

std::vector<DemoPictureFamily> DrawDemoPictureFamilies() {
  static constexpr struct {
    const char* name;
    void (*add)(std::map<std::string, Library>&);
  } kFamilies[] = {{"people", AddPeople},       {"creatures", AddCreatures},   {"ground", AddGround},
                   {"interface", AddInterface}, {"social", AddSocialPictures}, {"trade", AddTradePictures},
                   {"npc_games", AddNpcGamePictures}, {"assistant", AddAssistantPictures},
                   {"character", AddCharacterPictures}, {"feature", AddFeaturePictures},
                   {"mini_map", AddMiniMaps}, {"merchant", AddMerchantPictures}, {"shared", AddSharedPictures}};
  std::vector<DemoPictureFamily> families;
  for (const auto& f : kFamilies) {
    families.push_back({f.name, {}});
    f.add(families.back().libraries);
  }
  return families;
}

namespace {

bool WriteDemoWorld(const fs::path& folder, DemoWorldContents& out, std::string& error) {
  out = {};
  auto fail = [&](const std::string& what) {
    error = "cannot write " + what;
    return false;
  };
  std::error_code ec;
  fs::create_directories(folder / "Data", ec);
  fs::create_directories(folder / "Notes", ec);
  if (ec) return fail((folder / "Data").string());
  // Each picture comes from the family that owns its number; a picture no
  // range names comes from the first family that draws it.
  std::map<std::string, Library> libs;
  for (DemoPictureFamily& family : DrawDemoPictureFamilies())
    for (auto& [library, images] : family.libraries)
      for (auto& [index, image] : images) {
        const char* owner = DemoPictureOwner(library, index);
        if (owner ? family.name == owner : !libs[library].count(index)) libs[library][index] = std::move(image);
      }
  AddGroundCopies(libs);
  for (const auto& [name, images] : libs)
    if (!WriteLibrary(folder / "Data", name, images, out)) return fail("library " + name);
  if (!WriteMaps(folder, out)) return fail("maps");
  if (!WriteTables(folder)) return fail("data tables");
  if (!WriteSounds(folder)) return fail("sounds");
  if (!WriteDemoLayout(folder)) return fail("layout file");
  if (!WriteDemoSettings(folder, "127.0.0.1", 7000, 7100)) return fail("settings");
  return true;
}

}  // namespace

// Drawing the pictures takes the sanitizer build many seconds: where the
// tests name a cache folder, the programs of a build tree draw them once per
// build of the drawing code.
bool BuildDemoWorld(const fs::path& folder, DemoWorldContents* contents, std::string* error) {
  DemoWorldContents local;
  std::string problem;
  const fs::path cache = DemoWorldCacheFolder();
  const bool ok = cache.empty() ? WriteDemoWorld(folder, contents ? *contents : local, problem)
                                : CopyCachedDemoWorld(cache, DemoWorldCode(), folder, WriteDemoWorld,
                                                      contents ? *contents : local, problem);
  if (error) *error = problem;
  return ok;
}

std::vector<std::string> DemoHeldBackFiles() {
  return {"Data/Tiles.wzl", "Data/Tiles.wzx", "Data/Objects.wzl", "Data/Objects.wzx", "Map/demo2.map", "Wav/s1.wav"};
}

bool BuildDemoWorldHeldBack(const fs::path& served, const fs::path& client, const std::vector<std::string>& held_back,
                            DemoWorldContents* contents, std::string* error) {
  if (!BuildDemoWorld(served, contents, error)) return false;
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  std::vector<std::string> held;
  for (const std::string& path : held_back) held.push_back(lower(path));
  std::error_code ec;
  fs::create_directories(client, ec);
  for (auto it = fs::recursive_directory_iterator(served, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), served, ec);
    if (ec) break;
    if (it->is_directory()) {
      fs::create_directories(client / rel, ec);
    } else if (std::find(held.begin(), held.end(), lower(rel.generic_string())) == held.end()) {
      fs::copy_file(it->path(), client / rel, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) break;
  }
  if (ec) {
    if (error) *error = "cannot copy the demo world into " + client.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace test_support
