#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "core/pieces.h"
#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

constexpr unsigned kBatches = 8;
constexpr unsigned kGamesPerBatch = 100;
constexpr double kLongestGame = 90.0;  // simulated seconds before End Game

// One game driven by random keys at random times, with the game's invariants
// checked after every key and at every redraw. Most keys steer each piece to
// a good place before dropping it, so that rows get cleared and levels rise;
// the rest, and now and then a whole piece, go anywhere.
class SoakGame {
 public:
  explicit SoakGame(unsigned seed) : keys_(seed) {
    world_.window.board.onChanged = [this] { CheckScreen(); };
    game_.StartLevel = Below(10);
    game_.FillLines = Below(3) == 0;
    game_.SoundOn = Below(2) == 0;
    world_.clock.now = 1000.0 + Below(80000);
    const double start = world_.clock.now;
    world_.pump.At(start + 5.0 + Below(int(kLongestGame)), [this] {
      if (game_.Game.Running != 0) game_.GameOver = true;
    });
    PressLater(start);
  }

  // Runs the game to its end; returns the first broken invariant, or "".
  std::string Play() {
    game_.NewGame();
    return failure_;
  }

  int Lines() const { return game_.Game.Lines; }

 private:
  int Below(int n) { return int(keys_() % unsigned(n)); }

  int PickKey() {
    if (game_.Paused) return Below(2) == 0 ? kVkP : kVkLeft;
    if (plannedPiece_ != pieces_) {
      plannedPiece_ = pieces_;
      stepsLeft_ = 16;
      turnsLeft_ = Below(4);
      targetColumn_ = 1 + Below(kColumns);
      replan_ = Below(20) != 0;
    }
    if (Below(20) != 0) {
      if (replan_) Plan();
      replan_ = false;
      if (--stepsLeft_ < 0) return kVkDown;
      if (turnsLeft_ > 0) {
        --turnsLeft_;
        return kVkUp;
      }
      if (game_.Game.PieceX < targetColumn_) return kVkRight;
      if (game_.Game.PieceX > targetColumn_) return kVkLeft;
      return kVkDown;
    }
    // A stray key: the plan is made again from wherever it leaves the piece.
    replan_ = true;
    const int roll = Below(100);
    if (roll < 25) return kVkLeft;
    if (roll < 50) return kVkRight;
    if (roll < 72) return kVkUp;
    if (roll < 77) return kVkClear;
    if (roll < 88) return kVkDown;
    if (roll < 91) return kVkP;
    return 65 + Below(26);  // a letter that is no game key (P aside)
  }

  // How good a place the falling piece reaches with `turns` turns and its
  // pivot moved to column x, then dropped: full rows count for it; stack
  // height, covered holes and uneven columns against it. A place it cannot
  // reach from where it is rates lowest.
  int Rate(int turns, int x) const {
    GameState g = game_.Game;
    for (int t = 0; t < turns; ++t) {
      const auto next = NextState(g.PieceType, g.PieceRot);
      if (next && !TryPlace(g, g.PieceX, g.PieceY, *next)) return -1000000;
    }
    while (g.PieceX != x)
      if (!TryPlace(g, g.PieceX + (x > g.PieceX ? 1 : -1), g.PieceY, g.PieceRot)) return -1000000;
    while (TryPlace(g, g.PieceX, g.PieceY + 1, g.PieceRot)) {
    }
    int full = 0, holes = 0, heights = 0, bumps = 0, lastHeight = -1;
    for (int r = 1; r <= kRows; ++r) {
      int filled = 0;
      for (int c = 1; c <= kColumns; ++c) filled += g.Board(c, r) != 0;
      full += filled == kColumns;
    }
    for (int c = 1; c <= kColumns; ++c) {
      int height = 0;
      for (int r = kRows; r >= 1; --r)
        if (g.Board(c, r) != 0) height = kRows + 1 - r;
      for (int r = kRows + 1 - height; r <= kRows; ++r) holes += g.Board(c, r) == 0;
      heights += height;
      if (lastHeight >= 0) bumps += std::abs(height - lastHeight);
      lastHeight = height;
    }
    return 76 * full - 51 * heights / 10 - 36 * holes - 18 * bumps / 10;
  }

  // Picks the best place for the falling piece from where it is now.
  void Plan() {
    int best = Rate(0, game_.Game.PieceX);
    turnsLeft_ = 0;
    targetColumn_ = game_.Game.PieceX;
    for (int turns = 0; turns < 4; ++turns)
      for (int x = 1; x <= kColumns; ++x)
        if (const int rating = Rate(turns, x); rating > best) {
          best = rating;
          turnsLeft_ = turns;
          targetColumn_ = x;
        }
  }

  void PressLater(double from) {
    world_.pump.At(from + 0.005 + Below(100) / 1000.0, [this] {
      if (game_.Game.Running == 0) return;
      game_.KeyDown(PickKey());
      CheckState("after a key");
      PressLater(world_.clock.now);
    });
  }

  void Fail(const std::string& why) {
    if (!failure_.empty()) return;
    failure_ = why;
    game_.GameOver = true;
  }

  void CheckScreen() {
    if (pieceDue_ && !game_.NeedPiece) ++pieces_;
    pieceDue_ = game_.NeedPiece;
    if (fakes::BoardOnScreen(world_.window) != game_.Game.Board) Fail("the screen differs from the board");
    CheckState("at a redraw");
  }

  void CheckState(const char* when) {
    const GameState& g = game_.Game;
    std::ostringstream why;
    for (int c = 1; c <= kColumns; ++c)
      for (int r = 1; r <= kRows; ++r)
        if (g.Board(c, r) < 0 || g.Board(c, r) > 7) why << "cell (" << c << ", " << r << ") holds " << g.Board(c, r);
    if (g.Score < lastScore_) why << "the score fell from " << lastScore_ << " to " << g.Score;
    lastScore_ = g.Score;
    // A piece is falling from its spawn until it lands; NewGame empties PieceType.
    if (!game_.NeedPiece && g.PieceType != 0) {
      const auto shape = ShapeOf(g.PieceType, g.PieceRot);
      if (!shape) {
        why << "type " << g.PieceType << " has no state " << g.PieceRot;
      } else {
        for (const Offset& o : *shape) {
          const int c = g.PieceX + o.dx, r = g.PieceY + o.dy;
          if (!Board::Inside(c, r))
            why << "the piece reaches (" << c << ", " << r << ")";
          else if (g.Board(c, r) != g.PieceType)
            why << "piece cell (" << c << ", " << r << ") holds " << g.Board(c, r);
        }
      }
    }
    if (!why.str().empty()) Fail(std::string(when) + ": " + why.str());
  }

  std::mt19937 keys_;
  fakes::FakeWorld world_;
  Kolbex& game_ = world_.game;
  std::int64_t lastScore_ = 0;
  std::string failure_;
  // The plan for the falling piece: turns still to make, the pivot column to
  // reach, and the keys left before it is dropped anyway.
  bool pieceDue_ = true;
  int pieces_ = 0;
  int plannedPiece_ = -1;
  bool replan_ = false;  // stays false for a piece sent to a random place
  int turnsLeft_ = 0;
  int targetColumn_ = 0;
  int stepsLeft_ = 0;
};

// The games come in batches, so that a parallel test run spreads them.
class Soak : public ::testing::TestWithParam<unsigned> {};

TEST_P(Soak, RandomGamesKeepEveryInvariant) {
  int lines = 0;
  const unsigned first = GetParam() * kGamesPerBatch + 1;
  for (unsigned seed = first; seed < first + kGamesPerBatch; ++seed) {
    SoakGame game(seed);
    const std::string failure = game.Play();
    ASSERT_EQ(failure, "") << "game with seed " << seed;
    lines += game.Lines();
  }
  // The games must reach line clearing, or they prove little.
  EXPECT_GT(lines, int(kGamesPerBatch));
}

INSTANTIATE_TEST_SUITE_P(Batches, Soak, ::testing::Range(0u, kBatches));

}  // namespace
}  // namespace kolbex
