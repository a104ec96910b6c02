// Another running copy of the game that holds the data files' locks while
// this one starts, ends games and confirms its options.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "tests/core/data_files.h"
#include "tests/fakes/child_process.h"
#include "tests/fakes/fakes.h"
#include "tests/fakes/lock_holder.h"

namespace kolbex {
namespace {

using fakes::LockHolder;
using testing::kScores;
using testing::Raw;

const std::string kOptions =
    "[Kolbex32]\r\nStart Level=5\r\nLinien f\xFCllen=True\r\nSounds spielen=False\r\nSprache starten=EN\r\n";

const std::string kHeld = ": another process holds its lock, most likely another running copy of the game\n";
const std::string kNotRead = ": it could not be read, and saving over it would lose what it holds\n";

// A program folder with a table of ten entries and options of level 5 with
// pre-filled rows, in English; a confirmed options dialog keeps them so.
struct Played {
  Played() {
    std::ofstream(scores, std::ios::binary) << kScores;
    std::ofstream(options, std::ios::binary) << kOptions;
    world.window.languageBox = "EN";
  }
  void EndGame(std::int64_t score, const std::string& name = "Newbie") {
    game.Game.Score = score;
    world.window.inputAnswers = {name};
    game.CheckHighscore();
  }
  std::string Panel() const { return testing::Panel(world.window); }

  fakes::FakeWorld world;
  Kolbex& game = world.game;
  const std::string scores = world.folder + "/scores.lst";
  const std::string options = world.folder + "/Options.ini";
};

// A copy that keeps a file holds this one up once, however many reads and
// saves of the file follow: at the start, at each game's end, at each OK of
// the options. A copy stopped in the middle of a read holds up the first
// save only.
TEST(HeldFilesTest, AHolderCostsOneWaitPerFile) {
  struct Case {
    const char* name;
    std::optional<LockKind> scoresHeld;
    std::optional<LockKind> optionsHeld;
    double waits;
  };
  const Case cases[] = {
      {"scores.lst held", LockKind::Exclusive, std::nullopt, 1},
      {"both files held", LockKind::Exclusive, LockKind::Exclusive, 2},
      {"a reader stopped in scores.lst", LockKind::Shared, std::nullopt, 1},
      {"a reader stopped in Options.ini", std::nullopt, LockKind::Shared, 1},
  };
  for (const Case& c : cases) {
    // Each in a process of its own: what one case's waits taught the game
    // must not carry over to a file of the next that has the same inode.
    const auto end = fakes::RunInChild([&] {
      Played folder;
      std::optional<LockHolder> scoresHolder;
      std::optional<LockHolder> optionsHolder;
      if (c.scoresHeld) scoresHolder.emplace(folder.scores, *c.scoresHeld);
      if (c.optionsHeld) optionsHolder.emplace(folder.options, *c.optionsHeld);
      if ((scoresHolder && !scoresHolder->holds()) || (optionsHolder && !optionsHolder->holds())) return false;

      const fakes::InstantLockWaits clock;
      ::testing::internal::CaptureStderr();
      folder.game.LoadHighscores();
      folder.game.LoadOptions();
      for (int round = 0; round < 3; ++round) {
        folder.EndGame(1000 + round);
        folder.game.SaveOptions();
      }
      const std::string told = ::testing::internal::GetCapturedStderr();
      // A held file is not written meanwhile.
      const bool kept = (!c.scoresHeld || Raw(folder.scores) == kScores) &&
                        (!c.optionsHeld || Raw(folder.options) == kOptions);
      if (clock.Waits() != c.waits || !kept)
        std::fprintf(stderr, "%g waits, files %s; told:\n%s", clock.Waits(), kept ? "kept" : "written", told.c_str());
      return clock.Waits() == c.waits && kept;
    });
    EXPECT_EQ(end, fakes::ChildEnd::Passed) << c.name;
  }
}

// A read that failed on a copy that held the file leaves the game with the
// defaults in memory. Once that copy is gone, a save of the options would put
// them over the real file: it is refused, and said so, and the file stays as
// it was, byte for byte. A save of the high scores reads the file under its
// own lock and adds to it, so it loses nothing: here, with no new entry, it
// leaves the same bytes. The end of a game reads the table again, and its
// entry lands among the real ones.
TEST(HeldFilesTest, WhatWasNotReadIsNeverSavedOverTheFile) {
  Played folder;
  Kolbex& game = folder.game;
  const fakes::InstantLockWaits clock;
  LockHolder scoresHolder(folder.scores, LockKind::Exclusive);
  LockHolder optionsHolder(folder.options, LockKind::Exclusive);
  ASSERT_TRUE(scoresHolder.holds() && optionsHolder.holds());
  ::testing::internal::CaptureStderr();
  game.LoadHighscores();
  game.LoadOptions();
  EXPECT_EQ(game.HiName[1], "None");
  EXPECT_EQ(game.StartLevel, 0);
  EXPECT_FALSE(game.FillLines);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Kolbex32: cannot read " + folder.scores + kHeld +
                                                        "Kolbex32: cannot read " + folder.options + kHeld +
                                                        "Kolbex32: cannot save " + folder.options + kHeld);

  scoresHolder.LetGo();
  optionsHolder.LetGo();
  ::testing::internal::CaptureStderr();
  game.SaveHighscores();
  game.SaveOptions();
  game.SaveOptions();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Kolbex32: cannot save " + folder.options + kNotRead);
  EXPECT_EQ(Raw(folder.scores), kScores);
  EXPECT_EQ(Raw(folder.options), kOptions);
  EXPECT_EQ(game.HiName[1], "Ann");

  folder.EndGame(550);
  EXPECT_EQ(Raw(folder.scores), "Ann:900\r\nBen:800\r\nCid:700\r\nDee:600\r\nNewbie:550\r\nEve:500\r\nFay:400\r\n"
                                "Gus:300\r\nHal:200\r\nIda:100\r\n");
}

// A copy stopped in the middle of a read keeps every save of the table from
// landing. What the player earned stays with the game meanwhile: each game's
// end puts the entries not yet saved in their places again, so the panel and
// the next check see them; the first save that lands writes them all.
TEST(HeldFilesTest, EntriesWhoseSaveFailedLandWithTheNextSave) {
  Played folder;
  const fakes::InstantLockWaits clock;
  LockHolder reader(folder.scores, LockKind::Shared);
  ASSERT_TRUE(reader.holds());
  folder.game.LoadHighscores();
  struct End {
    std::int64_t score;
    const char* name;
    const char* panel;
  };
  const End held[] = {
      {650, "Qa", "Ann:900\r\nBen:800\r\nCid:700\r\nQa:650\r\nDee:600\r\nEve:500\r\nFay:400\r\nGus:300\r\nHal:200\r\n"
                  "Ida:100\r\n"},
      {350, "Qb", "Ann:900\r\nBen:800\r\nCid:700\r\nQa:650\r\nDee:600\r\nEve:500\r\nFay:400\r\nQb:350\r\nGus:300\r\n"
                  "Hal:200\r\n"},
      {500, "Qc", "Ann:900\r\nBen:800\r\nCid:700\r\nQa:650\r\nDee:600\r\nQc:500\r\nEve:500\r\nFay:400\r\nQb:350\r\n"
                  "Gus:300\r\n"},
  };
  ::testing::internal::CaptureStderr();
  for (const End& end : held) {
    folder.EndGame(end.score, end.name);
    EXPECT_EQ(folder.Panel(), end.panel) << end.name;
    EXPECT_EQ(Raw(folder.scores), kScores) << end.name;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Kolbex32: cannot save " + folder.scores + kHeld);
  EXPECT_EQ(clock.Waits(), 1);

  reader.LetGo();
  folder.EndGame(320, "Qd");
  const std::string all =
      "Ann:900\r\nBen:800\r\nCid:700\r\nQa:650\r\nDee:600\r\nQc:500\r\nEve:500\r\nFay:400\r\nQb:350\r\nQd:320\r\n";
  EXPECT_EQ(Raw(folder.scores), all + "\r\n");  // the file never shrinks
  EXPECT_EQ(folder.Panel(), all);
}

// A game that ends while the table cannot be read asks for the name against
// the table in memory. If the holder has let go by the save, the entry is
// placed against the real table: where it earns a place it lands, and where
// it earns none it is dropped, and the file stays as it was.
TEST(HeldFilesTest, AnEntryMadeAgainstATableNotReadIsPlacedAgainstTheRealOne) {
  struct Case {
    std::int64_t score;
    std::string file;
  };
  const Case cases[] = {
      {550, "Ann:900\r\nBen:800\r\nCid:700\r\nDee:600\r\nNewbie:550\r\nEve:500\r\nFay:400\r\nGus:300\r\nHal:200\r\n"
            "Ida:100\r\n"},
      {0, kScores},
  };
  for (const Case& c : cases) {
    const auto end = fakes::RunInChild([&] {
      Played folder;
      const fakes::InstantLockWaits clock;
      std::optional<LockHolder> holder(std::in_place, folder.scores, LockKind::Exclusive);
      ::testing::internal::CaptureStderr();
      folder.game.LoadHighscores();
      folder.world.window.onModal = [&] { holder.reset(); };
      folder.EndGame(c.score);
      ::testing::internal::GetCapturedStderr();
      const bool asked = folder.world.window.log.end() != std::ranges::find_if(folder.world.window.log, [](auto& call) {
                           return call.starts_with("input");
                         });
      const bool landed = Raw(folder.scores).starts_with(c.file) && folder.Panel() == c.file;
      if (!asked || !landed) std::fprintf(stderr, "asked: %d, file:\n%s", asked, Raw(folder.scores).c_str());
      return asked && landed;
    });
    EXPECT_EQ(end, fakes::ChildEnd::Passed) << c.score;
  }
}

// Options of which one key could not be read are not the file's, though the
// keys after it read well: here a holder lets go just as our wait for the
// first key gives up. OK saves nothing over the file then. The Options
// command reads the file again first, and once it can, shows what the file
// holds and lets OK save the player's choice beside it. Where it still
// cannot, the game keeps the options and the captions it had.
TEST(HeldFilesTest, OptionsReadInPartAreReadAgainBeforeTheyAreSaved) {
  Played folder;
  Kolbex& game = folder.game;
  LockHolder holder(folder.options, LockKind::Exclusive);
  ASSERT_TRUE(holder.holds());
  {
    const fakes::InstantLockWaits clock([&] { holder.LetGo(); });
    ::testing::internal::CaptureStderr();
    game.LoadOptions();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.StartLevel, 0);
    EXPECT_TRUE(game.FillLines);  // key 2 was read
    EXPECT_EQ(folder.world.window.language, "EN");
    game.SaveOptions();  // OK with what the game holds
    EXPECT_EQ(Raw(folder.options), kOptions) << told;
  }

  // The options command while the file cannot be read: the player's level of
  // this run and the captions on screen stay.
  {
    LockHolder again(folder.options, LockKind::Exclusive);
    const fakes::InstantLockWaits clock;
    game.StartLevel = 3;
    game.FillLines = false;
    folder.world.window.SetGerman();
    ::testing::internal::CaptureStderr();
    game.LoadUnreadOptions();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Kolbex32: cannot read " + folder.options + kHeld +
                                                          "Kolbex32: cannot save " + folder.options + kHeld);
    EXPECT_EQ(game.StartLevel, 3);
    EXPECT_FALSE(game.FillLines);
    EXPECT_EQ(folder.world.window.language, "DE");
  }

  game.LoadUnreadOptions();
  EXPECT_EQ(game.StartLevel, 5);
  EXPECT_TRUE(game.FillLines);
  EXPECT_FALSE(game.SoundOn);
  EXPECT_EQ(folder.world.window.language, "EN");
  game.StartLevel = 3;
  game.SaveOptions();
  EXPECT_EQ(Raw(folder.options),
            "[Kolbex32]\r\nStart Level=3\r\nLinien f\xFCllen=True\r\nSounds spielen=False\r\nSprache starten=EN\r\n");

  // Read once, the options are not read again.
  game.StartLevel = 7;
  game.LoadUnreadOptions();
  EXPECT_EQ(game.StartLevel, 7);
}

// A file that is no regular file, or a link that another user may have
// planted, is told once with its reason: not once for each of the four option
// keys, nor for each save.
TEST(HeldFilesTest, AFailureIsToldOnceWithItsReason) {
  struct Case {
    const char* name;
    bool needsRoot;  // to hand a link to another user
    std::function<void(const std::string& folder, const std::string& file)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", false, [](const std::string&, const std::string& file) { std::filesystem::create_directory(file); },
       "Is a directory"},
      {"a FIFO", false,
       [](const std::string&, const std::string& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
       "it is a FIFO, not a regular file"},
      {"a socket", false,
       [](const std::string&, const std::string& file) {
         const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(file.size(), sizeof address.sun_path);
         file.copy(address.sun_path, file.size());
         EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(listener);
       },
       "it is a socket, not a regular file"},
      {"a device", false,
       [](const std::string&, const std::string& file) { std::filesystem::create_symlink("/dev/null", file); },
       "it is a device, not a regular file"},
      {"another user's link in a folder that everyone may write", true,
       [](const std::string& folder, const std::string& file) {
         std::filesystem::permissions(folder, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
         std::filesystem::create_symlink(folder + "/elsewhere.ini", file);
         if (::lchown(file.c_str(), 1002, 1002) != 0) ADD_FAILURE() << "cannot hand the link over";
       },
       "a symbolic link on its way is not followed"},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && ::geteuid() != 0) continue;
    fakes::FakeWorld world;
    const std::string file = world.folder + "/Options.ini";
    c.make(world.folder, file);
    ::testing::internal::CaptureStderr();
    world.game.LoadOptions();
    world.game.SaveOptions();
    std::istringstream told(::testing::internal::GetCapturedStderr());
    for (const char* doing : {"cannot read ", "cannot save "}) {
      std::string line;
      std::getline(told, line);
      EXPECT_TRUE(line.starts_with("Kolbex32: " + std::string(doing) + file + ": " + c.reason)) << c.name << ": " << line;
    }
    EXPECT_EQ(told.rdbuf()->in_avail(), 0) << c.name << ": " << told.str();
  }
}

}  // namespace
}  // namespace kolbex
