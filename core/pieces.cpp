/*
 * Defines each piece type's orientation states as four cells relative to a pivot, and moves the
 * falling piece on the board. Spawning writes a new piece at its start pivot without checking for
 * room, flagging the game over on overlap. Every later move goes through TryPlace, which checks
 * the move from the piece's current shape to the new one and then rewrites the board cells and the
 * piece fields together.
 */
#include "core/pieces.h"

#include "core/kolbex.h"

namespace kolbex {

namespace {

// kShapes[type - 1][state - 1]; types 1, 4 and 5 use states 1 and 2 only.
constexpr std::array<std::array<Shape, 4>, 6> kShapes{{
    // 1 I
    {{{{{-1, 0}, {0, 0}, {1, 0}, {2, 0}}},
      {{{0, -1}, {0, 0}, {0, 1}, {0, 2}}}}},
    // 2 J
    {{{{{-1, -1}, {-1, 0}, {0, 0}, {1, 0}}},
      {{{0, -1}, {1, -1}, {0, 0}, {0, 1}}},
      {{{-1, 0}, {0, 0}, {1, 0}, {1, 1}}},
      {{{0, -1}, {0, 0}, {-1, 1}, {0, 1}}}}},
    // 3 L
    {{{{{1, -1}, {-1, 0}, {0, 0}, {1, 0}}},
      {{{0, -1}, {0, 0}, {0, 1}, {1, 1}}},
      {{{-1, 0}, {0, 0}, {1, 0}, {-1, 1}}},
      {{{-1, -1}, {0, -1}, {0, 0}, {0, 1}}}}},
    // 4 Z
    {{{{{-1, -1}, {0, -1}, {0, 0}, {1, 0}}},
      {{{1, -1}, {0, 0}, {1, 0}, {0, 1}}}}},
    // 5 S
    {{{{{0, -1}, {1, -1}, {-1, 0}, {0, 0}}},
      {{{0, -1}, {0, 0}, {1, 0}, {1, 1}}}}},
    // 6 T
    {{{{{0, -1}, {-1, 0}, {0, 0}, {1, 0}}},
      {{{0, -1}, {0, 0}, {1, 0}, {0, 1}}},
      {{{-1, 0}, {0, 0}, {1, 0}, {0, 1}}},
      {{{0, -1}, {-1, 0}, {0, 0}, {0, 1}}}}},
}};

// Type 7's single shape, returned for any state number, even one out of range.
constexpr Shape kSquare{{{0, -1}, {1, -1}, {0, 0}, {1, 0}}};

// Types 1, 4 and 5 have two states; every other type has four.
int StatesOf(int type) { return (type == 1 || type == 4 || type == 5) ? 2 : 4; }

}  // namespace

const Shape* ShapeOf(int type, int state) {
  if (type == 7) return &kSquare;
  if (type < 1 || type > 6 || state < 1 || state > StatesOf(type)) return nullptr;
  return &kShapes[std::size_t(type - 1)][std::size_t(state - 1)];
}

std::optional<int> NextState(int type, int state) {
  if (!ShapeOf(type, state) || type == 7) return std::nullopt;
  // Cycles through the states; a four-state piece in state 4 gives 4 % 4 + 1 = 1, and a two-state
  // piece in state 1 gives 1 % 2 + 1 = 2.
  return state % StatesOf(type) + 1;
}

// In state 1 every piece's top row is then row 1.
Placement SpawnPlacement(int type) { return {5, type == 1 ? 1 : 2, 1}; }

}  // namespace kolbex

namespace kolbex {

namespace {

// Tells whether the piece with this shape and pivot covers cell (c, r), so the piece's own cells
// are not taken for obstacles.
bool Covers(const Shape& shape, int px, int py, int c, int r) {
  for (const Offset& o : shape)
    if (px + o.dx == c && py + o.dy == r) return true;
  return false;
}

}  // namespace

bool TryPlace(GameState& game, int x, int y, int state) {
  const int type = game.PieceType;
  const auto from = ShapeOf(type, game.PieceRot);
  const auto to = ShapeOf(type, state);
  // Fails when either the current or the target pair has no shape, for example PieceType 0.
  if (!from || !to) return false;
  const int px = game.PieceX;
  const int py = game.PieceY;
  for (const Offset& o : *from)
    if (!Board::Inside(px + o.dx, py + o.dy)) return false;
  for (const Offset& o : *to)
    if (!Board::Inside(x + o.dx, y + o.dy)) return false;
  for (const Offset& o : *to) {
    const int c = x + o.dx, r = y + o.dy;
    // A target cell blocks only when it is taken and is not one of the piece's current cells, so a
    // move that overlaps its old place succeeds.
    if (!Covers(*from, px, py, c, r) && game.Board(c, r) != 0) return false;
  }
  // Freed cells are zeroed before the new cells are written, so shared cells end up holding the
  // type.
  for (const Offset& o : *from) {
    const int c = px + o.dx, r = py + o.dy;
    if (!Covers(*to, x, y, c, r)) game.Board(c, r) = 0;
  }
  for (const Offset& o : *to) game.Board(x + o.dx, y + o.dy) = std::int16_t(type);
  game.PieceX = std::int16_t(x);
  game.PieceY = std::int16_t(y);
  game.PieceRot = std::int16_t(state);
  return true;
}

}  // namespace kolbex

namespace kolbex {

// Writes the new piece's four cells at its spawn place, over whatever lies
// there; a taken cell ends the game after this pass.
void Kolbex::SpawnPiece() {
  const int type = Game.PieceType;
  // Types outside 1..7 spawn nothing.
  if (type < 1 || type > 7) return;
  const auto [x, y, state] = SpawnPlacement(type);
  const Shape shape = *ShapeOf(type, state);
  for (const Offset& o : shape)
    if (Game.Board(x + o.dx, y + o.dy) != 0) GameOver = true;
  for (const Offset& o : shape) Game.Board(x + o.dx, y + o.dy) = std::int16_t(type);
}

}  // namespace kolbex
