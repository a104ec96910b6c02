#include "tools/soundgen/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/soundgen/wav.h"

namespace soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kHighestHz = 16000.0;  // partials above would only hiss

std::size_t Frames(double seconds) { return std::size_t(seconds * kSampleRate); }
double TimeOf(std::size_t frame) { return double(frame) / kSampleRate; }

// Scales to the given peak so that every effect sits at a steady loudness.
Samples Normalised(Samples samples, double peak) {
  double top = 0.0;
  for (double s : samples) top = std::max(top, std::abs(s));
  if (top > 0.0)
    for (double& s : samples) s *= peak / top;
  return samples;
}

// A repeatable noise source, so that the build makes the same files each time.
class Noise {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return double(state_ >> 11) / double(1ull << 53) * 2.0 - 1.0;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Adds a bright, brassy note (odd and even harmonics falling off gently).
void AddBrass(Samples& out, double start, double length, double freq) {
  const std::size_t first = Frames(start);
  for (std::size_t i = 0; i < Frames(length) && first + i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double attack = std::min(1.0, t / 0.006);
    const double release = std::min(1.0, (length - t) / 0.03);
    double v = 0.0;
    for (int k = 1; k <= 7; ++k) v += std::sin(kTwoPi * freq * k * t) / (k * 0.8 + 0.2);
    out[first + i] += v * attack * release * std::exp(-t * 1.5);
  }
}

// Adds a struck bell: a few inharmonic partials, each dying away on its own.
void AddBell(Samples& out, double start, double freq, int partials, double decay) {
  static constexpr double kRatio[] = {1.0, 2.76, 5.40, 8.93, 13.34};
  static constexpr double kLevel[] = {1.0, 0.45, 0.25, 0.14, 0.08};
  const std::size_t first = Frames(start);
  for (std::size_t i = 0; first + i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double attack = std::min(1.0, t / 0.002);
    double v = 0.0;
    for (int p = 0; p < partials && freq * kRatio[p] < kHighestHz; ++p)
      v += kLevel[p] * std::sin(kTwoPi * freq * kRatio[p] * t) * std::exp(-t * (1.0 + p) / decay);
    out[first + i] += v * attack;
  }
}

double NoteHz(int midiKey) { return 440.0 * std::pow(2.0, (midiKey - 69) / 12.0); }

}  // namespace

// A quick rising major arpeggio, its top note held: the level has risen.
Samples LevelUpFanfare() {
  Samples out(Frames(0.72));
  const int keys[] = {69, 73, 76, 81};  // A4 C#5 E5 A5
  for (int n = 0; n < 3; ++n) AddBrass(out, 0.08 * n, 0.09, NoteHz(keys[n]));
  AddBrass(out, 0.24, 0.48, NoteHz(keys[3]));
  AddBrass(out, 0.24, 0.48, NoteHz(keys[2]));
  return Normalised(out, 0.7);
}

// A low sine falling in pitch with a short dull knock of noise on top.
Samples LandingThud() {
  Samples out(Frames(0.2));
  Noise noise;
  double phase = 0.0, muffled = 0.0, rumble = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    phase += kTwoPi * (45.0 + 110.0 * std::exp(-t / 0.04)) / kSampleRate;
    muffled += 0.04 * (noise.Next() - muffled);  // two one-pole low-passes
    rumble += 0.04 * (muffled - rumble);
    const double fadeOut = std::min(1.0, (0.2 - t) / 0.02);
    out[i] = (std::sin(phase) * std::exp(-t / 0.06) + 12.0 * rumble * std::exp(-t / 0.015)) * fadeOut;
  }
  return Normalised(out, 0.75);
}

// Very short, so that it stays clear even at the fastest fall.
Samples FallStepClick() {
  Samples out(Frames(0.03));
  Noise noise;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    out[i] = (std::sin(kTwoPi * 1900.0 * t) + 0.3 * noise.Next()) * std::exp(-t / 0.004);
  }
  return Normalised(out, 0.45);
}

// More rows: more notes climbing higher, more partials and a longer ring.
Samples RowsChime(int rows) {
  rows = std::clamp(rows, 1, 4);
  const int keys[] = {76, 81, 84, 88, 93};  // E5 A5 C6 E6 A6
  const double decay = 0.12 + 0.05 * rows;
  Samples out(Frames(std::min(0.95, 0.07 * rows + 0.22 + 0.12 * rows)));
  for (int n = 0; n <= rows; ++n) AddBell(out, 0.07 * n, NoteHz(keys[n]), 1 + rows, decay);
  const std::size_t fade = Frames(0.03);
  for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= double(i) / double(fade);
  return Normalised(out, 0.7);
}

}  // namespace soundgen
