#include "core/text_form.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>

#include "files/ascii_text.h"

namespace kolbex {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// The length of the number at the start of `text` (0 when there is none).
std::size_t NumberLength(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const std::size_t intStart = pos;
  pos = SkipDigits(text, pos);
  bool digits = pos > intStart;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fracEnd = SkipDigits(text, pos + 1);
    digits = digits || fracEnd > pos + 1;
    pos = fracEnd;
  }
  if (!digits) return 0;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t exp = pos + 1;
    if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
    const std::size_t expEnd = SkipDigits(text, exp);
    if (expEnd > exp) pos = expEnd;
  }
  return pos;
}

// Reads with "." as the decimal point whatever the user's locale says, as the
// files are shared between systems. Too large a number gives nothing.
std::optional<double> Convert(std::string_view number) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string copy(number);
  errno = 0;
  const double value = strtod_l(copy.c_str(), nullptr, cLocale);
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace

std::string NumberText(double value) {
  if (value == 0) return "0";  // no "-0"
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
  std::string text(buffer, end);
  for (char& ch : text)
    if (ch == 'e') ch = 'E';
  return text;
}

std::string BoolText(bool value) { return value ? "True" : "False"; }

double LeadingNumber(std::string_view text) {
  // Blanks after the number go too: they would end it all the same.
  text = TrimBlanks(text);
  const std::size_t length = NumberLength(text);
  if (length == 0) return 0;
  return Convert(text.substr(0, length)).value_or(0);
}

std::optional<double> NumberOfText(std::string_view text) {
  text = TrimBlanks(text);
  const std::size_t length = NumberLength(text);
  if (length == 0 || length != text.size()) return std::nullopt;
  return Convert(text);
}

}  // namespace kolbex
