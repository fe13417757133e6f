/*
 * Lets the player hand one bag item to an NPC. A click on the spot moves an item between the
 * cursor globals (HoldingItem, HeldItem, HeldItemSource) and SellDlgItem, and a drop also marks a
 * price query as due. OK sends SellDlgItem with the current mode, files it as pending and empties
 * the spot. SellMode, set by OpenSellWindow, picks both the title and the kind of hand-over sent.
 * SellPriceText is shared state: the title line shows it, and a click on the spot, a hand-over or
 * a new opening clears it.
 */
#include "client/windows/npc_social/sell_dialog.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/widgets/colors.h"
#include "client/widgets/widget_host.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_dialog.h"
#include "platform/clock/clock.h"

namespace {

// Stands in HeldItemSource for an item lifted from the spot, so that the spot takes it back while
// it refuses other negative sources.
constexpr int32_t kSpotSource = -99;
constexpr uint32_t kHandOverGuardMs = 5000;

void DrawOwnPicture(TDControl& C, TDXTexture* Surface) {
  int w = 0, h = 0;
  if (WidgetHost && C.PictureSize(w, h))
    WidgetHost->DrawPicture(Surface, C.ParentToScreenX(C.GLeft), C.ParentToScreenY(C.GTop), C.ImageLibrary,
                            C.ImageIndex);
}

// Kinds whose count shows in the spot when they stack.
bool CountShown(int32_t Kind) {
  return Kind == 0 || Kind == 1 || Kind == 3 || Kind == 17 || Kind == 31 || Kind == 45;
}

}  // namespace

TSellDialog::TSellDialog(TFrmDlg& Form, TNpcDialog& Dialog) : form_(Form), dialog_(Dialog) {
  DSellDlg = std::make_unique<TDWindow>();
  TDWindow& w = *DSellDlg;
  w.Name = "DSellDlg";
  w.SetCaption("卖东西");
  w.Visible = false;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DSellDlgDirectPaint(d); };

  DSellDlgOk = std::make_unique<TDButton>();
  TDButton& ok = *DSellDlgOk;
  ok.Name = "DSellDlgOk";
  ok.SetCaption("OK");
  ok.GLeft = 82;
  ok.GTop = 140;
  ok.GWidth = 36;
  ok.GHeight = 35;
  ok.SetDParent(&w);
  // Its picture shows only while it is pressed.
  ok.OnDirectPaint = [this](TDControl*, TDXTexture* d) {
    if (DSellDlgOk->Pressed) DrawOwnPicture(*DSellDlgOk, d);
  };
  ok.OnClick = [this](TDControl*, int, int) { DSellDlgOkClick(); };

  DSellDlgClose = std::make_unique<TDButton>();
  TDButton& close = *DSellDlgClose;
  close.Name = "DSellDlgClose";
  close.SetCaption("x");
  close.GLeft = 115;
  close.GTop = 0;
  close.SetDParent(&w);
  Form.BindButton(close, TFrmDlg::TButtonPainter::Select1);
  close.OnClick = [this](TDControl*, int, int) { DSellDlgCloseClick(); };

  DSellDlgSpot = std::make_unique<TDButton>();
  TDButton& spot = *DSellDlgSpot;
  spot.Name = "DSellDlgSpot";
  spot.GLeft = 27;
  spot.GTop = 67;
  spot.GWidth = 61;
  spot.GHeight = 52;
  spot.SetDParent(&w);
  spot.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DSellDlgSpotDirectPaint(d); };
  spot.OnMouseMove = [this](TDControl*, TShiftState, int, int) { DSellDlgSpotMouseMove(); };
  spot.OnClick = [this](TDControl*, int, int) { DSellDlgSpotClick(); };
}

// The buttons go first, while DSellDlg, the parent they were attached to, still exists.
TSellDialog::~TSellDialog() {
  DSellDlgOk.reset();
  DSellDlgClose.reset();
  DSellDlgSpot.reset();
}

std::string TSellDialog::Title() const {
  switch (SellMode) {
    case TSellMode::Sell: return "出售: ";
    case TSellMode::Repair: return "修理: ";
    case TSellMode::Storage: return " 保管物品";
    case TSellMode::GiveWine: return "请酒";
    case TSellMode::GiveItem: return SubmitCaption;
  }
  // Reached just for a value outside the enumerators, such as one cast from a number.
  return {};
}

// Hides first, while SellMode still holds the previous mode, and changes the mode only then.
void TSellDialog::OpenSellWindow(TSellMode Mode) {
  dialog_.HideSellWindow();
  SellMode = Mode;
  ShowSellWindow();
}

void TSellDialog::ShowSellWindow() {
  DSellDlg->GLeft = 260;
  DSellDlg->GTop = 176;
  DSellDlg->SetVisible(true);
  if (TDControl* menu = form_.FindControl("DMenuDlg")) menu->SetVisible(false);
  if (TDControl* bag = form_.FindControl("DItemBag")) {
    bag->GLeft = 440;
    bag->GTop = 70;
    bag->SetVisible(true);
  }
  // Moves the end of the guard to the present tick, where a hand-over sets it five seconds ahead.
  dialog_.NpcClickGuardUntil = plat::clock::GetTickCount();
  SellPriceText.clear();
}

void TSellDialog::DSellDlgDirectPaint(TDXTexture* Surface) {
  TDWindow& w = *DSellDlg;
  DrawOwnPicture(w, Surface);
  if (Surface)
    Surface->TextOut(w.ParentToScreenX(w.GLeft) + 8, w.ParentToScreenY(w.GTop) + 6, Title() + SellPriceText, kWhite,
                     false);
}

void TSellDialog::DSellDlgSpotDirectPaint(TDXTexture* Surface) {
  if (ItemIsEmpty(SellDlgItem) || !Surface) return;
  TDButton& spot = *DSellDlgSpot;
  TDXTexture* picture = AsDXTexture(GetItemImage(SellDlgItem.Def.Look));
  if (!picture) return;
  const int32_t sx = spot.ParentToScreenX(spot.GLeft);
  const int32_t sy = spot.ParentToScreenY(spot.GTop);
  // Centres the picture: in the 61 by 52 spot a 35 by 30 picture starts 13 right and 11 down.
  DrawImage(Surface, sx + (spot.GWidth - picture->Width) / 2, sy + (spot.GHeight - picture->Height) / 2,
            picture->GetClientRect(), picture, true);
  // For a stacking kind Dura holds the count. The text ends at sx + 43, so a count 12 wide starts
  // at sx + 31.
  if (CountShown(SellDlgItem.Def.Kind) && SellDlgItem.Def.StackMax >= 2) {
    const std::string count = std::to_string(SellDlgItem.Dura);
    Surface->TextOutBordered(sx + 43 - TImageFont::Instance().TextWidth(count), sy + 27, count, kWhite, 2302755,
                             false);
  }
}

void TSellDialog::DSellDlgSpotMouseMove() {
  // Cleared before the empty check, so an emptied spot leaves no old hint.
  if (BarOverlayHost) BarOverlayHost->ClearHintText();
  if (ItemIsEmpty(SellDlgItem)) return;
  MouseItem = SellDlgItem;
  TDButton& spot = *DSellDlgSpot;
  ShowNpcItemHint(SellDlgItem, spot.ParentToScreenX(spot.GLeft) - 180, spot.ParentToScreenY(spot.GTop) - 52);
}

void TSellDialog::DSellDlgSpotClick() {
  SellPriceText.clear();
  if (HoldingItem) {
    // Sources of 0 and up and the spot's own mark pass; an item held from elsewhere, such as -34
    // from the consignment grid, stays on the cursor.
    if (HeldItemSource < 0 && HeldItemSource != kSpotSource) return;
    ItemClickSound(HeldItem.Def);
    if (!ItemIsEmpty(SellDlgItem)) {
      // Swap through a copy: the old spot item lands on the cursor and gets the spot's mark, so it
      // can be put back.
      const TGameItem previous = SellDlgItem;
      SellDlgItem = HeldItem;
      HeldItem = previous;
      HeldItemSource = kSpotSource;
    } else {
      SellDlgItem = HeldItem;
      ZeroItem(HeldItem);
      HoldingItem = false;
    }
    // Both the swap and the plain drop restart the wait from the present tick.
    PriceQueryPending = true;
    PriceQueryTick = plat::clock::GetTickCount();
    return;
  }
  if (ItemIsEmpty(SellDlgItem)) return;
  ItemClickSound(SellDlgItem.Def);
  HoldingItem = true;
  HeldItemSource = kSpotSource;
  HeldItem = SellDlgItem;
  ZeroItem(SellDlgItem);
}

void TSellDialog::DSellDlgOkClick() {
  if (ItemIsEmpty(SellDlgItem) || dialog_.Guarded()) return;
  if (NpcDialogHost)
    NpcDialogHost->SendSellWindowItem(static_cast<int32_t>(SellMode), CurMerchantId, SellDlgItem.MakeIndex,
                                      ItemName(SellDlgItem));
  // Sending and filing both read SellDlgItem, so they come before ZeroItem.
  SellPendingSent(SellDlgItem, SellMode);
  ZeroItem(SellDlgItem);
  dialog_.NpcClickGuardUntil = plat::clock::GetTickCount() + kHandOverGuardMs;
  SellPriceText.clear();
}

void TSellDialog::DSellDlgCloseClick() { dialog_.HideSellWindow(); }
