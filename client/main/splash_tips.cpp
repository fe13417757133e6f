/*
 * Reads the tips file into lines and shortens a text to a given width. The width is measured
 * through a function the caller supplies, so the fitting itself needs no window.
 */
#include "client/main/splash_tips.h"

#include "platform/fs/fs.h"
#include "platform/text/text.h"

std::optional<std::vector<std::string>> ReadSplashTips() {
  if (!plat::fs::FileExists("Data\\Tips.dat")) return std::nullopt;
  const std::optional<std::string> text = plat::fs::ReadFile("Data\\Tips.dat");
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text->size()) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    // Takes off the CR that a CR LF ending leaves behind.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t\r\n");
    // Lines of blanks are dropped; others are kept with their leading and trailing spaces.
    if (first != std::string::npos) lines.push_back(line);
    if (end == text->size()) break;
    start = end + 1;
  }
  return lines;
}

std::string FitWithEllipsis(const std::string& Text, float Width,
                            const std::function<float(std::string_view)>& TextWidth) {
  if (TextWidth(Text) <= Width) return Text;
  // The ends of the characters before the last; a longer start is never
  // narrower, so the longest that fits is found by halving.
  std::vector<size_t> ends{0};
  for (size_t end = 0; end < Text.size();) {
    // A GBK lead byte takes the next byte with it, so no cut falls inside a character; a lone lead
    // byte at the end counts as one.
    end += plat::text::IsGbkLeadByte(static_cast<unsigned char>(Text[end])) && end + 1 < Text.size() ? 2 : 1;
    if (end < Text.size()) ends.push_back(end);
  }
  size_t low = 0, high = ends.size() - 1;
  while (low < high) {
    // Rounded up on purpose: with low 0 and high 1, rounding down would give 0 and the loop would
    // never end.
    const size_t mid = (low + high + 1) / 2;
    if (TextWidth(Text.substr(0, ends[mid]) + "...") <= Width) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  // If not even one character fits, low is 0 and the result is just "...", whatever its width.
  return Text.substr(0, ends[low]) + "...";
}
