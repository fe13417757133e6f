/*
 * Runs the craft window as a cycle of requests and answers. Open picks the mode, caption and slot
 * places from the opener's number, and slot clicks fill RefineItems. OK moves those items into
 * DaysSentItems, sends their ids and sets DaysAwaiting, which blocks another request until
 * ServerItems or ServerRestore settles the slots. The flash animation has no timer of its own:
 * painting the slots advances it.
 */
#include "client/windows/features/refine_window.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/features/feature_drawing.h"
#include "client/windows/features/feature_requests.h"
#include "client/windows/features/item_slots.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

namespace {

// Recog is the number the server opens the window with, and Mode is the one sent back with the
// request. They differ: Recog 6 opens mode 4. An empty Caption leaves the previous caption in
// place.
struct TRefineOpening {
  int32_t Recog;
  uint8_t Mode;
  const char* Caption;
};
// Numbers without a row, such as 5, 10 and 11, make Open do nothing.
constexpr TRefineOpening kOpenings[] = {
    {1, 0, ""}, {2, 1, ""}, {9, 7, ""}, {3, 2, "装备合成"}, {4, 3, "宝石合成"}, {6, 4, "精练分离"},
    {7, 5, "精练重注"}, {8, 6, "精练绑定"}, {0, 8, "淬炼装备"}, {12, 9, "装备清洗"},
};

struct TPlace {
  int32_t X, Y;
};
// Close, OK and slots 0..5 by the opener's group.
constexpr TPlace kRefinePlaces[8] = {{238, 32}, {92, 290}, {105, 208}, {139, 152}, {73, 152}, {164, 96}, {46, 96}, {105, 59}};
constexpr TPlace kCraftPlaces[8] = {{218, 38}, {85, 270}, {104, 204}, {138, 148}, {72, 148}, {163, 92}, {45, 92}, {104, 55}};
// The last three places are fillers, since Open hides slots 3 to 5 for this opener.
constexpr TPlace kWashPlaces[8] = {{235, 38}, {98, 268}, {115, 95}, {42, 65}, {188, 65}, {0, 0}, {0, 0}, {0, 0}};

// The flash bases of the stone slots, drawn in this order.
constexpr int kFlashSlots[5] = {2, 4, 5, 3, 1};
// Matched to kFlashSlots by position, not by slot number: the first base, 590, belongs to slot 2
// and the last, 630, to slot 1. The current frame is added to the base.
constexpr int32_t kFlashKind1[5] = {590, 600, 610, 620, 630};
constexpr int32_t kFlashKind2[5] = {660, 670, 680, 690, 700};


void Place(TDControl* C, TPlace P) {
  C->GLeft = P.X;
  C->GTop = P.Y;
}

}  // namespace

// The old item goes to the bag only if it is a different one from Item and the bag does not hold
// it already; otherwise the same item would exist twice. Item may be empty, which clears the slot.
void SettleCraftSlot(TGameItem& Slot, const TGameItem& Item) {
  if (!ItemIsEmpty(Slot) && Slot.MakeIndex != Item.MakeIndex && FindBagItem(Slot) < 0) AddBagItem(Slot, false);
  Slot = Item;
}

TRefineWindow::TRefineWindow(TFrmDlg& Form, IBarOverlay& Overlay) : overlay_(Overlay) {
  auto sound = [&Form](TDControl* s, TClickSound k) { Form.DLoginNewClickSound(s, k); };
  Dayswere = widgets_.Add<TDWindow>(&Form.DBackground, "Dayswere");
  Dayswere->Caption = "天公开物";
  Dayswere->Floating = true;
  Dayswere->Visible = false;
  Dayswere->EnableFocus = false;
  Dayswere->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DayswereDirectPaint(s); };
  // Removes a slot's hint once the mouse has moved off it onto the window itself.
  Dayswere->OnMouseMove = [this](TDControl*, TShiftState, int, int) { overlay_.ClearHintText(); };
  DaysOptions = widgets_.Add<TDButton>(Dayswere, "DaysOptions");
  DaysOptions->Caption = "选项";
  DaysOptions->ClickCount = csNorm;
  DaysOptions->OnClickSound = sound;
  // DaysOptionsClick expects Y measured from the button's top, so the button's own offset is taken
  // off here.
  DaysOptions->OnClick = [this](TDControl*, int, int Y) { DaysOptionsClick(Y - DaysOptions->GTop); };
  DaysOptions->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DaysOptionsDirectPaint(s); };
  for (int i = 0; i < 6; ++i) {
    TDButton* b = widgets_.Add<TDButton>(Dayswere, "DaysItems" + std::to_string(i));
    b->Tag = i;
    // The index is captured by value, because the loop variable is gone by the time the handler
    // runs.
    b->OnClick = [this, i](TDControl*, int, int) { DaysItemsClick(i); };
    b->OnDirectPaint = [this, i](TDControl*, TDXTexture* s) { DaysItemsDirectPaint(i, s); };
    b->OnMouseMove = [this, i](TDControl*, TShiftState, int, int) { DaysItemsMouseMove(i); };
    DaysItems[i] = b;
  }
  DaysOk = widgets_.Add<TDButton>(Dayswere, "DaysOk");
  DaysOk->Caption = "确定";
  DaysOk->ClickCount = csNorm;
  DaysOk->OnClickSound = sound;
  DaysOk->OnClick = [this](TDControl*, int, int) { DaysOkClick(); };
  DaysOk->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DaysOkDirectPaint(s); };
  DaysClose = widgets_.Add<TDButton>(Dayswere, "DaysClose");
  DaysClose->Caption = "x";
  DaysClose->ClickCount = csNorm;
  DaysClose->OnClickSound = sound;
  DaysClose->OnClick = [this](TDControl*, int, int) { DaysCloseClick(); };
  DaysClose->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DaysCloseDirectPaint(s); };
}

// OK and the slots get no position here, since theirs depend on the opener and are set in Open.
void TRefineWindow::ApplyLayout() {
  Dayswere->SetImage(FeatureLib(LibraryId::Prguse_16), 580);
  DaysClose->SetImage(FeatureLib(LibraryId::Prguse2_16), 279);
  Place(DaysClose, {238, 32});
  DaysOk->SetImage(FeatureLib(LibraryId::Prguse_16), 581);
  DaysOptions->SetImage(FeatureLib(LibraryId::Prguse_16), 578);
  Place(DaysOptions, {-12, 47});
  for (int i : {1, 2, 3, 4, 5, 0}) {
    DaysItems[i]->GWidth = 34;
    DaysItems[i]->GHeight = 31;
  }
}

void TRefineWindow::Open(int32_t Recog, const std::string& Body) {
  const TRefineOpening* opening = nullptr;
  for (const TRefineOpening& o : kOpenings)
    if (o.Recog == Recog) opening = &o;
  // Returns before anything is changed, so an unknown number leaves an open window as it was.
  if (!opening) return;
  DaysMode = opening->Mode;
  // Body is used for Recog 0 alone, with the table's caption as the fallback. The openers with an
  // empty caption lead to modes 0, 1 and 7, whose OK button is drawn from pictures without text.
  if (Recog == 0) {
    DaysOkCaption = Body.empty() ? opening->Caption : Body;
  } else if (opening->Caption[0] != 0) {
    DaysOkCaption = opening->Caption;
  }
  const bool refine = Recog == 1 || Recog == 2 || Recog == 9;
  const TPlace* places = refine ? kRefinePlaces : Recog == 12 ? kWashPlaces : kCraftPlaces;
  Place(DaysClose, places[0]);
  Place(DaysOk, places[1]);
  for (int i = 0; i < 6; ++i) {
    // The other branch must show the slots again, because an earlier opening with Recog 12 may
    // have hidden them.
    if (Recog == 12 && i >= 3) {
      DaysItems[i]->SetVisible(false);
      continue;
    }
    Place(DaysItems[i], places[2 + i]);
    DaysItems[i]->SetVisible(true);
  }
  // The option button switches between modes 0 and 1, so it is shown just for the two openers that
  // start in them.
  DaysOptions->SetVisible(Recog == 1 || Recog == 2);
  Dayswere->GLeft = 150;
  Dayswere->GTop = 120;
  Dayswere->SetVisible(true);
}

// The server's records replace what was sent, so the copies are dropped and the wait ends before
// the slots are filled. Items the player placed meanwhile are handled by SettleCraftSlot.
void TRefineWindow::ServerItems(uint8_t AnimState, const TGameItem (&Items)[6]) {
  DaysAnimState = AnimState;
  for (TGameItem& sent : DaysSentItems) ZeroItem(sent);
  DaysAwaiting = false;
  for (int i = 0; i < 6; ++i) SettleCraftSlot(RefineItems[i], Items[i]);
}

void TRefineWindow::ServerRestore() {
  if (!DaysAwaiting) return;  // nothing is out: a repeated order restores nothing twice
  // The copies must be settled before the next line clears them, as they are the source of the
  // restored items.
  for (int i = 0; i < 6; ++i) SettleCraftSlot(RefineItems[i], DaysSentItems[i]);
  for (TGameItem& sent : DaysSentItems) ZeroItem(sent);
  DaysAwaiting = false;
}

void TRefineWindow::CloseWindows() {
  Dayswere->SetVisible(false);
  for (int i = 0; i < 6; ++i) {
    ZeroItem(RefineItems[i]);
    ZeroItem(DaysSentItems[i]);
  }
  DaysAwaiting = false;
}

// Slots are passed as negative codes counting down from -61: slot 0 gives -61 and slot 5 gives
// -66. The last two arguments are the ends of that range.
void TRefineWindow::DaysItemsClick(int Slot) { ClickItemSlot(RefineItems[Slot], -61 - Slot, -66, -61); }

void TRefineWindow::Send() {
  // The order matters: the copies are taken before the slots are emptied, and the ids are then
  // joined from the copies. DaysAwaiting is set before the message goes out, so an answer already
  // finds it set.
  CopySentItems(RefineItems, DaysSentItems, 6);
  for (TGameItem& slot : RefineItems) EmptyItem(slot);
  DaysAwaiting = true;
  if (FeatureRequestsHost) FeatureRequestsHost->SendDaysItem(DaysMode, JoinMakeIndexes(DaysSentItems, 6));
}

void TRefineWindow::DaysOkClick() {
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, UiClickTick, 300)) return;
  UiClickTick = now;
  // The copies of the request still out are the server's until it answers.
  if (DaysAwaiting) return;
  if (RefineMode()) {
    // These modes need the equipment in slot 0 and at least one item in slots 1 to 5. Otherwise
    // the player gets a chat line and nothing leaves the slots.
    if (ItemIsEmpty(RefineItems[0]) || !AnyItem(RefineItems + 1, 5)) {
      overlay_.AddChatLine("[失败]:缺少所需的物品！", 0xFFFFFF, static_cast<uint32_t>(PaletteColor(219, 0)));
      return;
    }
    Send();
    // Mode 1 uses the second picture series, modes 0 and 7 the first. The request flash starts at
    // once, without waiting for the server.
    DaysAnimKind = DaysMode == 1 ? 2 : 1;
    DaysAnimState = 1;
    DaysAnimFrame = 0;
    DaysAnimTick = now;
    return;
  }
  // The other crafts accept any single filled slot. Only the picture series is chosen here; the
  // animation starts when ServerItems brings a state.
  if (!AnyItem(RefineItems, 6)) return;
  Send();
  DaysAnimKind = 5;
}

// The button is one picture with two click areas. A click between them, such as Y = 70, or outside
// them keeps the current mode.
void TRefineWindow::DaysOptionsClick(int32_t Y) {
  if (Y >= 2 && Y <= 62) {
    DaysMode = 0;
  } else if (Y >= 77 && Y <= 142) {
    DaysMode = 1;
  }
}

void TRefineWindow::DaysCloseClick() {
  Dayswere->SetVisible(false);
  // Returns only what still lies in the slots. The sent copies and DaysAwaiting stay, so a pending
  // request can still be answered after closing.
  ReturnSlotsToBag(RefineItems, 6);
}

void TRefineWindow::DaysItemsMouseMove(int Slot) {
  overlay_.ClearHintText();
  std::string empty;
  if (DaysMode == 0) empty = Slot == 0 ? "可放置精练装备" : "可放置玄天神石";
  if (DaysMode == 1) empty = Slot == 0 ? "可放置重铸装备" : "可放置补天神石";
  ShowSlotItemHint(overlay_, *DaysItems[Slot], RefineItems[Slot], 44, empty);
}

// Called once per painted slot, so several times a frame. The 150 ms check keeps the speed
// independent of the number of slots and paints.
void TRefineWindow::StepAnimation() {
  if (DaysAnimState != 1 && DaysAnimState != 2 && DaysAnimState != 5) return;
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, DaysAnimTick, 150)) return;
  DaysAnimTick = now;
  ++DaysAnimFrame;
  // The last frame of each state, counted from 0: state 1 runs frames 0 to 5 and goes idle when
  // the counter reaches 6.
  const int32_t last = DaysAnimState == 1 ? 5 : DaysAnimState == 2 ? 18 : 9;
  if (DaysAnimFrame > last) {
    DaysAnimState = 0;
    DaysAnimFrame = 0;
  }
}

void TRefineWindow::DrawAnimation(TDXTexture* Surface) {
  const int32_t x = ScreenLeft(*Dayswere), y = ScreenTop(*Dayswere);
  THGImages* prg = FeatureLib(LibraryId::Prguse_16);
  auto flash = [&](int32_t Index) {
    if (TDXTexture* p = prg ? AsDXTexture(GetLibImage(prg, Index)) : nullptr) DrawBlend(Surface, x, y, p, true);
  };
  if (DaysAnimState == 1) {
    const int32_t* bases = DaysAnimKind == 1 ? kFlashKind1 : DaysAnimKind == 2 ? kFlashKind2 : nullptr;
    if (!bases) return;
    // Looks at the sent copies because Send has emptied the slots. For kind 2 at frame 3, a stone
    // sent from slot 5 is at position 2 of the table and flashes picture 680 + 3 = 683.
    for (int k = 0; k < 5; ++k)
      if (!ItemIsEmpty(DaysSentItems[kFlashSlots[k]])) flash(bases[k] + DaysAnimFrame);
  } else if (DaysAnimState == 2 || DaysAnimState == 5) {
    // -1 marks a kind without a result series, and nothing is drawn for it.
    const int32_t base = DaysAnimKind == 1 ? 640 : DaysAnimKind == 2 ? 710 : DaysAnimKind == 5 ? 650 : -1;
    if (base >= 0) flash(base + DaysAnimFrame);
  }
}

void TRefineWindow::DayswereDirectPaint(TDXTexture* Surface) {
  const int32_t x = ScreenLeft(*Dayswere), y = ScreenTop(*Dayswere);
  if (DaysMode == 9) {
    DrawPic(Surface, FeatureLib(LibraryId::ui), 2022, x, y);
  } else if (RefineMode()) {
    DrawPic(Surface, FeatureLib(LibraryId::Prguse_16), 560, x, y);
  } else {
    DrawPic(Surface, FeatureLib(LibraryId::ui), 150, x, y);
  }
  if (RefineMode() && !ItemIsEmpty(RefineItems[0])) {
    BoldText(Surface, x + 34, y + 251, ItemName(RefineItems[0]), 0xFFFFFF);
    BoldText(Surface, x + 138, y + 251, "精炼等级:" + std::to_string(RefineItems[0].Def.Refine), 65280);
  }
  if (DaysMode == 9) {
    TextBordered(Surface, x + 22, y + 157, "放入需要洗练的装备:", 15708432);
    TextBordered(Surface, x + 22, y + 181, "需要神奇宝石和结晶", 15708432);
    TextBordered(Surface, x + 22, y + 205, "有几率洗出品质物品", 15708432);
  }
}

void TRefineWindow::DaysItemsDirectPaint(int Slot, TDXTexture* Surface) {
  DrawSlotItem(Surface, *DaysItems[Slot], RefineItems[Slot], 0, 0, 31, 19);
  // Every visible slot steps and draws the flash over the whole window.
  StepAnimation();
  DrawAnimation(Surface);
}

void TRefineWindow::DaysOkDirectPaint(TDXTexture* Surface) {
  const int32_t x = ScreenLeft(*DaysOk), y = ScreenTop(*DaysOk);
  if (!RefineMode()) {
    uint32_t color = kCaptionNormal;
    if (DaysOk->Pressed) {
      DrawPic(Surface, FeatureLib(LibraryId::ui), 152, x, y);
      color = kCaptionPressed;
    } else {
      DrawPic(Surface, FeatureLib(LibraryId::ui), 151, x, y);
      if (DaysOk->IsMouseOver()) color = kCaptionOver;
    }
    const int32_t d = DaysOk->Pressed ? 1 : 0;
    TextBordered(Surface, x + 11 + d, y + 6 + d, DaysOkCaption, color);
    return;
  }
  // Each mode has its own group of pictures: normal, mouse over, pressed, and at +3 the overlay
  // for a running animation. With ImageIndex 581, mode 1 pressed draws 581 + 4 + 2 = 587 and its
  // overlay is 588. Mode 7 has its group 7 pictures before ImageIndex.
  const int32_t base = DaysMode == 0 ? 0 : DaysMode == 1 ? 4 : -7;
  const int32_t k = base + (DaysOk->Pressed ? 2 : DaysOk->IsMouseOver() ? 1 : 0);
  DrawPic(Surface, DaysOk->ImageLibrary, DaysOk->ImageIndex + k, x, y);
  if (DaysAnimState == 1 || DaysAnimState == 2) DrawPic(Surface, DaysOk->ImageLibrary, DaysOk->ImageIndex + base + 3, x, y);
}

void TRefineWindow::DaysOptionsDirectPaint(TDXTexture* Surface) {
  // The two pictures follow each other, so the mode itself is the offset; other modes have none.
  if (DaysMode > 1) return;
  DrawPic(Surface, DaysOptions->ImageLibrary, DaysOptions->ImageIndex + DaysMode, ScreenLeft(*DaysOptions),
          ScreenTop(*DaysOptions));
}

void TRefineWindow::DaysCloseDirectPaint(TDXTexture* Surface) {
  const int32_t x = ScreenLeft(*DaysClose), y = ScreenTop(*DaysClose);
  if (DaysMode >= 2 && DaysMode <= 6) {
    DrawPic(Surface, FeatureLib(LibraryId::ui), DaysClose->Pressed ? 1 : 0, x, y);
  } else {
    DrawPic(Surface, DaysClose->ImageLibrary, DaysClose->ImageIndex + (DaysClose->Pressed ? 1 : 0), x, y);
  }
}
