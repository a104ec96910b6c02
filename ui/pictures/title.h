#pragma once
#include "core/surface.h"

namespace kolbex::pictures {

// The two-line title block, 182 x 56 pixels from (x, y): each capital thin and
// white on its own slanted black cell, the cells parted by thin white strokes.
void DrawTitle(Surface& s, int x, int y);

}  // namespace kolbex::pictures
