/*
 * Takes two items from the player, sends them to the server as one merge request and shows the
 * records that come back. The constructor builds the widgets and binds their events, ApplyLayout
 * gives them pictures, and Open places and shows them. OK moves the items from the shared
 * MergeItems into FitIntoSentItems and raises FitIntoAwaiting; ServerItems clears both and settles
 * the slots from the answer.
 */
#include "client/windows/features/merge_window.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/state/screen_globals.h"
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

constexpr const char* kSlotHints[3] = {"物", "主", "副"};

}  // namespace

TMergeWindow::TMergeWindow(TFrmDlg& Form, IBarOverlay& Overlay) : overlay_(Overlay) {
  // Form is captured by reference and the lambda is copied into both buttons, so Form must outlive
  // them.
  auto sound = [&Form](TDControl* s, TClickSound k) { Form.DLoginNewClickSound(s, k); };
  DFitinto = widgets_.Add<TDWindow>(&Form.DBackground, "DFitinto");
  DFitinto->Caption = "合入";
  DFitinto->Floating = true;
  DFitinto->Visible = false;
  DFitinto->EnableFocus = false;
  DFitinto->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DFitintoDirectPaint(s); };
  DFitinto->OnMouseMove = [this](TDControl*, TShiftState, int, int) { overlay_.ClearHintText(); };
  for (int i = 0; i < 3; ++i) {
    TDButton* b = widgets_.Add<TDButton>(DFitinto, "DFitinto" + std::to_string(i));
    b->Tag = i;
    b->Hint = kSlotHints[i];
    // The slot number is captured by value, so each button keeps its own i after the loop ends.
    b->OnClick = [this, i](TDControl*, int, int) { DFitintoSlotClick(i); };
    b->OnDirectPaint = [this, i](TDControl*, TDXTexture* s) { DFitintoSlotDirectPaint(i, s); };
    b->OnMouseMove = [this, i](TDControl*, TShiftState, int, int) { DFitintoSlotMouseMove(i); };
    DFitintoSlots[i] = b;
  }
  DFitintoOK = widgets_.Add<TDButton>(DFitinto, "DFitintoOK");
  DFitintoOK->Caption = "确定";
  DFitintoOK->Hint = "合成";
  DFitintoOK->ClickCount = csNorm;
  DFitintoOK->OnClickSound = sound;
  DFitintoOK->OnClick = [this](TDControl*, int, int) { DFitintoOKClick(); };
  DFitintoOK->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DFitintoOKDirectPaint(s); };
  DFitintoClose = widgets_.Add<TDButton>(DFitinto, "DFitintoClose");
  DFitintoClose->Caption = "x";
  DFitintoClose->ClickCount = csNorm;
  DFitintoClose->OnClickSound = sound;
  DFitintoClose->OnClick = [this](TDControl*, int, int) { DFitintoCloseClick(); };
  DFitintoClose->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DMosaicCloseDirectPaint(*DFitintoClose, s); };
}

void TMergeWindow::ApplyLayout() {
  DFitinto->SetImage(FeatureLib(LibraryId::ui), 1460);
  DFitinto->GLeft = 100;
  DFitinto->GTop = 180;
  DFitintoOK->SetImage(FeatureLib(LibraryId::ui), 151);
  DFitintoClose->SetImage(FeatureLib(LibraryId::ui), 0);
  for (int i : {1, 2, 0}) {
    DFitintoSlots[i]->SetImage(FeatureLib(LibraryId::ui), 1461);
    DFitintoSlots[i]->GWidth = 52;
    DFitintoSlots[i]->GHeight = 49;
  }
}

void TMergeWindow::Open(int32_t Recog) {
  // Other codes leave the window as it is, shown or hidden.
  if (Recog != 10 && Recog != 11) return;
  DFitintoClose->GLeft = 269, DFitintoClose->GTop = 37;
  DFitintoOK->GLeft = 114, DFitintoOK->GTop = 170;
  DFitintoSlots[1]->GLeft = 55, DFitintoSlots[1]->GTop = 42;
  DFitintoSlots[2]->GLeft = 185, DFitintoSlots[2]->GTop = 42;
  DFitintoSlots[0]->GLeft = 123, DFitintoSlots[0]->GTop = 99;
  DFitintoOK->Hint = Recog == 10 ? "赤焰灯合成" : "宝石融合";
  FitIntoMode = Recog == 10 ? 0 : 1;
  DFitinto->SetVisible(true);
}

void TMergeWindow::ServerItems(uint16_t Param, const TGameItem (&Items)[3]) {
  // The answer ends the request, so the sent copies are dropped before the slots are settled,
  // whatever Param says.
  for (TGameItem& sent : FitIntoSentItems) ZeroItem(sent);
  FitIntoAwaiting = false;
  // The records shift by one here: Items[0] goes to slot 1 and Items[1] to slot 2, while slot 0 is
  // left alone.
  if (Param == 2) {
    SettleCraftSlot(MergeItems[1], Items[0]);
    SettleCraftSlot(MergeItems[2], Items[1]);
    return;
  }
  // Frame 0 means no animation, so setting 1 starts it; DFitintoSlotDirectPaint advances it from
  // there.
  if (Param == 1) FitIntoAnimFrame = 1;
  for (int i = 0; i < 3; ++i) SettleCraftSlot(MergeItems[i], Items[i]);
}

void TMergeWindow::CloseWindows() {
  DFitinto->SetVisible(false);
  for (int i = 0; i < 3; ++i) {
    // The slots are wiped without giving anything to the bag, unlike DFitintoCloseClick, which
    // returns the items.
    ZeroItem(MergeItems[i]);
    ZeroItem(FitIntoSentItems[i]);
  }
  FitIntoAwaiting = false;
}

bool TMergeWindow::BothFilled() const { return !ItemIsEmpty(MergeItems[1]) && !ItemIsEmpty(MergeItems[2]); }

// Slots 0, 1 and 2 have the codes -67, -68 and -69. The accepted range covers all three, so an
// item lifted from one slot can be dropped into another.
void TMergeWindow::DFitintoSlotClick(int Slot) { ClickItemSlot(MergeItems[Slot], -67 - Slot, -69, -67); }

void TMergeWindow::DFitintoOKClick() {
  const uint32_t now = plat::clock::GetTickCount();
  // UiClickTick is shared state, and it is renewed before the checks below, so a refused click
  // also starts the 300 ms wait.
  if (!MoreThanElapsed(now, UiClickTick, 300)) return;
  UiClickTick = now;
  if (FitIntoAwaiting) return;
  // The middle slot receives the result, so it has to be free before a request goes out.
  if (!ItemIsEmpty(MergeItems[0])) {
    overlay_.AddChatLine("中间必须留空！.", 0xFFFFFF, static_cast<uint32_t>(PaletteColor(219, 0)));
    return;
  }
  if (!BothFilled()) return;
  // The copies must be made before the slots are emptied, because the id text is built from them.
  // Slot 0 is empty here and is copied as a zero record: ids 15 and 27 in slots 1 and 2 give
  // "0/15/27/".
  CopySentItems(MergeItems, FitIntoSentItems, 3);
  for (TGameItem& slot : MergeItems) EmptyItem(slot);
  FitIntoAwaiting = true;
  if (FeatureRequestsHost) FeatureRequestsHost->SendFitInto(JoinMakeIndexes(FitIntoSentItems, 3, true), FitIntoMode);
}

void TMergeWindow::DFitintoCloseClick() {
  DFitinto->SetVisible(false);
  // Items of a request still waiting are in FitIntoSentItems, which closing does not touch.
  ReturnSlotsToBag(MergeItems, 3);
}

void TMergeWindow::DFitintoSlotMouseMove(int Slot) {
  overlay_.ClearHintText();
  ShowSlotItemHint(overlay_, *DFitintoSlots[Slot], MergeItems[Slot], 44);
}

void TMergeWindow::DFitintoDirectPaint(TDXTexture* Surface) {
  DrawPic(Surface, DFitinto->ImageLibrary, DFitinto->ImageIndex, ScreenLeft(*DFitinto), ScreenTop(*DFitinto));
}

void TMergeWindow::DFitintoSlotDirectPaint(int Slot, TDXTexture* Surface) {
  TDButton& b = *DFitintoSlots[Slot];
  const int32_t x = ScreenLeft(b), y = ScreenTop(b);
  DrawPic(Surface, b.ImageLibrary, b.ImageIndex, x, y);
  if (Slot != 0) {
    TFontSpec& font = TImageFont::Instance().CanvasFont;
    // CanvasFont belongs to the shared font instance, so its size is put back after the slot
    // letter; otherwise later text would be drawn in the larger size.
    const int32_t size = font.Size;
    font.Size = UiFontSize + 11;
    TextBordered(Surface, x + 11, y + 11, b.Hint, kSilver);
    font.Size = size;
  }
  DrawSlotItem(Surface, b, MergeItems[Slot], 2, 3, 40, 28);
  // Only the result slot animates, and only while a frame is set.
  if (Slot != 0 || FitIntoAnimFrame <= 0) return;
  const uint32_t now = plat::clock::GetTickCount();
  // A frame stays for at least 180 ms and advances only when painted. Frames 1 to 7 use pictures
  // 180 to 186; stepping past 7 returns to 0, which stops the animation from the next paint on.
  if (MoreThanElapsed(now, FitIntoAnimTick, 180)) {
    FitIntoAnimTick = now;
    if (++FitIntoAnimFrame > 7) FitIntoAnimFrame = 0;
  }
  if (TDXTexture* p = AsDXTexture(GetLibImage(FeatureLib(LibraryId::ui), 179 + FitIntoAnimFrame)))
    DrawImage(Surface, x + (b.GWidth - p->Width) / 2 + 2, y + (b.GHeight - p->Height) / 2 + 3, p->GetClientRect(), p,
              true);
}

void TMergeWindow::DFitintoOKDirectPaint(TDXTexture* Surface) {
  TDButton& b = *DFitintoOK;
  const int32_t x = ScreenLeft(b), y = ScreenTop(b);
  uint32_t color = kCaptionDisabled;
  int32_t a = 6;
  // This test only chooses the look. The button still receives clicks when it is drawn disabled,
  // so DFitintoOKClick makes the same test itself.
  if (BothFilled()) {
    if (b.Pressed) {
      DrawPic(Surface, b.ImageLibrary, b.ImageIndex + 1, x, y);
      color = kCaptionPressed;
      a = 7;
    } else {
      DrawPic(Surface, b.ImageLibrary, b.ImageIndex, x, y);
      color = b.IsMouseOver() ? kCaptionOver : kCaptionNormal;
    }
  } else {
    DrawPic(Surface, b.ImageLibrary, b.ImageIndex, x, y);
  }
  // The caption is centred on x + 30 + a: a text 48 wide starts at x + 12 with a = 6. Pressed, a =
  // 7 moves it one pixel right and down.
  TextBordered(Surface, x + 30 + a - TextWidth(b.Hint) / 2, y + a, b.Hint, color);
}
