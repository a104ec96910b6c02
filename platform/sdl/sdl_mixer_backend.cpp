#include "platform/sdl/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace kolbex {

namespace {

constexpr int kBufferFrames = 1024;  // about 23 ms
constexpr int kEffectChannel = 0;

// Larger sound files count as unplayable: the mixer reads a file whole, and a
// huge one would stall the game and take gigabytes. Ours are under 100 kB.
constexpr off_t kLargestEffect = off_t(16) << 20;
constexpr off_t kLargestTune = off_t(4) << 20;

enum class Failure { NoAudio, Effect, NoSoundFont, TuneLoad, TunePlay };

// The library and the forty it pulls in are loaded on the first sound, not at
// start-up: a game with sounds off starts as fast as a bare window and never
// touches the audio device.
#define KOLBEX_MIXER_CALLS(X)                                                                          \
  X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_SetError)             \
  X(SDL_RWFromFP) X(Mix_OpenAudio) X(Mix_Init) X(Mix_Quit) X(Mix_CloseAudio) X(Mix_AllocateChannels)   \
  X(Mix_HaltChannel) X(Mix_HaltMusic) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_PlayChannel)            \
  X(Mix_SetSoundFonts) X(Mix_LoadMUSType_RW) X(Mix_FreeMusic) X(Mix_PlayMusic) X(Mix_Volume)           \
  X(Mix_VolumeMusic)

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
  SDL_RWops* OpenSoundFile(const std::string& path, off_t largest);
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
  // Otherwise SDL turns SIGINT and SIGTERM into a quit event that nothing
  // reads, and neither a kill nor a logout could end the game any more.
  mix_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (mix_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Report(Failure::NoAudio, "no sound", mix_.SDL_GetError());
    return false;
  }
  if (mix_.Mix_OpenAudio(kMixRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    Report(Failure::NoAudio, "no sound", mix_.SDL_GetError());
    mix_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix_.Mix_Init(MIX_INIT_MID);
  mix_.Mix_AllocateChannels(1);
  mix_.Mix_Volume(kEffectChannel, kEffectVolume);
  mix_.Mix_VolumeMusic(kMusicVolume);
  open_ = true;
  return true;
}

// Only a regular file of at most `largest` bytes is read: opening a FIFO would
// wait for a writer, and SDL would take a folder for a file of absurd length
// and crash on it. The open never waits, and type and size are tested on the
// open descriptor that SDL then reads, so a file swapped after the test is
// never read. Null, with SDL's error set, for anything else.
SDL_RWops* SdlMixerBackend::OpenSoundFile(const std::string& path, off_t largest) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    mix_.SDL_SetError("%s: %s", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    mix_.SDL_SetError("%s is not a regular file", path.c_str());
    return nullptr;
  }
  if (info.st_size > largest) {
    ::close(fd);
    mix_.SDL_SetError("%s is larger than %lld MiB", path.c_str(), static_cast<long long>(largest >> 20));
    return nullptr;
  }
  // O_NONBLOCK changes nothing for the reads of a regular file.
  FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    mix_.SDL_SetError("%s: %s", path.c_str(), std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  SDL_RWops* source = mix_.SDL_RWFromFP(file, SDL_TRUE);
  if (!source) std::fclose(file);
  return source;
}

// Effects are kept once loaded; one that fails is tried again next time, in
// case the file appears.
Mix_Chunk* SdlMixerBackend::Effect(const std::string& path) {
  if (const auto found = effects_.find(path); found != effects_.end()) return found->second;
  SDL_RWops* source = OpenSoundFile(path, kLargestEffect);
  if (!source) return nullptr;
  Mix_Chunk* chunk = mix_.Mix_LoadWAV_RW(source, 1);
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
  SDL_RWops* source = OpenSoundFile(path, kLargestTune);
  Mix_Music* tune = source ? mix_.Mix_LoadMUSType_RW(source, MUS_MID, 1) : nullptr;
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
