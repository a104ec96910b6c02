// board_check <screenshot.png> <x> <y>: reads the 10 x 18 cells of the board
// whose top-left pixel lies at (x, y) of the screenshot. Every cell must be an
// exact copy of one of the eight tile pictures, and some must hold blocks.
// Prints the board, one row a line (. for empty, 1..7 for a block).
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "ui/pictures/picture_store.h"

namespace {

bool CellIs(const QImage& shot, int left, int top, const kolbex::Surface& tile) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((shot.pixel(left + x, top + y) & 0xFFFFFFu) != (tile.At(x, y) & 0xFFFFFFu)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: board_check <screenshot.png> <x> <y>\n");
    return 2;
  }
  const QImage shot(QString::fromLocal8Bit(argv[1]));
  const int left = std::atoi(argv[2]);
  const int top = std::atoi(argv[3]);
  if (shot.isNull() || shot.width() < left + 160 || shot.height() < top + 288) {
    std::fprintf(stderr, "board_check: the screenshot does not hold the board\n");
    return 2;
  }
  kolbex::PictureStore pictures;
  int blocks = 0;
  int unknown = 0;
  for (int row = 0; row < 18; ++row) {
    for (int column = 0; column < 10; ++column) {
      int value = -1;
      for (int v = 0; v < 8 && value < 0; ++v)
        if (CellIs(shot, left + 16 * column, top + 16 * row, pictures.Tile(v))) value = v;
      if (value < 0) ++unknown;
      if (value > 0) ++blocks;
      std::putchar(value < 0 ? '?' : value == 0 ? '.' : char('0' + value));
    }
    std::putchar('\n');
  }
  std::printf("%d blocks, %d cells that match no tile\n", blocks, unknown);
  return unknown == 0 && blocks >= 8 ? 0 : 1;
}
