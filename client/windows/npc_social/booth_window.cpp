/*
 * Runs the player's own stall window, its price window and the window for viewing another stall,
 * each stall being 20 cells. Dropping a bag item on a free cell opens the price window in a nested
 * loop; a confirmed offer then waits in StallPendingItem until StallAddOk or StallAddFail arrives.
 * Taking an item back uses the same pending item together with takeBacks_, settled by StallDelOk
 * or StallDelFail. The cells, price entries, pending item and held item are globals shared with
 * other windows, so each step that moves an item also empties the place it came from. The viewing
 * window only reads ViewStallEntries and sends buy requests.
 */
#include "client/windows/npc_social/booth_window.h"

#include <algorithm>
#include <cstring>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/colors.h"
#include "client/widgets/widget_host.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_host.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/windows/npc_social/trade_requests.h"
#include "client/windows/npc_social/trade_windows.h"
#include "client/world/actor.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "shared/number_helpers.h"

namespace {

// Has to equal the 5 columns times 4 rows set in SetupGrid, since cell indexes are checked against
// it.
constexpr int kSlots = 20;
// These two hints also carry state: DBoothOkClick compares the button's hint with kOpenHint to
// choose between opening and closing.
constexpr const char* kOpenHint = "摆摊";
constexpr const char* kCloseHint = "收摊";
constexpr const char* kPriceLine = "单击选定物品查看价格.";

bool In(int32_t c, int32_t low, int32_t high) { return c >= low && c <= high; }

void SetupGrid(TDGrid& Grid, const char* Name, TDControl& Parent) {
  Grid.Name = Name;
  Grid.ColCount = 5;
  Grid.RowCount = 4;
  Grid.ColWidth = 38;
  Grid.RowHeight = 32;
  Grid.GLeft = 45;
  Grid.GTop = 105;
  // The size follows from the cells: 5 * 38 = 190 wide and 4 * 32 = 128 high.
  Grid.GWidth = 190;
  Grid.GHeight = 128;
  Grid.SetDParent(&Parent);
}

// W owns the window; the returned reference is good only while W keeps it.
TDWindow& MakeWindow(std::unique_ptr<TDWindow>& W, const char* Name, const char* Caption, TDControl& Parent) {
  W = std::make_unique<TDWindow>();
  W->Name = Name;
  W->SetCaption(Caption);
  W->Visible = false;
  W->GWidth = 280;
  W->GHeight = 313;
  W->SetDParent(&Parent);
  return *W;
}

// An entry holds the currency in byte 1, the price in bytes 2 to 5 and the item from byte 6 on.
// The item is copied out bytewise because that offset need not suit its alignment. Slot must be 0
// to 19.
TGameItem ViewItem(int Slot) {
  TGameItem item{};
  std::memcpy(static_cast<void*>(&item), ViewStallEntries[Slot].Bytes + 6, sizeof item);
  return item;
}

}  // namespace

TBoothWindow::TBoothWindow(TFrmDlg& Form, ITradeRequests& Requests) : form_(Form), requests_(Requests) {
  using P = TFrmDlg::TButtonPainter;
  TDWindow& w = MakeWindow(DWBooth, "DWBooth", "个人摊位", Form.DBackground);
  w.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DWBoothDirectPaint(d); };
  SetupGrid(DGridBooth, "DGridBooth", w);
  DGridBooth.OnGridPaint = [this](TDControl*, int c, int r, TRect rect, TDGridDrawState, TDXTexture* d) {
    DGridBoothGridPaint(c, r, rect, d);
  };
  DGridBooth.OnGridMouseMove = [this](TDControl*, int, int, TShiftState) { DGridBoothGridMouseMove(); };
  DGridBooth.OnGridSelect = [this](TDControl*, int c, int r, TShiftState) { DGridBoothGridSelect(c, r); };
  DGridBooth.OnDblClick = [this](TDControl*) { DGridBoothDblClick(); };
  DBoothClose = &AddSocialButton(buttons_, w, "DBoothClose", "", LibraryId::Prguse2_16, 279, 268, 50);
  Form.BindButton(*DBoothClose, P::Select1);
  DBoothClose->OnClick = [this](TDControl*, int, int) { DBoothCloseClick(); };
  DBoothOk = &AddSocialButton(buttons_, w, "DBoothOk", "", LibraryId::Prguse_16, 271, 180, 253, 56, 25);
  DBoothOk->Hint = kOpenHint;
  Form.BindButton(*DBoothOk, P::Select1);
  DBoothOk->OnDirectPaint = PaintSocialHintButton;
  DBoothOk->OnClick = [this](TDControl*, int, int) { DBoothOkClick(); };

  TDWindow& p = DBoothPrice;
  p.Name = "DBoothPrice";
  p.SetCaption("价格窗口");
  p.Visible = false;
  p.GLeft = 32;
  p.GTop = 108;
  p.GWidth = 216;
  p.GHeight = 130;
  p.SetDParent(&w);
  p.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DBoothPriceDirectPaint(d); };
  DBoothPriceEdit.Name = "DBoothPriceEdit";
  DBoothPriceEdit.SetCaption("价格");
  DBoothPriceEdit.GLeft = 90;
  DBoothPriceEdit.GTop = 36;
  DBoothPriceEdit.GWidth = 94;
  DBoothPriceEdit.GHeight = 21;
  DBoothPriceEdit.SetText("1");
  DBoothPriceEdit.SetDParent(&p);
  struct Box {
    TBoothCheckBox& B;
    const char* Name;
    const char* Hint;
    int32_t X;
  };
  // Both boxes share one click and one paint handler, which tell them apart by Sender.
  for (const Box& b : {Box{DCheckBoxBoothPrice1, "DCheckBoxBoothPrice1", "元宝出售", 21},
                       Box{DCheckBoxBoothPrice2, "DCheckBoxBoothPrice2", "ＲＭＢ出售", 110}}) {
    b.B.Name = b.Name;
    b.B.Hint = b.Hint;
    b.B.GLeft = b.X;
    b.B.GTop = 68;
    b.B.GWidth = 71;
    b.B.GHeight = 18;
    b.B.SetDParent(&p);
    b.B.OnClick = [this](TDControl* s, int, int) { DCheckBoxBoothPrice1Click(s); };
    b.B.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DCheckBoxBoothPrice1DirectPaint(s, d); };
  }
  DBoothPriceOK = &AddSocialButton(buttons_, p, "DBoothPriceOK", "", LibraryId::Prguse_16, 271, 28, 94, 56, 25);
  DBoothPriceNO = &AddSocialButton(buttons_, p, "DBoothPriceNO", "", LibraryId::Prguse_16, 271, 118, 94, 56, 25);
  DBoothPriceOK->Hint = "确定";
  DBoothPriceNO->Hint = "取消";
  // Both buttons end in DBoothPriceOKClick, which compares Sender with DBoothPriceOK to choose the
  // result.
  for (TDButton* b : {DBoothPriceOK, DBoothPriceNO}) {
    Form.BindButton(*b, P::Select1);
    b->OnDirectPaint = PaintSocialHintButton;
    b->OnClick = [this](TDControl* s, int, int) { DBoothPriceOKClick(s); };
  }

  TDWindow& v = MakeWindow(DWBoothS, "DWBoothS", "查看摊位", Form.DBackground);
  v.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DWBoothSDirectPaint(d); };
  SetupGrid(DGridBoothS, "DGridBoothS", v);
  DGridBoothS.OnGridPaint = [this](TDControl*, int c, int r, TRect rect, TDGridDrawState, TDXTexture* d) {
    DGridBoothSGridPaint(c, r, rect, d);
  };
  DGridBoothS.OnGridMouseMove = [this](TDControl*, int, int, TShiftState) { DGridBoothSGridMouseMove(); };
  DGridBoothS.OnGridSelect = [this](TDControl*, int c, int r, TShiftState) { DGridBoothSGridSelect(c, r); };
  DBoothCloseS = &AddSocialButton(buttons_, v, "DBoothCloseS", "", LibraryId::Prguse2_16, 279, 268, 50);
  Form.BindButton(*DBoothCloseS, P::Select1);
  DBoothCloseS->OnClick = [this](TDControl*, int, int) { DBoothCloseSClick(); };
  DBoothOkS = &AddSocialButton(buttons_, v, "DBoothOkS", "", LibraryId::Prguse_16, 271, 180, 253, 56, 25);
  DBoothOkS->Hint = "购买";
  Form.BindButton(*DBoothOkS, P::Select1);
  DBoothOkS->OnDirectPaint = PaintSocialHintButton;
  DBoothOkS->OnClick = [this](TDControl*, int, int) { DBoothOkSClick(); };
  // Other code reaches this window through TradeWindows, so it is registered last, when all
  // controls are set up.
  TradeWindows.Booth = this;
}

TBoothWindow::~TBoothWindow() {
  // Cleared only if it still points here, so a window registered later is left alone.
  if (TradeWindows.Booth == this) TradeWindows.Booth = nullptr;
  // DBoothPrice is a member and dies with this object; ModalWindow would otherwise keep pointing
  // at it.
  if (ModalWindow == &DBoothPrice) ModalWindow = nullptr;
  // The buttons go while the windows they are parented to still exist, as members are destroyed
  // only after this body.
  buttons_.clear();
}

// Copies bytes 2 to 5 in the machine's byte order, as the offset is not aligned for an int32_t. On
// a little-endian machine 10 27 00 00 in hex reads as 10000.
int32_t TBoothWindow::EntryPrice(const uint8_t* Bytes) {
  int32_t v = 0;
  std::memcpy(&v, Bytes + 2, sizeof v);
  return v;
}

// Matches the currency number sent with an offer: 0 for the first check box, 1 otherwise.
std::string TBoothWindow::CurrencyWord(const uint8_t* Bytes) { return Bytes[1] == 0 ? YuanbaoName : DiamondName; }

void TBoothWindow::OpenBoothWindow(bool YuanbaoShown, bool RmbShown) {
  DCheckBoxBoothPrice1.SetVisible(YuanbaoShown);
  DCheckBoxBoothPrice2.SetVisible(RmbShown);
  // At most one box starts checked: the first when it is shown, otherwise the second when that one
  // is shown.
  DCheckBoxBoothPrice1.Checked = YuanbaoShown;
  DCheckBoxBoothPrice2.Checked = !YuanbaoShown && RmbShown;
  DWBooth->SetVisible(true);
  DBoothPrice.SetVisible(false);
}

// Blocks its caller while still running frames and messages, so any handler, including the server
// answers, may run before it returns. Gives 1 for confirmed and 2 for everything else.
int TBoothWindow::RunBoothPriceModal(uint16_t Flags) {
  DBoothPrice.Floating = true;
  // Kept so that a window that was modal before can become modal again afterwards.
  TDWindow* previous = ModalWindow;
  // Starting from 0 makes a closing without either button count as cancelled below.
  DBoothPrice.ModalResult = 0;
  DBoothPrice.ShowAsModal();
  // DGridBoothGridSelect passes 20, and 20 & 16 is 16, so the window is fixed in place there.
  if (Flags & 16) DBoothPrice.Floating = false;
  IDialogHost* host = form_.Host();
  // The loop below drives the frames itself, so the timer stays off until it ends. It has to be
  // switched on again on every way out, the termination case included.
  if (host) host->SetFrameTimerEnabled(false);
  int result = 0;
  while (DBoothPrice.Visible) {
    if (host) host->RunFrameStep();
    plat::app::App().ProcessMessages();
    if (plat::app::App().Terminated()) {
      // The program ends inside the window: nothing was confirmed.
      DBoothPrice.SetVisible(false);
      result = mrCancel;
      break;
    }
    // The messages just handled may have closed the window; leaving here saves one needless wait.
    if (!DBoothPrice.Visible) break;
    plat::clock::Sleep(1);
  }
  if (result == 0) result = DBoothPrice.ModalResult == 1 ? 1 : 2;
  // The earlier modal window may have been closed during the loop, so it is restored only if still
  // visible.
  ModalWindow = previous && previous->Visible ? previous : nullptr;
  if (host) host->SetFrameTimerEnabled(true);
  form_.RestoreHostEdits();
  // Gives the keyboard back to the edit that DBoothPriceEdit took the focus from, provided it is
  // on screen.
  if (TDControl* say = form_.FindControl("DEditsay"); say && say->Visible) {
    if (auto* e = dynamic_cast<TDEdit*>(say)) e->SetFocus();
  }
  return result;
}

void TBoothWindow::TakeBackStallItem(const TGameItem& Item, int32_t Slot) {
  // Recorded before the request goes out, so that the answer finds it as pending.
  takeBacks_.Sent(StallPendingItem, StallPendingSlot, Item, Slot);
  requests_.SendDelStallItem(Item);
}

void TBoothWindow::ReturnEverything() {
  // A stall item in hand has source -70 - slot, so -75 means slot 5. It is put back into its cell
  // first so that ReturnStallItems handles it with the rest.
  if (HoldingItem && In(HeldItemSource, -89, -70)) {
    StallItems[-HeldItemSource - 70] = HeldItem;
    EmptyItem(HeldItem);
    HoldingItem = false;
  }
  ReturnStallItems();
  // During a take-back the item may already be in the bag, so it is added only when it is not
  // found there; otherwise it would show twice.
  if (!ItemIsEmpty(StallPendingItem) && FindBagItem(StallPendingItem) < 0) AddBagItem(StallPendingItem, false);
  EmptyItem(StallPendingItem);
  takeBacks_.Clear();
  StallOpen = false;
  DBoothOk->Hint = kOpenHint;
  StallSelected = kNoStallSlot;
  DWBooth->SetVisible(false);
  DWBoothS->SetVisible(false);
}

void TBoothWindow::ClearViewedStall() {
  for (TViewStallEntry& e : ViewStallEntries) e = TViewStallEntry{};
}

void TBoothWindow::StallAddOk(int32_t Slot, const std::string& EntryBytes) {
  if (Slot < 0 || Slot >= kSlots) {
    // With no valid cell to fill, the offered item goes back to the bag instead of being lost.
    DebugOut("SC_STALL_ADD_OK: slot " + std::to_string(Slot) + " outside the stall");
    if (!ItemIsEmpty(StallPendingItem)) AddBagItem(StallPendingItem, false);
    EmptyItem(StallPendingItem);
    takeBacks_.Settled(StallPendingItem, StallPendingSlot);
    ArrangeBag();
    return;
  }
  // A cell that shows an item keeps it: the offer takes the first free cell
  // (the bag when none is), and an answer with nothing out moves nothing.
  if (!ItemIsEmpty(StallPendingItem)) PutIntoCell(StallItems, Slot, StallPendingItem);
  // The answer handlers from here to StallDelFail share this order: the pending item is placed or
  // dropped, then emptied, and only then passed to Settled.
  EmptyItem(StallPendingItem);
  takeBacks_.Settled(StallPendingItem, StallPendingSlot);
  if (!EntryBytes.empty()) {
    TStallEntry entry{};
    // Copies no more than the entry holds; shorter data leaves the remaining bytes as initialised.
    std::memcpy(entry.Bytes, EntryBytes.data(), std::min(EntryBytes.size(), sizeof entry.Bytes));
    SetStallEntry(entry, Slot);
  }
}

// The offered item was never put into a cell, so only the pending copy has to go back to the bag.
void TBoothWindow::StallAddFail() {
  if (!ItemIsEmpty(StallPendingItem)) AddBagItem(StallPendingItem, false);
  EmptyItem(StallPendingItem);
  takeBacks_.Settled(StallPendingItem, StallPendingSlot);
  ArrangeBag();
}

void TBoothWindow::StallDelOk(int32_t Slot) {
  // The pending copy is dropped without adding it to the bag. This and the settling come before
  // the slot check, so a bad slot number still ends the request.
  EmptyItem(StallPendingItem);
  takeBacks_.Settled(StallPendingItem, StallPendingSlot);
  if (Slot < 0 || Slot >= kSlots) {
    DebugOut("SC_STALL_DEL_OK: slot " + std::to_string(Slot) + " outside the stall");
    return;
  }
  StallEntries[Slot] = TStallEntry{};
}

void TBoothWindow::StallDelFail() {
  if (ItemIsEmpty(StallPendingItem)) return;
  // The item stays in the stall: out of the bag and back into its own slot,
  // where its price entry still is (the first free slot when that is taken).
  DeleteBagItem(ItemName(StallPendingItem), StallPendingItem.MakeIndex);
  // StallPendingSlot is -1 for an offer, so the range test must come before it is used as an
  // index.
  TGameItem* place = StallPendingSlot >= 0 && StallPendingSlot < kSlots && ItemIsEmpty(StallItems[StallPendingSlot])
                         ? &StallItems[StallPendingSlot]
                         : nullptr;
  // Once place is set the loop changes nothing more: the item's own slot wins, then the lowest
  // free one. With no free slot the item goes back to the bag.
  for (TGameItem& slot : StallItems) {
    if (!place && ItemIsEmpty(slot)) place = &slot;
  }
  if (place)
    *place = StallPendingItem;
  else
    AddBagItem(StallPendingItem, false);
  EmptyItem(StallPendingItem);
  takeBacks_.Settled(StallPendingItem, StallPendingSlot);
}

void TBoothWindow::StallClosed(int32_t Series) {
  StallOpen = false;
  DBoothOk->Hint = kOpenHint;
  // Other values only mark the stall as closed and leave the items in their cells, where they can
  // be rearranged.
  if (Series != 1) return;
  ReturnStallItems();
  if (!ItemIsEmpty(StallPendingItem) && FindBagItem(StallPendingItem) < 0) AddBagItem(StallPendingItem, false);
  EmptyItem(StallPendingItem);
  takeBacks_.Clear();
  ArrangeBag();
}

void TBoothWindow::StallOpened() {
  StallOpen = true;
  DBoothOk->Hint = kCloseHint;
}

void TBoothWindow::StallSlotClear(int32_t Slot) {
  if (Slot < 0 || Slot >= kSlots) {
    DebugOut("SC_STALL_SLOT_CLEAR: slot " + std::to_string(Slot) + " outside the stall");
    return;
  }
  // Item, price entry and selection are cleared together, so the selection never stays on the cell
  // just emptied.
  EmptyItem(StallItems[Slot]);
  StallEntries[Slot] = TStallEntry{};
  if (StallSelected == Slot) StallSelected = kNoStallSlot;
}

void TBoothWindow::ViewStallSlotClear(int32_t Slot) {
  if (Slot < 0 || Slot >= kSlots) {
    DebugOut("SC_STALL_VIEW_SLOT_CLEAR: slot " + std::to_string(Slot) + " outside the stall");
    return;
  }
  ViewStallEntries[Slot] = TViewStallEntry{};
  // The selection is dropped with the entry, so DBoothOkSClick cannot offer the removed item for
  // sale.
  if (ViewStallSelected == Slot) ViewStallSelected = kNoStallSlot;
}

void TBoothWindow::StallView(int32_t OwnerId) {
  // The owner is set before the window is shown, because DWBoothSDirectPaint closes the window
  // when there is no owner.
  ViewStallOwnerId = OwnerId;
  ViewStallSelected = kNoStallSlot;
  DWBoothS->SetVisible(true);
}

void TBoothWindow::DrawTitle(TDWindow& Window, const std::string& Title, TDXTexture* Surface) {
  if (!Surface) return;
  const int32_t x = Window.ParentToScreenX(Window.GLeft), y = Window.ParentToScreenY(Window.GTop);
  // Centres the title on x + 138: a title 60 wide starts at x + 108.
  if (!Title.empty()) Surface->TextOut(x + 138 - SocialTextWidth(Title) / 2, y + 77, Title, kWhite, false);
  Surface->TextOut(x + 50, y + 258, kPriceLine, kWhite, false);
}

void TBoothWindow::DWBoothDirectPaint(TDXTexture* Surface) {
  FitButtonsToPictures(buttons_);
  DrawOwnSocialPicture(DWBooth.get(), Surface);
  TDWindow& w = *DWBooth;
  if (!Surface) return;
  // Without a player actor or a stall name the title is left out, but the price line is still
  // drawn.
  const std::string title = PlayerActor ? PlayerActor->StallName : std::string();
  const int32_t x = w.ParentToScreenX(w.GLeft), y = w.ParentToScreenY(w.GTop);
  if (!title.empty()) Surface->TextOut(x + 138 - SocialTextWidth(title) / 2, y + 77, title, kWhite, false);
  Surface->TextOut(x + 50, y + 258, kPriceLine, kWhite, false);
}

// Both grids share one tick and one frame number, so their glows move in step. A frame lasts at
// least 200 ms, and frames 0 to 5 use pictures 608 to 613.
void TBoothWindow::DrawGlow(TDGrid& Grid, const TRect& Rect, TDXTexture* Surface) {
  if (static_cast<int32_t>(plat::clock::GetTickCount() - glowTick_) >= 200) {
    glowTick_ = plat::clock::GetTickCount();
    glowFrame_ = glowFrame_ >= 5 ? 0 : glowFrame_ + 1;
  }
  THGImages* lib = SocialLib(LibraryId::Prguse3_16);
  if (!Surface || !lib) return;
  if (TDXTexture* glow = AsDXTexture(lib->GetImage(608 + glowFrame_)))
    DrawBlend(Surface, Grid.ParentToScreenX(Rect.Left) - 12, Grid.ParentToScreenY(Rect.Top) - 10, glow, true);
}

void TBoothWindow::DGridBoothGridPaint(int ACol, int ARow, const TRect& Rect, TDXTexture* Surface) {
  // Cells count along the rows: column 2 of row 3 is 2 + 3 * 5 = 17.
  const int i = ACol + ARow * DGridBooth.ColCount;
  if (i < 0 || i >= kSlots) return;
  DrawOfferCell(DGridBooth, Rect, StallItems[i], Surface, true);
  if (i == StallSelected && !ItemIsEmpty(StallItems[i])) DrawGlow(DGridBooth, Rect, Surface);
}

void TBoothWindow::ShowSlotHint(TDWindow& Window, const TGameItem& Item, int32_t Who, const uint8_t* Entry) {
  if (BarOverlayHost) BarOverlayHost->ClearHintText();
  std::string text;
  uint32_t color = 0;
  int32_t kind = 0;
  // The old hint is already cleared, so an item without a title ends with no hint at all.
  if (!NpcItemHintText(Item, text, color, kind, Who) || !BarOverlayHost) return;
  text += "~售价:" + std::to_string(EntryPrice(Entry)) + CurrencyWord(Entry);
  const int32_t left = Window.ParentToScreenX(Window.GLeft), top = Window.ParentToScreenY(Window.GTop);
  const int32_t x = Window.GLeft < GameScreenHeight / 2 ? left + 275 : left - 138;
  BarOverlayHost->ShowHintText(x, top + 110, text, color, false, kind);
}

// The hint describes the selected cell, not the one under the mouse. The test relies on
// kNoStallSlot being 20 or more.
void TBoothWindow::DGridBoothGridMouseMove() {
  if (StallSelected >= kSlots) {
    if (BarOverlayHost) BarOverlayHost->ClearHintText();
    return;
  }
  ShowSlotHint(*DWBooth, StallItems[StallSelected], 1, StallEntries[StallSelected].Bytes);
}

void TBoothWindow::DGridBoothGridSelect(int ACol, int ARow) {
  const int i = ACol + ARow * DGridBooth.ColCount;
  if (!HoldingItem) {
    // Selecting an empty cell clears the selection, while a click outside the cells leaves it as
    // it was.
    if (i >= 0 && i < kSlots) StallSelected = !ItemIsEmpty(StallItems[i]) ? static_cast<uint8_t>(i) : kNoStallSlot;
    ArrangeBag();
    return;
  }
  // While the stall is open nothing can be added; selecting above still works.
  if (StallOpen) return;
  // An index outside the grid counts as occupied, so it can never become an offer.
  const bool occupied = i < 0 || i >= kSlots || !ItemIsEmpty(StallItems[i]);
  // Only bag items go up for sale; an unanswered request keeps its copy.
  if (HeldItemSource >= 0 && !occupied && ItemIsEmpty(StallPendingItem)) {
    // The price window runs frames and input with the item out of hand but still kept in HeldItem.
    // Cancelling only has to set the flag again.
    HoldingItem = false;
    DBoothPriceEdit.SetText("1");
    if (RunBoothPriceModal(20) == 1) {
      const uint16_t currency = DCheckBoxBoothPrice1.Checked ? 0 : 1;
      StallPendingItem = HeldItem;
      // Marks the pending item as an offer with no slot of its own. The cell stays empty until
      // StallAddOk fills it.
      StallPendingSlot = -1;
      EmptyItem(HeldItem);
      // Text that is not a number gives a price of 1.
      const int32_t price = ParseIntDef(DBoothPriceEdit.GetText(), 1);
      requests_.SendAddStallItem(StallPendingItem, price, i, currency);
    } else {
      HoldingItem = true;
    }
  }
  ArrangeBag();
}

void TBoothWindow::DGridBoothDblClick() {
  const int i = DGridBooth.SelCol + DGridBooth.SelRow * DGridBooth.ColCount;
  if (StallOpen || HoldingItem || i < 0 || i >= kSlots || ItemIsEmpty(StallItems[i])) return;
  StallSelected = static_cast<uint8_t>(i);
  HoldingItem = true;
  // Slot 5 becomes source -75, which ReturnEverything turns back into the slot. Being negative, it
  // also keeps the item from being offered again as a bag item.
  HeldItemSource = -(70 + i);
  HeldItem = StallItems[i];
  // The item now lives only in the hand. Its price entry stays in StallEntries, ready for the case
  // that the take-back fails.
  EmptyItem(StallItems[i]);
  ItemClickSound(HeldItem.Def);
}

void TBoothWindow::DBoothCloseClick() {
  requests_.SendStallClose(1);
  // Only hides the window. The items come back through StallClosed with Series 1 or through
  // ReturnEverything.
  DWBooth->SetVisible(false);
  ArrangeBag();
}

void TBoothWindow::DBoothOkClick() {
  if (DBoothOk->Hint != kOpenHint) {
    requests_.SendStallClose(2);
    return;
  }
  form_.MessageBoxStyle = 1;
  form_.RunMessageBox("请输入摊位名字：", mbOK | mbInput);
  const std::string title = form_.MessageBoxInput;
  if (title.empty()) {
    form_.RunMessageBox("请输入摊位名称.", mbOK);
  } else if (title.size() >= 30) {
    form_.RunMessageBox("摊位名必须小于30字节.", mbOK);
  } else {
    requests_.SendOpenStall(title);
  }
}

void TBoothWindow::DBoothPriceDirectPaint(TDXTexture* Surface) {
  DrawOwnSocialPicture(&DBoothPrice, Surface);
  // Each paint takes the focus back for the price edit, except while the message box shows its own
  // edit, which would otherwise lose the keyboard.
  if (!form_.MessageBoxEdit.Visible) {
    DBoothPriceEdit.SetVisible(true);
    DBoothPriceEdit.SetFocus();
  }
}

void TBoothWindow::DBoothPriceOKClick(TDControl* Sender) {
  // Set before hiding, because hiding ends the loop in RunBoothPriceModal, which then reads this
  // value.
  DBoothPrice.ModalResult = Sender == DBoothPriceOK ? 1 : 2;
  DBoothPrice.SetVisible(false);
}

// The two boxes act as a choice of one: clicking either checks it and unchecks the other, and
// clicking a checked box leaves it checked.
void TBoothWindow::DCheckBoxBoothPrice1Click(TDControl* Sender) {
  DCheckBoxBoothPrice1.Checked = Sender == &DCheckBoxBoothPrice1;
  DCheckBoxBoothPrice2.Checked = Sender == &DCheckBoxBoothPrice2;
}

void TBoothWindow::DCheckBoxBoothPrice1DirectPaint(TDControl* Sender, TDXTexture* Surface) {
  auto* box = dynamic_cast<TBoothCheckBox*>(Sender);
  THGImages* lib = SocialLib(LibraryId::Prguse2_16);
  if (!box || !Surface) return;
  const int32_t x = box->ParentToScreenX(box->GLeft), y = box->ParentToScreenY(box->GTop);
  const int32_t index = box->Checked ? 229 : 228;
  DrawSocialPicture(Surface, lib, index, x, y);
  // Without a library or WidgetHost the width stays 0, and the label then starts at x + 2.
  int32_t w = 0, h = 0;
  if (lib && WidgetHost) WidgetHost->PictureSize(lib, index, w, h);
  Surface->TextOutBordered(x + w + 2, y + 3, box->Hint, box->IsMouseOver() ? kWhite : kSilver, 0, false);
}

void TBoothWindow::DWBoothSDirectPaint(TDXTexture* Surface) {
  // The title is asked for at every paint, so the window closes by itself once the owner no longer
  // has one.
  const std::string title = ViewStallOwnerId ? requests_.ActorStallTitle(ViewStallOwnerId) : std::string();
  if (title.empty()) {
    ViewStallOwnerId = 0;
    DWBoothS->SetVisible(false);
    return;
  }
  FitButtonsToPictures(buttons_);
  DrawOwnSocialPicture(DWBoothS.get(), Surface);
  DrawTitle(*DWBoothS, title, Surface);
}

void TBoothWindow::DGridBoothSGridPaint(int ACol, int ARow, const TRect& Rect, TDXTexture* Surface) {
  const int i = ACol + ARow * DGridBoothS.ColCount;
  if (i < 0 || i >= kSlots) return;
  // Read anew from the entry bytes at each paint, so an entry cleared by ViewStallSlotClear shows
  // empty at once.
  const TGameItem item = ViewItem(i);
  DrawOfferCell(DGridBoothS, Rect, item, Surface, true);
  if (i == ViewStallSelected && !ItemIsEmpty(item)) DrawGlow(DGridBoothS, Rect, Surface);
}

void TBoothWindow::DGridBoothSGridMouseMove() {
  if (ViewStallSelected >= kSlots) {
    if (BarOverlayHost) BarOverlayHost->ClearHintText();
    return;
  }
  // Who 3 marks the item as another character's, where the player's own stall passes 1.
  ShowSlotHint(*DWBoothS, ViewItem(ViewStallSelected), 3, ViewStallEntries[ViewStallSelected].Bytes);
}

void TBoothWindow::DGridBoothSGridSelect(int ACol, int ARow) {
  const int i = ACol + ARow * DGridBoothS.ColCount;
  // Unlike an empty cell, a click outside the grid keeps the selection.
  if (i < 0 || i >= kSlots) return;
  ViewStallSelected = !ItemIsEmpty(ViewItem(i)) ? static_cast<uint8_t>(i) : kNoStallSlot;
}

void TBoothWindow::DBoothCloseSClick() { DWBoothS->SetVisible(false); }

void TBoothWindow::DBoothOkSClick() {
  // No slot selected: there is nothing to buy.
  if (ViewStallSelected >= kSlots) return;
  const int slot = ViewStallSelected;
  // Copied before the message box opens, so the request names the item the player confirmed even
  // if the entry changes meanwhile.
  const TGameItem item = ViewItem(slot);
  const uint8_t* entry = ViewStallEntries[slot].Bytes;
  const std::string text = "你确认需要购买:[" + ItemName(item) + "]吗?" + " \\" + " \\" + "物品售价:[" +
                           std::to_string(EntryPrice(entry)) + CurrencyWord(entry) + "]";
  if (form_.RunMessageBox(text, mbOK | mbCancel) != mrOk) return;
  // ClearViewedStall empties the entries without resetting the selection, so the selected cell may
  // hold no item; nothing is sent then.
  if (!ItemIsEmpty(item)) requests_.SendBuyStallItem(item, ViewStallOwnerId);
}
