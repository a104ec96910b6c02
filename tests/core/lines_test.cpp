#include <set>
#include <string>

#include "tests/core/board_fixture.h"

namespace kolbex::testing {
namespace {

struct LinesTest : BoardFixture {
  // Each row holds its own value; rows not listed as full have one hole.
  void Build(const std::set<int>& full) {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c)
        game.Game.Board(c, r) = std::int16_t(!full.count(r) && c == (r * 3) % 10 + 1 ? 0 : r % 7 + 1);
    Show();
  }

  // The bottom `count` rows full, everything else empty.
  void FillBottom(int count) {
    game.Game.Board = {};
    for (int r = kRows - count + 1; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c) game.Game.Board(c, r) = 1;
    Show();
  }

  std::string Effect(const char* file) { return "effect " + world.folder + "/Sound/" + file; }
};

struct ClearCase {
  std::set<int> full;
  int collapses;  // each one a pause and a redraw after the first of both
  const char* sound;
  int points;
};

// The rows not cleared keep their order and sink to the floor; the cleared
// ones reappear empty at the top.
TEST_F(LinesTest, FullRowsVanishAndTheRestSinks) {
  const ClearCase cases[] = {
      {{}, 0, nullptr, 0},
      {{18}, 1, "Sound4.wav", 50},
      {{1}, 0, "Sound4.wav", 50},
      {{9}, 1, "Sound4.wav", 50},
      {{17, 18}, 2, "Sound5.wav", 150},
      {{16, 18}, 2, "Sound5.wav", 150},
      {{15, 17}, 2, "Sound5.wav", 150},
      {{1, 2}, 1, "Sound5.wav", 150},
      {{1, 2, 3}, 3, "Sound6.wav", 500},
      {{4, 11, 18}, 3, "Sound6.wav", 500},
      {{15, 16, 17, 18}, 4, "Sound7.wav", 1000},
      {{2, 8, 12, 17}, 4, "Sound7.wav", 1000},
      {{14, 15, 16, 17, 18}, 5, nullptr, 0},
      {{1, 3, 5, 7, 9, 11, 13}, 7, nullptr, 0},
  };
  for (const ClearCase& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.full.size() << " rows, first " << (k.full.empty() ? 0 : *k.full.begin()));
    game.SoundOn = true;
    game.Game.Lines = 0;
    game.Game.Score = 0;
    world.media.log.clear();
    world.clock.now = 1000.0;
    game.MusicStart = 1000.0f;  // no tune restart during the pauses
    Build(k.full);
    const Board before = game.Game.Board;

    game.CheckLines();

    Board expected;
    int to = kRows;
    for (int from = kRows; from >= 1; --from) {
      if (k.full.count(from)) continue;
      for (int c = 1; c <= kColumns; ++c) expected(c, to) = before(c, from);
      --to;
    }
    EXPECT_EQ(game.Game.Board, expected);
    EXPECT_EQ(fakes::BoardOnScreen(window), expected);
    EXPECT_EQ(window.boardCopies, 1 + k.collapses);
    EXPECT_NEAR(world.clock.now - 1000.0, 0.1 * (1 + k.collapses), 0.01) << "pauses of 0.1 s";
    EXPECT_EQ(game.Game.Lines, int(k.full.size()));
    EXPECT_EQ(game.Game.Score, k.points);
    std::vector<std::string> sounds;
    if (k.sound) sounds.push_back(Effect(k.sound));
    EXPECT_EQ(world.media.log, sounds);
  }
}

// Rows 16 and 18 full: what the screen shows during each pause.
TEST_F(LinesTest, TheRowsAboveComeDownOneClearedRowAtATime) {
  game.SoundOn = true;
  Build({16, 18});
  const Board before = game.Game.Board;
  std::vector<Board> seen;
  std::vector<std::size_t> effects;
  for (double t : {0.04, 0.14, 0.24, 0.34})
    world.pump.At(t, [&] {
      seen.push_back(fakes::BoardOnScreen(window));
      effects.push_back(world.media.log.size());
    });

  game.CheckLines();

  ASSERT_EQ(seen.size(), 3u);
  Board blanked = before;
  for (int c = 1; c <= kColumns; ++c) blanked(c, 16) = blanked(c, 18) = 0;
  EXPECT_EQ(seen[0], blanked);
  EXPECT_EQ(effects[0], 0u) << "the line sound follows the first pause";
  EXPECT_EQ(seen[1], blanked) << "each collapse is drawn after its pause";
  EXPECT_EQ(effects[1], 1u);
  // First step: row 18 takes row 17, the blank row 16 comes down to 17.
  Board firstStep;
  for (int r = 2; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) firstStep(c, r) = blanked(c, r - 1);
  EXPECT_EQ(seen[2], firstStep);
  // Second step: rows 1 to 16 come down onto row 17.
  for (int c = 1; c <= kColumns; ++c) {
    EXPECT_EQ(game.Game.Board(c, 18), before(c, 17));
    EXPECT_EQ(game.Game.Board(c, 17), before(c, 15));
    EXPECT_EQ(game.Game.Board(c, 3), before(c, 1));
    EXPECT_EQ(game.Game.Board(c, 2), 0);
  }
}

TEST_F(LinesTest, DuringADropNothingWaits) {
  game.Dropping = true;
  world.clock.now = 10.0;
  Build({15, 16, 17, 18});
  game.CheckLines();
  EXPECT_EQ(world.clock.now, 10.0);
  EXPECT_EQ(world.pump.processCalls, 0);
  EXPECT_EQ(window.boardCopies, 5);
  EXPECT_EQ(game.Game.Lines, 4);
}

TEST_F(LinesTest, PointsGrowWithTheLevel) {
  const int points[] = {0, 50, 150, 500, 1000};
  game.Dropping = true;
  for (int level : {0, 9, 31, 32})
    for (int rows = 1; rows <= 4; ++rows) {
      game.Game.Level = std::int16_t(level);
      game.Game.Lines = 0;
      game.Game.Score = 7;
      FillBottom(rows);
      game.CheckLines();
      EXPECT_EQ(game.Game.Score, 7 + (level + 1) * points[rows]) << "level " << level << ", " << rows << " rows";
    }
}

struct LevelCase {
  int lines, level, rows;
  double fallDelay;
  int newLines, newLevel;
  double newFallDelay;
  std::int64_t points;
};

// The level rises once when the line count reaches a further multiple of
// ten; up to level 9 the fall delay shrinks with it. The count stops at
// 32,767 instead of wrapping, and a stopped count raises no level.
TEST_F(LinesTest, TheLevelRisesAtEachTenthLine) {
  const LevelCase cases[] = {
      {8, 0, 2, 0.5, 10, 1, 0.4528, 300},
      {10, 1, 4, 0.4528, 14, 1, 0.4528, 2000},
      {19, 1, 1, 0.4528, 20, 2, 0.4056, 150},
      {89, 8, 1, 0.1224, 90, 9, 0.0752, 500},
      {99, 9, 1, 0.0752, 100, 10, 0.0752, 550},
      {5, 0, 16, 0.5, 21, 1, 0.4528, 0},
      {32759, 3000, 4, 0.0752, 32763, 3001, 0.0752, 3002000},
      {32765, 3000, 4, 0.0752, 32767, 3000, 0.0752, 3001000},
      {32767, 3000, 3, 0.0752, 32767, 3000, 0.0752, 1500500},
      {9, 32767, 1, 0.0752, 10, 32767, 0.0752, 32768 * 50},
  };
  for (const LevelCase& k : cases) {
    SCOPED_TRACE(::testing::Message() << "lines " << k.lines << " +" << k.rows << " at level " << k.level);
    game.Dropping = true;
    game.SoundOn = true;
    world.media.log.clear();
    game.Game.Lines = std::int16_t(k.lines);
    game.Game.Level = std::int16_t(k.level);
    game.Game.Score = 5'000'000'000'000;
    game.FallDelay = k.fallDelay;
    FillBottom(k.rows);

    game.CheckLines();

    EXPECT_EQ(game.Game.Lines, k.newLines);
    EXPECT_EQ(game.Game.Level, k.newLevel);
    EXPECT_NEAR(game.FallDelay, k.newFallDelay, 1e-9);
    EXPECT_EQ(game.Game.Score, 5'000'000'000'000 + k.points);
    const bool levelUp = k.lines / 10 < k.newLines / 10;
    EXPECT_EQ(world.media.log.back() == Effect("Sound1.wav"), levelUp);
    if (levelUp && k.rows <= 4) {
      EXPECT_EQ(world.media.log.size(), 2u) << "line sound, then level-up sound";
    }
  }
}

// From level 0 one row at a time: the fall delay steps down to level 9 and
// stays there.
TEST_F(LinesTest, TheFallDelayStopsShrinkingAtLevelNine) {
  const double delays[] = {0.5, 0.4528, 0.4056, 0.3584, 0.3112, 0.264, 0.2168, 0.1696, 0.1224, 0.0752};
  game.Dropping = true;
  game.FallDelay = 0.5;
  for (int line = 1; line <= 130; ++line) {
    FillBottom(1);
    game.CheckLines();
    ASSERT_EQ(game.Game.Lines, line);
    ASSERT_EQ(game.Game.Level, line / 10);
    ASSERT_NEAR(game.FallDelay, delays[std::min(line / 10, 9)], 1e-12) << "line " << line;
  }
}

TEST_F(LinesTest, SoundsOffPlaysNothing) {
  game.Dropping = true;
  game.SoundOn = false;
  game.Game.Lines = 9;
  FillBottom(4);
  game.CheckLines();
  EXPECT_EQ(game.Game.Level, 1);
  EXPECT_TRUE(world.media.log.empty());
}

}  // namespace
}  // namespace kolbex::testing
