#include <algorithm>
#include <climits>

#include "tests/core/board_fixture.h"

namespace kolbex::testing {
namespace {

using RotationTest = BoardFixture;

// One turn: the pivot coordinate it is bounded by, and the cells it newly
// covers and frees, as offsets from the pivot.
struct TurnCase {
  int type, from, to;
  char axis;  // 'x' or 'y': the pivot coordinate the bound applies to
  int least, most;
  std::vector<Offset> newly, freed;
};

const TurnCase kTurns[] = {
    {1, 1, 2, 'y', 2, 16, {{0, -1}, {0, 1}, {0, 2}}, {{-1, 0}, {1, 0}, {2, 0}}},
    {1, 2, 1, 'x', 2, 8, {{-1, 0}, {1, 0}, {2, 0}}, {{0, -1}, {0, 1}, {0, 2}}},
    {2, 1, 2, 'y', INT_MIN, 17, {{0, -1}, {1, -1}, {0, 1}}, {{-1, -1}, {-1, 0}, {1, 0}}},
    {2, 2, 3, 'x', 2, INT_MAX, {{-1, 0}, {1, 0}, {1, 1}}, {{0, -1}, {1, -1}, {0, 1}}},
    {2, 3, 4, 'y', 2, INT_MAX, {{0, -1}, {-1, 1}, {0, 1}}, {{-1, 0}, {1, 0}, {1, 1}}},
    {2, 4, 1, 'x', INT_MIN, 9, {{-1, -1}, {-1, 0}, {1, 0}}, {{0, -1}, {-1, 1}, {0, 1}}},
    {3, 1, 2, 'y', INT_MIN, 17, {{0, -1}, {0, 1}, {1, 1}}, {{1, -1}, {-1, 0}, {1, 0}}},
    {3, 2, 3, 'x', 2, INT_MAX, {{-1, 0}, {1, 0}, {-1, 1}}, {{0, -1}, {0, 1}, {1, 1}}},
    {3, 3, 4, 'y', 2, INT_MAX, {{-1, -1}, {0, -1}, {0, 1}}, {{-1, 0}, {1, 0}, {-1, 1}}},
    {3, 4, 1, 'x', INT_MIN, 9, {{1, -1}, {-1, 0}, {1, 0}}, {{-1, -1}, {0, -1}, {0, 1}}},
    {4, 1, 2, 'y', INT_MIN, 17, {{1, -1}, {0, 1}}, {{-1, -1}, {0, -1}}},
    {4, 2, 1, 'x', 2, INT_MAX, {{-1, -1}, {0, -1}}, {{1, -1}, {0, 1}}},
    {5, 1, 2, 'y', INT_MIN, 17, {{1, 0}, {1, 1}}, {{1, -1}, {-1, 0}}},
    {5, 2, 1, 'x', 2, INT_MAX, {{1, -1}, {-1, 0}}, {{1, 0}, {1, 1}}},
    {6, 1, 2, 'y', INT_MIN, 17, {{0, 1}}, {{-1, 0}}},
    {6, 2, 3, 'x', 2, INT_MAX, {{-1, 0}}, {{0, -1}}},
    {6, 3, 4, 'y', 2, INT_MAX, {{0, -1}}, {{1, 0}}},
    {6, 4, 1, 'x', INT_MIN, 9, {{1, 0}}, {{0, 1}}},
};

std::vector<Cell> At(const std::vector<Offset>& offsets, int x, int y) {
  std::vector<Cell> cells;
  for (const Offset& o : offsets) cells.push_back({x + o.dx, y + o.dy});
  return cells;
}

// Every pivot from which the piece lies on the board: on an empty board the
// turn happens exactly within the bound and changes exactly the listed cells;
// a block in any one newly covered cell refuses it; blocks everywhere else
// never do.
TEST_F(RotationTest, EveryTurnKeepsItsBoundAndTestsOnlyNewlyCoveredCells) {
  for (const TurnCase& t : kTurns)
    for (int x = 1; x <= kColumns; ++x)
      for (int y = 1; y <= kRows; ++y) {
        if (!AllInside(CellsOf(t.type, t.from, x, y))) continue;
        SCOPED_TRACE(::testing::Message()
                     << "type " << t.type << " turn " << t.from << "->" << t.to << " pivot (" << x << ", " << y << ")");
        const int bounded = t.axis == 'x' ? x : y;
        const bool fits = bounded >= t.least && bounded <= t.most;
        const auto newly = At(t.newly, x, y);

        game.Game.Board = {};
        Place(t.type, t.from, x, y);
        Show();
        const GameState before = game.Game;
        game.RotatePiece();
        EXPECT_EQ(window.boardCopies, 1);
        EXPECT_EQ(game.PrevGame.Board, before.Board);
        EXPECT_EQ(fakes::BoardOnScreen(window), game.Game.Board);
        EXPECT_EQ(game.Game.PieceX, x);
        EXPECT_EQ(game.Game.PieceY, y);
        if (!fits) {
          EXPECT_EQ(game.Game.Board, before.Board);
          EXPECT_EQ(game.Game.PieceRot, t.from);
          continue;
        }
        EXPECT_EQ(game.Game.PieceRot, t.to);
        Board expected = before.Board;
        for (const Cell& cell : At(t.freed, x, y)) expected(cell.c, cell.r) = 0;
        for (const Cell& cell : newly) expected(cell.c, cell.r) = std::int16_t(t.type);
        EXPECT_EQ(game.Game.Board, expected);
        Board shape;
        for (const Cell& cell : CellsOf(t.type, t.to, x, y)) shape(cell.c, cell.r) = std::int16_t(t.type);
        EXPECT_EQ(game.Game.Board, shape);
        EXPECT_EQ(window.bufferPaints, int(t.newly.size() + t.freed.size()));

        for (const Cell& blocker : newly) {
          game.Game.Board = {};
          Place(t.type, t.from, x, y);
          game.Game.Board(blocker.c, blocker.r) = 7;
          const GameState held = game.Game;
          game.RotatePiece();
          EXPECT_EQ(game.Game.Board, held.Board) << "block at (" << blocker.c << ", " << blocker.r << ")";
          EXPECT_EQ(game.Game.PieceRot, t.from);
        }

        for (int c = 1; c <= kColumns; ++c)
          for (int r = 1; r <= kRows; ++r) game.Game.Board(c, r) = 4;
        for (const Cell& free : newly) game.Game.Board(free.c, free.r) = 0;
        Place(t.type, t.from, x, y);
        game.RotatePiece();
        EXPECT_EQ(game.Game.PieceRot, t.to) << "a block outside the newly covered cells stopped the turn";
      }
}

// Two turns of I, Z and S and four of J, L and T bring the piece back onto its
// own cells about the same pivot; O never turns, whatever its state.
TEST_F(RotationTest, TurnsComeBackRoundAndTheSquareNeverTurns) {
  const int turnsRound[] = {0, 2, 4, 4, 2, 2, 4};
  for (int type = 1; type <= 6; ++type) {
    SCOPED_TRACE(::testing::Message() << "type " << type);
    Clear();
    Place(type, 1, 5, 9);
    Show();
    const GameState start = game.Game;
    for (int turn = 1; turn <= turnsRound[type]; ++turn) {
      game.RotatePiece();
      EXPECT_EQ(game.Game.PieceRot, turn % turnsRound[type] + 1);
      if (turn < turnsRound[type]) {
        EXPECT_NE(game.Game.Board, start.Board);
      }
    }
    EXPECT_EQ(game.Game.Board, start.Board);
    EXPECT_EQ(fakes::BoardOnScreen(window), start.Board);
  }
  for (int state : {-1, 0, 1, 2, 5}) {
    Clear();
    Place(7, state, 5, 9);
    Show();
    const GameState start = game.Game;
    game.RotatePiece();
    EXPECT_EQ(game.Game.Board, start.Board);
    EXPECT_EQ(game.Game.PieceRot, state);
    EXPECT_EQ(window.boardCopies, 1);
    EXPECT_EQ(window.bufferPaints, 0);
  }
}

// A flat I spawns in row 1, where it cannot turn; one row lower it can.
TEST_F(RotationTest, TheSpawnedBarTurnsOnlyAfterItsFirstFall) {
  Clear();
  Place(1, 1, 5, 1);
  Show();
  game.RotatePiece();
  EXPECT_EQ(game.Game.PieceRot, 1);

  Clear();
  Place(1, 1, 5, 2);
  Show();
  game.RotatePiece();
  EXPECT_EQ(game.Game.PieceRot, 2);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(game.Game.Board(5, r), 1);
  EXPECT_EQ(window.bufferPaints, 6);
}

TEST_F(RotationTest, NoTurnWithoutShapeOrOffTheBoard) {
  struct Odd {
    int type, state, x, y;
  };
  const Odd odd[] = {{0, 0, 0, 0}, {0, 1, 5, 2}, {1, 3, 5, 2}, {4, 4, 5, 2}, {5, 0, 5, 2},
                     {6, 5, 5, 2}, {9, 1, 5, 2}, {6, 1, 0, 5}, {1, 1, 5, 0}, {2, 2, 5, 18}};
  for (const Odd& o : odd) {
    SCOPED_TRACE(::testing::Message() << "type " << o.type << " state " << o.state);
    game.Game.Board = {};
    for (int c = 1; c <= kColumns; ++c) game.Game.Board(c, 1) = 3;
    game.Game.PieceType = std::int16_t(o.type);
    game.Game.PieceRot = std::int16_t(o.state);
    game.Game.PieceX = std::int16_t(o.x);
    game.Game.PieceY = std::int16_t(o.y);
    Show();
    const GameState before = game.Game;
    game.RotatePiece();
    EXPECT_EQ(game.Game.Board, before.Board);
    EXPECT_EQ(game.Game.PieceRot, o.state);
    EXPECT_EQ(window.boardCopies, 1);
  }
}

}  // namespace
}  // namespace kolbex::testing
