#pragma once
// The game's tune: our own piece in A minor, about 130 seconds long, for
// lead, bass, chords and drums in General MIDI instruments.
#include <vector>

#include "tools/soundgen/midi.h"

namespace soundgen {

constexpr int kTicksPerQuarter = 480;

// Empty when a phrase of the score does not fill its bars (a slip in the score).
std::vector<MidiTrack> ComposeTune();

}  // namespace soundgen
