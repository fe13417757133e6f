#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/widgets/d_control.h"

// A multi-line text editor drawn by the engine: lines of GBK text, a caret
// that never stands inside a two-byte character, Enter splitting a line and
// Backspace or Delete joining them, the arrows, Home and End; a click places
// the caret.
class TDMemo : public TDControl {
 public:
  TDMemo();

  uint32_t TextColor = 0xFFFFFF;  // $00BBGGRR
  uint32_t FillColor = 0x000000;
  int32_t LineHeight = 14;

  // Replaces the text; the caret goes to the start.
  void SetLines(std::vector<std::string> Value);
  const std::vector<std::string>& GetLines() const { return lines_; }
  int32_t CaretLine() const { return line_; }
  int32_t CaretColumn() const { return col_; }

  bool KeyPress(char& Key) override;
  bool KeyDown(uint16_t& Key, TShiftState Shift) override;
  // A handled left press puts the caret at the character boundary under it.
  bool MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DirectPaint(TDXTexture* dsurface) override;

 private:
  void Insert(const std::string& Bytes);
  // Byte position of the character before / after the caret in its line.
  int32_t PrevStart() const;
  int32_t NextStart() const;
  void ClampColumn();
  void KeepCaretShown();
  // Caret column in the caret's line for X pixels from the text's left.
  int32_t ColumnAt(int32_t X) const;

  std::vector<std::string> lines_{std::string()};
  int32_t line_ = 0;
  int32_t col_ = 0;
  int32_t top_ = 0;
  std::string pending_;  // a lead byte waiting for its trail byte
};
