#include "core/kolbex.h"

namespace kolbex {

void Kolbex::PlayEffect(std::string_view) {}
void Kolbex::SendMusicCommand(std::string_view) {}

}  // namespace kolbex
