#include <gtest/gtest.h>

#include <set>

#include "ui/pictures/picture_store.h"

namespace kolbex {
namespace {

constexpr Pixel kGrey = Rgb(127, 127, 127);
constexpr Pixel kWhite = Rgb(255, 255, 255);

TEST(Background, GreyFieldWithTitleBlockAndOutlinedBlockGroups) {
  PictureStore store;
  const Surface& bg = store.Background();
  ASSERT_EQ(bg.Width(), 580);
  ASSERT_EQ(bg.Height(), 375);
  EXPECT_EQ(bg.At(100, 200), kGrey);
  EXPECT_EQ(bg.At(400, 200), kGrey);

  // The title stays inside its block and shows white on black.
  int white = 0, black = 0;
  for (int y = 0; y < 79; ++y)
    for (int x = 0; x < 200; ++x) {
      const Pixel p = bg.At(x, y);
      const bool inBlock = x >= 8 && x < 190 && y >= 10 && y < 66;
      if (!inBlock) {
        EXPECT_EQ(p, kGrey) << x << "," << y;
      }
      white += p == kWhite;
      black += p == kBlack;
    }
  EXPECT_GT(white, 200);
  EXPECT_GT(black, 3000);

  // Every group starts with its black outline and holds coloured blocks.
  const int groups[][2] = {{0, 79},    {201, 58},  {201, 174}, {201, 233}, {201, 311}, {245, 350}, {372, 350},
                           {482, 350}, {547, 77},  {547, 0},   {267, 0},   {311, 0},   {390, 0}};
  for (const auto& [x, y] : groups) {
    EXPECT_EQ(bg.At(x, y), kBlack) << x << "," << y;
    EXPECT_EQ(bg.At(x + 1, y + 1), kBlack) << x << "," << y;
    EXPECT_NE(bg.At(x + 10, y + 10), kGrey) << x << "," << y;
    EXPECT_NE(bg.At(x + 10, y + 10), kBlack) << x << "," << y;
  }
  // The right-hand column reaches the bottom edge, and the bottom row joins it.
  EXPECT_NE(bg.At(550, 374), kGrey);
  EXPECT_NE(bg.At(546, 360), kGrey);
}

TEST(Icon, BevelledBlocksOnATransparentGroundInSixteenColours) {
  PictureStore store;
  const Surface& icon = store.Icon();
  ASSERT_EQ(icon.Width(), 32);
  ASSERT_EQ(icon.Height(), 32);
  const std::set<Pixel> palette = {kBlack,           kWhite,          Rgb(128, 128, 128), Rgb(192, 192, 192),
                                   Rgb(0, 255, 255), Rgb(0, 255, 0),  Rgb(255, 255, 0)};
  for (Pixel p : icon.Pixels()) EXPECT_TRUE((p >> 24) == 0 || palette.contains(p)) << std::hex << p;

  struct Case {
    int x, y;
    Pixel p;
  };
  const Case cases[] = {
      {31, 0, 0},                        // transparent corner
      {21, 28, 0},                       // the gap under the falling piece
      {2, 8, kWhite},                    // a block's top-left
      {5, 8, Rgb(128, 128, 128)},        // far end of its top row
      {5, 11, Rgb(128, 128, 128)},       // its bottom-right
      {3, 9, Rgb(192, 192, 192)},        // its centre
      {1, 7, kBlack},                    // its outline
      {9, 21, Rgb(0, 255, 255)},         // the square
      {27, 15, Rgb(0, 255, 0)},          // the column
      {15, 27, Rgb(255, 255, 0)},        // the single block
      {21, 18, Rgb(255, 255, 0)},        // the falling piece's lowest block
  };
  for (const auto& c : cases) EXPECT_EQ(icon.At(c.x, c.y), c.p) << c.x << "," << c.y;
}

}  // namespace
}  // namespace kolbex
