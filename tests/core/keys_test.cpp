/*
 * Drives KeyDown against a T piece that the Keys fixture puts on an empty board, and compares a
 * snapshot of column, rotation, drop state and pause flag with what each key should leave. Each
 * key changes the shared game, so Arrange runs again before every press.
 */
#include <gtest/gtest.h>

#include "core/pieces.h"
#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

// The guard's three conditions: keys act only when paused and needPiece are false and running is
// true.
struct Flags {
  bool paused, needPiece, running;
};

struct Outcome {
  int pieceX, pieceRot;
  bool dropping;
  int dropRow;
  bool paused;
};

struct Keys : ::testing::Test {
  fakes::FakeWorld world;
  Kolbex& game = world.game;

  // A T piece at pivot (5, 6), state 1, on an empty board.
  void Arrange(Flags f) {
    game.Game.Board = {};
    game.Game.PieceType = 6;
    game.Game.PieceRot = 1;
    game.Game.PieceX = 5;
    game.Game.PieceY = 6;
    // The piece's own cells are written into the board, so a move or turn has to clear and redraw
    // them.
    const Shape shape = *ShapeOf(6, 1);
    for (const Offset& o : shape) game.Game.Board(5 + o.dx, 6 + o.dy) = 6;
    game.Paused = f.paused;
    game.NeedPiece = f.needPiece;
    // Running is set to kTrue16, not 1, for true.
    game.Game.Running = f.running ? kTrue16 : 0;
    game.Dropping = false;
    // Reset so that a Down from an earlier case cannot carry over.
    game.DropRow = 0;
  }

  Outcome Now() const {
    return {game.Game.PieceX, game.Game.PieceRot, game.Dropping, game.DropRow, game.Paused};
  }
};

void ExpectOutcome(const Outcome& got, const Outcome& want, const char* what) {
  EXPECT_EQ(got.pieceX, want.pieceX) << what;
  EXPECT_EQ(got.pieceRot, want.pieceRot) << what;
  EXPECT_EQ(got.dropping, want.dropping) << what;
  EXPECT_EQ(got.dropRow, want.dropRow) << what;
  EXPECT_EQ(got.paused, want.paused) << what;
}

TEST_F(Keys, GameKeysActWhileTheGuardHolds) {
  struct Case {
    int code;
    Outcome want;
    const char* what;
  };
  // Down copies PieceY into DropRow, 6 here; Up and Clear both turn state 1 into 2; code 65 and
  // P's code plus 32 change nothing.
  const Case cases[] = {
      {kVkLeft, {4, 1, false, 0, false}, "left"},   {kVkRight, {6, 1, false, 0, false}, "right"},
      {kVkUp, {5, 2, false, 0, false}, "up"},       {kVkClear, {5, 2, false, 0, false}, "clear"},
      {kVkDown, {5, 1, true, 6, false}, "down"},    {kVkP, {5, 1, false, 0, true}, "P"},
      {65, {5, 1, false, 0, false}, "other key"},   {kVkP + 32, {5, 1, false, 0, false}, "lower-case code"},
  };
  for (const Case& k : cases) {
    Arrange({false, false, true});
    game.KeyDown(k.code);
    ExpectOutcome(Now(), k.want, k.what);
  }
}

// When the guard fails no key acts, except that P resumes a paused running
// game, a piece due or not.
TEST_F(Keys, GuardFailingLeavesOnlyTheResume) {
  struct Case {
    Flags flags;
    bool pausedAfterP;
  };
  // Paused and running: P resumes, whether a piece is due or not. Not paused: P does not pause.
  // Paused but not running: it stays paused.
  const Case cases[] = {
      {{true, false, true}, false}, {{true, true, true}, false}, {{false, true, true}, false},
      {{false, false, false}, false}, {{true, false, false}, true},
  };
  for (const Case& k : cases) {
    for (int code : {kVkLeft, kVkRight, kVkUp, kVkClear, kVkDown}) {
      Arrange(k.flags);
      const Board before = game.Game.Board;
      game.KeyDown(code);
      ExpectOutcome(Now(), {5, 1, false, 0, k.flags.paused}, "blocked key");
      EXPECT_EQ(game.Game.Board, before);
    }
    Arrange(k.flags);
    game.KeyDown(kVkP);
    EXPECT_EQ(game.Paused, k.pausedAfterP) << "paused " << k.flags.paused << " need " << k.flags.needPiece
                                           << " running " << k.flags.running;
  }
}

TEST_F(Keys, DownTwiceKeepsTheRowOfTheFirstPress) {
  Arrange({false, false, true});
  game.KeyDown(kVkDown);
  // If the second press took the row again, DropRow would become 9.
  game.Game.PieceY = 9;
  game.KeyDown(kVkDown);
  EXPECT_EQ(game.DropRow, 6);
  EXPECT_TRUE(game.Dropping);
}

}  // namespace
}  // namespace kolbex
