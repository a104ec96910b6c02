/*
 * Table tests of trimming and case-blind comparison: only the blank bytes passed in are trimmed,
 * and only at the two ends. Only ASCII letters fold, so Windows-1252 letters and other bytes
 * compare exactly.
 */
#include "files/ascii_text.h"

#include <gtest/gtest.h>

namespace kolbex {
namespace {

TEST(AsciiText, TrimBlanksDropsSpacesAndTabsAtBothEndsOnly) {
  struct Case {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
  };
  const Case cases[] = {
      {"", kBlanks, ""},
      {" \t \t", kBlanks, ""},
      {"\t a b \t", kBlanks, "a b"},
      {"a\tb", kBlanks, "a\tb"},
      {"\xA0x\xA0", kBlanks, "\xA0x\xA0"},  // a no-break space is no blank
      {"\t a \t", " ", "\t a \t"},
      {"  a\t ", " ", "a\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimBlanks(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
}

TEST(AsciiText, OnlyAsciiLettersCompareWithoutCase) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool same;
  };
  // The bytes on each side of the letter runs, @ [ ` {, differ by 0x20 as upper and lower letters
  // do, so they check that folding keeps to the letter ranges.
  const Case cases[] = {
      {"", "", true},
      {"Start Level", "sTART lEVEL", true},
      {"Linien f\xFCllen", "LINIEN F\xFCLLEN", true},
      {"f\xFCllen", "f\xDCllen", false},  // Windows-1252 ü and Ü are different bytes
      {"@[`{", "`{@[", false},            // neighbours of the letters have no case
      {"play", "play ", false},
      {"play", "pla", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace kolbex
