#pragma once
// The drawing rules of every stored picture, each into a surface of the right size.
#include "core/surface.h"

namespace kolbex::pictures {

// A 16 x 16 tile of piece type 1..7.
void DrawTile(Surface& tile, int type);
// A 96 x 64 preview of piece type 1..7 built from copies of its tile.
void DrawPreview(Surface& preview, int type, const Surface& tile);
// The main window's 580 x 375 background.
void DrawBackground(Surface& background);
// The 32 x 32 program icon on a transparent ground.
void DrawIcon(Surface& icon);

}  // namespace kolbex::pictures
