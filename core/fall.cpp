#include "core/kolbex.h"
#include "core/pieces.h"

namespace kolbex {

void Kolbex::MoveDown() {
  // A type and state without a shape neither moves nor lands.
  if (ShapeOf(Game.PieceType, Game.PieceRot) && !TryPlace(Game, Game.PieceX, Game.PieceY + 1, Game.PieceRot))
    NeedPiece = true;

  if (!SoundOn) return;
  if (NeedPiece)
    PlayEffect("Sound\\Sound2.wav");
  else if (!Dropping)
    PlayEffect("Sound\\Sound3.wav");
}

}  // namespace kolbex
