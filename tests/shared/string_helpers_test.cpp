/*
 * Checks the helpers that cut one token off the front of a text and give back the rest, so that a
 * caller can feed the rest in again. The tables compare both halves, the token through an output
 * parameter and the rest as the return value. The splitters differ in what becomes of the divider:
 * SplitToken drops it, SplitTokenOrDelim can leave it for the next call, and CaptureBetween needs
 * a pair of marks.
 */
#include "shared/string_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SplitCase {
  std::string s;
  std::string dividers;
  std::string token;
  std::string rest;
};

TEST(SplitToken, Cases) {
  const SplitCase cases[] = {
      {"aa/bb/cc", "/", "aa", "bb/cc"},
      {"//aa", "/", "aa", ""},
      {"///", "/", "", ""},
      {"", "/", "", ""},
      {"aa", "/", "aa", ""},
      {"  a b", " ", "a", "b"},
      {"x/y z", "/ ", "x", "y z"},
      {"\xB9\xFE/\xB9\xFE", "/", "\xB9\xFE", "\xB9\xFE"},  // GBK bytes are ordinary bytes
  };
  for (const auto& c : cases) {
    // Starting from "stale" proves that the token is overwritten even when nothing is found, as
    // with "///".
    std::string token = "stale";
    EXPECT_EQ(SplitToken(c.s, token, c.dividers), c.rest) << c.s;
    EXPECT_EQ(token, c.token) << c.s;
  }
}

TEST(SplitToken, RefusesTextsOf32767BytesOrMore) {
  std::string token;
  // 32764 + 2 = 32766 bytes, one below the refused length, so this text is still split.
  EXPECT_EQ(SplitToken(std::string(32764, 'a') + "/b", token, "/"), "b");
  EXPECT_EQ(token.size(), 32764u);
  EXPECT_EQ(SplitToken(std::string(32767, 'a'), token, "/"), "");
  EXPECT_EQ(token, "");
}

// A space is dropped like any separator, but "<" stays: "ab<cd" leaves "<cd", and the next call
// gives "<" as a token of its own.
TEST(SplitTokenOrDelim, KeepsTheDividerAtTheHeadOfTheRest) {
  const SplitCase cases[] = {
      {"ab<cd", " <", "ab", "<cd"},
      {"<cd", " <", "<", "cd"},
      {"  ab cd", " <", "ab", "cd"},
      {"   ", " <", "", ""},
      {"a=1^5", "=^", "a", "=1^5"},
  };
  for (const auto& c : cases) {
    std::string token;
    EXPECT_EQ(SplitTokenOrDelim(c.s, token, c.dividers), c.rest) << c.s;
    EXPECT_EQ(token, c.token) << c.s;
  }
  std::string token;
  // The token keeps 32767 of the 40000 bytes; the other 7233 are in neither the token nor the
  // rest.
  EXPECT_EQ(SplitTokenOrDelim(std::string(40000, 'a') + "<b", token, "<"), "<b");  // any length; token cut
  EXPECT_EQ(token.size(), 32767u);
}

// The token runs through the first number and stops at the first byte that cannot continue it. A
// minus counts as a sign only before a digit, so "a-b3c" is cut after the 3.
TEST(SplitNumberToken, Cases) {
  const SplitCase cases[] = {
      {"a12.5b", "", "a12.5", "b"},
      {"0x1fg", "", "0x1f", "g"},
      {"x-7y", "", "x-7", "y"},
      {"a-b3c", "", "a-b3", "c"},
      {"12 34", " ", "12", "34"},     // a divider ends the number and is dropped
      {" ab cd", " ", "ab", "cd"},    // a divider ends the token before any number
      {"500", " ", "500", ""},
      {"abc", " ", "abc", ""},
  };
  for (const auto& c : cases) {
    std::string token;
    EXPECT_EQ(SplitNumberToken(c.s, token, c.dividers), c.rest) << c.s;
    EXPECT_EQ(token, c.token) << c.s;
  }
}

TEST(SplitAtChar, Cases) {
  std::string head;
  EXPECT_EQ(SplitAtChar("name\\second", head, '\\'), "second");
  EXPECT_EQ(head, "name");
  EXPECT_EQ(SplitAtChar("whole", head, '\\'), "");
  EXPECT_EQ(head, "whole");
}

struct CaptureCase {
  std::string source;
  std::string captured;
  std::string rest;
};

// An unfinished "#abc" comes back whole with nothing captured, so a caller can append more bytes
// and try again.
TEST(CaptureBetween, Cases) {
  const CaptureCase cases[] = {
      {"#abc!#de", "abc", "#de"},
      {"xy#abc", "", "#abc"},   // incomplete packet kept with its "#"
      {"zz#ab!cd", "ab", "cd"},  // text before the opening mark is dropped
      {"#", "", "#"},
      {"x", "", ""},
      {"abc", "", ""},  // no opening mark: nothing left to cut
      {"", "", ""},
      {"#!rest", "", "rest"},
  };
  for (const auto& c : cases) {
    std::string captured = "stale";
    EXPECT_EQ(CaptureBetween(c.source, '#', '!', captured), c.rest) << c.source;
    EXPECT_EQ(captured, c.captured) << c.source;
    // The view is the end of the source.
    const std::string_view rest = CaptureBetweenView(c.source, '#', '!', captured);
    EXPECT_EQ(rest, c.rest) << c.source;
    // Equal end pointers prove that the view points into the source and is no copy, so the source
    // must outlive it. An empty rest may point anywhere.
    EXPECT_TRUE(rest.empty() || rest.data() + rest.size() == c.source.data() + c.source.size()) << c.source;
  }
}

// Case is ignored within the given count; a text shorter than the count, or a count of 0, never
// matches.
TEST(SameTextPrefix, Cases) {
  EXPECT_TRUE(SameTextPrefix("@Move here", "@MOVE", 5));
  EXPECT_FALSE(SameTextPrefix("@Mo", "@MOVE", 5));
  EXPECT_FALSE(SameTextPrefix("@Move", "@Mave", 5));
  EXPECT_FALSE(SameTextPrefix("abc", "abc", 0));
}

}  // namespace
