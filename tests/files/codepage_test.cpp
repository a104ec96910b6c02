/*
 * Tests conversion between UTF-8 and Windows-1252, including the 0x80 to 0x9F bytes that stand for
 * characters beyond Latin-1. A character that Windows-1252 lacks becomes one question mark, while
 * malformed UTF-8 gives one per bad byte.
 */
#include "files/codepage.h"

#include <gtest/gtest.h>

namespace kolbex {
namespace {

TEST(CodepageTest, ConvertsBothWays) {
  struct Case {
    std::string utf8;
    std::string cp1252;
  };
  const Case cases[] = {
      {"Linien f\u00FCllen", "Linien f\xFC" "llen"},
      {"\u00DCber", "\xDC" "ber"},
      {"\u20AC 5 \u2013 \u0178", "\x80 5 \x96 \x9F"},
      {"plain ASCII: 0-9", "plain ASCII: 0-9"},
      {"\u00FF", "\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
  }
}

TEST(CodepageTest, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1252("Ann\u0430 \u6F22\U0001F600."), "Ann? ??.");
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");              // cut short
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF" "b"), "??b");      // overlong
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");      // a surrogate
  EXPECT_EQ(Utf8ToCp1252("\x80x"), "?x");              // stray continuation byte
}

TEST(CodepageTest, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // Covers bytes 1 to 255, the five that Windows-1252 leaves undefined among them, so each must
  // decode to something that encodes back to it.
  for (int b = 1; b < 256; ++b) all += char(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

}  // namespace
}  // namespace kolbex
