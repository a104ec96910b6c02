#pragma once
// An in-memory picture that the board drawing copies tiles between. It plays the
// part of a device context: the tiles, the back buffer and the visible board are
// all surfaces, and a null Surface* is the "no device context yet" handle.
#include <cstdint>
#include <functional>
#include <vector>

namespace kolbex {

// 0xAARRGGBB
using Pixel = std::uint32_t;

constexpr Pixel Rgb(int r, int g, int b) {
  return 0xFF000000u | (Pixel(r) << 16) | (Pixel(g) << 8) | Pixel(b);
}
constexpr Pixel kBlack = Rgb(0, 0, 0);

class Surface {
 public:
  Surface(int width, int height, Pixel fill = kBlack);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Pixel At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, Pixel p) { pixels_[Index(x, y)] = p; }
  void Fill(Pixel p);
  const std::vector<Pixel>& Pixels() const { return pixels_; }
  Pixel* Data() { return pixels_.data(); }
  const Pixel* Data() const { return pixels_.data(); }

  // Called after every copy into this surface; the visible board uses it to repaint.
  std::function<void()> onChanged;

 private:
  std::size_t Index(int x, int y) const;
  int width_;
  int height_;
  std::vector<Pixel> pixels_;
};

// Copies a w x h block from src at (sx, sy) to dst at (x, y), unscaled, clipped to
// both surfaces. A null surface on either side copies nothing.
void BitBlt(Surface* dst, int x, int y, int w, int h, const Surface* src, int sx, int sy);

}  // namespace kolbex
