#include "core/kolbex.h"

namespace kolbex {

void Kolbex::MoveDown() {}

}  // namespace kolbex
