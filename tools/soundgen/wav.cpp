/*
 * Writes samples as a 16-bit mono PCM WAV file: a 44-byte RIFF header and then the samples, with
 * every field little-endian through Put.
 */
#include "tools/soundgen/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace soundgen {

namespace {

void Put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<double>& samples) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Two bytes a sample: one second of 44100 samples takes 88200 bytes.
  const auto dataBytes = std::uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size counts everything after its own eight bytes: 36 header bytes plus the data.
  Put(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);               // size of the format chunk
  Put(out, 1, 2);                // PCM
  Put(out, 1, 2);                // mono
  Put(out, kSampleRate, 4);
  Put(out, kSampleRate * 2, 4);  // bytes per second
  Put(out, 2, 2);                // bytes per frame
  Put(out, 16, 2);               // bits per sample
  out.write("data", 4);
  Put(out, dataBytes, 4);
  for (double s : samples) {
    // Clipped to [-1, 1] and scaled by 32767, so -1 becomes -32767 and never -32768.
    const auto value = std::int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
    Put(out, std::uint16_t(value), 2);
  }
  return bool(out);
}

}  // namespace soundgen
