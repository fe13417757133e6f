/*
 * Reaches the trade, stall, consignment and shop windows through the global TradeWindows, whose
 * pointers are null for a window that does not exist. AddTradeWindows builds the windows into the
 * form, the bag's take-backs pass through TradeTakeBacks to the matching window, and
 * ReturnTradeItems empties the three that hold offered items. The two drawing helpers take the
 * grid and item a window hands them and turn grid positions into screen positions.
 */
#include "client/windows/npc_social/trade_windows.h"

#include <memory>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/widgets/colors.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/booth_window.h"
#include "client/windows/npc_social/deal_window.h"
#include "client/windows/npc_social/sell_off_window.h"
#include "client/windows/npc_social/shop_window.h"

namespace {
}  // namespace

TTradeWindows TradeWindows;
TTradeTakeBacks TradeTakeBacks;

void TTradeTakeBacks::TakeBackTradeItem(const TGameItem& Item, int32_t Slot) {
  // The pointer is tested on each call, so a take-back with no window registered does nothing.
  if (TradeWindows.Deal) TradeWindows.Deal->TakeBackTradeItem(Item, Slot);
}
void TTradeTakeBacks::TakeBackTradeGold() {
  if (TradeWindows.Deal) TradeWindows.Deal->TakeBackTradeGold();
}
void TTradeTakeBacks::TakeBackStallItem(const TGameItem& Item, int32_t Slot) {
  if (TradeWindows.Booth) TradeWindows.Booth->TakeBackStallItem(Item, Slot);
}
void TTradeTakeBacks::TakeBackSellOffItem(const TGameItem& Item, int32_t Slot) {
  if (TradeWindows.SellOff) TradeWindows.SellOff->TakeBackSellOffItem(Item, Slot);
}

void AddTradeWindows(TFrmDlg& Form, ITradeRequests& Requests) {
  // The form takes ownership through the unique_ptr; the raw pointers in TradeWindows do not own.
  Form.AddFamily(std::make_unique<TDealWindow>(Form, Requests));
  Form.AddFamily(std::make_unique<TBoothWindow>(Form, Requests));
  Form.AddFamily(std::make_unique<TSellOffWindow>(Form, Requests));
  Form.AddFamily(std::make_unique<TShopWindow>(Form, Requests));
}

void ReturnTradeItems() {
  if (TradeWindows.Deal) TradeWindows.Deal->ReturnEverything();
  if (TradeWindows.Booth) TradeWindows.Booth->ReturnEverything();
  if (TradeWindows.SellOff) TradeWindows.SellOff->ReturnEverything();
}

void DrawOfferCell(TDGrid& Grid, const TRect& Rect, const TGameItem& Item, TDXTexture* Surface, bool Count) {
  if (!Surface || ItemIsEmpty(Item)) return;
  const int32_t left = Grid.ParentToScreenX(Rect.Left), top = Grid.ParentToScreenY(Rect.Top);
  if (TDXTexture* picture = AsDXTexture(GetItemImage(Item.Def.Look)))
    DrawImage(Surface, left + (Grid.ColWidth - picture->Width) / 2 - 1,
              top + (Grid.RowHeight - picture->Height) / 2 + 1, picture->GetClientRect(), picture, true);
  const int32_t k = Item.Def.Kind;
  if (Count && (k == 0 || k == 1 || k == 3 || k == 17 || k == 31 || k == 45) && Item.Def.StackMax >= 2) {
    // A stack's count is kept in Dura. The text is right-aligned to end 31 px from the cell's
    // left, so a 12 px wide count starts at 19.
    const std::string count = std::to_string(Item.Dura);
    Surface->TextOutBordered(left + 31 - TImageFont::Instance().TextWidth(count), top + 19, count, kWhite, 0, false);
  }
}

void ShowOfferHint(TDGrid& Grid, int ACol, int ARow, const TGameItem& Item, int32_t Who) {
  // Cleared before the empty test, so moving onto an empty cell removes the previous cell's hint,
  // while MouseItem keeps its last item.
  if (BarOverlayHost) BarOverlayHost->ClearHintText();
  if (ItemIsEmpty(Item)) return;
  MouseItem = Item;
  std::string text;
  uint32_t color = 0;
  int32_t kind = 0;
  if (NpcItemHintText(Item, text, color, kind, Who) && BarOverlayHost)
    BarOverlayHost->ShowHintText(Grid.ParentToScreenX(Grid.GLeft + ACol * Grid.ColWidth),
                                 Grid.ParentToScreenY(Grid.GTop + (ARow + 1) * Grid.RowHeight), text, color, false,
                                 kind);
}

