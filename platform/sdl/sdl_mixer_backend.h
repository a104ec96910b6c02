#pragma once
// The mixer on SDL2_mixer: 44.1 kHz with a short buffer so that an effect
// follows its event at once, one effect channel, MIDI through FluidSynth.
#include <memory>
#include <string>

#include "platform/sdl/mixer_backend.h"

namespace kolbex {

// The General MIDI soundfont of the Debian package timgm6mb-soundfont.
inline constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Without the soundfont the tune stays silent; effects still play. Each kind
// of failure is told once on stderr.
std::unique_ptr<MixerBackend> MakeSdlMixerBackend(std::string soundFont = kSoundFont);

}  // namespace kolbex
