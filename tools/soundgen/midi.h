#pragma once
// Writes Standard MIDI Files of format 1.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

using Tick = std::uint32_t;

class MidiTrack {
 public:
  void Name(std::string_view name);
  void Tempo(Tick tick, int beatsPerMinute);
  void TimeSignature(Tick tick, int beats, int beatUnit);
  void Program(Tick tick, int channel, int program);
  void Control(Tick tick, int channel, int controller, int value);
  void Note(Tick tick, Tick length, int channel, int key, int velocity);
  // The track lasts at least to here.
  void EndAt(Tick tick) { end_ = std::max(end_, tick); }
  std::vector<std::uint8_t> Bytes() const;

 private:
  struct Event {
    Tick tick;
    int order;  // at one tick: note-offs first, so a struck-again note sounds
    std::vector<std::uint8_t> data;
  };
  void Add(Tick tick, int order, std::vector<std::uint8_t> data);
  std::vector<Event> events_;
  Tick end_ = 0;
};

bool WriteMidi(const std::string& path, const std::vector<MidiTrack>& tracks, int ticksPerQuarter);

}  // namespace soundgen
