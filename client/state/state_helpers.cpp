/*
 * Gathers routines for splitting and formatting GBK text, keeping the whisper log, and converting
 * between scroll-thumb positions and list indexes. The text routines write into a string the
 * caller passes. A thumb drag runs through shared variables: the start mouse and thumb positions
 * must be set before DragThumbPos is asked, and its result can then go to ThumbPosToIndex. The
 * whisper log keeps its own top line in step as lines arrive and old ones drop out.
 */
#include "client/state/state_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/state/client_globals.h"
#include "platform/text/text.h"
#include "shared/delphi/date_time.h"
#include "shared/delphi/rounding.h"
#include "shared/string_helpers.h"

int32_t WhisperLogTop = 0;
bool ThumbDragging = false;
int32_t ThumbDragStartMouse = 0;
int32_t ThumbDragStartPos = 0;

namespace {

constexpr int32_t kWhisperWidth = 340;
constexpr std::size_t kWhisperMaxLines = 255;
constexpr int32_t kWhisperShownLines = 9;

// Length in bytes of the character at s[i].
std::size_t CharLength(const std::string& s, std::size_t i) {
  return plat::text::IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

}  // namespace

void CopyFields(const std::string& S, char Sep, int32_t First, int32_t Count, std::string& Out) {
  const std::string seps(1, Sep);
  std::string rest = S;
  std::string field;
  // The upper bound is inclusive, so Count + 1 fields are copied: First 1 and Count 1 on "a,b,c"
  // append "b,c,".
  for (int32_t i = 0; i <= First + Count && !rest.empty(); ++i) {
    rest = SplitToken(rest, field, seps);
    if (field.empty()) break;
    if (i >= First) {
      Out += field;
      Out += Sep;
    }
  }
}

int32_t CountFields(const std::string& S, char Sep) {
  const std::string seps(1, Sep);
  std::string rest = S;
  std::string field;
  int32_t count = 0;
  while (!rest.empty()) {
    rest = SplitToken(rest, field, seps);
    if (!field.empty()) ++count;
  }
  return count;
}

void BarsToBackslashes(const std::string& S, std::string& Out) {
  Out = S;
  for (char& c : Out) {
    if (c == '|') c = '\\';
  }
}

void WrapByChars(const std::string& S, int32_t Width, std::string& Out) {
  Out.clear();
  std::size_t i = 0;
  while (i < S.size()) {
    Out += '\\';
    // Width 2 turns "abcde" into "\ab\cd\e"; the inner loop counts characters while i moves by
    // bytes.
    for (int32_t n = 0; i < S.size() && (Width < 1 || n < Width); ++n) {
      const std::size_t len = CharLength(S, i);
      Out.append(S, i, len);
      i += len;
    }
  }
}

void PadWithSpaces(const std::string& S, int32_t Width, std::string& Out) {
  Out = S + ' ';
  if (Width > 0 && Out.size() < static_cast<std::size_t>(Width)) Out.append(static_cast<std::size_t>(Width) - Out.size(), ' ');
}

void FormatThousands(int32_t N, std::string& S) {
  // Widened to 64 bits first, because the lowest int32_t has no positive counterpart in 32 bits.
  const std::string digits = std::to_string(std::llabs(static_cast<long long>(N)));
  S = N < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one at i = 1 (6
    // left) and i = 4 (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) S += ',';
    S += digits[i];
  }
}

void FormatLevel(int32_t Level, std::string& Text) {
  if (Level < 1000) {
    Text = std::to_string(Level);
    return;
  }
  Text = std::to_string(Level / 1000) + "星";
  // 2005 becomes "2星5" and 2000 becomes "2星".
  if (Level % 1000 != 0) Text += std::to_string(Level % 1000);
}

void GetJobName(int32_t Job, std::string& Name) {
  switch (Job) {
    case 0: Name = "武士"; break;
    case 1: Name = "魔法师"; break;
    case 2: Name = "道士"; break;
    case 3: Name = "刺客"; break;
    default: Name = JobNameFallback; break;
  }
}

void AddWhisperLog(const std::string& Line, const TextWidthFunc& TextWidth) {
  std::string line = Line;
  std::size_t indent = 0;  // leading spaces added for a continuation line
  while (true) {
    std::string cur;
    std::string rest;
    bool cut = false;
    for (std::size_t i = 0; i < line.size();) {
      const std::size_t len = CharLength(line, i);
      cur.append(line, i, len);
      i += len;
      // A line is cut only after some of its own text, so a wide indent
      // cannot keep it from getting shorter.
      if (i > indent && i < line.size() && TextWidth(cur) > kWhisperWidth) {
        rest = line.substr(i);
        cut = true;
        break;
      }
    }
    if (cut || !cur.empty()) WhisperLog.push_back(cur);
    if (WhisperLog.size() > kWhisperMaxLines) {
      WhisperLog.erase(WhisperLog.begin());
      // After the oldest line is dropped the same top index already shows one line further on; it
      // moves back only if fewer than nine lines would remain below it.
      if (static_cast<int32_t>(WhisperLog.size()) - WhisperLogTop < kWhisperShownLines) {
        if (WhisperLogTop > 0) --WhisperLogTop;
      }
    } else if (static_cast<int32_t>(WhisperLog.size()) - WhisperLogTop > kWhisperShownLines) {
      // With ten lines and the top at 0 the top becomes 1, so the newest line is the ninth shown.
      ++WhisperLogTop;
    }
    if (!cut) return;
    // The time's length plus its following space, so the rest starts under the message text.
    indent = FormatDateTime(LongTimeFormat, Now()).size() + 1;
    line = std::string(indent, ' ') + rest;
  }
}

int32_t RoundHalfUp(double X) {
  // A negative X has a fraction of zero or less and is therefore just truncated: 2.5 gives 3, but
  // -2.7 gives -2.
  const double frac = X - std::trunc(X);
  return frac >= 0.5 ? Trunc(X) + 1 : Trunc(X);
}

int32_t DragThumbPos(int32_t Mouse, int32_t Lo, int32_t Hi) {
  // Measured from the start of the drag, not the last position, so overshoot past an end does not
  // add up.
  int32_t pos = ThumbDragStartPos + Mouse - ThumbDragStartMouse;
  if (pos < Lo) pos = Lo;
  if (pos > Hi) pos = Hi;
  return pos;
}

namespace {

double ThumbStep(int32_t Count, int32_t Lo, int32_t Hi) {
  // Count entries have Count - 1 gaps: 5 entries over 10..110 are 25 apart. The minimum of 2 keeps
  // the divisor from reaching 0.
  return static_cast<double>(Hi - Lo) / (std::max(Count, 2) - 1);
}

}  // namespace

int32_t ThumbPosToIndex(int32_t Pos, int32_t Count, int32_t Lo, int32_t Hi) {
  const double step = ThumbStep(Count, Lo, Hi);
  // Lo equal to Hi leaves no travel, and the division below would fail.
  if (step == 0) return 0;
  return Round((Pos - Lo) / step);
}

int32_t IndexToThumbPos(int32_t Index, int32_t Count, int32_t Lo, int32_t Hi) {
  // Lo is not included: in that example index 3 gives 75, while ThumbPosToIndex expects 85 for it.
  return Round(Index * ThumbStep(Count, Lo, Hi));
}

int32_t GetMapViewCenterY(int32_t GameScreenHeight) {
  // For a height of 768, 618 / 64 is about 9.66, rounded to 10, and 10 * 32 - 16 gives 304.
  const int32_t y = Round((GameScreenHeight - 150) / 32.0 / 2) * 32 - 16;
  return GameScreenHeight == 1080 ? y - 32 : y;
}
