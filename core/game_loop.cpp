#include "core/kolbex.h"

namespace kolbex {

void Kolbex::GameLoop() {}

}  // namespace kolbex
