/*
 * Reads and writes whole text files as lists of lines, and trims and compares GBK text. Reading
 * accepts mixed line breaks, while writing puts CR LF after each line. Comparison goes through
 * FoldCase, so both share one notion of case.
 */
#include "client/state/text_lines.h"

#include "platform/fs/fs.h"
#include "platform/text/text.h"

bool ReadTextLines(std::string_view path, std::vector<std::string>& lines) {
  const std::optional<std::string> data = plat::fs::ReadFile(path);
  if (!data) return false;
  lines.clear();
  const std::string& s = *data;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    lines.emplace_back(s, start, i - start);
    // Skips the LF of a CR LF pair, which would otherwise end a second, empty line.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < s.size()) lines.emplace_back(s, start, std::string::npos);
  return true;
}

bool WriteTextLines(std::string_view path, const std::vector<std::string>& lines) {
  std::string data;
  for (const std::string& line : lines) {
    data += line;
    data += "\r\n";
  }
  return plat::fs::WriteFile(path, data);
}

void CreateEmptyTextFileIfMissing(std::string_view path) {
  if (!plat::fs::FileExists(path)) plat::fs::WriteFile(path, "");
}

std::string TrimText(std::string_view s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ') --last;
  return std::string(s.substr(first, last - first));
}

std::string FoldCase(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    // A trail byte can have the value of an ASCII capital, so it is stepped over; lowering it
    // would change the character.
    if (plat::text::IsGbkLeadByte(c) && i + 1 < out.size()) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // Folding keeps the length, so differing sizes settle the answer without building two copies.
  return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}
