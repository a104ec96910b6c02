/*
 * Splits file text into lines, goes over runs of empty lines, and writes such runs back.
 * SkipEmptyLines compares whole eight-byte words against two fixed patterns and then finishes byte
 * by byte. WriteEmptyLines always writes CR LF ends, four lines to a word.
 */
#include "files/text_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kolbex {

namespace {

// Eight bytes of empty lines of either kind, taken as one word.
std::uint64_t WordAt(const char* p) {
  // memcpy reads the eight bytes wherever they are aligned.
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
// bit_cast lays the bytes out in memory order, so a word read by WordAt matches the pattern on
// either byte order.
constexpr std::uint64_t kEightLF =
    std::bit_cast<std::uint64_t>(std::array<char, 8>{'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'});
constexpr std::uint64_t kFourCRLF =
    std::bit_cast<std::uint64_t>(std::array<char, 8>{'\r', '\n', '\r', '\n', '\r', '\n', '\r', '\n'});

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view bytes, std::size_t most) {
  std::vector<std::string_view> lines;
  // A final LF adds no empty last line: "a\n" gives one line, since nothing is left to split.
  while (!bytes.empty() && lines.size() < most) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // Only one CR is taken off, so "a\r\r\n" keeps "a\r".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

EmptyLines SkipEmptyLines(const char* p, const char* end) {
  std::size_t count = 0;
  for (; end - p >= 8; p += 8) {
    const std::uint64_t word = WordAt(p);
    // A word that mixes LF and CR LF ends the fast loop, and the byte loop counts those lines.
    if (word == kEightLF) count += 8;
    else if (word == kFourCRLF) count += 4;
    else break;
  }
  // A CR with no LF after it ends the run; so does a CR as the last byte.
  for (; p < end && (*p == '\n' || (*p == '\r' && end - p >= 2 && p[1] == '\n')); ++count) p += *p == '\n' ? 1 : 2;
  return {p, count};
}

char* WriteEmptyLines(char* out, std::size_t count) {
  // For a count of 6, one word gives four lines and two copies give the rest: 12 bytes in all.
  for (; count >= 4; count -= 4, out += 8) std::memcpy(out, &kFourCRLF, 8);
  for (; count > 0; --count) out = std::copy_n("\r\n", 2, out);
  return out;
}

std::string WithoutLineBreaks(std::string_view text) {
  std::string out;
  for (char ch : text)
    if (ch != '\r' && ch != '\n') out += ch;
  return out;
}

}  // namespace kolbex
