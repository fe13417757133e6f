/*
 * Runs the belt, whose buttons show and change the first entries of BagItems. A button's Tag is
 * its slot index, and SlotOf checks it before the handlers touch the array. Moving the mouse shows
 * an item hint or splits a stack; a click picks up, places, swaps or merges; a double click uses
 * an item. The item on the mouse lives in HoldingItem, HeldItem and HeldItemSource, which have to
 * change together. Splits, merges and uses go out through the requests, while picking up, placing
 * and swapping only change local records.
 */
#include "client/windows/belt.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/bar_requests.h"
#include "client/windows/bar_state.h"
#include "client/windows/msg_dlg_buttons.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"
#include "shared/number_helpers.h"

namespace {

constexpr int kButtonsOk = 4;
// The OK bit 4 plus the input line bit 16.
constexpr int kButtonsOkInput = 20;

// The slot of a belt button; -1 for a Tag outside the belt.
int32_t SlotOf(const TDControl* Sender) {
  return Sender && Sender->Tag >= 0 && Sender->Tag < kBeltSlots ? Sender->Tag : -1;
}

}  // namespace

TBelt::TBelt(IBarRequests& Requests, IBarOverlay& Overlay) : requests_(Requests), overlay_(Overlay) {}

void TBelt::Create(TDControl* Parent) {
  for (int i = 0; i < kBeltSlots; ++i) {
    auto& b = DBelt[static_cast<size_t>(i)];
    b = std::make_unique<TDButton>();
    b->Name = "DBelt" + std::to_string(i + 1);
    b->Tag = i;
    b->GWidth = 32;
    b->GHeight = 29;
    b->SetDParent(Parent);
    b->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DBelt1DirectPaint(s, d); };
    b->OnMouseMove = [this](TDControl* s, TShiftState sh, int, int) { DBelt1MouseMove(s, sh); };
    b->OnClick = [this](TDControl* s, int, int) { DBelt1Click(s); };
    b->OnDblClick = [this](TDControl* s) { DBelt1DblClick(s); };
  }
  // Kept for ShowHint, which works out the hint's place from the bar's position.
  DBottom = Parent;
}

void TBelt::DBelt1DirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int32_t t = SlotOf(Sender);
  if (t < 0) return;
  const TGameItem& item = BagItems[t];
  if (ItemIsEmpty(item)) return;
  if (TDXTexture* picture = AsDXTexture(GetItemImage(item.Def.Look))) {
    // Centres the picture, then shifts it 4 left and 8 down. In the 32 x 29 button a 24 x 21
    // picture lands at GLeft + 0 and GTop + 12.
    const int32_t x = Sender->ParentToScreenX((Sender->GWidth - picture->Width) / 2 + Sender->GLeft - 4);
    const int32_t y = Sender->ParentToScreenY((Sender->GHeight - picture->Height) / 2 + Sender->GTop + 8);
    DrawImage(Surface, x, y, picture->GetClientRect(), picture, true);
  }
  // For stackable kinds Dura holds the number of pieces. The count is right-aligned to GLeft + 27,
  // so a text 12 pixels wide starts at GLeft + 15.
  if (IsStackableKind(item.Def.Kind) && item.Def.StackMax >= 2) {
    const std::string count = std::to_string(item.Dura);
    const int32_t right = Sender->ParentToScreenX(Sender->GLeft + 27);
    Surface->TextOutBordered(right - TImageFont::Instance().TextWidth(count), Sender->ParentToScreenY(Sender->GTop + 24),
                             count, 0xFFFFFF, 0, false);
  }
}

// Returns 0 for refused input. Only digits pass, five at most, which keeps the parsed number
// small. The count must stay below the stack so that something remains: for a stack of 10, "3"
// gives 3, while "10", "0" and "-3" give 0.
int32_t TBelt::CheckSplitCount(const std::string& Text, int32_t StackCount) {
  if (Text.empty() || Text.size() > 5) return 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return 0;
  }
  const int32_t n = ParseIntDef(Text, 0);
  if (n <= 0 || n >= kSplitCountLimit || n >= StackCount) return 0;
  return n;
}

void TBelt::SplitStack(int32_t Slot) {
  // A copy, so the id, count and name stay those of the stack the player was asked about, even if
  // the slot changes while the box is open.
  const TGameItem item = BagItems[Slot];
  std::string input;
  if (requests_.RunMessageBox("请输入你需要拆分的物品数量：", kButtonsOkInput, input) != mrOk) return;  // cancelled
  const int32_t n = CheckSplitCount(input, item.Dura);
  if (n == 0) {
    std::string none;
    requests_.RunMessageBox("您输入的数值不正确，请重新输入！", kButtonsOk, none);
    return;
  }
  SplitCount = n;
  requests_.SendSplitItem(item.MakeIndex, static_cast<uint16_t>(n), ItemName(item));
  ItemQueryTick = plat::clock::GetTickCount();
}

void TBelt::ShowHint(TDControl* Sender, int32_t Slot) {
  const TGameItem& item = BagItems[Slot];
  // Both globals are set before BuildItemHint, which is passed no item.
  MouseItem = item;
  HintItem = item;
  std::string title, text2, text3, text4, text5;
  bool usable = true;
  BuildItemHint(title, text2, text3, text4, text5, usable, 1);
  if (title.empty()) return;
  const std::string text = title + text2 + "\\" + text3 + "\\" + text4 + "\\" + text5;
  // A Dura of 0 keeps this light red whether or not the item is usable; otherwise usable is white
  // and unusable is pure red.
  uint32_t color = 0x1515FF;
  if (item.Dura != 0) color = usable ? 0xFFFFFF : 0x0000FF;
  const int32_t barX = DBottom ? DBottom->ParentToScreenX(DBottom->GLeft) : 0;
  const int32_t barY = DBottom ? DBottom->ParentToScreenY(DBottom->GTop) : 0;
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft) + barX;
  // When the bar's top is 252 above the foot of the screen, barY, GameScreenHeight and 252 cancel
  // out. A button at 560 with a hint 100 high then gives y = 460.
  const int32_t y = Sender->ParentToScreenY(Sender->GTop) + barY - GameScreenHeight - overlay_.HintHeight(text, 2) + 252;
  overlay_.ShowHintText(x, y, text, color, false, 2);
}

void TBelt::DBelt1MouseMove(TDControl* Sender, TShiftState Shift) {
  overlay_.ClearHintText();
  const int32_t t = SlotOf(Sender);
  if (t < 0 || ItemIsEmpty(BagItems[t])) return;
  const TGameItem& item = BagItems[t];
  // Splitting needs Shift and the right button held during the move, and at least two pieces, as
  // CheckSplitCount accepts nothing for a single one.
  const bool splitKeys = (Shift & plat::app::ssShift) && (Shift & plat::app::ssRight);
  if (splitKeys && IsStackableKind(item.Def.Kind) && item.Dura >= 2) {
    SplitStack(t);
    return;
  }
  ShowHint(Sender, t);
}

void TBelt::DBelt1Click(TDControl* Sender) {
  overlay_.ClearHintText();
  const int32_t t = SlotOf(Sender);
  if (t < 0) return;
  TGameItem& slot = BagItems[t];
  if (!HoldingItem) {
    // Nothing is picked up while the hero side holds an item or when the slot is empty.
    if (HeroHoldingItem || ItemIsEmpty(slot)) return;
    ItemClickSound(slot.Def);
    HoldingItem = true;
    HeldItemSource = t;
    // The record must be copied to the mouse before the slot is emptied, or the item would be
    // lost.
    HeldItem = slot;
    ZeroItem(slot);
    return;
  }
  if (HeldItemSource == -97 || HeldItemSource == -98) return;
  // A refused item stays on the mouse. Kinds above 3 are turned away, as is kind 2 with NeedKind
  // 1.
  if (HeldItem.Def.Kind > 3 || (HeldItem.Def.Kind == 2 && HeldItem.Def.NeedKind == 1)) return;
  // Both stacks must match in name, Bound and Variant and be neither empty nor full, with no
  // operation pending and over 500 ms since the last one. If a condition fails, the click becomes
  // a swap or a plain placing.
  const bool merge = ItemOpReady && HeldItemSource > 0 && IsStackableKind(slot.Def.Kind) &&
                     slot.Def.Bound == HeldItem.Def.Bound && slot.Def.Name.SameAs(HeldItem.Def.Name) &&
                     slot.Def.Variant == HeldItem.Def.Variant && slot.Dura < slot.DuraMax &&
                     HeldItem.Dura < HeldItem.DuraMax && slot.Dura > 0 && HeldItem.Dura > 0 &&
                     MoreThanElapsed(UiClickTick, 500);
  if (merge) {
    UiClickTick = plat::clock::GetTickCount();
    ItemOpReady = false;
    // Keeps the held item while the merge is pending. The request below reads it from here because
    // HeldItem is emptied first.
    WaitingItem = TWaitingItem{HeldItemSource, HeldItem};
    ZeroItem(HeldItem);
    HoldingItem = false;
    requests_.SendApplyItemToItem(slot.MakeIndex, WaitingItem.Item.Dura, 1,
                                  std::to_string(WaitingItem.Item.MakeIndex));
    ItemQueryTick = plat::clock::GetTickCount();
  } else if (!ItemIsEmpty(slot)) {
    // HoldingItem stays true: the slot's former item is now on the mouse, with this slot as its
    // source.
    std::swap(slot, HeldItem);
    HeldItemSource = t;
  } else {
    slot = HeldItem;
    ZeroItem(HeldItem);
    HoldingItem = false;
  }
}

void TBelt::DBelt1DblClick(TDControl* Sender) {
  const int32_t t = SlotOf(Sender);
  if (t < 0) return;
  const TGameItem& slot = BagItems[t];
  if (!ItemIsEmpty(slot)) {
    // The item is still in its slot, so it is used by slot number.
    if (slot.Def.Kind <= 4 || slot.Def.Kind == 31) requests_.EatItem(t);
    return;
  }
  // Only an item really on the mouse is used: an emptied record keeps its kind.
  if (!HoldingItem || ItemIsEmpty(HeldItem)) return;
  // Reached with an empty slot, for instance when a first click has lifted the item. A kind 2 item
  // taken from slot 3 is used on button 3 but not on an empty button 4; kind 31 is used on
  // whichever empty button is double-clicked.
  if ((HeldItemSource == t && HeldItem.Def.Kind <= 4) || HeldItem.Def.Kind == 31) {
    // Set before the call, because -1 tells EatItem only that the item is on the mouse, not which
    // slot was clicked.
    EatFromBeltSlot = t;
    requests_.EatItem(-1);
  }
}
