#include "core/kolbex.h"

namespace kolbex {

void Kolbex::Delay(double)  {}

}  // namespace kolbex
