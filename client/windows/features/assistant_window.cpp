/*
 * Builds and runs the in-game assistant window: seven tabs of check boxes, number fields,
 * drop-down lists and shortcut buttons that edit the client's settings. The constructor makes the
 * controls through the Add functions, which keep ownership in owned_ and file each control under a
 * tab in tabControls_; ShowAssistantTab then decides what is visible. A click or an edit goes
 * through BoxClick or EditChange into the live value its row points to, and SyncBoxes copies the
 * live values back into the controls. The settings come in by LoadSettings and take effect by
 * ApplySettings, while SaveSettings first collects the shortcuts from the host. Painting works
 * from the same tables and list positions as the click handling, so places and indexes must agree
 * on both sides.
 */
#include "client/windows/features/assistant_window.h"

#include <algorithm>
#include <utility>

#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/state/screen_globals.h"
#include "client/state/server_config.h"
#include "client/state/state_helpers.h"
#include "client/state/world_values.h"
#include "client/widgets/colors.h"
#include "client/widgets/widget_host.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/feature_drawing.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/world/actor_host.h"
#include "client/world/scene_draw_host.h"
#include "platform/clock/clock.h"
#include "shared/number_helpers.h"

namespace {

// Frame colours: the plain frame is also used around the drop-down lists, the focus one also marks
// a hovered shortcut button, and the hover one belongs to the drop-down buttons.
constexpr uint32_t kFrame = 0x638494;
constexpr uint32_t kFrameFocus = 0x5993BD;
constexpr uint32_t kFrameHover = 0x387B9C;
// Thumb tops in window coordinates. The low value is where AddArrows first puts the thumb, one
// pixel into the up arrow (39 + 16 = 55). A thumb at the high value ends at 235 + 16 = 251, just
// above the lower arrow at 254; the key list works the same way with 86 and 222.
constexpr int32_t kListLo = 54, kListHi = 235;
constexpr int32_t kKeyLo = 101, kKeyHi = 203;

// ReturnScrollKind counts these from 1, and ScrollKindChosen copies the text itself into
// ReturnScrollName, so the order and the wording are both part of the setting.
const char* const kScrollNames[7] = {"回城卷", "行会回城卷", "北关传送石", "南城传送石",
                                     "随机传送石", "随机传送卷", "地牢逃脱卷"};
// Category numbers start at 1, so number 1 is the entry for all categories. Entry 0 is also the
// label that ApplySettings puts back.
const char* const kCategoryNames[7] = {"(全部分类)", "武器类", "服装类", "服饰类", "首饰类", "其他类", "药品类"};
const char* const kTabLabels[7] = {"基本", "物品", "保护", "技能", "按键", "私聊", "帮助"};

// The twelve hot-key rows: label, fixed key text, button name.
struct THotKeyRow {
  const char* Label;
  const char* Fixed;
  const char* Button;
};
constexpr THotKeyRow kHotKeyRows[kAssistantHotKeyCount] = {
    {"召唤英雄", "", "DBtnVyrCallHeroKey"},
    {"英雄攻击目标", "Ctrl+W", "DBtnVyrHeroAttackTargetKey"},
    {"使用合击技", "Ctrl+S", "DBtnVyrHeroGotethKey"},
    {"切换英雄状态", "Ctrl+E", "DBtnVyrHeroStateKey"},
    {"英雄守护", "Ctrl+Q", "DBtnVyrHeroGuardKey"},
    {"切换攻击模式", "Ctrl+H", "DBtnVyrAttackModeKey"},
    {"切换小地图", "Tab", "DBtnVyrMinMapKey"},
    {"显示隐藏周围玩家", "", "DBtnVyrShieldKey"},
    {"英雄合体", "Ctrl+D", "DBtnVyrHeroGroupKey"},
    {"召唤灵兽", "Ctrl+G", "DBtnVyrHorseKey"},
    {"神兽自爆", "Ctrl+F", "DBtnVyrPetDeathKey"},
    {"神兽锁定目标", "", "DBtnVyrPetLockKey"},
};

THGImages* Prguse2() { return Libraries[LibraryId::Prguse2_16].get(); }

// False while there is no widget host or no picture library, so callers can use it as the one test
// before drawing.
bool PictureSize(int32_t Index, int& W, int& H) {
  return WidgetHost && Prguse2() && WidgetHost->PictureSize(Prguse2(), Index, W, H);
}

// The size is not used here; asking for it only makes sure that the picture can be drawn.
void DrawPicture(TDXTexture* Surface, int32_t Index, int32_t X, int32_t Y) {
  int w = 0, h = 0;
  if (Surface && PictureSize(Index, w, h)) WidgetHost->DrawPicture(Surface, X, Y, Prguse2(), Index);
}

// The scroll track (picture 291) stretched over Left, Top to Right, Bottom.
void Track(TDXTexture* Surface, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  int w = 0, h = 0;
  if (Surface && PictureSize(291, w, h)) WidgetHost->StretchPicture(Surface, Left, Top, Right, Bottom, Prguse2(), 291);
}

void Text(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& S, uint32_t Color, bool Gdi = false) {
  if (Surface) Surface->TextOutBordered(X, Y, S, Color, 0, Gdi);
}

void PlainText(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& S, uint32_t Color) {
  if (Surface) Surface->TextOut(X, Y, S, Color, false);
}

// Right and bottom are edges, not sizes, and an empty or reversed area draws nothing. Frame below
// takes a width and a height instead, so the two calls for one box differ: a box 110 by 19 is
// filled to x + 110, y + 19.
void Fill(TDXTexture* Surface, int32_t L, int32_t T, int32_t R, int32_t B, uint32_t Color) {
  if (WidgetHost && Surface && R > L && B > T) WidgetHost->FillRect(Surface, L, T, R - L, B - T, Color);
}

void Frame(TDXTexture* Surface, int32_t L, int32_t T, int32_t W, int32_t H, uint32_t Color) {
  if (WidgetHost && Surface) WidgetHost->FrameRect(Surface, L, T, W, H, Color);
}

// Without a host the width is 0, so centred text simply starts at the centre point.
int32_t TextWidth(const std::string& S) { return WidgetHost ? WidgetHost->TextWidth(S) : 0; }

// GLeft and GTop count from the parent, so the painters go through these two to get surface
// positions.
int32_t ScreenX(const TDControl* C) { return C->ParentToScreenX(C->GLeft); }
int32_t ScreenY(const TDControl* C) { return C->ParentToScreenY(C->GTop); }

// One byte makes a valid UTF-8 string only below 128. The keys above that which HotKeyCodeAccepted
// lets through are named in HotKeyName before its last line is reached.
std::string Utf8Free(char c) { return std::string(1, c); }

void Chat(const std::string& Line, uint32_t Fore, uint32_t Back) {
  if (BarOverlayHost) BarOverlayHost->AddChatLine(Line, Fore, Back);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shortcut texts

bool HotKeyCodeAccepted(uint16_t Key) {
  // Takes a bare virtual key code: a value that still carries modifier bits, such as 0x4041, is
  // over 231 and is refused. The ranges below leave out Backspace (8), Enter (13), the modifier
  // and lock keys 16 to 20, paging and arrow keys 33 to 40, Delete (46) and the menu key (93).
  if (Key > 231) return false;
  auto in = [Key](int lo, int hi) { return Key >= lo && Key <= hi; };
  return in(0, 7) || in(9, 12) || in(14, 15) || in(21, 32) || in(41, 45) || in(47, 92) || in(94, 123) ||
         Key == 144 || Key == 145 || in(186, 192) || in(219, 222) || Key == 226;
}

// Names a key without its modifiers. The special keys and ranges are tested first, because the
// last line turns whatever remains into a character of the same code.
std::string HotKeyName(uint16_t Key) {
  static const char* const kNum[6] = {"*", "+", ",", "-", ".", "/"};
  static const char kOem1[5] = {'+', ',', '-', '.', '/'};
  static const char kOem2[3] = {'[', '\\', ']'};
  // Tab and the space bar are named, as in the fixed keys' column: their
  // characters would draw as a box and as nothing.
  if (Key == 9) return "Tab";
  if (Key == 32) return "Space";
  // Code 12 is what the keypad's 5 sends while Num Lock is off.
  if (Key == 12) return "Num 5";
  if (Key == 27) return "Esc";
  if (Key == 45) return "Insert";
  // Keypad digits: 100 gives "Num 4".
  if (Key >= 96 && Key <= 105) return "Num " + std::to_string(Key - 96);
  if (Key >= 106 && Key <= 111) return std::string("Num ") + kNum[Key - 106];
  // Function keys: 112 gives "F1" and 123 gives "F12".
  if (Key >= 112 && Key <= 123) return "F" + std::to_string(Key - 111);
  if (Key == 144) return "Pause";
  if (Key == 145) return "Scroll Lock";
  if (Key == 186) return ";";
  if (Key >= 187 && Key <= 191) return Utf8Free(kOem1[Key - 187]);
  if (Key == 192) return "`";
  if (Key >= 219 && Key <= 221) return Utf8Free(kOem2[Key - 219]);
  if (Key == 222) return "'";
  if (Key == 226) return "\\";
  // Letter and digit key codes equal their ASCII characters, so 65 gives "A".
  return Utf8Free(static_cast<char>(Key));
}

// The low byte is the key and the high bits are the modifiers: 0x4057 gives "Ctrl+W".
std::string ShortCutToText(uint16_t ShortCut) {
  const uint16_t key = ShortCut & 0xFF;
  // No key means no text, even if modifier bits are set, so a cleared shortcut leaves its button
  // blank.
  if (key == 0) return "";
  std::string name;
  // These keys need names here because HotKeyName would return the bare character for several of
  // them: Left (37) would read as "%". The cases also win over HotKeyName's own wording, as with
  // "Ins" for 45.
  switch (key) {
    case 8: name = "BkSp"; break;
    case 9: name = "Tab"; break;
    case 13: name = "Enter"; break;
    case 27: name = "Esc"; break;
    case 32: name = "Space"; break;
    case 33: name = "PgUp"; break;
    case 34: name = "PgDn"; break;
    case 35: name = "End"; break;
    case 36: name = "Home"; break;
    case 37: name = "Left"; break;
    case 38: name = "Up"; break;
    case 39: name = "Right"; break;
    case 40: name = "Down"; break;
    case 45: name = "Ins"; break;
    case 46: name = "Del"; break;
    default: name = HotKeyName(key); break;
  }
  std::string text;
  // The modifiers come out in this order whatever way they were pressed, so 0x6041 reads
  // "Shift+Ctrl+A".
  if (ShortCut & 0x2000) text += "Shift+";
  if (ShortCut & 0x4000) text += "Ctrl+";
  if (ShortCut & 0x8000) text += "Alt+";
  return text + name;
}

// ---------------------------------------------------------------------------
// Building

TDCheckBox& TAssistantWindow::AddBox(const char* Name, const char* Label, int32_t X, int32_t Y, int32_t W, uint8_t Tab,
                                     bool* Live, uint8_t Kind, std::array<int16_t, 4> Magics, const char* Hover) {
  // Makes a hidden box and files it in three places: owned_ keeps it alive, boxes_ ties it to its
  // live value and click rule, and tabControls_ lets ShowAssistantTab show it. Without the last
  // entry the box would stay hidden.
  auto b = std::make_unique<TDCheckBox>();
  b->Name = Name;
  b->Hint = Label;
  b->GLeft = X;
  b->GTop = Y;
  b->GWidth = W;
  b->GHeight = 17;
  b->Visible = false;
  b->SetDParent(DWNewVyrAssistant.get());
  // The handlers and lists keep this plain pointer. It stays good after the move into owned_
  // because only the unique_ptr moves, not the box.
  TDCheckBox* box = b.get();
  b->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintBox(s, d); };
  b->OnClick = [this, box](TDControl*, int, int) { BoxClick(box); };
  b->OnMouseMove = [this, box](TDControl*, TShiftState, int, int) {
    // The row is looked up when the mouse moves, as it is added to boxes_ only after this handler
    // is made. A row with a null text leaves the current hint alone, while an empty text still
    // clears it.
    const TBoxRow* row = RowOf(box);
    if (!row || !row->HoverText || !BarOverlayHost) return;
    BarOverlayHost->ClearHintText();
    if (host_.PlayerExists() && *row->HoverText)
      BarOverlayHost->ShowHintText(ScreenX(box), ScreenY(box) + box->GHeight, row->HoverText, kYellow, false, 0);
  };
  owned_.push_back(std::move(b));
  boxes_.push_back({box, Live, Tab, Kind, Magics, Hover});
  tabControls_.push_back({box, Tab});
  return *box;
}

TDEdit& TAssistantWindow::AddEdit(const char* Name, int32_t X, int32_t Y, int32_t W, int32_t* Percent, double* Seconds,
                                  bool Timer, uint8_t Tab) {
  // A field edits either a percentage or a number of seconds: callers pass one pointer and leave
  // the other null. EditChange and SyncBoxes test Percent and otherwise use Seconds, so a field
  // with neither must not get a row in edits_.
  auto e = std::make_unique<TDEdit>();
  e->Name = Name;
  e->GLeft = X;
  e->GTop = Y;
  e->GWidth = W;
  e->GHeight = 19;
  e->Visible = false;
  e->EnableFocus = true;
  e->Transparent = false;
  e->Color = 8;
  e->Font.Color = kWhite;
  // Two digits keep a percentage at 99 or less; three characters leave room for a time such as
  // "1.5".
  e->MaxLength = Percent ? 2 : 3;
  e->SetDParent(DWNewVyrAssistant.get());
  TDEdit* edit = e.get();
  e->OnChange = [this, edit](TDControl*) { EditChange(edit); };
  // Lets through Backspace (8), Enter (13) and digits, and the point only in timer fields; setting
  // Key to 0 drops the character. This filters typing only, so EditChange still checks the whole
  // text.
  e->OnKeyPress = [Timer](TDControl*, char& Key) {
    if (Key == 8 || Key == 13 || (Key >= '0' && Key <= '9') || (Timer && Key == '.')) return;
    Key = 0;
  };
  e->OnKeyDown = [this](TDControl*, uint16_t& Key, TShiftState) {
    // F12 (123) closes the assistant even while a field has the focus. The key is cleared first so
    // that it is not handled a second time.
    if (Key == 123) {
      Key = 0;
      host_.ToggleAssistant();
    }
  };
  e->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintEdit(s, d); };
  owned_.push_back(std::move(e));
  edits_.push_back({edit, Percent, Seconds, Timer});
  tabControls_.push_back({edit, Tab});
  return *edit;
}

TDButton& TAssistantWindow::AddButton(const char* Name, const char* Label, int32_t X, int32_t Y, int32_t W, int32_t H,
                                      int32_t Picture) {
  // Makes a hidden button but does not file it under a tab: the caller must add it to tabControls_
  // or set Visible itself.
  auto b = std::make_unique<TDButton>();
  b->Name = Name;
  b->Hint = Label;
  b->GLeft = X;
  b->GTop = Y;
  b->GWidth = W;
  b->GHeight = H;
  b->Visible = false;
  // ImageIndex gets 0 for a negative Picture, while UserData1 keeps the sign, which
  // PaintPictureButton reads as nothing to draw.
  b->ImageIndex = Picture < 0 ? 0 : Picture;
  b->UserData1 = Picture;
  b->ClickCount = csNorm;
  b->OnClickSound = [](TDControl*, TClickSound Sound) {
    switch (Sound) {
      case csStone: PlaySoundByIndex(104); break;
      case csGlass: PlaySoundByIndex(105); break;
      case csNorm: PlaySoundByIndex(103); break;
      default: break;
    }
  };
  b->SetDParent(DWNewVyrAssistant.get());
  TDButton* button = b.get();
  owned_.push_back(std::move(b));
  return *button;
}

void TAssistantWindow::AddArrows(const char* Up, const char* Pull, const char* Next, int32_t X, int32_t UpY,
                                 int32_t NextY, int32_t PullTop, uint8_t Tab,
                                 void (TAssistantWindow::*Scroll)(int32_t)) {
  // Adds a scroll bar made of two arrows and a thumb. The parts share one Scroll method, called
  // with -1 or 1 by the arrows and with 0 by the thumb.
  TDButton& up = AddButton(Up, "∧", X, UpY, 16, 16, 292);
  TDButton& next = AddButton(Next, "∨", X, NextY, 16, 16, 294);
  TDButton& pull = AddButton(Pull, "|", X, PullTop, 16, 16, 581);
  // With csNone the sound handler from AddButton falls to its default case, so grabbing the thumb
  // is silent.
  pull.ClickCount = csNone;
  for (TDButton* b : {&up, &next, &pull}) {
    b->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintPictureButton(s, d); };
    tabControls_.push_back({b, Tab});
  }
  up.OnClick = [this, Scroll](TDControl*, int, int) { (this->*Scroll)(-1); };
  next.OnClick = [this, Scroll](TDControl*, int, int) { (this->*Scroll)(1); };
  // The thumb: a left press starts the drag, a move while dragging scrolls
  // (Scroll with 0 follows the thumb), any release ends it.
  pull.OnMouseDown = [&pull](TDControl*, TMouseButton Button, TShiftState, int, int Y) {
    if (Button != plat::app::mbLeft) return;
    // The drag state is shared by the window's scroll bars, which works because one drag runs at a
    // time. The start positions of both thumb and mouse are kept so that the movement can be
    // measured from them.
    ThumbDragStartPos = pull.GTop;
    ThumbDragStartMouse = Y;
    ThumbDragging = true;
  };
  // The capture of pull refers to the button itself, which owned_ keeps alive, so the handler
  // outlives this function without trouble.
  pull.OnMouseMove = [this, Scroll, &pull](TDControl*, TShiftState, int, int Y) {
    if (!ThumbDragging) return;
    // Scroll takes only a step, so the mouse position travels to it in the thumb's UserData2 and
    // has to be stored before the call.
    pull.UserData2 = Y;
    (this->*Scroll)(0);
  };
  pull.OnMouseUp = [](TDControl*, TMouseButton, TShiftState, int, int) { ThumbDragging = false; };
}

// The window comes first because the Add functions attach their controls to it. The starting texts
// need a filled edits_, and ShowAssistantTab comes last because it works through the finished
// tabControls_. The handlers capture this, so the object must stay at its address.
TAssistantWindow::TAssistantWindow(TFrmDlg& Form, IAssistantHost& Host) : form_(Form), host_(Host) {
  DWNewVyrAssistant = std::make_unique<TDWindow>();
  TDWindow& w = *DWNewVyrAssistant;
  w.Name = "DWNewVyrAssistant";
  w.Caption = "澜舟内挂";
  w.Hint = "关闭";
  w.Visible = false;
  w.Floating = true;
  // This size holds until ApplyLayout finds picture 735 and takes over its measurements.
  w.GWidth = 466;
  w.GHeight = 300;
  w.ImageIndex = 735;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintWindow(s, d); };
  w.OnMouseMove = [this](TDControl*, TShiftState, int, int Y) {
    if (BarOverlayHost) BarOverlayHost->ClearHintText();
    if (AssistantTab != 5) return;
    // Turns the mouse height into a whisper line counted from 1, as PaintWindow compares it with i
    // + 1. With the list at its top and the mouse 60 pixels down, 60 / 17 gives 3 and the result
    // is 2, the line drawn at 44 + 16 = 60. A value of 0 matches no line.
    const int32_t r = (Y - DWNewVyrAssistant->GTop) / 17 + WhisperLogTop;
    NotesHoverLine = r < static_cast<int32_t>(WhisperLog.size()) + 2 ? r - 1 : 0;
  };

  DNewVyrAssistantClose = &AddButton("DNewVyrAssistantClose", "x", 440, 7, 16, 16, 279);
  // The close button is not in tabControls_, so a tab switch never hides it and it has to be made
  // visible here. The tab buttons below do the same.
  DNewVyrAssistantClose->Visible = true;
  DNewVyrAssistantClose->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintPictureButton(s, d); };
  DNewVyrAssistantClose->OnClick = [this](TDControl*, int, int) { host_.ToggleAssistant(); };
  // ButtonByName compares names exactly, so a lookup must use these spellings, the last two
  // included.
  static const char* const kTabButtons[7] = {"DNewVyrBasic", "DNewVyrItem",   "DNewVyrProtect", "DNewVyrSkill",
                                             "DNewVyrKey",   "DNedVyrNotes", "DNedVyrHelp"};
  for (int i = 0; i < 7; ++i) {
    TDButton& b = AddButton(kTabButtons[i], kTabLabels[i], 12 + 48 * i, 14, 48, 22, 608);
    // Tag carries the tab number, which TabClick stores in AssistantTab and PaintTab compares with
    // it.
    b.Tag = i;
    b.Visible = true;
    b.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintTab(s, d); };
    b.OnClick = [this](TDControl* s, int, int) { TabClick(s); };
    Tabs[static_cast<std::size_t>(i)] = &b;
  }

  // Tab 0.
  struct TBasic {
    const char* Name;
    const char* Label;
    int32_t X, Y;
    // Points at the setting itself, which must outlive the window because clicks write through it
    // and SyncBoxes reads it.
    bool* Live;
    // Selects the case in BoxClick: 0 only stores the tick, 3 also tells the server about
    // grouping, and 4 leaves the change to the host's sound switch.
    uint8_t Kind;
    const char* Hover;
  };
  const TBasic basic[] = {
      {"DCheckVyrNameShow", "显示角色名称", 40, 73, &ShowName, 0, "选中此项将全屏显示玩家名字"},
      {"DCheckVyrName", "显示角色全名", 40, 97, &SShowName, 0, "显示角色的行会,夫妻,师徒等关系"},
      {"DCheckSYNameMap", "显示地图标识", 40, 121, &OptMapLogo, 0, "选中此项将显示地图区域标识"},
      {"DCheckVyrExpFiltrate", "经验显示过滤", 40, 145, &DCheckVyrExpFiltrate, 0,
       "选中此项将隐藏聊天框中低\\于2000的经验值增长提示"},
      {"DGroupMembersName", "显示组队成员", 40, 169, &OptShowGroupMembers, 0, "在屏幕的右侧显示组队的成员"},
      {"DCheckVyrLifeShowSimple", "血量缩减显示", 40, 193, &BoCheckVyrLifeShowSimple, 0, ""},
      {"DCheckSupplement", "自动装备聚能石", 40, 217, &DCheckSupplement, 0, "选中此项将自动装备聚能石"},
      {"DCheckVyrDuraWarning", "装备持久警告", 180, 73, &DCheckVyrDuraWarning, 0,
       "选中此项将在装备低持久时\\进行提示"},
      {"DCheckVyrAvoidShift", "免Shift攻击", 180, 97, &DCheckVyrAvoidShift, 0,
       "选中此项将不需要按下SHIFT\\键也能攻击其他玩家"},
      {"DCheckItemstack", "自动堆叠物品", 180, 121, &OptAutoStack, 0, "选中此项将自动叠加可堆叠的物品"},
      {"DCheckContrast", "允许组队", 180, 145, &AllowGroupOption, 3, "打开组对显示"},
      {"DCheckComparisontext", "屏蔽系统文字", 180, 169, &OptHideSystemText, 0, "选中此项将屏蔽系统文字"},
      {"DCheckVyrMonNameShow", "怪物显名", 180, 193, &ShowMonName, 0, ""},
      {"DCheckSYNameShow", "开启游戏音效", 320, 73, &SoundEnabled, 4, "选中此项将自动开启声音效果"},
      {"DCheckMakeShake", "开启屏幕抖动", 320, 97, &OptScreenShake, 0, "选中此项人物受到攻击将\\屏幕抖动提示"},
      {"DCheckHumSimpleInfo", "人物简装", 320, 145, &HumanSimpleDisplay, 0, "勾选此项将所有人物将简装形式显现"},
      {"DCheckMonSimpleInfo", "怪物简装", 320, 169, &MonsterSimpleDisplay, 0,
       "勾选此项将所有怪物将稻草人形式显现"},
      {"DCheckBoxFirewallDisplay", "火墙精简显示", 320, 193, &OptSimpleFireWall, 0, ""},
      {"DCheckBoxYXGJDGGS", "挂机英雄跟随锁定", 320, 219, &OptHeroFollowLock, 0, ""},
  };
  for (const TBasic& b : basic) AddBox(b.Name, b.Label, b.X, b.Y, 91, 0, b.Live, b.Kind, {}, b.Hover);

  // Tab 1.
  DNewVyrItemStr = &AddButton("DNewVyrItemStr", "", 28, 76, 400, 156);
  // One button covers the whole item list. PaintItemRows draws the rows on it and ItemRowsMouseUp
  // receives the position of the click, so there are no controls for single rows.
  DNewVyrItemStr->ClickCount = csNone;
  DNewVyrItemStr->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintItemRows(s, d); };
  DNewVyrItemStr->OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int X, int Y) {
    ItemRowsMouseUp(X, Y);
  };
  tabControls_.push_back({DNewVyrItemStr, 1});
  AddArrows("DNewVyrItemUp", "DNewVyrItemPull", "DNewVyrItemNext", 437, 39, 254, kListLo, 1,
            &TAssistantWindow::ItemScroll);
  // Column titles, in the same order as the flags array in PaintItemRows; changing one order alone
  // would put ticks under the wrong title.
  static const char* const kTitles[4] = {"极品提示", "自动拾取", "显示名字", "挂机拾取"};
  for (int i = 0; i < 4; ++i) {
    TDButton& t = AddButton(("DNewVyrItemNamedata" + std::to_string(i + 1)).c_str(), kTitles[i], 138 + 70 * i, 46, 50,
                            18);
    t.Name = "DNewVyrItemNamedata" + std::to_string(i + 1);
    t.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintLabelButton(s, d); };
    tabControls_.push_back({&t, 1});
  }
  DNewVyrItemName = &AddButton("DNewVyrItemName", kCategoryNames[0], 28, 242, 80, 20);
  DNewVyrItemName->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintDropButton(s, d); };
  DNewVyrItemName->OnClick = [this](TDControl*, int, int) {
    DNewVyrItemNameStr->SetVisible(!DNewVyrItemNameStr->Visible);
  };
  tabControls_.push_back({DNewVyrItemName, 1});
  DNewVyrItemNameStr = &AddButton("DNewVyrItemNameStr", "", 28, 267, 80, 130);
  DNewVyrItemNameStr->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintDropList(s, d); };
  DNewVyrItemNameStr->OnMouseMove = [this](TDControl*, TShiftState, int, int Y) {
    // Rows are 18 pixels high and counted from 1: 40 pixels below the list's top is row 2, so
    // categoryHover_ becomes 3. A position past the last row keeps the previous choice.
    const int32_t row = (Y - DNewVyrItemNameStr->GTop) / 18;
    if (row >= 0 && row < 7) categoryHover_ = row + 1;
  };
  // The click uses the row last hovered, not its own position.
  DNewVyrItemNameStr->OnClick = [this](TDControl*, int, int) { CategoryChosen(categoryHover_); };
  tabControls_.push_back({DNewVyrItemNameStr, 0xFF});  // never shown by a tab switch
  {
    // Built by hand because AddEdit would give it a row in edits_, and such a row needs a number
    // to point to. The keyword is plain text handled by KeywordChanged.
    auto e = std::make_unique<TDEdit>();
    e->Name = "DNewVyrItemNamekey";
    e->GLeft = 126;
    e->GTop = 242;
    e->GWidth = 124;
    e->GHeight = 20;
    e->MaxLength = 20;
    e->EnableFocus = true;
    e->Visible = false;
    e->Font.Color = kWhite;
    e->SetDParent(DWNewVyrAssistant.get());
    e->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintKeyword(s, d); };
    e->OnChange = [this](TDControl*) { KeywordChanged(); };
    DNewVyrItemNamekey = e.get();
    owned_.push_back(std::move(e));
    tabControls_.push_back({DNewVyrItemNamekey, 1});
  }
  DNewVyrItemNamedata = &AddButton("DNewVyrItemNamedata", "默认配置", 267, 246, 50, 18);
  DNewVyrItemNamedata->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintLabelButton(s, d); };
  DNewVyrItemNamedata->OnClick = [this](TDControl*, int, int) { ResetFilterClick(); };
  tabControls_.push_back({DNewVyrItemNamedata, 1});
  AddBox("DCheckVyrAutoPickItems", "全部拾取", 334, 246, 71, 1, &DCheckVyrAutoPickItems, 0, {},
         "选中此项将自动拣取地面掉\\落的物品");

  // Tab 2.
  struct TProtect {
    const char* Box;
    int32_t X, Y;
    const char* Label;
  };
  // Entry i here belongs to options[i] below, so both arrays must be changed together. The name is
  // a stem: "VyrCommonHp" yields the box "DCheckVyrCommonHp" and the fields "DEdtVyrCommonHp" and
  // "DEdtVyrCommonHpTimer".
  const TProtect protect[kProtectionCount] = {
      {"VyrCommonHp", 40, 73, "  HP"},   {"VyrCommonMp", 40, 97, "  MP"},  {"VyrSpecialHp", 40, 145, "  HP"},
      {"VyrSpecialMp", 40, 169, "  MP"}, {"YXCommonHp", 240, 73, "  HP"},  {"YXCommonMp", 240, 97, "  MP"},
      {"YXSpecialHp", 240, 145, "  HP"}, {"YXSpecialMp", 240, 169, "  MP"}, {"VyrRandomHp", 40, 217, "  HP"}};
  TPotionOption* const options[kProtectionCount] = {&PlayerHpPotion, &PlayerMpPotion, &PlayerSpecialHp,
                                                    &PlayerSpecialMp, &HeroHpPotion,  &HeroMpPotion,
                                                    &HeroSpecialHp,  &HeroSpecialMp,  &PlayerReturnScroll};
  for (int i = 0; i < kProtectionCount; ++i) {
    const TProtect& p = protect[i];
    const std::string name = p.Box;
    // The last row's fields sit two pixels above its box, at 215 against 217.
    const int32_t editY = i == 8 ? 215 : p.Y;
    AddBox(("DCheck" + name).c_str(), p.Label, p.X, p.Y, 48, 2, &options[i]->On);
    // The offsets leave room for the units that PaintWindow draws. For a box at 40 the percent
    // field runs from 89 to 127 with "%" at 130, and the timer from 150 to 174 with its unit at
    // 178.
    AddEdit(("DEdt" + name).c_str(), p.X + 49, editY, 38, &options[i]->Percent, nullptr, false, 2);
    AddEdit(("DEdt" + name + "Timer").c_str(), p.X + 110, editY, 24, nullptr, &options[i]->Interval, true, 2);
  }
  DBtnVyrRandomName = &AddButton("DBtnVyrRandomName", "", 89, 240, 86, 20);
  DBtnVyrRandomName->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintDropButton(s, d); };
  DBtnVyrRandomName->OnClick = [this](TDControl*, int, int) {
    DBtnVyrRandomNameStr->SetVisible(!DBtnVyrRandomNameStr->Visible);
  };
  tabControls_.push_back({DBtnVyrRandomName, 2});
  DBtnVyrRandomNameStr = &AddButton("DBtnVyrRandomNameStr", "", 89, 265, 86, 130);
  DBtnVyrRandomNameStr->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintDropList(s, d); };
  DBtnVyrRandomNameStr->OnMouseMove = [this](TDControl*, TShiftState, int, int Y) {
    const int32_t row = (Y - DBtnVyrRandomNameStr->GTop) / 18;
    // Hovering writes the row, counted from 1, straight into ReturnScrollKind, which PaintDropList
    // highlights. The name follows on the click, through ScrollKindChosen.
    if (row >= 0 && row < 7) ReturnScrollKind = static_cast<uint8_t>(row + 1);
  };
  DBtnVyrRandomNameStr->OnClick = [this](TDControl*, int, int) { ScrollKindChosen(ReturnScrollKind); };
  tabControls_.push_back({DBtnVyrRandomNameStr, 0xFF});
  AddBox("DBtnVyrRepairCost", "自动使用修复神水", 240, 217, 120, 2, &DBtnVyrRepairCost, 0, {},
         "人物身上装备持久提示时,\\自动使用修复神水");
  AddBox("DBtnYXRepairCost", "自动使用修复神水(英雄)", 240, 241, 120, 2, &DBtnYXRepairCost, 0, {},
         "英雄身上装备持久提示时,\\自动使用修复神水");

  // Tab 3.
  struct TSkill {
    const char* Name;
    const char* Label;
    int32_t X, Y, W;
    bool* Live;
    uint8_t Kind;
    // Magic numbers of which the player must know at least one before a box of kind 1 stays
    // ticked; zeros are unused places. BoxClick does not read them for the hero boxes of kind 2.
    std::array<int16_t, 4> Magics;
  };
  const TSkill skills[] = {
      {"DCheckVyrLongHit", "刀刀刺杀", 40, 73, 71, &DCheckVyrLongHit, 1, {12, 113, 114, 115}},
      {"DCheckVyrAutoWideHit", "智能半月", 40, 97, 71, &DCheckVyrAutoWideHit, 1, {25, 116, 117, 118}},
      {"DCheckVyrAutoFireHit", "自动烈火", 40, 121, 71, &DCheckVyrAutoFireHit, 1, {26, 143, 144, 145}},
      {"DCheckVyrZhuri", "逐日剑法", 40, 145, 71, &DCheckVyrZhuri, 1, {74, 170, 171, 172}},
      {"DHalfamonth", "刀刀半月(英雄)", 40, 169, 71, &DHalfamonth, 2, {0, 0, 0, 0}},
      {"DCheckVyrPosLongHit", "隔位刺杀", 40, 193, 71, &DCheckVyrPosLongHit, 1, {12, 113, 114, 115}},
      {"DCheckVyrAutoShield", "自动开盾", 166, 73, 71, &DCheckVyrAutoShield, 1, {31, 66, 0, 0}},
      {"DCheckVyrHeroShield", "持续开盾(英雄)", 166, 97, 106, &DCheckVyrHeroShield, 2, {1, 0, 0, 0}},
      {"DCheckVyrAutoHide", "自动隐身", 166, 145, 71, &DCheckVyrAutoHide, 1, {18, 0, 0, 0}},
      {"DCheckVyrAutoMagic", "时间间隔", 290, 73, 71, &DCheckVyrAutoMagic, 5, {}},
      {"DCheckVyrAuto85Hit", "自动炎龙波", 294, 145, 71, &DCheckVyrAuto85Hit, 1, {85, 161, 162, 163}},
      {"DCheckVyrAuto87Hit", "自动火镰狂舞", 294, 169, 71, &DCheckVyrAuto87Hit, 1, {87, 164, 165, 166}},
      {"DCheckVyrAuto83Hit", "智能霜月", 294, 193, 71, &DCheckVyrAuto83Hit, 1, {83, 158, 159, 160}},
  };
  for (const TSkill& s : skills) AddBox(s.Name, s.Label, s.X, s.Y, s.W, 3, s.Live, s.Kind, s.Magics);
  // Timer is false, so no point can be typed and the interval is entered in whole seconds,
  // although it is stored as a double.
  AddEdit("DEdtVyrAutoMagicTimer", 366, 73, 24, nullptr, &AutoMagicInterval, false, 3);
  DAutoMagic = &AddButton("DAutoMagic", "", 292, 97, 111, 21);
  DAutoMagic->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintDropButton(s, d); };
  DAutoMagic->OnClick = [this](TDControl*, int, int) {
    // The height is set on each click because MagicList can change between openings: three magics
    // give 18 * 3 + 5 = 59.
    DAutoMagicStr->GHeight = 18 * static_cast<int32_t>(MagicList.size()) + 5;
    DAutoMagicStr->SetVisible(!DAutoMagicStr->Visible);
  };
  tabControls_.push_back({DAutoMagic, 3});
  DAutoMagicStr = &AddButton("DAutoMagicStr", "", 292, 122, 112, 5);
  DAutoMagicStr->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintDropList(s, d); };
  DAutoMagicStr->OnMouseMove = [this](TDControl*, TShiftState, int, int Y) {
    const int32_t row = (Y - DAutoMagicStr->GTop) / 18;
    // AutoMagicIndex is a place in MagicList counted from 1, not a magic number. The bound is read
    // at hover time, so it follows the current list.
    if (row >= 0 && row < static_cast<int32_t>(MagicList.size())) AutoMagicIndex = static_cast<uint8_t>(row + 1);
  };
  DAutoMagicStr->OnClick = [this](TDControl*, int, int) { AutoMagicChosen(AutoMagicIndex); };
  tabControls_.push_back({DAutoMagicStr, 0xFF});

  // Tab 4.
  {
    TDCheckBox& k = AddBox("DCheckVyrStartKey", "启用自定义快捷键(右键清除)", 23, 43, 118, 4, &HotKeys.UseHotkey);
    k.GHeight = 19;
    // Kept so that BoxClick can recognise this box, which also switches the host's actions on and
    // off.
    DCheckVyrStartKey = &k;
  }
  for (int i = 0; i < kAssistantHotKeyCount; ++i) {
    // The shortcut buttons are all made at the same spot; LayoutHotKeyRows takes care of them
    // whenever the key tab is shown.
    TDButton& b = AddButton(kHotKeyRows[i].Button, "", 245, 86, 110, 19);
    b.Tag = 3;
    b.EnableFocus = true;
    b.ClickCount = csNone;
    b.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { PaintKeyButton(s, d); };
    b.OnKeyDown = [this, i](TDControl*, uint16_t& Key, TShiftState Shift) { KeyButtonKeyDown(i, Key, Shift); };
    b.OnMouseDown = [this, i, &b](TDControl*, TMouseButton Button, TShiftState, int, int) {
      if (Button == plat::app::mbRight) KeyButtonRightClick(i);
      // Either mouse button gives the focus, since the key press that sets a new shortcut arrives
      // through this button's OnKeyDown. A right press clears first and then waits for a key as
      // well.
      b.TakeFocus();
    };
    KeyButtons[static_cast<std::size_t>(i)] = &b;
    tabControls_.push_back({&b, 0xFE});  // shown by LayoutHotKeyRows
  }
  AddArrows("DVyrKeyUp", "DVyrKeyPull", "DVyrKeyNext", 372, 86, 222, kKeyLo, 4, &TAssistantWindow::KeyScroll);

  // Tabs 5 and 6.
  AddArrows("DVyrNotesUp", "DVyrNotesPull", "DVyrNotesNext", 437, 39, 254, kListLo, 5,
            &TAssistantWindow::NotesScroll);
  AddArrows("DVyrHelpUp", "DVyrHelpPull", "DVyrHelpNext", 437, 39, 254, kListLo, 6, &TAssistantWindow::HelpScroll);

  // The design texts; the live values stay as they are until the first load.
  for (TEditRow& e : edits_) {
    const std::string text = e.Percent ? "10" : "4";
    // Copying character by character is enough because the text is plain ASCII digits.
    e.Edit->Text.assign(text.begin(), text.end());
  }
  ShowAssistantTab();
}

// Each control is detached while the window still exists, so the window is not left with pointers
// to destroyed children.
TAssistantWindow::~TAssistantWindow() {
  for (auto& c : owned_) c->DetachFromParent();
  owned_.clear();
}

// Finds a box by its exact name and returns null if there is none, so callers test the result.
TDCheckBox* TAssistantWindow::Box(const std::string& Name) const {
  for (const TBoxRow& r : boxes_)
    if (r.Box->Name == Name) return r.Box;
  return nullptr;
}

TDEdit* TAssistantWindow::EditByName(const std::string& Name) const {
  for (const TEditRow& r : edits_)
    if (r.Edit->Name == Name) return r.Edit;
  return nullptr;
}

// Also returns null when the name belongs to a control that is not a TDButton, such as a number
// field.
TDButton* TAssistantWindow::ButtonByName(const std::string& Name) const {
  for (const auto& c : owned_)
    if (c->Name == Name) return dynamic_cast<TDButton*>(c.get());
  return nullptr;
}

const TAssistantWindow::TBoxRow* TAssistantWindow::RowOf(const TDControl* C) const {
  for (const TBoxRow& r : boxes_)
    if (r.Box == C) return &r;
  return nullptr;
}

void TAssistantWindow::ApplyLayout() {
  int w = 0, h = 0;
  if (PictureSize(735, w, h)) {
    DWNewVyrAssistant->GWidth = w;
    DWNewVyrAssistant->GHeight = h;
  }
  // Centres by fixed halves rather than by the picture's size: 233 is half of 466, and 160 places
  // a window 300 high ten pixels above the middle. A 1024 by 768 screen gives 279 and 224.
  DWNewVyrAssistant->GLeft = GameScreenWidth / 2 - 233;
  DWNewVyrAssistant->GTop = GameScreenHeight / 2 - 160;
}

void TAssistantWindow::SetVisible(bool Shown) {
  // The settings can change while the window is closed, so the controls are refreshed before they
  // are seen.
  if (Shown) SyncBoxes();
  DWNewVyrAssistant->SetVisible(Shown);
}

void TAssistantWindow::SetSupplementBoxVisible(bool Shown) {
  // The tab test keeps the box from appearing on top of another tab. When the first tab is opened
  // later, ShowAssistantTab decides again from EnergyStoneSlotOn.
  if (TDCheckBox* b = Box("DCheckSupplement")) b->SetVisible(Shown && AssistantTab == 0);
}

void TAssistantWindow::UncheckAutoMagic() {
  // The setting and the tick are changed together, because the box is not redrawn from the setting
  // until the next SyncBoxes.
  DCheckVyrAutoMagic = false;
  if (TDCheckBox* b = Box("DCheckVyrAutoMagic")) b->Checked = false;
}

void TAssistantWindow::HidePopupLists() {
  for (TDControl* c : {static_cast<TDControl*>(DBtnVyrRandomNameStr), static_cast<TDControl*>(DAutoMagicStr),
                       static_cast<TDControl*>(DNewVyrItemNameStr)})
    c->SetVisible(false);
}

void TAssistantWindow::LeaveGame() {
  HidePopupLists();
  SetVisible(false);
  // Hint is the label PaintDropButton shows, so without this the next character would see the last
  // one's magic name.
  DAutoMagic->Hint.clear();
}

// Copies in one direction, from the settings to the controls; text not yet accepted by EditChange
// is replaced by the stored value.
void TAssistantWindow::SyncBoxes() {
  for (TBoxRow& r : boxes_) r.Box->Checked = *r.Live;
  if (!AssistantSettingsLoaded) return;  // the edits keep their design texts
  for (TEditRow& e : edits_) {
    std::string text = e.Percent ? std::to_string(*e.Percent) : FloatToStr(*e.Seconds);
    // A field that already shows the value is left alone, so its caret does not jump.
    if (e.Edit->GetText() != text) {
      e.Edit->Text.assign(text.begin(), text.end());
      // Places the caret after the last character, 3 for "10", so that it cannot point past a text
      // that has become shorter.
      e.Edit->Caret = static_cast<int32_t>(e.Edit->Text.size()) + 1;
    }
  }
}

// ---------------------------------------------------------------------------
// Settings

void TAssistantWindow::LoadSettings() {
  // HotKeys is filled with the shortcuts now in force before the loader receives it. The result
  // reaches the host only through ApplySettings, so that call has to follow.
  for (int i = 0; i < kAssistantHotKeyCount; ++i)
    HotKeys.Shortcut[static_cast<std::size_t>(i)] = host_.ActionShortcut(i);
  LoadAssistantSettings(host_.CharName(), HotKeys);
}

void TAssistantWindow::ApplySettings() {
  ::ApplyAssistantSettings();
  // Passes the loaded shortcuts to the host and writes their texts on the buttons. Both are
  // needed: the host acts on the number, while PaintKeyButton shows only the Hint.
  host_.SetActionsEnabled(HotKeys.UseHotkey);
  for (int i = 0; i < kAssistantHotKeyCount; ++i) {
    const uint16_t sc = HotKeys.Shortcut[static_cast<std::size_t>(i)];
    host_.SetActionShortcut(i, sc);
    KeyButtons[static_cast<std::size_t>(i)]->Hint = ShortCutToText(sc);
  }
  SyncBoxes();
  // The list was just rebuilt for every category: the category button and
  // the keyword field say so (a keyword left from the last character would
  // stand over an unfiltered list).
  DNewVyrItemName->Hint = kCategoryNames[0];
  ClearKeyword();
}

void TAssistantWindow::SaveSettings() {
  // The host's actions hold the current shortcuts, so they are copied into HotKeys before it is
  // written. The data is stored under the name CharName returns at this moment, so the save
  // belongs before a change of character.
  for (int i = 0; i < kAssistantHotKeyCount; ++i)
    HotKeys.Shortcut[static_cast<std::size_t>(i)] = host_.ActionShortcut(i);
  SaveAssistantSettings(host_.CharName(), HotKeys);
}

void TAssistantWindow::LoadFilter() { LoadItemFilter(host_.CharName()); }

// ---------------------------------------------------------------------------
// Tabs and boxes

void TAssistantWindow::ShowControl(TDControl* C, bool Shown) {
  // SetVisible is called only for a real change.
  if (C->Visible != Shown) C->SetVisible(Shown);
}

// Hides everything first and then shows the controls of the current tab. The drop-down lists
// (0xFF) and shortcut buttons (0xFE) match no tab number, so the first pass closes them and the
// second never reopens them.
void TAssistantWindow::ShowAssistantTab() {
  for (auto& [c, tab] : tabControls_) ShowControl(c, false);
  DWNewVyrAssistant->Hint = "关闭";
  for (auto& [c, tab] : tabControls_) {
    if (tab != AssistantTab) continue;
    bool shown = true;
    // Some controls depend on more than the tab: the energy stone box on its slot, and the three
    // boxes below on the assassin class being enabled.
    if (c->Name == "DCheckSupplement") shown = EnergyStoneSlotOn;
    if (c->Name == "DCheckVyrAuto85Hit" || c->Name == "DCheckVyrAuto87Hit" || c->Name == "DCheckVyrAuto83Hit")
      shown = AssassinEnabled;
    ShowControl(c, shown);
  }
  // The shortcut buttons were hidden above, so they have to be laid out after both passes.
  if (AssistantTab == 4) LayoutHotKeyRows();
}

void TAssistantWindow::TabClick(TDControl* Sender) {
  AssistantTab = static_cast<uint8_t>(Sender->Tag);
  ShowAssistantTab();
}

// Expects Checked to hold the new state already. Depending on the kind, the tick is kept, refused
// or passed on, and the live value is brought into line with what remains.
void TAssistantWindow::BoxClick(TDCheckBox* Box) {
  const TBoxRow* row = RowOf(Box);
  if (!row) return;
  switch (row->Kind) {
    case 1: {  // a skill: only with one of its magics
      bool known = false;
      for (int16_t m : row->Magics)
        if (m > 0 && host_.KnowsMagic(m)) known = true;
      // Without a known magic the tick is taken back, so the setting below becomes false too. For
      // the numbers 31, 66, 0, 0 knowing either 31 or 66 is enough.
      if (!known) Box->Checked = false;
      *row->Live = Box->Checked;
      break;
    }
    case 2: {  // a hero skill: a warrior (half moon) or wizard (shield) hero
      // The half moon box needs hero job 0 and the other hero box job 1; they are told apart by
      // name, so renaming the first would change its rule.
      const int32_t job = Box->Name == "DHalfamonth" ? 0 : 1;
      if (host_.HeroJob() == job) {
        if (job == 0) {
          // The message uses 1 for on and 2 for off, never 0.
          host_.SendHeroHalfMoon(Box->Checked ? 1 : 2);
        } else {
          host_.SendHeroAutoDefence(Box->Checked ? 1 : 2);
        }
      } else {
        // A hero of another job gets nothing sent, and the box and its setting both go back to
        // off.
        Box->Checked = false;
      }
      *row->Live = Box->Checked;
      break;
    }
    case 3:  // allow group
      AllowGroupOption = Box->Checked;
      // The option is the saved choice and AllowGroup the value sent to the server, so both must
      // change here. GroupCmdTick is set five seconds ahead of the current tick.
      AllowGroup = Box->Checked;
      GroupCmdTick = plat::clock::GetTickCount() + 5000;
      host_.SendAllowGroup(AllowGroup);
      GroupButtonLit = AllowGroupOption;
      break;
    // The one case that does not write the live value itself.
    case 4:  // sound: the bottom bar's switch reads the box
      host_.SoundSwitched();
      break;
    case 5:
      *row->Live = Box->Checked;
      if (Box->Checked) Chat("自动练功开始 (按下魔法快捷健可停止自动练功)", 0x008000, 0xFFFFFF);
      break;
    default:
      *row->Live = Box->Checked;
      // The start box takes effect at once, without waiting for the next ApplySettings.
      if (Box == DCheckVyrStartKey) host_.SetActionsEnabled(Box->Checked);
      break;
  }
}

// Runs on each change of the text, so it must accept half-typed input. It brings the text into
// normal form and stores the number, and a field without a row in edits_ is ignored.
void TAssistantWindow::EditChange(TDEdit* Edit) {
  TEditRow* row = nullptr;
  for (TEditRow& r : edits_)
    if (r.Edit == Edit) row = &r;
  if (!row) return;
  const std::string text = Edit->GetText();
  // An emptied field keeps the last value, so the user can delete the number and type a new one.
  if (text.empty()) return;
  if (row->Percent) {
    // Anything that is no number counts as 0 and is raised to 1, so "0" becomes "1" and "05"
    // becomes "5". The text is rewritten only when it differs, so a second change event from
    // SetText would find nothing left to correct.
    const int32_t v = std::max<int32_t>(1, ParseIntDef(text, 0));
    const std::string fixed = std::to_string(v);
    if (fixed != text) Edit->SetText(fixed);
    *row->Percent = v;
    return;
  }
  // A text that is not a number (a lone "." or two points) keeps the last value.
  const std::optional<std::string> normal = NormalizeTimerText(text);
  if (!normal) return;
  if (*normal != text) Edit->SetText(*normal);
  // The value is replaced only if the conversion succeeds.
  if (const std::optional<double> v = TryStrToFloat(*normal)) *row->Seconds = *v;
}

// ---------------------------------------------------------------------------
// Drop-down lists

void TAssistantWindow::ScrollKindChosen(int32_t Kind) {
  // Rows count from 1: 3 stores the name at index 2. Any other number leaves both the name and the
  // open list as they are.
  if (Kind >= 1 && Kind <= 7) {
    ReturnScrollName = kScrollNames[Kind - 1];
    DBtnVyrRandomNameStr->SetVisible(false);
  }
}

void TAssistantWindow::AutoMagicChosen(int32_t Index) {
  // The index comes from the last hover and may be 0 or lie past the end of a list that has since
  // become shorter.
  if (Index < 1 || Index > static_cast<int32_t>(MagicList.size())) return;
  // Stores the place in MagicList, counted from 1, so its meaning depends on the order of that
  // list.
  AutoMagicSkill = Index;
  DAutoMagic->Hint = MagicList[static_cast<std::size_t>(Index - 1)]->MagicName.Str();
  DAutoMagicStr->SetVisible(false);
}

void TAssistantWindow::CategoryChosen(int32_t Index) {
  FilterCategoryIndex = Index;
  if (Index < 1 || Index > 7) return;
  // The list shows the whole category: a keyword left in the field would
  // say otherwise.
  DNewVyrItemName->Hint = kCategoryNames[Index - 1];
  DNewVyrItemNameStr->SetVisible(false);
  ClearKeyword();
  RebuildFilterList();
}

// ---------------------------------------------------------------------------
// Painting

int32_t FixedKeyTextX(const std::string& Fixed, int32_t ListTop) {
  // "Tab" sits further right while the list's top is 0..3.
  return Fixed == "Tab" && ListTop <= 3 ? 162 : 155;
}

void TAssistantWindow::PaintWindow(TDControl* Sender, TDXTexture* S) {
  const int32_t x = ScreenX(Sender), y = ScreenY(Sender);
  // The background has to come first, as the headings, tracks and rows below are drawn over it.
  // The controls paint themselves through their own handlers.
  DrawPicture(S, 735, x, y);
  auto heading = [&](int32_t X, int32_t Y, const char* T) { BoldText(S, x + X, y + Y, T, kSilver); };
  // Tabs 1, 5 and 6 scroll their lists beside the same track.
  if (AssistantTab == 1 || AssistantTab == 5 || AssistantTab == 6) Track(S, x + 436, y + 38, x + 452, y + 272);
  switch (AssistantTab) {
    case 0:
      heading(30, 50, "显示设置");
      heading(170, 50, "功能设置");
      heading(310, 50, "系统设置");
      break;
    case 1: {
      heading(28, 46, "物品名称");
      Fill(S, x + 28, y + 64, x + 425, y + 65, 0x8A7E7B);
      break;
    }
    case 2: {
      heading(30, 50, "普通药品");
      heading(30, 123, "特殊药品");
      heading(230, 50, "普通药品(英雄)");
      heading(230, 123, "特殊药品(英雄)");
      heading(30, 196, "随机保护");
      heading(230, 196, "装备保护");
      // The four potion rows, each drawn for the player and, 200 pixels further right, for the
      // hero. The offset equals the distance between the boxes at 40 and 240.
      for (int32_t row : {76, 100, 149, 173})
        for (int32_t col : {0, 200}) {
          Text(S, x + 130 + col, y + row, "%", kSilver);
          Text(S, x + 178 + col, y + row, "秒", kSilver);
        }
      Text(S, x + 130, y + 219, "%", kSilver);
      Text(S, x + 178, y + 219, "秒", kSilver);
      Text(S, x + 38, y + 242, "卷轴类型", kSilver);
      break;
    }
    case 3:
      heading(30, 50, "战士技能");
      heading(158, 50, "法师技能");
      heading(158, 121, "道士技能");
      heading(286, 50, "自动练功");
      // Hidden under the same condition as the assassin boxes in ShowAssistantTab, so no heading
      // stands over an empty space.
      if (AssassinEnabled) heading(286, 121, "刺客技能");
      Text(S, x + 396, y + 77, "秒", kSilver);
      break;
    case 4: {
      heading(28, 66, "功能描述");
      heading(140, 66, "默认快捷键");
      heading(260, 66, "自定义快捷键");
      Track(S, x + 371, y + 84, x + 387, y + 239);
      Fill(S, x + 26, y + 82, x + 390, y + 83, 0x53424A);
      Fill(S, x + 371, y + 84, x + 386, y + 85, 0x53424A);
      Fill(S, x + 371, y + 238, x + 386, y + 239, 0x53424A);
      // Seven rows show at a time, 22 pixels apart, starting at HotKeyListTop. With a top of 5 the
      // last row shown is action 11.
      for (int32_t r = 0; r < 7; ++r) {
        const int32_t i = HotKeyListTop + r;
        if (i >= kAssistantHotKeyCount) break;
        // Action 8 loses its label and fixed key text while the host does not show the hero
        // button. Its empty key box is still drawn, so the rows keep their places.
        const bool heroRow = i == 8;
        const bool heroShown = host_.HeroButtonShown();
        if (!heroRow || heroShown) Text(S, x + 28, y + 89 + 22 * r, kHotKeyRows[i].Label, kSilver);
        Fill(S, x + 120, y + 86 + 22 * r, x + 230, y + 105 + 22 * r, 0);
        Frame(S, x + 120, y + 86 + 22 * r, 110, 19, 0x808080);
        if (!heroRow || heroShown) {
          Text(S, x + FixedKeyTextX(kHotKeyRows[i].Fixed, HotKeyListTop), y + 90 + 22 * r, kHotKeyRows[i].Fixed,
               kSilver);
        }
      }
      break;
    }
    case 5: {
      const int32_t count = static_cast<int32_t>(WhisperLog.size());
      // Up to 14 lines, 16 pixels apart. The start is kept at 0 or above, as a negative index
      // would turn into a huge one in the cast.
      for (int32_t i = std::max(0, WhisperLogTop); i < std::min(WhisperLogTop + 14, count); ++i)
        Text(S, x + 25, y + 44 + 16 * (i - WhisperLogTop), WhisperLog[static_cast<std::size_t>(i)],
             i + 1 == NotesHoverLine ? kYellow : kWhite);
      break;
    }
    case 6: {
      const int32_t count = static_cast<int32_t>(ExplainTexts.size());
      for (int32_t i = HelpListTop; i < std::min(HelpListTop + 14, count); ++i) {
        // Indexes of the heading lines within ExplainTexts. Adding or removing a help line above
        // one of them shifts it, and this list must follow.
        const bool heading6 = i == 0 || i == 9 || i == 18 || i == 35 || i == 47 || i == 55 || i == 59;
        Text(S, x + 25, y + 44 + 16 * (i - HelpListTop), ExplainTexts[static_cast<std::size_t>(i)],
             heading6 ? kWhite : kSilver);
      }
      break;
    }
    default:
      break;
  }
}

void TAssistantWindow::PaintBox(TDControl* Sender, TDXTexture* S) {
  auto* box = dynamic_cast<TDCheckBox*>(Sender);
  int w = 0, h = 0;
  const int32_t picture = box && box->Checked ? 229 : 228;
  // The picture's width also places the label, so without the picture neither is drawn.
  if (!box || !PictureSize(picture, w, h)) return;
  const int32_t x = ScreenX(Sender), y = ScreenY(Sender);
  DrawPicture(S, picture, x, y);
  Text(S, x + w + 2, y + 3, box->Hint, MouseOverControl == Sender ? kWhite : kSilver);
}

void TAssistantWindow::PaintEdit(TDControl* Sender, TDXTexture* S) { DEdtVyrCommonHpDirectPaint(*Sender, S); }

void TAssistantWindow::PaintKeyword(TDControl* Sender, TDXTexture* S) {
  const int32_t x = ScreenX(Sender), y = ScreenY(Sender), w = Sender->GWidth, h = Sender->GHeight;
  Fill(S, x + 2, y + 2, x + w - 1, y + h - 1, 0);
  auto* e = dynamic_cast<TDEdit*>(Sender);
  // The prompt shows only while the field is empty and is centred around x + 61, close to the
  // middle of the 124 pixel field.
  if (e && e->Text.empty()) {
    const std::string hint = "[输入物品关键字查找]";
    PlainText(S, x + 61 - TextWidth(hint) / 2, y + 4, hint, kSilver);
  }
  // Comes after the black fill, which would otherwise cover what it draws.
  DEdtVyrCommonHpDirectPaint(*Sender, S);
}

void TAssistantWindow::PaintTab(TDControl* Sender, TDXTexture* S) {
  const int32_t x = ScreenX(Sender), y = ScreenY(Sender);
  const bool current = Sender->Tag == AssistantTab;
  // The current tab uses its own picture and sits two pixels higher, label included. The label is
  // centred on 24, half the button's width.
  DrawPicture(S, current ? 609 : 608, x, current ? y - 2 : y);
  Text(S, x + 24 - TextWidth(Sender->Hint) / 2, current ? y + 2 : y + 4, Sender->Hint, kWhite);
}

void TAssistantWindow::PaintDropButton(TDControl* Sender, TDXTexture* S) {
  auto* b = dynamic_cast<TDButton*>(Sender);
  const int32_t x = ScreenX(Sender), y = ScreenY(Sender), w = Sender->GWidth, h = Sender->GHeight;
  const bool over = MouseOverControl == Sender;
  const uint32_t c = over ? kFrameHover : 0x498394;
  Fill(S, x, y, x + w, y + h, 0);
  Frame(S, x, y, w, h, c);
  // A press moves the triangle down: at a height of 20 it starts at (20 - 8) / 2 = 6, and when
  // pressed at (20 - 5) / 2 = 7.
  if (S) DrawDownTriangle(S, TRect{x + w - 16, y + (h - (b && b->Pressed ? 5 : 8)) / 2, 16, 10}, c);
  // The scroll button shows the setting directly, since ScrollKindChosen changes ReturnScrollName
  // and not the Hint.
  const std::string label = Sender == DBtnVyrRandomName ? ReturnScrollName : Sender->Hint;
  PlainText(S, x + 2, y + 4, label, over ? kYellow : kWhite);
}

void TAssistantWindow::PaintDropList(TDControl* Sender, TDXTexture* S) {
  const int32_t x = ScreenX(Sender), y = ScreenY(Sender);
  std::vector<std::string> names;
  // The white fill's top and right edge and the selection's right edge
  // differ by a pixel from list to list; the frame is `width` wide.
  int32_t k = 0, width = 86, fillTop = 6, fillRight = 85, selRight = 86;
  const int32_t pitch = 18;
  // One painter serves the three lists; Sender selects the names, the pixel sizes and k, the
  // highlighted row counted from 1. A k of 0 highlights nothing.
  if (Sender == DBtnVyrRandomNameStr) {
    names.assign(kScrollNames, kScrollNames + 7);
    k = ReturnScrollKind;
  } else if (Sender == DAutoMagicStr) {
    for (const auto& m : MagicList) names.push_back(m->MagicName.Str());
    k = AutoMagicIndex;
    width = 111, fillTop = 5, fillRight = selRight = 110;
  } else {
    names.assign(kCategoryNames, kCategoryNames + 7);
    k = categoryHover_;
    width = fillRight = selRight = 80, fillTop = 5;
  }
  const int32_t n = static_cast<int32_t>(names.size());
  Fill(S, x, y - fillTop, x + fillRight, y + pitch * n - 2, kWhite);
  for (int32_t i = 0; i < n; ++i) {
    if (i + 1 == k) {
      // The bar is placed from the row's lower end: for k = 2 it runs from y + 13 to y + 34. The
      // text lands on y + 18, just where the unselected branch would put it.
      Fill(S, x, y + pitch * k - 23, x + selRight, y + pitch * k - 2, static_cast<uint32_t>(PaletteColor(234, 24)));
      PlainText(S, x + 8, y + pitch * k - 18, names[static_cast<std::size_t>(i)], 0xFDFDFD);
    } else {
      PlainText(S, x + 8, y + pitch * i, names[static_cast<std::size_t>(i)], 0);
    }
  }
  // Drawn last so that the fill and the selection bar do not cover it.
  Frame(S, x, y - 6, width, pitch * n + 5, kFrame);
}

void TAssistantWindow::PaintItemRows(TDControl* Sender, TDXTexture* S) {
  const int32_t x = ScreenX(Sender), y = ScreenY(Sender);
  const int32_t count = static_cast<int32_t>(FilterItems.size());
  // Nothing to draw for an empty list or a scroll position past its end, which can happen when the
  // list has become shorter.
  if (count == 0 || FilterListTop >= count) return;
  for (int32_t i = FilterListTop; i < std::min(FilterListTop + 10, count); ++i) {
    // Painting only reads, so as_const selects the const access to the list.
    const TShowItem& item = std::as_const(FilterItems)[static_cast<std::size_t>(i)];
    const int32_t yy = y + 16 * (i - FilterListTop);
    Text(S, x, yy, item.Name, i == FilterListSelected ? kRed : kWhite);
    // The order follows the column titles made in the constructor. The columns start at x + 130
    // and lie 70 pixels apart, so the last one is at 340.
    const bool flags[4] = {item.RareHint, item.AutoPickup, item.ShowName, item.AutoPlayPickup};
    for (int f = 0; f < 4; ++f) {
      // The empty box is drawn for each flag, and the ticked picture goes over it when the flag is
      // set.
      DrawPicture(S, 228, x + 130 + 70 * f, yy);
      if (flags[f]) DrawPicture(S, 229, x + 130 + 70 * f, yy);
    }
  }
}

void TAssistantWindow::PaintKeyButton(TDControl* Sender, TDXTexture* S) {
  const int32_t x = ScreenX(Sender), y = ScreenY(Sender);
  // The focus outranks the mouse in the text colour, as the focused button is the one that
  // receives the next key press.
  const bool over = MouseOverControl == Sender, focus = FocusedControl == Sender;
  Fill(S, x, y, x + Sender->GWidth, y + Sender->GHeight, 0);
  Frame(S, x, y, Sender->GWidth, Sender->GHeight, over || focus ? kFrameFocus : kFrame);
  Text(S, x + 54 - TextWidth(Sender->Hint) / 2, y + 4, Sender->Hint, focus ? 0xFFFF00 : over ? kYellow : kWhite);
}

void TAssistantWindow::PaintLabelButton(TDControl* Sender, TDXTexture* S) {
  auto* b = dynamic_cast<TDButton*>(Sender);
  const int32_t x = ScreenX(Sender), y = ScreenY(Sender);
  // A pressed label moves two pixels right and down and turns red, whether or not the mouse is
  // over it.
  if (b && b->Pressed) {
    UnderlinedText(S, x + 2, y + 2, Sender->Hint, kRed);
  } else {
    UnderlinedText(S, x, y, Sender->Hint, MouseOverControl == Sender ? kWhite : kYellow);
  }
}

void TAssistantWindow::PaintPictureButton(TDControl* Sender, TDXTexture* S) {
  auto* b = dynamic_cast<TDButton*>(Sender);
  if (Sender->UserData1 < 0) return;
  // The pressed look is the next picture in the library, so 292 becomes 293. The thumb, picture
  // 581, keeps the same picture while pressed.
  DrawPicture(S, Sender->UserData1 + (b && b->Pressed && Sender->UserData1 != 581 ? 1 : 0), ScreenX(Sender),
              ScreenY(Sender));
}
