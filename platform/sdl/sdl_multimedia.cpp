#include "platform/sdl/sdl_multimedia.h"

namespace kolbex {

void SdlMultimedia::PlayEffect(const std::string&) {}
int SdlMultimedia::SendCommand(const std::string&) { return 0; }

}  // namespace kolbex
