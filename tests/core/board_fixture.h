#pragma once
// A game module wired to the fake window's device contexts, as a new game
// leaves them, with helpers to put a piece on the board and to bring the
// screen in line with the board before the call under test.
#include <gtest/gtest.h>

#include <vector>

#include "core/pieces.h"
#include "tests/fakes/fakes.h"

namespace kolbex::testing {

struct Cell {
  int c, r;
  bool operator==(const Cell&) const = default;
};

inline std::vector<Cell> CellsOf(int type, int state, int x, int y) {
  std::vector<Cell> cells;
  for (const Offset& o : *ShapeOf(type, state)) cells.push_back({x + o.dx, y + o.dy});
  return cells;
}

inline bool AllInside(const std::vector<Cell>& cells) {
  for (const Cell& cell : cells)
    if (!Board::Inside(cell.c, cell.r)) return false;
  return true;
}

struct BoardFixture : ::testing::Test {
  fakes::FakeWorld world;
  Kolbex& game = world.game;
  fakes::FakeWindow& window = world.window;

  BoardFixture() {
    for (int v = 0; v < 8; ++v) game.Game.TileDC[std::size_t(v)] = window.TileDC(v);
    game.Game.BoardDC = window.BoardDC();
    game.Game.BufferDC = window.BufferDC();
  }

  // Empties the board and the screen.
  void Clear() {
    game.Game.Board = {};
    Show();
  }

  // Writes the piece's cells and fields; the caller shows the board when done.
  void Place(int type, int state, int x, int y) {
    for (const Cell& cell : CellsOf(type, state, x, y)) game.Game.Board(cell.c, cell.r) = std::int16_t(type);
    game.Game.PieceType = std::int16_t(type);
    game.Game.PieceRot = std::int16_t(state);
    game.Game.PieceX = std::int16_t(x);
    game.Game.PieceY = std::int16_t(y);
  }

  // Paints the whole board, so that the screen shows Game.Board, then leaves
  // the counters at zero for the call under test.
  void Show() {
    game.PrevGame = {};
    for (int c = 1; c <= kColumns; ++c)
      for (int r = 1; r <= kRows; ++r) game.PrevGame.Board(c, r) = std::int16_t(game.Game.Board(c, r) == 0 ? 1 : 0);
    game.DrawBoard();
    game.PrevGame = game.Game;
    window.boardCopies = window.bufferPaints = 0;
  }
};

}  // namespace kolbex::testing
