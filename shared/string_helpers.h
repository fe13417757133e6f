#pragma once

// Taking server and table texts apart. Texts are GBK byte strings; lengths
// count bytes. The token routines return the rest of the text and put the
// token into their output argument; `dividers` is the set of divider bytes.

#include <string>
#include <string_view>

// Longest text SplitToken takes, and longest token the other splitters keep.
inline constexpr size_t kMaxTokenLength = 32767;

// Skips leading dividers; token := bytes up to the next divider; returns the text after it.
// A text of kMaxTokenLength bytes or more, or one of dividers only, gives an empty token and rest.
std::string SplitToken(std::string_view s, std::string& token, std::string_view dividers);
// Like SplitToken, but a divider other than " " that ends a token stays at the head of the rest,
// and a leading one is returned as a one-byte token; texts of any length.
std::string SplitTokenOrDelim(std::string_view s, std::string& token, std::string_view dividers);
// Token := the text from the start through the end of its first number ("12.5", "-3", "0x1f");
// the byte that ends the number heads the rest, a divider ends the token and is dropped.
std::string SplitNumberToken(std::string_view s, std::string& token, std::string_view dividers);
// Head := the text before the first ch; returns the text after it (ch absent: head := s, rest empty).
std::string SplitAtChar(std::string_view s, std::string& head, char ch);
// Captured := the text between the first open_delim and the next close_delim; returns the text
// after that. No close: captured empty, returns open_delim + the text after it. No open: both empty.
std::string CaptureBetween(std::string_view source, char open_delim, char close_delim, std::string& captured);
// The same, returning the text after as a view of source.
std::string_view CaptureBetweenView(std::string_view source, char open_delim, char close_delim,
                                    std::string& captured);
// True when both texts have at least len bytes and the first len agree ignoring ASCII case.
bool SameTextPrefix(std::string_view s, std::string_view prefix, int len);
// The longest start of s of at most max_bytes bytes that does not split a
// two-byte GBK character (lead byte 0x81 to 0xFE).
std::string_view CutOnCharBoundary(std::string_view s, size_t max_bytes);
