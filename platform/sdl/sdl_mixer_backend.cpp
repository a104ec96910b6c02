#include "platform/sdl/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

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

// The library and the forty it pulls in are loaded on the first sound, not at
// start-up: a game with sounds off starts as fast as a bare window and never
// touches the audio device.
#define KOLBEX_MIXER_CALLS(X)                                                                          \
  X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetError) X(Mix_OpenAudio) X(Mix_Init) X(Mix_Quit) \
  X(Mix_CloseAudio) X(Mix_AllocateChannels) X(Mix_HaltChannel) X(Mix_HaltMusic) X(Mix_LoadWAV)       \
  X(Mix_FreeChunk) X(Mix_PlayChannel) X(Mix_SetSoundFonts) X(Mix_LoadMUS) X(Mix_FreeMusic) X(Mix_PlayMusic)

struct MixerLibrary {
#define KOLBEX_DECLARE(name) decltype(&::name) name = nullptr;
  KOLBEX_MIXER_CALLS(KOLBEX_DECLARE)
#undef KOLBEX_DECLARE

  // False, with nothing loaded, when the library or one of its calls is missing.
  bool Load() {
    void* library = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    // The handle stays open for the rest of the run, as a linked library would.
#define KOLBEX_LOOK_UP(name) name = reinterpret_cast<decltype(name)>(::dlsym(library, #name));
    KOLBEX_MIXER_CALLS(KOLBEX_LOOK_UP)
#undef KOLBEX_LOOK_UP
#define KOLBEX_FOUND(name) &&name
    return true KOLBEX_MIXER_CALLS(KOLBEX_FOUND);
#undef KOLBEX_FOUND
  }
};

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
  void Report(Failure kind, const char* what, const char* why);
  Mix_Chunk* Effect(const std::string& path);

  MixerLibrary mix_;
  std::string soundFont_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> effects_;
  std::map<std::string, Mix_Music*> tunes_;
  std::set<Failure> reported_;
};

SdlMixerBackend::~SdlMixerBackend() {
  if (!open_) return;
  mix_.Mix_HaltChannel(-1);
  mix_.Mix_HaltMusic();
  for (auto& [path, tune] : tunes_) mix_.Mix_FreeMusic(tune);
  for (auto& [path, chunk] : effects_) mix_.Mix_FreeChunk(chunk);
  mix_.Mix_CloseAudio();
  mix_.Mix_Quit();
  mix_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::Report(Failure kind, const char* what, const char* why) {
  if (!reported_.insert(kind).second) return;
  std::fprintf(stderr, "Kolbex32: %s: %s\n", what, why);
}

bool SdlMixerBackend::OpenAudio() {
  if (open_) return true;
  if (!mix_.SDL_InitSubSystem && !mix_.Load()) {
    mix_ = {};
    Report(Failure::NoAudio, "no sound", "the SDL2_mixer library cannot be loaded");
    return false;
  }
  if (mix_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Report(Failure::NoAudio, "no sound", mix_.SDL_GetError());
    return false;
  }
  if (mix_.Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    Report(Failure::NoAudio, "no sound", mix_.SDL_GetError());
    mix_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix_.Mix_Init(MIX_INIT_MID);
  mix_.Mix_AllocateChannels(1);
  open_ = true;
  return true;
}

// Effects are kept once loaded; one that fails is tried again next time, in
// case the file appears.
Mix_Chunk* SdlMixerBackend::Effect(const std::string& path) {
  if (const auto found = effects_.find(path); found != effects_.end()) return found->second;
  Mix_Chunk* chunk = mix_.Mix_LoadWAV(path.c_str());
  if (chunk) effects_.emplace(path, chunk);
  return chunk;
}

bool SdlMixerBackend::PlayEffect(const std::string& path) {
  if (!open_) return false;
  Mix_Chunk* chunk = Effect(path);
  if (!chunk || mix_.Mix_PlayChannel(kEffectChannel, chunk, 0) < 0) {
    Report(Failure::Effect, "cannot play a sound effect", mix_.SDL_GetError());
    return false;
  }
  return true;
}

bool SdlMixerBackend::LoadTune(const std::string& path) {
  if (!open_ || tunes_.contains(path)) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(soundFont_, error)) {
    Report(Failure::NoSoundFont, "the tune stays silent", (soundFont_ + " is missing").c_str());
    return false;
  }
  mix_.Mix_SetSoundFonts(soundFont_.c_str());
  Mix_Music* tune = mix_.Mix_LoadMUS(path.c_str());
  if (!tune) {
    Report(Failure::TuneLoad, "cannot load the tune", mix_.SDL_GetError());
    return false;
  }
  tunes_.emplace(path, tune);
  return true;
}

bool SdlMixerBackend::PlayTune(const std::string& path) {
  const auto found = tunes_.find(path);
  if (found == tunes_.end()) return false;
  if (mix_.Mix_PlayMusic(found->second, 0) != 0) {
    Report(Failure::TunePlay, "cannot play the tune", mix_.SDL_GetError());
    return false;
  }
  return true;
}

void SdlMixerBackend::FreeTune(const std::string& path) {
  const auto found = tunes_.find(path);
  if (found == tunes_.end()) return;
  mix_.Mix_FreeMusic(found->second);  // halts it first when it sounds
  tunes_.erase(found);
}

}  // namespace

std::unique_ptr<MixerBackend> MakeSdlMixerBackend(std::string soundFont) {
  return std::make_unique<SdlMixerBackend>(std::move(soundFont));
}

}  // namespace kolbex
