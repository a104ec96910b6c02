/*
 * Paints the main window's background: a grey fill, the two-line title near the top left, then
 * outlined rows and columns of enlarged blocks along the edges and left of the playfield.
 */
#include "ui/pictures/big_blocks.h"
#include "ui/pictures/drawings.h"
#include "ui/pictures/title.h"

namespace kolbex::pictures {

void DrawBackground(Surface& background) {
  // This first group passes kH as the width and kW as the height, so its blocks are 19 wide and 21
  // high.
  constexpr int kW = 21, kH = 19;  // an enlarged block, its outline included
  background.Fill(Rgb(127, 127, 127));
  DrawTitle(background, 8, 10);

  // Settled blocks under the title, along the window's edges and left of the playfield.
  DrawBlockGroup(background, 0, 79, false, kH, kW, {5, 1, 3, 3, 1, 1, 1, 1});
  DrawBlockGroup(background, 201, 58, true, kW, kH, {5});
  DrawBlockGroup(background, 201, 174, true, kW, kH, {2, 2});
  DrawBlockGroup(background, 201, 233, true, kW, kH, {6, 7, 7});
  DrawBlockGroup(background, 201, 311, true, kW, kH, {3, 1, 1});
  DrawBlockGroup(background, 245, 350, false, kW, kH, {4, 4, 2, 2, 2});
  DrawBlockGroup(background, 372, 350, false, kW, kH, {7, 7, 6, 6});
  DrawBlockGroup(background, 482, 350, false, kW, kH, {1, 3, 3});
  // These blocks are one pixel taller, so the fifteen-block column reaches row 77 + 15 × 20 + 2 −
  // 1 = 378, past the bottom of the 375-row picture; Plot drops the overflow.
  DrawBlockGroup(background, 547, 77, true, kW, kH + 1, {5, 5, 1, 3, 3, 1, 1, 1, 1, 5, 6, 4, 4, 3, 3});
  DrawBlockGroup(background, 547, 0, true, kW, kH, {7, 7, 6});
  DrawBlockGroup(background, 267, 0, false, kW, kH, {1});
  DrawBlockGroup(background, 311, 0, false, kW, kH, {3, 3});
  DrawBlockGroup(background, 390, 0, false, kW, kH, {2, 2, 2, 4, 4});
}

}  // namespace kolbex::pictures
