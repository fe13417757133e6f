/*
 * Runs the gem inlay on two sets of eight items: MosaicItems, with the equipment at index 0 and
 * the gems at 1 to 7, and MosaicSentItems, the copies kept while a request is out. Clicks move
 * items between the held item and MosaicItems, and the equipment put into slot 0 decides how many
 * gem slots show. OK moves the slots into the sent copies, sets MosaicAwaiting and sends the ids;
 * ServerItems ends the wait and settles the slots from the answer. Painters and hints read the
 * same items, with the equipment's Gems words telling which sockets are filled.
 */
#include "client/windows/features/gem_inlay_window.h"

#include <cstring>
#include <utility>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/name_tables.h"
#include "client/state/palette.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/features/feature_drawing.h"
#include "client/windows/features/feature_requests.h"
#include "client/windows/features/item_slots.h"
#include "client/windows/features/refine_window.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

namespace {

bool In(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Equipment kinds and the byte of the gem record whose value must be 0.
struct TGemRule {
  // Unused places are 0, which GemAllowedIn skips, so kind 0 cannot have a rule.
  uint8_t Kinds[4];
  int Offset;
};
constexpr TGemRule kGemRules[] = {
    {{5, 6}, 28},       {{10, 11}, 30},     {{30}, 32},  {{19, 20, 21}, 34}, {{15, 16}, 36},      {{24, 26}, 38},
    {{22, 23}, 40},     {{54, 64}, 42},     {{52, 62}, 44}, {{53, 55, 56, 63}, 46}, {{61}, 48},
};

uint16_t GemWord(const TGameItem& Equipment, int Socket) { return Equipment.Def.Gems[Socket]; }

void CenteredPicture(TDXTexture* Surface, const TDControl& Slot, IImageTexture* Image) {
  if (TDXTexture* p = AsDXTexture(Image))
    DrawImage(Surface, ScreenLeft(Slot) + (Slot.GWidth - p->Width) / 2 + 2,
              ScreenTop(Slot) + (Slot.GHeight - p->Height) / 2 + 3, p->GetClientRect(), p, true);
}

}  // namespace

// Each table entry is the picture of level 0, and levels above 6 share the picture of level 6.
// Types 16 to 224 go in steps of 15: type 30 at level 9 takes entry 30 / 15 - 1 = 1, giving 1989 +
// 6 = 1995. Types 0, 14, 15 and 225 to 250 give 0.
int32_t GemImageIndex(uint8_t Type, uint8_t Level) {
  static constexpr int32_t kLow[] = {1799, 1809, 1819, 1829, 1839, 1849, 1859, 1909, 1889, 1899, 1919, 1939, 1949};
  static constexpr int32_t kHigh[] = {1999, 1789, 1879, 2029, 2039};
  static constexpr int32_t kByFifteen[] = {1979, 1989, 1999, 2009, 2019, 2029, 2039,
                                           1969, 1889, 1899, 1919, 1939, 1949, 1949};
  const int32_t l = Level < 6 ? Level : 6;
  if (In(Type, 1, 13)) return kLow[Type - 1] + l;
  if (In(Type, 251, 255)) return kHigh[Type - 251] + l;
  if (In(Type, 16, 224)) return kByFifteen[Type / 15 - 1] + l;
  return 0;
}

// The first rule naming the kind decides, and a kind without a rule takes any gem. For kind 5 the
// gem is allowed if the 16-bit value at offset 28 is 0. The offsets are tied to the layout of
// TGameItem and must change with it.
bool GemAllowedIn(const TGameItem& Gem, uint8_t EquipmentKind) {
  for (const TGemRule& rule : kGemRules) {
    for (uint8_t k : rule.Kinds) {
      if (k == 0 || k != EquipmentKind) continue;
      uint16_t value = 0;
      // Copied bytewise because the value need not be aligned within the record.
      std::memcpy(&value, reinterpret_cast<const unsigned char*>(&Gem) + rule.Offset, sizeof value);
      return value == 0;
    }
  }
  return true;
}

// The handlers keep this and a reference to Form, so both must outlive the widgets.
TGemInlayWindow::TGemInlayWindow(TFrmDlg& Form, IBarOverlay& Overlay) : overlay_(Overlay) {
  auto sound = [&Form](TDControl* s, TClickSound k) { Form.DLoginNewClickSound(s, k); };
  DMosaic = widgets_.Add<TDWindow>(&Form.DBackground, "DMosaic");
  DMosaic->Caption = "镶嵌";
  DMosaic->Floating = true;
  DMosaic->Visible = false;
  DMosaic->EnableFocus = false;
  DMosaic->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DMosaicDirectPaint(s); };
  for (int i = 0; i < 8; ++i) {
    TDButton* b = widgets_.Add<TDButton>(DMosaic, "DMosaic" + std::to_string(i + 1));
    b->Tag = i;
    b->OnClick = [this, i](TDControl*, int, int) { DMosaicSlotClick(i); };
    b->OnDirectPaint = [this, i](TDControl*, TDXTexture* s) { DMosaicSlotDirectPaint(i, s); };
    b->OnMouseMove = [this, i](TDControl*, TShiftState, int, int) { DMosaicSlotMouseMove(i); };
    DMosaicSlots[i] = b;
  }
  DMosaicOK = widgets_.Add<TDButton>(DMosaic, "DMosaicOK");
  DMosaicOK->Caption = "确定";
  DMosaicOK->Hint = "宝石镶嵌";
  DMosaicOK->ClickCount = csNorm;
  DMosaicOK->OnClickSound = sound;
  DMosaicOK->OnClick = [this](TDControl*, int, int) { DMosaicOKClick(); };
  DMosaicOK->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DMosaicOKDirectPaint(s); };
  DMosaicClose = widgets_.Add<TDButton>(DMosaic, "DMosaicClose");
  DMosaicClose->Caption = "x";
  DMosaicClose->ClickCount = csNorm;
  DMosaicClose->OnClickSound = sound;
  DMosaicClose->OnClick = [this](TDControl*, int, int) { DMosaicCloseClick(); };
  DMosaicClose->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DMosaicCloseDirectPaint(*DMosaicClose, s); };
  // Registered last, since PlaceSocketButton needs all eight slots to exist. The destructor takes
  // the registration back so that no pointer to a dead window remains.
  SetMosaicSocketButtons(this);
}

TGemInlayWindow::~TGemInlayWindow() { SetMosaicSocketButtons(nullptr); }

// Gem slots get no place here; PlaceSocketButton gives them one when they are shown.
void TGemInlayWindow::ApplyLayout() {
  DMosaic->SetImage(FeatureLib(LibraryId::ui), 153);
  DMosaic->GLeft = 100;
  DMosaic->GTop = 180;
  DMosaicOK->SetImage(FeatureLib(LibraryId::ui), 151);
  DMosaicOK->GLeft = 117;
  DMosaicOK->GTop = 158;
  DMosaicClose->SetImage(FeatureLib(LibraryId::ui), 0);
  DMosaicClose->GLeft = 283;
  DMosaicClose->GTop = 37;
  TDButton& equipment = *DMosaicSlots[0];
  equipment.GLeft = 134;
  equipment.GTop = 49;
  equipment.GWidth = 34;
  equipment.GHeight = 31;
}

void TGemInlayWindow::Open() {
  DMosaic->GLeft = 100;
  DMosaic->GTop = 180;
  DMosaic->SetVisible(true);
  HideGemSlots();
}

void TGemInlayWindow::HideGemSlots() {
  for (int i = 1; i < 8; ++i) DMosaicSlots[i]->SetVisible(false);
}

// Index counts sockets from 0, so it maps to slots 1 to 7, and other values are ignored. Index 0
// starts a new layout by hiding the old one, so it must be placed first.
void TGemInlayWindow::PlaceSocketButton(int Index, int Left, int Top, int Width, int Height) {
  if (Index < 0 || Index > 6) return;
  if (Index == 0) HideGemSlots();
  TDButton& b = *DMosaicSlots[Index + 1];
  b.GLeft = Left;
  b.GTop = Top;
  b.GWidth = Width;
  b.GHeight = Height;
  b.SetVisible(true);
}

void TGemInlayWindow::LayOutGemSlots(int N) {
  if (N >= 2 && N <= 7) {
    // The row is centred on the equipment slot with 40 pixels between slots: three sockets start
    // at 134 - 40 = 94 and stand at 94, 134 and 174.
    for (int i = 0; i < N; ++i) PlaceSocketButton(i, 134 - 20 * (N - 1) + 40 * i, 99, 34, 31);
  } else {
    PlaceSocketButton(0, 134, 99, 34, 31);
  }
}

// The answer releases the sent copies and allows the next request. A Param of 8 also starts the
// animation over the equipment slot.
void TGemInlayWindow::ServerItems(uint16_t Param, const TGameItem (&Items)[8]) {
  if (Param == 8) MosaicAnimFrame = 1;
  for (TGameItem& sent : MosaicSentItems) ZeroItem(sent);
  MosaicAwaiting = false;
  for (int i = 0; i < 8; ++i) SettleCraftSlot(MosaicItems[i], Items[i]);
}

void TGemInlayWindow::CloseWindows() {
  DMosaic->SetVisible(false);
  for (int i = 0; i < 8; ++i) {
    ZeroItem(MosaicItems[i]);
    ZeroItem(MosaicSentItems[i]);
  }
  MosaicAwaiting = false;
}

bool TGemInlayWindow::AnyGem() const { return AnyItem(MosaicItems + 1, 7); }

// With empty hands this picks the slot's item up, otherwise it puts the held item down or swaps
// it. The source code written to HeldItemSource is -47 for the equipment down to -54 for the last
// gem.
void TGemInlayWindow::DMosaicSlotClick(int Slot) {
  TGameItem& slot = MosaicItems[Slot];
  if (!HoldingItem) {
    if (ItemIsEmpty(slot)) return;
    ItemClickSound(slot.Def);
    // An item may still be in HeldItem although HoldingItem is false; picking up now would
    // overwrite it.
    if (!ItemIsEmpty(HeldItem)) return;
    if (Slot == 0) {
      HideGemSlots();
      // Gems were chosen for this equipment and their slots are now hidden, so they go back to the
      // bag.
      ReturnSlotsToBag(MosaicItems + 1, 7);
    }
    HoldingItem = true;
    HeldItemSource = -47 - Slot;
    HeldItem = slot;
    EmptyItem(slot);
    return;
  }
  if (SlotRefusesSource(HeldItemSource, -54, -47)) return;
  if (Slot == 0) {
    HideGemSlots();
    if (HeldItem.Def.Sockets == 0) return;
    LayOutGemSlots(HeldItem.Def.Sockets);
  } else {
    if (HeldItem.Def.Kind != 45 || HeldItem.Def.Shape == 0) return;
    // The kind check needs equipment in slot 0 and is skipped without it.
    if (!ItemIsEmpty(MosaicItems[0]) && !GemAllowedIn(HeldItem, MosaicItems[0].Def.Kind)) {
      overlay_.AddChatLine("[失败]:不允许使用此宝石镶嵌,请使用其他宝石！", 0xFFFFFF,
                           static_cast<uint32_t>(PaletteColor(219, 0)));
      return;
    }
  }
  ItemClickSound(HeldItem.Def);
  if (ItemIsEmpty(slot)) {
    slot = HeldItem;
    EmptyItem(HeldItem);
    HoldingItem = false;
    return;
  }
  std::swap(slot, HeldItem);
  // The swapped-out item now in hand came from this slot, so its source must be updated.
  HeldItemSource = -47 - Slot;
  // The gems were checked against the previous equipment and must not stay for the new one.
  if (Slot == 0) ReturnSlotsToBag(MosaicItems + 1, 7);
}

void TGemInlayWindow::DMosaicOKClick() {
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, UiClickTick, 300)) return;
  // The tick is set before the other checks, so a click that sends nothing also blocks the next
  // 300 ms.
  UiClickTick = now;
  if (MosaicAwaiting || !AnyGem()) return;
  CopySentItems(MosaicItems, MosaicSentItems, 8);
  for (TGameItem& slot : MosaicItems) EmptyItem(slot);
  MosaicAwaiting = true;
  // The ids come from the sent copies because the slots have just been emptied.
  if (FeatureRequestsHost) FeatureRequestsHost->SendMosaic(JoinMakeIndexes(MosaicSentItems, 8));
}

void TGemInlayWindow::DMosaicCloseClick() {
  DMosaic->SetVisible(false);
  // Items already sent are not in these slots, so closing the window leaves them waiting for the
  // server.
  ReturnSlotsToBag(MosaicItems, 8);
}

void TGemInlayWindow::DMosaicSlotMouseMove(int Slot) {
  overlay_.ClearHintText();
  std::string empty = "可放置宝石系列";
  if (Slot == 0) {
    empty = "可放置带插孔的装备";
  } else {
    // The low byte is the gem's type and the high byte its level: 0x0302 is type 2 at level 3.
    // Slot 1 reads Gems[0], and a type of 0 means an empty socket.
    const uint16_t word = GemWord(MosaicItems[0], Slot - 1);
    if ((word & 0xFF) > 0) {
      std::string gem;
      GetGemText(static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8), gem);
      empty = "已经镶嵌宝石\\" + gem + "\\可以放置宝石替代";
    }
  }
  ShowSlotItemHint(overlay_, *DMosaicSlots[Slot], MosaicItems[Slot], 40, empty);
}

void TGemInlayWindow::DMosaicDirectPaint(TDXTexture* Surface) {
  DrawPic(Surface, DMosaic->ImageLibrary, DMosaic->ImageIndex, ScreenLeft(*DMosaic), ScreenTop(*DMosaic));
}

void TGemInlayWindow::DMosaicSlotDirectPaint(int Slot, TDXTexture* Surface) {
  TDButton& b = *DMosaicSlots[Slot];
  const int32_t x = ScreenLeft(b), y = ScreenTop(b);
  THGImages* ui = FeatureLib(LibraryId::ui);
  if (Slot == 0) {
    DrawSlotItem(Surface, b, MosaicItems[0], 2, 3, 31, 19);
    if (MosaicAnimFrame <= 0) return;
    const uint32_t now = plat::clock::GetTickCount();
    // The animation moves on during painting, at most one frame per paint and after more than 200
    // ms. Frames 1 to 7 show pictures 170 to 176, then 0 stops it.
    if (MoreThanElapsed(now, MosaicAnimTick, 200)) {
      MosaicAnimTick = now;
      if (++MosaicAnimFrame > 7) MosaicAnimFrame = 0;
    }
    CenteredPicture(Surface, b, GetLibImage(ui, 169 + MosaicAnimFrame));
    return;
  }
  DrawPic(Surface, ui, 154, x, y);
  const uint8_t kind = MosaicItems[0].Def.Kind;
  DrawPic(Surface, FeatureLib(LibraryId::Items), kind == 5 || kind == 6 ? 1782 : kind == 10 || kind == 11 ? 1781 : 1780,
          x + 3, y + 3);
  // A newly placed gem covers the one already set in the socket, which is drawn only while the
  // slot is empty.
  if (!ItemIsEmpty(MosaicItems[Slot])) {
    DrawSlotItem(Surface, b, MosaicItems[Slot], 2, 3, 31, 19);
    DrawPic(Surface, ui, 155, x, y);
    return;
  }
  const uint16_t word = GemWord(MosaicItems[0], Slot - 1);
  if ((word & 0xFF) > 0) {
    CenteredPicture(Surface, b, GetItemImage(static_cast<uint16_t>(GemImageIndex(word & 0xFF, word >> 8))));
    DrawPic(Surface, ui, 147, x, y);
  }
}

void TGemInlayWindow::DMosaicOKDirectPaint(TDXTexture* Surface) {
  TDButton& b = *DMosaicOK;
  const int32_t x = ScreenLeft(b), y = ScreenTop(b);
  uint32_t color = kCaptionDisabled;
  int32_t a = 36;
  if (AnyGem()) {
    if (b.Pressed) {
      DrawPic(Surface, b.ImageLibrary, b.ImageIndex + 1, x, y);
      color = kCaptionPressed;
      a = 37;
    } else {
      DrawPic(Surface, b.ImageLibrary, b.ImageIndex, x, y);
      color = b.IsMouseOver() ? kCaptionOver : kCaptionNormal;
    }
  } else {
    DrawPic(Surface, b.ImageLibrary, b.ImageIndex, x, y);
  }
  // One value moves the caption both ways: 36 centres it at x + 36 and y + 6, and 37 shifts it one
  // pixel right and down while pressed.
  TextBordered(Surface, x + a - TextWidth(b.Hint) / 2, y + a - 30, b.Hint, color);
}
