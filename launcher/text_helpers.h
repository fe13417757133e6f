#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gatehouse {

// Text helpers of the launcher. Texts are GBK bytes.

// Without the bytes up to and including ' ' at both ends.
std::string Trim(std::string_view s);
// ASCII letters lower-cased; other bytes (GBK included) unchanged.
std::string LowerAscii(std::string_view s);
// True when both texts are equal without regard to ASCII case.
bool SameText(std::string_view a, std::string_view b);
// The first `count` fields of a line cut at each `divider` from the left;
// missing fields are empty, text after the last wanted field is dropped.
std::vector<std::string> SplitFields(std::string_view line, char divider, int count);
// The lines of a text (CR LF, LF or CR ends a line); a final line end adds no line.
std::vector<std::string> TextLines(std::string_view text);
// Calls `line` with each line of TextLines in turn, without copying them,
// until it returns false.
using LineVisitor = std::function<bool(std::string_view)>;
void ForEachLine(std::string_view text, const LineVisitor& line);
// Lines handed to a visitor one at a time (a text's or a list's).
using LineSource = std::function<void(const LineVisitor&)>;
// The lines of a text cut further so that none is wider than `width` by
// `measure`: cut only between characters (a GBK pair stays whole); a
// character wider than `width` gets a line of its own.
std::vector<std::string> WrapToWidth(std::string_view text, float width,
                                     const std::function<float(std::string_view)>& measure);
// True for a dotted IPv4 address ("a.b.c.d", each 0..255).
bool IsDottedAddress(std::string_view text);
// A whole decimal number of 32 bits, or false.
bool ParseDecimal(std::string_view text, int& value);

// A line for whoever runs the launcher (standard error), GBK shown as UTF-8.
void DebugOut(std::string_view gbk);

}  // namespace gatehouse
