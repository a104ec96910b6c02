/*
 * Converts between UTF-8 and Windows-1252 one character at a time. Bytes map to code points
 * through a table for 0x80..0x9F and unchanged elsewhere, and back through a reverse search of
 * that table, with "?" for anything the code page lacks. Decoding UTF-8 checks each sequence's
 * continuation bytes, overlong forms, surrogates and range, so malformed input never reaches the
 * table.
 */
#include "files/codepage.h"

#include <array>
#include <cstdint>

namespace kolbex {

namespace {

// The characters of bytes 0x80..0x9F; the rest of the code page equals
// Latin-1. Undefined bytes keep their own number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CharOfByte(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

char ByteOfChar(char32_t ch) {
  // A linear search of the 32 entries finds the byte; any other code point, such as U+4E2D, has no
  // byte and becomes "?".
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return char(ch);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == ch) return char(0x80 + i);
  return '?';
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += char(ch);
  } else if (ch < 0x800) {
    out += char(0xC0 | (ch >> 6));
    out += char(0x80 | (ch & 0x3F));
  } else {
    out += char(0xE0 | (ch >> 12));
    out += char(0x80 | ((ch >> 6) & 0x3F));
    out += char(0x80 | (ch & 0x3F));
  }
}

// Decodes one character at `pos` and moves past it; a malformed sequence
// yields U+FFFD and moves past its first byte.
char32_t NextChar(std::string_view text, std::size_t& pos) {
  constexpr char32_t kBad = 0xFFFD;
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t ch = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    // For example 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
    extra = 1, ch = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, ch = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, ch = lead & 0x07, smallest = 0x10000;
  } else {
    return kBad;
  }
  std::size_t next = pos;
  for (int i = 0; i < extra; ++i, ++next) {
    if (next >= text.size()) return kBad;
    const auto byte = static_cast<unsigned char>(text[next]);
    if ((byte & 0xC0) != 0x80) return kBad;
    ch = (ch << 6) | (byte & 0x3F);
  }
  // Overlong forms such as 0xC0 0x80 fall below `smallest`.
  if (ch < smallest || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return kBad;
  // `pos` moves past the continuation bytes only on success, so a bad sequence costs just its lead
  // byte and the next byte is decoded afresh.
  pos = next;
  return ch;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  // Each character read yields exactly one byte, so the output is never longer than the input.
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) out += ByteOfChar(NextChar(utf8, pos));
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) AppendUtf8(out, CharOfByte(static_cast<unsigned char>(byte)));
  return out;
}

}  // namespace kolbex
