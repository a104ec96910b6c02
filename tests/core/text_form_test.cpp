/*
 * Tests the text conversions of text_form: NumberText and BoolText formatting, LeadingNumber
 * reading a numeric prefix, and NumberOfText reading a whole string.
 */
#include "core/text_form.h"

#include <gtest/gtest.h>

namespace kolbex {
namespace {

TEST(TextFormTest, NumberText) {
  // Up to 15 significant digits, no sign on negative zero, and an exponent with a sign and two
  // digits from 1e15 upward and for 0.00001.
  const std::pair<double, std::string> cases[] = {
      {0, "0"},         {-0.0, "0"},         {42, "42"},           {123456789012.0, "123456789012"},
      {-5, "-5"},       {3.5, "3.5"},        {1e15, "1E+15"},      {999999999999999.0, "999999999999999"},
      {1e16, "1E+16"},  {0.00001, "1E-05"},  {1.0 / 3, "0.333333333333333"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(NumberText(value), text) << value;
  EXPECT_EQ(BoolText(true), "True");
  EXPECT_EQ(BoolText(false), "False");
}

TEST(TextFormTest, LeadingNumber) {
  // Leading blanks and tabs are skipped; an exponent without digits is dropped, a sign must touch
  // its digits, and no number or an overflowing one gives 0.
  const std::pair<std::string, double> cases[] = {
      {"", 0},      {"x", 0},      {"  42abc", 42}, {" \t0042", 42}, {"+7", 7},     {"-5", -5},
      {"3.7", 3.7}, {".5", 0.5},   {"5.", 5},       {"1e9", 1e9},    {"2E-1x", 0.2}, {"1e", 1},
      {"1e+", 1},   {"e5", 0},     {"- 5", 0},      {".", 0},        {"1e999", 0},  {"12:30", 12},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << text;
}

TEST(TextFormTest, NumberOfText) {
  EXPECT_EQ(NumberOfText("7"), 7.0);
  EXPECT_EQ(NumberOfText(" 7 "), 7.0);
  EXPECT_EQ(NumberOfText("3.7"), 3.7);
  EXPECT_EQ(NumberOfText("-1"), -1.0);
  // Only text that is wholly one number, blanks at either end aside, is accepted.
  for (const char* text : {"", " ", "x", "7x", "-", ".", "1e999"}) EXPECT_EQ(NumberOfText(text), std::nullopt) << text;
}

}  // namespace
}  // namespace kolbex
