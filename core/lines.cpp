#include "core/kolbex.h"

namespace kolbex {

void Kolbex::CheckLines() {}

}  // namespace kolbex
