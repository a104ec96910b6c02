#include "ui/pictures/drawings.h"

#include <algorithm>
#include <cstdlib>

#include "ui/pictures/tile_designs.h"

namespace kolbex::pictures {

namespace {

// Whether (x, y) lies on the emblem's outline, one pixel inside the face.
bool OnEmblem(Emblem emblem, int x, int y) {
  switch (emblem) {
    case Emblem::Square:
      return std::max(std::abs(2 * x - 15), std::abs(2 * y - 15)) == 9;
    case Emblem::Diamond:
      if (y < 3 || y > 12) return false;
      return y <= 7 ? (x == 10 - y || x == 5 + y) : (x == y - 5 || x == 20 - y);
    case Emblem::Circle: {
      // Half-widths of the outline per row from the top (row 3) to the middle.
      static constexpr int kReach[] = {2, 3, 4, 5, 5};
      if (y < 3 || y > 12) return false;
      const int row = std::min(y - 3, 12 - y);
      const int reach = std::abs(2 * x - 15) / 2 + 1;  // 1 for x = 7 and 8
      if (row == 0) return reach <= kReach[0];
      return reach == kReach[row];
    }
    case Emblem::Rings:
      return false;
  }
  return false;
}

}  // namespace

void DrawTile(Surface& tile, int type) {
  const TileDesign& design = DesignOf(type);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool lit = x + y <= 14;
      // Distance from the picture's edge: 0 frame, 1 bevel, 2 and more face.
      const int depth = std::min({x, y, 15 - x, 15 - y});
      Pixel p = kBlack;
      if (depth == 1) {
        p = Shade(design, lit, false);
      } else if (depth >= 2) {
        if (design.emblem == Emblem::Rings) p = RingColour(depth - 2);
        else if (OnEmblem(design.emblem, x, y)) p = Shade(design, lit, design.sunken);
        else p = design.main;
      }
      tile.Set(x, y, p);
    }
  }
}

}  // namespace kolbex::pictures
