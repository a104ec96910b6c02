#include "ui/pictures/picture_store.h"

namespace kolbex {

PictureStore::PictureStore() {
  for (auto& tile : tiles_) tile = std::make_unique<Surface>(16, 16);
  for (auto& preview : previews_) preview = std::make_unique<Surface>(96, 64, Rgb(192, 192, 192));
  background_ = std::make_unique<Surface>(580, 375, Rgb(127, 127, 127));
  icon_ = std::make_unique<Surface>(32, 32, 0);
}

}  // namespace kolbex
