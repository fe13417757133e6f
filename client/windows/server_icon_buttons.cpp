/*
 * Builds and runs icon buttons described by records, in a plain and a timed kind. Both go through
 * Prepare, which finds the button by caption or creates it, gives it a parent and picture, and
 * stores new ones in IconButtons; the record's method then places it and attaches paint, click and
 * hover handlers. Timed buttons keep their state on the widget: UserData4 is the full time,
 * UserData3 the seconds left, UserData5 the tick of the last step, and ShowHint means the
 * count-down is running. PaintTimed advances it, so time passes only while the button is painted.
 */
#include "client/windows/server_icon_buttons.h"

#include <memory>

#include "client/engine/debug_out.h"
#include "client/engine/draw_canvas.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/icon_buttons.h"
#include "client/state/library_lookups.h"
#include "client/state/name_tables.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_button.h"
#include "client/windows/bar_drawing.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/bar_requests.h"
#include "platform/clock/clock.h"
#include "shared/delphi/format.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"
#include "shared/string_helpers.h"

TServerIconButtons* ServerIconButtons = nullptr;

namespace {

// True when C is W or lies anywhere inside W.
bool IsSelfOrInside(const TDControl* C, const TDControl* W) {
  for (const TDControl* p = C; p; p = p->DParent) {
    if (p == W) return true;
  }
  return false;
}

// The caption's name: its part before the first "-".
std::string CaptionName(const std::string& Caption) {
  const size_t dash = Caption.find('-');
  return dash == std::string::npos ? Caption : Caption.substr(0, dash);
}

// Text centred on the button's picture of size W x H, shifted by D.
void DrawCentred(TDControl* B, TDXTexture* Surface, int32_t W, int32_t H, const std::string& Text, uint32_t Color,
                 int32_t D) {
  TImageFont& font = TImageFont::Instance();
  const int32_t x = B->ParentToScreenX(B->GLeft + (W - font.TextWidth(Text)) / 2) + D;
  const int32_t y = B->ParentToScreenY(B->GTop + (H - font.TextHeight(Text)) / 2) + D;
  DrawBorderedStringC(Surface, x, y, Color, 0, Text, false);
}

std::string TimeLeft(int32_t Seconds) {
  std::string s;
  FormatMinSec(Seconds, s);
  return s;
}

}  // namespace

TServerIconButtons::TServerIconButtons(IBarRequests& Requests, IBarOverlay& Overlay)
    : requests_(Requests), overlay_(Overlay) {
  ServerIconButtons = this;
}

TServerIconButtons::~TServerIconButtons() {
  if (ServerIconButtons == this) ServerIconButtons = nullptr;
}

TDButton* TServerIconButtons::Prepare(const std::string& LibName, const std::string& CaptionText, int32_t Number,
                                      int32_t ImageIndex, int32_t Tag, int32_t Series, bool& Created) {
  Created = false;
  std::string base;
  // The text before "|" is the button's own name, the rest the full caption of its parent.
  // "shop|main-1" with Number 2 makes the caption "shop-2" and looks for the parent "main-1".
  const std::string parentCaption = SplitToken(CaptionText, base, "|");
  const std::string caption = base + "-" + std::to_string(Number);
  TDButton* parent = parentCaption.empty() ? nullptr : FindIconButton(parentCaption);
  THGImages* library = LibraryByName(LibName);
  if (!library) return nullptr;
  TDButton* button = FindIconButton(caption);
  if (button && parent && IsSelfOrInside(parent, button)) {
    // A button inside itself would make a cycle of parents.
    DebugOut("icon button " + caption + " refused: its parent " + parentCaption + " lies inside it");
    return nullptr;
  }
  // Owns a new button until IconButtons takes it over; the raw pointer stays valid across that
  // move.
  std::unique_ptr<TDButton> made;
  if (!button) {
    made = std::make_unique<TDButton>();
    made->EnableFocus = false;
    button = made.get();
  }
  // The parent named in the caption wins, then the window ParentByCode gives for Series, then
  // Background.
  TDControl* window = parent;
  if (!window && ParentByCode) window = ParentByCode(Series);
  if (!window) window = Background;
  if (button->DParent != window) button->SetDParent(window);
  button->GWidth = 64;
  button->GHeight = 20;
  button->SetImage(library, ImageIndex);
  button->Tag = Tag;
  button->SetCaption(caption);
  if (made) {
    IconButtons.push_back(std::move(made));
    Created = true;
  }
  return button;
}

void TServerIconButtons::Place(TDButton* B, int32_t Mode, int32_t X, int32_t Y) {
  // Mode 1 measures Y up from the bottom of the screen, mode 2 measures X leftward from its right
  // side: at width 1024, X 100 gives left 924.
  if (Mode == 1) {
    B->GLeft = X;
    B->GTop = GameScreenHeight - Y;
  } else if (Mode == 2) {
    B->GLeft = GameScreenWidth - X;
    B->GTop = Y;
  } else {
    B->GLeft = X;
    B->GTop = Y;
  }
}

bool TServerIconButtons::ClientGetIconButtons(const TIconButtonRecord& Rec, int32_t X, int32_t Y, int32_t Series) {
  bool created = false;
  // Number serves three purposes here: caption suffix, Tag and placement mode. With 2 the caption
  // ends in "-2" and X counts from the right.
  TDButton* b = Prepare(Rec.LibName.Str(), Rec.CaptionText.Str(), Rec.Number, Rec.ImageIndex, Rec.Number, Series,
                        created);
  if (!b) return false;
  Place(b, Rec.Number, X, Y);
  b->Hint = Rec.Hint.Str();
  const int32_t style = Rec.PaintStyle;
  auto paint = [this, style](TDControl* Sender, TDXTexture* Surface) {
    auto* button = static_cast<TDButton*>(Sender);
    switch (style) {
      case 1: PaintPlain(button, Surface, 0, 0, false, 0, 0); break;
      case 2: PaintPlain(button, Surface, 1, 0, false, 1, 0); break;
      case 3: PaintPlain(button, Surface, 2, 1, false, 2, 1); break;
      case 4: PaintPlain(button, Surface, 1, 0, false, 3, 2); break;
      case 5: PaintPlain(button, Surface, 0, 0, true, 0, 0); break;
      case 6: PaintPlain(button, Surface, 1, 0, true, 1, 0); break;
      default: PaintPlain(button, Surface, 2, 1, true, 2, 1); break;
    }
  };
  // Any other style leaves the button's painter as it was, so the default case above is reached by
  // style 7 alone.
  if (style >= 1 && style <= 7) b->OnDirectPaint = paint;
  b->OnClick = [this](TDControl* Sender, int, int) { DAddiconsClick(Sender); };
  b->OnMouseMove = [this](TDControl* Sender, TShiftState, int, int) { DAddiconsMouseMove(Sender); };
  b->SetVisible(true);
  return true;
}

bool TServerIconButtons::ClientGetIconButtons2(const TIconButtonRecord2& Rec, int32_t X, int32_t Y, int32_t Series) {
  bool created = false;
  TDButton* b = Prepare(Rec.LibName.Str(), Rec.CaptionText.Str(), Rec.Number, Rec.ImageIndex, Rec.Anchor, Series,
                        created);
  if (!b) return false;
  b->UserData1 = Rec.OverlayStyle;
  b->UserData2 = Rec.ExpiryAction;
  b->UserData4 = Rec.TotalSeconds;
  // An update with X 0 keeps the button where it stands, whatever Y holds; a new button is placed
  // regardless.
  if (created || X != 0) Place(b, Rec.Anchor, X, Y);
  b->Hint = Rec.Hint.Str();
  const int32_t style = Rec.Number;
  b->OnDirectPaint = [this, style](TDControl* Sender, TDXTexture* Surface) {
    auto* button = static_cast<TDButton*>(Sender);
    if (style == 2) {
      PaintTimed(button, Surface, 1, 0);
    } else if (style == 3) {
      PaintTimed(button, Surface, 2, 1);
    } else {
      PaintTimed(button, Surface, 0, 0);
    }
  };
  b->OnClick = [this](TDControl* Sender, int, int) { DAddiconsClick1(Sender); };
  b->OnMouseMove = [this](TDControl* Sender, TShiftState, int, int) { DAddiconsMouseMove(Sender); };
  b->SetVisible(true);
  // An expiry action above 0 starts the count-down at once, and a repeated record restarts it at
  // full length. With 0 the start is left to DAddiconsClick1.
  if (b->UserData2 > 0) {
    b->UserData3 = b->UserData4;
    b->ShowHint = true;
  }
  return true;
}

// The caption goes out with its number, so "shop-2" sends "@shop-2".
void TServerIconButtons::SendCommand(TDControl* Sender) { requests_.SendMenuCommand(0, "@" + Sender->Caption); }

void TServerIconButtons::DAddiconsClick(TDControl* Sender) { SendCommand(Sender); }

void TServerIconButtons::DAddiconsClick1(TDControl* Sender) {
  // Clicks are ignored while the count-down runs, so the command cannot be repeated by clicking
  // until it ends.
  if (Sender->ShowHint) return;
  Sender->UserData3 = Sender->UserData4;
  Sender->ShowHint = true;
  SendCommand(Sender);
}

void TServerIconButtons::DAddiconsMouseMove(TDControl* Sender) {
  overlay_.ClearHintText();
  const std::string text = SubstitutePlaceholder(Sender->Hint, "%s", TimeLeft(Sender->UserData3));
  overlay_.ShowHintText(Sender->ParentToScreenX(Sender->GLeft), Sender->ParentToScreenY(Sender->GTop + Sender->GHeight),
                        text, 0x232323, false, 2);
}

void TServerIconButtons::PaintPlain(TDButton* B, TDXTexture* Surface, int32_t PressedAdd, int32_t OverAdd,
                                    bool Caption, int32_t CountingPressedAdd, int32_t CountingAdd) {
  int32_t add = B->Pressed ? PressedAdd : (B->IsMouseOver() ? OverAdd : 0);
  // A set ShowHint overrides the hover picture: style 4 then shows +2, or +3 while pressed.
  if (B->ShowHint) add = B->Pressed ? CountingPressedAdd : CountingAdd;
  TDXTexture* picture = BarPicture(B->ImageLibrary, B->ImageIndex + add);
  if (!picture) return;
  const int32_t x = B->ParentToScreenX(B->GLeft);
  const int32_t y = B->ParentToScreenY(B->GTop);
  DrawImage(Surface, x, y, picture->GetClientRect(), picture, true);
  if (Caption) {
    DrawCentred(B, Surface, picture->Width, picture->Height, CaptionName(B->Caption),
                B->Pressed ? 0x71C4F8u : 0x9CD7FDu, B->Pressed ? 2 : 0);
  }
}

void TServerIconButtons::PaintTimed(TDButton* B, TDXTexture* Surface, int32_t PressedAdd, int32_t OverAdd) {
  const int32_t add = B->Pressed ? PressedAdd : (B->IsMouseOver() ? OverAdd : 0);
  TDXTexture* picture = BarPicture(B->ImageLibrary, B->ImageIndex + add);
  const int32_t x = B->ParentToScreenX(B->GLeft);
  const int32_t y = B->ParentToScreenY(B->GTop);
  if (picture) DrawImage(Surface, x, y, picture->GetClientRect(), picture, true);
  if (!B->ShowHint) return;
  const uint32_t now = plat::clock::GetTickCount();
  // Takes off at most one second per paint, however long the gap. Zero is shown for a step before
  // the end: a time of 3 goes to 2, 1, 0 and finishes on the fourth step.
  if (MoreThanElapsed(now, static_cast<uint32_t>(B->UserData5), 999)) {
    B->UserData5 = static_cast<int32_t>(now);
    if (B->UserData3 < 1) {
      B->ShowHint = false;
      // Action 0 or 1 leaves the button visible and clickable again; above 1 hides it, and 3 also
      // sends its command.
      if (B->UserData2 > 1) {
        B->SetVisible(false);
        if (B->UserData2 == 3) SendCommand(B);
      }
      return;
    }
    --B->UserData3;
  }
  if (!picture) return;
  const int32_t total = B->UserData4;
  const int32_t left = B->UserData3;
  if (total > 0) {
    // The covered part shrinks as the time runs; a count-down of no length has none.
    const TRect r{x - 2, y - 1, x - 2 + picture->Width - 1, y - 1 + picture->Height - 1};
    if (B->UserData1 == 1 || B->UserData1 == 3) {
      // Percent of the time used: with 60 in total and 45 left, 100 / 60 x 15 gives 25.
      const int32_t step = Round(100.0 / total * (total - left));
      if (auto* canvas = dynamic_cast<TDXDrawCanvas*>(Surface->Canvas)) canvas->DrawClockWipe(step, r, 0x80000000u, 123);
    } else {
      TRect shade = r;
      // Moves the top edge down by the used share: a picture 41 pixels high gives r a height of
      // 40, and 45 of 60 seconds left put the top at y + 10.
      shade.Top = y + Round(static_cast<double>(r.Bottom - r.Top) / total * (total - left));
      if (shade.Top < shade.Bottom) FillRectangleAlpha(Surface, shade, 0x232323, 160);
    }
  }
  // Only actions that leave the button visible afterwards show the digits.
  if (B->UserData2 == 0 || B->UserData2 == 1) DrawCentred(B, Surface, picture->Width, picture->Height, TimeLeft(left), 0x00FF00, 0);
}
