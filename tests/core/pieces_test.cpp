#include <gtest/gtest.h>

#include "core/pieces.h"
#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

// Every shape holds its pivot, and every turn of a type leads back to the start.
TEST(ShapeTable, EveryShapeHoldsThePivotAndTurnsComeRound) {
  const int states[] = {0, 2, 4, 4, 2, 2, 4, 1};
  for (int type = 1; type <= 7; ++type) {
    for (int state = 1; state <= states[type]; ++state) {
      const auto shape = ShapeOf(type, state);
      ASSERT_TRUE(shape);
      EXPECT_NE(std::find(shape->begin(), shape->end(), Offset{0, 0}), shape->end());
    }
    if (type == 7) continue;
    int state = 1;
    for (int turn = 0; turn < states[type]; ++turn) state = *NextState(type, state);
    EXPECT_EQ(state, 1) << "type " << type;
  }
  EXPECT_FALSE(ShapeOf(1, 3));
  EXPECT_FALSE(ShapeOf(0, 1));
  EXPECT_TRUE(ShapeOf(7, -1));
  EXPECT_FALSE(NextState(7, 1));
}

}  // namespace
}  // namespace kolbex
