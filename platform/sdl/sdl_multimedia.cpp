#include "platform/sdl/sdl_multimedia.h"

#include <utility>

#include "platform/sdl/music_command.h"
#include "platform/sdl/sdl_mixer_backend.h"

namespace kolbex {

SdlMultimedia::SdlMultimedia() : SdlMultimedia(MakeSdlMixerBackend()) {}

SdlMultimedia::SdlMultimedia(std::unique_ptr<MixerBackend> mixer) : mixer_(std::move(mixer)) {}

// A device that failed once is not tried again: the game would stall on it at
// every fall step.
bool SdlMultimedia::AudioReady() {
  if (audio_ == Audio::Unopened) audio_ = mixer_->OpenAudio() ? Audio::Ready : Audio::Failed;
  return audio_ == Audio::Ready;
}

// Sound must never stop the game, so every failure here is swallowed.
void SdlMultimedia::PlayEffect(const std::string& fullPath) {
  try {
    if (AudioReady()) mixer_->PlayEffect(fullPath);
  } catch (...) {
  }
}

int SdlMultimedia::SendCommand(const std::string& command) {
  try {
    const auto parsed = ParseMusicCommand(command);
    if (!parsed) return kUnknownCommand;
    switch (parsed->verb) {
      case MusicCommand::Verb::Open: return Open(parsed->path);
      case MusicCommand::Verb::Play: return Play(parsed->path);
      case MusicCommand::Verb::Close: return Close(parsed->path);
    }
  } catch (...) {  // out of memory on the way
  }
  return kCannotPlay;
}

int SdlMultimedia::Open(const std::string& path) {
  if (openTunes_.contains(path)) return kAlreadyOpen;
  if (!AudioReady()) return kNoAudio;
  if (!mixer_->LoadTune(path)) return kCannotLoad;
  openTunes_.insert(path);
  return kMusicOk;
}

int SdlMultimedia::Play(const std::string& path) {
  if (!openTunes_.contains(path))
    if (const int error = Open(path)) return error;
  return mixer_->PlayTune(path) ? kMusicOk : kCannotPlay;
}

int SdlMultimedia::Close(const std::string& path) {
  if (!openTunes_.erase(path)) return kNotOpen;
  mixer_->FreeTune(path);
  return kMusicOk;
}

}  // namespace kolbex
