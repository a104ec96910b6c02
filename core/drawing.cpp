#include "core/kolbex.h"

namespace kolbex {

void Kolbex::DrawBoard() {}
void Kolbex::FullBoardCopy() {}

}  // namespace kolbex
