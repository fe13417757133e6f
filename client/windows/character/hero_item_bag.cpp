/*
 * Shows the hero's bag as a grid and turns clicks, mouse moves and double clicks on it into item
 * moves. Cell coordinates pass through LiveSlot to an index into HeroBagItems, which the server
 * requests and drawing then use. An item being moved sits in HeroHeldItem with its origin in
 * HeroHeldItemSource. When a move needs the server, the item is parked in HeroWaitingItem or
 * WaitingItem, and a new transfer is refused while that record is occupied. A double click may arm
 * HeroBagAutoEquipArmed, which later mouse moves over the grid carry out.
 */
#include "client/windows/character/hero_item_bag.h"

#include <algorithm>
#include <string>

#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/widgets/widget_host.h"
#include "client/windows/bar_state.h"
#include "client/windows/character/bag_services.h"
#include "client/windows/character/bag_state.h"
#include "client/windows/character/item_bag.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

namespace {

bool In(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The window picture and the grid's rows, top and height by HeroBagSize.
struct TSizeRow {
  int32_t Size;
  int32_t Image;
  int32_t Rows;
  int32_t Top;
  int32_t Height;
};
// With five columns, Rows times 5 equals Size, and Height is Rows times the 35 pixel row less 7:
// size 30 gives 6 rows and 210 - 7 = 203. A new size needs a row that keeps both relations, or
// cells and clicks stop matching the picture.
constexpr TSizeRow kSizeRows[] = {
    {10, 141, 2, 25, 63}, {20, 142, 4, 25, 133}, {30, 143, 6, 23, 203}, {35, 144, 7, 22, 238}, {40, 145, 8, 22, 273},
};

}  // namespace

// The callbacks capture this, so the object must outlive the controls' use and stay at its
// address; the deleted copy operations help keep that. The grid starts with the layout of size 20,
// and the window's paint handler replaces it once HeroBagSize matches a table row.
THeroItemBag::THeroItemBag(TFrmDlg& Form, IBagServices& Services) : services_(Services) {
  DHeroItemBag.Name = "DHeroItemBag";
  DHeroItemBag.Caption = "英雄包裹";
  DHeroItemBag.Floating = true;
  DHeroItemBag.Visible = false;
  DHeroItemBag.GLeft = 0;
  DHeroItemBag.GTop = 20;
  DHeroItemBag.SetDParent(&Form.DBackground);
  DHeroItemBag.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHeroItemBagDirectPaint(s, d); };
  DHeroItemBag.OnMouseMove = [this](TDControl* s, TShiftState, int, int) { DHeroItemBagMouseMove(s); };

  DHeroItemGrid.Name = "DHeroItemGrid";
  DHeroItemGrid.ColCount = 5;
  DHeroItemGrid.RowCount = 4;
  DHeroItemGrid.ColWidth = 38;
  DHeroItemGrid.RowHeight = 35;
  DHeroItemGrid.GLeft = 21;
  DHeroItemGrid.GTop = 25;
  DHeroItemGrid.GWidth = 5 * 38;
  DHeroItemGrid.GHeight = 133;
  DHeroItemGrid.SetDParent(&DHeroItemBag);
  DHeroItemGrid.OnGridSelect = [this](TDControl* s, int c, int r, TShiftState sh) {
    DHeroItemGridGridSelect(s, c, r, sh);
  };
  DHeroItemGrid.OnGridMouseMove = [this](TDControl* s, int c, int r, TShiftState sh) {
    DHeroItemGridGridMouseMove(s, c, r, sh);
  };
  DHeroItemGrid.OnGridPaint = [this](TDControl* s, int c, int r, TRect rect, TDGridDrawState, TDXTexture* d) {
    DHeroItemGridGridPaint(s, c, r, rect, d);
  };
  DHeroItemGrid.OnDblClick = [this](TDControl* s) { DHeroItemGridDblClick(s); };

  DHeroItemGridClose.Name = "DHeroItemGridClose";
  DHeroItemGridClose.Caption = "x";
  DHeroItemGridClose.GLeft = 215;
  DHeroItemGridClose.GTop = 20;
  DHeroItemGridClose.GWidth = 14;
  DHeroItemGridClose.GHeight = 20;
  DHeroItemGridClose.SetDParent(&DHeroItemBag);
  Form.BindButton(DHeroItemGridClose, TFrmDlg::TButtonPainter::Select1);
  DHeroItemGridClose.OnClick = [this](TDControl* s, int, int) { DHeroItemGridCloseClick(s); };
}

int THeroItemBag::LiveSlot(int ACol, int ARow) const {
  // Rows are laid end to end: column 2 of row 3 is 2 + 3 * 5 = 17, live with a HeroBagSize of 20
  // but not with 10.
  const int slot = ACol + ARow * DHeroItemGrid.ColCount;
  // The clamp keeps a HeroBagSize above kBagSlots from letting an index run past the bag, and
  // makes a negative size mean no live slots.
  const int live = std::clamp<int32_t>(HeroBagSize, 0, kBagSlots);
  return slot >= 0 && slot < live ? slot : -1;
}

void THeroItemBag::DHeroItemBagDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  // Without a hero the layout is left alone too, not just the drawing.
  if (!HeroActor) return;
  if (Sender && Sender->ImageLibrary && WidgetHost) {
    int w = 0, h = 0;
    if (WidgetHost->PictureSize(Sender->ImageLibrary, Sender->ImageIndex, w, h))
      WidgetHost->DrawPicture(dsurface, Sender->ParentToScreenX(Sender->GLeft), Sender->ParentToScreenY(Sender->GTop),
                              Sender->ImageLibrary, Sender->ImageIndex);
  }
  // The layout is set after the picture is drawn, so a change of HeroBagSize moves the grid at
  // once while its new picture first appears on the next paint. A size without a table row keeps
  // the previous layout.
  for (const TSizeRow& r : kSizeRows) {
    if (r.Size != HeroBagSize) continue;
    // The window's own library is preferred; the shared ui library is the fallback when none has
    // been set yet.
    THGImages* ui =
        DHeroItemBag.ImageLibrary ? DHeroItemBag.ImageLibrary : Libraries[static_cast<size_t>(LibraryId::ui)].get();
    if (ui) {
      DHeroItemBag.SetImage(ui, r.Image);
    } else {
      DHeroItemBag.ImageIndex = r.Image;
    }
    DHeroItemGrid.RowCount = r.Rows;
    DHeroItemGrid.GLeft = 21;
    DHeroItemGrid.GTop = r.Top;
    DHeroItemGrid.GHeight = r.Height;
  }
}

void THeroItemBag::DHeroItemBagMouseMove(TDControl*) { services_.ClearHintText(); }

// The order of the cases matters: an item in the player's hand is dealt with first, then the Ctrl
// transfer, and only then the hero's own hand. The mouse move handler also calls this to put down
// a held item.
void THeroItemBag::DHeroItemGridGridSelect(TDControl*, int ACol, int ARow, TShiftState Shift) {
  const int slot = LiveSlot(ACol, ARow);
  // 1, 2. The player's held item: equipment stays, anything else with a name
  // (the gold too) is given to the hero.
  if (HoldingItem && (In(HeldItemSource, -14, -1) || In(HeldItemSource, -144, -131))) return;
  if (HoldingItem && !ItemIsEmpty(HeldItem)) {
    if (!ItemIsEmpty(HeroWaitingItem.Item)) return;  // one move at a time
    // The record must be filled and the request sent before HeldItem is cleared, as both read it.
    HeroWaitingItem = TWaitingItem{HeldItemSource, HeldItem};
    services_.SendItemToHeroBag(static_cast<uint8_t>(-(HeldItemSource + 1)), HeldItem.MakeIndex, ItemName(HeldItem));
    HoldingItem = false;
    EmptyItem(HeldItem);
    // Clearing this flag blocks merging in both bag windows until it is set again.
    ItemOpReady = false;
    return;
  }
  // 4. Ctrl: the item to the player's bag.
  if ((Shift & plat::app::ssCtrl) && slot >= 0 && MoreThanElapsed(ItemQueryTick, 5000) && PlayerActor &&
      !ItemIsEmpty(HeroBagItems[slot])) {
    if (!ItemIsEmpty(WaitingItem.Item)) return;
    WaitingItem.Item = HeroBagItems[slot];
    services_.SendItemFromHeroBag(static_cast<uint8_t>(slot), HeroBagItems[slot].MakeIndex,
                                  ItemName(HeroBagItems[slot]));
    EmptyItem(HeroBagItems[slot]);
    ItemOpReady = false;
    return;
  }
  // A click on a dead cell tidies the bag and leaves a held item in the hand.
  if (slot < 0) {
    ArrangeHeroBag();
    return;
  }
  TGameItem& cell = HeroBagItems[slot];
  if (!HeroHoldingItem) {
    if (!ItemIsEmpty(cell)) {
      HeroHoldingItem = true;
      // The origin is kept for the double click, which treats an item differently when it came
      // from the same cell.
      HeroHeldItemSource = slot;
      HeroHeldItem = cell;
      EmptyItem(cell);
      ItemClickSound(HeroHeldItem.Def);
    }
    ArrangeHeroBag();
    return;
  }
  const int32_t src = HeroHeldItemSource;
  // These two sources mark gold, which does not go into a bag cell.
  if (src == -97 || src == -98) return;
  // Equipment is not placed in the clicked cell; it waits while the server is asked to take it
  // off. The source becomes a position counted from zero: -3 sends 2, and -131 sends 130.
  if (In(src, -14, -1) || In(src, -112, -101) || In(src, -126, -121) || In(src, -144, -131)) {
    if (!ItemIsEmpty(HeroWaitingItem.Item)) return;
    HeroWaitingItem = TWaitingItem{src, HeroHeldItem};
    services_.SendHeroTakeOffItem(static_cast<uint8_t>(-(src + 1)), HeroHeldItem.MakeIndex, ItemName(HeroHeldItem));
    EmptyItem(HeroHeldItem);
    HeroHoldingItem = false;
    ArrangeHeroBag();
    return;
  }
  // Sources -20 to -29 become trade positions 0 to 9. This runs before the merge or swap below,
  // while HeroHeldItem is still the item that came from there.
  if (TakeBacks && In(src, -29, -20)) TakeBacks->TakeBackTradeItem(HeroHeldItem, -src - 20);
  // Merging needs two matching stacks that are both neither empty nor full; 30 of 100 onto 50 of
  // 100 qualifies, while a full stack is swapped instead. Negative sources, which lie outside the
  // bag, do not merge.
  const bool merge = ItemOpReady && ItemIsEmpty(WaitingItem.Item) && src > 0 && !ItemIsEmpty(cell) &&
                     IsStackableKind(cell.Def.Kind) && cell.Def.Bound == HeroHeldItem.Def.Bound &&
                     cell.Def.Variant == HeroHeldItem.Def.Variant &&
                     cell.Def.Name.Str() == HeroHeldItem.Def.Name.Str() && cell.Dura < cell.DuraMax &&
                     HeroHeldItem.Dura < HeroHeldItem.DuraMax && cell.Dura > 0 && HeroHeldItem.Dura > 0 &&
                     MoreThanElapsed(UiClickTick, 500);
  if (merge) {
    UiClickTick = plat::clock::GetTickCount();
    ItemOpReady = false;
    WaitingItem = TWaitingItem{src, HeroHeldItem};
    EmptyItem(HeroHeldItem);
    HeroHoldingItem = false;
    // The held item is already cleared, so its count and index come from WaitingItem. The 2 stands
    // for the hero's bag; the player's bag sends 1.
    services_.SendApplyItemToItem(cell.MakeIndex, WaitingItem.Item.Dura, 2, std::to_string(WaitingItem.Item.MakeIndex));
    ItemQueryTick = plat::clock::GetTickCount();
    ArrangeHeroBag();
    return;
  }
  // After a swap the hand still holds something, and its origin is now this cell.
  if (!ItemIsEmpty(cell)) {
    std::swap(cell, HeroHeldItem);
    HeroHeldItemSource = slot;
  } else {
    cell = HeroHeldItem;
    EmptyItem(HeroHeldItem);
    HeroHoldingItem = false;
  }
  ArrangeHeroBag();
}

void THeroItemBag::DHeroItemGridGridMouseMove(TDControl* Sender, int ACol, int ARow, TShiftState Shift) {
  const int slot = LiveSlot(ACol, ARow);
  if (HeroBagAutoEquipArmed) {
    // The wear waits for the release of the double click's second press.
    if (Shift & plat::app::ssLeft) return;
    // The armed wear takes at least two moves: one puts the held item into the cell, and a later
    // one, with the hand empty and the 100 ms interval passed, asks for the wear. The flag stays
    // set in between.
    if (HeroHoldingItem) {
      DHeroItemGridGridSelect(Sender, ACol, ARow, Shift);
    } else if (MoreThanElapsed(AutoEquipTick, 100)) {
      AutoEquipTick = plat::clock::GetTickCount();
      services_.EquipFromBag(2, ACol + ARow * DHeroItemGrid.ColCount);
      HeroBagAutoEquipArmed = false;
    }
    return;
  }
  services_.ClearHintText();
  if (slot < 0) return;
  TGameItem& cell = HeroBagItems[slot];
  const bool right = Shift & plat::app::ssRight;
  // The split must be tested before the plain right button, which would otherwise send the whole
  // stack away. Dura is the count here, and a single piece cannot be split.
  if (right && (Shift & plat::app::ssShift) && IsStackableKind(cell.Def.Kind) && cell.Dura >= 2 && !ItemIsEmpty(cell)) {
    SplitBagStack(services_, cell, 2);
    return;
  }
  if (right && !ItemIsEmpty(cell) && !HeroHoldingItem) {
    // One transfer at a time: the next waits for the answer to this one.
    if (!ItemIsEmpty(WaitingItem.Item)) return;
    WaitingItem.Item = cell;
    services_.SendItemFromHeroBag(static_cast<uint8_t>(slot), cell.MakeIndex, ItemName(cell));
    EmptyItem(cell);
    return;
  }
  ShowBagCellHint(services_, DHeroItemGrid, ACol, ARow, cell, 2);
}

void THeroItemBag::DHeroItemGridGridPaint(TDControl*, int ACol, int ARow, const TRect& Rect, TDXTexture* dsurface) {
  const int slot = LiveSlot(ACol, ARow);
  if (slot < 0) return;
  DrawBagCell(DHeroItemGrid, Rect, HeroBagItems[slot], HeroBagSlotAnim[static_cast<size_t>(slot)], dsurface);
}

void THeroItemBag::DHeroItemGridDblClick(TDControl*) {
  const int slot = LiveSlot(DHeroItemGrid.SelCol, DHeroItemGrid.SelRow);
  if (slot < 0) return;
  const bool ctrl = services_.CtrlHeld();
  TGameItem& cell = HeroBagItems[slot];
  if (!ItemIsEmpty(cell)) {
    // The cell is cleared before the item is added again, so the bag does not hold it twice; a
    // refusal restores it.
    if (ctrl) {
      const TGameItem item = cell;
      EmptyItem(cell);
      if (!AddHeroBagItem(item)) cell = item;
    } else if (cell.Def.Kind <= 4 || cell.Def.Kind == 31) {
      services_.HeroEatItem(slot);
    }
    return;
  }
  // The cell can be empty because the first click already took the item into the hand, so the held
  // item is what gets used.
  if (!HeroHoldingItem || ItemIsEmpty(HeroHeldItem)) return;
  if (ctrl) {
    if (AddHeroBagItem(HeroHeldItem)) {
      EmptyItem(HeroHeldItem);
      HeroHoldingItem = false;
    }
    return;
  }
  const int kind = HeroHeldItem.Def.Kind;
  if ((HeroHeldItemSource == slot && kind <= 4) || cell.Def.Kind == 31 || (kind == 60 && HeroHeldItem.Def.Shape != 0)) {
    // -1 means the held item, where the call above passes a bag slot.
    services_.HeroEatItem(-1);
  } else {
    HeroBagAutoEquipArmed = true;
  }
}

void THeroItemBag::DHeroItemGridCloseClick(TDControl*) { DHeroItemBag.SetVisible(false); }
