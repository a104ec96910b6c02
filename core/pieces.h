#pragma once
// The seven piece types, their orientation states and the shape table.
#include <array>
#include <optional>

namespace kolbex {

struct Offset {
  int dx;  // columns to the right of the pivot
  int dy;  // rows below the pivot
  bool operator==(const Offset&) const = default;
};

using Shape = std::array<Offset, 4>;

// The four cells of (type, state) as offsets from the pivot cell, listed row by
// row from the top and left to right; null when the pair has no shape. Type 7
// has one shape whatever the state. The table lives for the whole run.
const Shape* ShapeOf(int type, int state);

// The state a turn leads to, or none (type 7, or a state without a turn).
std::optional<int> NextState(int type, int state);

// Where a new piece of `type` appears: pivot and state.
struct Placement {
  int x;
  int y;
  int state;
};
Placement SpawnPlacement(int type);

}  // namespace kolbex

namespace kolbex {

struct GameState;

// The placement rule shared by the fall step, the sideways moves and the turn:
// moves the falling piece to pivot (x, y) in state `state` when every target
// cell lies inside the board and every newly covered cell is empty; then the
// freed cells become 0, the newly covered ones PieceType, and the piece fields
// take the new values. Otherwise nothing changes. Returns whether it moved.
bool TryPlace(GameState& game, int x, int y, int state);

}  // namespace kolbex
