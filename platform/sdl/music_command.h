#pragma once
// The music command texts "open <path>", "play <path>" and "close <path>",
// the path quoted with '"' or not.
#include <optional>
#include <string>
#include <string_view>

namespace kolbex {

struct MusicCommand {
  enum class Verb { Open, Play, Close };
  Verb verb;
  std::string path;
};

// Nothing for any other text, an empty path or an unmatched quote.
std::optional<MusicCommand> ParseMusicCommand(std::string_view text);

}  // namespace kolbex
