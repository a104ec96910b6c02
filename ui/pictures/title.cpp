#include "ui/pictures/title.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "ui/pictures/raster.h"

namespace kolbex::pictures {

namespace {

constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr int kLineHeight = 27;
constexpr int kLineGap = 2;
constexpr int kCellPitch = 25;  // a black cell of 24 and a white stroke of 1
constexpr double kSlant = 0.3;  // pixels to the right per pixel upwards

struct Point {
  double x, y;
};
using Stroke = std::vector<Point>;

// Letter forms on a grid 4 wide and 6 high, y downwards; each stroke a polyline.
std::vector<Stroke> LetterForm(char c) {
  switch (c) {
    case 'A': return {{{0, 6}, {2, 0}, {4, 6}}, {{0.8, 3.7}, {3.2, 3.7}}};
    case 'D': return {{{0, 0}, {0, 6}, {2.5, 6}, {4, 4.5}, {4, 1.5}, {2.5, 0}, {0, 0}}};
    case 'E': return {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}};
    case 'M': return {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}};
    case 'N': return {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}};
    case 'O': return {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}};
    case 'R': return {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}};
    case 'U': return {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}};
    case 'V': return {{{0, 0}, {2, 6}, {4, 0}}};
    default: return {};
  }
}

// One line of the title: slanted cells from left along a baseline at bottom.
void DrawTitleLine(Surface& s, int left, int bottom, std::string_view word) {
  const int top = bottom - kLineHeight + 1;
  auto shift = [&](double y) { return int(std::lround((bottom - y) * kSlant)); };
  const int count = int(word.size());
  for (int y = top; y <= bottom; ++y) {
    const int start = left + shift(y);
    for (int i = 0; i < count; ++i) {
      FillRect(s, start + i * kCellPitch, y, kCellPitch - 1, 1, kBlack);
      if (i > 0) Plot(s, start + i * kCellPitch - 1, y, kWhite);
    }
  }
  // Each letter 12 x 18 in the middle of its cell, slanted like the cells.
  constexpr double kScaleX = 3.0, kScaleY = 3.0;
  const double letterTop = top + 4.5;
  for (int i = 0; i < count; ++i) {
    const double letterLeft = left + i * kCellPitch + (kCellPitch - 1 - 4 * kScaleX) / 2.0 - 1.5;
    for (const Stroke& stroke : LetterForm(word[std::size_t(i)])) {
      for (std::size_t k = 1; k < stroke.size(); ++k) {
        auto place = [&](Point p) {
          const double y = letterTop + p.y * kScaleY;
          return Point{letterLeft + p.x * kScaleX + (bottom - y) * kSlant, y};
        };
        const Point a = place(stroke[k - 1]), b = place(stroke[k]);
        DrawLine(s, int(std::lround(a.x)), int(std::lround(a.y)), int(std::lround(b.x)), int(std::lround(b.y)),
                 kWhite);
      }
    }
  }
}

}  // namespace

void DrawTitle(Surface& s, int x, int y) {
  DrawTitleLine(s, x, y + kLineHeight - 1, "DORVU");
  DrawTitleLine(s, x, y + 2 * kLineHeight + kLineGap - 1, "MORVANE");
}

}  // namespace kolbex::pictures
