// The tune and every effect summed as the game's mixer sums them. SDL2_mixer
// clamps a sum beyond full scale, and a clamped sample crackles, so no effect
// may reach full scale over the tune, whatever moment it starts at.
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_mixer_backend.h"

namespace kolbex {
namespace {

namespace fs = std::filesystem;
using Samples = std::vector<std::int16_t>;

constexpr int kMaxVolume = 128;
// SDL2_mixer sets FluidSynth's gain to this at full music volume, and in
// proportion to the music volume below it.
constexpr double kFullVolumeGain = 1.2;
constexpr double kFullScale = 32768.0;
const double kCeiling = kFullScale * std::pow(10.0, -0.5 / 20.0);  // -0.5 dBFS
// Effect starts every 0.11 s over the whole tune; a prime stride meets every
// phase of the mixer's 1024-frame blocks.
constexpr std::size_t kStride = 4999;

std::string SoundFolder() {
  const char* folder = std::getenv("KOLBEX_PROGRAM_DIR");
  return folder ? std::string(folder) + "/Sound" : "Sound";
}

double Decibels(double level) { return 20.0 * std::log10(level / kFullScale); }

// The tune as FluidSynth renders it for the mixer: 16-bit stereo frames at
// the mixer's rate, with the game's soundfont. A tune still playing after
// twice its longest fails the test instead of rendering for ever.
Samples RenderTune(double gain) {
  constexpr int kLongestSeconds = 2 * 150;
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", kMixRate);
  fluid_synth_t* synth = new_fluid_synth(settings);
  fluid_player_t* player = new_fluid_player(synth);
  Samples tune;
  const std::string path = SoundFolder() + "/Kolbex32.mid";
  if (fluid_synth_sfload(synth, kSoundFont, 1) != FLUID_FAILED && fluid_player_add(player, path.c_str()) == FLUID_OK) {
    fluid_synth_set_gain(synth, float(gain));
    fluid_player_play(player);
    Samples block(2 * 1024);
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
      if (tune.size() >= std::size_t(2 * kMixRate * kLongestSeconds)) {
        ADD_FAILURE() << "the tune still played after " << kLongestSeconds << " s";
        break;
      }
      fluid_synth_write_s16(synth, int(block.size() / 2), block.data(), 0, 2, block.data(), 1, 2);
      tune.insert(tune.end(), block.begin(), block.end());
    }
  }
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return tune;
}

// A generated effect (16-bit mono after the 44-byte header) at the effect
// channel's volume, scaled as SDL scales it: times the volume over 128,
// rounded toward zero. SDL's conversion to stereo can only make a sample
// smaller, so the sums below are never lower than the mixer's.
Samples Effect(int n) {
  std::ifstream in(SoundFolder() + "/Sound" + std::to_string(n) + ".wav", std::ios::binary);
  const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
  Samples effect;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    const auto sample = std::int16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
    effect.push_back(std::int16_t(sample * kEffectVolume / kMaxVolume));
  }
  return effect;
}

int Peak(const Samples& samples) {
  int peak = 0;
  for (int s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

double Rms(const Samples& samples) {
  double sum = 0;
  for (double s : samples) sum += s * s;
  return std::sqrt(sum / double(samples.size()));
}

struct Mixed {
  int peak = 0;  // before the clamp
  long clamped = 0;
  int starts = 0, clippingStarts = 0;
};

// Adds the effect, on both channels, to the tune from frame `start` on; past
// the tune's end the effect sounds alone.
void MixAt(const Samples& tune, const Samples& effect, std::size_t start, Mixed& mixed) {
  for (std::size_t i = 0; i < effect.size(); ++i)
    for (std::size_t channel = 0; channel < 2; ++channel) {
      const std::size_t at = 2 * (start + i) + channel;
      const int sum = (at < tune.size() ? tune[at] : 0) + effect[i];
      if (sum > 32767 || sum < -32768) ++mixed.clamped;
      mixed.peak = std::max(mixed.peak, std::abs(sum));
    }
}

TEST(MixHeadroom, NoEffectReachesFullScaleOverTheTuneAndTheTuneKeepsItsLoudness) {
  const Samples tune = RenderTune(kFullVolumeGain * kMusicVolume / kMaxVolume);
  const Samples fullVolume = RenderTune(kFullVolumeGain);
  ASSERT_FALSE(tune.empty());
  const int tunePeak = Peak(tune);
  std::printf("tune: peak %.2f dBFS, RMS %.2f dBFS (%.2f dBFS at full music volume)\n", Decibels(tunePeak),
              Decibels(Rms(tune)), Decibels(Rms(fullVolume)));
  EXPECT_GE(Decibels(Rms(tune)), Decibels(Rms(fullVolume)) - 6.0) << "the tune has become too quiet";

  for (int n = 1; n <= 7; ++n) {
    const Samples effect = Effect(n);
    ASSERT_FALSE(effect.empty()) << n;
    Mixed mixed;
    for (std::size_t start = 0; 2 * start < tune.size(); start += kStride) {
      const long before = mixed.clamped;
      MixAt(tune, effect, start, mixed);
      ++mixed.starts;
      mixed.clippingStarts += mixed.clamped > before;
    }
    const int effectPeak = Peak(effect);
    std::printf("Sound%d: peak %.2f dBFS; over the tune: peak %.2f dBFS, %ld clamped samples at %d of %d starts\n",
                n, Decibels(effectPeak), Decibels(mixed.peak), mixed.clamped, mixed.clippingStarts, mixed.starts);
    // The sum of the two peaks bounds every alignment, also those not tried.
    EXPECT_LE(tunePeak + effectPeak, kCeiling) << "Sound" << n << " can clip at some moment of the tune";
    EXPECT_LE(mixed.peak, kCeiling) << "Sound" << n;
    EXPECT_EQ(mixed.clamped, 0) << "Sound" << n;
  }
}

// Sets an environment variable for the scope's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// What the game's mixer sends to the audio device once `play` has started a
// sound: `frames` stereo frames from its first sample that is not silent.
// SDL's disk driver writes them to a file, mixing as fast as it can.
Samples Heard(const std::function<void(MixerBackend&)>& play, std::size_t frames) {
  const fs::path file = fs::temp_directory_path() / ("kolbex-heard-" + std::to_string(::getpid()) + ".raw");
  {
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk"), output("SDL_DISKAUDIOFILE", file.string()),
        noDelay("SDL_DISKAUDIODELAY", "0");
    auto mixer = MakeSdlMixerBackend();
    if (!mixer->OpenAudio()) return {};
    play(*mixer);
    const auto needed = fs::file_size(file) + (frames + 4096) * 4;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fs::file_size(file) < needed && std::chrono::steady_clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(fs::file_size(file), needed) << "bytes the disk audio driver wrote within 30 s";
  }
  Samples heard;
  {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    heard.resize(bytes.size() / 2);
    std::copy_n(bytes.data(), heard.size() * 2, reinterpret_cast<char*>(heard.data()));
  }
  fs::remove(file);
  const auto first = std::find_if(heard.begin(), heard.end(), [](std::int16_t s) { return s != 0; }) - heard.begin();
  const std::size_t from = std::size_t(first) & ~std::size_t(1);
  return Samples(heard.begin() + std::ptrdiff_t(from),
                 heard.begin() + std::ptrdiff_t(std::min(heard.size(), from + 2 * frames)));
}

// The figures above hold only if the game's mixer plays at those volumes.
TEST(MixHeadroom, TheMixerPlaysAtTheseVolumes) {
  const std::string sounds = SoundFolder();
  const Samples landing = Heard([&](MixerBackend& mixer) { mixer.PlayEffect(sounds + "/Sound2.wav"); }, kMixRate / 2);
  ASSERT_FALSE(landing.empty());
  // SDL's conversion to stereo may round a sample down by one.
  EXPECT_NEAR(Peak(landing), Peak(Effect(2)), 2);

  constexpr std::size_t kFrames = 4 * kMixRate;
  const Samples heard = Heard(
      [&](MixerBackend& mixer) {
        mixer.LoadTune(sounds + "/Kolbex32.mid");
        mixer.PlayTune(sounds + "/Kolbex32.mid");
      },
      kFrames);
  ASSERT_EQ(heard.size(), 2 * kFrames);
  const Samples tune = RenderTune(kFullVolumeGain * kMusicVolume / kMaxVolume);
  const auto first = std::find_if(tune.begin(), tune.end(), [](std::int16_t s) { return s != 0; });
  ASSERT_GE(tune.end() - first, std::ptrdiff_t(2 * kFrames));
  const Samples rendered(first, first + std::ptrdiff_t(2 * kFrames));
  EXPECT_NEAR(Decibels(Rms(heard)), Decibels(Rms(rendered)), 0.5);
}

}  // namespace
}  // namespace kolbex
