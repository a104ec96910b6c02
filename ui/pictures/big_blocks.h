#pragma once
// The enlarged blocks that decorate the window's background.
#include <initializer_list>

#include "core/surface.h"

namespace kolbex::pictures {

// A block of design 1..7 filling w x h pixels from (x, y), its own black outline included.
void DrawBigBlock(Surface& s, int x, int y, int w, int h, int type);

// A row or column of blocks of w x h each, the group in a black outline of one
// pixel whose top-left pixel is (x, y).
void DrawBlockGroup(Surface& s, int x, int y, bool column, int w, int h, std::initializer_list<int> types);

}  // namespace kolbex::pictures
