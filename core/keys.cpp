#include "core/kolbex.h"

namespace kolbex {

void Kolbex::KeyDown(int keyCode) {
  const bool running = Game.Running != 0;
  if (Paused || NeedPiece || !running) {
    // P resumes a paused game, whether or not a piece is due.
    if (keyCode == kVkP && Paused && running) Paused = false;
    return;
  }
  switch (keyCode) {
    case kVkLeft:
      MoveLeft();
      break;
    case kVkRight:
      MoveRight();
      break;
    case kVkUp:
    case kVkClear:
      RotatePiece();
      break;
    case kVkDown:
      Dropping = true;
      // The drop bonus counts from the first Down press for this piece.
      if (DropRow == 0) DropRow = Game.PieceY;
      break;
    case kVkP:
      Paused = true;
      break;
    default:
      break;
  }
}

}  // namespace kolbex
