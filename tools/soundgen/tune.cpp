/*
 * Composes the game's tune as six MIDI tracks from a score written as text. kScore lists sections,
 * each with one chord name a bar, a melody string and a groove. Composer::Compose walks them in
 * order with a running start tick: Melody parses and places the lead notes, and for each bar Bass,
 * Harmony and Drums add the accompaniment. The lead and chord instruments change only where a
 * section wants a different one, and a phrase that does not fill its bars makes ComposeTune return
 * no tracks.
 */
#include "tools/soundgen/tune.h"

#include <array>
#include <cctype>
#include <optional>
#include <string_view>

namespace soundgen {

namespace {

constexpr int kTempo = 140;
// At 480 ticks a quarter, an eighth is 240 ticks and a 4/4 bar is 1920; the 76 bars of kScore at
// 140 beats a minute last about 130 seconds.
constexpr Tick kEighth = kTicksPerQuarter / 2;
constexpr Tick kBar = 8 * kEighth;

// Channel 9 is the General MIDI percussion channel, so the drums get no program change.
enum Channel { kLead = 0, kBass = 1, kChords = 2, kDouble = 3, kDrums = 9 };

// General MIDI programs (counted from 0) and drum keys.
enum Program { kElectricPiano = 4, kFingerBass = 33, kStrings = 48, kSynthBrass = 62, kFlute = 73, kSquareLead = 80, kSawLead = 81 };
enum Drum { kKick = 36, kSnare = 38, kClosedHat = 42, kFloorTom = 43, kLowTom = 45, kMidTom = 48, kCrash = 49, kHighTom = 50, kRide = 51 };

struct Chord {
  std::string_view name;
  int bassRoot;
  std::array<int, 3> voicing;
};

// bassRoot is the MIDI key the bass line builds on; voicing is three keys, all between 55 and 65,
// played by the chords track.
constexpr Chord kChordTable[] = {
    {"Am", 45, {57, 60, 64}}, {"Dm", 38, {57, 62, 65}}, {"Em", 40, {55, 59, 64}}, {"E", 40, {56, 59, 64}},
    {"F", 41, {57, 60, 65}},  {"Fmaj7", 41, {57, 60, 64}}, {"G", 43, {55, 59, 62}}, {"C", 48, {55, 60, 64}},
};

enum class Groove { Intro, Drive, HalfTime, Ending };

struct Section {
  std::string_view chords;  // one a bar
  std::string_view melody;  // notes like "g#5/2" or rests "r/2", lengths in eighths; '|' marks a bar line
  Groove groove;
  int leadProgram;
  bool doubled;  // a second voice an octave below the lead
};

constexpr std::string_view kVerse = "Am F G Em Am Dm E Am";
constexpr std::string_view kChorus = "Dm G C F Dm E Am E";
constexpr std::string_view kBridge = "Fmaj7 Em Dm E Fmaj7 Em Dm E";

constexpr std::string_view kVerseFirst =
    "a4/1 a4/1 e5/2 d5/1 e5/1 g5/2 | f5/3 e5/1 c5/2 a4/2 | g4/1 b4/1 d5/2 g5/2 f5/1 e5/1 | e5/3 d5/1 b4/2 g4/2 | "
    "c5/1 e5/1 a5/2 g5/1 e5/1 c5/2 | d5/2 f5/2 a5/3 g5/1 | g#5/2 f5/1 e5/1 d5/2 b4/2 | a4/6 r/2";
constexpr std::string_view kVerseSecond =
    "e5/1 r/1 e5/1 a5/1 g5/2 e5/2 | f5/1 e5/1 d5/1 c5/1 a4/4 | d5/1 r/1 d5/1 g5/1 f5/2 d5/2 | e5/1 d5/1 b4/1 g4/1 e4/4 | "
    "a4/1 c5/1 e5/1 a5/1 c6/2 b5/1 a5/1 | f5/2 a5/2 d6/2 c6/1 a5/1 | b5/2 g#5/2 e5/1 f5/1 g#5/2 | a5/4 e5/2 a4/2";
constexpr std::string_view kChorusFirst =
    "f5/3 a5/1 d6/2 c6/2 | b5/3 a5/1 g5/2 d5/2 | e5/1 g5/1 c6/2 e6/2 c6/1 g5/1 | a5/2 f5/2 c5/2 f5/2 | "
    "d5/1 f5/1 a5/1 d6/1 c6/1 a5/1 f5/2 | e5/2 g#5/2 b5/3 d6/1 | c6/2 b5/1 a5/1 e5/2 c5/2 | b4/2 d5/1 e5/1 g#5/4";
constexpr std::string_view kChorusSecond =
    "r/1 d6/1 r/1 c6/1 a5/2 f5/2 | r/1 b5/1 r/1 a5/1 g5/2 b5/2 | c6/3 g5/1 e5/2 g5/2 | a5/1 g5/1 f5/1 e5/1 f5/4 | "
    "d6/3 c6/1 a5/2 f5/2 | g#5/3 a5/1 b5/2 e5/2 | a5/1 b5/1 c6/1 b5/1 a5/2 e5/2 | g#5/2 b5/2 e6/4";
constexpr std::string_view kBridgeFirst =
    "a5/6 g5/2 | g5/4 e5/4 | f5/6 e5/2 | d5/4 b4/4 | c5/2 d5/2 e5/2 a5/2 | g5/4 b5/4 | a5/2 f5/2 d5/2 f5/2 | e5/8";
constexpr std::string_view kBridgeSecond =
    "c6/4 b5/2 a5/2 | b5/6 g5/2 | a5/4 f5/2 d5/2 | e5/2 g#5/2 b5/4 | c6/2 a5/2 e6/4 | d6/2 b5/2 g5/4 | f5/2 a5/2 d6/2 c6/2 | b5/4 g#5/4";
constexpr std::string_view kEnding = "e5/4 c5/4 | d5/4 a4/4 | b4/4 g#4/4 | a4/8";

// A section's length in bars is its count of chord names; a non-empty melody must add up to
// exactly that many bars of eighths.
constexpr Section kScore[] = {
    {"Am Am F G", "", Groove::Intro, kSquareLead, false},
    {kVerse, kVerseFirst, Groove::Drive, kSquareLead, false},
    {kVerse, kVerseSecond, Groove::Drive, kSquareLead, false},
    {kChorus, kChorusFirst, Groove::Drive, kSawLead, false},
    {kChorus, kChorusSecond, Groove::Drive, kSawLead, false},
    {"Am Am F E", "", Groove::Drive, kSawLead, false},
    {kBridge, kBridgeFirst, Groove::HalfTime, kFlute, false},
    {kBridge, kBridgeSecond, Groove::HalfTime, kFlute, false},
    {kVerse, kVerseFirst, Groove::Drive, kSquareLead, true},
    {kVerse, kVerseSecond, Groove::Drive, kSquareLead, true},
    {"Am Dm E Am", kEnding, Groove::Ending, kSquareLead, true},
};

// Linear search; a name not in the table falls back to the first entry, Am.
const Chord& ChordNamed(std::string_view name) {
  for (const Chord& chord : kChordTable)
    if (chord.name == name) return chord;
  return kChordTable[0];
}

// Splits on spaces only and skips runs of them, so '|' comes out as a word of its own.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const auto end = std::min(text.find(' '), text.size());
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

struct Note {
  int key;  // 0 for a rest
  Tick eighths;
};

// "g#5/2": letter, optional '#' or 'b', octave, '/', length in eighths.
std::optional<Note> ParseNote(std::string_view word) {
  // Semitones above C for the letters a to g, indexed by the letter minus 'a'.
  static constexpr int kPitchClass[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  const auto slash = word.find('/');
  if (slash == std::string_view::npos || slash + 1 >= word.size()) return std::nullopt;
  // The length is one digit from 1 to 8 and must end the word, so "a4/10" is refused.
  const int eighths = word[slash + 1] - '0';
  if (eighths < 1 || eighths > 8 || slash + 2 != word.size()) return std::nullopt;
  const std::string_view pitch = word.substr(0, slash);
  if (pitch == "r") return Note{0, Tick(eighths)};
  if (pitch.size() < 2 || pitch[0] < 'a' || pitch[0] > 'g' || !std::isdigit(static_cast<unsigned char>(pitch.back())))
    return std::nullopt;
  // Octave n starts at key 12 * (n + 1), so c4 is 60 and a4 is 69; for "g#5" this gives 7 + 72 =
  // 79, and the sharp then makes 80.
  int key = kPitchClass[pitch[0] - 'a'] + 12 * (pitch.back() - '0' + 1);
  // Any other middle character adds 99, which pushes the key past 127 so that the check below
  // refuses the word.
  if (pitch.size() == 3) key += pitch[1] == '#' ? 1 : pitch[1] == 'b' ? -1 : 99;
  if (pitch.size() > 3 || key > 127) return std::nullopt;
  return Note{key, Tick(eighths)};
}

class Composer {
 public:
  bool Compose();
  std::vector<MidiTrack> TakeTracks() { return {conductor_, lead_, bass_, chords_, double_, drums_}; }

 private:
  bool Melody(Tick start, const Section& section, int bars);
  void Bass(Tick bar, const Chord& chord, Groove groove);
  void Harmony(Tick bar, const Chord& chord, Groove groove);
  void Drums(Tick bar, Groove groove, int barInSection, int bars);

  MidiTrack conductor_, lead_, bass_, chords_, double_, drums_;
};

// Returns false on a bad word, on a bar line that falls inside a bar, or when a non-empty phrase
// does not span exactly the section's bars.
bool Composer::Melody(Tick start, const Section& section, int bars) {
  Tick at = start;
  for (std::string_view word : Words(section.melody)) {
    if (word == "|") {
      if ((at - start) % kBar != 0) return false;
      continue;
    }
    const auto note = ParseNote(word);
    if (!note) return false;
    const Tick length = note->eighths * kEighth;
    if (note->key != 0) {
      const Tick inBar = (at - start) % kBar;
      // Velocity marks the beat: 108 on a bar's first tick, 98 on the other quarter beats, and 86
      // off the beat.
      const int velocity = inBar == 0 ? 108 : inBar % kTicksPerQuarter == 0 ? 98 : 86;
      // Each note sounds for nine tenths of its value, which leaves a gap before the next one: a
      // note of two eighths (480 ticks) sounds for 432.
      lead_.Note(at, length * 9 / 10, kLead, note->key, velocity);
      if (section.doubled) double_.Note(at, length * 9 / 10, kDouble, note->key - 12, velocity - 16);
    }
    // Rests move the position on just as notes do, so the bar checks stay in step.
    at += length;
  }
  return section.melody.empty() || at - start == Tick(bars) * kBar;
}

// Driving eighths on root, octave and fifth; long notes where the drums lie back.
void Composer::Bass(Tick bar, const Chord& chord, Groove groove) {
  // Offsets from the root for each eighth: root, root, octave, root, fifth, root, octave, fifth.
  static constexpr int kDrive[] = {0, 0, 12, 0, 7, 0, 12, 7};
  const int root = chord.bassRoot;
  switch (groove) {
    case Groove::Intro:
    case Groove::Drive:
      for (Tick e = 0; e < 8; ++e) bass_.Note(bar + e * kEighth, kEighth * 4 / 5, kBass, root + kDrive[e], e % 2 ? 84 : 100);
      break;
    case Groove::HalfTime:
      bass_.Note(bar, 3 * kEighth, kBass, root, 96);
      bass_.Note(bar + 3 * kEighth, kEighth, kBass, root + 12, 80);
      bass_.Note(bar + 4 * kEighth, 4 * kEighth, kBass, root + 7, 90);
      break;
    case Groove::Ending:
      // Quarter notes with the third one an octave up, each 9/5 of an eighth (432 ticks) long.
      for (Tick e = 0; e < 8; e += 2) bass_.Note(bar + e * kEighth, kEighth * 9 / 5, kBass, root + (e == 4 ? 12 : 0), 100);
      break;
  }
}

// Off-beat stabs of electric piano, or held strings in the calmer bridge.
void Composer::Harmony(Tick bar, const Chord& chord, Groove groove) {
  // Start and length in eighths; each stab sounds for three quarters of its length, so the first
  // lasts 360 ticks.
  static constexpr std::pair<Tick, Tick> kStabs[] = {{0, 2}, {3, 1}, {6, 2}};
  for (int key : chord.voicing) {
    if (groove == Groove::HalfTime || groove == Groove::Ending) {
      // Held for the bar less 60 ticks, so the next bar's chord is struck afresh instead of
      // running on.
      chords_.Note(bar, kBar - kEighth / 4, kChords, key, 58);
    } else {
      for (auto [at, length] : kStabs) chords_.Note(bar + at * kEighth, length * kEighth * 3 / 4, kChords, key, at == 0 ? 72 : 62);
    }
  }
}

void Composer::Drums(Tick bar, Groove groove, int barInSection, int bars) {
  const bool lastBar = barInSection == bars - 1;
  auto hit = [&](Tick eighth, int key, int velocity) { drums_.Note(bar + eighth * kEighth, kEighth / 4, kDrums, key, velocity); };
  // Every section except the intro opens with a crash, even one whose groove returns early below.
  if (barInSection == 0 && groove != Groove::Intro) hit(0, kCrash, 100);

  if (groove == Groove::Ending && lastBar) {
    hit(0, kKick, 110);
    return;
  }
  // Half time: ride on the quarters, kicks on the first and sixth eighths, and the snare on beat
  // three, except in the last bar, whose second half rolls down the toms from high to floor.
  if (groove == Groove::HalfTime) {
    for (Tick e = 0; e < 8; e += 2) hit(e, kRide, e == 0 ? 84 : 68);
    hit(0, kKick, 104);
    hit(5, kKick, 88);
    if (lastBar) {
      const int toms[] = {kHighTom, kMidTom, kLowTom, kFloorTom};
      for (Tick e = 4; e < 8; ++e) hit(e, toms[e - 4], 92 + int(e));
    } else {
      hit(4, kSnare, 96);
    }
    return;
  }
  // The intro starts with kick and hats alone.
  const bool sparse = groove == Groove::Intro && barInSection < 2;
  // The last bar of each intro or drive section is a fill: the hats stop at mid-bar and sixteenth
  // snares take over.
  const bool fill = lastBar && groove != Groove::Ending;
  for (Tick e = 0; e < (fill ? 4u : 8u); ++e) hit(e, kClosedHat, e % 2 ? 60 : 82);
  if (sparse) {
    for (Tick e = 0; e < 8; e += 2) hit(e, kKick, 100);
    return;
  }
  hit(0, kKick, 110);
  hit(2, kSnare, 100);
  if (fill) {
    hit(4, kKick, 100);
    for (Tick s = 0; s < 8; ++s)
      drums_.Note(bar + 4 * kEighth + s * kEighth / 2, kEighth / 4, kDrums, kSnare, 64 + 6 * int(s));
    return;
  }
  hit(4, kKick, 104);
  hit(5, kKick, 84);
  hit(6, kSnare, 100);
}

bool Composer::Compose() {
  conductor_.Name("Kolbex32");
  conductor_.Tempo(0, kTempo);
  conductor_.TimeSignature(0, 4, 4);
  lead_.Name("Lead");
  bass_.Name("Bass");
  chords_.Name("Chords");
  double_.Name("Double");
  drums_.Name("Drums");
  bass_.Program(0, kBass, kFingerBass);
  double_.Program(0, kDouble, kSynthBrass);
  struct Mix {
    MidiTrack& track;
    int channel, volume, pan, reverb;
  };
  // Controllers 7, 10 and 91 are General MIDI's channel volume, pan and reverb send; 64 is the
  // centre, so the chords lean left and the double leans right.
  for (const Mix& m : {Mix{lead_, kLead, 88, 64, 40}, Mix{bass_, kBass, 96, 64, 10}, Mix{chords_, kChords, 64, 44, 50},
                       Mix{double_, kDouble, 66, 84, 40}, Mix{drums_, kDrums, 88, 64, 30}}) {
    m.track.Control(0, m.channel, 7, m.volume);
    m.track.Control(0, m.channel, 10, m.pan);
    m.track.Control(0, m.channel, 91, m.reverb);
  }

  Tick start = 0;
  // -1 matches no program, so the first section sets both instruments.
  int leadProgram = -1, chordProgram = -1;
  for (const Section& section : kScore) {
    const auto chords = Words(section.chords);
    const int bars = int(chords.size());
    // A program change sits at the section's first tick with order 1, ahead of the note-ons there,
    // so the first note already uses the new instrument.
    if (section.leadProgram != leadProgram) lead_.Program(start, kLead, leadProgram = section.leadProgram);
    const int wantChords = section.groove == Groove::HalfTime || section.groove == Groove::Ending ? kStrings : kElectricPiano;
    if (wantChords != chordProgram) chords_.Program(start, kChords, chordProgram = wantChords);
    // A bad phrase stops the whole tune, and ComposeTune then returns none of the notes added so
    // far.
    if (!Melody(start, section, bars)) return false;
    for (int b = 0; b < bars; ++b) {
      const Tick bar = start + Tick(b) * kBar;
      const Chord& chord = ChordNamed(chords[std::size_t(b)]);
      Bass(bar, chord, section.groove);
      Harmony(bar, chord, section.groove);
      Drums(bar, section.groove, b, bars);
    }
    start += Tick(bars) * kBar;
  }
  // Every track ends at the last bar line, 76 bars or 145920 ticks, even where its own last event
  // comes earlier.
  for (MidiTrack* track : {&conductor_, &lead_, &bass_, &chords_, &double_, &drums_}) track->EndAt(start);
  return true;
}

}  // namespace

// Empty when Compose fails; otherwise the six tracks, conductor first, in the order TakeTracks
// lists them.
std::vector<MidiTrack> ComposeTune() {
  Composer composer;
  if (!composer.Compose()) return {};
  return composer.TakeTracks();
}

}  // namespace soundgen
