/*
 * Checks ParseMusicCommand, which turns a text such as "play /a/b.mid" into a verb and a path: one
 * test feeds accepted forms and compares both fields, the other feeds texts that must give an
 * empty result.
 */
#include <gtest/gtest.h>

#include "platform/sdl/music_command.h"

namespace kolbex {
namespace {

using Verb = MusicCommand::Verb;

TEST(ParseMusicCommand, ReadsVerbAndPathQuotedOrNot) {
  struct Case {
    const char* text;
    Verb verb;
    const char* path;
  };
  // Verbs match in any case, blanks around the path are dropped, and an unquoted path keeps its
  // inner blanks and its non-ASCII letters.
  const Case cases[] = {
      {"open /opt/Games/Sound/Kolbex32.mid", Verb::Open, "/opt/Games/Sound/Kolbex32.mid"},
      {"play \"/opt/My Games/Sound/Kolbex32.mid\"", Verb::Play, "/opt/My Games/Sound/Kolbex32.mid"},
      {"close /opt/Games/Sound/Kolbex32.mid", Verb::Close, "/opt/Games/Sound/Kolbex32.mid"},
      {"PLAY  /a/b.mid ", Verb::Play, "/a/b.mid"},
      {"open /opt/My Games/t.mid", Verb::Open, "/opt/My Games/t.mid"},
      {"open /opt/Späť/t.mid", Verb::Open, "/opt/Späť/t.mid"},
  };
  for (const Case& c : cases) {
    const auto command = ParseMusicCommand(c.text);
    ASSERT_TRUE(command) << c.text;
    EXPECT_EQ(command->verb, c.verb) << c.text;
    EXPECT_EQ(command->path, c.path) << c.text;
  }
}

TEST(ParseMusicCommand, RefusesAnyOtherText) {
  for (const char* text : {"", "open", "open ", "open \"\"", "stop /a/b.mid", "opena /b.mid", "play \"/a/b.mid",
                           "play \"/a\"b\".mid\"", "play \""})
    EXPECT_FALSE(ParseMusicCommand(text)) << text;
}

}  // namespace
}  // namespace kolbex
