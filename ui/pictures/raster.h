#pragma once
// Small clipped drawing primitives on a surface.
#include "core/surface.h"

namespace kolbex::pictures {

// Sets the pixel when it lies on the surface.
void Plot(Surface& s, int x, int y, Pixel p);
void FillRect(Surface& s, int x, int y, int w, int h, Pixel p);
// A one-pixel line from (x0, y0) to (x1, y1), both ends included.
void DrawLine(Surface& s, int x0, int y0, int x1, int y1, Pixel p);

}  // namespace kolbex::pictures
