#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "core/fall_speed.h"
#include "core/kolbex.h"

namespace kolbex {

namespace {

constexpr double kLinePause = 0.1;
constexpr int kLinesPerLevel = 10;
constexpr int kMost16 = std::numeric_limits<std::int16_t>::max();

// Points and effect for one to four rows cleared at once; more earn nothing.
constexpr std::array<int, 5> kPoints{0, 50, 150, 500, 1000};
constexpr std::array<const char*, 5> kLineSound{nullptr, "Sound\\Sound4.wav", "Sound\\Sound5.wav", "Sound\\Sound6.wav",
                                                "Sound\\Sound7.wav"};

bool RowIsFull(const Board& board, int row) {
  for (int c = 1; c <= kColumns; ++c)
    if (board(c, row) == 0) return false;
  return true;
}

}  // namespace

void Kolbex::CheckLines() {
  int cleared = 0;
  std::array<bool, kRows + 1> fullRow{};  // index 1..18
  PrevGame = Game;

  for (int y = kRows; y >= 1; --y) {
    fullRow[std::size_t(y)] = RowIsFull(Game.Board, y);
    if (!fullRow[std::size_t(y)]) continue;
    ++cleared;
    for (int c = 1; c <= kColumns; ++c) Game.Board(c, y) = 0;
  }
  DrawBoard();
  Delay(kLinePause);
  if (SoundOn && cleared >= 1 && cleared <= 4) PlayEffect(kLineSound[std::size_t(cleared)]);

  // Rows above each cleared row drop one at a time, so the player sees them
  // fall. The row that comes down into r may itself be cleared, so r is looked
  // at again; row 1 has nothing above it and is never examined.
  for (int r = kRows; r >= 2;) {
    if (!fullRow[std::size_t(r)]) {
      --r;
      continue;
    }
    PrevGame = Game;
    for (int k = r; k >= 2; --k) {
      for (int c = 1; c <= kColumns; ++c) Game.Board(c, k) = Game.Board(c, k - 1);
      fullRow[std::size_t(k)] = fullRow[std::size_t(k - 1)];
    }
    for (int c = 1; c <= kColumns; ++c) Game.Board(c, 1) = 0;
    fullRow[1] = false;
    Delay(kLinePause);
    DrawBoard();
    if (r == 2) break;
  }

  // Lines and Level are 16-bit: the line count stops at 32,767 rather than
  // wrapping, and the level test uses the stopped count, so a full counter
  // raises the level no further.
  const int lines = Game.Lines;
  const int newLines = std::min(lines + cleared, kMost16);
  if (lines / kLinesPerLevel < newLines / kLinesPerLevel) {
    if (SoundOn) PlayEffect("Sound\\Sound1.wav");
    if (Game.Level < kMost16) ++Game.Level;
    if (Game.Level <= kFastestLevel) FallDelay -= kFallDelayStep;
  }
  Game.Lines = std::int16_t(newLines);
  if (cleared >= 1 && cleared <= 4) Game.Score += (std::int64_t(Game.Level) + 1) * kPoints[std::size_t(cleared)];
}

}  // namespace kolbex
