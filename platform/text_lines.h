#pragma once
// Splitting the text of a file into lines.
#include <cstddef>
#include <string_view>
#include <vector>

namespace kolbex {

// The lines of `bytes` without their ends (CR LF, or a lone LF), at most
// `most` of them; the views point into `bytes`.
std::vector<std::string_view> SplitLines(std::string_view bytes, std::size_t most = std::size_t(-1));

}  // namespace kolbex
