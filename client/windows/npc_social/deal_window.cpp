/*
 * Runs the player's side of a trade between two players: clicks become requests, and the server's
 * answers settle them. An item dropped on the own grid moves from the cursor to DealPendingItem,
 * and DealAddOk or DealAddFail then decides whether it lands in the offer or back in the bag; gold
 * changes only when DealGoldAnswer arrives. HeldItemSource tells where the thing on the cursor
 * came from, so it decides what a click does. DealStart must come first, because it clears both
 * offers and the lock; DealCancelled or DealDone ends the trade and hides the windows.
 */
#include "client/windows/npc_social/deal_window.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/state_helpers.h"
#include "client/widgets/colors.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/windows/npc_social/trade_requests.h"
#include "client/windows/npc_social/trade_windows.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {

constexpr int32_t kGoldSound = 106;
// HeldItemSource values for gold on the cursor. They lie outside -29 to -20, which marks an item
// lifted from the own offer, and below 0, where bag items begin.
constexpr int32_t kOfferedGold = -97;
constexpr int32_t kBagGold = -98;

// Both ends count, so In(x, -29, -20) covers exactly the ten own offer slots.
bool In(int32_t c, int32_t low, int32_t high) { return c >= low && c <= high; }

// Both grids share one layout of 5 by 2 cells, so cell indexes run from 0 to 9 and the grid
// measures 190 by 64 pixels.
void SetupGrid(TDGrid& Grid, const char* Name, TDControl& Parent) {
  Grid.Name = Name;
  Grid.ColCount = 5;
  Grid.RowCount = 2;
  Grid.ColWidth = 38;
  Grid.RowHeight = 32;
  Grid.GLeft = 21;
  Grid.GTop = 56;
  Grid.GWidth = 5 * 38;
  Grid.GHeight = 2 * 32;
  Grid.SetDParent(&Parent);
}

}  // namespace

// Builds both windows hidden and wires their handlers. The partner's grid and gold button get no
// select or click handler, so that side can only be looked at. The handlers capture this, so the
// object must stay at its address while the widgets live.
TDealWindow::TDealWindow(TFrmDlg& Form, ITradeRequests& Requests) : form_(Form), requests_(Requests) {
  DDealRemoteDlg = std::make_unique<TDWindow>();
  TDWindow& r = *DDealRemoteDlg;
  r.Name = "DDealRemoteDlg";
  r.Visible = false;
  r.GWidth = 228;
  r.GHeight = 176;
  r.SetDParent(&Form.DBackground);
  r.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DDealRemoteDlgDirectPaint(d); };

  DDealDlg = std::make_unique<TDWindow>();
  TDWindow& w = *DDealDlg;
  w.Name = "DDealDlg";
  w.SetCaption("交易");
  w.Visible = false;
  w.GWidth = 228;
  w.GHeight = 176;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DDealDlgDirectPaint(d); };

  SetupGrid(DDRGrid, "DDRGrid", r);
  DDRGrid.OnGridPaint = [this](TDControl*, int c, int rr, TRect rect, TDGridDrawState, TDXTexture* d) {
    DDRGridGridPaint(c, rr, rect, d);
  };
  DDRGrid.OnGridMouseMove = [this](TDControl*, int c, int rr, TShiftState) { DDRGridGridMouseMove(c, rr); };
  SetupGrid(DDGrid, "DDGrid", w);
  DDGrid.OnGridPaint = [this](TDControl*, int c, int rr, TRect rect, TDGridDrawState, TDXTexture* d) {
    DDGridGridPaint(c, rr, rect, d);
  };
  DDGrid.OnGridMouseMove = [this](TDControl*, int c, int rr, TShiftState) { DDGridGridMouseMove(c, rr); };
  DDGrid.OnGridSelect = [this](TDControl*, int c, int rr, TShiftState) { DDGridGridSelect(c, rr); };

  using P = TFrmDlg::TButtonPainter;
  // The gold buttons draw their picture as plain buttons do.
  DDRGold = &AddSocialButton(buttons_, r, "DDRGold", "", LibraryId::Prguse_16, 28, 11, 137);
  DDGold = &AddSocialButton(buttons_, w, "DDGold", "", LibraryId::Prguse_16, 28, 11, 137);
  DDGold->OnClick = [this](TDControl*, int, int) { DDGoldClick(); };
  DDealOk = &AddSocialButton(buttons_, w, "DDealOk", "交易", LibraryId::Prguse_16, 45, 155, 128);
  Form.BindButton(*DDealOk, P::Select1);
  DDealOk->OnClick = [this](TDControl*, int, int) { DDealOkClick(); };
  DDealClose = &AddSocialButton(buttons_, w, "DDealClose", "", LibraryId::Prguse2_16, 279, 220, 42);
  Form.BindButton(*DDealClose, P::Select1);
  DDealClose->OnClick = [this](TDControl*, int, int) { DDealCloseClick(); };
  TradeWindows.Deal = this;
}

// The shared pointer is cleared only if it still names this object, so a window registered later
// keeps its place.
TDealWindow::~TDealWindow() {
  if (TradeWindows.Deal == this) TradeWindows.Deal = nullptr;
  buttons_.clear();
}

// A text 40 wide starts at 59 + 66 / 2 = 92. One wider than 106 gives a negative half and starts
// left of 59, still centred.
int32_t TDealWindow::NameLeft(int32_t TextWidth) { return 59 + (106 - TextWidth) / 2; }

// The signed difference keeps the test right when the tick counter wraps. With a guard until 5000,
// tick 4000 gives -1000 and is refused, while tick 5001 gives 1 and passes.
bool TDealWindow::Guarded() const { return static_cast<int32_t>(plat::clock::GetTickCount() - DealGuardUntil) <= 0; }

// Ends the guard at the current tick, so clicks pass from the next tick on.
void TDealWindow::Unlock() { DealGuardUntil = plat::clock::GetTickCount(); }

void TDealWindow::ArrangeAll() { ArrangeBag(); }

// Places the partner's window on top and the own one below it, overlapping by 15 pixels, with the
// bag opened at the left. Then it resets both offers, both gold sums and the lock, so it must not
// be called in the middle of a trade.
void TDealWindow::ShowTradeWindows() {
  TDWindow& r = *DDealRemoteDlg;
  r.GLeft = GameScreenWidth - 336;
  r.GTop = 0;
  DDealDlg->GLeft = GameScreenWidth - 336;
  DDealDlg->GTop = r.GHeight - 15;
  if (TDControl* bag = form_.FindControl("DItemBag")) {
    bag->GLeft = 0;
    bag->GTop = 70;
    bag->SetVisible(true);
  }
  r.SetVisible(true);
  DDealDlg->SetVisible(true);
  for (TGameItem& i : DealItems) ZeroItem(i);
  for (TGameItem& i : DealRemoteItems) ZeroItem(i);
  DealGold = 0;
  DealRemoteGold = 0;
  DealLocked = false;
  ArrangeAll();
}

void TDealWindow::HideTradeWindows() {
  DDealDlg->SetVisible(false);
  DDealRemoteDlg->SetVisible(false);
  ArrangeAll();
}

// Does not test the guard, so a take-back can go out while another request is unanswered;
// takeBacks_ is handed the pending item and slot along with the new pair to keep them in order.
void TDealWindow::TakeBackTradeItem(const TGameItem& Item, int32_t Slot) {
  if (DealLocked) return;
  takeBacks_.Sent(DealPendingItem, DealPendingSlot, Item, Slot);
  requests_.SendDelDealItem(Item);
  DealGuardUntil = plat::clock::GetTickCount() + kDealGuardMs;
}

void TDealWindow::TakeBackTradeGold() {
  if (DealLocked || DealGold <= 0) return;
  DealGuardUntil = plat::clock::GetTickCount() + kDealGuardMs;
  // The number sent is the new total of the offer, not a difference, so 0 withdraws all of it.
  // DealGold keeps its value until DealGoldAnswer.
  requests_.SendDealGold(0);
}

// An item held from the offer is in neither DealItems nor the bag, so it goes back into the offer
// first; DealCancelled then returns it with the rest.
void TDealWindow::ReturnEverything() {
  if (HoldingItem && In(HeldItemSource, -29, -20)) {
    AddDealItem(HeldItem);
    EmptyItem(HeldItem);
    HoldingItem = false;
  }
  DealCancelled();
}

void TDealWindow::DealStart(const std::string& Partner) {
  DealPartnerName = Partner;
  ShowTradeWindows();
}

// Only now does the item enter the offer. The pending item is emptied before Settled is called,
// which lets a waiting take-back follow; an answer with nothing pending only lifts the guard.
void TDealWindow::DealAddOk() {
  Unlock();
  if (ItemIsEmpty(DealPendingItem)) return;
  AddDealItem(DealPendingItem);
  EmptyItem(DealPendingItem);
  takeBacks_.Settled(DealPendingItem, DealPendingSlot);
}

void TDealWindow::DealAddFail() {
  Unlock();
  if (ItemIsEmpty(DealPendingItem)) return;
  AddBagItem(DealPendingItem, false);
  EmptyItem(DealPendingItem);
  takeBacks_.Settled(DealPendingItem, DealPendingSlot);
  ArrangeAll();
}

// Nothing is moved here: the taken-back item is already in the bag, as DealDelFail shows by
// deleting it from there.
void TDealWindow::DealDelOk() {
  Unlock();
  EmptyItem(DealPendingItem);
  takeBacks_.Settled(DealPendingItem, DealPendingSlot);
}

// Undoes the take-back: the item is removed from the bag by name and MakeIndex and put back with
// the slot it left, DealPendingSlot.
void TDealWindow::DealDelFail() {
  Unlock();
  if (ItemIsEmpty(DealPendingItem)) return;
  DeleteBagItem(ItemName(DealPendingItem), DealPendingItem.MakeIndex);
  PutIntoCell(DealItems, DealPendingSlot, DealPendingItem);
  EmptyItem(DealPendingItem);
  takeBacks_.Settled(DealPendingItem, DealPendingSlot);
}

// Both sums are replaced by the server's figures, not adjusted, so no local arithmetic can drift.
void TDealWindow::DealGoldAnswer(int32_t Offered, int32_t Gold) {
  Unlock();
  DealGold = Offered;
  if (PlayerActor) PlayerActor->Gold = Gold;
}

void TDealWindow::DealCancelled() {
  ReturnDealItems();
  if (!ItemIsEmpty(DealPendingItem)) {
    AddBagItem(DealPendingItem, false);
    EmptyItem(DealPendingItem);
  }
  takeBacks_.Clear();
  // Offered gold was already taken out of the player's sum. With 700 left and 300 offered, the
  // player is back at 1000; zeroing DealGold keeps a second call from adding it again.
  if (DealGold > 0) {
    if (PlayerActor) PlayerActor->Gold += DealGold;
    DealGold = 0;
  }
  HideTradeWindows();
}

// Unlike DealCancelled, neither the items nor the gold are given back.
void TDealWindow::DealDone() {
  // The offer now belongs to the partner; what the server gives comes as bag messages.
  for (TGameItem& i : DealItems) ZeroItem(i);
  EmptyItem(DealPendingItem);
  takeBacks_.Clear();
  DealGold = 0;
  HideTradeWindows();
}

void TDealWindow::DDealDlgDirectPaint(TDXTexture* Surface) {
  TDWindow& w = *DDealDlg;
  DrawOwnSocialPicture(&w, Surface);
  if (!Surface) return;
  const int32_t x = w.ParentToScreenX(w.GLeft), y = w.ParentToScreenY(w.GTop);
  std::string gold;
  FormatThousands(DealGold, gold);
  Surface->TextOut(x + 64, y + 131, gold, kWhite, false);
  const std::string name = requests_.CharName();
  Surface->TextOut(x + NameLeft(SocialTextWidth(name)), y + 6, name, kWhite, false);
}

void TDealWindow::DDealRemoteDlgDirectPaint(TDXTexture* Surface) {
  TDWindow& w = *DDealRemoteDlg;
  DrawOwnSocialPicture(&w, Surface);
  if (!Surface) return;
  const int32_t x = w.ParentToScreenX(w.GLeft), y = w.ParentToScreenY(w.GTop);
  std::string gold;
  FormatThousands(DealRemoteGold, gold);
  Surface->TextOut(x + 64, y + 131, gold, kWhite, false);
  Surface->TextOut(x + NameLeft(SocialTextWidth(DealPartnerName)), y + 6, DealPartnerName, kWhite, false);
}

void TDealWindow::DDGridGridPaint(int ACol, int ARow, const TRect& Rect, TDXTexture* Surface) {
  const int i = ACol + ARow * DDGrid.ColCount;
  if (i >= 0 && i < 10) DrawOfferCell(DDGrid, Rect, DealItems[i], Surface, true);
}

void TDealWindow::DDRGridGridPaint(int ACol, int ARow, const TRect& Rect, TDXTexture* Surface) {
  const int i = ACol + ARow * DDRGrid.ColCount;
  // The bound is the array's 20 entries, while the 5 by 2 grid shows the first ten.
  if (i >= 0 && i < 20) DrawOfferCell(DDRGrid, Rect, DealRemoteItems[i], Surface, true);
}

void TDealWindow::DDGridGridMouseMove(int ACol, int ARow) {
  const int i = ACol + ARow * DDGrid.ColCount;
  if (i >= 0 && i < 10) {
    ShowOfferHint(DDGrid, ACol, ARow, DealItems[i], 1);
  } else if (BarOverlayHost) {
    BarOverlayHost->ClearHintText();
  }
}

void TDealWindow::DDRGridGridMouseMove(int ACol, int ARow) {
  const int i = ACol + ARow * DDRGrid.ColCount;
  if (i >= 0 && i < 20) {
    ShowOfferHint(DDRGrid, ACol, ARow, DealRemoteItems[i], 3);
  } else if (BarOverlayHost) {
    BarOverlayHost->ClearHintText();
  }
}

// With an empty cursor it lifts the clicked item; otherwise it drops what is held. A bag item
// becomes a request, an item from the offer goes straight back without one, and bag gold opens the
// amount prompt. Any other source is left on the cursor. The pending check is needed besides the
// guard, which runs out after 4 seconds even without an answer; a new item would then overwrite
// the waiting one.
void TDealWindow::DDGridGridSelect(int ACol, int ARow) {
  if (DealLocked || Guarded()) return;
  if (!HoldingItem) {
    const int i = ACol + ARow * DDGrid.ColCount;
    if (i >= 0 && i < 10 && !ItemIsEmpty(DealItems[i])) {
      HoldingItem = true;
      // Encodes the slot in the source: slot 0 gives -20, slot 3 gives -23 and slot 9 gives -29.
      HeldItemSource = -(20 + i);
      HeldItem = DealItems[i];
      EmptyItem(DealItems[i]);
      ItemClickSound(HeldItem.Def);
    }
  } else if (HeldItemSource >= 0 || In(HeldItemSource, -29, -20)) {
    // The last add is unanswered: the new item stays on the cursor.
    if (HeldItemSource >= 0 && !ItemIsEmpty(DealPendingItem)) return;
    ItemClickSound(HeldItem.Def);
    HoldingItem = false;
    if (HeldItemSource >= 0) {
      // The copy is kept before HeldItem is emptied below, since DealAddOk and DealAddFail work
      // from it; slot -1 marks it as an add.
      DealPendingItem = HeldItem;
      DealPendingSlot = -1;
      requests_.SendAddDealItem(HeldItem);
      DealGuardUntil = plat::clock::GetTickCount() + kDealGuardMs;
    } else {
      AddDealItem(HeldItem);
    }
    EmptyItem(HeldItem);
  } else if (HeldItemSource == kBagGold) {
    OfferGold();
  } else {
    return;
  }
  ArrangeAll();
}

// Takes the gold off the cursor before the prompt, so a cancelled or invalid entry leaves nothing
// held. Text that is not a number parses as 0 and sends nothing.
void TDealWindow::OfferGold() {
  form_.MessageBoxStyle = 1;
  HoldingItem = false;
  EmptyItem(HeldItem);
  form_.RunMessageBox("请输入 " + GoldName + " 数量", mbOK | mbInput);
  std::string token;
  SplitNumberToken(form_.MessageBoxInput, token, " ");
  const int32_t amount = ParseIntDef(token, 0);
  // The amount replaces the current offer, so gold already offered counts as available: with 300
  // offered and 700 left, up to 1000 may be entered. The sum is 64 bits wide so that two large
  // values cannot overflow.
  const int64_t limit = static_cast<int64_t>(DealGold) + (PlayerActor ? PlayerActor->Gold : 0);
  if (amount > 0 && amount <= limit) {
    requests_.SendDealGold(amount);
    DealGuardUntil = plat::clock::GetTickCount() + kDealGuardMs;
  }
}

// Lifting the offered gold only marks the cursor; DealGold stays as it is, so clicking again
// simply puts it down. Gold from the bag asks for a new amount.
void TDealWindow::DDGoldClick() {
  if (!PlayerActor || DealLocked || Guarded()) return;
  if (!HoldingItem) {
    if (DealGold <= 0) return;
    requests_.PlaySound(kGoldSound);
    HoldingItem = true;
    HeldItemSource = kOfferedGold;
    ZeroItem(HeldItem);
    // The name is cut to 14 bytes here, and the comparison below cuts GoldName the same way so
    // that a longer name still matches.
    HeldItem.Def.Name.Assign(GoldName.substr(0, 14));
  } else if (HeldItemSource == kBagGold && ItemName(HeldItem) == GoldName.substr(0, 14)) {
    OfferGold();
  } else if (HeldItemSource == kOfferedGold) {
    HoldingItem = false;
    EmptyItem(HeldItem);
  }
}

void TDealWindow::DDealOkClick() {
  if (Guarded()) return;
  requests_.SendDealEnd();
  DealGuardUntil = plat::clock::GetTickCount() + kDealGuardMs;
  // From here on the grid, the gold button and both take-back methods refuse; only
  // ShowTradeWindows clears the lock. An item still held from the offer is therefore put back
  // below, as it could no longer be dropped on the grid.
  DealLocked = true;
  if (HoldingItem && In(HeldItemSource, -29, -20)) {
    AddDealItem(HeldItem);
    EmptyItem(HeldItem);
    HoldingItem = false;
  }
}

// Works on a locked side too. The items stay in DealItems after the windows are hidden, and
// DealCancelled moves them to the bag.
void TDealWindow::DDealCloseClick() {
  if (Guarded()) return;
  // An item held from the offer goes back to it before the offer returns to the bag.
  if (HoldingItem && In(HeldItemSource, -29, -20)) {
    AddDealItem(HeldItem);
    EmptyItem(HeldItem);
    HoldingItem = false;
  }
  HideTradeWindows();
  requests_.SendDealCancel();
}
