/*
 * Runs the two auction windows, one for listing an item and one for bidding on the current lot,
 * and the buttons that lead to them. Clicks mostly send requests; the server's answers arrive
 * through the Server* methods, which store lot, fee and countdown values in the globals below, and
 * the paint methods read those globals on each draw. The listing slot is locked from the moment a
 * listing is sent until ServerItemClear or CloseWindows runs. ApplyLayout gives the widgets built
 * by the constructor their pictures and places, and StepCountdown has to be called repeatedly for
 * the seconds to run down.
 */
#include "client/windows/features/auction_windows.h"

#include <cstring>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/features/feature_drawing.h"
#include "client/windows/features/feature_requests.h"
#include "client/windows/features/item_slots.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"
#include "shared/number_helpers.h"

// Entry 0 is the lot that the market window, its two bid buttons and the floating button work
// with; the listing window shows all three entries, indexed by slot Tag.
TAuctionEntry AuctionEntries[3] = {};
int32_t AuctionSecondsLeft = 0;
// Shared by both windows: ServerOpen and ServerItemOpen each overwrite it, so the latest answer
// wins.
int32_t AuctionBidStep = 0;
int32_t AuctionQueueCount = 0;
int32_t AuctionFee = 0;
int32_t AuctionMinutes = 0;
// When the countdown last lost a second or was set by the server; StepCountdown measures its next
// second from here.
uint32_t AuctionCountdownTick = 0;
// True from sending a listing until ServerItemClear or CloseWindows. While it is set, the slot
// can't be clicked, a second listing can't be sent, and closing the window doesn't put the item
// back in the bag.
bool AuctionListingPending = false;

namespace {

constexpr int32_t kListingSource = -255;
constexpr uint32_t kBoxFrame = 12632256;
constexpr uint32_t kMarketFrame = 6522004;


// Rate limit on a caller-owned tick. Only a passing call moves Tick, so refused clicks don't
// prolong the wait. Callers that share a tick also block each other.
bool Guard(uint32_t& Tick, uint32_t Ms) {
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, Tick, Ms)) return false;
  Tick = now;
  return true;
}

// The decimal value of a price edit; false when it holds no digits.
bool PriceOf(const TDEdit& Edit, int32_t& Price) {
  // Price is written only on success. "100" builds up as 1, 10, 100; "0" and leading zeros are
  // accepted, while an empty text or a single non-digit refuses the whole edit.
  const std::string text = Edit.GetText();
  if (text.empty()) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Checked after each digit, so v is at most INT32_MAX before the next multiplication and the
    // 64-bit value can't overflow, however long the text is.
    if (v > INT32_MAX) return false;
  }
  Price = static_cast<int32_t>(v);
  return true;
}

void Box(TDXTexture* Surface, int32_t X, int32_t Y, uint32_t Frame) {
  if (!Surface) return;
  Surface->FillRect(TRect{X, Y, 60, 21}, 0);  // left, top, width, height
  Surface->FrameRect(TRect{X, Y, 60, 21}, Frame);
}

}  // namespace

TAuctionWindows::TAuctionWindows(TFrmDlg& Form, IBarOverlay& Overlay) : overlay_(Overlay) {
  // Copied into the widgets' click handlers while holding Form by reference, so Form must outlive
  // the widgets.
  auto sound = [&Form](TDControl* s, TClickSound k) { Form.DLoginNewClickSound(s, k); };
  // Used only during construction, which is why capturing locals by reference is enough here. The
  // click and paint handlers set below capture this instead, so the object must stay at its
  // address.
  auto command = [&](TDControl* Parent, const std::string& Name, int32_t Tag) {
    TDButton* b = widgets_.Add<TDButton>(Parent, Name);
    b->Tag = Tag;
    b->ClickCount = csNorm;
    b->OnClickSound = sound;
    return b;
  };
  DButtonSell = command(&Form.DBackground, "DButtonSell", 10);
  DButtonSell->Caption = DButtonSell->Hint = "参与拍卖";
  DButtonSell->Visible = false;
  DButtonSell->OnClick = [this](TDControl*, int, int) { DButtonSellClick(); };
  DButtonSell->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DButtonSellDirectPaint(*DButtonSell, s); };
  DButtonSellItem = command(&Form.DBackground, "DButtonSellItem", 10);
  DButtonSellItem->Caption = DButtonSellItem->Hint = "拍卖行";
  DButtonSellItem->Visible = false;
  DButtonSellItem->OnClick = [this](TDControl*, int, int) { DButtonSellItemClick(); };
  DButtonSellItem->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DButtonSellDirectPaint(*DButtonSellItem, s); };
  DButtonSelllItem6 = command(&Form.DBackground, "DButtonSelllItem6", 0);
  DButtonSelllItem6->Hint = "收放";
  DButtonSelllItem6->Visible = false;
  // Same request as DButtonSell: the floating button is a second way into the market window while
  // a countdown runs.
  DButtonSelllItem6->OnClick = [this](TDControl*, int, int) { DButtonSellClick(); };
  DButtonSelllItem6->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DButtonSelllItem6DirectPaint(s); };
  DButtonSelllItem6->OnMouseMove = [this](TDControl*, TShiftState, int, int) { SlotMouseMove(*DButtonSelllItem6); };

  DWindowSellItem = widgets_.Add<TDWindow>(&Form.DBackground, "DWindowSellItem");
  DWindowSellItem->Caption = "拍卖行";
  DWindowSellItem->Floating = true;
  DWindowSellItem->Visible = false;
  DWindowSellItem->EnableFocus = false;
  DWindowSellItem->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DWindowSellItemDirectPaint(s); };
  DWindowSellItem->OnMouseMove = [this](TDControl*, TShiftState, int, int) { overlay_.ClearHintText(); };
  DButtonSelllItem1 = widgets_.Add<TDButton>(DWindowSellItem, "DButtonSelllItem1");
  DButtonSelllItem1->OnClick = [this](TDControl*, int, int) { DButtonSelllItem1Click(); };
  DButtonSelllItem1->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DButtonSelllItem1DirectPaint(s); };
  DButtonSelllItem1->OnMouseMove = [this](TDControl*, TShiftState, int, int) { SlotMouseMove(*DButtonSelllItem1); };
  for (int i = 0; i < 3; ++i) {
    TDButton* b = widgets_.Add<TDButton>(DWindowSellItem, "DButtonSelllItem" + std::to_string(i + 2));
    // The Tag is the slot's index into AuctionEntries; painting and the mouse hint both look the
    // lot up by it.
    b->Tag = i;
    // b is captured by value, since the loop variable is gone by the time the handler runs.
    b->OnDirectPaint = [this, b](TDControl*, TDXTexture* s) { DButtonSelllItem2DirectPaint(*b, s); };
    b->OnMouseMove = [this, b](TDControl*, TShiftState, int, int) { SlotMouseMove(*b); };
    DQueueSlots[i] = b;
  }
  auto price = [&](const std::string& Name, const std::string& Hint, const std::string& Text) {
    TDEdit* e = widgets_.Add<TDEdit>(DWindowSellItem, Name);
    e->Hint = Hint;
    // Eight digits reach 99999999 at most, well inside the int32 range PriceOf accepts.
    e->MaxLength = 8;
    e->EnableFocus = true;
    e->SetText(Text);
    e->OnKeyPress = [this](TDControl*, char& Key) { DEditSelllItem1KeyPress(Key); };
    e->OnDirectPaint = [](TDControl* c, TDXTexture* s) { DEdtVyrCommonHpDirectPaint(*c, s); };
    return e;
  };
  DEditSelllItem1 = price("DEditSelllItem1", "起拍价", "100");
  DEditSelllItem3 = price("DEditSelllItem3", "一口价", "1000");
  DButtonSellItemOk = command(DWindowSellItem, "DButtonSellItemOk", 7);
  DButtonSellItemOk->Caption = DButtonSellItemOk->Hint = "开始拍卖";
  DButtonSellItemOk->OnClick = [this](TDControl*, int, int) { DButtonSellItemOkClick(); };
  DButtonSellItemOk->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DBPandaWinOkDirectPaint(*DButtonSellItemOk, s); };
  DButtonSellItemClose = command(DWindowSellItem, "DButtonSellItemClose", 0);
  DButtonSellItemClose->Caption = "x";
  DButtonSellItemClose->OnClick = [this](TDControl*, int, int) { DButtonSellItemCloseClick(); };
  DButtonSellItemClose->OnDirectPaint = [this](TDControl*, TDXTexture* s) {
    DMosaicCloseDirectPaint(*DButtonSellItemClose, s);
  };

  DWindowSell = widgets_.Add<TDWindow>(&Form.DBackground, "DWindowSell");
  DWindowSell->Caption = "拍卖市场";
  DWindowSell->Floating = true;
  DWindowSell->Visible = false;
  DWindowSell->EnableFocus = false;
  DWindowSell->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DWindowSellDirectPaint(s); };
  DWindowSell->OnMouseMove = [this](TDControl*, TShiftState, int, int) { overlay_.ClearHintText(); };
  // No Tag is assigned here, yet painting and the hint index AuctionEntries by it; it has to be 0
  // to match the lot the window's text describes.
  DButtonSelllItem5 = widgets_.Add<TDButton>(DWindowSell, "DButtonSelllItem5");
  DButtonSelllItem5->OnDirectPaint = [this](TDControl*, TDXTexture* s) {
    DButtonSelllItem2DirectPaint(*DButtonSelllItem5, s);
  };
  DButtonSelllItem5->OnMouseMove = [this](TDControl*, TShiftState, int, int) { SlotMouseMove(*DButtonSelllItem5); };
  DButtonSellOk = command(DWindowSell, "DButtonSellOk", 7);
  DButtonSellOk->Caption = DButtonSellOk->Hint = "参与竞价";
  // The argument goes to the server as is: 0 joins the bidding, 1 takes the lot at its buyout
  // price.
  DButtonSellOk->OnClick = [this](TDControl*, int, int) { DButtonSellOkClick(0); };
  DButtonSellOk->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DBPandaWinOkDirectPaint(*DButtonSellOk, s); };
  DButtonSellOkEx = command(DWindowSell, "DButtonSellOkEx", 7);
  DButtonSellOkEx->Caption = DButtonSellOkEx->Hint = "一口价";
  DButtonSellOkEx->OnClick = [this](TDControl*, int, int) { DButtonSellOkClick(1); };
  DButtonSellOkEx->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DBPandaWinOkDirectPaint(*DButtonSellOkEx, s); };
  DButtonSellClose = command(DWindowSell, "DButtonSellClose", 0);
  DButtonSellClose->Caption = "x";
  DButtonSellClose->OnClick = [this](TDControl*, int, int) { DButtonSellCloseClick(); };
  DButtonSellClose->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DMosaicCloseDirectPaint(*DButtonSellClose, s); };
}

void TAuctionWindows::ApplyLayout() {
  // Window places are offsets from the screen's centre, the outer buttons' from its right and
  // bottom edges. At 1024 x 768 the listing window lands at 512 - 210 = 302, 384 - 170 = 214, and
  // DButtonSell at 954, 498.
  const int32_t W = static_cast<uint16_t>(GameScreenWidth), H = static_cast<uint16_t>(GameScreenHeight);
  THGImages* ui = FeatureLib(LibraryId::ui);
  auto set = [](TDControl* C, THGImages* Lib, int32_t Index, int32_t X, int32_t Y) {
    C->SetImage(Lib, Index);
    C->GLeft = X;
    C->GTop = Y;
  };
  set(DWindowSellItem, FeatureLib(LibraryId::Prguse2_16), 735, W / 2 - 210, H / 2 - 170);
  set(DWindowSell, ui, 2013, W / 2 - 90, H / 2 - 220);
  set(DButtonSell, ui, 1330, W - 70, H - 270);
  set(DButtonSellItem, ui, 1330, W - 70, H - 240);
  set(DButtonSelllItem1, ui, 1461, 80, 45);
  set(DQueueSlots[0], ui, 1461, 280, 50);
  set(DQueueSlots[1], ui, 1461, 280, 110);
  set(DQueueSlots[2], ui, 1461, 280, 170);
  set(DButtonSellItemClose, ui, 0, 438, 12);
  set(DButtonSellItemOk, ui, 151, 65, 208);
  // The edits get no picture here, so their size is set by hand: 60 x 21, the same as Box paints.
  // Their tops at 118 and 178 leave room for the painted bid step box at 148.
  DEditSelllItem1->GLeft = 108, DEditSelllItem1->GTop = 118, DEditSelllItem1->GWidth = 60, DEditSelllItem1->GHeight = 21;
  DEditSelllItem3->GLeft = 108, DEditSelllItem3->GTop = 178, DEditSelllItem3->GWidth = 60, DEditSelllItem3->GHeight = 21;
  set(DButtonSelllItem6, ui, 2038, W - 275, H - 278);
  set(DButtonSelllItem5, ui, 1461, 98, 70);
  set(DButtonSellClose, ui, 0, 243, 2);
  set(DButtonSellOk, ui, 151, 35, 280);
  set(DButtonSellOkEx, ui, 151, 141, 280);
}

void TAuctionWindows::ServerOpen(int32_t SecondsLeft, int32_t BidStep) {
  DWindowSell->SetVisible(true);
  AuctionSecondsLeft = SecondsLeft;
  AuctionBidStep = BidStep;
  // Restarting the tick gives the first second its full length instead of counting time from
  // before the answer.
  AuctionCountdownTick = plat::clock::GetTickCount();
}

void TAuctionWindows::ServerItemOpen(int32_t QueueCount, int32_t BidStep, int32_t Fee, int32_t Minutes) {
  DWindowSellItem->SetVisible(true);
  AuctionMinutes = Minutes;
  AuctionFee = Fee;
  AuctionBidStep = BidStep;
  AuctionQueueCount = QueueCount;
}

void TAuctionWindows::ServerItemClear(int32_t QueueCount, uint16_t Series) {
  AuctionQueueCount = QueueCount;
  // Series 1 means the item doesn't come back, so the slot is just emptied; with another value the
  // item returns to the bag. This has to happen before ZeroItem wipes the slot.
  if (Series != 1 && !ItemIsEmpty(AuctionSellItem)) AddBagItem(AuctionSellItem, false);
  ZeroItem(AuctionSellItem);
  // Unlocks the slot and the listing button for the next item.
  AuctionListingPending = false;
}

void TAuctionWindows::ServerList(int32_t SecondsLeft, int32_t QueueCount) {
  // Replaces the locally counted value, so drift gathered in StepCountdown ends with each such
  // answer.
  AuctionSecondsLeft = SecondsLeft;
  AuctionQueueCount = QueueCount;
  AuctionCountdownTick = plat::clock::GetTickCount();
}

void TAuctionWindows::StepCountdown() {
  // Visibility is set before the count moves: a call that takes 1 down to 0 still shows the
  // button, and the next call hides it.
  DButtonSelllItem6->SetVisible(AuctionSecondsLeft > 0);
  // At most one second goes per call, and Guard restarts from the current time, so late calls make
  // the count run slow rather than catch up. At 0 the tick isn't touched and the count can't go
  // negative.
  if (AuctionSecondsLeft > 0 && Guard(AuctionCountdownTick, 1000)) --AuctionSecondsLeft;
}

void TAuctionWindows::CloseWindows() {
  for (TDControl* c : {static_cast<TDControl*>(DWindowSellItem), static_cast<TDControl*>(DWindowSell),
                       static_cast<TDControl*>(DButtonSell), static_cast<TDControl*>(DButtonSellItem),
                       static_cast<TDControl*>(DButtonSelllItem6)})
    c->SetVisible(false);
  // The item is dropped without going back to the bag, unlike in DButtonSellItemCloseClick.
  ZeroItem(AuctionSellItem);
  // Clearing by bytes requires TAuctionEntry to stay plain data; a member that owns memory, such
  // as std::string, would be corrupted.
  std::memset(AuctionEntries, 0, sizeof AuctionEntries);
  AuctionListingPending = false;
  // Also keeps a later StepCountdown from showing the floating button again.
  AuctionSecondsLeft = 0;
}

void TAuctionWindows::DButtonSellClick() {
  // LastCommandClickTick is shared with DButtonSellItemClick, so a click on one button briefly
  // holds off the other too.
  if (!Guard(LastCommandClickTick, 10)) return;
  // Only asks; the window appears when ServerOpen runs.
  if (FeatureRequestsHost) FeatureRequestsHost->SendDefMsg(feature_ident::CS_AUCTION_MARKET, 0, 0, 0, 0);
}

void TAuctionWindows::DButtonSellItemClick() {
  if (!Guard(LastCommandClickTick, 10)) return;
  if (FeatureRequestsHost) FeatureRequestsHost->SendDefMsg(feature_ident::CS_AUCTION_MY_ITEMS, 0, 0, 0, 0);
}

void TAuctionWindows::DButtonSelllItem1Click() {
  // The listed item stays with the server until its answer.
  if (AuctionListingPending) return;
  ClickItemSlot(AuctionSellItem, kListingSource, kListingSource, kListingSource);
}

void TAuctionWindows::DButtonSellItemOkClick() {
  // Taken before the other checks, so a click refused for an empty slot or price still starts the
  // 300 ms wait.
  if (!Guard(UiClickTick, 300)) return;
  if (ItemIsEmpty(AuctionSellItem) || AuctionListingPending) return;
  int32_t start = 0, buyout = 0;
  // An empty price edit has no value: nothing is sent.
  if (!PriceOf(*DEditSelllItem1, start) || !PriceOf(*DEditSelllItem3, buyout)) return;
  // Set before sending, so the slot is already locked when the request goes out and the item can't
  // be taken back while the server decides.
  AuctionListingPending = true;
  if (FeatureRequestsHost)
    FeatureRequestsHost->SendStartAuction(std::to_string(AuctionSellItem.MakeIndex), start, buyout);
}

void TAuctionWindows::DButtonSellOkClick(uint16_t BuyOut) {
  // Comes before the guard, so clicking without a lot doesn't use up UiClickTick, which the
  // listing button shares.
  if (!AuctionEntryExists(0)) return;
  if (!Guard(UiClickTick, 100)) return;
  // No amount is sent, only the choice between bid and buyout.
  if (FeatureRequestsHost) FeatureRequestsHost->SendDefMsg(feature_ident::CS_AUCTION_BUY, 0, BuyOut, 0, 0);
}

void TAuctionWindows::DButtonSellCloseClick() { DWindowSell->SetVisible(!DWindowSell->Visible); }

void TAuctionWindows::DButtonSellItemCloseClick() {
  DWindowSellItem->SetVisible(!DWindowSellItem->Visible);
  // A pending item is held by the server; returning it here as well would show it in the bag while
  // it is being listed. ServerItemClear settles it later, even with the window closed.
  if (!AuctionListingPending) ReturnSlotsToBag(&AuctionSellItem, 1);
}

void TAuctionWindows::DEditSelllItem1KeyPress(char& Key) {
  // A zeroed key is discarded by the edit; backspace must pass or typed digits couldn't be
  // deleted. PriceOf still checks the whole text when the listing is sent.
  if (Key != '\b' && (Key < '0' || Key > '9')) Key = 0;
}

void TAuctionWindows::SlotMouseMove(TDButton& Slot) {
  // Cleared first, so moving onto an empty slot doesn't leave the previous item's hint standing.
  overlay_.ClearHintText();
  const TGameItem* item = nullptr;
  // The listing slot is recognised by address because its item lives outside AuctionEntries; the
  // other slots go by Tag.
  if (&Slot == DButtonSelllItem1) {
    item = &AuctionSellItem;
  } else if (AuctionEntryExists(Slot.Tag)) {
    item = &AuctionEntries[Slot.Tag].Item;
  }
  if (item && !ItemIsEmpty(*item)) ShowSlotItemHint(overlay_, Slot, *item, 44);
}

void TAuctionWindows::DButtonSellDirectPaint(TDButton& B, TDXTexture* Surface) {
  const int32_t x = ScreenLeft(B), y = ScreenTop(B);
  uint32_t color = kCaptionNormal;
  if (B.Pressed) {
    // The pressed picture is expected right after the normal one in the library.
    DrawPic(Surface, B.ImageLibrary, B.ImageIndex + 1, x, y);
    color = kCaptionPressed;
  } else {
    DrawPic(Surface, B.ImageLibrary, B.ImageIndex, x, y);
    if (B.IsMouseOver()) color = kCaptionOver;
  }
  // The caption sits one pixel up and left until pressed, so pressing seems to push it in. A 48
  // pixel wide caption is drawn at x + 9, y + 8, and at x + 10, y + 9 when pressed.
  const int32_t d = B.Pressed ? 0 : 1;
  TextBordered(Surface, x + 34 - TextWidth(B.Hint) / 2 - d, y + 9 - d, B.Hint, color);
}

void TAuctionWindows::DButtonSelllItem6DirectPaint(TDXTexture* Surface) {
  TDButton& b = *DButtonSelllItem6;
  const int32_t x = ScreenLeft(b), y = ScreenTop(b);
  DrawPic(Surface, b.ImageLibrary, b.ImageIndex, x, y);
  // Always entry 0, the lot now on sale, drawn in a larger area than in the window slots.
  if (!ItemIsEmpty(AuctionEntries[0].Item)) DrawSlotItem(Surface, b, AuctionEntries[0].Item, 1, 1, 52, 35);
  TextBordered(Surface, x + 15, y + 51, "立即抢拍", 65535);
}

void TAuctionWindows::DButtonSelllItem1DirectPaint(TDXTexture* Surface) {
  TDButton& b = *DButtonSelllItem1;
  DrawPic(Surface, b.ImageLibrary, b.ImageIndex, ScreenLeft(b), ScreenTop(b));
  // Passed on even when the slot is empty, so DrawSlotItem has to cope with an empty item.
  DrawSlotItem(Surface, b, AuctionSellItem, 2, 3, 40, 28);
}

void TAuctionWindows::DButtonSelllItem2DirectPaint(TDButton& Slot, TDXTexture* Surface) {
  DrawPic(Surface, Slot.ImageLibrary, Slot.ImageIndex, ScreenLeft(Slot), ScreenTop(Slot));
  // Serves the three queue slots and the market window's slot; a Tag without an entry leaves just
  // the slot picture.
  if (AuctionEntryExists(Slot.Tag)) DrawSlotItem(Surface, Slot, AuctionEntries[Slot.Tag].Item, 2, 3, 40, 28);
}

void TAuctionWindows::DWindowSellItemDirectPaint(TDXTexture* Surface) {
  const int32_t x = ScreenLeft(*DWindowSellItem), y = ScreenTop(*DWindowSellItem);
  DrawPic(Surface, DWindowSellItem->ImageLibrary, DWindowSellItem->ImageIndex, x, y);
  BoldText(Surface, x + 65, y + 98, ItemIsEmpty(AuctionSellItem) ? "放入拍卖物品" : ItemName(AuctionSellItem), kGold);
  // The run of spaces in these labels leaves room for the price field between the label and its
  // unit; changing their number shifts the unit against the 60 pixel box.
  TextBordered(Surface, x + 45, y + 120, "起 拍 价:             元宝", kGold);
  TextBordered(Surface, x + 45, y + 152, "每次加价:             元宝", kGold);
  TextBordered(Surface, x + 45, y + 184, "一 口 价:             元宝", kGold);
  Box(Surface, x + 107, y + 148, kBoxFrame);
  // The bid step is painted text, not an edit: the server sets it and the seller can't change it.
  TextBordered(Surface, x + 107, y + 151, std::to_string(AuctionBidStep), kBoxFrame);
  for (int i = 0; i < 3; ++i) {
    // The 60 pixel step matches the queue slots' tops of 50, 110 and 170 in ApplyLayout, so row 1
    // has its texts at 120 and 140 beside the slot at 110. Both places must change together.
    TextBordered(Surface, x + 345, y + 60 + 60 * i, "当前拍卖", kGold);
    const TGameItem& item = AuctionEntries[i].Item;
    TextBordered(Surface, x + 345, y + 80 + 60 * i, ItemIsEmpty(item) ? "暂无商品" : ItemName(item), kGold);
  }
  TextBordered(Surface, x + 155, y + 212, "当前排队商品" + std::to_string(AuctionQueueCount) + "个", kGold);
  TextBordered(Surface, x + 45, y + 242,
               "提示：上架商品需收取手续费" + std::to_string(AuctionFee) + "元宝！拍卖所得收益系统自动发！", kGold);
  TextBordered(Surface, x + 45, y + 258,
               "物品上架后全服玩家可进行抢拍！拍卖时间为" + std::to_string(AuctionMinutes) + "分钟！", kGold);
}

void TAuctionWindows::DWindowSellDirectPaint(TDXTexture* Surface) {
  const int32_t x = ScreenLeft(*DWindowSell), y = ScreenTop(*DWindowSell);
  DrawPic(Surface, DWindowSell->ImageLibrary, DWindowSell->ImageIndex, x, y);
  const bool lot = AuctionEntryExists(0);
  const TAuctionEntry& e = AuctionEntries[0];
  // The placeholder is wrapped in std::string so that both branches of the conditional have the
  // same type.
  BoldText(Surface, x + 55, y + 38, lot ? "【" + e.Seller.Str() + "】玩家发起竞拍" : std::string("暂无竞拍商品"), kGold);
  TextBordered(Surface, x + 40, y + 140, "当前竞价:             元宝", kGold);
  TextBordered(Surface, x + 40, y + 172, "每次加价:             元宝", kGold);
  TextBordered(Surface, x + 40, y + 204, "一 口 价:             元宝", kGold);
  // Painted before the values and even without a lot, in which case the boxes stay blank. Each
  // value goes 4 pixels below its box's top, such as 142 for 138.
  for (int32_t top : {138, 170, 202}) Box(Surface, x + 102, y + top, kMarketFrame);
  if (lot) {
    TextBordered(Surface, x + 105, y + 142, std::to_string(e.CurrentBid), 0xFFFFFF);
    TextBordered(Surface, x + 105, y + 174, std::to_string(AuctionBidStep), 0xFFFFFF);
    TextBordered(Surface, x + 105, y + 206, std::to_string(e.BuyoutPrice), 0xFFFFFF);
  }
  // Read without checking lot, so a lot nobody has bid on and an empty entry 0 both show the
  // placeholder.
  BoldText(Surface, x + 40, y + 242, "当前竞拍者:" + (e.Bidder.Empty() ? std::string("暂无") : e.Bidder.Str()), kGold);
  // Shows the locally counted seconds, which the server corrects through ServerOpen and
  // ServerList.
  TextBordered(Surface, x + 90, y + 318, "倒计时：" + std::to_string(AuctionSecondsLeft) + "秒", kGold);
  TextBordered(Surface, x + 10, y + 338, "提示：竞价成功后系统自动发放至你背包！", kGold);
}
