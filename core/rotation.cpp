#include "core/kolbex.h"
#include "core/pieces.h"

namespace kolbex {

// Turns about the pivot cell, which never moves. A turn that does not fit is
// refused outright: the piece is never nudged aside to make room.
void Kolbex::RotatePiece() {
  PrevGame = Game;
  if (const auto next = NextState(Game.PieceType, Game.PieceRot)) TryPlace(Game, Game.PieceX, Game.PieceY, *next);
  DrawBoard();
}

}  // namespace kolbex
