/*
 * Turns item records and button states into pictures, captions and hints for the feature windows.
 * The helpers keep no state of their own; they work out screen places from the control's parent
 * chain, so they follow a window that has moved. Hints go out through the overlay after passing
 * the item through the global HintItem, while the drawing helpers paint straight onto the given
 * surface.
 */
#include "client/windows/features/feature_drawing.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/state/library_table.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/widget_host.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/state_drawing.h"
#include "platform/font/font.h"

namespace {

bool In(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The kinds come in pairs 100 apart: 5 and 105, 30 and 130, 61 and 161. A new kind usually needs
// its partner here too.
bool IsEquipmentKind(int k) {
  return k == 5 || k == 6 || k == 10 || k == 11 || k == 15 || k == 16 || In(k, 19, 24) || k == 26 || k == 30 ||
         In(k, 52, 55) || In(k, 61, 64) || k == 105 || k == 106 || k == 110 || k == 111 || k == 115 || k == 116 ||
         In(k, 119, 124) || k == 126 || k == 130 || In(k, 152, 155) || In(k, 161, 164);
}

bool IsCountedKind(int k) { return k == 0 || k == 1 || k == 3 || k == 17 || k == 31 || k == 45; }

}  // namespace

// The library stays owned by the table. The result is nullptr for an id out of range and for an
// entry that holds no library, so callers must cope with null.
THGImages* FeatureLib(int Id) { return Id >= 0 && Id < kLibraryCount ? Libraries[Id].get() : nullptr; }

int32_t ScreenLeft(const TDControl& C) { return C.ParentToScreenX(C.GLeft); }
int32_t ScreenTop(const TDControl& C) { return C.ParentToScreenY(C.GTop); }

int32_t ItemHintBoxKind(const TGameItem& Item) {
  return IsEquipmentKind(Item.Def.Kind) ? 2 + Item.Def.Sockets : 2;
}

void ShowSlotItemHint(IBarOverlay& Overlay, const TDControl& Slot, const TGameItem& Item, int32_t DY,
                      const std::string& EmptyText) {
  const int32_t x = ScreenLeft(Slot), y = ScreenTop(Slot) + DY;
  if (ItemIsEmpty(Item)) {
    Overlay.ShowHintText(x, y, EmptyText, 0xFFFFFF, false, 0);
    return;
  }
  // BuildItemHint is given no item, so HintItem has to be set before the call.
  HintItem = Item;
  std::string title, text2, text3, text4, text5;
  bool usable = true;
  BuildItemHint(title, text2, text3, text4, text5, usable, 1);
  // A Dura of 0 wins over the usable flag: such an item gets 1381887 even when the player could
  // use it.
  const uint32_t color = Item.Dura == 0 ? 1381887 : usable ? 16777215 : 255;
  Overlay.ShowHintText(x, y, title + text2 + "\\" + text3 + "\\" + text4 + "\\" + text5, color, false,
                       ItemHintBoxKind(Item));
}

void DrawSlotItem(TDXTexture* Surface, const TDControl& Slot, const TGameItem& Item, int32_t DX, int32_t DY,
                  int32_t CountX, int32_t CountY) {
  if (!Surface || ItemIsEmpty(Item)) return;
  const int32_t left = ScreenLeft(Slot), top = ScreenTop(Slot);
  // Half the size difference centres the picture: one 30 wide in a slot 34 wide starts 2 + DX from
  // the left. An item without a picture still gets its count below.
  if (TDXTexture* p = AsDXTexture(GetItemImage(Item.Def.Look)))
    DrawImage(Surface, left + (Slot.GWidth - p->Width) / 2 + DX, top + (Slot.GHeight - p->Height) / 2 + DY,
              p->GetClientRect(), p, true);
  // For these kinds Dura holds the count, not wear. With CountX 31, a count 12 pixels wide starts
  // at 19 and ends at 31.
  if (IsCountedKind(Item.Def.Kind) && Item.Def.StackMax >= 2) {
    const std::string count = std::to_string(Item.Dura);
    TextBordered(Surface, left + CountX - TextWidth(count), top + CountY, count, 0xFFFFFF);
  }
}

void DMosaicCloseDirectPaint(TDButton& Button, TDXTexture* Surface) {
  DrawPic(Surface, Button.ImageLibrary, Button.ImageIndex + (Button.Pressed ? 1 : 0), ScreenLeft(Button),
          ScreenTop(Button));
}

void DBPandaWinOkDirectPaint(TDButton& Button, TDXTexture* Surface) {
  const int32_t x = ScreenLeft(Button), y = ScreenTop(Button);
  uint32_t color = kCaptionNormal;
  if (Button.Pressed) {
    DrawPic(Surface, Button.ImageLibrary, Button.ImageIndex + 1, x, y);
    color = kCaptionPressed;
  } else {
    DrawPic(Surface, Button.ImageLibrary, Button.ImageIndex, x, y);
    if (Button.IsMouseOver()) color = kCaptionOver;
  }
  // The caption sits one pixel up and left until pressed, so it seems to sink with the button. A
  // Hint 48 wide starts at x + 12, y + 6, and when pressed at x + 13, y + 7.
  const int32_t d = Button.Pressed ? 0 : 1;
  TextBordered(Surface, x + 37 - TextWidth(Button.Hint) / 2 - d, y + 7 - d, Button.Hint, color);
}

void DEdtVyrCommonHpDirectPaint(const TDControl& Edit, TDXTexture* Surface) {
  PaintEditFrame(Edit, Surface, MouseOverControl == &Edit);
}

void BoldText(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color) {
  TextBorderedBold(Surface, X, Y, Text, Color);
}

void UnderlinedText(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color) {
  TextBorderedUnderlined(Surface, X, Y, Text, Color, true);
}
