#include "files/text_lines.h"

namespace kolbex {

std::vector<std::string_view> SplitLines(std::string_view bytes, std::size_t most) {
  std::vector<std::string_view> lines;
  while (!bytes.empty() && lines.size() < most) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

std::string WithoutLineBreaks(std::string_view text) {
  std::string out;
  for (char ch : text)
    if (ch != '\r' && ch != '\n') out += ch;
  return out;
}

}  // namespace kolbex
