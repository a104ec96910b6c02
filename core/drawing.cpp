#include "core/kolbex.h"

namespace kolbex {

void Kolbex::DrawBoard() {
  // Only cells that changed since the caller's snapshot are painted. The buffer
  // keeps a one-pixel black margin at its left and top, so cell (x, y) starts at
  // (16(x - 1) + 1, 16(y - 1) + 1).
  for (int x = 1; x <= kColumns; ++x) {
    for (int y = 1; y <= kRows; ++y) {
      const int value = Game.Board(x, y);
      if (value == PrevGame.Board(x, y)) continue;
      const int left = kTileSize * (x - 1) + kBufferMargin;
      const int top = kTileSize * (y - 1) + kBufferMargin;
      BitBlt(Game.BufferDC, left, top, kTileSize, kTileSize, Game.TileDC.at(std::size_t(value)), 0, 0);
    }
  }
  FullBoardCopy();
}

void Kolbex::FullBoardCopy() {
  BitBlt(Game.BoardDC, 0, 0, kBoardWidth, kBoardHeight, Game.BufferDC, kBufferMargin, kBufferMargin);
}

}  // namespace kolbex
