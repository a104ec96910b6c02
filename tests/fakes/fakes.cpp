/*
 * Implements the fakes the game reaches through its Ports: a pump of scripted actions over a fake
 * clock, a random source that replays scripted values before a xorshift sequence, a window that
 * records each call as a line in its log, and FakeWorld, which wires them to a Kolbex in a given
 * or temporary folder. Time moves only in WaitForMessage, which jumps the clock to the earlier of
 * the requested wait and the next scripted action; ProcessPending then runs every due action.
 * BoardOnScreen reads the drawn board back from the tile colours.
 */
#include "tests/fakes/fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace kolbex::fakes {

void FakePump::At(double time, std::function<void()> action) { script_.emplace(time, std::move(action)); }

void FakePump::ProcessPending() {
  ++processCalls;
  if (onProcess) onProcess();
  // Actions may script further actions; each runs once.
  while (!script_.empty() && script_.begin()->first <= clock_.now) {
    // The action is moved out and erased before it runs, so one that scripts more actions cannot
    // disturb the entry running, and none runs twice.
    auto action = std::move(script_.begin()->second);
    script_.erase(script_.begin());
    action();
  }
}

void FakePump::WaitForMessage(double seconds) {
  ++waitCalls;
  double until = clock_.now + std::max(seconds, 0.0);
  // The wait ends early at the next scripted time but never sets the clock back: at now 10 with a
  // wait of 5, an action at 12 gives 12 and an overdue one at 8 gives 10.
  if (!script_.empty()) until = std::min(until, std::max(clock_.now, script_.begin()->first));
  clock_.now = until;
  // A clock past giveUpAt means the game kept waiting without ending, so the test aborts instead
  // of running on.
  if (clock_.now > giveUpAt) {
    ADD_FAILURE() << "the game never ended";
    std::abort();
  }
}

double FakeRandom::Next() {
  if (!script.empty()) {
    const double u = script.front();
    script.pop_front();
    return u;
  }
  // A xorshift step; the top 24 bits over 2^24 give a value in [0, 1), so 2^23 there gives 0.5.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return double(state_ >> 40) / double(1ull << 24);
}

// Green falls by 30 per value, so each of the eight values has its own colour: value 2 is Rgb(60,
// 195, 100).
Pixel FakeWindow::TileColour(int value) { return value == 0 ? kBlack : Rgb(value * 30, 255 - value * 30, 100); }

FakeWindow::FakeWindow() {
  // These hooks count redraws only until a test replaces them, as SoakGame does with
  // board.onChanged.
  for (int v = 0; v < 8; ++v) tiles[std::size_t(v)] = std::make_unique<Surface>(16, 16, TileColour(v));
  board.onChanged = [this] { ++boardCopies; };
  buffer.onChanged = [this] { ++bufferPaints; };
}

void FakeWindow::SetCaption(const std::string& c) {
  caption = c;
  log.push_back("caption " + c);
}

void FakeWindow::SetDisplay(Display d, const std::string& text) {
  displays[d] = text;
  // Indexed by the Display value, so the order must follow that enum.
  static const char* names[] = {"score", "lines", "level"};
  log.push_back(std::string(names[int(d)]) + " " + text);
}

void FakeWindow::ShowPreview(int pieceType) {
  preview = pieceType;
  log.push_back("preview " + std::to_string(pieceType));
}

void FakeWindow::SetMenuEnabled(MenuItem item, bool enabled) {
  menus[item] = enabled;
  static const char* names[] = {"newgame", "pause", "endgame"};
  log.push_back(std::string("menu ") + names[int(item)] + (enabled ? " on" : " off"));
}

void FakeWindow::SetHighscoreVisible(bool visible) {
  highscoreVisible = visible;
  log.push_back(visible ? "highscore shown" : "highscore hidden");
}

void FakeWindow::SetTimerEnabled(bool enabled) {
  timerEnabled = enabled;
  log.push_back(enabled ? "timer on" : "timer off");
}

void FakeWindow::SetHighscoreEntry(int place, const std::string& name, const std::string& score) {
  // at throws for a place outside entries.
  entries.at(std::size_t(place)) = {name, score};
}

void FakeWindow::MessageBox(const std::string& text, const std::string& title) {
  log.push_back("message " + title + ": " + text);
  // onModal lets a test act while the box would be open.
  if (onModal) onModal();
}

std::string FakeWindow::InputBox(const std::string& prompt, const std::string& title) {
  log.push_back("input " + title + ": " + prompt);
  if (onModal) onModal();
  // With no scripted answer left, the box answers with empty text.
  if (inputAnswers.empty()) return "";
  std::string answer = inputAnswers.front();
  inputAnswers.pop_front();
  return answer;
}

void FakeWindow::SetGerman() {
  language = "DE";
  log.push_back("german");
}

void FakeWindow::SetEnglish() {
  language = "EN";
  log.push_back("english");
}

std::string FakeWindow::LanguageBoxText() {
  // Reading the language box marks the options as loaded, which a test can check afterwards.
  optionsLoaded = true;
  return languageBox;
}

namespace {

std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kolbex test XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder; without it no test can run, so
  // failure aborts.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

}  // namespace

// An empty argument makes a fresh temporary folder that the destructor removes; a given folder is
// used as it is and left in place.
FakeWorld::FakeWorld(std::string f)
    : ownsFolder(f.empty()),
      folder(ownsFolder ? MakeTempFolder() : std::move(f)),
      game(Ports{clock, pump, random, media, window}, folder) {}

FakeWorld::~FakeWorld() {
  std::error_code error;
  // The error_code form keeps remove_all from throwing out of a destructor.
  if (ownsFolder) std::filesystem::remove_all(folder, error);
}

kolbex::Board BoardOnScreen(const FakeWindow& window) {
  kolbex::Board cells;
  for (int c = 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r) {
      // Reads pixel (5, 5) inside each 16 x 16 tile: cell (1, 1) is pixel (5, 5), cell (10, 18)
      // pixel (149, 277).
      const Pixel p = window.board.At(16 * (c - 1) + 5, 16 * (r - 1) + 5);
      // A pixel that matches no tile colour leaves the cell at 0.
      for (int v = 0; v < 8; ++v)
        if (FakeWindow::TileColour(v) == p) cells(c, r) = std::int16_t(v);
    }
  return cells;
}

}  // namespace kolbex::fakes

namespace kolbex {

void PrintTo(const Board& board, std::ostream* out) {
  for (int r = 1; r <= kRows; ++r) {
    *out << "\n  ";
    // Rows print top to bottom, each on a new indented line, with '.' for empty and the value's
    // last digit otherwise.
    for (int c = 1; c <= kColumns; ++c) *out << (board(c, r) == 0 ? '.' : char('0' + board(c, r) % 10));
  }
}

}  // namespace kolbex
