/*
 * Checks PictureStore's 16 by 16 tiles against a rule-based model. Tile 0 is all black. Tiles 1 to
 * 7 have a black outer frame and a one-pixel bevel ring that is light where x + y <= 14 and dark
 * beyond. Inside, tile 1 has six concentric colour rings, and tiles 2 to 7 have a main colour with
 * an emblem outline in the bevel shades. Square, Diamond and Circle build the emblem point sets,
 * and LookOf gives each tile's colours and tells whether its emblem is raised or sunken.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "ui/pictures/picture_store.h"

namespace kolbex {
namespace {

using Points = std::set<std::pair<int, int>>;

Points Square() {
  Points p;
  // Each step adds one point on each of the four sides of the 3..12 outline; the set merges the
  // repeated corners, leaving 36 points.
  for (int i = 3; i <= 12; ++i) p.insert({{i, 3}, {i, 12}, {3, i}, {12, i}});
  return p;
}

Points Diamond() {
  Points p;
  // The upper half widens by one on each side per row: y = 3 gives (7,3) and (8,3), and y = 7
  // gives (3,7) and (12,7); the lower half mirrors it, from (3,8) and (12,8) down to (7,12) and
  // (8,12).
  for (int y = 3; y <= 7; ++y) p.insert({{10 - y, y}, {5 + y, y}});
  for (int y = 8; y <= 12; ++y) p.insert({{y - 5, y}, {20 - y, y}});
  return p;
}

Points Circle() {
  Points p;
  for (int x = 6; x <= 9; ++x) p.insert({{x, 3}, {x, 12}});
  // Two diagonal steps at each corner join the flat top, bottom and side runs.
  p.insert({{5, 4}, {10, 4}, {5, 11}, {10, 11}, {4, 5}, {11, 5}, {4, 10}, {11, 10}});
  for (int y = 6; y <= 9; ++y) p.insert({{3, y}, {12, y}});
  return p;
}

struct Look {
  Pixel main, light, dark;
  Points emblem;
  bool sunken;
};

// Tiles 2..7 as they should look.
const Look& LookOf(int tile) {
  static const Look looks[] = {
      {Rgb(213, 43, 43), Rgb(234, 149, 149), Rgb(159, 32, 32), Diamond(), false},
      {Rgb(213, 128, 43), Rgb(234, 191, 149), Rgb(159, 96, 32), Circle(), false},
      {Rgb(213, 213, 43), Rgb(234, 234, 149), Rgb(155, 155, 36), Square(), false},
      {Rgb(43, 213, 43), Rgb(149, 234, 149), Rgb(32, 159, 32), Circle(), true},
      {Rgb(43, 43, 213), Rgb(149, 149, 234), Rgb(32, 32, 159), Diamond(), true},
      {Rgb(170, 43, 213), Rgb(213, 149, 234), Rgb(128, 32, 159), Square(), true},
  };
  // Tile 2 maps to index 0, so only tiles 2 to 7 are valid here; tile 1 has no entry.
  return looks[tile - 2];
}

// The frame is the outermost pixel ring; the bevel is the ring just inside it.
bool OnFrame(int x, int y) { return x == 0 || y == 0 || x == 15 || y == 15; }
bool OnBevel(int x, int y) { return !OnFrame(x, y) && (x == 1 || y == 1 || x == 14 || y == 14); }

TEST(Tiles, EmptyCellIsBlackAndEveryTileHasABlackFrame) {
  PictureStore store;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(store.Tile(0).At(x, y), kBlack);
      for (int t = 1; t <= 7; ++t)
        if (OnFrame(x, y)) {
          EXPECT_EQ(store.Tile(t).At(x, y), kBlack) << "tile " << t << " at " << x << "," << y;
        }
    }
}

TEST(Tiles, BevelIsLightUpToTheDiagonalAndDarkBeyond) {
  PictureStore store;
  struct Case {
    int x, y;
    bool light;
  };
  const Case cases[] = {{1, 1, true},  {1, 13, true},  {13, 1, true},  {1, 14, false},
                        {14, 1, false}, {2, 14, false}, {14, 14, false}, {14, 7, false}};
  const Pixel ringLight = Rgb(234, 149, 149), ringDark = Rgb(159, 32, 32);
  for (int t = 1; t <= 7; ++t) {
    // Tile 1's bevel uses the same light and dark shades as tile 2.
    const Pixel light = t == 1 ? ringLight : LookOf(t).light;
    const Pixel dark = t == 1 ? ringDark : LookOf(t).dark;
    for (const auto& c : cases)
      EXPECT_EQ(store.Tile(t).At(c.x, c.y), c.light ? light : dark) << "tile " << t << " at " << c.x << "," << c.y;
    // The whole ring follows the same rule.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (OnBevel(x, y)) {
          // For example, (1,13) sums to 14 and is light, while (1,14) sums to 15 and is dark.
          EXPECT_EQ(store.Tile(t).At(x, y), x + y <= 14 ? light : dark) << t << ":" << x << "," << y;
        }
  }
}

TEST(Tiles, FaceCarriesTheMainColourAndARaisedOrSunkenEmblem) {
  PictureStore store;
  for (int t = 2; t <= 7; ++t) {
    const Look& look = LookOf(t);
    // A raised emblem is light toward the top-left and dark toward the bottom-right; a sunken one
    // swaps the two shades.
    const Pixel upper = look.sunken ? look.dark : look.light;
    const Pixel lower = look.sunken ? look.light : look.dark;
    for (int y = 2; y <= 13; ++y)
      for (int x = 2; x <= 13; ++x) {
        // Emblem points split on the same x + y <= 14 diagonal as the bevel; tile 4's raised
        // square at (3,3) sums to 6, so it expects the light shade (234,234,149).
        const Pixel expected = !look.emblem.contains({x, y}) ? look.main : x + y <= 14 ? upper : lower;
        EXPECT_EQ(store.Tile(t).At(x, y), expected) << "tile " << t << " at " << x << "," << y;
      }
  }
}

TEST(Tiles, RaisedAndSunkenEmblemsSwapTheirShades) {
  PictureStore store;
  // Square corners and the circle's top and bottom rows.
  EXPECT_EQ(store.Tile(4).At(3, 3), Rgb(234, 234, 149));
  EXPECT_EQ(store.Tile(4).At(12, 12), Rgb(155, 155, 36));
  EXPECT_EQ(store.Tile(7).At(3, 3), Rgb(128, 32, 159));
  EXPECT_EQ(store.Tile(7).At(12, 12), Rgb(213, 149, 234));
  EXPECT_EQ(store.Tile(3).At(7, 3), Rgb(234, 191, 149));
  EXPECT_EQ(store.Tile(5).At(7, 3), Rgb(32, 159, 32));
  EXPECT_EQ(store.Tile(5).At(7, 12), Rgb(149, 234, 149));
}

TEST(Tiles, TileOneHasSixConcentricRings) {
  PictureStore store;
  const Pixel rings[] = {Rgb(213, 43, 43),  Rgb(213, 128, 43), Rgb(213, 213, 43),
                         Rgb(43, 213, 43),  Rgb(43, 43, 213),  Rgb(170, 43, 213)};
  for (int y = 2; y <= 13; ++y)
    for (int x = 2; x <= 13; ++x) {
      // The ring index is the distance to the nearest face edge: (2,9) gives 0, (7,8) gives
      // min(5,6,6,5) = 5, and (6,8) gives min(4,6,7,5) = 4.
      const int ring = std::min({x - 2, y - 2, 13 - x, 13 - y});
      EXPECT_EQ(store.Tile(1).At(x, y), rings[ring]) << x << "," << y;
    }
  EXPECT_EQ(store.Tile(1).At(2, 9), rings[0]);
  EXPECT_EQ(store.Tile(1).At(7, 8), rings[5]);
  EXPECT_EQ(store.Tile(1).At(6, 8), rings[4]);
}

}  // namespace
}  // namespace kolbex
