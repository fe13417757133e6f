/*
 * Draws the bottom bar of the game screen and turns hovers and clicks on its buttons into window
 * toggles, server requests or chat lines. Create builds the bar window and its buttons and has to
 * run before the bar is shown or hidden, because those calls use DBottom unchecked; CreatePanelRow
 * adds a second row under another parent. Add gives a button shared handlers, so painting goes
 * through Paint, hovering through DBotMouseMove and clicking through ButtonClick, which tells the
 * buttons apart by pointer. Much of the state is global: clicks flip flags and tick stamps, and
 * the next paint reads those flags to pick the picture.
 */
#include "client/windows/bottom_bar.h"

#include <cstdio>
#include <string_view>

#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/state/screen_globals.h"
#include "client/state/state_helpers.h"
#include "client/widgets/colors.h"
#include "client/windows/bar_drawing.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/bar_requests.h"
#include "client/windows/bar_state.h"
#include "client/windows/bar_windows.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"
#include "shared/number_helpers.h"

namespace {

// Negative on purpose: Lib turns it into null, so Add then leaves the button without a picture.
constexpr int32_t kNoLibrary = -1;

// A negative id gives null. There is no upper check, so a non-negative id must be a valid index
// into Libraries.
THGImages* Lib(int32_t Id) { return Id < 0 ? nullptr : Libraries[static_cast<size_t>(Id)].get(); }
THGImages* Prguse() { return Lib(LibraryId::Prguse_16); }


uint32_t Palette219() { return static_cast<uint32_t>(PaletteColor(219, 0)); }

// Steps a 0/1 blink frame when more than Ms passed since its last change.
void StepFrame(int32_t& Frame, uint32_t& Tick, uint32_t Ms) {
  // One clock reading serves both the test and the new stamp. The stamp restarts at now instead of
  // advancing by Ms, so after a long gap between paints the frame flips once and does not run
  // through the missed steps.
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, Tick, Ms)) return;
  Tick = now;
  Frame = Frame == 0 ? 1 : 0;
}

// Name must equal the string given to Add, since hints are looked up by control name and not by
// pointer.
struct HintRow {
  const char* Name;
  const char* Text;
};
// A backslash in the text separates lines, and the hint code looks for it to choose the vertical
// offset. A renamed button loses its hint silently until its row here is renamed too.
constexpr HintRow kHints[] = {
    {"DBotMiniMap", "小地图\\全景地图(TAB)"}, {"DBotTrade", "物品交易"},
    {"DBotGuild", "行会信息"},                {"DBotGroup", "组队控制/右键开关"},
    {"DBotFriend", "关系系统"},              {"DBotLogout", "小退(Alt+X)"},
    {"DBotExit", "退出(Alt+Q)"},             {"DBotMemo", "商铺(Ctrl+B)"},
    {"DMyState", "状态信息(F10)"},          {"DMyBag", "包裹物品(F9)"},
    {"DMyMagic", "技能信息(F11)"},          {"DOption", "辅助设置(F12)"},
    {"RefusePublicChat", "拒绝所有公聊信息"}, {"RefuseCRY", "拒绝所有喊话信息"},
    {"RefuseWHISPER", "拒绝所有私聊信息"},    {"Refuseguild", "拒绝行会聊天信息"},
    {"AutoCRY", "自动喊话开关"},             {"RelationSystem", "常用指令"},
    {"CallHero", "召唤英雄"},                {"CallHero1", "秘族英雄"},
    {"HeroState", "英雄状态信息"},           {"HeroPackage", "英雄包裹"},
    {"CharacterSranking", "人物排行"},       {"DBooth", "个人摆摊"},
    {"DButtonvip", "vip系统"},               {"DBRWU", "任务"},
};

// Linear search by content. Null means the control has no row, as with DHelp or DTask, and
// DBotMouseMove then shows nothing.
const char* HintOf(const std::string& Name) {
  for (const HintRow& r : kHints) {
    if (Name == r.Name) return r.Text;
  }
  return nullptr;
}

// These buttons get their hint to the left of them instead of above. The names must also match the
// ones given to Add.
bool LeftColumn(const std::string& Name) {
  for (const char* n : {"RefusePublicChat", "RefuseCRY", "RefuseWHISPER", "Refuseguild", "AutoCRY", "RelationSystem"}) {
    if (Name == n) return true;
  }
  return false;
}

// Indexed by Job, so the order matters. Adjacent literals join into one string and the commas
// alone separate the four entries; a comma lost or added would shift the later classes.
constexpr const char* kClassDescriptions[] = {
    "战  士\\以强有力的体格为基础，特殊之处在\\与用剑法及刀法等技术。对打猎‘战\\斗比较适用。体力强的战士能带许多\\东西"
    "，即便穿戴沉重的武器及盔甲也\\可以自由活动。但战士所戴的盔甲对\\魔法的防御能力相对较低。",
    "魔法师\\以长时间锻炼的内功为基础，能发挥\\强大的攻击型魔法。魔法攻击力卓越，\\但体力较弱。对体力上直接受到攻击\\的防御"
    "能力较低，另外，发挥高水平\\的魔法时需要较长时间，此时可能受\\到对方的快速攻击，魔法师的魔法比\\任何攻击能力都强大，能有效的威胁"
    "\\对方。",
    "道  士\\以强大的精神力作为基础，可以使用\\治疗术帮助别人。对自然很熟悉，在\\用毒方面能力最强。博学多知，能\\使用剑术和魔"
    "法，所以每时每刻都能\\发挥多样的法术，随机应变性强。",
    "刺  客\\以隐身、设置陷阱、暗杀为主要战法，杀敌\\与无形、轻灵、飘逸、关键时刻爆发力强大\\，给出致命一击！无论在单打独斗"
    "或群战中\\都占有独特的一席之地，破敌与无形的优雅\\格杀方式和灵巧敏捷的身手，成为冒险团队\\中举足轻重的一员！",
};

int32_t TextWidth(const std::string& Text) { return TImageFont::Instance().TextWidth(Text); }

}  // namespace

TBottomBar::TBottomBar(IBarRequests& Requests, IBarOverlay& Overlay, IBarWindows& Windows)
    : requests_(Requests), overlay_(Overlay), windows_(Windows) {}

// The upper bound 3 has to follow the number of entries in the table. Other jobs yield an empty
// string, which ShowClassHint takes as nothing to show.
const char* TBottomBar::ClassDescription(int32_t Job) {
  return Job >= 0 && Job <= 3 ? kClassDescriptions[Job] : "";
}

// Creates a button, keeps ownership in buttons_ and returns a plain pointer for the named member.
// The handlers capture this, so the bar object must stay at its address for as long as the buttons
// can fire.
TDButton* TBottomBar::Add(const char* Name, TDControl* Parent, Painter P, int32_t Library, int32_t Index) {
  // The vector holds unique_ptrs, so when it grows only the pointers move and the TDButton
  // addresses already handed out stay valid.
  buttons_.push_back(std::make_unique<TDButton>());
  TDButton* b = buttons_.back().get();
  b->Name = Name;
  b->SetDParent(Parent);
  if (THGImages* lib = Lib(Library)) b->SetImage(lib, Index);
  if (P != Painter::None) {
    b->OnDirectPaint = [this, P](TDControl* s, TDXTexture* d) { Paint(static_cast<TDButton*>(s), P, d); };
  } else {
    // An empty handler is bound instead of leaving the event unset. Create replaces it for
    // DMagic81Point and DHEATVOLUMEDISPLAY, which have painters of their own.
    b->OnDirectPaint = [](TDControl*, TDXTexture*) {};
  }
  b->OnMouseMove = [this](TDControl* s, TShiftState, int X, int Y) { DBotMouseMove(s, X, Y); };
  b->OnClick = [this](TDControl* s, int, int) { ButtonClick(s); };
  return b;
}

// DBottom must exist before the Add calls because it is the parent of most of these buttons. It
// starts hidden and is shown through SetBottomBarVisible.
void TBottomBar::Create(TDControl* Background) {
  DBottom = std::make_unique<TDWindow>();
  DBottom->Name = "DBottom";
  DBottom->SetDParent(Background);
  DBottom->Visible = false;
  DBottom->KeepsPlace = true;
  DBottom->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DBottomDirectPaint(s, d); };
  DBottom->OnInRealArea = [this](TDControl*, int X, int Y, bool& Real) { Real = DBottomInRealArea(X, Y); };
  DBottom->OnMouseDown = [this](TDControl*, TMouseButton, TShiftState, int, int) { DBottomMouseDown(); };
  DBottom->OnMouseMove = [this](TDControl* s, TShiftState, int X, int Y) { DBotMouseMove(s, X, Y); };
  TDControl* bar = DBottom.get();
  const int32_t none = kNoLibrary;
  DMyState = Add("DMyState", bar, Painter::PressedOnly, none, 0);
  DMyBag = Add("DMyBag", bar, Painter::PressedOnly, none, 0);
  DMyMagic = Add("DMyMagic", bar, Painter::PressedOnly, none, 0);
  DOption = Add("DOption", bar, Painter::PressedOnly, none, 0);
  DBotMemo = Add("DBotMemo", bar, Painter::PressedOnly, none, 0);
  CallHero = Add("CallHero", bar, Painter::PressedOnly, none, 0);
  CallHero1 = Add("CallHero1", bar, Painter::PressedOnly, none, 0);
  HeroState = Add("HeroState", bar, Painter::PressedOnly, none, 0);
  HeroPackage = Add("HeroPackage", bar, Painter::PressedOnly, none, 0);
  DHelp = Add("DHelp", bar, Painter::LoginNew, none, 0);
  DBRWU = Add("DBRWU", bar, Painter::Quest, none, 0);
  DAttackMode = Add("DAttackMode", bar, Painter::AttackMode, LibraryId::ui, 1023);
  // Replaces the hover handler that Add bound, so this button needs no row in kHints and shows its
  // hint while pressed as well.
  DAttackMode->OnMouseMove = [this](TDControl* s, TShiftState, int, int) {
    overlay_.ClearHintText();
    overlay_.ShowHintText(s->ParentToScreenX(s->GLeft), s->ParentToScreenY(s->GTop) - 20, "点击切换攻击模式", kWhite,
                          false, 0);
  };
  RefusePublicChat = Add("RefusePublicChat", bar, Painter::Toggle, none, 0);
  RefuseCRY = Add("RefuseCRY", bar, Painter::Toggle, none, 0);
  RefuseWHISPER = Add("RefuseWHISPER", bar, Painter::Toggle, none, 0);
  Refuseguild = Add("Refuseguild", bar, Painter::Toggle, none, 0);
  AutoCRY = Add("AutoCRY", bar, Painter::Toggle, none, 0);
  RelationSystem = Add("RelationSystem", bar, Painter::Relation, none, 0);
  DButtonHP = Add("DButtonHP", bar, Painter::None, none, 0);
  DButtonMP = Add("DButtonMP", bar, Painter::None, none, 0);
  DMagic81Point = Add("DMagic81Point", bar, Painter::None, LibraryId::Prguse_16, 1500);
  DMagic81Point->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DMagic81PointDirectPaint(s, d); };
  DMagic81Point->Visible = false;
  DBCallPanda = Add("DBCallPanda", bar, Painter::Panda, none, 0);
  DWPandaWin1 = Add("DWPandaWin1", bar, Painter::Panda, none, 0);
  DBguaji = Add("DBguaji", bar, Painter::Panda, none, 0);
  // For these three buttons Hint is the label that the Panda painter writes on the button, not a
  // hover text.
  DBCallPanda->Hint = "宠物";
  DWPandaWin1->Hint = "状态";
  DBguaji->Hint = "挂机";

  // From here on the parent is Background, so these two buttons do not follow the visibility of
  // DBottom and carry their own.
  DSighIcon = Add("DSighIcon", Background, Painter::SighIcon, none, 0);
  DSighIcon->Caption = "!";
  DSighIcon->Visible = false;
  DHEATVOLUMEDISPLAY = Add("DHEATVOLUMEDISPLAY", Background, Painter::None, none, 0);
  DHEATVOLUMEDISPLAY->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHEATVOLUMEDISPLAYDirectPaint(s, d); };
  // The hint starts at the button's right edge, and its text is whatever Hint holds at that
  // moment.
  DHEATVOLUMEDISPLAY->OnMouseMove = [this](TDControl* s, TShiftState, int, int) {
    overlay_.ClearHintText();
    overlay_.ShowHintText(s->ParentToScreenX(s->GLeft) + s->GWidth, s->ParentToScreenY(s->GTop) + 4, s->Hint,
                          kWhite, false, 1);
  };
  DHEATVOLUMEDISPLAY->Visible = false;
}

void TBottomBar::CreatePanelRow(TDControl* ChatPanel, TDControl* QuickList) {
  // Kept so that a press on the bar can close the list. The pointer is not owned and may be null;
  // until this call it is null.
  quickList_ = QuickList;
  const int32_t none = kNoLibrary;
  DBotMiniMap = Add("DBotMiniMap", ChatPanel, Painter::PressedPlusOne, none, 0);
  DBotTrade = Add("DBotTrade", ChatPanel, Painter::PressedPlusOne, none, 0);
  DBotGuild = Add("DBotGuild", ChatPanel, Painter::PressedPlusOne, none, 0);
  DBotGroup = Add("DBotGroup", ChatPanel, Painter::GroupMark, none, 0);
  DBotGroup->OnMouseDown = [this](TDControl*, TMouseButton B, TShiftState, int, int) { DBotGroupMouseDown(B); };
  DBotFriend = Add("DBotFriend", ChatPanel, Painter::PressedPlusOne, none, 0);
  CharacterSranking = Add("CharacterSranking", ChatPanel, Painter::PressedPlusOne, none, 0);
  DBooth = Add("DBooth", ChatPanel, Painter::PressedPlusOne, none, 0);
  DButtonvip = Add("DButtonvip", ChatPanel, Painter::Select, none, 0);
  // This text is also the command: ButtonClick sends "@" followed by Hint, so changing the label
  // changes what the server receives.
  DButtonvip->Hint = "服务";
  DBotLogout = Add("DBotLogout", ChatPanel, Painter::PressedPlusOne, none, 0);
  DBotExit = Add("DBotExit", ChatPanel, Painter::PressedPlusOne, none, 0);
  DTask = Add("DTask", ChatPanel, Painter::Task, none, 0);
}

void TBottomBar::SetBottomBarVisible(bool Visible) {
  DBottom->SetVisible(Visible);
  windows_.SetBottomMiniMapVisible(Visible);
}

void TBottomBar::Line(const std::string& Text, uint32_t FColor, uint32_t BColor) {
  overlay_.AddChatLine(Text, FColor, BColor);
}

void TBottomBar::DOptionClick() {
  // The setting is read from the check box and not flipped here, so the box must already have its
  // new state when this runs.
  SoundEnabled = windows_.SoundCheckBoxChecked();
  Line(SoundEnabled ? "[音效 开]" : "[音效 关]", 0xFFFFFF, 0x232323);
}

void TBottomBar::AutoShoutStep() {
  if (!AutoShoutOn) return;
  const uint32_t now = plat::clock::GetTickCount();
  // The time limit is tested first, so no further shout goes out once 600000 ms, ten minutes, have
  // passed since the switch-on. Clearing the text means the next switch-on has to record it again.
  if (MoreThanElapsed(now, AutoShoutStartTick, 600000)) {
    AutoShoutOn = false;
    AutoShoutText.clear();
    Line("[自动喊话功能已关闭]", Palette219(), 0xFFFFFF);
    return;
  }
  // At least 10000 ms lie between two shouts, however often this step is called. The stamp is not
  // reset on switch-on, so turning the shout off and on does not shorten the gap.
  if (MoreThanElapsed(now, autoShoutTick_, 10000)) {
    autoShoutTick_ = now;
    requests_.SendSay(AutoShoutText);
  }
}

void TBottomBar::DBottomDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int32_t W = GameScreenWidth;
  const int32_t H = GameScreenHeight;
  THGImages* ui = Lib(LibraryId::ui);
  DrawBarPicture(Surface, ui, 650, Sender->GLeft, Sender->GTop, true);
  // Anchored to the right edge of the screen. With W = 1024 and a picture 200 wide it starts at
  // 825, so its last column falls just past the edge.
  if (TDXTexture* right = BarPicture(ui, 651)) DrawImage(Surface, W - right->Width + 1, Sender->GTop, right->GetClientRect(), right, true);
  TDXTexture* bar = BarPicture(ui, 650);
  // Aligns the bar picture with the bottom of the screen; the globes below are placed from y0 too.
  // Without the picture y0 is H.
  const int32_t y0 = H - (bar ? bar->Height : 0);
  if (bar) {
    // The picture is drawn in two bands because the last argument differs: true for the top 120
    // rows, false for the rest. The second band starts 120 lower both in the source and on the
    // screen, so the two join without a gap.
    DrawBarPicturePart(Surface, bar, 0, y0, TRect{0, 0, bar->Width, std::min(120, bar->Height)}, true);
    DrawBarPicturePart(Surface, bar, 0, y0 + 120, TRect{0, 120, bar->Width, bar->Height}, false);
  }
  // Everything below reads the player's stats, so without a player the bar ends with its
  // background.
  if (!PlayerActor) return;
  const TCharStats& s = PlayerActor->Stats;
  // Both maxima must be positive before they are used as the full scale of a globe.
  if (s.MaxHP > 0 && s.MaxMP > 0) {
    // Job 0 below level 28 gets a single globe that shows HP alone; the others get one picture
    // shared by HP and MP.
    if (PlayerActor->Job == 0 && s.Level < 28) {
      if (TDXTexture* globe = BarPicture(Prguse(), 5)) DrawBarPicturePart(Surface, globe, 38, y0 + 90, TRect{0, 0, globe->Width - 2, globe->Height}, false);
      if (TDXTexture* fill = BarPicture(Prguse(), 6)) {
        // t is the number of rows cut from the top. Shifting the target and the source by the same
        // t keeps the fill standing on the globe's bottom: with t = 30 and a height of 90, rows 30
        // to 89 are drawn 30 pixels lower.
        const int32_t t = FillTopCut(fill->Height, s.HP, s.MaxHP);
        DrawBarPicturePart(Surface, fill, 38, y0 + 90 + t, TRect{0, t, fill->Width - 2, fill->Height}, false);
      }
    } else {
      if (TDXTexture* globe = BarPicture(Prguse(), 2)) DrawBarPicturePart(Surface, globe, 39, y0 + 89, TRect{0, 0, globe->Width - 2, globe->Height}, false);
      if (TDXTexture* hp = BarPicture(Prguse(), 3)) {
        const int32_t t = FillTopCut(hp->Height, s.HP, s.MaxHP);
        // HP takes the left part of the globe and MP the right. For pictures 91 wide the half is
        // 45: HP uses columns 0 to 45, MP starts at column 46 and is drawn at x = 39 + 46 = 85, so
        // they meet without overlapping.
        DrawBarPicturePart(Surface, hp, 39, y0 + 89 + t, TRect{0, t, hp->Width / 2 + 1, hp->Height}, true);
      }
      if (TDXTexture* mp = BarPicture(Prguse(), 4)) {
        const int32_t t = FillTopCut(mp->Height, s.MP, s.MaxMP);
        const int32_t half = mp->Width / 2;
        DrawBarPicturePart(Surface, mp, 39 + half + 1, y0 + 89 + t, TRect{half + 1, t, mp->Width, mp->Height}, true);
      }
    }
  }
  std::string level;
  FormatLevel(s.Level, level);
  // Rounds an odd screen width down to an even one, 1025 to 1024; the texts and pictures on the
  // right are placed from this value.
  const int32_t right = 2 * (W / 2);
  Surface->TextOutBordered(right - 132, H - 82, level, kWhite, 0, false);
  Surface->TextOutBordered(8, H - 16, MapTitle + " " + std::to_string(PlayerActor->X) + ":" + std::to_string(PlayerActor->Y), kWhite, 0, false);
  const plat::clock::LocalTime t = plat::clock::LocalNow();
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", t.Hour, t.Minute, t.Second);
  Surface->TextOutBordered(right - 127, H - 24, clock, kWhite, 0, false);
  const std::string hp = std::to_string(s.HP) + "/" + std::to_string(s.MaxHP);
  const std::string mp = std::to_string(s.MP) + "/" + std::to_string(s.MaxMP);
  // Subtracting half the text width centres the numbers on x = 54 and x = 116, so they stay in
  // place as digits are added. A text 40 wide starts at 34.
  Surface->TextOutBordered(54 - TextWidth(hp) / 2, H - 36, hp, kWhite, 0, false);
  Surface->TextOutBordered(116 - TextWidth(mp) / 2, H - 36, mp, kWhite, 0, false);
  // The experience bar also needs a positive MaxWeight, although the weight plays no part in the
  // drawing. With Exp at 0 nothing is drawn.
  if (s.MaxExp > 0 && s.MaxWeight > 0 && s.Exp > 0) {
    if (TDXTexture* exp = BarPicture(Prguse(), 7)) {
      // The fill grows from left to right: the left edge stays fixed and w sets where the source
      // is cut.
      const int32_t w = BarCutWidth(exp->Width, s.Exp, s.MaxExp);
      DrawBarPicturePart(Surface, exp, right - 132, H - 53, TRect{0, 0, w, exp->Height}, true);
    }
  }
  // Codes 1 to 4 select pictures 16 to 19; other values draw nothing. The y of 553 is fixed and
  // does not follow the screen height.
  if (MakeResultCode >= 1 && MakeResultCode <= 4) DrawBarPicture(Surface, Prguse(), 15 + MakeResultCode, right - 46, 553, true);
  requests_.DrawReviveCountdown(Surface, Sender->GLeft, Sender->GTop);
}

// Rows above 80 are reported as not part of the bar. Both ends of the two ranges count as inside.
bool TBottomBar::DBottomInRealArea(int32_t X, int32_t Y) const {
  return X >= 0 && X <= GameScreenWidth && Y >= 80 && Y <= GameScreenHeight;
}

void TBottomBar::DBottomMouseDown() {
  // The list is missing until CreatePanelRow has run, hence the null test.
  if (quickList_ && quickList_->Visible) quickList_->SetVisible(false);
  windows_.HidePopupLists();
}

void TBottomBar::ShowHintAbove(TDControl* Sender, const std::string& Text) {
  // A hint with a line break needs more room above the button, so it is raised by 32 instead of
  // 20.
  const int32_t rows = Text.find('\\') != std::string::npos ? 32 : 20;
  overlay_.ShowHintText(Sender->ParentToScreenX(Sender->GLeft), Sender->ParentToScreenY(Sender->GTop - rows), Text,
                        kWhite, false, 0);
}

void TBottomBar::ShowClassHint(TDControl* Sender, int32_t Job) {
  ChatDragging = false;
  overlay_.ClearHintText();
  // A pressed button shows no hint. The cast gives null for a control that is not a button, and
  // such a control passes this test.
  if (auto* b = dynamic_cast<TDButton*>(Sender); b && b->Pressed) return;
  const std::string text = ClassDescription(Job);
  if (text.empty()) return;
  // Here the offset is added, so the description is placed lower than the button's top: 40 for a
  // text with line breaks, 58 for one without.
  const int32_t rows = text.find('\\') != std::string::npos ? 40 : 58;
  overlay_.ShowHintText(Sender->ParentToScreenX(Sender->GLeft), Sender->ParentToScreenY(Sender->GTop + rows), text,
                        kWhite, false, 0);
}

void TBottomBar::DBotMouseMove(TDControl* Sender, int32_t X, int32_t Y) {
  ChatDragging = false;
  // The old hint is cleared before any early return, so moving onto a pressed button or one
  // without a hint leaves no stale text behind.
  overlay_.ClearHintText();
  if (auto* b = dynamic_cast<TDButton*>(Sender); b && b->Pressed) return;
  if (!PlayerActor) return;
  // The bar itself has no hint row; two areas on it are tested by coordinates that follow the
  // level text and the experience bar. At 1024 by 768 the level area is X 889 to 928, Y 684 to
  // 700, and the experience area X 889 to 969, Y 715 to 729.
  if (Sender == DBottom.get()) {
    windows_.ClearViewedPlayerHover();
    const int32_t W = GameScreenWidth;
    const int32_t H = GameScreenHeight;
    const TCharStats& s = PlayerActor->Stats;
    if (X >= W - 135 && X <= W - 96 && Y >= H - 84 && Y <= H - 68) {
      overlay_.ShowHintText(W - 135, H - 88, "当前等级", kWhite, true, 0);
    } else if (X >= W - 135 && X <= W - 55 && Y >= H - 53 && Y <= H - 39) {
      // Converting to double before the division keeps the fraction: 250 of 1000 gives 25.0. A
      // MaxExp of 0 gives 0 instead of a division by zero.
      const double share = s.MaxExp > 0 ? static_cast<double>(s.Exp) / s.MaxExp * 100.0 : 0.0;
      overlay_.ShowHintText(W - 135, H - 59, "当前经验" + FloatToShortText(3, 2, share) + "%", kWhite, true, 0);
    }
    return;
  }
  const char* text = HintOf(Sender->Name);
  if (!text) return;
  if (LeftColumn(Sender->Name)) {
    // Moving left by the text width plus 8 leaves a small gap between the hint's text and the
    // button, whatever the length of the text.
    overlay_.ShowHintText(Sender->ParentToScreenX(Sender->GLeft) - TextWidth(text) - 8,
                          Sender->ParentToScreenY(Sender->GTop), text, kWhite, false, 0);
  } else {
    ShowHintAbove(Sender, text);
  }
}

// Passing the guard also stamps it, so call this just before sending and once per request; a
// second call within 10 ms fails. The hero, pet pickup and hang-up buttons share the one stamp.
bool TBottomBar::SendGuardPassed() {
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, SendGuardTick, 10)) return false;
  SendGuardTick = now;
  return true;
}

// Compares Sender with the stored pointers. Buttons without a branch, such as RelationSystem or
// DButtonHP, do nothing on a click. A new button made by Add needs a branch here to react.
void TBottomBar::ButtonClick(TDControl* Sender) {
  const uint32_t now = plat::clock::GetTickCount();
  if (Sender == DMyState) {
    windows_.ToggleStateWindow(0, true);
  } else if (Sender == DMyBag) {
    windows_.ToggleBagWindow();
  } else if (Sender == DMyMagic) {
    windows_.ToggleStateWindow(3, false);
  } else if (Sender == DOption) {
    requests_.OpenVyrAssistant();
  } else if (Sender == DBotMemo) {
    // This stamp holds the time of the last accepted click, and an ignored click does not renew
    // it, so steady clicking still gets through once a second has passed.
    if (!MoreThanElapsed(now, UiClickTick, 1000)) return;
    UiClickTick = now;
    windows_.ToggleShopWindow();
  } else if (Sender == CallHero || Sender == CallHero1) {
    if (SendGuardPassed()) requests_.SendCallHero(Sender == CallHero1 ? 1 : 0);
  } else if (Sender == HeroState) {
    if (HeroActor) windows_.ToggleHeroStateWindow();
  } else if (Sender == HeroPackage) {
    if (HeroActor) windows_.ToggleHeroBagWindow();
  } else if (Sender == DHelp) {
    if (!MoreThanElapsed(now, HelpGuardTick, 500)) return;
    HelpGuardTick = now;
    requests_.SendMenuCommand(1, "?");
  } else if (Sender == DAttackMode) {
    requests_.SendSay("@AttackMode");
  } else if (Sender == DBCallPanda) {
    if (SendGuardPassed()) requests_.SendPetPickup();
  } else if (Sender == DWPandaWin1) {
    windows_.TogglePandaWindow();
  } else if (Sender == DBguaji) {
    if (SendGuardPassed()) requests_.SendMenuCommand(0, "@HangupTrigger");
  } else if (Sender == DBotMiniMap) {
    DBotMiniMapClick();
  } else if (Sender == DBotTrade) {
    // QueryCmdTick holds the time when the next query is allowed, not the time of the last one.
    // Trade, guild and mini map share it: a trade request at 10000 sets 13000 and holds back the
    // other two until then.
    if (!TickPassed(now, QueryCmdTick)) return;
    QueryCmdTick = now + 3000;
    requests_.SendDealTry();
  } else if (Sender == DBotGuild) {
    // Closing the guild window needs no server query, so it is tested first and is not held back
    // by the shared wait.
    if (windows_.GuildWindowVisible()) {
      windows_.HideGuildWindow();
    } else if (TickPassed(now, QueryCmdTick)) {
      QueryCmdTick = now + 3000;
      requests_.SendOpenGuildDlg();
    }
  } else if (Sender == DBotGroup) {
    windows_.ToggleGroupWindow();
  } else if (Sender == DBotFriend) {
    windows_.ToggleFriendWindow();
  } else if (Sender == CharacterSranking) {
    windows_.ToggleRankingWindow();
  } else if (Sender == DBooth) {
    DBoothClick();
  } else if (Sender == DButtonvip) {
    requests_.SendSay("@" + Sender->Hint);
  } else if (Sender == DBotLogout || Sender == DBotExit) {
    // Runs before both ways of leaving, so the combat ticks are dealt with by the time the logout
    // or exit begins.
    requests_.HoldOffCombatTicks();
    if (Sender == DBotLogout) {
      requests_.LogoutToSelectChr();
    } else {
      requests_.ExitGame();
    }
  } else if (Sender == DSighIcon) {
    requests_.SendMenuCommand(0, SignIconText);
    // The icon disappears once its command is sent; nothing here shows it again.
    DSighIcon->SetVisible(false);
  } else if (Sender == DBRWU) {
    windows_.QuestButtonClick();
  } else if (Sender == DTask) {
    // Ends the blinking that the Task painter shows while a request is pending.
    QuestRequestPending = false;
    windows_.TaskButtonClick();
  } else if (Sender == RefusePublicChat || Sender == RefuseCRY || Sender == RefuseWHISPER || Sender == Refuseguild ||
             Sender == AutoCRY) {
    ToggleFilter(Sender);
  }
}

// The public chat filter changes a local flag and sends nothing. The shout, whisper and guild
// filters flip their flag at once and send a command, without waiting for an answer, so the
// picture shows the local state.
void TBottomBar::ToggleFilter(TDControl* Sender) {
  if (Sender == RefusePublicChat) {
    PublicChatRefused = !PublicChatRefused;
    Line(PublicChatRefused ? "[禁止接收公聊]" : "[允许接收公聊]", Palette219(), 0xFFFFFF);
  } else if (Sender == RefuseCRY) {
    ShoutToggleState = !ShoutToggleState;
    requests_.SendSay("@禁止喊话");
  } else if (Sender == RefuseWHISPER) {
    WhisperToggleState = !WhisperToggleState;
    requests_.SendSay("@拒绝私聊");
  } else if (Sender == Refuseguild) {
    GuildChatToggleState = !GuildChatToggleState;
    requests_.SendSay("@拒绝行会聊天");
  } else if (Sender == AutoCRY) {
    AutoShoutOn = !AutoShoutOn;
    if (AutoShoutOn) {
      // Starts the ten-minute limit that AutoShoutStep checks. The text is copied now, so later
      // typing in the chat edit does not change the shout; without a ChatEditText callback it is
      // empty.
      AutoShoutStartTick = plat::clock::GetTickCount();
      AutoShoutText = ChatEditText ? ChatEditText() : std::string();
      Line("[启用了自动喊话功能，聊天框中的内容已记录为喊话内容]", Palette219(), 0xFFFFFF);
    } else {
      AutoShoutText.clear();
      Line("[自动喊话功能已关闭]", Palette219(), 0xFFFFFF);
    }
  }
}

void TBottomBar::DBotMiniMapClick() {
  const uint32_t now = plat::clock::GetTickCount();
  const int32_t W = GameScreenWidth;
  // Clicks cycle the map: hidden, then size 1, then size 2, then hidden again. MiniMapShown is not
  // set to true here, so until it is, another click takes the request branch again and has to wait
  // for the tick.
  if (MiniMapShown) {
    if (MiniMapSize < 2) {
      ++MiniMapSize;
      // The first two arguments add up to W - 5 here, as they do for the small size below: W - 205
      // + 200 and W - 125 + 120.
      windows_.SetMiniMapWindow(W - 205, 200, 227);
    } else {
      MiniMapView = 0;
      MiniMapSize = 0;
      MiniMapShown = false;
      windows_.HideMiniMapWindow();
    }
  } else if (TickPassed(now, QueryCmdTick)) {
    QueryCmdTick = now + 3000;
    requests_.SendQueryMiniMap();
    MiniMapSize = 1;
    windows_.SetMiniMapWindow(W - 125, 120, 147);
  }
  // Reached on every path, even when the request was held back by the tick.
  windows_.RelayoutActivityBar();
}

void TBottomBar::DBotGroupMouseDown(TMouseButton Button) {
  const uint32_t now = plat::clock::GetTickCount();
  // Left clicks are left to ButtonClick, which toggles the group window. GroupCmdTick holds the
  // end of a five-second wait, so the permission cannot be flipped in quick succession.
  if (Button != plat::app::mbRight || GuardHolds(now, GroupCmdTick, 5000)) return;
  AllowGroup = !AllowGroup;
  GroupCmdTick = now + 5000;
  requests_.SendAllowGroup(AllowGroup);
  GroupButtonLit = !GroupButtonLit;
  // The option and the check box copy the new value before the settings are saved, so the saved
  // state matches what was just sent.
  AllowGroupOption = AllowGroup;
  windows_.SetGroupCheckBox(AllowGroup);
  windows_.SaveAssistantSettings();
  if (GroupButtonLit) {
    Line("[允许组队]", Palette219(), 0xFFFFFF);
  } else {
    Line("[拒绝组队]", Palette219(), 0);
  }
}

void TBottomBar::DBoothClick() {
  // One permitted way of selling is enough to open the booth window; both flags are passed on to
  // it.
  if (StallAllowYuanbao || StallAllowRmb) {
    windows_.OpenBoothWindow(StallAllowYuanbao, StallAllowRmb);
  } else {
    Line("服务器未开启出售方式,请联系管理员解决...", 0xFDFDFD, 0x0000DB);
  }
}

// The picture order is not the same for all filters: for public chat the set flag takes the higher
// index, 281 against 280, while for the others it takes the lower one, such as 282 against 283.
void TBottomBar::PaintToggle(TDButton* B, TDXTexture* Surface) {
  int32_t index = 0;
  if (B == RefusePublicChat) index = PublicChatRefused ? 281 : 280;
  else if (B == RefuseCRY) index = ShoutToggleState ? 282 : 283;
  else if (B == RefuseWHISPER) index = WhisperToggleState ? 284 : 285;
  else if (B == Refuseguild) index = GuildChatToggleState ? 286 : 287;
  else if (B == AutoCRY) index = AutoShoutOn ? 288 : 289;
  DrawBarPicture(Surface, Lib(LibraryId::Prguse3_16), index, B->ParentToScreenX(B->GLeft), B->ParentToScreenY(B->GTop), true);
}

void TBottomBar::Paint(TDButton* B, Painter P, TDXTexture* Surface) {
  const int32_t x = B->ParentToScreenX(B->GLeft);
  const int32_t y = B->ParentToScreenY(B->GTop);
  const bool pressed = B->Pressed;
  const bool over = B->IsMouseOver();
  // Offsets count from the button's own ImageIndex, so the pictures of a button's states must lie
  // next to each other in its library in the order the painter expects.
  auto picture = [&](int32_t Add) { DrawBarPicture(Surface, B->ImageLibrary, B->ImageIndex + Add, x, y, true); };
  switch (P) {
    case Painter::PressedOnly:
      if (pressed) picture(0);
      break;
    case Painter::PressedPlusOne:
    case Painter::Select:
      picture(pressed ? 1 : 0);
      break;
    case Painter::GroupMark:
      picture(pressed ? 1 : 0);
      // A lit group button draws its normal picture a second time, blended over the first, so it
      // needs no separate lit picture.
      if (!pressed && GroupButtonLit) {
        if (TDXTexture* t = BarPicture(B->ImageLibrary, B->ImageIndex)) DrawBlend(Surface, x, y, t, true);
      }
      break;
    case Painter::Relation:
      picture(pressed ? 1 : (over ? 2 : 0));
      break;
    case Painter::LoginNew:
      picture(pressed ? 2 : (over ? 1 : 0));
      break;
    case Painter::Quest:
      picture(pressed ? 3 : 0);
      // Pictures 275 and 276 alternate over the normal one while QuestTab is 0. The frame steps
      // only while this is painted, and not during a press.
      if (!pressed && QuestTab == 0) {
        StepFrame(QuestFrame, QuestTick, 240);
        DrawBarPicture(Surface, Prguse(), 275 + QuestFrame, x, y, true);
      }
      break;
    case Painter::Task:
      picture(pressed ? 1 : 0);
      if (!pressed && QuestRequestPending) {
        StepFrame(TaskFrame, TaskTick, 240);
        DrawBarPicture(Surface, Lib(LibraryId::ui), 1280 + TaskFrame, x, y, true);
      }
      break;
    case Painter::SighIcon:
      // A press shows picture 2 and leaves the blink frame and its tick untouched; otherwise
      // pictures 0 and 1 alternate.
      if (pressed) {
        picture(2);
      } else {
        StepFrame(SighIconFrame, SighIconTick, 500);
        picture(SighIconFrame);
      }
      break;
    case Painter::Panda: {
      const uint32_t color = pressed ? 0x71C4F8 : (over ? 0xCCE9FC : 0x9CD7FD);
      picture(pressed ? 1 : 0);
      // The label sits one pixel up and left until pressed, so a press seems to push it in. With a
      // label 24 wide it starts at x + 21 when released and x + 22 when pressed.
      const int32_t d = pressed ? 0 : 1;
      Surface->TextOutBordered(x - TextWidth(B->Hint) / 2 + 34 - d, y + 13 - d, B->Hint, color, 0, false);
      break;
    }
    case Painter::AttackMode: {
      // The library and indices are fixed here, so changing the button's own image does not change
      // what is drawn.
      DrawBarPicture(Surface, Lib(LibraryId::ui), pressed ? 1025 : (over ? 1024 : 1023), x, y, true);
      const int32_t d = pressed ? 0 : 1;
      Surface->TextOutBordered(x + 11 - d, y + 4 - d, AttackModeText, kWhite, 0, false);
      break;
    }
    case Painter::Toggle:
      PaintToggle(B, Surface);
      break;
    case Painter::None:
      break;
  }
}

void TBottomBar::DMagic81PointDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft);
  const int32_t y = Sender->ParentToScreenY(Sender->GTop);
  DrawBarPicture(Surface, Prguse(), 1500, x, y, true);
  // With no points the empty picture already drawn is the whole display.
  if (Magic81Points < 1) return;
  TDXTexture* fill = BarPicture(Prguse(), 1501);
  if (!fill) return;
  // The same cut from the top as for the globes: fewer points leave a lower fill that stays on the
  // bottom edge. A negative cut draws no fill.
  const int32_t t = FillTopCut(fill->Height, Magic81Points, Magic81Max);
  if (t < 0) return;
  DrawBarPicturePart(Surface, fill, x, y + t, TRect{0, t, fill->Width, fill->Height}, true);
}

void TBottomBar::DHEATVOLUMEDISPLAYDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  int32_t left = 0, top = 0, width = 0;
  // The display places itself anew on each paint, starting from the corner, so it returns there
  // when no neighbour applies.
  Sender->GLeft = 1;
  Sender->GTop = 1;
  // The first neighbour that reports a rectangle wins, and the second is asked only if the first
  // does not. Only these two set the top as well; the branches below move the display sideways and
  // leave GTop at 1.
  if (windows_.NeighbourRect(TBarNeighbour::Clewattribute, left, top, width) ||
      windows_.NeighbourRect(TBarNeighbour::DSelfSoul, left, top, width)) {
    Sender->GLeft = left + 34;
    Sender->GTop = top;
  } else if (HeroIconWindow && HeroIconWindow->Visible) {
    Sender->GLeft = HeroIconWindow->GLeft + 180;
  } else if (windows_.NeighbourRect(TBarNeighbour::DMerchantDlg, left, top, width)) {
    // The position comes from the dialog's width alone; its left is not added.
    Sender->GLeft = width + 14;
  }
  DrawBarPicture(Surface, Sender->ImageLibrary, Sender->ImageIndex, Sender->ParentToScreenX(Sender->GLeft),
                 Sender->ParentToScreenY(Sender->GTop), true);
}
