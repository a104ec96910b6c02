#include <algorithm>

#include "tests/core/board_fixture.h"

namespace kolbex::testing {
namespace {

using MoveTest = BoardFixture;

// Pivot column bounds at each wall and the number of cells a move tests.
struct MoveCase {
  int type, state, leftFrom, rightUpTo, tested;
};

constexpr MoveCase kMoveCases[] = {
    {1, 1, 3, 7, 1}, {1, 2, 2, 9, 4},                                     // I
    {2, 1, 3, 8, 2}, {2, 2, 2, 8, 3}, {2, 3, 3, 8, 2},  {2, 4, 3, 9, 3},  // J
    {3, 1, 3, 8, 2}, {3, 2, 2, 8, 3}, {3, 3, 3, 8, 2},  {3, 4, 3, 9, 3},  // L
    {4, 1, 3, 8, 2}, {4, 2, 2, 8, 3},                                     // Z
    {5, 1, 3, 8, 2}, {5, 2, 2, 8, 3},                                     // S
    {6, 1, 3, 8, 2}, {6, 2, 2, 8, 3}, {6, 3, 3, 8, 2},  {6, 4, 3, 9, 3},  // T
    {7, 1, 2, 8, 2}, {7, 0, 2, 8, 2}, {7, -1, 2, 8, 2},                   // O, whatever its state
};

// The cells one column over that the piece does not cover already.
std::vector<Cell> NewlyCovered(const std::vector<Cell>& from, int dx) {
  std::vector<Cell> cells;
  for (const Cell& cell : from) {
    const Cell to{cell.c + dx, cell.r};
    if (std::find(from.begin(), from.end(), to) == from.end()) cells.push_back(to);
  }
  return cells;
}

// Every pivot from which the piece lies on the board, on an empty board, then
// with a block in each cell the move would cover, then with every cell but
// those taken: only the wall and the newly covered cells decide.
TEST_F(MoveTest, EveryCaseStopsExactlyAtTheWallsAndAtBlocksInNewlyCoveredCells) {
  for (const MoveCase& m : kMoveCases)
    for (int dx : {-1, 1})
      for (int x = 1; x <= kColumns; ++x)
        for (int y = 1; y <= kRows; ++y) {
          const auto cells = CellsOf(m.type, m.state, x, y);
          if (!AllInside(cells)) continue;
          SCOPED_TRACE(::testing::Message()
                       << "type " << m.type << " state " << m.state << " pivot (" << x << ", " << y << ") dx " << dx);
          const bool fits = dx < 0 ? x >= m.leftFrom : x <= m.rightUpTo;
          const auto newly = NewlyCovered(cells, dx);
          ASSERT_EQ(int(newly.size()), m.tested);
          const auto move = [&] { dx < 0 ? game.MoveLeft() : game.MoveRight(); };

          game.Game.Board = {};
          Place(m.type, m.state, x, y);
          Show();
          const GameState before = game.Game;
          move();
          EXPECT_EQ(window.boardCopies, 1);
          EXPECT_EQ(game.PrevGame.Board, before.Board);
          EXPECT_EQ(fakes::BoardOnScreen(window), game.Game.Board);
          if (!fits) {
            EXPECT_EQ(game.Game.Board, before.Board);
            EXPECT_EQ(game.Game.PieceX, x);
            continue;
          }
          Board expected;
          for (const Cell& cell : CellsOf(m.type, m.state, x + dx, y)) expected(cell.c, cell.r) = std::int16_t(m.type);
          EXPECT_EQ(game.Game.Board, expected);
          EXPECT_EQ(game.Game.PieceX, x + dx);
          EXPECT_EQ(game.Game.PieceY, y);
          EXPECT_EQ(game.Game.PieceRot, m.state);
          EXPECT_EQ(window.bufferPaints, 2 * m.tested);

          for (const Cell& blocker : newly) {
            game.Game.Board = {};
            Place(m.type, m.state, x, y);
            game.Game.Board(blocker.c, blocker.r) = 6;
            const GameState held = game.Game;
            move();
            EXPECT_EQ(game.Game.Board, held.Board) << "block at (" << blocker.c << ", " << blocker.r << ")";
            EXPECT_EQ(game.Game.PieceX, x);
          }

          for (int c = 1; c <= kColumns; ++c)
            for (int r = 1; r <= kRows; ++r) game.Game.Board(c, r) = 5;
          for (const Cell& free : newly) game.Game.Board(free.c, free.r) = 0;
          Place(m.type, m.state, x, y);
          move();
          EXPECT_EQ(game.Game.PieceX, x + dx) << "a block outside the newly covered cells stopped the move";
        }
}

TEST_F(MoveTest, RepeatedMovesEndAtEachWall) {
  for (const MoveCase& m : kMoveCases) {
    SCOPED_TRACE(::testing::Message() << "type " << m.type << " state " << m.state);
    Clear();
    Place(m.type, m.state, 5, 9);
    Show();
    for (int i = 0; i < 12; ++i) game.MoveLeft();
    EXPECT_EQ(game.Game.PieceX, m.leftFrom - 1);
    for (int i = 0; i < 12; ++i) game.MoveRight();
    EXPECT_EQ(game.Game.PieceX, m.rightUpTo + 1);
    EXPECT_EQ(fakes::BoardOnScreen(window), game.Game.Board);
    EXPECT_EQ(window.boardCopies, 24);
  }
}

// A T just spawned: only (4, 1) and (3, 2) are tested by a move to the left.
TEST_F(MoveTest, TheSpawnedTeeSlidesPastCornerBlocks) {
  Clear();
  for (const Cell cell : {Cell{3, 1}, Cell{3, 3}, Cell{4, 3}}) game.Game.Board(cell.c, cell.r) = 2;
  Place(6, 1, 5, 2);
  Show();

  game.MoveLeft();

  EXPECT_EQ(game.Game.PieceX, 4);
  for (const Cell cell : {Cell{4, 1}, Cell{3, 2}, Cell{4, 2}, Cell{5, 2}})
    EXPECT_EQ(game.Game.Board(cell.c, cell.r), 6);
  EXPECT_EQ(game.Game.Board(5, 1), 0);
  EXPECT_EQ(game.Game.Board(6, 2), 0);
  EXPECT_EQ(window.bufferPaints, 4);

  game.Game.Board(2, 2) = 1;
  Show();
  game.MoveLeft();
  EXPECT_EQ(game.Game.PieceX, 4);
  EXPECT_EQ(window.bufferPaints, 0);
  EXPECT_EQ(window.boardCopies, 1);
}

// No shape for the type and state, or a piece not wholly on the board: the
// board and the piece stay, the screen is still copied, nothing is read
// outside the board.
TEST_F(MoveTest, APieceWithoutShapeOrOffTheBoardStays) {
  struct Odd {
    int type, state, x, y;
  };
  const Odd odd[] = {{0, 0, 0, 0}, {0, 1, 5, 2}, {1, 3, 5, 2},  {4, 0, 5, 2},  {6, 5, 5, 2},
                     {8, 1, 5, 2}, {7, 1, 0, 5}, {7, 1, 10, 5}, {1, 2, 1, 17}, {6, 1, 5, 1}};
  for (const Odd& o : odd) {
    SCOPED_TRACE(::testing::Message() << "type " << o.type << " state " << o.state);
    game.Game.Board = {};
    for (int c = 1; c <= kColumns; ++c) game.Game.Board(c, 18) = 3;
    game.Game.PieceType = std::int16_t(o.type);
    game.Game.PieceRot = std::int16_t(o.state);
    game.Game.PieceX = std::int16_t(o.x);
    game.Game.PieceY = std::int16_t(o.y);
    Show();
    const GameState before = game.Game;
    game.MoveLeft();
    game.MoveRight();
    EXPECT_EQ(game.Game.Board, before.Board);
    EXPECT_EQ(game.Game.PieceX, o.x);
    EXPECT_EQ(window.boardCopies, 2);
  }
}

}  // namespace
}  // namespace kolbex::testing
