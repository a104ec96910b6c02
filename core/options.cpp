#include "core/kolbex.h"

namespace kolbex {

void Kolbex::LoadOptions() {}
void Kolbex::SaveOptions() {}
void Kolbex::DefaultOptions() {}

}  // namespace kolbex
