#include "core/kolbex.h"
#include "core/pieces.h"

namespace kolbex {

// A sideways move keeps row and state; the placement rule either moves the
// whole piece one column or leaves everything as it was. The board is copied
// to the screen either way.
void Kolbex::MoveLeft() {
  PrevGame = Game;
  TryPlace(Game, Game.PieceX - 1, Game.PieceY, Game.PieceRot);
  DrawBoard();
}

void Kolbex::MoveRight() {
  PrevGame = Game;
  TryPlace(Game, Game.PieceX + 1, Game.PieceY, Game.PieceRot);
  DrawBoard();
}

}  // namespace kolbex
