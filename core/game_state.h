#pragma once
// The record that holds one game, copied as a whole for the snapshot.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/surface.h"

namespace kolbex {

constexpr int kColumns = 10;
constexpr int kRows = 18;
constexpr int kTileSize = 16;
// The board's tiles side by side.
constexpr int kBoardWidth = kColumns * kTileSize;
constexpr int kBoardHeight = kRows * kTileSize;
// The back buffer holds the tiles one pixel in from its left and top edges, so
// it and the visible board it is copied to are one pixel larger each way.
constexpr int kBufferMargin = 1;
constexpr int kBoardSurfaceWidth = kBoardWidth + kBufferMargin;
constexpr int kBoardSurfaceHeight = kBoardHeight + kBufferMargin;

// Cells addressed column first, both counted from 1, row 1 at the top.
// 0 is empty; 1..7 a block of that piece type.
class Board {
 public:
  std::int16_t& operator()(int c, int r) { return cells_[Index(c, r)]; }
  std::int16_t operator()(int c, int r) const { return cells_[Index(c, r)]; }
  static bool Inside(int c, int r) { return c >= 1 && c <= kColumns && r >= 1 && r <= kRows; }
  bool operator==(const Board&) const = default;

 private:
  static std::size_t Index(int c, int r) {
    // Every caller stays on the board; leaving it is a bug, never a game event.
    if (!Inside(c, r)) std::abort();
    return std::size_t(c - 1) * kRows + std::size_t(r - 1);
  }
  std::array<std::int16_t, kColumns * kRows> cells_{};
};

struct GameState {
  kolbex::Board Board;
  std::array<Surface*, 8> TileDC{};
  std::int16_t Lines = 0;
  std::int16_t PieceType = 0;
  std::int16_t NextPiece = 0;
  std::int16_t PieceX = 0;
  std::int16_t PieceY = 0;
  std::int16_t PieceRot = 0;
  std::int64_t Score = 0;
  std::int16_t Level = 0;
  Surface* BoardDC = nullptr;
  Surface* BufferDC = nullptr;
  std::int16_t Running = 0;  // -1 true, 0 false
};

constexpr std::int16_t kTrue16 = -1;

}  // namespace kolbex
