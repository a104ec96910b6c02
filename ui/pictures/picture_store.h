#pragma once
// Every picture the game shows, drawn in memory from its rules at start-up:
// the eight tiles, the seven previews, the main window's background and the
// program icon.
#include <array>
#include <memory>

#include "core/surface.h"

namespace kolbex {

class PictureStore {
 public:
  PictureStore();

  // Morvane0..Morvane7: 16 x 16; 0 is the black empty cell. The surfaces live
  // as long as the store, so they stay valid copy sources from game to game.
  Surface& Tile(int value) { return *tiles_.at(std::size_t(value)); }
  // Next(1)..Next(7): 96 x 64.
  const Surface& Preview(int type) const { return *previews_.at(std::size_t(type - 1)); }
  // 580 x 375.
  const Surface& Background() const { return *background_; }
  // 32 x 32; transparent pixels have alpha 0.
  const Surface& Icon() const { return *icon_; }

 private:
  std::array<std::unique_ptr<Surface>, 8> tiles_;
  std::array<std::unique_ptr<Surface>, 7> previews_;
  std::unique_ptr<Surface> background_;
  std::unique_ptr<Surface> icon_;
};

}  // namespace kolbex
