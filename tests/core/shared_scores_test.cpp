// Two running copies of the game that share one program folder, and so one
// high-score table: what each of them earns lands, whatever the other saved
// meanwhile.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/core/data_files.h"
#include "tests/fakes/child_process.h"
#include "tests/fakes/fakes.h"
#include "tests/fakes/save_fault.h"

namespace kolbex {
namespace {

using testing::kScores;
using testing::Raw;

void EndGame(fakes::FakeWorld& copy, std::int64_t score, const std::string& name) {
  copy.game.Game.Score = score;
  copy.window.inputAnswers = {name};
  copy.game.CheckHighscore();
}

// Copy A's name box is open when copy B ends a game and saves its entry; then
// A's player types a name. Both entries land in their places, and A's panel
// shows B's too.
TEST(SharedScoresTest, AnEntryMadeWhileAnotherCopySavedLandsBesideIt) {
  fakes::FakeWorld a;
  fakes::FakeWorld b(a.folder);
  const std::string file = a.folder + "/scores.lst";
  std::ofstream(file, std::ios::binary) << kScores;
  a.game.LoadHighscores();
  b.game.LoadHighscores();

  a.window.onModal = [&] {
    a.window.onModal = nullptr;
    EndGame(b, 650, "Bea");
  };
  EndGame(a, 500, "Abe");
  const std::string both =
      "Ann:900\r\nBen:800\r\nCid:700\r\nBea:650\r\nDee:600\r\nAbe:500\r\nEve:500\r\nFay:400\r\nGus:300\r\nHal:200\r\n";
  EXPECT_EQ(Raw(file).substr(0, both.size()), both);
  EXPECT_EQ(testing::Panel(a.window), both);
}

// The name of the entry that copy `who` makes at the end of its game `i`:
// names of one, five and nine letters in turn, so that one copy's table
// text is shorter than, as long as or longer than the one it saves over.
std::string NameOf(int who, int i) { return std::string(std::size_t(1 + 4 * (i % 3)), char('a' + who)); }
std::int64_t ScoreOf(int who, int i) { return 2 * i + who + 1; }

// Both copies end game after game at the same moment, each a better score
// than its last, with pauses of random length at the name box and before each
// write to mix the steps of the two; on a file of one name, which a save
// replaces, and on one with a second name, which it writes in place. No entry
// is lost to the other copy's save: the table at the end holds the ten best
// of them all.
TEST(SharedScoresTest, TwoCopiesEndingGamesAtOnceLoseNoEntry) {
  constexpr int kGames = 30;
  std::string best;
  for (int i = kGames - 1; i >= kGames - 5; --i)
    for (int who = 1; who >= 0; --who) best += NameOf(who, i) + ":" + std::to_string(ScoreOf(who, i)) + "\r\n";

  for (const bool hardLink : {false, true}) {
    fakes::FakeWorld world;
    const std::string file = world.folder + "/scores.lst";
    if (hardLink) {
      std::ofstream(file, std::ios::binary) << "";
      std::filesystem::create_hard_link(file, file + ".bak");
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::vector<std::unique_ptr<fakes::Child>> copies;
    for (int who = 0; who < 2; ++who)
      copies.push_back(std::make_unique<fakes::Child>(
          [&, who] {
            pollfd go{fds[0], POLLIN, 0};
            if (::poll(&go, 1, 20'000) != 1) return false;
            std::minstd_rand pauses(unsigned(who + 1));
            const fakes::SavePause pause(fakes::SaveStep::Write, [&] { ::usleep(useconds_t(pauses() % 300)); });
            fakes::FakeWorld copy(world.folder);
            // The player takes a moment over the name, while the other copy
            // may save.
            copy.window.onModal = [&] { ::usleep(useconds_t(pauses() % 2000)); };
            copy.game.LoadHighscores();
            for (int i = 0; i < kGames; ++i) EndGame(copy, ScoreOf(who, i), NameOf(who, i));
            return true;
          },
          nullptr, 30));
    ASSERT_EQ(::write(fds[1], "!", 1), 1);
    for (auto& copy : copies) EXPECT_EQ(copy->Wait(), fakes::ChildEnd::Passed) << "hard-linked: " << hardLink;
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(Raw(file).substr(0, best.size()), best) << "hard-linked: " << hardLink;
    if (hardLink) {
      EXPECT_TRUE(std::filesystem::equivalent(file, file + ".bak"));
    }
  }
}

}  // namespace
}  // namespace kolbex
