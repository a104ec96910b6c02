/*
 * Tests DrawBoard and FullBoardCopy against the fake window's pixels. A changed cell paints
 * exactly its 16-by-16 tile into the back buffer, and the buffer's board area is copied onto the
 * visible board shifted by one pixel. An unchanged board paints nothing but is still copied, and a
 * copy without device contexts does nothing.
 */
#include <gtest/gtest.h>

#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

using fakes::FakeWindow;

// The buffer is filled with this colour first, so a pixel that still shows it was not painted.
constexpr Pixel kUntouched = Rgb(1, 2, 3);

// A game module whose device contexts are the fake window's, as a new game leaves them.
struct DrawingTest : ::testing::Test {
  fakes::FakeWorld world;
  Kolbex& game = world.game;
  FakeWindow& window = world.window;

  DrawingTest() {
    for (int v = 0; v < 8; ++v) game.Game.TileDC[std::size_t(v)] = window.TileDC(v);
    game.Game.BoardDC = window.BoardDC();
    game.Game.BufferDC = window.BufferDC();
  }

  // Fills the board with every value in turn, snapshot empty.
  void FillWholeBoard() {
    // The value (x + y) % 8 puts every tile value, 0 included, somewhere on the board.
    for (int x = 1; x <= kColumns; ++x)
      for (int y = 1; y <= kRows; ++y) game.Game.Board(x, y) = std::int16_t((x + y) % 8);
  }
};

struct CellChange {
  int x, y, from, to;
};

TEST_F(DrawingTest, AChangedCellPaintsExactlyItsTile) {
  const CellChange changes[] = {{1, 1, 0, 3}, {10, 18, 0, 7}, {5, 9, 4, 0}, {2, 17, 6, 1}};
  for (const auto& c : changes) {
    SCOPED_TRACE(::testing::Message() << "cell (" << c.x << ", " << c.y << ")");
    game.PrevGame.Board = {};
    game.Game.Board = {};
    game.PrevGame.Board(c.x, c.y) = std::int16_t(c.from);
    game.Game.Board(c.x, c.y) = std::int16_t(c.to);
    window.buffer.Fill(kUntouched);
    window.bufferPaints = window.boardCopies = 0;

    game.DrawBoard();

    EXPECT_EQ(window.bufferPaints, 1);
    EXPECT_EQ(window.boardCopies, 1);
    // Column 0 and row 0 of the buffer form a margin. Cell (x, y) starts at 16(x − 1) + 1, so cell
    // (10, 18) spans pixels 145 to 160 across and 273 to 288 down.
    const int left = 16 * (c.x - 1) + 1, top = 16 * (c.y - 1) + 1;
    int painted = 0;
    for (int py = 0; py < window.buffer.Height(); ++py)
      for (int px = 0; px < window.buffer.Width(); ++px) {
        const bool inTile = px >= left && px < left + 16 && py >= top && py < top + 16;
        painted += inTile;
        ASSERT_EQ(window.buffer.At(px, py), inTile ? FakeWindow::TileColour(c.to) : kUntouched)
            << "pixel (" << px << ", " << py << ")";
      }
    // One tile of 16 × 16 pixels.
    EXPECT_EQ(painted, 256);
  }
}

TEST_F(DrawingTest, LastCellEndsAtTheLastPixelOfBufferAndBoard) {
  game.Game.Board(10, 18) = 5;
  game.DrawBoard();
  // Buffer pixel (160, 288) lands on board pixel (159, 287), because the copy takes the buffer
  // from (1, 1).
  EXPECT_EQ(window.buffer.At(160, 288), FakeWindow::TileColour(5));
  EXPECT_EQ(window.buffer.At(145, 273), FakeWindow::TileColour(5));
  EXPECT_EQ(window.buffer.At(144, 272), kBlack);
  EXPECT_EQ(window.board.At(159, 287), FakeWindow::TileColour(5));
  EXPECT_EQ(window.board.At(144, 272), FakeWindow::TileColour(5));
  EXPECT_EQ(window.board.At(143, 271), kBlack);
  // The visible board's own last column and row lie outside the copy.
  EXPECT_EQ(window.board.At(160, 288), kBlack);
}

TEST_F(DrawingTest, AnUnchangedBoardPaintsNothingAndStillCopiesOnce) {
  FillWholeBoard();
  game.PrevGame.Board = game.Game.Board;
  window.buffer.Fill(kUntouched);

  game.DrawBoard();

  // PrevGame equals Game, so no cell differs and no tile is painted.
  EXPECT_EQ(window.bufferPaints, 0);
  EXPECT_EQ(window.boardCopies, 1);
  // The copy still carries the untouched buffer onto the board, corner to corner.
  EXPECT_EQ(window.board.At(0, 0), kUntouched);
  EXPECT_EQ(window.board.At(159, 287), kUntouched);
}

TEST_F(DrawingTest, AWholeBoardShowsOnScreenAndTheBufferMarginStaysBlack) {
  FillWholeBoard();
  game.DrawBoard();

  EXPECT_EQ(fakes::BoardOnScreen(window), game.Game.Board);
  // Row 0 and column 0 of the buffer are the margin, which no cell covers.
  for (int px = 0; px < window.buffer.Width(); ++px) EXPECT_EQ(window.buffer.At(px, 0), kBlack);
  for (int py = 0; py < window.buffer.Height(); ++py) EXPECT_EQ(window.buffer.At(0, py), kBlack);
  // Board pixel (px, py) shows buffer pixel (px + 1, py + 1) over the whole 160 × 288 area.
  for (int py = 0; py < 288; ++py)
    for (int px = 0; px < 160; ++px) ASSERT_EQ(window.board.At(px, py), window.buffer.At(px + 1, py + 1));

  // Without a new snapshot the same cells are painted again.
  const int firstPaints = window.bufferPaints;
  // DrawBoard leaves PrevGame as it was, so the second call finds the same differences and paints
  // as many tiles again.
  game.DrawBoard();
  EXPECT_EQ(window.bufferPaints, 2 * firstPaints);
}

TEST_F(DrawingTest, BeforeTheFirstGameTheCopyDrawsNothing) {
  // Null device contexts stand for the state before the first game.
  game.Game.BoardDC = nullptr;
  game.Game.BufferDC = nullptr;
  game.FullBoardCopy();
  EXPECT_EQ(window.boardCopies, 0);
}

}  // namespace
}  // namespace kolbex
