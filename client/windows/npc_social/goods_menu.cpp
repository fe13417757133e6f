/*
 * Turns the lists the server sends into rows of one shape and lets the player page through them,
 * pick one and send the request that fits it. Each Set call first runs FreeGoods, then fills
 * GoodsList, shows the window and raises its mode flag. That flag later decides how a row is
 * painted, hinted and acted on. Stored and detailed rows run parallel to a vector of item records
 * by index, so the removal methods erase from both. A press of the buy button arms a guard on the
 * NPC dialog, and showing the next list ends it.
 */
#include "client/windows/npc_social/goods_menu.h"

#include <algorithm>
#include <utility>

#include "client/engine/dx_texture.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/widgets/colors.h"
#include "client/widgets/widget_host.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_dialog.h"
#include "platform/clock/clock.h"
#include "shared/delphi/rounding.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {

constexpr int32_t kRowSound = 105;
// Span in milliseconds added to the current tick when the buy button sends a request;
// ShowGoodsMenu cuts it short by setting the deadline to the present.
constexpr uint32_t kBuyGuardMs = 5000;
constexpr int32_t kShownRows = 10;
// One less than kShownRows, so a local page turn keeps one row in view: after rows 0 to 9 come
// rows 9 to 18.
constexpr int32_t kPageRows = 9;
constexpr int32_t kRowHeight = 13;
// The paint and RowAt both use this and kRowHeight; a row drawn with other numbers would no longer
// answer to clicks at its place.
constexpr int32_t kFirstRowTop = 32;
constexpr uint32_t kHintColor = 0x00FFFF;

// The division is done in floating point so that the result is rounded, not truncated: 7600 gives
// 8 and 7400 gives 7.
int32_t Thousandths(int32_t Value) { return Round(Value / 1000.0); }

// The window's picture at its screen place (also the buttons' own picture).
void DrawOwnPicture(TDControl& C, TDXTexture* Surface) {
  int w = 0, h = 0;
  // The size itself is not used; the call only tells whether the control has a picture to draw.
  if (WidgetHost && C.PictureSize(w, h))
    WidgetHost->DrawPicture(Surface, C.ParentToScreenX(C.GLeft), C.ParentToScreenY(C.GTop), C.ImageLibrary,
                            C.ImageIndex);
}

}  // namespace

// Takes one field at a time off the front of the text. "Sword/0/500/12/" becomes a row with
// SubCount 0, Price 500 and GoodsValue 12. Rows read before an incomplete group are kept.
std::vector<TClientGoods> ParseGoodsList(std::string_view Text) {
  std::vector<TClientGoods> rows;
  std::string rest(Text);
  while (!rest.empty()) {
    std::string name, sub, price, value;
    rest = SplitAtChar(rest, name, '/');
    rest = SplitAtChar(rest, sub, '/');
    rest = SplitAtChar(rest, price, '/');
    rest = SplitAtChar(rest, value, '/');
    // An empty sub count does not stop the reading; it falls back to 0 below, which makes a row
    // without a detailed list.
    if (name.empty() || price.empty() || value.empty()) break;
    TClientGoods g;
    g.Name = name;
    g.SubCount = ParseIntDef(sub, 0);
    g.Price = ParseIntDef(price, 0);
    g.GoodsValue = ParseIntDef(value, 0);
    // -1 marks a row without durability: the paint leaves that column blank and DropGoodsAtIndex
    // passes over the row.
    g.DuraShown = -1;
    rows.push_back(std::move(g));
  }
  return rows;
}

TGoodsMenu::TGoodsMenu(TFrmDlg& Form, TNpcDialog& Dialog) : form_(Form), dialog_(Dialog) {
  DMenuDlg = std::make_unique<TDWindow>();
  TDWindow& w = *DMenuDlg;
  w.Name = "DMenuDlg";
  w.Visible = false;
  w.GWidth = 308;
  w.GHeight = 199;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DMenuDlgDirectPaint(d); };
  w.TDButton::OnClick = [this](TDControl*, int X, int Y) { DMenuDlgClick(X, Y); };
  w.OnMouseMove = [this](TDControl*, TShiftState, int X, int Y) { DMenuDlgMouseMove(X, Y); };

  // Builds a button as a child of the window, while ownership goes to the unique_ptr member that
  // takes the result.
  auto button = [&](const char* name, const char* caption, int32_t left, int32_t top) {
    auto b = std::make_unique<TDButton>();
    b->Name = name;
    b->SetCaption(caption);
    b->GLeft = left;
    b->GTop = top;
    b->SetDParent(&w);
    return b;
  };
  DMenuPrev = button("DMenuPrev", "<-", 51, 171);
  DMenuNext = button("DMenuNext", "->", 93, 171);
  DMenuBuy = button("DMenuBuy", "Buy", 215, 171);
  DMenuClose = button("DMenuClose", "X", 291, 0);
  // The arrows show their picture only while pressed.
  for (TDButton* b : {DMenuPrev.get(), DMenuNext.get()}) {
    // Captures the button pointer by value, since the loop variable is gone by the time the
    // handler runs.
    b->OnDirectPaint = [b](TDControl*, TDXTexture* d) {
      if (b->Pressed) DrawOwnPicture(*b, d);
    };
  }
  Form.BindButton(*DMenuBuy, TFrmDlg::TButtonPainter::Select1);
  Form.BindButton(*DMenuClose, TFrmDlg::TButtonPainter::Select1);
  DMenuPrev->OnClick = [this](TDControl*, int, int) { DMenuPrevClick(); };
  DMenuNext->OnClick = [this](TDControl*, int, int) { DMenuNextClick(); };
  DMenuBuy->OnClick = [this](TDControl*, int, int) { DMenuBuyClick(); };
  DMenuClose->OnClick = [this](TDControl*, int, int) { DMenuCloseClick(); };

  // The dialog can empty the lists through this hook. It captures this object, so the destructor
  // has to take it back.
  dialog_.OnFreeGoods = [this] { FreeGoods(); };
}

TGoodsMenu::~TGoodsMenu() {
  // The dialog is held by reference and may live on; a hook left in place would call into a
  // destroyed menu.
  dialog_.OnFreeGoods = nullptr;
  // The buttons go before their window.
  DMenuPrev.reset();
  DMenuNext.reset();
  DMenuBuy.reset();
  DMenuClose.reset();
}

// Leaves GoodsTopIndex to ShowGoodsMenu. GoodsDetailName also stays, because a detailed list
// arrives through here and its paging still needs the name.
void TGoodsMenu::FreeGoods() {
  GoodsDetailItems.clear();
  GoodsList.clear();
  StoredItems.clear();
  GoodsSelected = -1;
  GoodsDetailStart = 0;
  GoodsDetailMode = GoodsStoredMode = GoodsMakeMode = false;
}

void TGoodsMenu::SetGoodsList(std::string_view Text, bool Make) {
  FreeGoods();
  GoodsList = ParseGoodsList(Text);
  ShowGoodsMenu();
  GoodsDetailName.clear();
  // Set after FreeGoods, which clears all three mode flags.
  GoodsMakeMode = Make;
}

void TGoodsMenu::SetStoredItems(std::vector<TGameItem> Items) {
  FreeGoods();
  StoredItems = std::move(Items);
  GoodsList.clear();
  // Walks the member, as the parameter has been moved from. Row i describes StoredItems[i], and
  // its sub count of 0 keeps the buy button from asking for details.
  for (const TGameItem& item : StoredItems)
    GoodsList.push_back({ItemName(item), 0, item.MakeIndex, Thousandths(item.Dura), Thousandths(item.DuraMax)});
  ShowGoodsMenu();
  GoodsStoredMode = true;
}

void TGoodsMenu::SetDetailItems(std::vector<TGameItem> Items, int32_t Start) {
  FreeGoods();
  GoodsDetailItems = std::move(Items);
  GoodsList.clear();
  for (const TGameItem& item : GoodsDetailItems)
    GoodsList.push_back({ItemName(item), 0, item.DuraMax, item.MakeIndex, Thousandths(item.Dura)});
  ShowGoodsMenu();
  GoodsDetailMode = true;
  // The offset of this batch in the whole detailed list; the arrows count on from it.
  GoodsDetailStart = Start;
}

// Resets selection and scrolling, and rearranges the dialog, the menu and the bag for trading. The
// sell window and the bag are looked up by name and skipped when not found.
void TGoodsMenu::ShowGoodsMenu() {
  GoodsSelected = -1;
  TDWindow& npc = *dialog_.DMerchantDlg;
  // The place must be saved before the dialog moves to the corner, or 0, 0 would be saved instead.
  dialog_.NpcDlgSavedLeft = npc.GLeft;
  dialog_.NpcDlgSavedTop = npc.GTop;
  npc.GLeft = npc.GTop = 0;
  npc.SetVisible(true);
  if (TDControl* sell = form_.FindControl("DSellDlg")) sell->SetVisible(false);
  DMenuDlg->GLeft = 0;
  DMenuDlg->GTop = 176;
  DMenuDlg->SetVisible(true);
  GoodsTopIndex = 0;
  if (TDControl* bag = form_.FindControl("DItemBag")) {
    bag->GLeft = 440;
    bag->GTop = 70;
    bag->SetVisible(true);
  }
  // Brings the deadline set by DMenuBuyClick down to now, so the new list need not wait out the
  // five seconds.
  dialog_.NpcClickGuardUntil = plat::clock::GetTickCount();
}

// Value is compared with GoodsValue, not with a position, and only the first match goes.
void TGoodsMenu::DropGoodsAtIndex(int32_t Value) {
  for (std::size_t i = 0; i < GoodsList.size(); ++i) {
    if (GoodsList[i].DuraShown < 0 || GoodsList[i].GoodsValue != Value) continue;
    // The item record goes at the same index as its row, or later rows would show the hints of
    // their neighbours.
    if (i < GoodsDetailItems.size()) GoodsDetailItems.erase(GoodsDetailItems.begin() + static_cast<std::ptrdiff_t>(i));
    DropRow(i);
    return;
  }
}

void TGoodsMenu::DropGoodsById(int32_t Id) {
  for (std::size_t i = 0; i < GoodsList.size(); ++i) {
    // Stored rows carry the item's MakeIndex in Price, so this finds the very item taken back even
    // among equal names.
    if (GoodsList[i].Price != Id) continue;
    if (i < StoredItems.size()) StoredItems.erase(StoredItems.begin() + static_cast<std::ptrdiff_t>(i));
    DropRow(i);
    return;
  }
}

// Another row moving under the selection would be bought or taken by the next
// press of the button: nothing is selected until the player picks a row, and
// the gone row's hint goes with it.
void TGoodsMenu::DropRow(std::size_t Index) {
  GoodsList.erase(GoodsList.begin() + static_cast<std::ptrdiff_t>(Index));
  GoodsSelected = -1;
  if (BarOverlayHost) BarOverlayHost->ClearHintText();
}

// ---------------------------------------------------------------------------
// Events

void TGoodsMenu::DMenuDlgDirectPaint(TDXTexture* Surface) {
  TDWindow& w = *DMenuDlg;
  DrawOwnPicture(w, Surface);
  if (!Surface) return;
  const int32_t x = w.ParentToScreenX(w.GLeft);
  const int32_t y = w.ParentToScreenY(w.GTop);
  const int32_t count = static_cast<int32_t>(GoodsList.size());
  if (GoodsStoredMode) {
    Surface->TextOut(x + 20, y + 12, "托管物品列表(" + std::to_string(count) + "/44件)", kWhite, false);
    Surface->TextOut(x + 159, y + 12, "持久", kWhite, false);
  } else {
    Surface->TextOut(x + 20, y + 12, "物品列表", kWhite, false);
    Surface->TextOut(x + 158, y + 12, "价格", kWhite, false);
    Surface->TextOut(x + 250, y + 12, "持久", kWhite, false);
  }
  // A top index beyond the end of the list makes this negative, and the loop then draws nothing.
  const int32_t rows = std::min(kShownRows, count - GoodsTopIndex);
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t index = GoodsTopIndex + i;
    const TClientGoods& g = GoodsList[static_cast<std::size_t>(index)];
    const int32_t ry = y + kFirstRowTop + kRowHeight * i;
    const bool selected = index == GoodsSelected;
    const uint32_t color = selected ? kRed : kWhite;
    if (selected) Surface->TextOut(x + 12, ry, std::string(1, '\x07'), color, false);
    Surface->TextOut(x + 20, ry, g.Name, color, false);
    if (GoodsStoredMode) {
      Surface->TextOut(x + 159, ry, std::to_string(g.GoodsValue) + "/" + std::to_string(g.DuraShown), color, false);
    } else {
      Surface->TextOut(x + 158, ry, std::to_string(g.Price) + " " + GoldName, color, false);
      if (g.DuraShown != -1) Surface->TextOut(x + 250, ry, std::to_string(g.DuraShown), color, false);
    }
  }
}

// Reverses the row placement of the paint. With GoodsTopIndex 9, V = 45 gives 9 + 13 / 13 = row
// 10. The bound of 160 keeps the quotient at 9 or less, and V below the first row is refused
// before the division.
int32_t TGoodsMenu::RowAt(int32_t U, int32_t V) const {
  if (U < 14 || U > 279 || V < kFirstRowTop || V > 160) return -1;
  const int32_t row = GoodsTopIndex + (V - kFirstRowTop) / kRowHeight;
  return row < static_cast<int32_t>(GoodsList.size()) ? row : -1;
}

void TGoodsMenu::DMenuDlgClick(int32_t X, int32_t Y) {
  if (BarOverlayHost) BarOverlayHost->ClearHintText();
  const int32_t row = RowAt(X - DMenuDlg->GLeft, Y - DMenuDlg->GTop);
  if (row >= 0) {
    PlaySoundByIndex(kRowSound);
    GoodsSelected = row;
  }
  // A click beside the rows keeps the selection and shows its hint again; with nothing selected
  // the call returns at once.
  ShowRowHint(GoodsSelected);
}

// Only rows backed by an item record get a hint, so rows from ParseGoodsList leave without one.
void TGoodsMenu::ShowRowHint(int32_t Row) {
  if (Row < 0 || Row >= static_cast<int32_t>(GoodsList.size())) return;
  const std::size_t i = static_cast<std::size_t>(Row);
  const TGameItem* item = nullptr;
  if (GoodsStoredMode) {
    if (i < StoredItems.size()) item = &StoredItems[i];
  } else if (i < GoodsDetailItems.size() && GoodsList[i].SubCount == 0) {
    item = &GoodsDetailItems[i];
  }
  if (!item) return;
  std::string text;
  uint32_t color = 0;
  int32_t kind = 0;
  // A shared flag, raised just for the next call and lowered straight after it.
  GoodsHintShort = !GoodsStoredMode;
  const bool titled = NpcItemHintText(*item, text, color, kind);
  GoodsHintShort = false;
  if (titled && BarOverlayHost)
    BarOverlayHost->ShowHintText(DMenuDlg->GLeft + 300, DMenuDlg->GTop + kRowHeight * (Row - GoodsTopIndex) + 24,
                                 text, kHintColor, false, kind);
  ZeroItem(HintItem);
}

void TGoodsMenu::DMenuDlgMouseMove(int32_t X, int32_t Y) {
  // The selected row's hint stays while the mouse is over the list.
  if (RowAt(X - DMenuDlg->GLeft, Y - DMenuDlg->GTop) < 0 && BarOverlayHost) BarOverlayHost->ClearHintText();
}

void TGoodsMenu::DMenuBuyClick() {
  if (dialog_.Guarded()) return;
  if (GoodsSelected < 0 || GoodsSelected >= static_cast<int32_t>(GoodsList.size())) return;
  dialog_.NpcClickGuardUntil = plat::clock::GetTickCount() + kBuyGuardMs;
  const TClientGoods& g = GoodsList[static_cast<std::size_t>(GoodsSelected)];
  if (!NpcDialogHost) return;
  // Tested before the modes, so a make list row with a sub count also opens its details first.
  // Stored and detailed rows have 0 here.
  if (g.SubCount > 0) {
    NpcDialogHost->SendQueryGoodsDetail(CurMerchantId, 0, g.Name);
    GoodsDetailStart = 0;
    // Kept apart from the row, because the answer replaces GoodsList while the arrows still have
    // to name the goods.
    GoodsDetailName = g.Name;
  } else if (GoodsStoredMode) {
    NpcDialogHost->SendTakeBackStoredItem(CurMerchantId, g.Price, g.Name);
  } else if (GoodsMakeMode) {
    NpcDialogHost->SendMakeItem(CurMerchantId, g.Name);
  } else {
    NpcDialogHost->SendBuyItem(CurMerchantId, g.GoodsValue, g.Name);
  }
}

// In detail mode a page is fetched from the server, from offset 20 back to 10 for instance;
// otherwise the list in hand scrolls by nine rows.
void TGoodsMenu::DMenuPrevClick() {
  if (GoodsDetailMode) {
    if (GoodsDetailStart <= 0) return;
    GoodsDetailStart = std::max(0, GoodsDetailStart - kShownRows);
    if (NpcDialogHost) NpcDialogHost->SendQueryGoodsDetail(CurMerchantId, GoodsDetailStart, GoodsDetailName);
    return;
  }
  if (GoodsTopIndex > 0) GoodsTopIndex = std::max(0, GoodsTopIndex - kPageRows);
}

void TGoodsMenu::DMenuNextClick() {
  if (GoodsDetailMode) {
    GoodsDetailStart += kShownRows;
    if (NpcDialogHost) NpcDialogHost->SendQueryGoodsDetail(CurMerchantId, GoodsDetailStart, GoodsDetailName);
    return;
  }
  // With 25 rows the top goes 0, 9, 18 and stops there, since 18 + 10 reaches past the end.
  if (GoodsTopIndex + kShownRows < static_cast<int32_t>(GoodsList.size())) GoodsTopIndex += kPageRows;
}

// Only hides the window; the lists and modes stay until FreeGoods runs.
void TGoodsMenu::DMenuCloseClick() { DMenuDlg->SetVisible(false); }
