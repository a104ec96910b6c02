/*
 * Draws a piece's preview on light grey by copying its tile once per cell of the piece's shape.
 * The shape's bounding box is centred in the picture.
 */
#include <algorithm>

#include "core/game_state.h"
#include "core/pieces.h"
#include "ui/pictures/drawings.h"

namespace kolbex::pictures {

void DrawPreview(Surface& preview, int type, const Surface& tile) {
  preview.Fill(Rgb(192, 192, 192));
  const Shape shape = *ShapeOf(type, 1);
  // The bounds start at 0, so the box always includes offset (0, 0).
  int left = 0, right = 0, top = 0, bottom = 0;
  for (const Offset& o : shape) {
    left = std::min(left, o.dx);
    right = std::max(right, o.dx);
    top = std::min(top, o.dy);
    bottom = std::max(bottom, o.dy);
  }
  // The piece sits one pixel left of and above the exact centre.
  const int width = kTileSize * (right - left + 1), height = kTileSize * (bottom - top + 1);
  // For a box 4 cells wide and 1 high, width is 64 and height 16, so x0 = 15 and y0 = 23.
  const int x0 = (preview.Width() - width) / 2 - 1, y0 = (preview.Height() - height) / 2 - 1;
  for (const Offset& o : shape)
    BitBlt(&preview, x0 + kTileSize * (o.dx - left), y0 + kTileSize * (o.dy - top), kTileSize, kTileSize, &tile, 0, 0);
}

}  // namespace kolbex::pictures
