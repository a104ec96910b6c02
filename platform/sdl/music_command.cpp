#include "platform/sdl/music_command.h"

#include <algorithm>
#include <cctype>

namespace kolbex {

namespace {

bool SameWord(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<MusicCommand> ParseMusicCommand(std::string_view text) {
  text = TrimBlanks(text);
  const auto blank = text.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::string_view word = text.substr(0, blank);
  std::string_view path = TrimBlanks(text.substr(blank));

  MusicCommand command{};
  if (SameWord(word, "open"))
    command.verb = MusicCommand::Verb::Open;
  else if (SameWord(word, "play"))
    command.verb = MusicCommand::Verb::Play;
  else if (SameWord(word, "close"))
    command.verb = MusicCommand::Verb::Close;
  else
    return std::nullopt;

  if (path.starts_with('"')) {
    if (path.size() < 2 || !path.ends_with('"')) return std::nullopt;
    path = path.substr(1, path.size() - 2);
    if (path.find('"') != std::string_view::npos) return std::nullopt;
  }
  if (path.empty()) return std::nullopt;
  command.path = std::string(path);
  return command;
}

}  // namespace kolbex
