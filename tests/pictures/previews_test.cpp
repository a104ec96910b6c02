/*
 * Checks the seven piece previews pixel by pixel: each is a 96 by 64 light-grey field holding four
 * exact copies of the matching 16 by 16 tile at the corners listed in kCorners, indexed by type
 * minus 1.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ui/pictures/picture_store.h"

namespace kolbex {
namespace {

// Top-left corners of each preview's four tiles.
const std::vector<std::pair<int, int>> kCorners[] = {
    {{15, 23}, {31, 23}, {47, 23}, {63, 23}},
    {{23, 15}, {23, 31}, {39, 31}, {55, 31}},
    {{55, 15}, {23, 31}, {39, 31}, {55, 31}},
    {{23, 15}, {39, 15}, {39, 31}, {55, 31}},
    {{39, 15}, {55, 15}, {23, 31}, {39, 31}},
    {{39, 15}, {23, 31}, {39, 31}, {55, 31}},
    {{31, 15}, {47, 15}, {31, 31}, {47, 31}},
};

TEST(Previews, EachShowsExactTileCopiesAtItsCornersOnLightGrey) {
  PictureStore store;
  for (int type = 1; type <= 7; ++type) {
    SCOPED_TRACE(::testing::Message() << "preview " << type);
    const Surface& preview = store.Preview(type);
    ASSERT_EQ(preview.Width(), 96);
    ASSERT_EQ(preview.Height(), 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 96; ++x) {
        Pixel expected = Rgb(192, 192, 192);
        // A pixel inside a corner's square takes the tile's pixel at its offset; in preview 1,
        // pixel (20,25) lies in the tile at (15,23), so it expects Tile(1).At(5,2).
        for (const auto& [cx, cy] : kCorners[type - 1])
          if (x >= cx && x < cx + 16 && y >= cy && y < cy + 16) expected = store.Tile(type).At(x - cx, y - cy);
        ASSERT_EQ(preview.At(x, y), expected) << "pixel " << x << "," << y;
        if (expected != Rgb(192, 192, 192)) {
          // The corners span x 15 to 63 and y 15 to 31, so every tile pixel lies within 15..78 by
          // 15..46.
          EXPECT_TRUE(x >= 15 && x <= 78 && y >= 15 && y <= 46) << "pixel " << x << "," << y;
        }
      }
  }
}

}  // namespace
}  // namespace kolbex
