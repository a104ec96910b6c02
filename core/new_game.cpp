#include "core/kolbex.h"

namespace kolbex {

void Kolbex::NewGame() {}

}  // namespace kolbex
