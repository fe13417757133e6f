/*
 * Runs the NPC dialog window with its text links and its seven item boxes. ShowNpcDialog stores
 * the text, empties the recorded links and applies the pending skin; each paint then hands the
 * text to DrawMerchantDialog, which calls back through this object to place boxes and show hints.
 * The mouse handlers look links up in NpcClickPoints, and a clicked link either shows an item hint
 * or sends a request through NpcDialogHost. The boxes trade items with the global HeldItem and
 * stay locked while NpcSpotAwaiting is set. However the window is hidden, CloseSteps runs
 * afterwards, clearing the dialog's state and returning the sell and drink items to the bag.
 */
#include "client/windows/npc_dialog.h"

#include <string>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/merchant_dialog_drawing.h"
#include "client/state/screen_globals.h"
#include "client/widgets/widget_host.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

std::string NpcSkinLibName;
int32_t NpcSkinIndex = -1;
int32_t NpcSkinPlacement = 0;
int32_t NpcSkinNoClose = 0;
int32_t NpcSkinFloating = 0;

INpcDialogHost* NpcDialogHost = nullptr;

// ApplySkin takes an empty library name or a negative index as no skin, so both go back to those
// values here.
void ResetNpcSkin() {
  NpcSkinPlacement = NpcSkinNoClose = NpcSkinFloating = 0;
  NpcSkinLibName.clear();
  NpcSkinIndex = -1;
}

namespace {

constexpr int32_t kLinkSound = 105;
// After a handled link click, further presses and clicks are dropped for this long unless the
// guard tick is set back earlier.
constexpr uint32_t kClickGuardMs = 2000;
// Box n appears in HeldItemSource as -248 - n, so the seven boxes take -248 down to -254. Sources
// of 0 and up are bag places.
constexpr int32_t kFirstSpotSource = -248;
// The default dialog picture and the close button's place on it.
constexpr int32_t kDialogPicture = 384;
constexpr int32_t kCloseLeft = 399;
constexpr int32_t kCloseTop = 1;

// Id must be a valid index, as there is no range check. Libraries keeps ownership of the returned
// pointer.
THGImages* Lib(int32_t Id) { return Libraries[static_cast<std::size_t>(Id)].get(); }

// Gives the box number stored in Tag, or -1 for a null sender or a Tag outside 0 to 6. The box
// handlers return at once on -1, so the number can index the box arrays.
int32_t BoxOf(const TDControl* Sender) { return Sender && Sender->Tag >= 0 && Sender->Tag < 7 ? Sender->Tag : -1; }

// Kinds whose hint box grows by the item's sockets.
bool HintGrowsWithSockets(int32_t Kind) {
  // The list holds one set of kinds twice, the second time 100 higher: 26 goes with 126, and 52 to
  // 55 with 152 to 155. A kind added to one half probably needs its partner in the other.
  const auto in = [Kind](int32_t a, int32_t b) { return Kind >= a && Kind <= b; };
  return Kind == 5 || Kind == 6 || Kind == 10 || Kind == 11 || Kind == 15 || Kind == 16 || in(19, 24) ||
         Kind == 26 || Kind == 30 || in(52, 55) || in(61, 64) || Kind == 105 || Kind == 106 || Kind == 110 ||
         Kind == 111 || Kind == 115 || Kind == 116 || in(119, 124) || Kind == 126 || Kind == 130 || in(152, 155) ||
         in(161, 164);
}

// Kinds whose count is drawn on a box.
bool CountShown(int32_t Kind) { return Kind == 0 || Kind == 1 || Kind == 3 || Kind == 31 || Kind == 45; }

}  // namespace

bool NpcItemHintText(const TGameItem& Item, std::string& Text, uint32_t& Color, int32_t& Kind, int32_t Who) {
  // BuildItemHint gets no item argument; the item reaches it through HintItem, so this assignment
  // has to come first.
  HintItem = Item;
  std::string title, text2, text3, text4, text5;
  bool usable = true;
  BuildItemHint(title, text2, text3, text4, text5, usable, Who);
  Text = title + text2 + "\\" + text3 + "\\" + text4 + "\\" + text5;
  // Zero durability is tested first, so such an item gets 0x1515FF whether or not it is usable.
  Color = Item.Dura == 0 ? 0x1515FF : usable ? 0xFFFFFF : 0x0000FF;
  // An item of kind 5 with 3 sockets gives 2 + 3 = 5; a kind outside the socket list gives 2
  // whatever its sockets.
  Kind = HintGrowsWithSockets(Item.Def.Kind) ? 2 + Item.Def.Sockets : 2;
  return !title.empty();
}

void ShowNpcItemHint(const TGameItem& Item, int32_t X, int32_t Y) {
  std::string text;
  uint32_t color = 0;
  int32_t kind = 0;
  if (NpcItemHintText(Item, text, color, kind) && BarOverlayHost)
    BarOverlayHost->ShowHintText(X, Y, text, color, false, kind);
}

// The change is worked out before the base call, which alters Visible, and OnHidden runs after it,
// when the window is already hidden. Hiding a hidden window does not call OnHidden again.
void TNpcDialogWindow::SetVisible(bool Value) {
  const bool hidden = Visible && !Value;
  TDWindow::SetVisible(Value);
  if (hidden && OnHidden) OnHidden();
}

// NpcClickPoints is a reference to the form's list, and form_ is a reference too, so the form must
// outlive this object.
TNpcDialog::TNpcDialog(TFrmDlg& Form) : NpcClickPoints(Form.ClickPointList), form_(Form) {
  DMerchantDlg = std::make_unique<TNpcDialogWindow>();
  TNpcDialogWindow& dlg = *DMerchantDlg;
  // HideNpcDialog runs CloseSteps itself and sets hiding_ meanwhile; without that test the steps
  // would run twice for one closing.
  dlg.OnHidden = [this] {
    if (!hiding_) CloseSteps();
  };
  dlg.Name = "DMerchantDlg";
  dlg.SetCaption("NPC");
  dlg.Visible = false;
  dlg.GLeft = dlg.GTop = 0;
  dlg.SetDParent(&Form.DBackground);
  dlg.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DMerchantDlgDirectPaint(s, d); };
  dlg.OnMouseDown = [this](TDControl*, TMouseButton, TShiftState, int X, int Y) { DMerchantDlgMouseDown(X, Y); };
  dlg.OnMouseMove = [this](TDControl*, TShiftState, int X, int Y) { DMerchantDlgMouseMove(X, Y); };
  dlg.OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int, int) { DMerchantDlgMouseUp(); };
  dlg.TDButton::OnClick = [this](TDControl*, int X, int Y) { DMerchantDlgClick(X, Y); };

  DMerchantDlgClose = std::make_unique<TDButton>();
  TDButton& close = *DMerchantDlgClose;
  close.Name = "DMerchantDlgClose";
  close.SetDParent(&dlg);
  Form.BindButton(close, TFrmDlg::TButtonPainter::Select1);
  close.OnClick = [this](TDControl*, int, int) { DMerchantDlgCloseClick(); };

  // The seven boxes share one set of handlers, which tell them apart by Tag. They start hidden and
  // appear when ShowSpot is called for them.
  for (int32_t n = 0; n < 7; ++n) {
    auto b = std::make_unique<TDButton>();
    b->Name = "DDlgSpotEx" + std::to_string(n);
    b->Tag = n;
    b->SetCaption("物品框");
    b->Visible = false;
    b->SetDParent(&dlg);
    b->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DDlgSpotEx0DirectPaint(s, d); };
    b->OnMouseMove = [this](TDControl* s, TShiftState, int, int) { DDlgSpotEx0MouseMove(s); };
    b->OnClick = [this](TDControl* s, int, int) { DDlgSpotEx0Click(s); };
    DDlgSpotEx[static_cast<std::size_t>(n)] = std::move(b);
  }
}

TNpcDialog::~TNpcDialog() = default;

// Windows are looked up by name at each call, and a name the form does not know is skipped without
// notice.
void TNpcDialog::Hide(const char* Name) {
  if (TDControl* c = form_.FindControl(Name)) c->SetVisible(false);
}

void TNpcDialog::MoveTo(const char* Name, int32_t Left, int32_t Top) {
  if (TDControl* c = form_.FindControl(Name)) {
    c->GLeft = Left;
    c->GTop = Top;
  }
}

// Setting NpcClickGuardUntil to the current tick ends the guard at once, which is how
// ShowNpcDialog makes a new text clickable.
bool TNpcDialog::Guarded() const {
  // Below the guard tick, compared as unsigned ticks.
  return plat::clock::GetTickCount() < NpcClickGuardUntil;
}

void TNpcDialog::ShowNpcDialog(int32_t Face, const std::string& Name, const std::string& Text) {
  TDWindow& dlg = *DMerchantDlg;
  // The place is saved before it is zeroed, because a skin with NpcSkinFloating 2 puts the dialog
  // back there in ApplySkin.
  NpcDlgSavedLeft = dlg.GLeft;
  NpcDlgSavedTop = dlg.GTop;
  dlg.GLeft = dlg.GTop = 0;

  NpcFace = Face;
  NpcName = Name;
  NpcDialogText = Text;
  dlg.SetVisible(true);
  dlg.Floating = false;
  // An earlier skin may have hidden the close button, so it is shown again before ApplySkin
  // decides anew.
  DMerchantDlgClose->SetVisible(true);
  // Boxes left from the previous text disappear here; those the new text uses come back through
  // ShowSpot while it is painted.
  for (auto& b : DDlgSpotEx) b->SetVisible(false);

  // Moves the bag to the right while the dialog is open; CloseSteps moves it back to 0, 70.
  MoveTo("DItemBag", 440, 70);

  NpcClickPoints.clear();
  NpcTaskNameItems.clear();
  NpcAddLinks = true;
  NpcClickGuardUntil = plat::clock::GetTickCount();
  DialogAnimTick = 0;
  DialogColorTick = 0;

  ApplySkin();

  // Runs after ApplySkin, since the skin decides both the dialog's place and the close button's.
  // With the default picture the icon goes to 399 + 12 = 411.
  if (dlg.GLeft == 0 && dlg.GTop == 0) MoveTo("DHeroIconOk", DMerchantDlgClose->GLeft + 12, 0);
}

void TNpcDialog::ApplySkin() {
  TDWindow& dlg = *DMerchantDlg;
  TDButton& close = *DMerchantDlgClose;
  if (NpcSkinLibName.empty() || NpcSkinIndex < 0) {
    dlg.SetImage(Lib(LibraryId::Prguse_16), kDialogPicture);
    close.GLeft = kCloseLeft;
    close.GTop = kCloseTop;
    return;
  }
  // When the picture cannot be had, the window keeps its present image and stays at 0, 0, but the
  // skin values are still used up below.
  if (IImageTexture* picture = GetNamedLibImage(NpcSkinLibName, NpcSkinIndex)) {
    const int32_t w = picture->Width();
    const int32_t h = picture->Height();
    dlg.SetImage(LibraryByName(NpcSkinLibName), NpcSkinIndex);
    dlg.GWidth = w;
    dlg.GHeight = h;
    const int32_t sw = GameScreenWidth;
    const int32_t sh = GameScreenHeight;
    const TDControl* bottom = form_.FindControl("DBottom");
    const int32_t bh = bottom ? bottom->GHeight : 0;
    // On a 1024 by 768 screen, a 400 by 300 picture in placement 1 goes to left (1024 - 400) / 2 =
    // 312 and top (768 - 300) / 2 - 100 = 134. With a bottom bar 200 high, placement 3 gives top
    // 768 - 200 - 300 = 268.
    switch (NpcSkinPlacement) {
      case 1: dlg.GLeft = (sw - w) / 2; dlg.GTop = (sh - h) / 2 - 100; break;
      case 2: dlg.GLeft = sw - w; dlg.GTop = 0; break;
      case 3: dlg.GLeft = 0; dlg.GTop = sh - bh - h; break;
      case 4: dlg.GLeft = sw - w; dlg.GTop = sh - bh - h; break;
      default: dlg.GLeft = 0; dlg.GTop = 0; break;
    }
    if (NpcSkinNoClose < 1) {
      close.GLeft = w - 17;
      close.GTop = 1;
    } else {
      close.SetVisible(false);
    }
    if (NpcSkinFloating > 0) dlg.Floating = true;
    // Has to follow the switch, because the saved place replaces the one just computed.
    if (NpcSkinFloating == 2) {
      dlg.GLeft = NpcDlgSavedLeft;
      dlg.GTop = NpcDlgSavedTop;
    }
  }
  // A skin serves one dialog only, so the next one falls back to the default picture unless new
  // values arrive.
  ResetNpcSkin();
}

// CloseSteps is called directly rather than through OnHidden, so it runs exactly once here even
// when the window was already hidden.
void TNpcDialog::HideNpcDialog() {
  hiding_ = true;
  DMerchantDlg->SetVisible(false);
  hiding_ = false;
  CloseSteps();
}

void TNpcDialog::CloseSteps() {
  NpcDialogText.clear();
  // Unlocks boxes whose put request was never answered; the items in NpcSpotItems are left as they
  // are.
  for (bool& awaiting : NpcSpotAwaiting) awaiting = false;
  NpcClickPoints.clear();
  NpcTaskNameItems.clear();

  MoveTo("DItemBag", 0, 70);
  Hide("DMenuDlg");
  HideSellWindow();
  Hide("DWSellOffList");
  Hide("DWSellOff");

  MoveTo("DHeroIconOk", 0, 0);
  Hide("DWiGetHero");
  Hide("DPlayDrink");
  Hide("DWPleaseDrink");

  // Cups still holding an item go back to the bag. Zeroing each one afterwards keeps a second
  // closing from adding it again.
  for (TGameItem& cup : DrinkItems) {
    if (ItemIsEmpty(cup)) continue;
    AddBagItem(cup, false);
    ZeroItem(cup);
  }
}

// The dialog itself stays open. Both callbacks belong to other windows and may be unset, so each
// is tested before the call.
void TNpcDialog::HideMerchantSubWindows() {
  HideSellWindow();
  if (OnFreeGoods) OnFreeGoods();
  Hide("DSellDlg");
  Hide("DMenuDlg");
  Hide("DWSellOffList");
  if (OnHideConsignList) OnHideConsignList();
}

void TNpcDialog::HideSellWindow() {
  Hide("DSellDlg");
  // An empty spot ends the call here, so hiding the window repeatedly never adds a blank or
  // duplicate item to the bag.
  if (ItemIsEmpty(SellDlgItem)) return;
  AddBagItem(SellDlgItem, false);
  ZeroItem(SellDlgItem);
}

bool TNpcDialog::ShowTaskItemHint(const std::string& Name, int32_t X, int32_t Y) {
  for (const TTaskNameItem& t : NpcTaskNameItems) {
    // Position is part of the key, so the same name at two places in a text has two separate
    // entries. All three values must match exactly.
    if (t.X != X || t.Y != Y || t.Name != Name) continue;
    ShowNpcItemHint(t.Item, DMerchantDlg->GLeft + X + 10, DMerchantDlg->GTop + Y);
    return true;
  }
  return false;
}

// Entries stay until the next ShowNpcDialog or CloseSteps, so a later click on the same link can
// be answered without a request.
void TNpcDialog::AddTaskNameItem(const TTaskNameItem& Item) { NpcTaskNameItems.push_back(Item); }

// ---------------------------------------------------------------------------
// The dialog's events

void TNpcDialog::DMerchantDlgDirectPaint(TDControl*, TDXTexture* Surface) {
  TDWindow& dlg = *DMerchantDlg;
  const int32_t x = dlg.ParentToScreenX(dlg.GLeft);
  const int32_t y = dlg.ParentToScreenY(dlg.GTop);
  int w = 0, h = 0;
  if (WidgetHost && dlg.PictureSize(w, h)) WidgetHost->DrawPicture(Surface, x, y, dlg.ImageLibrary, dlg.ImageIndex);
  EngineDialogMetrics metrics;
  // Passing *this lets the renderer call back during the paint, for instance ShowSpot for a box or
  // ShowTaskItemHint for a named item.
  DrawMerchantDialog(x, y, Surface, NpcDialogText, NpcDownCmd, NpcHoverCmd, 20, 18, NpcClickPoints, NpcAddLinks,
                     metrics, *this);
}

// Click points are relative to the dialog while the mouse comes in its parent's space. With the
// dialog at 100, 50, a mouse at 130, 90 looks up 30, 40.
const TClickPoint* TNpcDialog::LinkAt(int32_t X, int32_t Y) const {
  return ClickPointAt(NpcClickPoints, X - DMerchantDlg->GLeft, Y - DMerchantDlg->GTop);
}

void TNpcDialog::DMerchantDlgMouseDown(int32_t X, int32_t Y) {
  if (Guarded()) return;
  // The old command is dropped first, so a press beside every link leaves none marked as pressed
  // for the next paint.
  NpcDownCmd.clear();
  if (const TClickPoint* p = LinkAt(X, Y)) NpcDownCmd = p->Command;
}

void TNpcDialog::DMerchantDlgMouseMove(int32_t X, int32_t Y) {
  if (const TClickPoint* p = LinkAt(X, Y)) {
    NpcHoverCmd = p->Command;
    return;
  }
  // While no links are recorded, as just after ShowNpcDialog, the last hovered command is kept and
  // so is the hint shown for it.
  if (!NpcClickPoints.empty()) NpcHoverCmd.clear();
  if (NpcHoverCmd.empty() && BarOverlayHost) BarOverlayHost->ClearHintText();
}

void TNpcDialog::DMerchantDlgMouseUp() { NpcDownCmd.clear(); }

void TNpcDialog::DMerchantDlgClick(int32_t X, int32_t Y) {
  if (Guarded()) return;
  const TClickPoint* p = LinkAt(X, Y);
  if (!p) return;
  // Copied because p points into NpcClickPoints, which may be emptied while the calls below run.
  const TClickPoint link = *p;
  PlaySoundByIndex(kLinkSound);
  // A command with both braces names an item. A hint already stored for that name and place is
  // shown locally; otherwise the host is asked with the same place, which later serves as the key.
  if (link.Command.find('{') != std::string::npos && link.Command.find('}') != std::string::npos) {
    std::string name;
    CaptureBetween(link.Command, '{', '}', name);
    if (!ShowTaskItemHint(name, link.Right, link.Top) && NpcDialogHost)
      NpcDialogHost->SendClickTextLink(name, link.Right, link.Top, 1);
  } else if (NpcDialogHost) {
    NpcDialogHost->SendMerchantDlgSelect(CurMerchantId, link.Command);
  }
  // Applies to a locally shown hint as well as to a request. A click at tick 5000 blocks links
  // until 7000.
  NpcClickGuardUntil = plat::clock::GetTickCount() + kClickGuardMs;
}

void TNpcDialog::DMerchantDlgCloseClick() { HideNpcDialog(); }

// ---------------------------------------------------------------------------
// Item boxes

bool TNpcDialog::SpotAcceptsKind(const std::string& Caption, int32_t Kind) {
  bool anyEntry = false;
  std::size_t start = 0;
  // The bound includes size() so that a trailing comma leads to one last empty entry: "5," reads
  // "5" and then "". The caption "5,6" accepts only those two kinds, while "" and "," have no
  // entry and accept all.
  while (start <= Caption.size()) {
    const std::size_t comma = Caption.find(',', start);
    const std::size_t end = comma == std::string::npos ? Caption.size() : comma;
    const std::string entry = Caption.substr(start, end - start);
    if (!entry.empty()) {
      anyEntry = true;
      if (ParseIntDef(entry, -1) == Kind) return true;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !anyEntry;
}

void TNpcDialog::DDlgSpotEx0DirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int32_t n = BoxOf(Sender);
  if (n < 0) return;
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft);
  const int32_t y = Sender->ParentToScreenY(Sender->GTop);
  int w = 0, h = 0;
  if (WidgetHost && Sender->PictureSize(w, h)) WidgetHost->DrawPicture(Surface, x, y, Sender->ImageLibrary, Sender->ImageIndex);
  const TGameItem& item = NpcSpotItems[n];
  if (!ItemIsEmpty(item)) {
    TDXTexture* picture = AsDXTexture(GetItemImage(item.Def.Look));
    if (!picture || !Surface) return;
    // Centres the picture and shifts it by 2: a picture 32 wide in a box 52 wide starts (52 - 32)
    // / 2 + 2 = 12 from the box's left edge.
    const int32_t px = x + (Sender->GWidth - picture->Width) / 2 + 2;
    const int32_t py = y + (Sender->GHeight - picture->Height) / 2 + 2;
    DrawImage(Surface, px, py, picture->GetClientRect(), picture, true);
    if (CountShown(item.Def.Kind) && item.Def.StackMax > 1) {
      const std::string count = std::to_string(item.Dura);
      // Subtracting the text width makes the count end at px + 36 however many digits it has.
      Surface->TextOutBordered(px + 36 - TImageFont::Instance().TextWidth(count), py + 18, count, 0xFFFFFF, 0, false);
    }
    return;
  }
  // An empty box is tinted only while a bag item it would accept is held, and only if the box has
  // a colour above 0.
  if (ItemIsEmpty(HeldItem) || HeldItemSource < 0 || Sender->Color <= 0 || !Surface) return;
  if (!SpotAcceptsKind(Sender->Caption, HeldItem.Def.Kind)) return;
  Surface->FillRectAlpha(TRect{x + 7, y + 7, x + Sender->GWidth - 7, y + Sender->GHeight - 7},
                         static_cast<uint32_t>(Sender->Color), 90);
}

void TNpcDialog::DDlgSpotEx0MouseMove(TDControl* Sender) {
  const int32_t n = BoxOf(Sender);
  if (n < 0) return;
  // Cleared before the empty test, so moving onto an empty box also removes the previous hint.
  if (BarOverlayHost) BarOverlayHost->ClearHintText();
  const TGameItem& item = NpcSpotItems[n];
  if (ItemIsEmpty(item)) return;
  MouseItem = item;
  ShowNpcItemHint(item, Sender->ParentToScreenX(Sender->GLeft + Sender->GWidth),
                  Sender->ParentToScreenY(Sender->GTop + Sender->GHeight));
}

void TNpcDialog::DDlgSpotEx0Click(TDControl* Sender) {
  const int32_t n = BoxOf(Sender);
  if (n < 0) return;
  TGameItem& box = NpcSpotItems[n];
  const int32_t source = kFirstSpotSource - n;
  // A box with an unanswered put request can be neither emptied nor refilled, so its content stays
  // what was sent.
  if (NpcSpotAwaiting[n]) return;
  if (!HoldingItem) {
    if (ItemIsEmpty(box)) return;
    ItemClickSound(box.Def);
    // HeldItem can be full while HoldingItem is false, as during the stall's price window; picking
    // up here would overwrite that item.
    if (!ItemIsEmpty(HeldItem)) return;
    HoldingItem = true;
    HeldItemSource = source;
    HeldItem = box;
    ZeroItem(box);
    return;
  }
  // Takes items from the bag or from this same box. Box 2 has source -250, so an item lifted from
  // box 3, at -251, is refused.
  if (HeldItemSource < 0 && HeldItemSource != source) return;
  if (!SpotAcceptsKind(Sender->Caption, HeldItem.Def.Kind)) return;
  ItemClickSound(HeldItem.Def);
  if (!ItemIsEmpty(box)) {
    // Swaps through a copy: the former content is now in hand, with this box as its source, so it
    // can be put back here.
    const TGameItem previous = box;
    box = HeldItem;
    HeldItem = previous;
    HeldItemSource = source;
  } else {
    box = HeldItem;
    ZeroItem(HeldItem);
    HoldingItem = false;
  }
  // Locks the box before sending; the request carries the new content, since box was already
  // overwritten.
  NpcSpotAwaiting[n] = true;
  if (NpcDialogHost) NpcDialogHost->SendPutSpotItem(box, n, CurMerchantId);
}

// ---------------------------------------------------------------------------
// What the markup renderer asks of the window

void TNpcDialog::HideGoodsWindows() {
  Hide("DMenuDlg");
  Hide("DSellDlg");
}

bool TNpcDialog::SpotVisible(int box) {
  return box >= 0 && box < 7 && DDlgSpotEx[static_cast<std::size_t>(box)]->Visible;
}

void TNpcDialog::ShowSpot(const TMerchantDlgSpot& spot, uint32_t color) {
  if (spot.Box < 0 || spot.Box >= 7) return;
  TDButton& b = *DDlgSpotEx[static_cast<std::size_t>(spot.Box)];
  b.GLeft = spot.X;
  b.GTop = spot.Y;
  if (THGImages* lib = LibraryByName(spot.Library)) {
    b.SetImage(lib, spot.Picture);
  } else {
    // Without a library the box still needs an area to click and to tint.
    b.GWidth = b.GHeight = 52;
  }
  // SpotAcceptsKind later reads this caption as the list of accepted kinds.
  b.SetCaption(spot.Caption);
  b.Color = static_cast<int32_t>(color);
  b.Hint = spot.Hint;
  b.SetVisible(true);
}

void TNpcDialog::ClearHintText() {
  if (BarOverlayHost) BarOverlayHost->ClearHintText();
}

void TNpcDialog::ShowHintText(int32_t x, int32_t y, const std::string& text, int32_t color, bool drawUp,
                              uint8_t kind) {
  if (BarOverlayHost) BarOverlayHost->ShowHintText(x, y, text, static_cast<uint32_t>(color), drawUp, kind);
}

void TNpcDialog::SendClickTextLink(const std::string& name, int32_t x, int32_t y, int32_t source) {
  // Only the low eight bits of source are passed on, so it has to lie between 0 and 255.
  if (NpcDialogHost) NpcDialogHost->SendClickTextLink(name, x, y, static_cast<uint8_t>(source));
}

void TNpcDialog::SendReturnSpotItem(const TGameItem& item, int32_t flag) {
  if (NpcDialogHost) NpcDialogHost->SendReturnSpotItem(item, flag);
}
