#pragma once

// Text tables of the game folder as lists of lines, and the comparisons the
// tables use. Texts are GBK bytes.

#include <string>
#include <string_view>
#include <vector>

// The file's lines (split at CR LF, LF or CR; a final line break adds no empty
// line); false, leaving `lines` untouched, when the file cannot be read.
bool ReadTextLines(std::string_view path, std::vector<std::string>& lines);
// Writes the lines, each followed by CR LF, replacing the file atomically.
bool WriteTextLines(std::string_view path, const std::vector<std::string>& lines);
// Writes an empty file unless the file exists.
void CreateEmptyTextFileIfMissing(std::string_view path);

// The text without the bytes up to and including ' ' at both ends.
std::string TrimText(std::string_view s);
// The text with ASCII letters in lower case; the trail bytes of two-byte GBK
// characters are left alone.
std::string FoldCase(std::string_view s);
// Equal ignoring the case of ASCII letters (GBK-aware, as FoldCase).
bool SameText(std::string_view a, std::string_view b);
// A line of a text table that is skipped: empty or beginning with ';'.
inline bool IsCommentLine(std::string_view line) { return line.empty() || line.front() == ';'; }
