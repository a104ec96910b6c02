#pragma once
// Splitting the text of a file into lines, going over runs of empty lines, and
// keeping a text to one line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kolbex {

// The lines of `bytes` without their ends (CR LF, or a lone LF), at most
// `most` of them; the views point into `bytes`.
std::vector<std::string_view> SplitLines(std::string_view bytes, std::size_t most = std::size_t(-1));

// The empty lines, LF or CR LF ended, that [p, end) starts with: where they end
// and how many they are. A file padded with millions of them is gone through
// eight bytes at a time.
struct EmptyLines {
  const char* end;
  std::size_t count;
};
EmptyLines SkipEmptyLines(const char* p, const char* end);

// Writes `count` empty lines with CR LF ends at `out`; returns the end of them.
char* WriteEmptyLines(char* out, std::size_t count);

// `text` without its CR and LF characters, so that writing it adds no line;
// everything else stays as it was.
std::string WithoutLineBreaks(std::string_view text);

}  // namespace kolbex
