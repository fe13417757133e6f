/*
 * A single-line text box that edits characters as UTF-32 and exchanges text with the outside as
 * GBK bytes. Caret, selection and view positions count from 1, and a caret position names the
 * character to its right, so Length() + 1 is the end. Keys and mouse presses move the caret
 * through a few helpers that also scroll the view, and DirectPaint draws from the resulting state.
 * EndAnchored chooses between two ways of drawing: aligned to the left from ViewStart, or to the
 * right up to ViewEnd. Painting also records the caret's place, which KeyDown later hands to the
 * input method.
 */
#include "client/widgets/d_edit.h"

#include <algorithm>
#include <optional>

#include "client/widgets/colors.h"
#include "client/widgets/widget_host.h"
#include "platform/app/application.h"
#include "platform/app/clipboard.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"

namespace {
constexpr uint32_t kDisabledText = 0x666666;
constexpr uint32_t kDoublePressMs = 300;

// The time of the press being handled: the window system's own when it gave
// one, so that a slow pass between two quick presses does not part them.
uint32_t PressTick() {
  return plat::app::PressTime().value_or(plat::clock::GetTickCount());
}
constexpr uint32_t kBlinkMs = 400;
constexpr int kCaretHeight = 14;
constexpr int kLineHeight = 12;
}  // namespace

TDEdit::TDEdit() {
  ClassTag = "TDEdit";
  Color = 0xFFFFFF;
  Font.Color = 0xFFFFFF;
  // In this widget DirectPaint uses MoveColor for the caret and DownColor for the selection band.
  MoveColor = 0xFFFFFF;
  DownColor = 0xC88404;
}

std::string TDEdit::GetText() const { return plat::text::Utf32ToGbk(Text); }

void TDEdit::SetText(std::string_view Value) {
  Text = plat::text::GbkToUtf32(Value);
  EndAnchored = false;
  ViewStart = 1;
  ViewEnd = 1;
  Caret = 1;
  SelStart = -1;
  // Setting text also takes the focus and puts the caret after the last character. OnChange is not
  // fired.
  SetFocus();
}

void TDEdit::SetFocus() {
  TakeFocus();
  if (!Text.empty()) {
    SelStart = SelEnd = Caret = Length() + 1;
  }
}

void TDEdit::SelectAll() {
  if (Text.empty()) return;
  SelStart = 1;
  // SelEnd lies one past the last selected character: for "abc" the range is 1 to 4.
  SelEnd = Length() + 1;
}

// The ends may come in either order. For "abcdef" with SelStart 5 and SelEnd 2, lo is 2 and hi is
// 5, so three characters go, "aef" remains and the caret lands on 2. Firing OnChange is left to
// the callers.
bool TDEdit::DeleteSelection() {
  bool had = HasSelection();
  if (had) {
    int lo = std::clamp(std::min(SelStart, SelEnd), 1, Length() + 1);
    int hi = std::clamp(std::max(SelStart, SelEnd), 1, Length() + 1);
    Text.erase(static_cast<std::size_t>(lo - 1), static_cast<std::size_t>(hi - lo));
    Caret = lo;
    if (ViewStart > Caret) ViewStart = Caret;
    EndAnchored = false;
  }
  SelStart = SelEnd = -1;
  return had;
}

std::string TDEdit::GetSelText() const {
  if (!HasSelection()) return {};
  return Part(std::min(SelStart, SelEnd), std::max(SelStart, SelEnd) - 1);
}

std::string TDEdit::MaskText(std::string_view S) const {
  if (!PasswordChar) return std::string(S);
  // One mask character stands for each GBK byte, so a two-byte character shows as two.
  return std::string(S.size(), PasswordChar);
}

void TDEdit::Changed() {
  if (OnChange) OnChange(this);
}

// Both ends are inclusive and clamped to the text. To below From gives an empty string, so callers
// can pass Caret - 1 when the caret is at the start.
std::string TDEdit::Part(int From, int To) const {
  From = std::max(From, 1);
  To = std::min(To, Length());
  if (To < From) return {};
  return plat::text::Utf32ToGbk(std::u32string_view(Text).substr(static_cast<std::size_t>(From - 1),
                                                                 static_cast<std::size_t>(To - From + 1)));
}

int TDEdit::Width(int From, int To) const {
  std::string part = Part(From, To);
  return part.empty() || !WidgetHost ? 0 : WidgetHost->TextWidth(part);
}

void TDEdit::ScrollToCaret() {
  // Drops characters on the left until the text before the caret fits. With 50 pixels free,
  // 8-pixel characters, ViewStart 1 and Caret 8, the 56 pixels are too wide; ViewStart 2 leaves 48
  // and the loop ends.
  while (ViewStart < Caret && Width(ViewStart, Caret - 1) > GWidth - 2 * kMargin) {
    EndAnchored = true;
    ++ViewStart;
    ViewEnd = Caret;
  }
}

void TDEdit::MoveCaret(bool Forward) {
  if (Forward) {
    Caret = std::min(Caret + 1, Length() + 1);
    ScrollToCaret();
    if (ViewEnd < Caret) ViewEnd = Caret;
  } else {
    if (Caret > 1) --Caret;
    // Keeps one character visible left of the caret: with ViewStart 5, stepping from 6 to 5 moves
    // ViewStart to 4.
    if (ViewStart >= Caret && ViewStart > 1) {
      EndAnchored = false;
      --ViewStart;
      ViewEnd = Caret;
    }
  }
}

void TDEdit::AdvanceCaret(int N) {
  // Cleared before scrolling, so it ends up set only if this very step had to scroll.
  EndAnchored = false;
  Caret = std::min(Caret + N, Length() + 1);
  ScrollToCaret();
}

void TDEdit::SetCaretFromX(int X) {
  EndAnchored = false;
  if (Text.empty()) return;
  // A pointer at the left edge pulls the view back by one character per call, which lets a drag
  // select text scrolled out on that side.
  if (WidgetHost && X <= WidgetHost->TextWidth("A") && ViewStart > 1) --ViewStart;
  int target = Length() + 1;
  for (int i = ViewStart; i <= Length(); ++i) {
    // Stops at the first character whose right edge lies beyond X. With 8-pixel characters and X
    // at 20 the widths run 8, 16, 24, so the caret goes before the third character shown.
    if (Width(ViewStart, i) > X) {
      target = i;
      break;
    }
  }
  // One call makes at most 21 steps towards a character. Past the end the limit is -1, which steps
  // never equals, so the caret runs all the way.
  int limit = target <= Length() ? 21 : -1;
  for (int steps = 0; Caret != target && steps != limit; ++steps) {
    int before = Caret;
    MoveCaret(Caret < target);
    if (Caret == before) break;
  }
  if (MouseSelecting || ShiftSelecting) {
    SelEnd = Caret;
  } else {
    // Outside a selection this sets the fixed end from which a following drag extends.
    SelStart = Caret;
  }
}

void TDEdit::InsertChar(char32_t C) {
  if (Caret <= Length()) {
    Text.insert(Text.begin() + (Caret - 1), C);
    AdvanceCaret(1);
  } else {
    Text.push_back(C);
    MoveCaret(true);
  }
  Changed();
}

void TDEdit::ClearPending() {
  PendingBytes.clear();
  Pending = false;
  PendingCount = 0;
}

int TDEdit::LimitImeY(int Y) const {
  // Keeps the position at least 30 pixels above the bottom: on a screen 600 high, Y stops at 570.
  return WidgetHost ? std::min(Y, WidgetHost->ScreenHeight() - 30) : Y;
}

void TDEdit::Enter() {
  TDControl::Enter();
  if (!PasswordChar) {
    ImeX = GLeft + 20;
    ImeY = LimitImeY(GTop);
  }
}

void TDEdit::Leave() {
  TDControl::Leave();
  SelStart = SelEnd = -1;
}

bool TDEdit::KeyPress(char& Key) {
  if (this != FocusedControl && this != MainEdit) return false;
  if (MouseSelecting) {
    Key = 0;
    return true;
  }
  if (OnKeyPress) OnKeyPress(this, Key);
  // A handler that sets Key to 0 has consumed the character, and nothing is inserted.
  if (Key == 0) return true;
  auto c = static_cast<unsigned char>(Key);
  Key = 0;
  if (c == 8) {
    bool deleted = DeleteSelection();
    if (!deleted && !Text.empty()) {
      EndAnchored = false;
      // Caret - 2 is the zero-based index of the character left of the caret: in "abc" with the
      // caret at 3, "b" goes.
      if (Caret > 1 && Caret <= Length() + 1) Text.erase(static_cast<std::size_t>(Caret - 2), 1);
      MoveCaret(false);
      Changed();
    } else if (deleted) {
      Changed();
    }
    return true;
  }
  if (PasswordChar && (c < 33 || c > 126)) return true;
  if (c < 32 || c == 255) return true;
  // A two-byte GBK character arrives as two calls. Pending must be tested too, because the second
  // byte can fall in the ASCII range and would otherwise be inserted as a letter.
  if (plat::text::IsGbkLeadByte(c) || Pending) {
    PendingBytes += static_cast<char>(c);
    Pending = true;
    ++PendingCount;
    if (PendingCount < 2) return true;
    if (PendingBytes.size() != 2) {
      ClearPending();
      return true;
    }
    DeleteSelection();
    // Two bytes need room: with MaxLength 10 the character fits at a ByteLength of 8 but not at 9.
    // The selection is removed beforehand, so typing over it works in a full box.
    if (MaxLength > 0 && ByteLength() >= MaxLength - 1) {
      ClearPending();
      return true;
    }
    std::u32string wide = plat::text::GbkToUtf32(PendingBytes);
    ClearPending();
    if (!wide.empty()) InsertChar(wide[0]);
    return true;
  }
  DeleteSelection();
  if (MaxLength > 0 && ByteLength() >= MaxLength) return true;
  InsertChar(c);
  return true;
}

bool TDEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (this != FocusedControl && this != MainEdit) return false;
  // Uses the position stored by the last Enter or caret painting.
  if (WidgetHost) WidgetHost->SetImePosition(ImeX, ImeY);
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key == 0) return false;
  if ((Shift & plat::app::ssCtrl) && !MouseSelecting && (Key == 'X' || Key == 'A' || Key == 'C' || Key == 'V')) {
    switch (Key) {
      case 'X':
        if (!PasswordChar && HasSelection()) {
          plat::app::SetClipboardText(GetSelText());
          DeleteSelection();
          Changed();
        }
        break;
      case 'A':
        if (!PasswordChar && !Text.empty()) SelectAll();
        break;
      case 'C':
        if (!PasswordChar && HasSelection()) plat::app::SetClipboardText(GetSelText());
        break;
      default:
        if (!PasswordChar && !(MaxLength > 0 && ByteLength() >= MaxLength)) {
          DeleteSelection();
          for (char b : plat::app::GetClipboardText()) {
            if (b == '\r' || b == '\n') continue;
            // Pasting replays the bytes as typed keys, so OnKeyPress, byte pairing and the length
            // limit apply to each. KeyPress zeroes its argument, hence the copy in b.
            KeyPress(b);
          }
        }
        break;
    }
    Key = 0;
    return true;
  }
  if ((Shift & plat::app::ssShift) && !MouseSelecting) {
    ShiftSelecting = true;
    // The fixed end must be noted before the caret moves. With no selection and the caret at 3,
    // Shift and two steps right give SelStart 3 and SelEnd 5, which covers characters 3 and 4.
    if (SelStart < 0) SelStart = Caret;
  } else {
    ShiftSelecting = false;
  }
  const bool home = Key == plat::app::VK_HOME, end = Key == plat::app::VK_END;
  if (Key == plat::app::VK_LEFT || Key == plat::app::VK_RIGHT || home || end) {
    // Home and End step the caret to the start or the end, the view following it.
    const bool forward = Key == plat::app::VK_RIGHT || end;
    // Length() steps reach either end from any caret position; MoveCaret holds the caret there for
    // the surplus ones.
    for (int steps = home || end ? Length() : 1; steps > 0 && !MouseSelecting; --steps) MoveCaret(forward);
    if (Shift & plat::app::ssShift) {
      EndAnchored = false;
      SelEnd = Caret;
    } else {
      SelStart = SelEnd = -1;
    }
    Key = 0;
    return true;
  }
  if (Key == plat::app::VK_DELETE) {
    bool deleted = DeleteSelection();
    if (!deleted && !ShiftSelecting && !MouseSelecting) {
      if (Caret >= 1 && Caret <= Length()) Text.erase(static_cast<std::size_t>(Caret - 1), 1);
      Caret = std::min(Caret, Length() + 1);
      EndAnchored = false;
      Changed();
    } else if (deleted) {
      Changed();
    }
    Key = 0;
    return true;
  }
  return false;
}

bool TDEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool captureHeld = MouseCaptureControl != nullptr;
  // Read before the base call, which may give this edit the focus. The press that brings the focus
  // does not place the caret.
  bool hadFocus = FocusedControl == this;
  bool r = TDControl::MouseDown(Button, Shift, X, Y);
  if (!r || Background || captureHeld) return r;
  ShiftSelecting = false;
  const uint32_t now = PressTick();
  if (Button == plat::app::mbLeft && LastPressCounts && !Text.empty() &&
      plat::clock::TicksSince(now, LastPressTick) <= kDoublePressMs) {
    // A press used up by a double press cannot start another: of presses at 1000, 1250 and 1400
    // ms, the second selects all and the third is a plain one.
    LastPressCounts = false;
    SelectAll();
  } else {
    LastPressTick = now;
    LastPressCounts = Button == plat::app::mbLeft;
    SelStart = SelEnd = -1;
    // Must run before MouseSelecting is set, so that it places SelStart and not SelEnd.
    if (hadFocus) SetCaretFromX(X - GLeft);
    MouseSelecting = true;
  }
  CaptureMouse();
  return r;
}

bool TDEdit::MouseMove(TShiftState Shift, int X, int Y) {
  bool r = TDControl::MouseMove(Shift, X, Y);
  if (MouseCaptureControl == this && MouseSelecting && !ShiftSelecting) SetCaretFromX(X - GLeft);
  LastMoveResult = r;
  return r;
}

bool TDEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  MouseSelecting = false;
  bool r = TDControl::MouseUp(Button, Shift, X, Y);
  // Released only after the base call, which accepts a release outside the rectangle from the
  // captor alone.
  ReleaseMouseCapture();
  if (r && !Background && HoldsPress() && HitTest(X, Y) && OnClick) OnClick(this, X, Y);
  return r;
}

bool TDEdit::Click(int X, int Y) {
  // Reported as handled without firing OnClick; MouseUp fires it after checking that the release
  // was inside.
  if (MouseCaptureControl == this) return true;
  return TDControl::Click(X, Y);
}

void TDEdit::DirectPaint(TDXTexture* dsurface) {
  int sx = ParentToScreenX(GLeft);
  int sy = ParentToScreenY(GTop);
  if (!Transparent && WidgetHost) WidgetHost->FillRect(dsurface, sx, sy, GWidth, GHeight, static_cast<uint32_t>(Color));
  TDControl::DirectPaint(dsurface);
  uint32_t now = plat::clock::GetTickCount();
  if (plat::clock::TicksSince(now, CaretBlinkTick) > kBlinkMs) {
    CaretShown = !CaretShown;
    CaretBlinkTick = now;
  }
  if (!WidgetHost) return;
  int bandTop = sy;
  int bandBottom = sy + GHeight;
  if (GHeight >= kCaretHeight) {
    // Centres a band of 14 pixels: a GHeight of 20 gives sy + 3 to sy + 17.
    bandTop = sy + (GHeight - kCaretHeight) / 2;
    bandBottom = sy + GHeight - (GHeight - kCaretHeight) / 2;
  }
  int clipLeft = sx + kMargin;
  int clipRight = sx + GWidth - 2 * kMargin;
  int textY = sy + (GHeight - kLineHeight) / 2;
  int caretOffset = 0;
  if (!Text.empty()) {
    int lo = std::min(SelStart, SelEnd);
    int hi = std::max(SelStart, SelEnd);
    int selLeft = 0;
    int selRight = 0;
    bool showSelection = HasSelection() && Enabled;
    if (showSelection) {
      selLeft = lo < ViewStart ? clipLeft : clipLeft + Width(ViewStart, lo - 1);
      selRight = std::min(selLeft + Width(std::max(lo, ViewStart), hi - 1), clipRight);
      WidgetHost->FillRect(dsurface, selLeft, bandTop, selRight - selLeft, bandBottom - bandTop,
                           static_cast<uint32_t>(DownColor));
    }
    uint32_t color = Enabled ? static_cast<uint32_t>(Font.Color) : kDisabledText;
    if (EndAnchored) {
      std::string shown = MaskText(Part(1, ViewEnd - 1));
      WidgetHost->TextOut(dsurface, clipRight - WidgetHost->TextWidth(shown), textY, shown, color, clipLeft, sy, clipRight,
                          sy + GHeight);
      // Adding kMargin back below turns this into clipRight minus the text after the caret, so
      // with Caret equal to ViewEnd the caret stands exactly at clipRight.
      caretOffset = GWidth - 3 * kMargin - Width(Caret, ViewEnd - 1);
    } else {
      std::string shown = MaskText(Part(ViewStart, Length()));
      WidgetHost->TextOut(dsurface, clipLeft, textY, shown, color, clipLeft, sy, clipRight, sy + GHeight);
      caretOffset = std::min(Width(ViewStart, Caret - 1), GWidth - 2 * kMargin);
    }
    // The selected part is drawn again in white over the band, clipped to it; text that is white
    // already needs no second pass.
    if (showSelection && static_cast<uint32_t>(Font.Color) != kWhite) {
      std::string selected = MaskText(Part(std::max(lo, ViewStart), hi - 1));
      int x = EndAnchored ? selLeft : selRight - WidgetHost->TextWidth(selected);
      WidgetHost->TextOut(dsurface, x, textY, selected, kWhite, selLeft, bandTop, selRight, bandBottom);
    }
  }
  // MainEdit shows a caret without the focus because KeyPress accepts keys for it as well.
  if (CaretShown && (this == FocusedControl || this == MainEdit)) {
    int x = sx + caretOffset + kMargin;
    int height = GHeight >= kCaretHeight ? kCaretHeight : GHeight;
    WidgetHost->FillRect(dsurface, x, bandTop, CursorSize ? 1 : 2, height, static_cast<uint32_t>(MoveColor));
    ImeX = x;
    ImeY = LimitImeY(GHeight >= kCaretHeight ? sy + 1 : sy);
  }
}

void PaintEditFrame(const TDControl& Edit, TDXTexture* Surface, bool Hover) {
  constexpr uint32_t kFrame = 0x638494, kFrameFocus = 0x5993BD, kFrameHover = 0x387B9C;
  if (!WidgetHost) return;
  const uint32_t c = FocusedControl == &Edit ? kFrameFocus : Hover ? kFrameHover : kFrame;
  // The frame lies one pixel outside the edit: a left edge of 100 and a width of 50 give 99 and
  // 52.
  WidgetHost->FrameRect(Surface, Edit.ParentToScreenX(Edit.GLeft) - 1, Edit.ParentToScreenY(Edit.GTop) - 1,
                        Edit.GWidth + 2, Edit.GHeight + 2, c);
}
