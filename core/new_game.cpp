#include <string>

#include "core/fall_speed.h"
#include "core/kolbex.h"
#include "core/random_piece.h"

namespace kolbex {

namespace {

constexpr int kFirstFillRow = 10;

// Fills each cell of rows 10..18 with probability (StartLevel + 1) / 30 and shows
// each block as it comes. The upper rows draw no number, so the sequence of
// draws depends only on the lower 90 cells.
void PreFill(Kolbex& k) {
  RandomSource& random = k.Outside().random;
  for (int c = 1; c <= kColumns; ++c) {
    for (int r = kFirstFillRow; r <= kRows; ++r) {
      if (int(30 * random.Next()) > k.StartLevel) continue;
      k.Game.Board(c, r) = RandomPieceType(random);
      k.DrawBoard();
      k.PrevGame = k.Game;
    }
  }
}

}  // namespace

void Kolbex::NewGame() {
  GameWindow& window = Outside().window;
  Outside().random.Reseed(Outside().clock.Now());

  // Snapshot before clearing, so the redraws below erase the last game's blocks.
  PrevGame = Game;
  Game.Board = kolbex::Board{};

  for (int i = 0; i < 8; ++i) Game.TileDC[std::size_t(i)] = window.TileDC(i);
  Game.BoardDC = window.BoardDC();
  Game.BufferDC = window.BufferDC();

  Game.Lines = 0;
  Game.PieceType = 0;
  Game.NextPiece = 0;
  Game.Score = 0;
  Game.Level = std::int16_t(StartLevel);
  Game.PieceRot = 0;
  Game.PieceX = 0;
  Game.PieceY = 0;
  Game.Running = kTrue16;
  Dropping = false;
  Paused = false;

  window.SetDisplay(Display::Score, "0");
  window.SetDisplay(Display::Lines, "0");
  window.SetDisplay(Display::Level, std::to_string(StartLevel));

  FallDelay = kLevelZeroFallDelay - kFallDelayStep * StartLevel;
  DropRow = 0;
  if (FillLines) PreFill(*this);

  DrawBoard();
  PrevGame = Game;
  GameLoop();
}

}  // namespace kolbex
