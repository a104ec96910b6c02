/*
 * Builds every picture once at construction. Each tile is drawn before the preview that copies it,
 * and slot 0 is left as a plain black tile.
 */
#include "ui/pictures/picture_store.h"

#include "ui/pictures/drawings.h"

namespace kolbex {

PictureStore::PictureStore() {
  tiles_[0] = std::make_unique<Surface>(16, 16, kBlack);
  for (int type = 1; type <= 7; ++type) {
    tiles_[std::size_t(type)] = std::make_unique<Surface>(16, 16);
    pictures::DrawTile(*tiles_[std::size_t(type)], type);
    previews_[std::size_t(type - 1)] = std::make_unique<Surface>(96, 64);
    pictures::DrawPreview(*previews_[std::size_t(type - 1)], type, *tiles_[std::size_t(type)]);
  }
  background_ = std::make_unique<Surface>(580, 375);
  pictures::DrawBackground(*background_);
  icon_ = std::make_unique<Surface>(32, 32, 0);
  pictures::DrawIcon(*icon_);
}

}  // namespace kolbex
