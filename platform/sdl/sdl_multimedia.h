#pragma once
// The multimedia services: wav effects and the music commands, carried out by
// a mixer (SDL2_mixer unless a test gives another). The audio device is opened
// on the first effect or command, so a game with sounds off never touches it.
#include <memory>
#include <set>
#include <string>

#include "core/ports.h"
#include "platform/sdl/mixer_backend.h"

namespace kolbex {

// The answers of SendCommand; the game ignores them.
enum MusicError : int {
  kMusicOk = 0,
  kUnknownCommand = 1,
  kAlreadyOpen = 2,  // "open" of a tune that is open
  kNotOpen = 3,      // "close" of a tune that is not
  kNoAudio = 4,
  kCannotLoad = 5,
  kCannotPlay = 6,
};

class SdlMultimedia : public Multimedia {
 public:
  SdlMultimedia();
  explicit SdlMultimedia(std::unique_ptr<MixerBackend> mixer);

  void PlayEffect(const std::string& fullPath) override;
  int SendCommand(const std::string& command) override;

 private:
  bool AudioReady();
  int Open(const std::string& path);
  int Play(const std::string& path);
  int Close(const std::string& path);

  std::unique_ptr<MixerBackend> mixer_;
  enum class Audio { Unopened, Ready, Failed } audio_ = Audio::Unopened;
  std::set<std::string> openTunes_;
};

}  // namespace kolbex
