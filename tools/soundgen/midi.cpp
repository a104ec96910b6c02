/*
 * Builds Standard MIDI File tracks event by event and writes them out. Each MidiTrack method
 * encodes one message as an Event with an absolute tick and a sort order, and Add stretches the
 * track's end to cover it. Bytes sorts the events, turns their ticks into variable-length deltas
 * and closes with an end-of-track event. WriteMidi then writes the header chunk and one MTrk chunk
 * per track, in big-endian order.
 */
#include "tools/soundgen/midi.h"

#include <algorithm>
#include <bit>
#include <fstream>

namespace soundgen {

namespace {

// Emits seven bits per byte, the most significant group first, with the top bit set on all but the
// last byte: 200 splits into the groups 0x48 and 0x01 and comes out as 0x81 0x48.
void PutVarLength(std::vector<std::uint8_t>& out, Tick value) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = std::uint8_t(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (n-- > 0) out.push_back(std::uint8_t(groups[n] | (n > 0 ? 0x80 : 0)));
}

void PutBigEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.put(char((value >> (8 * i)) & 0xFF));
}

std::uint8_t Byte(int value) { return std::uint8_t(std::clamp(value, 0, 127)); }

}  // namespace

void MidiTrack::Add(Tick tick, int order, std::vector<std::uint8_t> data) {
  events_.push_back({tick, order, std::move(data)});
  EndAt(tick);
}

void MidiTrack::Name(std::string_view name) {
  std::vector<std::uint8_t> data{0xFF, 0x03};
  PutVarLength(data, Tick(name.size()));
  data.insert(data.end(), name.begin(), name.end());
  Add(0, 0, std::move(data));
}

void MidiTrack::Tempo(Tick tick, int beatsPerMinute) {
  // Microseconds per quarter note: 140 beats per minute gives 60000000 / 140 = 428571.
  const std::uint32_t micros = 60'000'000u / std::uint32_t(beatsPerMinute);
  Add(tick, 0, {0xFF, 0x51, 0x03, std::uint8_t(micros >> 16), std::uint8_t(micros >> 8), std::uint8_t(micros)});
}

void MidiTrack::TimeSignature(Tick tick, int beats, int beatUnit) {
  // The denominator is stored as a power of two, so 4 becomes 2; 24 and 8 are the MIDI clocks per
  // metronome click and the thirty-seconds per quarter.
  const auto power = std::uint8_t(std::countr_zero(unsigned(beatUnit)));
  Add(tick, 0, {0xFF, 0x58, 0x04, std::uint8_t(beats), power, 24, 8});
}

void MidiTrack::Program(Tick tick, int channel, int program) {
  Add(tick, 1, {std::uint8_t(0xC0 | channel), Byte(program)});
}

void MidiTrack::Control(Tick tick, int channel, int controller, int value) {
  Add(tick, 1, {std::uint8_t(0xB0 | channel), Byte(controller), Byte(value)});
}

void MidiTrack::Note(Tick tick, Tick length, int channel, int key, int velocity) {
  Add(tick, 2, {std::uint8_t(0x90 | channel), Byte(key), Byte(velocity)});
  Add(tick + length, 0, {std::uint8_t(0x80 | channel), Byte(key), 0});
}

std::vector<std::uint8_t> MidiTrack::Bytes() const {
  std::vector<Event> sorted = events_;
  // Stable, so events with equal tick and order keep the order they were added in; at one tick,
  // meta events and note-offs (0) precede program and controller changes (1), which precede
  // note-ons (2).
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
  std::vector<std::uint8_t> out;
  Tick now = 0;
  for (const Event& e : sorted) {
    PutVarLength(out, e.tick - now);
    now = e.tick;
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  // Add keeps end_ at or above every event's tick, so this delta cannot wrap.
  PutVarLength(out, end_ - now);
  out.insert(out.end(), {0xFF, 0x2F, 0x00});
  return out;
}

bool WriteMidi(const std::string& path, const std::vector<MidiTrack>& tracks, int ticksPerQuarter) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write("MThd", 4);
  PutBigEndian(out, 6, 4);
  PutBigEndian(out, 1, 2);  // format 1: tracks play together
  PutBigEndian(out, std::uint32_t(tracks.size()), 2);
  PutBigEndian(out, std::uint32_t(ticksPerQuarter), 2);
  for (const MidiTrack& track : tracks) {
    const auto bytes = track.Bytes();
    out.write("MTrk", 4);
    PutBigEndian(out, std::uint32_t(bytes.size()), 4);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return bool(out);
}

}  // namespace soundgen
