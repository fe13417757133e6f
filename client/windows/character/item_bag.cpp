/*
 * Runs the player's bag window and supplies the cell drawing, item hint and stack splitting that
 * the hero's bag uses as well. A grid cell becomes an index into BagItems; clicks move the item
 * there through HeldItem, with HeldItemSource telling where it came from, negative values being
 * places outside the bag. Moves that need the server park the item in WaitingItem or
 * HeroWaitingItem, and an occupied record holds back the next such move. ItemQueryTick and
 * ItemOpReady are shared with the hero's bag, so activity in one window can delay actions in the
 * other. A double click either uses the item or arms BagAutoEquipArmed, which later mouse moves
 * finish.
 */
#include "client/windows/character/item_bag.h"

#include <algorithm>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/effect_item_list.h"
#include "client/state/equip_effect_drawing.h"
#include "client/state/item_hint.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/state/screen_globals.h"
#include "client/state/state_helpers.h"
#include "client/widgets/widget_host.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/character/bag_services.h"
#include "client/windows/character/item_set_hint.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"
#include "shared/number_helpers.h"

namespace {

constexpr int kButtonsOk = 4;
constexpr int kButtonsOkInput = 20;
constexpr uint32_t kRefusalColor = 0xFDFDFD;
constexpr int kGoldSound = 106;

bool In(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The second half of the list is the first with 100 added: 5 pairs with 105, and 61 to 64 with 161
// to 164. A kind added to one half probably needs its partner. Here the result only decides
// whether sockets count towards the hint's kind.
bool IsWearableKind(int k) {
  return k == 5 || k == 6 || k == 10 || k == 11 || k == 15 || k == 16 || In(k, 19, 24) || k == 26 || k == 30 ||
         In(k, 52, 55) || In(k, 61, 64) || k == 105 || k == 106 || k == 110 || k == 111 || k == 115 || k == 116 ||
         In(k, 119, 124) || k == 126 || k == 130 || In(k, 152, 155) || In(k, 161, 164);
}

// Sources whose drop on the bag is a take-off request.
bool IsTakeOffSource(int32_t c) {
  return In(c, -15, -1) || In(c, -112, -101) || In(c, -126, -121) || In(c, -144, -131);
}


// The picture of a widget's library at ImageIndex + Offset at its screen place.
void PaintPictureAt(TDControl* c, TDXTexture* surface, int offset) {
  if (!c || !c->ImageLibrary || !WidgetHost) return;
  int w = 0, h = 0;
  // The size query doubles as a check that the picture is available; the same offset must go to
  // both calls.
  if (!WidgetHost->PictureSize(c->ImageLibrary, c->ImageIndex + offset, w, h)) return;
  WidgetHost->DrawPicture(surface, c->ParentToScreenX(c->GLeft), c->ParentToScreenY(c->GTop), c->ImageLibrary,
                          c->ImageIndex + offset);
}

}  // namespace

// Layers are drawn from back to front: picture, slot effect, animation, then the count, so the
// number stays readable. Anim belongs to the cell and is changed here, which ties the animation's
// pace to painting.
void DrawBagCell(TDGrid& Grid, const TRect& Rect, const TGameItem& Item, TSlotAnim& Anim, TDXTexture* Surface) {
  if (!Surface || ItemIsEmpty(Item)) return;
  // Rect is in the coordinates of the grid's parent, as GLeft and GTop are, so the parent's
  // conversion applies.
  const int left = Grid.ParentToScreenX(Rect.Left);
  const int top = Grid.ParentToScreenY(Rect.Top);
  if (TDXTexture* picture = AsDXTexture(GetItemImage(Item.Def.Look))) {
    // Centres the picture with a nudge of one pixel left and, below, one down: a picture 30 wide
    // in a 38 pixel column starts at 8 / 2 - 1 = 3. One larger than the cell spills over its
    // edges.
    const int x = left + (Grid.ColWidth - picture->Width) / 2 - 1;
    const int y = top + (Grid.RowHeight - picture->Height) / 2 + 1;
    DrawImage(Surface, x, y, picture->GetClientRect(), picture, true);
    DrawSlotEffect(Surface, x, y, Item.Def.GlowKind, Item.Def.LockState);
  }
  TEffectItem effect;
  FindEffectItemByName(ItemName(Item), effect);
  if (effect.BagFrames > 0) {
    // The frame may be left over from another item in this cell with a longer animation, so an
    // index out of range restarts at 0.
    if (Anim.Frame < 0 || Anim.Frame >= effect.BagFrames) Anim.Frame = 0;
    // A frame lasts at least 150 ms, and one paint advances by one frame at most, so a pause in
    // painting skips nothing. With four frames the index runs 0, 1, 2, 3, 0.
    if (plat::clock::TicksSince(plat::clock::GetTickCount(), Anim.Tick) >= 150) {
      Anim.Tick = plat::clock::GetTickCount();
      Anim.Frame = Anim.Frame + 1 >= effect.BagFrames ? 0 : Anim.Frame + 1;
    }
    // px and py are filled by the lookup with the frame's own offset, which is added to the
    // effect's offset.
    int px = 0, py = 0;
    if (TDXTexture* frame = AsDXTexture(GetNamedLibImageXY(effect.BagLib, effect.BagStart + Anim.Frame, px, py)))
      DrawBlend(Surface, left + px + effect.BagX, top + py + effect.BagY, frame, true);
  }
  if (IsStackableKind(Item.Def.Kind) && Item.Def.StackMax >= 2) {
    const std::string count = std::to_string(Item.Dura);
    // The count is right-aligned to 31 pixels from the cell's left edge: text 12 wide starts at
    // 19.
    Surface->TextOutBordered(left + 31 - TImageFont::Instance().TextWidth(count), top + 19, count, 0xFFFFFF, 0, false);
  }
}

// Who is 1 for the player and 2 for the hero, and selects the hint item. An empty cell goes
// through here too, which replaces the previous MouseItem.
void ShowBagCellHint(IBagServices& Services, TDGrid& Grid, int ACol, int ARow, const TGameItem& Item, int Who) {
  TGameItem& hint = Who == 2 ? HeroHintItem : HintItem;
  MouseItem = Item;
  // Both globals must be set before BuildItemHint, which is not given the item as an argument.
  hint = Item;
  std::string title, text2, text3, text4, text5;
  bool usable = true;
  BuildItemHint(title, text2, text3, text4, text5, usable, Who);
  if (!title.empty()) {
    // A Dura of zero takes precedence over the usable flag in choosing the colour.
    const uint32_t color = Item.Dura == 0 ? 0x1515FF : usable ? 0xFFFFFF : 0x0000FF;
    // The hint kind is 2, raised by the socket count for wearable items: three sockets give 5.
    const int kind = IsWearableKind(Item.Def.Kind) && Item.Def.Sockets > 0 ? 2 + Item.Def.Sockets : 2;
    const int x = Grid.ParentToScreenX(Grid.GLeft + ACol * Grid.ColWidth);
    // Row + 1 puts the hint under the cell: row 0 of a grid at 21 gives 21 + 35 = 56, before
    // conversion to the screen.
    const int y = Grid.ParentToScreenY(Grid.GTop + (ARow + 1) * Grid.RowHeight);
    Services.ShowHintText(x, y, title + text2 + "\\" + text3 + "\\" + text4 + "\\" + text5, color, false, kind);
    BuildSetHint(Services, x, y, hint, Who, x >= GameScreenHeight / 2 - 20);
  }
  // Cleared last, because BuildSetHint still reads it; MouseItem keeps its copy.
  EmptyItem(hint);
}

// Returns 0 for anything that is not a count from 1 to 65535, so 0 doubles as the error value.
// "00012" gives 12, while "-5", "65536" and an empty text give 0.
int32_t ParseSplitCount(const std::string& Text) {
  // Five digits are enough for 65535 and cannot overflow the 32-bit result.
  if (Text.empty() || Text.size() > 5) return 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return 0;
  }
  const int32_t n = ParseIntDef(Text, 0);
  return n > 0 && n <= 0xFFFF ? n : 0;
}

// Owner tells the server whose bag is meant, 1 for the player and 2 for the hero. The stack in the
// bag is not changed here; the request only names it and the count.
void SplitBagStack(IBagServices& Services, const TGameItem& Item, uint16_t Owner) {
  std::string input;
  if (Services.RunMessageBox("请输入你需要拆分的物品数量：", kButtonsOkInput, input) != mrOk) return;  // cancelled
  const int32_t n = ParseSplitCount(input);
  if (n == 0) {
    std::string none;
    Services.RunMessageBox("您输入的数值不正确，请重新输入！", kButtonsOk, none);
    return;
  }
  // The cast below loses nothing, since ParseSplitCount has limited n to 16 bits.
  SplitCount = n;
  Services.SendSplitItem(Item.MakeIndex, static_cast<uint16_t>(n), Owner, ItemName(Item));
  // Restarts the five second wait that the Ctrl transfers and the refresh button check.
  ItemQueryTick = plat::clock::GetTickCount();
}

// The callbacks hold this, so the object must not move or go away while its controls can still
// fire. The buttons are set up from a table, and their handlers are attached after it.
TItemBag::TItemBag(TFrmDlg& Form, IBagServices& Services) : form_(Form), services_(Services) {
  DItemBag.Name = "DItemBag";
  DItemBag.Floating = true;
  DItemBag.Visible = false;
  DItemBag.GLeft = 0;
  DItemBag.GTop = 70;
  DItemBag.GWidth = 360;
  DItemBag.GHeight = 251;
  DItemBag.SetDParent(&Form.DBackground);
  DItemBag.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DItemBagDirectPaint(s, d); };
  DItemBag.OnMouseMove = [this](TDControl* s, TShiftState, int, int) { DItemBagMouseMove(s); };

  DItemGrid.Name = "DItemGrid";
  DItemGrid.Caption = "包攘";
  DItemGrid.ColCount = 8;
  DItemGrid.RowCount = 5;
  DItemGrid.ColWidth = 38;
  DItemGrid.RowHeight = 35;
  DItemGrid.GLeft = 25;
  DItemGrid.GTop = 21;
  DItemGrid.GWidth = 296;
  DItemGrid.GHeight = 173;
  DItemGrid.SetDParent(&DItemBag);
  DItemGrid.OnGridSelect = [this](TDControl* s, int c, int r, TShiftState sh) { DItemGridGridSelect(s, c, r, sh); };
  DItemGrid.OnGridMouseMove = [this](TDControl* s, int c, int r, TShiftState sh) {
    DItemGridGridMouseMove(s, c, r, sh);
  };
  DItemGrid.OnGridPaint = [this](TDControl* s, int c, int r, TRect rect, TDGridDrawState, TDXTexture* d) {
    DItemGridGridPaint(s, c, r, rect, d);
  };
  DItemGrid.OnDblClick = [this](TDControl* s) { DItemGridDblClick(s); };

  struct TButtonRow {
    TDButton* Button;
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Left, Top, Width, Height;
  };
  // For the two arrangement buttons the Hint is the label that gets painted, so changing the
  // Caption does not change what the player sees.
  const TButtonRow buttons[] = {
      {&DGold, "DGold", "金币", "", 14, 214, 36, 21},
      {&DCloseBag, "DCloseBag", "X", "", 334, 20, 14, 20},
      {&DArrangement, "DArrangement", "整理", "整理", 244, 203, 58, 26},
      {&DArrangementEx, "DArrangementEx", "仓库", "材料", 188, 203, 58, 26},
  };
  for (const TButtonRow& b : buttons) {
    b.Button->Name = b.Name;
    b.Button->Caption = b.Caption;
    b.Button->Hint = b.Hint;
    b.Button->GLeft = b.Left;
    b.Button->GTop = b.Top;
    b.Button->GWidth = b.Width;
    b.Button->GHeight = b.Height;
    b.Button->SetDParent(&DItemBag);
  }
  DGold.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DGoldDirectPaint(s, d); };
  DGold.OnClick = [this](TDControl* s, int, int) { DGoldClick(s); };
  Form.BindButton(DCloseBag, TFrmDlg::TButtonPainter::Select1);
  DCloseBag.OnClick = [this](TDControl* s, int, int) { DCloseBagClick(s); };
  for (TDButton* b : {&DArrangement, &DArrangementEx})
    b->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DArrangementDirectPaint(s, d); };
  DArrangement.OnClick = [this](TDControl* s, int, int) { DArrangementClick(s); };
  DArrangementEx.OnClick = [this](TDControl* s, int, int) { DArrangementExClick(s); };
}

// A window that cannot be found counts as closed, so a misspelt name silently reads as not shown.
bool TItemBag::Shown(const char* Name) const {
  TDControl* c = form_.FindControl(Name);
  return c && c->Visible;
}

// Handles a click by the first case that applies, with the hero's hand before the modifier keys
// and the player's own hand last. The mouse move handler calls it as well, to put down an item
// after a double click.
void TItemBag::DItemGridGridSelect(TDControl*, int ACol, int ARow, TShiftState Shift) {
  // Slots before kBagGridFirst are not reachable through the grid: column 2 of row 1 is 2 + 1 * 8
  // = 10 cells past it.
  const int s = ACol + ARow * DItemGrid.ColCount + kBagGridFirst;
  const bool inGrid = In(s, kBagGridFirst, kBagGridLast);
  // 1, 2. The hero's held item: equipment stays, anything else goes to the bag.
  if (HeroHoldingItem && (In(HeroHeldItemSource, -14, -1) || In(HeroHeldItemSource, -144, -131))) return;
  if (HeroHoldingItem && !ItemIsEmpty(HeroHeldItem)) {
    if (!ItemIsEmpty(WaitingItem.Item)) return;  // one move at a time
    WaitingItem = TWaitingItem{HeroHeldItemSource, HeroHeldItem};
    // The request reads HeroHeldItem, so it has to go out before the hand is cleared.
    services_.SendItemFromHeroBag(static_cast<uint8_t>(-(HeroHeldItemSource + 1)), HeroHeldItem.MakeIndex,
                                  ItemName(HeroHeldItem));
    HeroHoldingItem = false;
    EmptyItem(HeroHeldItem);
    ItemOpReady = false;
    return;
  }
  // 3. Shift: the item's link into the chat line.
  if ((Shift & plat::app::ssShift) && inGrid && !ItemIsEmpty(BagItems[s])) {
    if (form_.BarFamily && form_.BarFamily->Chat.DEditsay) {
      TDEdit& edit = *form_.BarFamily->Chat.DEditsay;
      edit.SetVisible(true);
      // The link is appended to what is already typed: an item named Sword with index 1234 adds
      // {Sword=1234}. The item stays in its cell.
      edit.SetText(edit.GetText() + "{" + ItemName(BagItems[s]) + "=" + std::to_string(BagItems[s].MakeIndex) + "}");
      edit.SetFocus();
    }
    return;
  }
  // 4. Ctrl: the item to the hero's bag.
  if ((Shift & plat::app::ssCtrl) && inGrid && MoreThanElapsed(ItemQueryTick, 5000) && HeroActor &&
      !ItemIsEmpty(BagItems[s])) {
    // The item remains in the bag when an earlier transfer to the hero is still pending.
    if (!ItemIsEmpty(HeroWaitingItem.Item)) return;
    HeroWaitingItem = TWaitingItem{s, BagItems[s]};
    services_.SendItemToHeroBag(static_cast<uint8_t>(s), BagItems[s].MakeIndex, ItemName(BagItems[s]));
    EmptyItem(BagItems[s]);
    ItemOpReady = false;
    return;
  }
  // Outside the grid's slots the click just tidies the bag; a held item stays in the hand.
  if (!inGrid) {
    ArrangeBag();
    return;
  }
  TGameItem& slot = BagItems[s];
  // 6. Pick up.
  if (!HoldingItem) {
    if (!ItemIsEmpty(slot)) {
      HoldingItem = true;
      // The slot is remembered so that a double click can tell whether the item came from the same
      // cell.
      HeldItemSource = s;
      HeldItem = slot;
      EmptyItem(slot);
      ItemClickSound(HeldItem.Def);
    }
    ArrangeBag();
    return;
  }
  // 7. Gold is put down by the gold button only.
  if (HeldItemSource == -97 || HeldItemSource == -98) return;
  // 8. Taken off through the server.
  if (IsTakeOffSource(HeldItemSource)) {
    if (!ItemIsEmpty(WaitingItem.Item)) return;
    WaitingItem = TWaitingItem{HeldItemSource, HeldItem};
    // The place is sent counted from zero: source -1 gives 0 and -3 gives 2. The clicked cell
    // plays no part.
    services_.SendTakeOffItem(static_cast<uint8_t>(-(HeldItemSource + 1)), HeldItem.MakeIndex, ItemName(HeldItem));
    EmptyItem(HeldItem);
    HoldingItem = false;
    ArrangeBag();
    return;
  }
  // 9. The window the item came from is told, then it is merged or placed.
  const int32_t src = HeldItemSource;
  // Each range counts down from its first source: -25 is trade place 5, -35 sell-off place 5, -75
  // stall place 5, and -250 below is spot 2. These calls must come before the merge or swap, which
  // replaces HeldItem and its source.
  if (TakeBacks && In(src, -29, -20)) TakeBacks->TakeBackTradeItem(HeldItem, -src - 20);
  if (TakeBacks && In(src, -39, -30)) TakeBacks->TakeBackSellOffItem(HeldItem, -src - 30);
  if (TakeBacks && In(src, -89, -70)) TakeBacks->TakeBackStallItem(HeldItem, -src - 70);
  if (In(src, -254, -248)) services_.SendTakeSpotItem(HeldItem, -(src + 248), CurMerchantId);
  // Stacks merge when bound state, variant and name agree and both are partly filled, so 30 of 100
  // meets 50 of 100; otherwise the two are swapped. The 500 ms limit keeps quick clicks from
  // sending a second merge.
  const bool merge = ItemOpReady && ItemIsEmpty(WaitingItem.Item) && src > 0 && !ItemIsEmpty(slot) &&
                     IsStackableKind(slot.Def.Kind) && slot.Def.Bound == HeldItem.Def.Bound &&
                     slot.Def.Variant == HeldItem.Def.Variant && slot.Def.Name.Str() == HeldItem.Def.Name.Str() &&
                     slot.Dura < slot.DuraMax && HeldItem.Dura < HeldItem.DuraMax && slot.Dura > 0 &&
                     HeldItem.Dura > 0 && MoreThanElapsed(UiClickTick, 500);
  if (merge) {
    UiClickTick = plat::clock::GetTickCount();
    ItemOpReady = false;
    // The held stack moves into WaitingItem, and the request reads it from there because the hand
    // is cleared first. The target stack's count is left for the server's answer.
    WaitingItem = TWaitingItem{src, HeldItem};
    EmptyItem(HeldItem);
    HoldingItem = false;
    services_.SendApplyItemToItem(slot.MakeIndex, WaitingItem.Item.Dura, 1, std::to_string(WaitingItem.Item.MakeIndex));
    ItemQueryTick = plat::clock::GetTickCount();
    ArrangeBag();
    return;
  }
  if (!ItemIsEmpty(slot)) {
    std::swap(slot, HeldItem);
    // The swapped-out item now counts as coming from this cell, so the next click treats it as an
    // ordinary bag item.
    HeldItemSource = s;
  } else {
    slot = HeldItem;
    EmptyItem(HeldItem);
    HoldingItem = false;
  }
  ArrangeBag();
}

void TItemBag::DItemGridGridMouseMove(TDControl* Sender, int ACol, int ARow, TShiftState Shift) {
  const int s = ACol + ARow * DItemGrid.ColCount + kBagGridFirst;
  if (BagAutoEquipArmed) {
    // The double click's second press is still down: its release is the
    // click that puts the item back, and the wear waits for it, so that
    // the release finds no item the server has meanwhile put in the cell.
    if (Shift & plat::app::ssLeft) return;
    // The first move after the release puts the item into the cell under the mouse and leaves the
    // flag armed; a later move, once the hand is empty and 100 ms have passed, sends the wear and
    // disarms it.
    if (HoldingItem) {
      DItemGridGridSelect(Sender, ACol, ARow, Shift);
    } else if (MoreThanElapsed(AutoEquipTick, 100)) {
      AutoEquipTick = plat::clock::GetTickCount();
      services_.EquipFromBag(1, s);
      BagAutoEquipArmed = false;
    }
    return;
  }
  services_.ClearHintText();
  if (!In(s, kBagGridFirst, kBagGridLast)) return;
  TGameItem& slot = BagItems[s];
  const bool right = Shift & plat::app::ssRight;
  // Tested ahead of the plain right button, so that Shift splits the stack instead of sending it
  // to the hero.
  if (right && (Shift & plat::app::ssShift) && IsStackableKind(slot.Def.Kind) && slot.Dura >= 2 && !ItemIsEmpty(slot)) {
    SplitBagStack(services_, slot, 1);
    return;
  }
  if (right && !ItemIsEmpty(slot) && !HoldingItem && HeroActor) {
    // One transfer at a time: the next waits for the answer to this one.
    if (!ItemIsEmpty(HeroWaitingItem.Item)) return;
    // The slot and a copy of the item are recorded before the cell is emptied.
    HeroWaitingItem = TWaitingItem{s, slot};
    services_.SendItemToHeroBag(static_cast<uint8_t>(s), slot.MakeIndex, ItemName(slot));
    EmptyItem(slot);
    return;
  }
  ShowBagCellHint(services_, DItemGrid, ACol, ARow, slot, 1);
}

void TItemBag::DItemGridGridPaint(TDControl*, int ACol, int ARow, const TRect& Rect, TDXTexture* dsurface) {
  const int s = ACol + ARow * DItemGrid.ColCount + kBagGridFirst;
  if (!In(s, kBagGridFirst, kBagGridLast)) return;
  // The animation state is found by the same index as the item, so both must keep the same
  // numbering.
  DrawBagCell(DItemGrid, Rect, BagItems[s], BagSlotAnim[static_cast<size_t>(s)], dsurface);
}

void TItemBag::DItemGridDblClick(TDControl*) {
  const int s = DItemGrid.SelCol + DItemGrid.SelRow * DItemGrid.ColCount + kBagGridFirst;
  if (!In(s, kBagGridFirst, kBagGridLast)) return;
  // The double click event carries no shift state, so the key is asked for here.
  const bool ctrl = services_.CtrlHeld();
  TGameItem& slot = BagItems[s];
  if (!ItemIsEmpty(slot)) {
    if (ctrl) {
      const TGameItem item = slot;
      EmptyItem(slot);
      // If the item cannot be added again it goes back to its old cell, so it is not lost.
      if (!AddBagItem(item, false)) slot = item;
    } else if (slot.Def.Kind <= 4 || slot.Def.Kind == 31) {
      services_.EatItem(s);
    }
    return;
  }
  // Gold picked up with the gold button cannot be used or worn.
  if (!HoldingItem || ItemIsEmpty(HeldItem) || HeldItemSource == -98) return;
  if (ctrl) {
    if (AddBagItem(HeldItem, false)) {
      EmptyItem(HeldItem);
      HoldingItem = false;
    }
    return;
  }
  const int kind = HeldItem.Def.Kind;
  // Kinds up to 4 are used only when the double click is on the cell they came from; kinds 48, 50,
  // 51, and 60 with a nonzero Shape are used wherever the held item is. The remaining kinds are
  // armed for wearing.
  if ((HeldItemSource == s && kind <= 4) || slot.Def.Kind == 31 || kind == 48 || kind == 50 || kind == 51 ||
      (kind == 60 && HeldItem.Def.Shape != 0)) {
    // -1 stands for the held item instead of a bag slot.
    services_.EatItem(-1);
  } else {
    BagAutoEquipArmed = true;
  }
}

void TItemBag::DItemBagDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  if (!PlayerActor) return;
  // The picture goes first so that the gold amount is drawn over it.
  PaintPictureAt(Sender, dsurface, 0);
  if (!dsurface) return;
  std::string gold;
  FormatThousands(PlayerActor->Gold, gold);
  dsurface->TextOutBordered(DItemBag.ParentToScreenX(DItemBag.GLeft) + 72,
                            DItemBag.ParentToScreenY(DItemBag.GTop) + 208, gold, 0xFFFFFF, 0, false);
}

void TItemBag::DItemBagMouseMove(TDControl*) { services_.ClearHintText(); }

// Works as a toggle: with an empty hand it picks gold up, with gold in the hand it puts it down,
// and with any other item held it does nothing. The player's amount is not changed by either.
void TItemBag::DGoldClick(TDControl*) {
  if (!PlayerActor) return;
  if (!HoldingItem) {
    if (PlayerActor->Gold <= 0) return;
    services_.PlaySound(kGoldSound);
    HoldingItem = true;
    HeldItemSource = -98;
    ZeroItem(HeldItem);
    // The name is what makes the zeroed item count as held, so the transfer code accepts it; at
    // most 14 bytes of it are used.
    HeldItem.Def.Name.Assign(GoldName.substr(0, 14));
  } else if (HeldItemSource == -97 || HeldItemSource == -98) {
    // Gold from the trade window (-97) has to be reported back to it, while gold from the button
    // (-98) needs nothing more than clearing the hand.
    const bool fromTrade = HeldItemSource == -97;
    HoldingItem = false;
    EmptyItem(HeldItem);
    if (fromTrade && TakeBacks) TakeBacks->TakeBackTradeGold();
  }
}

void TItemBag::DGoldDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  if (PlayerActor) PaintPictureAt(Sender, dsurface, 0);
}

void TItemBag::DCloseBagClick(TDControl*) { DItemBag.SetVisible(false); }

// A refresh is refused while one of the listed windows is open or the wait has not passed. The
// first open window in table order decides the message, and a refusal leaves ItemQueryTick
// untouched, so it does not lengthen the wait.
void TItemBag::DArrangementClick(TDControl*) {
  struct TRefusal {
    const char* Window;
    const char* Line;
  };
  static constexpr TRefusal kRefusals[] = {
      {"Dayswere", "请关闭精炼窗口在刷新背包..."},    {"DMosaic", "请关闭宝石镶嵌窗口在刷新背包..."},
      {"DWBooth", "请关闭摊位窗口在刷新背包..."},     {"DFitinto", "请关闭融合窗口在刷新背包..."},
      {"DStrengthen", "请关闭强化窗口在刷新背包..."}, {"DWSellOff", "请关闭寄售窗口在刷新背包..."},
      {"DSellDlg", "请关闭出售在刷新背包..."},        {"DDealDlg", "请关闭交易在刷新背包..."},
  };
  const uint32_t back = static_cast<uint32_t>(PaletteColor(219, 0));
  for (const TRefusal& r : kRefusals) {
    if (Shown(r.Window)) {
      services_.AddChatLine(r.Line, kRefusalColor, back);
      return;
    }
  }
  // Splits and merges restart the same tick, so a refresh shortly after one of them is refused
  // too.
  if (!MoreThanElapsed(ItemQueryTick, 5000) || (PlayerActor && PlayerActor->Dead)) {
    services_.AddChatLine("请稍后使用刷新功能...", kRefusalColor, back);
    return;
  }
  ItemQueryTick = plat::clock::GetTickCount();
  EmptyItem(UsedStackItem);
  // Each bag's contents are requested only when its window is visible.
  if (DItemBag.Visible) services_.SendBagContents();
  if (Shown("DHeroItemBag")) services_.SendHeroBagContents();
}

void TItemBag::DArrangementExClick(TDControl*) {
  // Clicks within 10 ms of the last command are dropped without a message.
  if (!MoreThanElapsed(LastCommandClickTick, 10)) return;
  LastCommandClickTick = plat::clock::GetTickCount();
  services_.SendMenuCommand("@MaterialWarehouse");
}

void TItemBag::DArrangementDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  auto* button = dynamic_cast<TDButton*>(Sender);
  if (!button) return;
  const bool pressed = button->Pressed;
  // The pressed picture directly follows the normal one in the library.
  PaintPictureAt(Sender, dsurface, pressed ? 1 : 0);
  if (!dsurface) return;
  const int x = Sender->ParentToScreenX(Sender->GLeft);
  const int y = Sender->ParentToScreenY(Sender->GTop);
  const uint32_t color = pressed ? 0x71C4F8 : Sender->IsMouseOver() ? 0xCCE9FC : 0x9CD7FD;
  const int width = TImageFont::Instance().TextWidth(Sender->Hint);
  // The label is centred on x + 28 and moves one pixel right and down when pressed: a 24 pixel
  // text starts at x + 16, or x + 17 when pressed.
  dsurface->TextOutBordered(x + (pressed ? 29 : 28) - width / 2, y + (pressed ? 7 : 6), Sender->Hint, color, 0, false);
}
