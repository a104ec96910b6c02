// The generated sound files: valid wav effects and a tune of the right length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The generated Sound folder under KOLBEX_PROGRAM_DIR, or a relative Sound folder when the
// variable is unset.
std::string SoundFolder() {
  const char* folder = std::getenv("KOLBEX_PROGRAM_DIR");
  return folder ? std::string(folder) + "/Sound" : "Sound";
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives an empty vector.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Reads n bytes at `at` as an unsigned number, least significant first: bytes 0x44 0xAC give
// 0xAC44, which is 44100. b.at throws when it reads past the end.
std::uint32_t LittleEndian(const Bytes& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b.at(at + std::size_t(i));
  return v;
}

// Same, most significant first: bytes 0x01 0xE0 give 480.
std::uint32_t BigEndian(const Bytes& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + std::size_t(i));
  return v;
}

// False, without reading past the end, when fewer than four bytes remain at `at`.
bool TagAt(const Bytes& b, std::size_t at, const char* tag) {
  return b.size() >= at + 4 && std::equal(tag, tag + 4, b.begin() + std::ptrdiff_t(at));
}

struct Wav {
  double seconds = 0;
  Bytes data;
};

// Checks the canonical layout that the generator writes and returns the sound.
Wav ReadWav(const std::string& path) {
  const Bytes b = ReadAll(path);
  Wav wav;
  EXPECT_GE(b.size(), 44u) << path;
  // A file that is too short returns an empty Wav after the failure, so the reads at fixed offsets
  // below cannot throw.
  if (b.size() < 44) return wav;
  EXPECT_TRUE(TagAt(b, 0, "RIFF") && TagAt(b, 8, "WAVE") && TagAt(b, 12, "fmt ") && TagAt(b, 36, "data")) << path;
  EXPECT_EQ(LittleEndian(b, 4, 4), b.size() - 8) << path;
  EXPECT_EQ(LittleEndian(b, 16, 4), 16u) << path;
  EXPECT_EQ(LittleEndian(b, 20, 2), 1u) << path << ": PCM";
  EXPECT_EQ(LittleEndian(b, 22, 2), 1u) << path << ": mono";
  const std::uint32_t rate = LittleEndian(b, 24, 4);
  EXPECT_TRUE(rate == 22050 || rate == 44100) << path;
  EXPECT_EQ(LittleEndian(b, 34, 2), 16u) << path;
  EXPECT_EQ(LittleEndian(b, 40, 4), b.size() - 44) << path << ": data length";
  wav.data.assign(b.begin() + 44, b.end());
  // Samples are 16-bit mono, two bytes each: 44100 data bytes at 22050 Hz make one second.
  wav.seconds = double(wav.data.size()) / 2.0 / rate;
  return wav;
}

TEST(SoundFiles, EffectsAreShortDistinctMonoWavs) {
  std::vector<Wav> effects;
  for (int n = 1; n <= 7; ++n) {
    effects.push_back(ReadWav(SoundFolder() + "/Sound" + std::to_string(n) + ".wav"));
    EXPECT_GT(effects.back().seconds, 0.0) << n;
    EXPECT_LT(effects.back().seconds, 1.0) << n;
  }
  std::set<Bytes> distinct;
  for (const Wav& w : effects) distinct.insert(w.data);
  EXPECT_EQ(distinct.size(), 7u);
  // The fall step comes often, so its click is the shortest sound of all.
  for (int n = 0; n < 7; ++n)
    if (n != 2) {
      // effects[n] holds Sound(n+1).wav, so index 2 is Sound3.wav.
      EXPECT_LT(effects[2].seconds, effects[std::size_t(n)].seconds);
    }
  // The more rows cleared, the longer the chime.
  for (int n = 3; n < 6; ++n) EXPECT_LT(effects[std::size_t(n)].seconds, effects[std::size_t(n + 1)].seconds);
}

// What the tune holds, read back from its bytes.
struct Tune {
  std::uint32_t format = 0, division = 0;
  std::size_t tracks = 0;
  std::map<std::uint32_t, std::uint32_t> tempos;  // tick -> microseconds a quarter
  std::uint32_t endTick = 0;
  std::set<int> noteChannels, programChannels;
};

// Decodes a MIDI variable-length number, seven bits per byte, where a set high bit means more
// bytes follow, and moves `at` past it: bytes 0x81 0x00 give 128. More than four bytes throws.
std::uint32_t VarLength(const Bytes& b, std::size_t& at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t byte = b.at(at++);
    v = (v << 7) | (byte & 0x7F);
    if (!(byte & 0x80)) return v;
  }
  throw std::runtime_error("variable length over four bytes");
}

void ReadTrack(const Bytes& b, std::size_t at, std::size_t end, Tune& tune) {
  std::uint32_t tick = 0;
  std::uint8_t status = 0;
  bool ended = false;
  while (at < end) {
    ASSERT_FALSE(ended) << "events after the end of track";
    tick += VarLength(b, at);
    // A byte with the high bit set is a new status. Otherwise the previous status is reused and
    // this byte is already data, which is why a zero status fails.
    if (b.at(at) & 0x80) status = b.at(at++);
    ASSERT_NE(status, 0) << "running status without a status";
    if (status == 0xFF) {
      const std::uint8_t type = b.at(at++);
      const std::uint32_t length = VarLength(b, at);
      // A tempo event holds three bytes of microseconds per quarter note; type 0x2F ends the
      // track.
      if (type == 0x51) tune.tempos[tick] = BigEndian(b, at, 3);
      if (type == 0x2F) ended = true;
      at += length;
    } else if (status == 0xF0 || status == 0xF7) {
      at += VarLength(b, at);
    } else {
      const int kind = status >> 4, channel = status & 0x0F;
      // A note-on with velocity zero acts as a note-off, so only a velocity above zero marks a
      // channel as playing notes.
      if (kind == 0x9 && b.at(at + 1) > 0) tune.noteChannels.insert(channel);
      if (kind == 0xC) tune.programChannels.insert(channel);
      // Program change and channel pressure carry one data byte; every other channel message
      // carries two.
      at += (kind == 0xC || kind == 0xD) ? 1 : 2;
    }
  }
  EXPECT_EQ(at, end) << "an event runs past its track";
  EXPECT_TRUE(ended) << "a track without its end";
  // The tune ends at the latest end of any of its tracks.
  tune.endTick = std::max(tune.endTick, tick);
}

Tune ReadTune(const std::string& path) {
  const Bytes b = ReadAll(path);
  Tune tune;
  EXPECT_TRUE(TagAt(b, 0, "MThd")) << path;
  if (!TagAt(b, 0, "MThd")) return tune;
  EXPECT_EQ(BigEndian(b, 4, 4), 6u);
  tune.format = BigEndian(b, 8, 2);
  const std::uint32_t declared = BigEndian(b, 10, 2);
  tune.division = BigEndian(b, 12, 2);
  std::size_t at = 14;
  while (at < b.size()) {
    EXPECT_TRUE(TagAt(b, at, "MTrk")) << "chunk at " << at;
    const std::size_t length = BigEndian(b, at + 4, 4);
    // For a chunk that claims more bytes than the file holds, b.at in ReadTrack then throws, which
    // fails the test.
    EXPECT_LE(at + 8 + length, b.size());
    ReadTrack(b, at + 8, at + 8 + length, tune);
    at += 8 + length;
    ++tune.tracks;
  }
  EXPECT_EQ(tune.tracks, declared);
  return tune;
}

double Seconds(const Tune& tune) {
  // Each stretch between tempo changes counts at its own tempo: ticks times microseconds per
  // quarter, over 1e6, over ticks per quarter. With division 480 and the default 500000 µs, 960
  // ticks last one second. Changes at or after the end tick are ignored.
  double seconds = 0, micros = 500000;  // the default tempo until the first change
  std::uint32_t tick = 0;
  for (auto [at, tempo] : tune.tempos) {
    if (at >= tune.endTick) break;
    seconds += (at - tick) * micros / 1e6 / tune.division;
    tick = at;
    micros = tempo;
  }
  return seconds + (tune.endTick - tick) * micros / 1e6 / tune.division;
}

TEST(SoundFiles, TheTuneIsAStandardMidiFileOfTwoToTwoAndAHalfMinutes) {
  const Tune tune = ReadTune(SoundFolder() + "/Kolbex32.mid");
  EXPECT_TRUE(tune.format == 0 || tune.format == 1);
  ASSERT_GT(tune.division, 0u);
  // A division with the top bit set counts SMPTE frames instead of ticks per quarter note.
  ASSERT_LT(tune.division, 0x8000u) << "ticks a quarter, not frames";
  EXPECT_GE(Seconds(tune), 120.0);
  EXPECT_LE(Seconds(tune), 150.0);
  // Channel 9, counting from zero, is the General MIDI percussion channel, so it is the one note
  // channel that needs no program change.
  EXPECT_TRUE(tune.noteChannels.contains(9)) << "percussion";
  EXPECT_GE(tune.noteChannels.size(), 3u) << "melody, bass and percussion";
  for (int channel : tune.noteChannels)
    if (channel != 9) {
      EXPECT_TRUE(tune.programChannels.contains(channel)) << "instrument of channel " << channel;
    }
}

}  // namespace
