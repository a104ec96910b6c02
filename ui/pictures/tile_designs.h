#pragma once
// The look of the seven block designs, shared by the 16 x 16 tiles and the
// enlarged blocks of the window's background.
#include "core/surface.h"

namespace kolbex::pictures {

enum class Emblem { Rings, Diamond, Circle, Square };

struct TileDesign {
  Pixel main;
  Pixel light;
  Pixel dark;
  Emblem emblem;
  bool sunken;
};

// Designs 1..7, one per piece type.
const TileDesign& DesignOf(int type);

// Tile 1's face rings from the outside in: red, orange, yellow, green, blue, purple.
Pixel RingColour(int ring);

// Light falls from the top left: a bevel or emblem pixel is lit when it lies
// above the diagonal from the top-right to the bottom-left corner.
inline Pixel Shade(const TileDesign& d, bool lit, bool sunken) { return lit != sunken ? d.light : d.dark; }

}  // namespace kolbex::pictures
