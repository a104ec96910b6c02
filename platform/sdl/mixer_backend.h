#pragma once
// What the multimedia services need from a sound mixer. The real one is
// SDL2_mixer; tests put a recorder in its place.
#include <string>

namespace kolbex {

class MixerBackend {
 public:
  virtual ~MixerBackend() = default;
  // Opens the audio device; false when there is none.
  virtual bool OpenAudio() = 0;
  // Starts a wav on the one effect channel, cutting the effect still sounding.
  virtual bool PlayEffect(const std::string& path) = 0;
  // A tune is loaded, played and freed by its path.
  virtual bool LoadTune(const std::string& path) = 0;
  // Plays a loaded tune from its beginning, in place of any tune sounding.
  virtual bool PlayTune(const std::string& path) = 0;
  // Stops the tune if it sounds, then frees it.
  virtual void FreeTune(const std::string& path) = 0;
};

}  // namespace kolbex
