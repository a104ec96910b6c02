#pragma once
// Writes 16-bit mono PCM wav files.
#include <string>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 44100;

// Samples from -1 to 1; anything beyond is clipped.
bool WriteWav(const std::string& path, const std::vector<double>& samples);

}  // namespace soundgen
