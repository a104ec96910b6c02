#include "core/kolbex.h"

namespace kolbex {

void Kolbex::KeyDown(int) {}

}  // namespace kolbex
