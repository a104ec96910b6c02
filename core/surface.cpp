/*
 * A Surface is a width-by-height pixel grid stored row by row. BitBlt copies a rectangle between
 * two surfaces, clipped to both, and then notifies the destination.
 */
#include "core/surface.h"

#include <algorithm>
#include <cstdlib>

namespace kolbex {

Surface::Surface(int width, int height, Pixel fill)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), fill) {}

void Surface::Fill(Pixel p) { std::fill(pixels_.begin(), pixels_.end(), p); }

std::size_t Surface::Index(int x, int y) const {
  // Any coordinate outside the grid aborts the program instead of reaching past the buffer.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) std::abort();
  return std::size_t(y) * std::size_t(width_) + std::size_t(x);
}

void BitBlt(Surface* dst, int x, int y, int w, int h, const Surface* src, int sx, int sy) {
  if (dst == nullptr || src == nullptr) return;
  // Clip the block against the source and destination rectangles.
  if (sx < 0) { x -= sx; w += sx; sx = 0; }
  if (sy < 0) { y -= sy; h += sy; sy = 0; }
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  // Clips to what remains in both surfaces; a width of 10 at x 155 in a 161-wide destination
  // becomes 6.
  w = std::min({w, src->Width() - sx, dst->Width() - x});
  h = std::min({h, src->Height() - sy, dst->Height() - y});
  if (w > 0 && h > 0) {
    for (int row = 0; row < h; ++row) {
      const Pixel* from = src->Data() + std::size_t(sy + row) * std::size_t(src->Width()) + std::size_t(sx);
      Pixel* to = dst->Data() + std::size_t(y + row) * std::size_t(dst->Width()) + std::size_t(x);
      std::copy(from, from + w, to);
    }
  }
  // Runs even when clipping left nothing to copy.
  if (dst->onChanged) dst->onChanged();
}

}  // namespace kolbex
