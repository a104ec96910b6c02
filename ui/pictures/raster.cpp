/*
 * Clipped drawing primitives. Every write goes through Plot, which drops pixels off the surface,
 * so FillRect and DrawLine accept coordinates partly or wholly outside it.
 */
#include "ui/pictures/raster.h"

#include <cstdlib>

namespace kolbex::pictures {

void Plot(Surface& s, int x, int y, Pixel p) {
  if (x >= 0 && y >= 0 && x < s.Width() && y < s.Height()) s.Set(x, y, p);
}

// A zero or negative width or height draws nothing.
void FillRect(Surface& s, int x, int y, int w, int h, Pixel p) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) Plot(s, col, row, p);
}

void DrawLine(Surface& s, int x0, int y0, int x1, int y1, Pixel p) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // The error term combines both axes. With dy kept negative, one update rule covers every
  // direction, and a diagonal step moves x and y together.
  int error = dx + dy;
  for (;;) {
    Plot(s, x0, y0, p);
    if (x0 == x1 && y0 == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) { error += dy; x0 += sx; }
    if (twice <= dx) { error += dx; y0 += sy; }
  }
}

}  // namespace kolbex::pictures
