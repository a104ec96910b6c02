#include "core/kolbex.h"

namespace kolbex {

void Kolbex::MoveLeft() {}
void Kolbex::MoveRight() {}

}  // namespace kolbex
