#pragma once
// The multimedia services on SDL2_mixer.
#include "core/ports.h"

namespace kolbex {

class SdlMultimedia : public Multimedia {
 public:
  void PlayEffect(const std::string& fullPath) override;
  int SendCommand(const std::string& command) override;
};

}  // namespace kolbex
