/*
 * Handles both sides of a consignment deal: building an offer and looking at a received one. A bag
 * item dropped on the seller's grid goes to the server and waits in SellOffPendingItem until an
 * answer method moves it to the grid or back to the bag. Name and amounts are typed into message
 * boxes, kept in the Consign fields and sent together by OK. The list window shows the single
 * record in SellOffList, which SellOffListReceived fills and HideList wipes. Cancelling an offer
 * sends a request, and its items move when SellOffCancelled runs.
 */
#include "client/windows/npc_social/sell_off_window.h"

#include <algorithm>
#include <cstring>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/short_string.h"
#include "client/widgets/colors.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/goods_menu.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/windows/npc_social/trade_requests.h"
#include "client/windows/npc_social/trade_windows.h"
#include "platform/clock/clock.h"
#include "shared/delphi/date_time.h"
#include "shared/number_helpers.h"

namespace {

constexpr uint32_t kLime = 0x00FF00;
// The grid has ten cells; 0 to 8 hold items and cell 9 stands for the diamond amount.
constexpr int kCells = 9;

uint32_t Tick() { return plat::clock::GetTickCount(); }
bool In(int32_t c, int32_t low, int32_t high) { return c >= low && c <= high; }

std::string ShortText(const uint8_t* Bytes) {
  TShortString<20> s;
  std::memcpy(&s, Bytes, sizeof s);
  return s.Str();
}

}  // namespace

std::string TSellOffList::SellerName() const { return ShortText(Bytes); }
std::string TSellOffList::BuyerName() const { return ShortText(Bytes + 21); }
// The number fields sit at odd places in the byte record (42 and 50), so they are copied out
// instead of read through a cast pointer.
double TSellOffList::SubmitDate() const {
  double d = 0;
  std::memcpy(&d, Bytes + 42, sizeof d);
  return d;
}
int32_t TSellOffList::Amount() const {
  int32_t v = 0;
  std::memcpy(&v, Bytes + 50, sizeof v);
  return v;
}
// Rows are 172 bytes apart from byte 54: row 2 starts at 398 and row 9 at 1602, which ends right
// before the state byte at 1774. A row outside 0 to 9 gives a zeroed item.
TGameItem TSellOffList::Item(int Row) const {
  TGameItem item{};
  if (Row >= 0 && Row < 10) std::memcpy(static_cast<void*>(&item), Bytes + 54 + 172 * Row, sizeof item);
  return item;
}
std::string TSellOffList::StateText() const {
  switch (State()) {
    case 0: return "正常";
    case 2: return "完成";
    case 3: return "对方取消收购";
    default: return {};
  }
}
// A diamond row is a marker, not a real item: Dura, StackMax and Look are all 0xFFFF and the name
// contains DiamondName. Its count lies 82 bytes into the row, so row 1 has it at 308. On 0 the
// click handler treats the row as an ordinary item.
int32_t TSellOffList::Diamonds(int Row) const {
  if (Row < 0 || Row >= 10) return 0;
  const TGameItem item = Item(Row);
  int32_t count = 0;
  std::memcpy(&count, Bytes + 54 + 172 * Row + 82, sizeof count);
  const bool marked = item.Dura == 0xFFFF && item.Def.StackMax == 0xFFFF && item.Def.Look == 0xFFFF;
  return marked && ItemName(item).find(DiamondName) != std::string::npos && count > 0 ? count : 0;
}

// Builds both windows and registers this object in TradeWindows. buttons_ owns the buttons of
// both; the raw pointers only refer to them and stay valid while the vector grows, because it
// holds each button by unique_ptr.
TSellOffWindow::TSellOffWindow(TFrmDlg& Form, ITradeRequests& Requests) : form_(Form), requests_(Requests) {
  using P = TFrmDlg::TButtonPainter;
  DWSellOff = std::make_unique<TDWindow>();
  TDWindow& w = *DWSellOff;
  w.Name = "DWSellOff";
  w.SetCaption("寄售出售窗口");
  w.Visible = false;
  w.GWidth = 208;
  w.GHeight = 200;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DWSellOffDirectPaint(d); };
  TDGrid& g = DSellOffItemGrid;
  g.Name = "DSellOffItemGrid";
  g.ColCount = 5;
  g.RowCount = 2;
  g.ColWidth = 38;
  g.RowHeight = 32;
  g.GLeft = 10;
  g.GTop = 27;
  g.GWidth = 190;
  g.GHeight = 64;
  g.SetDParent(&w);
  g.OnGridPaint = [this](TDControl*, int c, int r, TRect rect, TDGridDrawState, TDXTexture* d) {
    DSellOffItemGridGridPaint(c, r, rect, d);
  };
  g.OnGridMouseMove = [this](TDControl*, int c, int r, TShiftState) { DSellOffItemGridGridMouseMove(c, r); };
  g.OnGridSelect = [this](TDControl*, int c, int r, TShiftState) { DSellOffItemGridGridSelect(c, r); };

  DEditSellOffName = &AddSocialButton(buttons_, w, "DEditSellOffName", "", -1, 0, 92, 110, 90, 18);
  DEditSellOffName->Hint = "元宝寄售名字";
  DEditSellOffName->OnClick = [this](TDControl*, int, int) { DEditSellOffNameClick(); };
  DEditSellOffName->OnDirectPaint = [this](TDControl*, TDXTexture* d) { DEditSellOffNameDirectPaint(d); };
  DEditSellOffNum = &AddSocialButton(buttons_, w, "DEditSellOffNum", "", -1, 0, 92, 140, 38, 18);
  DEditSellOffNum->Hint = "元宝寄售数量";
  DEditSellOffNum->OnClick = [this](TDControl*, int, int) { DEditSellOffNumClick(); };
  DEditSellOffNum->OnDirectPaint = [this](TDControl*, TDXTexture* d) { DEditSellOffNumDirectPaint(d); };
  DSellOffOk = &AddSocialButton(buttons_, w, "DSellOffOk", "OK", LibraryId::Prguse3_16, 210, 87, 170, 48, 18);
  DSellOffCancel =
      &AddSocialButton(buttons_, w, "DSellOffCancel", "Cancel", LibraryId::Prguse3_16, 212, 148, 170, 48, 18);
  for (TDButton* b : {DSellOffOk, DSellOffCancel}) b->OnDirectPaint = PaintSocialWhilePressed;
  DSellOffOk->OnClick = [this](TDControl*, int, int) { DSellOffOkClick(); };
  DSellOffCancel->OnClick = [this](TDControl*, int, int) { DSellOffCancelClick(); };
  DSellOffClose = &AddSocialButton(buttons_, w, "DSellOffClose", "", LibraryId::Prguse2_16, 279, 193, 2);
  Form.BindButton(*DSellOffClose, P::Select1);
  DSellOffClose->OnClick = [this](TDControl*, int, int) { DSellOffCloseClick(); };

  DWSellOffList = std::make_unique<TDWindow>();
  TDWindow& l = *DWSellOffList;
  l.Name = "DWSellOffList";
  l.SetCaption("元宝寄售列表");
  l.Visible = false;
  l.GWidth = 304;
  l.GHeight = 215;
  l.SetDParent(&Form.DBackground);
  l.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DWSellOffListDirectPaint(d); };
  for (int n = 0; n < 10; ++n) {
    const std::string name = "DSellOffItem" + std::to_string(n);
    // Tag carries the row into the shared paint and click handlers. Row 3 lies at 28 + 45 = 73.
    TDButton& b = AddSocialButton(buttons_, l, "", "", -1, 0, 180, 28 + 15 * n, 112, n == 0 ? 15 : 16);
    b.Name = name;
    b.Tag = n;
    b.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DSellOffItem0DirectPaint(s, d); };
    b.OnClick = [this](TDControl* s, int, int) { DSellOffItem0Click(s); };
    DSellOffItem[static_cast<std::size_t>(n)] = &b;
  }
  DSellOffListCancel =
      &AddSocialButton(buttons_, l, "DSellOffListCancel", "Cancel", LibraryId::Prguse3_16, 251, 38, 182, 64, 21);
  DSellOffBuyCancel =
      &AddSocialButton(buttons_, l, "DSellOffBuyCancel", "取消收购", LibraryId::Prguse3_16, 249, 40, 182, 68, 18);
  DSellOffBuy = &AddSocialButton(buttons_, l, "DSellOffBuy", "确定购买", LibraryId::Prguse3_16, 247, 183, 182, 68, 18);
  for (TDButton* b : {DSellOffListCancel, DSellOffBuyCancel, DSellOffBuy}) {
    Form.BindButton(*b, P::Select1);
    // Hidden until ShowSellOffListDlg picks the set that fits the side.
    b->SetVisible(false);
  }
  DSellOffListCancel->OnClick = [this](TDControl*, int, int) { DSellOffListCancelClick(); };
  DSellOffBuyCancel->OnClick = [this](TDControl*, int, int) { DSellOffBuyCancelClick(); };
  DSellOffBuy->OnClick = [this](TDControl*, int, int) { DSellOffBuyClick(); };
  DSellOffListColse = &AddSocialButton(buttons_, l, "DSellOffListColse", "", LibraryId::Prguse_16, 371, 291, 0);
  Form.BindButton(*DSellOffListColse, P::Select1);
  DSellOffListColse->OnClick = [this](TDControl*, int, int) { DSellOffListColseClick(); };
  std::memset(SellOffList.Bytes, 0, sizeof SellOffList.Bytes);
  TradeWindows.SellOff = this;
  // The hook captures this, so the destructor has to unset it before the object is gone.
  if (form_.NpcDialog) form_.NpcDialog->OnHideConsignList = [this] { ConsignListSelected = kNoConsignRow; };
}

TSellOffWindow::~TSellOffWindow() {
  if (form_.NpcDialog) form_.NpcDialog->OnHideConsignList = nullptr;
  if (TradeWindows.SellOff == this) TradeWindows.SellOff = nullptr;
  // The buttons go while the windows they were added to still exist.
  buttons_.clear();
}

// Steps at 10, 100 and 1000: 99 takes the second colour and 100 the third. A negative amount falls
// through to the last one, as 1000 and more do.
uint32_t TSellOffWindow::AmountColor(int32_t Amount) {
  if (Amount >= 0 && Amount < 10) return kWhite;
  if (Amount >= 10 && Amount < 100) return 0x00FFFF;
  if (Amount >= 100 && Amount < 1000) return 0xFFFF00;
  return 0xFF00FF;
}

// The tests overwrite each other in order, so with MaxDigits 4 the text 12a gives 2 but 12a45
// gives 3. The callers' limits of 4 and 5 digits also keep the parsed number well inside int32_t.
int TSellOffWindow::AmountCheck(const std::string& Text, std::size_t MaxDigits) {
  int result = 0;
  if (Text.empty()) result = 1;
  if (std::any_of(Text.begin(), Text.end(), [](char c) { return c < '0' || c > '9'; })) result = 2;
  if (Text.size() > MaxDigits) result = 3;
  return result;
}

void TSellOffWindow::ClearSeller() {
  ConsignBuyerName.clear();
  ConsignYuanbao = 0;
  ConsignDiamonds = 0;
}

void TSellOffWindow::ShowConsignSellWindow() {
  DWSellOff->GLeft = GameScreenWidth - 210;
  DWSellOff->GTop = 0;
  DWSellOff->SetVisible(true);
  if (TDControl* bag = form_.FindControl("DItemBag")) bag->SetVisible(true);
  if (TDControl* menu = form_.FindControl("DMenuDlg")) menu->SetVisible(false);
  if (form_.NpcDialog) form_.NpcDialog->NpcClickGuardUntil = Tick();
  SellPriceText.clear();
  ClearSeller();
}

void TSellOffWindow::ShowSellOffListDlg(bool Own) {
  for (const auto& f : form_.Families)
    if (auto* goods = dynamic_cast<TGoodsMenu*>(f.get())) goods->GoodsSelected = -1;
  if (TNpcDialog* npc = form_.NpcDialog.get()) {
    // Saved before the move to the corner overwrites the dialog's place.
    npc->NpcDlgSavedLeft = npc->DMerchantDlg->GLeft;
    npc->NpcDlgSavedTop = npc->DMerchantDlg->GTop;
    npc->DMerchantDlg->GLeft = 0;
    npc->DMerchantDlg->GTop = 0;
    npc->DMerchantDlg->SetVisible(true);
    npc->NpcClickGuardUntil = Tick();
  }
  DWSellOffList->GLeft = 0;
  DWSellOffList->GTop = 176;
  DWSellOffList->SetVisible(true);
  // Starts from none visible. Cancel at 38 and the buyer's refusal at 40 cover nearly the same
  // place, so just one of them may show.
  for (TDButton* b : {DSellOffListCancel, DSellOffBuyCancel, DSellOffBuy}) b->SetVisible(false);
  if (TDControl* bag = form_.FindControl("DItemBag")) {
    bag->GLeft = 440;
    bag->GTop = 0;
    bag->SetVisible(true);
  }
  DSellOffListCancel->SetVisible(Own);
  DSellOffBuyCancel->SetVisible(!Own);
  DSellOffBuy->SetVisible(!Own);
}

// Registers the take-back before the request leaves, with the slot that SellOffDelFail needs to
// put the item back where it was.
void TSellOffWindow::TakeBackSellOffItem(const TGameItem& Item, int32_t Slot) {
  takeBacks_.Sent(SellOffPendingItem, SellOffPendingSlot, Item, Slot);
  requests_.SendDelSellOffItem(Item);
}

void TSellOffWindow::ReturnEverything() {
  // Marks -30 to -38 are cells 0 to 8. The held item goes back to the grid first, because
  // SellOffCancelled returns what is in the grid and would miss an item on the cursor.
  if (HoldingItem && In(HeldItemSource, -38, -30)) {
    AddSellOffItem(HeldItem);
    EmptyItem(HeldItem);
    HoldingItem = false;
  }
  SellOffCancelled();
  DWSellOff->SetVisible(false);
  HideList();
}

void TSellOffWindow::SellOffDialog(int32_t MerchantId) {
  if (form_.NpcDialog) form_.NpcDialog->HideNpcDialog();
  CurMerchantId = MerchantId;
  ShowConsignSellWindow();
}

// The server took the add: the item moves from pending to the grid. With nothing pending the
// answer is ignored. The field is emptied before Settled gets it, which leaves it free for a
// take-back waiting behind.
void TSellOffWindow::SellOffAddOk() {
  if (ItemIsEmpty(SellOffPendingItem)) return;
  AddSellOffItem(SellOffPendingItem);
  EmptyItem(SellOffPendingItem);
  takeBacks_.Settled(SellOffPendingItem, SellOffPendingSlot);
}

// A refused add returns the item to the bag. Unlike SellOffAddOk it goes on with nothing pending,
// and then just settles and arranges the bag.
void TSellOffWindow::SellOffAddFail() {
  if (!ItemIsEmpty(SellOffPendingItem)) AddBagItem(SellOffPendingItem, false);
  EmptyItem(SellOffPendingItem);
  takeBacks_.Settled(SellOffPendingItem, SellOffPendingSlot);
  ArrangeBag();
}

// The item is already in the bag, so the pending copy is simply dropped.
void TSellOffWindow::SellOffDelOk() {
  EmptyItem(SellOffPendingItem);
  takeBacks_.Settled(SellOffPendingItem, SellOffPendingSlot);
}

// Undoes a take-back: the item counts as being in the bag since the request was sent, so it is
// removed there by name and MakeIndex before it returns to its old cell. Without the removal it
// would show twice.
void TSellOffWindow::SellOffDelFail() {
  if (ItemIsEmpty(SellOffPendingItem)) return;
  DeleteBagItem(ItemName(SellOffPendingItem), SellOffPendingItem.MakeIndex);
  PutIntoCell(SellOffItems, SellOffPendingSlot, SellOffPendingItem);
  EmptyItem(SellOffPendingItem);
  takeBacks_.Settled(SellOffPendingItem, SellOffPendingSlot);
}

// The pending item may be an add, which is in neither grid nor bag, or a take-back, which is
// already in the bag; the FindBagItem test keeps the latter from being added twice. Waiting
// take-backs are cleared too, as their offer is over.
void TSellOffWindow::SellOffCancelled() {
  ReturnSellOffItems();
  if (!ItemIsEmpty(SellOffPendingItem) && FindBagItem(SellOffPendingItem) < 0) AddBagItem(SellOffPendingItem, false);
  EmptyItem(SellOffPendingItem);
  takeBacks_.Clear();
  ArrangeBag();
}

// Wipes the grid without returning anything to the bag, in contrast to SellOffCancelled.
void TSellOffWindow::SellOffClosed() {
  DWSellOff->SetVisible(false);
  for (TGameItem& i : SellOffItems) ZeroItem(i);
}

void TSellOffWindow::SellOffEnded() {
  SellOffCancelled();
  ClearSeller();
}

void TSellOffWindow::SellOffListReceived(const std::string& Body, bool Own) {
  // Zeroing first makes a short body read as empty fields past its end; std::min cuts a long one
  // at 1775 bytes.
  std::memset(SellOffList.Bytes, 0, sizeof SellOffList.Bytes);
  std::memcpy(SellOffList.Bytes, Body.data(), std::min(Body.size(), sizeof SellOffList.Bytes));
  ConsignListSelected = kNoConsignRow;
  ShowSellOffListDlg(Own);
}

void TSellOffWindow::SellOffBought() {
  ArrangeBag();
  HideList();
}

void TSellOffWindow::HideList() {
  DWSellOffList->SetVisible(false);
  std::memset(SellOffList.Bytes, 0, sizeof SellOffList.Bytes);
}

void TSellOffWindow::DWSellOffDirectPaint(TDXTexture* Surface) {
  FitButtonsToPictures(buttons_);
  DrawOwnSocialPicture(DWSellOff.get(), Surface);
  if (!Surface) return;
  TDWindow& w = *DWSellOff;
  const int32_t x = w.ParentToScreenX(w.GLeft), y = w.ParentToScreenY(w.GTop);
  // Both texts lie over grid cell 9, which spans x 162 to 200 and y 59 to 91 in the window. A
  // one-digit number is centred on 179; longer ones start at the same place and grow to the right.
  Surface->TextOut(x + 179 - SocialTextWidth("0") / 2, y + 64, std::to_string(ConsignDiamonds), kWhite, false);
  Surface->TextOut(x + 163, y + 78, DiamondName, kWhite, false);
}

void TSellOffWindow::DSellOffItemGridGridPaint(int ACol, int ARow, const TRect& Rect, TDXTexture* Surface) {
  const int i = ACol + ARow * DSellOffItemGrid.ColCount;
  if (i >= 0 && i < kCells) DrawOfferCell(DSellOffItemGrid, Rect, SellOffItems[i], Surface, false);
}

void TSellOffWindow::DSellOffItemGridGridMouseMove(int ACol, int ARow) {
  const int i = ACol + ARow * DSellOffItemGrid.ColCount;
  if (i >= 0 && i < kCells) HintItem = SellOffItems[i];
}

// With a free cursor it lifts an item, or asks for the diamond amount at cell 9; with a held item
// it drops it on cells 0 to 8. Column 3 of row 1 is cell 3 + 5 = 8.
void TSellOffWindow::DSellOffItemGridGridSelect(int ACol, int ARow) {
  const int i = ACol + ARow * DSellOffItemGrid.ColCount;
  if (!HoldingItem) {
    if (i >= 0 && i < kCells && !ItemIsEmpty(SellOffItems[i])) {
      HoldingItem = true;
      // Encodes the cell: cell 4 gives -34. The drop branch below, ReturnEverything and OK
      // recognise grid items by this range.
      HeldItemSource = -(30 + i);
      HeldItem = SellOffItems[i];
      EmptyItem(SellOffItems[i]);
      ItemClickSound(HeldItem.Def);
    } else if (i == kCells) {
      form_.MessageBoxStyle = 1;
      form_.RunMessageBox("请输入" + DiamondName + "数量，在0-9999之间", mbOK | mbInput);
      const std::string text = form_.MessageBoxInput;
      switch (AmountCheck(text, 4)) {
        case 0: ConsignDiamonds = ParseIntDef(text, 0); break;
        case 1: form_.RunMessageBox("内容不能为空！", mbOK); break;
        case 2: form_.RunMessageBox("输入的" + DiamondName + "错误", mbOK); break;
        default: form_.RunMessageBox(DiamondName + "数量不能超过4位", mbOK); break;
      }
    }
  } else if (i >= 0 && i < kCells && (HeldItemSource >= 0 || In(HeldItemSource, -39, -30))) {
    // The last add is unanswered: the new item stays on the cursor.
    if (HeldItemSource >= 0 && !ItemIsEmpty(SellOffPendingItem)) return;
    ItemClickSound(HeldItem.Def);
    HoldingItem = false;
    // A negative source came from this grid, so the item goes back without a request. An item from
    // the bag is sent and waits as pending; slot -1 marks it as an add.
    if (HeldItemSource < 0) {
      AddSellOffItem(HeldItem);
    } else {
      SellOffPendingItem = HeldItem;
      SellOffPendingSlot = -1;
      requests_.SendAddSellOffItem(HeldItem);
    }
    EmptyItem(HeldItem);
  }
  ArrangeBag();
}

void TSellOffWindow::DEditSellOffNameClick() {
  form_.MessageBoxStyle = 1;
  form_.RunMessageBox("请输入对方的名字", mbOK | mbInput);
  const std::string name = form_.MessageBoxInput;
  // The length counts bytes: up to 14 pass. A rejected entry leaves the earlier name in place.
  if (name.empty()) {
    form_.RunMessageBox("内容不能为空！", mbOK);
  } else if (name.size() >= 15) {
    form_.RunMessageBox("输入的对方名字错误", mbOK);
  } else {
    ConsignBuyerName = name;
  }
}

void TSellOffWindow::DEditSellOffNameDirectPaint(TDXTexture* Surface) {
  TDButton& b = *DEditSellOffName;
  if (Surface)
    Surface->TextOut(b.ParentToScreenX(b.GLeft) + 1, b.ParentToScreenY(b.GTop) + 3, ConsignBuyerName, kWhite, false);
}

void TSellOffWindow::DEditSellOffNumClick() {
  form_.MessageBoxStyle = 1;
  form_.RunMessageBox("请输入" + YuanbaoName + "数量,最多5位数。", mbOK | mbInput);
  const std::string text = form_.MessageBoxInput;
  // Five digits allow up to 99999, and a rejected text keeps the former amount.
  switch (AmountCheck(text, 5)) {
    case 0: ConsignYuanbao = ParseIntDef(text, 0); break;
    case 1: form_.RunMessageBox("内容不能为空！", mbOK); break;
    case 2: form_.RunMessageBox("输入的" + YuanbaoName + "错误", mbOK); break;
    default: form_.RunMessageBox(YuanbaoName + "数量不能超过5位", mbOK); break;
  }
}

void TSellOffWindow::DEditSellOffNumDirectPaint(TDXTexture* Surface) {
  TDButton& b = *DEditSellOffNum;
  if (Surface)
    Surface->TextOut(b.ParentToScreenX(b.GLeft) + 1, b.ParentToScreenY(b.GTop) + 3, std::to_string(ConsignYuanbao),
                     kWhite, false);
}

void TSellOffWindow::DSellOffOkClick() {
  // The cast loses nothing, as a typed diamond amount has at most four digits. Name and amounts
  // are kept here; SellOffEnded clears them.
  requests_.SendSellOffEnd(ConsignYuanbao, static_cast<uint16_t>(ConsignDiamonds), ConsignBuyerName);
  // A grid item still on the cursor belongs to the offer, so it goes back to the grid.
  if (HoldingItem && In(HeldItemSource, -39, -30)) {
    AddSellOffItem(HeldItem);
    EmptyItem(HeldItem);
    HoldingItem = false;
  }
}

// Clears the typed data at once but leaves the grid's items for SellOffCancelled to return when
// the server answers.
void TSellOffWindow::DSellOffCancelClick() {
  requests_.SendSellOffCancel();
  ClearSeller();
  ArrangeBag();
}

void TSellOffWindow::DSellOffCloseClick() {
  DSellOffCancelClick();
  DWSellOff->SetVisible(false);
}

void TSellOffWindow::DWSellOffListDirectPaint(TDXTexture* Surface) {
  FitButtonsToPictures(buttons_);
  DrawOwnSocialPicture(DWSellOffList.get(), Surface);
  if (!Surface) return;
  TDWindow& w = *DWSellOffList;
  const int32_t x = w.ParentToScreenX(w.GLeft), y = w.ParentToScreenY(w.GTop);
  auto text = [&](int32_t dx, int32_t dy, const std::string& t, uint32_t c) {
    Surface->TextOutBordered(x + dx, y + dy, t, c, 0x232323, false);
  };
  text(20, 12, "交易明细", kWhite);
  text(180, 12, "物品列表", kWhite);
  text(20, 32, "卖方角色：", kWhite);
  text(80, 32, SellOffList.SellerName(), kLime);
  text(20, 52, "买方角色：", kWhite);
  text(80, 52, SellOffList.BuyerName(), kLime);
  text(20, 72, "元宝数量：", kWhite);
  text(80, 72, std::to_string(SellOffList.Amount()), AmountColor(SellOffList.Amount()));
  text(20, 92, "提交日期：", kWhite);
  text(80, 92, FormatDateTime(ShortDateFormat, SellOffList.SubmitDate()), kWhite);
  text(20, 112, "交易状态：", kWhite);
  text(80, 112, SellOffList.StateText(), kWhite);
}

void TSellOffWindow::DSellOffItem0DirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int n = Sender->Tag;
  const TGameItem item = SellOffList.Item(n);
  if (!Surface || ItemIsEmpty(item)) return;
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft), y = Sender->ParentToScreenY(Sender->GTop);
  if (TDXTexture* picture = AsDXTexture(GetItemImage(item.Def.Look)))
    Surface->StretchDraw(TRect{x, y, x + 16, y + 16}, picture->GetClientRect(), picture, true);
  Surface->TextOut(x + 17, y + 2, ItemName(item), ConsignListSelected == n ? kRed : kWhite, false);
}

void TSellOffWindow::DSellOffItem0Click(TDControl* Sender) {
  if (BarOverlayHost) BarOverlayHost->ClearHintText();
  const int n = Sender->Tag;
  ConsignListSelected = static_cast<uint8_t>(n);
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft), y = Sender->ParentToScreenY(Sender->GTop);
  // Diamond rows are answered before the item hint, since their item fields hold marker values.
  if (const int32_t diamonds = SellOffList.Diamonds(n); diamonds > 0) {
    if (BarOverlayHost)
      BarOverlayHost->ShowHintText(x + 115, y, DiamondName + " 数量 " + std::to_string(diamonds) + " 颗", kWhite, false,
                                   0);
    return;
  }
  const TGameItem item = SellOffList.Item(n);
  if (ItemIsEmpty(item)) return;
  std::string text;
  uint32_t color = 0;
  int32_t kind = 0;
  if (NpcItemHintText(item, text, color, kind, 1) && BarOverlayHost)
    BarOverlayHost->ShowHintText(x + 125, y, text, color, false, kind);
  EmptyItem(HintItem);
}

void TSellOffWindow::DSellOffListCancelClick() {
  requests_.SendSellOffListCancel();
  ArrangeBag();
  HideList();
}

void TSellOffWindow::DSellOffBuyCancelClick() {
  requests_.SendSellOffBuyCancel(SellOffList.SellerName());
  HideList();
}

// The list stays open until SellOffBought hides it; the request names the deal by its seller
// alone.
void TSellOffWindow::DSellOffBuyClick() { requests_.SendSellOffBuy(SellOffList.SellerName()); }

// Just hides the window: no request is sent and the record keeps its bytes, in contrast to
// HideList.
void TSellOffWindow::DSellOffListColseClick() { DWSellOffList->SetVisible(false); }
