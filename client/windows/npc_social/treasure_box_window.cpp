/*
 * Runs the treasure box window from the closed box to the prize. A fitting key starts the opening
 * frames, ClientGetBoxItems fills the parallel lists BoxItems and BoxEntries, and the buttons
 * spin, refresh or take. There is no timer: painting the belts advances BoxPos, BoxLaps and
 * BoxPhase, so the light stands still while they are hidden. Types 0 and 1 run a light round a
 * ring until it meets BoxTarget, type 2 shuffles cards and reveals the chosen one, and type 3 is
 * taken without a spin. The first belt's visibility tells an open box from a closed one.
 */
#include "client/windows/npc_social/treasure_box_window.h"

#include <algorithm>
#include <cstring>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/windows/bar_drawing.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/npc_game_services.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"
#include "shared/delphi/random.h"
#include "shared/delphi/ticks.h"
#include "shared/message_codec.h"
#include "shared/string_helpers.h"

namespace {

using L = LibraryId;

THGImages* Lib(int32_t Id) { return SocialLib(Id); }
int32_t LeftOf(const TDControl& C) { return C.ParentToScreenX(C.GLeft); }
int32_t TopOf(const TDControl& C) { return C.ParentToScreenY(C.GTop); }

struct TPlace {
  int16_t X, Y;
};
// Belt places by wheel index and box type; {-1, -1}: not placed.
constexpr TPlace kNone{-1, -1};
// In types 0 and 1 the first eight places run clockwise from the top left and index 8 is the
// centre, because BoxsRunning steps the light simply from 0 to 7. Type 2 is one row of eight, type
// 3 four rows of five.
constexpr TPlace kBeltPlaces[4][kBoxPlaces] = {
    {{30, 28}, {80, 28}, {130, 28}, {130, 76}, {130, 124}, {80, 124}, {30, 124}, {30, 76}, {80, 76}, kNone, kNone,
     kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {{31, 88}, {83, 88}, {135, 88}, {135, 136}, {135, 184}, {83, 184}, {31, 184}, {31, 136}, {83, 136}, {135, 28},
     {83, 28}, {31, 28}, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {{39, 40}, {91, 40}, {143, 40}, {195, 40}, {247, 40}, {299, 40}, {351, 40}, {403, 40}, kNone, kNone, kNone, kNone,
     kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {{42, 40}, {94, 40}, {146, 40}, {198, 40}, {250, 40}, {42, 90}, {94, 90}, {146, 90}, {198, 90}, {250, 90},
     {42, 140}, {94, 140}, {146, 140}, {198, 140}, {250, 140}, {42, 190}, {94, 190}, {146, 190}, {198, 190}, {250, 190}},
};
// The window picture of each box type.
struct TPicture {
  int32_t Lib, Index;
};
// DBoxsDirectPaint compares the window's picture with these four numbers before drawing an open
// box, so a new picture has to be added there as well.
constexpr TPicture kTypePictures[4] = {{L::Prguse3_16, 510}, {L::Prguse2_16, 210}, {L::Prguse_16, 870}, {L::Prguse_16, 875}};

// Prizes shown with a fixed item picture instead of their own look.
struct TNamedLook {
  const char* Name;
  uint16_t Look;
};
constexpr TNamedLook kNamedLooks[] = {{"金刚石", 1187}, {"经验", 1186},       {"经验(大量)", 1702},
                                      {"经验(海量)", 1703}, {"声望", 1185},   {"灵符", 1588},
                                      {"灵符(大量)", 1704}, {"灵符(海量)", 1705}, {"转生经验", 1721}};

// Matches the whole name and leaves Look untouched on a miss; DrawPrize counts on that and passes
// the prize's own look in as the default.
bool NamedLook(const std::string& Name, uint16_t& Look) {
  for (const TNamedLook& n : kNamedLooks)
    if (Name == n.Name) {
      Look = n.Look;
      return true;
    }
  return false;
}

// Kinds from 100 up are lowered by 100 once: 105 counts as 5, while 205 becomes 105 and matches
// nothing.
bool IsEquipmentKind(int Kind) {
  const int k = Kind >= 100 ? Kind - 100 : Kind;
  return k == 5 || k == 6 || k == 10 || k == 11 || k == 15 || k == 16 || (k >= 19 && k <= 24) || k == 26 || k == 30 ||
         (k >= 52 && k <= 55) || (k >= 61 && k <= 64);
}

}  // namespace

std::string BoxCostText(int32_t Kind, int32_t Amount) {
  switch (Kind) {
    case 0: return "[免费]！";
    case 1: return "需要[金币" + std::to_string(Amount) + "]！";
    case 2: return "需要[元宝" + std::to_string(Amount) + "]！";
    case 3: return "需要[灵符" + std::to_string(Amount) + "]！";
    default: return "";
  }
}

// Builds the window hidden; ShowBoxsBelt later gives the buttons their places. The handlers hold
// this object's address, so it must stay where it is as long as the controls exist.
TTreasureBoxWindow::TTreasureBoxWindow(TFrmDlg& Form, INpcGameServices& Services) : form_(Form), services_(Services) {
  DBoxs = std::make_unique<TDWindow>();
  TDWindow& w = *DBoxs;
  w.Name = "DBoxs";
  w.SetCaption("宝箱");
  w.Visible = false;
  w.GLeft = 215;
  w.GTop = 164;
  w.GWidth = 304;
  w.GHeight = 260;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DBoxsDirectPaint(s, d); };
  w.OnClick = [this](TDControl*, int, int) { DBoxsClick(); };
  w.OnMouseMove = [this](TDControl*, TShiftState, int, int) { services_.ClearHintText(); };

  // The order is the light's path, not the number in the name: DBoxsBelt6 stands at index 3, the
  // right end of the middle row, and DBoxsBelt5 at index 8, the centre. Handlers get this index
  // back from Tag.
  const char* names[kBoxPlaces] = {"DBoxsBelt1",  "DBoxsBelt2",  "DBoxsBelt3",  "DBoxsBelt6",  "DBoxsBelt9",
                                   "DBoxsBelt8",  "DBoxsBelt7",  "DBoxsBelt4",  "DBoxsBelt5",  "DBoxsBelt11",
                                   "DBoxsBelt12", "DBoxsBelt13", "DBoxsBelt14", "DBoxsBelt15", "DBoxsBelt16",
                                   "DBoxsBelt17", "DBoxsBelt18", "DBoxsBelt19", "DBoxsBelt20", "DBoxsBelt21"};
  for (std::size_t i = 0; i < kBoxPlaces; ++i) {
    TDButton& b = AddSocialButton(buttons_, w, names[i], "", L::Prguse3_16, 514, 0, 0);
    b.Tag = static_cast<int32_t>(i);
    b.Visible = false;
    b.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DBoxsBelt5DirectPaint(s, d); };
    b.OnMouseMove = [this](TDControl* s, TShiftState, int, int) { DBoxsBelt5MouseMove(s); };
    if (i <= 8) b.OnDblClick = [this](TDControl* s) { DBoxsBelt1DblClick(s); };
    Belts[i] = &b;
  }
  auto button = [&](const char* name, const char* caption, int32_t lib, int32_t index) -> TDButton& {
    TDButton& b = AddSocialButton(buttons_, w, name, caption, lib, index, 0, 0);
    Form.BindButton(b, TFrmDlg::TButtonPainter::LoginNew);
    b.Visible = false;
    return b;
  };
  DBoxsTautology = &button("DBoxsTautology", "重试", L::Prguse3_16, 511);
  DBoxsTautolog = &button("DBoxsTautolog", "刷新", L::Prguse_16, 873);
  DBoxsClose = &button("DBoxsClose", "x", L::Prguse2_16, 279);
  DBoxsTautology->OnClick = [this](TDControl*, int, int) { DBoxsTautologyClick(); };
  DBoxsTautolog->OnClick = [this](TDControl*, int, int) { DBoxsTautologClick(); };
  DBoxsClose->OnClick = [this](TDControl*, int, int) { DBoxsCloseClick(); };
  Form.BindButton(*DBoxsClose, TFrmDlg::TButtonPainter::Select1);
  for (TDButton* b : {DBoxsTautology, DBoxsTautolog}) {
    b->OnMouseMove = [this](TDControl* s, TShiftState, int, int) {
      services_.ClearHintText();
      const int32_t x = LeftOf(*s), y = TopOf(*s);
      if (s == DBoxsTautolog)
        services_.ShowHintText(x + 78, y, "换取奖励按钮\\只有在第一次\\选择前有效。", 0xFFFFFF, false, 0);
      else if (BoxType == 0)
        services_.ShowHintText(x - 62, y - 16, "启动乾坤挪移换取一件外圈物品", 0xFFFFFF, false, 0);
    };
  }
  // Captured by copy in both painters, as they outlive this constructor. A grey button is drawn
  // unpressed; a pressed one moves its text 1 px right and down.
  auto caption = [this](TDControl* s, TDXTexture* d, const std::string& text, bool grey) {
    auto* b = dynamic_cast<TDButton*>(s);
    const bool pressed = !grey && b && b->Pressed;
    DrawOwnSocialPicture(s, d, pressed ? 1 : 0);
    if (!d || text.empty()) return;
    const int32_t shift = pressed ? 1 : 0;
    d->TextOutBordered(LeftOf(*s) + 4 + shift, TopOf(*s) + 5 + shift, text, grey ? 0xB3B3B3 : 0x9CD7FD, 0, false);
  };
  // Assigned after the helper bound the button, so this painter is the one that stays. Type 0 has
  // no caption: it blends one of four pictures, changed every 400 ms, over the button.
  DBoxsTautology->OnDirectPaint = [this, caption](TDControl* s, TDXTexture* d) {
    auto* b = dynamic_cast<TDButton*>(s);
    if (BoxType == 0) {
      if (b && b->Pressed) DrawOwnSocialPicture(s, d);
      if (MoreThanElapsed(plat::clock::GetTickCount(), ringTick_, 400)) {
        ringTick_ = plat::clock::GetTickCount();
        ringFrame_ = (ringFrame_ + 1) % 4;
      }
      DrawBlend(d, LeftOf(*s) - 10, TopOf(*s) - 20, BarPicture(Lib(L::Prguse3_16), 515 + ringFrame_), true);
      return;
    }
    std::string text;
    const int32_t left = SpinLimit() - BoxSpinCount;
    if (BoxType == 2)
      text = (BoxSpinCount < SpinLimit() ? "开始选择(" : "停止选择(") + std::to_string(left) + ")";
    else if (BoxType == 3)
      text = "领取宝箱物";
    caption(s, d, text, BoxType >= 2 && BoxRunning);
  };
  DBoxsTautolog->OnDirectPaint = [this, caption](TDControl* s, TDXTexture* d) {
    const std::string count = std::to_string(3 - BoxRefreshCount) + ")";
    const std::string text = (BoxSpinCount < SpinLimit() ? "更换奖励(" : "剩余次数(") + count;
    // Grey under the same three conditions on which DBoxsTautologClick returns, so the look and
    // the click must change together.
    caption(s, d, text, BoxRunning || BoxSpinStarted || BoxRefreshCount >= 3);
  };
  NpcGameWindows.Box = this;
}

TTreasureBoxWindow::~TTreasureBoxWindow() {
  // A window created later may have registered itself already, and its entry must survive this
  // one's end.
  if (NpcGameWindows.Box == this) NpcGameWindows.Box = nullptr;
  buttons_.clear();
}

// --- Layout -------------------------------------------------------------------

void TTreasureBoxWindow::ShowBoxsBelt(int32_t Kind) {
  // Other kinds have no places: the belts keep theirs.
  if (Kind < 0 || Kind > 3) return;
  const int32_t type = Kind;
  const bool cards = type >= 2;
  for (std::size_t i = 0; i < kBoxPlaces; ++i) {
    TDButton& b = *Belts[i];
    const TPlace p = kBeltPlaces[type][i];
    // A place without coordinates keeps its old position; ShowBoxsGird hides those places for the
    // type, for example index 8 in type 2.
    if (p.X >= 0) {
      b.GLeft = p.X;
      b.GTop = p.Y;
    }
    b.SetImage(Lib(cards ? L::Prguse_16 : L::Prguse3_16), cards ? 871 : 514);
    b.UserData2 = cards ? L::Prguse_16 : L::Prguse3_16;
  }
  struct TButtonPlace {
    int32_t Lib, Index, X, Y;
  };
  constexpr TButtonPlace start[4] = {{L::Prguse3_16, 511, 77, 175}, {L::Prguse2_16, 215, 65, 232},
                                     {L::Prguse_16, 873, 208, 127}, {L::Prguse_16, 873, 138, 266}};
  constexpr TButtonPlace refresh[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {L::Prguse_16, 873, 208, 104}, {L::Prguse_16, 873, 138, 243}};
  constexpr TButtonPlace close[4] = {{L::Prguse2_16, 279, -1, -1}, {L::Prguse2_16, 279, 195, 2},
                                     {L::Prguse2_16, 212, 462, 10}, {L::Prguse2_16, 212, 316, 10}};
  auto place = [](TDButton& b, const TButtonPlace& p) {
    b.SetImage(Lib(p.Lib), p.Index);
    b.UserData2 = p.Lib;
    if (p.X >= 0) {
      b.GLeft = p.X;
      b.GTop = p.Y;
    }
  };
  place(*DBoxsTautology, start[type]);
  if (cards) place(*DBoxsTautolog, refresh[type]);
  place(*DBoxsClose, close[type]);
  FitButtonsToPictures(buttons_);
}

// Shows 9 belts for type 0, 12 for type 1, 8 for type 2 and 20 for type 3. Belts[0] is among them
// each time, which DBoxsClick and DBoxsDirectPaint rely on to recognise an open box. The start
// button is left to the callers.
void TTreasureBoxWindow::ShowBoxsGird(bool Show) {
  for (std::size_t i = 0; i <= 8; ++i) Belts[i]->SetVisible(Show && !(i == 8 && BoxType == 2));
  for (std::size_t i = 9; i <= 11; ++i) Belts[i]->SetVisible(Show && (BoxType == 1 || BoxType == 3));
  for (std::size_t i = 12; i < kBoxPlaces; ++i) Belts[i]->SetVisible(Show && BoxType == 3);
  const bool cards = BoxType == 2 || BoxType == 3;
  DBoxsClose->SetVisible(Show && cards);
  DBoxsTautolog->SetVisible(Show && cards);
}

// Draws up to eight times from 600 to 617 and keeps the first even number, since BoxsFlash shows
// that picture and the following one: 604 gives 604 and 605. Eight odd draws leave the former
// base.
void TTreasureBoxWindow::BoxsRandomImg() {
  Randomize();
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t n = 600 + Random(18);
    if (n % 2 == 0) {
      BoxFlashBase = n;
      return;
    }
  }
}

void TTreasureBoxWindow::TakeWindowPicture(int32_t Type) {
  const TPicture& p = kTypePictures[Type >= 1 && Type <= 3 ? Type : 0];
  DBoxs->SetImage(Lib(p.Lib), p.Index);
  if (TDXTexture* t = BarPicture(Lib(p.Lib), p.Index)) {
    DBoxs->GWidth = t->Width;
    DBoxs->GHeight = t->Height;
  }
}

// Uses the window's size, so TakeWindowPicture has to run first. On a 600 px high screen a 260 px
// window gets top 170 for type 0 and 140 for the others.
void TTreasureBoxWindow::Centre(bool Type0) {
  DBoxs->GLeft = GameScreenWidth / 2 - DBoxs->GWidth / 2;
  DBoxs->GTop = (GameScreenHeight - DBoxs->GHeight) / 2 - (Type0 ? 0 : 30);
}

void TTreasureBoxWindow::HideBox() {
  DBoxs->SetVisible(false);
  ShowBoxsGird(false);
  DBoxsTautology->SetVisible(false);
}

// BoxPos is not reset: a ring light walks on from where it stopped. BoxRandFrame has to be 0 for
// the frames that follow the spin, BoxsRandom on a ring and the reveal on a card.
void TTreasureBoxWindow::StartState() {
  BoxPhase = 0;
  BoxRandFrame = 0;
  BoxRunning = true;
  BoxLaps = 0;
}

// --- The closed box and the server's messages ---------------------------------------

void TTreasureBoxWindow::ShowClosedBox(const TGameItem& Box) {
  UsedItem = Box;
  for (TDButton* b : Belts) b->SetVisible(false);
  for (TDButton* b : {DBoxsTautology, DBoxsTautolog, DBoxsClose}) b->SetVisible(false);
  DBoxs->SetImage(Lib(L::Prguse3_16), 520);
  int32_t height = 260;
  if (TDXTexture* t = BarPicture(Lib(L::Prguse3_16), 520)) height = t->Height;
  DBoxs->GLeft = GameScreenWidth / 2 - 185;
  DBoxs->GTop = (GameScreenHeight - height) / 2 - 6;
  DBoxs->SetVisible(true);
}

// Replaces the prize list. The low byte of Recog is the type, so 0x0102 gives type 2.
// BoxRefreshCount is left alone and runs on across lists until BoxOpen zeroes it.
void TTreasureBoxWindow::ClientGetBoxItems(std::string_view Body, int32_t Recog) {
  BoxType = static_cast<uint8_t>(Recog & 0xFF);
  BoxLaps = 0;
  BoxPos = 8;
  BoxSpinStarted = false;
  BoxSpinCount = 0;
  for (TGameItem& item : BoxItems) item = TGameItem{};
  BoxEntries.clear();
  std::string rest(Body), token;
  while (!rest.empty()) {
    rest = SplitToken(rest, token, "/");
    if (token.empty()) break;
    if (BoxEntries.size() >= kBoxPlaces) {
      // Only 20 places exist; the rest of the list has no place to go.
      DebugOut("ClientGetBoxItems: more than 20 entries");
      break;
    }
    TBoxEntry e;
    std::memset(&e, 0, sizeof e);
    DecodeBuffer(token, &e, static_cast<int32_t>(sizeof e));
    // A short record takes no place and later ones move up: if the second of three is short, the
    // third lands in place 1. Both lists grow together, which keeps BoxItems[i] and BoxEntries[i]
    // the same prize.
    if (token.size() < EncodedLength(sizeof e)) {
      DebugOut("ClientGetBoxItems: record cut short, dropped");
      continue;
    }
    BoxItems[BoxEntries.size()] = e.Item;
    BoxEntries.push_back(e);
  }
  ShowBoxsBelt(BoxType);
  BoxPhase = 0;
  BoxRunning = false;
  if (BoxType != 0) BoxNewLight = true;
}

void TTreasureBoxWindow::BoxOpen() {
  TakeWindowPicture(BoxType);
  DBoxs->SetVisible(true);
  DBoxsTautology->SetVisible(true);
  BoxLaps = 0;
  BoxPos = 8;
  BoxSpinStarted = false;
  BoxSpinCount = 0;
  BoxRefreshCount = 0;
  ShowBoxsGird(true);
  BoxsRandomImg();
}

// Recog is the MakeIndex BoxsRunning stops on; Param and Tag are the cost kind and amount named in
// the question before the next spin. BoxResultReady unlocks the double click that takes the prize.
void TTreasureBoxWindow::BoxResult(int32_t Recog, uint16_t Param, uint16_t Tag) {
  BoxTarget = Recog;
  BoxCostKind = Param;
  BoxCostAmount = Tag;
  BoxResultReady = true;
  if (BoxType == 1 && BoxSpinCount > 3) {
    DBoxsTautology->SetImage(Lib(L::Prguse2_16), 217);
    DBoxsTautology->SetVisible(true);
  }
}

// Refills place Param with the prize of place Tag. With 12 entries, Tag 11 and Param 3, entry 11
// is copied to 3 and erased, leaving 11. BoxsRandom names the last entry as the source, so no
// other entry shifts.
void TTreasureBoxWindow::BoxItemMove(uint16_t Param, uint16_t Tag) {
  BoxRandFrame = 0;
  // Both places must be places of this box's list.
  if (Tag >= BoxEntries.size() || Param >= BoxEntries.size() || Tag == Param) {
    DebugOut("SC_BOX_ITEM_MOVE: place " + std::to_string(Tag) + " to " + std::to_string(Param) + " outside the box");
    return;
  }
  if (BoxItems[Tag].MakeIndex < 1) return;
  BoxItems[Param] = BoxItems[Tag];
  BoxEntries[Param] = BoxEntries[Tag];
  BoxEntries.erase(BoxEntries.begin() + Tag);
  BoxItems[Tag] = TGameItem{};
  BoxSelTag = static_cast<uint8_t>(Param);
  DBoxsTautology->SetImage(Lib(L::Prguse2_16), 225);
  DBoxsTautology->SetVisible(true);
  // Holds DBoxsTautologyClick off for the next second.
  UiClickTick = plat::clock::GetTickCount();
}

void TTreasureBoxWindow::BoxClose() {
  BoxOpening = false;
  HideBox();
  BoxOpenFrame = 0;
  BoxPos = -1;
  // The key and box copies go back to the bag and are emptied, so a second close adds nothing.
  for (TGameItem* item : {&BoxKeyItem, &UsedItem}) {
    if (!ItemIsEmpty(*item)) AddBagItem(*item, false);
    *item = TGameItem{};
  }
}

void TTreasureBoxWindow::LeaveGame() {
  HideBox();
  BoxPhase = 0;
  BoxResultReady = false;
  BoxOpening = false;
  BoxNewLight = false;
}

// --- Clicks --------------------------------------------------------------------------

void TTreasureBoxWindow::DBoxsClick() {
  if (Belts[0]->Visible) return;
  // An empty-handed click puts the closed box back into the bag, but not during the opening, when
  // the key has already been sent.
  if (!HoldingItem && ItemIsEmpty(HeldItem)) {
    if (BoxOpening) return;
    if (!ItemIsEmpty(UsedItem)) AddBagItem(UsedItem, false);
    HideBox();
    BoxPos = -1;
    return;
  }
  // The key fits when its Shape equals the box's Variant.
  if (!HoldingItem || BoxOpening || HeldItem.Def.Shape != UsedItem.Def.Variant) return;
  services_.SendBoxOpen(UsedItem.MakeIndex, HeldItem.MakeIndex);
  // Kept so that BoxClose can return the key after the held item is emptied.
  BoxKeyItem = HeldItem;
  HoldingItem = false;
  EmptyItem(HeldItem);
  HeldItem.Def.Shape = 0;
  BoxOpening = true;
  BoxsRandomImg();
  MyPlaySound("wav\\Openbox.wav");
}

// Starts a spin, or for type 3 sends the take request at once. The first spin goes without a
// question; later ones ask with the cost the last BoxResult brought and check the player's balance
// before the request is sent.
void TTreasureBoxWindow::DBoxsTautologyClick() {
  if (BoxType == 3) {
    StartState();
    BoxSelTag = 0;
    services_.SendBoxTake(0, 1);
    HideBox();
    BoxPos = -1;
    BoxResultReady = false;
    return;
  }
  if (BoxType > 2 || !MoreThanElapsed(plat::clock::GetTickCount(), UiClickTick, 1000) || BoxRunning || !HasEntries()) return;
  BoxsRandomImg();
  // At the limit types 1 and 2 give up the box with a take request of 0, 0, as the close button
  // does; type 0 stays on screen.
  if (BoxSpinCount >= SpinLimit()) {
    services_.RunMessageBox("宝箱已经损坏，无法再次启动转盘！", 4);
    if (BoxType == 1 || BoxType == 2) {
      services_.SendBoxTake(0, 0);
      HideBox();
      BoxPos = -1;
      BoxResultReady = false;
    }
    return;
  }
  if (!BoxSpinStarted) {
    if (BoxType == 1) DBoxsTautology->SetVisible(false);
    StartState();
    BoxSpinStarted = true;
    ++BoxSpinCount;
    services_.SendBoxSpin(0);
    return;
  }
  if (services_.RunMessageBox("是否确定要再次启动宝箱转盘，这次启动" + BoxCostText(BoxCostKind, BoxCostAmount), 12) != 1)
    return;
  if (BoxCostKind < 0 || BoxCostKind > 3) return;
  if (BoxCostKind != 0) {
    const int64_t held = !PlayerActor                ? 0
                         : BoxCostKind == 1          ? PlayerActor->Gold
                         : BoxCostKind == 2          ? PlayerActor->CurrencyValues[0]
                                                     : PlayerActor->CurrencyValues[3];
    // An exact balance is enough: a cost of 500 is refused at 499 and accepted at 500. Without a
    // player actor the balance counts as 0.
    if (held < BoxCostAmount) {
      const char* what = BoxCostKind == 1 ? "金币" : BoxCostKind == 2 ? "元宝" : "灵符";
      services_.RunMessageBox(std::string("失败:你身上的") + what + "没有达到" + std::to_string(BoxCostAmount) + "哦！", 4);
      return;
    }
  }
  if (BoxType == 1) {
    DBoxsTautology->SetVisible(false);
    DBoxsClose->SetVisible(false);
  }
  StartState();
  ++BoxSpinCount;
  services_.SendBoxSpin(0);
}

// Refreshing is possible up to three times and until the first spin. Phase 88 turns the cards face
// down one by one, and BoxsRuning sends the request when the pass is complete.
void TTreasureBoxWindow::DBoxsTautologClick() {
  if (BoxRunning || BoxSpinStarted || BoxRefreshCount > 2) return;
  BoxPhase = 88;
  BoxRandFrame = 0;
  BoxRunning = true;
  BoxLaps = 0;
  BoxPos = 0;
  ++BoxRefreshCount;
}

void TTreasureBoxWindow::DBoxsCloseClick() {
  services_.SendBoxTake(0, 0);
  HideBox();
  BoxPos = -1;
  BoxResultReady = false;
  BoxRunning = false;
}

void TTreasureBoxWindow::DBoxsBelt1DblClick(TDControl* Sender) {
  const int32_t i = Sender->Tag;
  if (i < 0 || i > 8 || ItemIsEmpty(BoxItems[i]) || BoxType > 2 || !HasEntries()) return;
  // A running light blocks the choice; phase 2 is the exception, where the shuffled cards lie face
  // down and wait for it.
  if (BoxRunning && BoxPhase != 2) return;
  if (BoxType == 2) {
    if (BoxItems[i].MakeIndex == 0 || !BoxResultReady) return;
    // Cleared with the first choice, so a second double click in the same spin is refused. Phase 3
    // hands the card to BoxsRuning, which moves on to the reveal.
    BoxResultReady = false;
    BoxSelTag = static_cast<uint8_t>(i);
    services_.SendBoxTake(BoxItems[i].MakeIndex, 0);
    BoxPhase = 3;
    return;
  }
  if (i == BoxPos && BoxResultReady) {
    BoxResultReady = false;
    services_.SendBoxTake(1, 0);
    DBoxsClose->SetVisible(true);
    if (SpinLimit() < BoxSpinCount || BoxType != 1) {
      HideBox();
    } else {
      // Type 1 goes on: the won place empties and the BoxsRandom effect starts on the last entry,
      // whose prize it then requests for this place.
      BoxItems[BoxPos] = TGameItem{};
      BoxSelTag = static_cast<uint8_t>(BoxEntries.size() - 1);
    }
  } else if (i == 8 && BoxSpinCount == 0) {
    services_.SendBoxTake(1, 0);
    HideBox();
    BoxPos = -1;
  }
}

void TTreasureBoxWindow::DBoxsBelt5MouseMove(TDControl* Sender) {
  services_.ClearHintText();
  const int32_t i = Sender->Tag;
  if ((BoxPhase != 0 && BoxPhase != 5) && !(BoxType == 2 && BoxPhase == 2)) return;
  if (i < 0 || static_cast<std::size_t>(i) >= BoxEntries.size()) return;
  const int32_t x = LeftOf(*Sender) + Sender->GWidth, y = TopOf(*Sender);
  if (BoxType == 2 && BoxPhase == 2) {
    services_.ShowHintText(x, y, "双击领取", 0xFFFFFF, false, 0);
    return;
  }
  const TGameItem& prize = BoxItems[i];
  const std::string amount = std::to_string(BoxEntries[static_cast<std::size_t>(i)].Amount);
  const bool underLight = i == BoxPos && BoxType != 2;
  uint16_t look = 0;
  if (NamedLook(prize.Def.Name.Str(), look)) {
    std::string text = prize.Def.Name.Str() + "\\~" + "获得数量: " + amount + "$0000ECEC";
    uint32_t color = 0xFFFFFF;
    if (underLight) {
      text += "\\(双击获得)$00B3B3B3";
      color = 0x00FFFF;
    }
    services_.ShowHintText(x, y, text, color, false, 2);
    return;
  }
  // BuildItemHint takes no item, so the prize is passed through HintItem and taken out again
  // below.
  HintItem = prize;
  std::string title, t2, t3, t4, t5;
  bool usable = true;
  BuildItemHint(title, t2, t3, t4, t5, usable, 1);
  std::string text = title + t2 + "\\" + t3 + "\\" + t4 + "\\" + t5;
  text += underLight ? "\\(双击获得)$00B3B3B3\\数量:" + amount + "$0000ECEC" : "\\获得数量:" + amount + "$0000ECEC";
  const uint32_t color = prize.Dura == 0 ? 0x1515FF : usable ? 0xFFFFFF : 0x0000FF;
  int32_t kind = 2;
  if (IsEquipmentKind(prize.Def.Kind) && prize.Def.Sockets != 0) kind = 2 + prize.Def.Sockets;
  services_.ShowHintText(x, y, text, color, false, kind);
  EmptyItem(HintItem);
}

// --- Clock steps -----------------------------------------------------------------------

void TTreasureBoxWindow::BoxsRunning() {
  if (!BoxRunning) return;
  // Laps 1 to 8 run at 50 ms a step, the start and the final lap at 400 ms. From the centre,
  // BoxPos 8, the first step wraps to 0 and counts as lap 1; eight full rounds of eight steps,
  // about 3.2 s, then bring lap 9.
  BoxStepInterval = BoxLaps >= 1 && BoxLaps <= 8 ? 50 : 400;
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, BoxStepTick, BoxStepInterval)) return;
  BoxStepTick = now;
  ++BoxPos;
  MyPlaySound("wav\\SelectBoxFlash.wav");
  if (BoxPos > 7) {
    BoxPos = 0;
    ++BoxLaps;
  }
  // From lap 9 on the light stops at the first place with the target's MakeIndex, so the target
  // has to be among places 0 to 7.
  if (BoxLaps >= 9 && BoxItems[BoxPos].MakeIndex == BoxTarget) BoxRunning = false;
}

// Clock of the card types, called by each visible belt's painter; the tick test lets one call per
// interval take a step. Phase 0 covers the cards, 1 plays the shuffle, 2 waits for the choice, 3
// and 4 reveal the chosen card and 5 turns the rest up again.
void TTreasureBoxWindow::BoxsRuning(TDXTexture* Surface) {
  if (!BoxRunning) return;
  if (BoxPhase == 3) {
    // BoxPos starts from 0 again for the pass of phase 5; during phase 4 the frames are counted in
    // DBoxsBelt5DirectPaint, so the clock rests.
    BoxPos = 0;
    BoxPhase = 4;
    return;
  }
  if (BoxPhase == 4) return;
  BoxStepInterval = BoxLaps <= 0 ? 100 : 200;
  const uint32_t now = plat::clock::GetTickCount();
  if (MoreThanElapsed(now, BoxStepTick, BoxStepInterval)) {
    BoxStepTick = now;
    ++BoxPos;
    // Type 2 counts to 9 although it has eight cards, as its shuffle has ten pictures, 880 to 889.
    const int32_t last = BoxType == 2 ? 9 : 19;
    if (BoxPos > last) {
      BoxPos = 0;
      if (BoxPhase == 88) {
        // Sends the first entry's Code, where a normal spin sends 0. A new list arriving in
        // ClientGetBoxItems ends phase 88 and stops the clock.
        services_.SendBoxSpin(HasEntries() ? BoxEntries.front().Code : 0);
        BoxLaps = 1;
        return;
      }
      ++BoxLaps;
      if (BoxPhase == 5) BoxRunning = false;
    }
  }
  if (BoxPhase != 1 || BoxLaps < 1) return;
  int32_t picture;
  if (BoxType == 2) {
    picture = 880 + BoxPos;
  } else {
    constexpr int32_t kFrames[20] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 7};
    picture = 900 + kFrames[std::clamp(BoxPos, 0, 19)];
  }
  DrawBarPicture(Surface, Lib(L::Prguse_16), picture, LeftOf(*DBoxs), TopOf(*DBoxs) + 32, true);
  if (BoxLaps > 1) {
    BoxPhase = 2;
    Randomize();
    // Draws entries at random until none is left, so each one appears once in the new order. A
    // moved-from vector has no defined content, hence the clear; BoxItems is then rebuilt to
    // match, with the places past the list emptied.
    std::vector<TBoxEntry> old = std::move(BoxEntries);
    BoxEntries.clear();
    while (!old.empty()) {
      const std::size_t k = static_cast<std::size_t>(Random(static_cast<int32_t>(old.size())));
      BoxEntries.push_back(old[k]);
      old.erase(old.begin() + static_cast<std::ptrdiff_t>(k));
    }
    for (std::size_t k = 0; k < kBoxPlaces; ++k) BoxItems[k] = k < BoxEntries.size() ? BoxEntries[k].Item : TGameItem{};
  }
}

void TTreasureBoxWindow::ItemLightTimeImg(int32_t Max) {
  if (!MoreThanElapsed(plat::clock::GetTickCount(), lightTick_, 200)) return;
  lightTick_ = plat::clock::GetTickCount();
  if (++ItemLightFrame > Max) ItemLightFrame = 0;
}

// Plays once over a new prize list: the belt painter drops BoxNewLight at frame 8, and the first
// step of the next pass wraps the counter from 8 to 0.
void TTreasureBoxWindow::ItemLighLTimeImg(int32_t Max) {
  if (!MoreThanElapsed(plat::clock::GetTickCount(), lightTick2_, 300)) return;
  lightTick2_ = plat::clock::GetTickCount();
  if (++ItemLightFrame2 > Max) ItemLightFrame2 = 0;
}

void TTreasureBoxWindow::BoxsFlash(TDXTexture* Surface, const TDControl& Belt) {
  if (MoreThanElapsed(plat::clock::GetTickCount(), flashTick_, 100)) {
    flashTick_ = plat::clock::GetTickCount();
    flashFrame_ = (flashFrame_ + 1) % 3;
  }
  // The third step draws nothing, which makes the light blink: 200 ms on, 100 ms off.
  if (flashFrame_ < 2)
    DrawBlend(Surface, LeftOf(Belt) - 10, TopOf(Belt) - 11, BarPicture(Lib(L::Prguse3_16), BoxFlashBase + flashFrame_),
              true);
}

// Plays frames 0 to 9, then sends one refill request for the place at BoxPos, naming the last
// entry. BoxSelTag 88 matches no belt, so the painters stop calling and the request is not
// repeated.
void TTreasureBoxWindow::BoxsRandom(TDXTexture* Surface, int32_t Base, const TDControl& Belt) {
  if (MoreThanElapsed(plat::clock::GetTickCount(), randTick_, 100)) {
    randTick_ = plat::clock::GetTickCount();
    if (BoxRandFrame >= 9) {
      if (BoxSelTag != 88 && HasEntries())
        services_.SendBoxRandom(BoxEntries.back().Item.MakeIndex, static_cast<uint16_t>(BoxPos),
                                static_cast<uint16_t>(BoxEntries.size() - 1));
      BoxSelTag = 88;
      return;
    }
    ++BoxRandFrame;
  }
  DrawBlend(Surface, LeftOf(Belt) - 19, TopOf(Belt) - 21, BarPicture(Lib(L::Prguse2_16), Base + BoxRandFrame), true);
}

// --- Painting --------------------------------------------------------------------------

void TTreasureBoxWindow::DrawCentred(TDXTexture* Surface, THGImages* Library, int32_t Index, const TDControl& Belt,
                                     bool Additive) {
  TDXTexture* p = BarPicture(Library, Index);
  if (!p) return;
  const int32_t x = LeftOf(Belt) + (Belt.GWidth - p->Width) / 2, y = TopOf(Belt) + (Belt.GHeight - p->Height) / 2;
  if (Additive)
    DrawBlend(Surface, x, y, p, true);
  else if (Surface)
    Surface->Draw(x, y, TRect{0, 0, p->Width, p->Height}, p, true);
}

void TTreasureBoxWindow::DrawPrize(TDXTexture* Surface, const TDControl& Belt, const TGameItem& Prize, bool Half) {
  uint16_t look = Prize.Def.Look;
  NamedLook(Prize.Def.Name.Str(), look);
  TDXTexture* p = ItemIsEmpty(Prize) ? nullptr : AsDXTexture(GetItemImage(look));
  if (!p) return;
  const int32_t x = LeftOf(Belt) + (Belt.GWidth - p->Width) / 2, y = TopOf(Belt) + (Belt.GHeight - p->Height) / 2;
  if (Half)
    DrawBlend(Surface, x, y, p, false);
  else if (Surface)
    Surface->Draw(x, y, TRect{0, 0, p->Width, p->Height}, p, true);
}

void TTreasureBoxWindow::DBoxsDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int32_t left = LeftOf(*Sender), top = TopOf(*Sender);
  if (!Belts[0]->Visible) {
    int32_t lib = L::Prguse3_16, base = 520;
    // Each closed box has seven frames followed by seven light pictures: Shape 2 uses 540 to 546
    // and 547 to 553.
    switch (UsedItem.Def.Shape & 0xFF) {
      case 2: base = 540; break;
      case 3: base = 560; break;
      case 4: base = 580; break;
      case 5: lib = L::Prguse2_16, base = 130; break;
      case 6: lib = L::Prguse_16, base = 930; break;
      default: break;
    }
    DBoxs->SetImage(Lib(lib), base);
    if (TDXTexture* t = BarPicture(Lib(lib), base)) {
      DBoxs->GWidth = t->Width;
      DBoxs->GHeight = t->Height;
    }
    if (BoxOpening && MoreThanElapsed(plat::clock::GetTickCount(), openTick_, 200)) {
      openTick_ = plat::clock::GetTickCount();
      // The seventh step, after about 1.4 s, ends the opening. The picture is taken before
      // centring, which needs its size, and once the belts are visible the next paint skips this
      // closed branch.
      if (++BoxOpenFrame > 6) {
        BoxOpenFrame = 0;
        BoxOpening = false;
        TakeWindowPicture(BoxType);
        Centre(BoxType == 0);
        DrawOwnSocialPicture(DBoxs.get(), Surface);
        ShowBoxsGird(true);
        DBoxsTautology->SetVisible(true);
        return;
      }
    }
    DrawBarPicture(Surface, Lib(lib), base + BoxOpenFrame, left, top, true);
    DrawBlend(Surface, left, top, BarPicture(Lib(lib), base + BoxOpenFrame + 7), true);
    return;
  }
  const int32_t index = DBoxs->ImageIndex;
  if (index == 210 || index == 510 || index == 870 || index == 875) DrawOwnSocialPicture(DBoxs.get(), Surface);
}

void TTreasureBoxWindow::DBoxsBelt5DirectPaint(TDControl* Sender, TDXTexture* Surface) {
  // Kinds above 3 have no clock of their own and are drawn as a ring.
  const bool cards = BoxType == 2 || BoxType == 3, ring = !cards;
  if (BoxType <= 1)
    BoxsRunning();
  else if (cards)
    BoxsRuning(Surface);
  // During the shuffle the picture drawn by BoxsRuning stands in for the cards.
  if (cards && BoxPhase == 1) return;
  const int32_t i = Sender->Tag;
  const TGameItem& prize = BoxItems[i];
  DrawOwnSocialPicture(Sender, Surface);
  if (ring && i == 8) DrawBarPicture(Surface, Lib(L::Prguse3_16), 513, LeftOf(*Sender) - 5, TopOf(*Sender) - 5, true);
  // A ring place without a prize shows its belt only; a card place without
  // one still turns face down with the others (type 2 marks it taken).
  if (ring && ItemIsEmpty(prize)) return;
  if (BoxNewLight) {
    ItemLighLTimeImg(8);
    DrawCentred(Surface, Lib(L::Prguse2_16), 250 + ItemLightFrame2, *Sender, true);
    if (ItemLightFrame2 > 7) BoxNewLight = false;
  }
  if (ring) {
    if (i == BoxPos) {
      // BoxSelTag marks the place playing the refill effect: 230 on the lit place that receives
      // the prize, 240 on the one that gives it.
      if (BoxSelTag == i) {
        BoxsRandom(Surface, 230, *Sender);
      } else if (BoxType == 1 && BoxPos == 8) {
        ItemLightTimeImg(5);
        DrawCentred(Surface, Lib(L::Prguse2_16), 260 + ItemLightFrame, *Sender, true);
      } else {
        BoxsFlash(Surface, *Sender);
      }
      DrawPrize(Surface, *Sender, prize, false);
    } else {
      DrawPrize(Surface, *Sender, prize, true);
      if (BoxSelTag == i) BoxsRandom(Surface, 240, *Sender);
    }
    return;
  }
  // Cards.
  if (BoxType == 2 && prize.MakeIndex == 0) {
    DrawPrize(Surface, *Sender, prize, true);
    DrawCentred(Surface, Lib(L::Prguse_16), 876, *Sender, false);
  } else if (BoxRunning && (i < BoxPos || BoxLaps > 0 || BoxPhase == 2)) {
    if (BoxPhase == 5 && i < BoxPos) {
      ItemLightTimeImg(9);
      DrawPrize(Surface, *Sender, prize, false);
      DrawCentred(Surface, Lib(L::Prguse2_16), 230 + ItemLightFrame, *Sender, true);
    } else if (!(BoxType == 2 && BoxSelTag == i && BoxPhase == 4)) {
      // The chosen card is left out in phase 4, since the reveal below draws it face up.
      DrawCentred(Surface, Lib(L::Prguse_16), 872, *Sender, false);
    }
    if (BoxLaps > 0 && BoxPhase == 0) BoxPhase = 1;
  } else {
    DrawPrize(Surface, *Sender, prize, false);
  }
  if (BoxType == 2 && BoxSelTag == i && BoxPhase == 4) {
    DrawPrize(Surface, *Sender, prize, false);
    if (MoreThanElapsed(plat::clock::GetTickCount(), revealTick_, 80)) {
      revealTick_ = plat::clock::GetTickCount();
      if (++BoxRandFrame > 11) {
        // MakeIndex 0 marks the card as taken in both lists, because the next shuffle rebuilds
        // BoxItems from BoxEntries; DBoxsBelt1DblClick refuses such a card.
        BoxItems[i].MakeIndex = 0;
        if (static_cast<std::size_t>(i) < BoxEntries.size()) BoxEntries[static_cast<std::size_t>(i)].Item.MakeIndex = 0;
        BoxPhase = 5;
      }
    }
    DrawBlend(Surface, LeftOf(*Sender) - 24, TopOf(*Sender) - 25, BarPicture(Lib(L::Prguse_16), 910 + BoxRandFrame),
              true);
  }
}
