#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/pieces.h"
#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// The four cells each type takes when it spawns, (column, row).
const Cells kSpawnCells[8] = {
    {},
    {{4, 1}, {5, 1}, {6, 1}, {7, 1}},
    {{4, 1}, {4, 2}, {5, 2}, {6, 2}},
    {{6, 1}, {4, 2}, {5, 2}, {6, 2}},
    {{4, 1}, {5, 1}, {5, 2}, {6, 2}},
    {{5, 1}, {6, 1}, {4, 2}, {5, 2}},
    {{5, 1}, {4, 2}, {5, 2}, {6, 2}},
    {{5, 1}, {6, 1}, {5, 2}, {6, 2}},
};

bool IsSpawnCell(int type, int c, int r) {
  for (const auto& [sc, sr] : kSpawnCells[type])
    if (sc == c && sr == r) return true;
  return false;
}

struct Spawn : ::testing::Test {
  fakes::FakeWorld world;
  Kolbex& game = world.game;

  void SpawnType(int type) {
    game.Game.PieceType = std::int16_t(type);
    game.Game.PieceX = 5;
    game.Game.PieceY = std::int16_t(type == 1 ? 1 : 2);
    game.Game.PieceRot = 1;
    game.SpawnPiece();
  }
};

TEST_F(Spawn, FreeCellsTakeThePieceAndTheGameGoesOn) {
  for (int type = 1; type <= 7; ++type) {
    game.Game.Board = {};
    // Every other cell of the two top rows is taken: only the piece's own
    // cells count.
    for (int c = 1; c <= kColumns; ++c)
      for (int r = 1; r <= 2; ++r)
        if (!IsSpawnCell(type, c, r)) game.Game.Board(c, r) = 3;
    const Board before = game.Game.Board;
    game.GameOver = false;
    SpawnType(type);
    EXPECT_FALSE(game.GameOver) << "type " << type;
    Board expected = before;
    for (const auto& [c, r] : kSpawnCells[type]) expected(c, r) = std::int16_t(type);
    EXPECT_EQ(game.Game.Board, expected) << "type " << type;
  }
}

TEST_F(Spawn, OneTakenCellEndsTheGameAndThePieceIsStillWritten) {
  for (int type = 1; type <= 7; ++type) {
    for (const auto& [takenC, takenR] : kSpawnCells[type]) {
      game.Game.Board = {};
      game.Game.Board(takenC, takenR) = std::int16_t(type % 7 + 1);
      game.GameOver = false;
      SpawnType(type);
      EXPECT_TRUE(game.GameOver) << "type " << type << " cell " << takenC << "," << takenR;
      for (const auto& [c, r] : kSpawnCells[type]) EXPECT_EQ(game.Game.Board(c, r), type);
    }
  }
}

TEST_F(Spawn, TypeOutsideTheSevenWritesNothingAndKeepsGameOver) {
  for (int type : {0, 8, -1}) {
    for (bool over : {false, true}) {
      game.Game.Board = {};
      game.GameOver = over;
      SpawnType(type);
      EXPECT_EQ(game.Game.Board, Board{});
      EXPECT_EQ(game.GameOver, over);
    }
  }
}

struct Fall : ::testing::Test {
  fakes::FakeWorld world;
  Kolbex& game = world.game;

  void Place(int type, int state, int x, int y) {
    game.Game.Board = {};
    game.Game.PieceType = std::int16_t(type);
    game.Game.PieceRot = std::int16_t(state);
    game.Game.PieceX = std::int16_t(x);
    game.Game.PieceY = std::int16_t(y);
    const Shape shape = *ShapeOf(type, state);
    for (const Offset& o : shape) game.Game.Board(x + o.dx, y + o.dy) = std::int16_t(type);
    game.NeedPiece = false;
  }

  // Steps until the piece lands; returns the number of rows it fell.
  int FallToLanding() {
    int rows = 0;
    for (; rows < kRows && !game.NeedPiece; ++rows) game.MoveDown();
    return rows - 1;
  }

  std::string Effect(int n) const {
    return "effect " + game.FullPath("Sound\\Sound" + std::to_string(n) + ".wav");
  }
};

// Each piece falls on an empty board until its lowest cell reaches row 18,
// whatever the shape; a landing leaves board and pivot as they were.
TEST_F(Fall, FallsUntilTheLowestCellIsOnTheBottomRow) {
  struct Case {
    int type, state, pivotRowOnLanding;
  };
  const Case cases[] = {{1, 1, 18}, {1, 2, 16}, {2, 1, 18}, {2, 2, 17}, {2, 3, 17}, {2, 4, 17},
                        {3, 1, 18}, {3, 2, 17}, {3, 3, 17}, {3, 4, 17}, {4, 1, 18}, {4, 2, 17},
                        {5, 1, 18}, {5, 2, 17}, {6, 1, 18}, {6, 2, 17}, {6, 3, 17}, {6, 4, 17},
                        {7, 1, 18}, {7, 0, 18}, {7, 5, 18}, {7, -1, 18}};
  for (const Case& k : cases) {
    Place(k.type, k.state, 5, 2);
    EXPECT_EQ(FallToLanding(), k.pivotRowOnLanding - 2) << "type " << k.type << " state " << k.state;
    EXPECT_EQ(game.Game.PieceY, k.pivotRowOnLanding);
    Board expected;
    const Shape shape = *ShapeOf(k.type, k.state);
    for (const Offset& o : shape)
      expected(5 + o.dx, k.pivotRowOnLanding + o.dy) = std::int16_t(k.type);
    EXPECT_EQ(game.Game.Board, expected) << "type " << k.type << " state " << k.state;
    EXPECT_EQ(game.Game.PieceRot, k.state);
  }
}

// A block under any one column stops the piece; one at a corner does not.
TEST_F(Fall, BlocksBelowLandThePieceAndCornersDoNot) {
  struct Case {
    int type, state, blockC, blockR;
    bool lands;
  };
  const Case cases[] = {
      {6, 1, 6, 3, true},  {6, 1, 4, 3, true},  {6, 1, 5, 3, true},
      {6, 1, 3, 3, false}, {6, 1, 7, 3, false},
      {5, 1, 6, 2, true},  // S: the right part, one row up, would fall onto it
      {1, 2, 5, 5, true},  {1, 2, 4, 5, false},  // vertical: only the cell under its foot
  };
  for (const Case& k : cases) {
    Place(k.type, k.state, 5, 2);
    game.Game.Board(k.blockC, k.blockR) = 7;
    const Board before = game.Game.Board;
    game.MoveDown();
    EXPECT_EQ(game.NeedPiece, k.lands) << "type " << k.type << " block " << k.blockC << "," << k.blockR;
    EXPECT_EQ(game.Game.PieceY, k.lands ? 2 : 3);
    if (k.lands) {
      EXPECT_EQ(game.Game.Board, before);
    }
  }
}

TEST_F(Fall, WorkedCaseMovesExactlyTheSixCells) {
  Place(6, 1, 5, 2);
  game.MoveDown();
  Board expected;
  for (auto [c, r] : Cells{{5, 2}, {4, 3}, {5, 3}, {6, 3}}) expected(c, r) = 6;
  EXPECT_EQ(game.Game.Board, expected);
}

TEST_F(Fall, ATypeAndStateWithoutShapeNeitherMovesNorLands) {
  for (auto [type, state] : std::vector<std::pair<int, int>>{{4, 3}, {0, 1}, {1, 0}, {2, 5}}) {
    game.Game.Board = {};
    game.Game.Board(5, 2) = 4;
    game.Game.PieceType = std::int16_t(type);
    game.Game.PieceRot = std::int16_t(state);
    game.Game.PieceX = 5;
    game.Game.PieceY = 2;
    game.NeedPiece = false;
    const Board before = game.Game.Board;
    game.MoveDown();
    EXPECT_FALSE(game.NeedPiece);
    EXPECT_EQ(game.Game.Board, before);
    EXPECT_EQ(game.Game.PieceY, 2);
  }
}

// The step sound for a step outside a drop, the landing sound for every
// landing, nothing with sounds off.
TEST_F(Fall, SoundsOfStepsAndLandings) {
  struct Case {
    bool soundOn, dropping;
    int pivotRow;  // 18: the O piece is on the bottom row and lands
    const char* sound;
  };
  const Case cases[] = {
      {true, false, 10, "3"}, {true, true, 10, ""}, {true, false, 18, "2"},
      {true, true, 18, "2"},  {false, false, 10, ""}, {false, false, 18, ""},
  };
  for (const Case& k : cases) {
    world.media.log.clear();
    game.SoundOn = k.soundOn;
    game.Dropping = k.dropping;
    Place(7, 1, 5, k.pivotRow);
    game.MoveDown();
    const std::vector<std::string> expected =
        *k.sound ? std::vector<std::string>{Effect(k.sound[0] - '0')} : std::vector<std::string>{};
    EXPECT_EQ(world.media.log, expected) << "sound " << k.soundOn << " drop " << k.dropping << " row "
                                         << k.pivotRow;
  }
  // A piece without a shape plays the step sound as if it had moved.
  world.media.log.clear();
  game.SoundOn = true;
  game.Dropping = false;
  game.NeedPiece = false;
  game.Game.PieceType = 4;
  game.Game.PieceRot = 3;
  game.MoveDown();
  EXPECT_EQ(world.media.log, std::vector<std::string>{Effect(3)});
}

}  // namespace
}  // namespace kolbex
