/*
 * Draws enlarged blocks pixel by pixel from each design's colours and emblem, and lays them out in
 * outlined rows or columns. DrawBlockGroup first fills one black rectangle for the whole group,
 * then places each block one pixel inside it. Each block paints its own black outline at depth 0
 * over that fill.
 */
#include "ui/pictures/big_blocks.h"

#include <algorithm>
#include <cmath>

#include "ui/pictures/raster.h"
#include "ui/pictures/tile_designs.h"

namespace kolbex::pictures {

namespace {

// Bevel width in pixels, inside the block's one-pixel outline.
constexpr int kBevel = 2;

// Whether a point, in units of the emblem's half-size from its centre, lies inside it.
bool InsideEmblem(Emblem emblem, double u, double v) {
  switch (emblem) {
    case Emblem::Square: return std::abs(u) <= 1 && std::abs(v) <= 1;
    case Emblem::Diamond: return std::abs(u) + std::abs(v) <= 1.08;
    case Emblem::Circle: return u * u + v * v <= 1.05;
    // Ring blocks never reach this test; DrawBigBlock paints them separately.
    case Emblem::Rings: return false;
  }
  return false;
}

}  // namespace

void DrawBigBlock(Surface& s, int x, int y, int w, int h, int type) {
  const TileDesign& design = DesignOf(type);
  // The face and, one pixel inside it, the box of the emblem.
  const int faceW = w - 2 - 2 * kBevel, faceH = h - 2 - 2 * kBevel;
  // For a 21 × 19 block: faceW 15, faceH 13, centre (10, 9), and emblem half-sizes rx 6, ry 5.
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
  const double rx = faceW / 2.0 - 1.5, ry = faceH / 2.0 - 1.5;
  auto inside = [&](int px, int py) { return InsideEmblem(design.emblem, (px - cx) / rx, (py - cy) / ry); };

  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      // True strictly above the diagonal from (w−1, 0) to (0, h−1). For 21 × 19, pixel (10, 9)
      // gives 180 + 180 = 360, equal to 20 × 18, so it is dark.
      const bool lit = px * (h - 1) + py * (w - 1) < (w - 1) * (h - 1);
      // Distance to the nearest edge: 0 is the outline, 1..kBevel the bevel, and anything deeper
      // the face.
      const int depth = std::min({px, py, w - 1 - px, h - 1 - py});
      Pixel p = kBlack;
      if (depth >= 1 && depth <= kBevel) {
        p = Shade(design, lit, false);
      } else if (depth > kBevel) {
        if (design.emblem == Emblem::Rings) {
          // Six rings of equal share from the face's edge to its centre.
          const double across = (std::min(px, w - 1 - px) - kBevel - 0.5) / (faceW / 2.0);
          const double down = (std::min(py, h - 1 - py) - kBevel - 0.5) / (faceH / 2.0);
          p = RingColour(std::min(5, int(std::min(across, down) * 6)));
        } else {
          // An outline pixel is inside the emblem but has at least one of its four neighbours
          // outside it.
          const bool outline = inside(px, py) && !(inside(px - 1, py) && inside(px + 1, py) &&
                                                   inside(px, py - 1) && inside(px, py + 1));
          p = outline ? Shade(design, lit, design.sunken) : design.main;
        }
      }
      Plot(s, x + px, y + py, p);
    }
  }
}

void DrawBlockGroup(Surface& s, int x, int y, bool column, int w, int h, std::initializer_list<int> types) {
  const int count = int(types.size());
  // The rectangle is the blocks' total span plus one pixel of outline on each side.
  FillRect(s, x, y, (column ? w : count * w) + 2, (column ? count * h : h) + 2, kBlack);
  int i = 0;
  for (int type : types) {
    DrawBigBlock(s, x + 1 + (column ? 0 : i * w), y + 1 + (column ? i * h : 0), w, h, type);
    ++i;
  }
}

}  // namespace kolbex::pictures
