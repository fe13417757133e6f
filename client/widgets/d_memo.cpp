/*
 * Edits a list of GBK byte strings with a caret kept as a line index and a byte offset. Keys and
 * clicks change the lines or the caret, then call KeepCaretShown, which shifts top_ so that
 * painting includes the caret's line. The helpers index lines_[line_] unchecked, so lines_ must
 * keep at least one entry and line_ must be valid before they are called.
 */
#include "client/widgets/d_memo.h"

#include <algorithm>

#include "client/widgets/widget_host.h"

namespace {

constexpr int32_t kTextMargin = 2;
constexpr int32_t kCaretWidth = 2;

bool LeadByte(char c) { return static_cast<uint8_t>(c) >= 0x81 && static_cast<uint8_t>(c) <= 0xFE; }

// Start of the character that holds byte Pos of S (GBK, read from the start).
int32_t CharStart(const std::string& S, int32_t Pos) {
  // The scan runs forward because a GBK trail byte can have a value in the lead range, so looking
  // back from Pos could not tell the two apart. For 'a' plus a two-byte character, Pos 2 falls
  // inside the pair and gives 1.
  int32_t i = 0;
  while (i < Pos) {
    const int32_t step = LeadByte(S[static_cast<std::size_t>(i)]) && i + 1 < static_cast<int32_t>(S.size()) ? 2 : 1;
    if (i + step > Pos) return i;
    i += step;
  }
  return Pos;
}

}  // namespace

TDMemo::TDMemo() {
  ClassTag = "TDMemo";
  EnableFocus = true;
}

void TDMemo::SetLines(std::vector<std::string> Value) {
  lines_ = std::move(Value);
  // An empty list becomes one empty line, so the caret always has a line to stand on.
  if (lines_.empty()) lines_.emplace_back();
  line_ = col_ = top_ = 0;
  pending_.clear();
}

int32_t TDMemo::PrevStart() const {
  // The byte just before the caret belongs to the previous character, and CharStart finds where
  // that begins: from column 3 after 'a' and a pair, byte 2 leads back to 1.
  return col_ == 0 ? 0 : CharStart(lines_[static_cast<std::size_t>(line_)], col_ - 1);
}

int32_t TDMemo::NextStart() const {
  const std::string& s = lines_[static_cast<std::size_t>(line_)];
  const int32_t n = static_cast<int32_t>(s.size());
  if (col_ >= n) return n;
  // The minimum keeps a lone lead byte at the line's end from pushing the caret past it.
  return std::min(n, col_ + (LeadByte(s[static_cast<std::size_t>(col_)]) ? 2 : 1));
}

void TDMemo::ClampColumn() {
  const std::string& s = lines_[static_cast<std::size_t>(line_)];
  // Moving between lines keeps the byte column, not the pixel position. It is cut to the new
  // line's length, then pulled back if it lands inside a pair.
  col_ = CharStart(s, std::min(col_, static_cast<int32_t>(s.size())));
}

void TDMemo::KeepCaretShown() {
  const int32_t rows = std::max(1, GHeight / std::max(1, LineHeight));
  if (line_ < top_) top_ = line_;
  if (line_ >= top_ + rows) top_ = line_ - rows + 1;
}

void TDMemo::Insert(const std::string& Bytes) {
  std::string& s = lines_[static_cast<std::size_t>(line_)];
  s.insert(static_cast<std::size_t>(col_), Bytes);
  col_ += static_cast<int32_t>(Bytes.size());
}

bool TDMemo::KeyPress(char& Key) {
  if (!Visible || FocusedControl != this) return false;
  if (!pending_.empty()) {
    // Both bytes go in together, so the caret never rests between them. Whatever byte follows a
    // lead byte is taken as its trail, even one that would otherwise be a command.
    Insert(pending_ + Key);
    pending_.clear();
  } else if (LeadByte(Key)) {
    pending_ = std::string(1, Key);
  } else if (Key == '\r') {
    std::string& s = lines_[static_cast<std::size_t>(line_)];
    // The tail is copied before the line is cut. The insert may reallocate lines_, so s must not
    // be used after it.
    std::string rest = s.substr(static_cast<std::size_t>(col_));
    s.resize(static_cast<std::size_t>(col_));
    lines_.insert(lines_.begin() + line_ + 1, std::move(rest));
    ++line_;
    col_ = 0;
  } else if (Key == '\b') {
    if (col_ > 0) {
      const int32_t start = PrevStart();
      lines_[static_cast<std::size_t>(line_)].erase(static_cast<std::size_t>(start),
                                                    static_cast<std::size_t>(col_ - start));
      col_ = start;
    } else if (line_ > 0) {
      // The old length is read before the append, which leaves the caret at the joint: 'abc'
      // joined with 'de' puts it at column 3.
      col_ = static_cast<int32_t>(lines_[static_cast<std::size_t>(line_ - 1)].size());
      lines_[static_cast<std::size_t>(line_ - 1)] += lines_[static_cast<std::size_t>(line_)];
      lines_.erase(lines_.begin() + line_);
      --line_;
    }
  } else if (static_cast<uint8_t>(Key) >= 32 && static_cast<uint8_t>(Key) != 0xFF) {
    Insert(std::string(1, Key));
  }
  KeepCaretShown();
  // While focused, the memo consumes each character, including control characters it does nothing
  // with.
  Key = 0;
  return true;
}

bool TDMemo::KeyDown(uint16_t& Key, TShiftState) {
  if (!Visible || FocusedControl != this) return false;
  const int32_t lastLine = static_cast<int32_t>(lines_.size()) - 1;
  switch (Key) {
    case 37:  // Left
      if (col_ > 0) {
        col_ = PrevStart();
      } else if (line_ > 0) {
        --line_;
        col_ = static_cast<int32_t>(lines_[static_cast<std::size_t>(line_)].size());
      }
      break;
    case 39:  // Right
      if (col_ < static_cast<int32_t>(lines_[static_cast<std::size_t>(line_)].size())) {
        col_ = NextStart();
      } else if (line_ < lastLine) {
        ++line_;
        col_ = 0;
      }
      break;
    case 38:  // Up
      if (line_ > 0) --line_, ClampColumn();
      break;
    case 40:  // Down
      if (line_ < lastLine) ++line_, ClampColumn();
      break;
    case 36: col_ = 0; break;  // Home
    case 35: col_ = static_cast<int32_t>(lines_[static_cast<std::size_t>(line_)].size()); break;  // End
    case 46:  // Delete
      if (col_ < static_cast<int32_t>(lines_[static_cast<std::size_t>(line_)].size())) {
        const int32_t next = NextStart();
        lines_[static_cast<std::size_t>(line_)].erase(static_cast<std::size_t>(col_), static_cast<std::size_t>(next - col_));
      } else if (line_ < lastLine) {
        lines_[static_cast<std::size_t>(line_)] += lines_[static_cast<std::size_t>(line_ + 1)];
        lines_.erase(lines_.begin() + line_ + 1);
      }
      break;
    // Other keys return here with Key unchanged, so the caller still sees them.
    default: return false;
  }
  KeepCaretShown();
  Key = 0;
  return true;
}

int32_t TDMemo::ColumnAt(int32_t X) const {
  const std::string& s = lines_[static_cast<std::size_t>(line_)];
  const int32_t n = static_cast<int32_t>(s.size());
  int32_t col = 0;
  while (col < n) {
    const int32_t next = std::min(n, col + (LeadByte(s[static_cast<std::size_t>(col)]) ? 2 : 1));
    // Stops at the last boundary whose prefix fits in X, so a click anywhere within a character
    // puts the caret before it. Without a host there is no measuring and the column is 0.
    if (!WidgetHost || WidgetHost->TextWidth(std::string_view(s).substr(0, static_cast<std::size_t>(next))) > X) break;
    col = next;
  }
  return col;
}

bool TDMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool r = TDControl::MouseDown(Button, Shift, X, Y);
  if (!r || Button != plat::app::mbLeft || !HitTest(X, Y)) return r;
  const int32_t row = (Y - GTop - kTextMargin) / std::max(1, LineHeight);
  // A click below the text picks the last line. line_ must be set first, since ColumnAt measures
  // that line.
  line_ = std::clamp(top_ + std::max(0, row), 0, static_cast<int32_t>(lines_.size()) - 1);
  col_ = ColumnAt(X - GLeft - kTextMargin);
  pending_.clear();
  KeepCaretShown();
  return r;
}

void TDMemo::DirectPaint(TDXTexture* dsurface) {
  if (!WidgetHost) return;
  const int32_t x = ParentToScreenX(GLeft);
  const int32_t y = ParentToScreenY(GTop);
  WidgetHost->FillRect(dsurface, x, y, GWidth, GHeight, FillColor);
  const int32_t rows = std::max(1, GHeight / std::max(1, LineHeight));
  for (int32_t r = 0; r < rows && top_ + r < static_cast<int32_t>(lines_.size()); ++r) {
    WidgetHost->TextOut(dsurface, x + kTextMargin, y + kTextMargin + r * LineHeight,
                        lines_[static_cast<std::size_t>(top_ + r)], TextColor, x, y, x + GWidth, y + GHeight);
  }
  if (FocusedControl == this && line_ >= top_ && line_ < top_ + rows) {
    // The caret's x is the measured width of the bytes before it, so it lines up with the drawn
    // text.
    const std::string before = lines_[static_cast<std::size_t>(line_)].substr(0, static_cast<std::size_t>(col_));
    WidgetHost->FillRect(dsurface, x + kTextMargin + WidgetHost->TextWidth(before),
                         y + kTextMargin + (line_ - top_) * LineHeight, kCaretWidth, LineHeight - 2, TextColor);
  }
  PaintChildren(dsurface);
}
