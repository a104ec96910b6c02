/*
 * Turns a music command text into a verb and a path. The first space-separated word chooses the
 * verb, ignoring case. The trimmed rest is the path, and surrounding quotes are removed from it.
 */
#include "platform/sdl/music_command.h"

#include "files/ascii_text.h"

namespace kolbex {

namespace {

// The words of a command are set apart by spaces alone.
constexpr std::string_view kSpace = " ";

}  // namespace

std::optional<MusicCommand> ParseMusicCommand(std::string_view text) {
  text = TrimBlanks(text, kSpace);
  const auto blank = text.find(kSpace);
  // A single word such as "play", with no path after it, gives nothing.
  if (blank == std::string_view::npos) return std::nullopt;
  const std::string_view word = text.substr(0, blank);
  std::string_view path = TrimBlanks(text.substr(blank), kSpace);

  MusicCommand command{};
  if (SameIgnoringCase(word, "open"))
    command.verb = MusicCommand::Verb::Open;
  else if (SameIgnoringCase(word, "play"))
    command.verb = MusicCommand::Verb::Play;
  else if (SameIgnoringCase(word, "close"))
    command.verb = MusicCommand::Verb::Close;
  else
    return std::nullopt;

  if (path.starts_with('"')) {
    if (path.size() < 2 || !path.ends_with('"')) return std::nullopt;
    path = path.substr(1, path.size() - 2);
    // A quote inside a quoted path rejects the text, while an unquoted path may hold quotes.
    if (path.find('"') != std::string_view::npos) return std::nullopt;
  }
  // "play \"\"" ends here: its quotes enclose nothing.
  if (path.empty()) return std::nullopt;
  command.path = std::string(path);
  return command;
}

}  // namespace kolbex
