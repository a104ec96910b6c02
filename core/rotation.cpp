#include "core/kolbex.h"

namespace kolbex {

void Kolbex::RotatePiece() {}

}  // namespace kolbex
