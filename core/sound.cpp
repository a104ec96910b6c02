#include "core/kolbex.h"

namespace kolbex {

namespace {

constexpr std::string_view kTune = "Sound\\Kolbex32.mid";

}  // namespace

void Kolbex::PlayEffect(std::string_view name) {
  if (!SoundOn) return;
  ports_.media.PlayEffect(FullPath(name));
}

// The caller decides whether sounds are on; a folder with a blank anywhere in
// its path gets the tune's path quoted, or the device would see two words.
void Kolbex::SendMusicCommand(std::string_view verb) {
  const std::string path = FullPath(kTune);
  std::string command(verb);
  if (programFolder_.find(' ') != std::string::npos)
    command += '"' + path + '"';
  else
    command += path;
  ports_.media.SendCommand(command);
}

}  // namespace kolbex
