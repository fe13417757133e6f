/*
 * Checks the bytes of a two-character Chinese literal, which would take six bytes instead of four
 * in UTF-8.
 */
#include <gtest/gtest.h>

#include <cstring>

// Narrow literals are GBK at run time.
TEST(Build, LiteralsAreGbk) {
  const char* text = "提示";
  ASSERT_EQ(std::strlen(text), 4u);
  EXPECT_EQ(static_cast<unsigned char>(text[0]), 0xCC);
  EXPECT_EQ(static_cast<unsigned char>(text[1]), 0xE1);
  EXPECT_EQ(static_cast<unsigned char>(text[2]), 0xCA);
  EXPECT_EQ(static_cast<unsigned char>(text[3]), 0xBE);
}
