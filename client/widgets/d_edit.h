#pragma once

#include <string>
#include <string_view>

#include "client/widgets/d_control.h"

// A single-line text entry: a wide-character text edited with a 1-based caret
// and an optional selection, scrolled inside its box. GBK two-byte characters
// arrive as two key presses; PasswordChar masks the text; MaxLength limits
// its GBK byte length.
class TDEdit : public TDControl {
 public:
  static constexpr int kMargin = 2;

  TDEdit();

  bool CursorSize = false;
  char PasswordChar = 0;
  std::u32string Text;
  uint32_t CaretBlinkTick = 0;
  bool CaretShown = false;
  int32_t MaxLength = 0;
  std::string PendingBytes;
  bool Pending = false;
  int32_t PendingCount = 0;
  bool EndAnchored = false;
  int32_t SelStart = -1;
  int32_t SelEnd = -1;
  int32_t ViewStart = 1;
  int32_t ViewEnd = 1;
  int32_t Caret = 1;
  TOnClick OnChange;
  bool Transparent = true;
  uint32_t LastPressTick = 0;
  bool LastPressCounts = false;  // LastPressTick may start a double press
  bool MouseSelecting = false;
  bool ShiftSelecting = false;
  bool LastMoveResult = false;
  int32_t ImeX = 0;
  int32_t ImeY = 0;

  // The text as GBK bytes.
  std::string GetText() const;
  // Replaces the text, resets caret and view, then takes the focus.
  void SetText(std::string_view Value);
  // Takes the focus; a non-empty text gets the caret at its end.
  void SetFocus();
  void SelectAll();
  // Deletes the selection; true when there was one. The selection is cleared either way.
  bool DeleteSelection();
  bool HasSelection() const { return SelStart >= 0 && SelEnd >= 0 && SelStart != SelEnd; }
  std::string GetSelText() const;
  // S, or one PasswordChar per byte of S.
  std::string MaskText(std::string_view S) const;
  void Changed();

  void MoveCaret(bool Forward);
  void AdvanceCaret(int N);
  void SetCaretFromX(int X);

  void Enter() override;
  void Leave() override;
  bool KeyPress(char& Key) override;
  bool KeyDown(uint16_t& Key, TShiftState Shift) override;
  bool MouseMove(TShiftState Shift, int X, int Y) override;
  bool MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The edit's click is told by its release, on it, of a press on it.
  bool Click(int X, int Y) override;
  void DirectPaint(TDXTexture* dsurface) override;

 private:
  int Length() const { return static_cast<int>(Text.size()); }
  // GBK bytes of characters From .. To (1-based, inclusive; empty when To < From).
  std::string Part(int From, int To) const;
  // Engine-font width of characters From .. To.
  int Width(int From, int To) const;
  int ByteLength() const { return static_cast<int>(GetText().size()); }
  // Inserts one character at the caret (or appends it) and moves the caret.
  void InsertChar(char32_t C);
  void ClearPending();
  void ScrollToCaret();
  int LimitImeY(int Y) const;
};

// The frame of an edit box, one pixel outside it: bright while the edit has
// the focus, lighter while the mouse is over it.
void PaintEditFrame(const TDControl& Edit, TDXTexture* Surface, bool Hover);
