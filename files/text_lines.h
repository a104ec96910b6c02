#pragma once
// Splitting the text of a file into lines, and keeping a text to one line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kolbex {

// The lines of `bytes` without their ends (CR LF, or a lone LF), at most
// `most` of them; the views point into `bytes`.
std::vector<std::string_view> SplitLines(std::string_view bytes, std::size_t most = std::size_t(-1));

// `text` without its CR and LF characters, so that writing it adds no line;
// everything else stays as it was.
std::string WithoutLineBreaks(std::string_view text);

}  // namespace kolbex
