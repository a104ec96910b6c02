#include "platform/sdl/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace kolbex {

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;  // about 23 ms
constexpr int kEffectChannel = 0;

enum class Failure { NoAudio, Effect, NoSoundFont, TuneLoad, TunePlay };

class SdlMixerBackend : public MixerBackend {
 public:
  explicit SdlMixerBackend(std::string soundFont) : soundFont_(std::move(soundFont)) {}
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool OpenAudio() override;
  bool PlayEffect(const std::string& path) override;
  bool LoadTune(const std::string& path) override;
  bool PlayTune(const std::string& path) override;
  void FreeTune(const std::string& path) override;

 private:
  void Report(Failure kind, const char* what);
  Mix_Chunk* Effect(const std::string& path);

  std::string soundFont_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> effects_;
  std::map<std::string, Mix_Music*> tunes_;
  std::set<Failure> reported_;
};

SdlMixerBackend::~SdlMixerBackend() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [path, tune] : tunes_) Mix_FreeMusic(tune);
  for (auto& [path, chunk] : effects_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::Report(Failure kind, const char* what) {
  if (!reported_.insert(kind).second) return;
  std::fprintf(stderr, "Kolbex32: %s: %s\n", what, SDL_GetError());
}

bool SdlMixerBackend::OpenAudio() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Report(Failure::NoAudio, "no sound");
    return false;
  }
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    Report(Failure::NoAudio, "no sound");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_MID);
  Mix_AllocateChannels(1);
  open_ = true;
  return true;
}

// Effects are kept once loaded; one that fails is tried again next time, in
// case the file appears.
Mix_Chunk* SdlMixerBackend::Effect(const std::string& path) {
  if (const auto found = effects_.find(path); found != effects_.end()) return found->second;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk) effects_.emplace(path, chunk);
  return chunk;
}

bool SdlMixerBackend::PlayEffect(const std::string& path) {
  if (!open_) return false;
  Mix_Chunk* chunk = Effect(path);
  if (!chunk || Mix_PlayChannel(kEffectChannel, chunk, 0) < 0) {
    Report(Failure::Effect, "cannot play a sound effect");
    return false;
  }
  return true;
}

bool SdlMixerBackend::LoadTune(const std::string& path) {
  if (!open_ || tunes_.contains(path)) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(soundFont_, error)) {
    SDL_SetError("%s is missing", soundFont_.c_str());
    Report(Failure::NoSoundFont, "the tune stays silent");
    return false;
  }
  Mix_SetSoundFonts(soundFont_.c_str());
  Mix_Music* tune = Mix_LoadMUS(path.c_str());
  if (!tune) {
    Report(Failure::TuneLoad, "cannot load the tune");
    return false;
  }
  tunes_.emplace(path, tune);
  return true;
}

bool SdlMixerBackend::PlayTune(const std::string& path) {
  const auto found = tunes_.find(path);
  if (found == tunes_.end()) return false;
  if (Mix_PlayMusic(found->second, 0) != 0) {
    Report(Failure::TunePlay, "cannot play the tune");
    return false;
  }
  return true;
}

void SdlMixerBackend::FreeTune(const std::string& path) {
  const auto found = tunes_.find(path);
  if (found == tunes_.end()) return;
  Mix_FreeMusic(found->second);  // halts it first when it sounds
  tunes_.erase(found);
}

}  // namespace

std::unique_ptr<MixerBackend> MakeSdlMixerBackend(std::string soundFont) {
  return std::make_unique<SdlMixerBackend>(std::move(soundFont));
}

}  // namespace kolbex
