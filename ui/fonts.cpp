#include "ui/fonts.h"

namespace kolbex {

QFont UiFont(double points, QFont::Weight weight, bool italic) {
  QFont font("Liberation Sans");
  // Pixels, not points: the layout is in pixels at 96 dots per inch, whatever
  // the screen's resolution.
  font.setPixelSize(qRound(points * 96.0 / 72.0));
  font.setWeight(weight);
  font.setItalic(italic);
  return font;
}

QFont DefaultFont() { return UiFont(8.25, QFont::Normal); }

}  // namespace kolbex
