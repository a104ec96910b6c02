#include <utility>

#include "ui/pictures/drawings.h"
#include "ui/pictures/raster.h"

namespace kolbex::pictures {

namespace {

constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr Pixel kDarkGrey = Rgb(128, 128, 128);

// A bevelled 4 x 4 block from (x, y) inside a black outline of one pixel.
void DrawIconBlock(Surface& icon, int x, int y, Pixel colour) {
  FillRect(icon, x - 1, y - 1, 6, 6, kBlack);
  FillRect(icon, x, y, 4, 4, kDarkGrey);
  FillRect(icon, x, y, 3, 1, kWhite);
  FillRect(icon, x, y, 1, 3, kWhite);
  FillRect(icon, x + 1, y + 1, 2, 2, colour);
}

}  // namespace

void DrawIcon(Surface& icon) {
  icon.Fill(0);  // transparent
  constexpr Pixel kLightGrey = Rgb(192, 192, 192);
  constexpr Pixel kCyan = Rgb(0, 255, 255);
  constexpr Pixel kGreen = Rgb(0, 255, 0);
  constexpr Pixel kYellow = Rgb(255, 255, 0);
  const std::pair<std::pair<int, int>, Pixel> blocks[] = {
      {{2, 8}, kLightGrey},  {{8, 8}, kLightGrey},  {{2, 14}, kLightGrey},                        // L, upper left
      {{2, 20}, kCyan},      {{8, 20}, kCyan},      {{2, 26}, kCyan},      {{8, 26}, kCyan},      // square
      {{26, 14}, kGreen},    {{26, 20}, kGreen},    {{26, 26}, kGreen},                           // right column
      {{14, 26}, kYellow},                                                                        // bottom row
      {{14, 5}, kYellow},    {{14, 11}, kYellow},   {{20, 11}, kYellow},   {{20, 17}, kYellow},   // falling piece
  };
  for (const auto& [corner, colour] : blocks) DrawIconBlock(icon, corner.first, corner.second, colour);

  // Motion dashes above the falling piece and beside its top block.
  for (int x : {14, 17}) DrawLine(icon, x, 0, x, 2, kBlack);
  for (int y : {5, 8}) DrawLine(icon, 20, y, 23, y, kBlack);
}

}  // namespace kolbex::pictures
