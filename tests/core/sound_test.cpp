/*
 * Checks the text the game hands to the media fake for music commands and sound effects, using a
 * FakeWorld rooted at a chosen folder so that every path is known in advance. The music tests show
 * that the tune is the folder plus Sound/Kolbex32.mid, wrapped in double quotes once any part of
 * the path holds a blank, and that SendMusicCommand sends even with SoundOn off. The effect tests
 * show that backslash names become slash paths under the folder, never quoted, and that SoundOn
 * off silences effects.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

using fakes::FakeWorld;

struct CommandCase {
  std::string name;  // of the case, in the test's name
  std::string folder;
  std::string tune;  // as it must follow the verb
};
// Lets gtest show a failing parameter as its quoted folder.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << '"' << c.folder << '"'; }

class MusicCommandText : public testing::TestWithParam<CommandCase> {};

TEST_P(MusicCommandText, AllThreeVerbsNameTheTune) {
  FakeWorld world(GetParam().folder);
  // Each verb keeps its trailing blank, and the expected entries show it as the separator between
  // verb and tune.
  for (const char* verb : {"open ", "play ", "close "}) world.game.SendMusicCommand(verb);
  const std::string& tune = GetParam().tune;
  EXPECT_EQ(world.media.log, (std::vector<std::string>{"music open " + tune, "music play " + tune,
                                                       "music close " + tune}));
}

// The last argument names each instance after CommandCase::name, so the test name stays a plain
// identifier even for the non-ASCII folder.
INSTANTIATE_TEST_SUITE_P(
    Folders, MusicCommandText,
    testing::Values(CommandCase{"Plain", "/opt/Games", "/opt/Games/Sound/Kolbex32.mid"},
                    CommandCase{"BlankInTheFolder", "/opt/My Games", "\"/opt/My Games/Sound/Kolbex32.mid\""},
                    // A blank only in a parent folder's name quotes the path all the same.
                    CommandCase{"BlankInAParentFolder", "/home/a b/Kolbex32",
                                "\"/home/a b/Kolbex32/Sound/Kolbex32.mid\""},
                    CommandCase{"NonAscii", "/opt/Späť", "/opt/Späť/Sound/Kolbex32.mid"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// The callers test SoundOn before a music command; the command itself does not.
TEST(MusicCommand, IsSentWithSoundsOff) {
  FakeWorld world("/opt/Games");
  world.game.SoundOn = false;
  world.game.SendMusicCommand("close ");
  EXPECT_EQ(world.media.log, std::vector<std::string>{"music close /opt/Games/Sound/Kolbex32.mid"});
}

TEST(Effect, PlaysTheFullPathNeverQuoted) {
  // The folder with a blank gives the same unquoted form as the plain one, unlike a music command.
  for (const std::string folder : {"/opt/Games", "/opt/My Games"}) {
    FakeWorld world(folder);
    world.game.SoundOn = true;
    world.game.PlayEffect("Sound\\Sound4.wav");
    world.game.PlayEffect("Sound\\Sound1.wav");
    EXPECT_EQ(world.media.log, (std::vector<std::string>{"effect " + folder + "/Sound/Sound4.wav",
                                                         "effect " + folder + "/Sound/Sound1.wav"}));
  }
}

TEST(Effect, SoundsOffPlaysNothing) {
  FakeWorld world("/opt/Games");
  world.game.SoundOn = false;
  // All seven effect names pass through PlayEffect, and none may reach the log.
  for (int n = 1; n <= 7; ++n) world.game.PlayEffect("Sound\\Sound" + std::to_string(n) + ".wav");
  EXPECT_TRUE(world.media.log.empty());
}

}  // namespace
}  // namespace kolbex
