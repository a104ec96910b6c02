#pragma once
// The mixer on SDL2_mixer: 44.1 kHz with a short buffer so that an effect
// follows its event at once, one effect channel, MIDI through FluidSynth.
#include <memory>
#include <string>

#include "platform/sdl/mixer_backend.h"

namespace kolbex {

// The General MIDI soundfont of the Debian package timgm6mb-soundfont.
inline constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

inline constexpr int kMixRate = 44100;

// Mixer volumes, out of SDL2_mixer's full 128. The mixer adds the effect to
// the tune and clamps the sum, and a clamped sample crackles: at these volumes
// the tune's peak plus the loudest effect's stays under full scale, with both
// lowered alike so that they keep their balance.
inline constexpr int kMusicVolume = 70;
inline constexpr int kEffectVolume = 70;

// Without the soundfont the tune stays silent; effects still play. Each kind
// of failure is told once on stderr.
std::unique_ptr<MixerBackend> MakeSdlMixerBackend(std::string soundFont = kSoundFont);

}  // namespace kolbex
