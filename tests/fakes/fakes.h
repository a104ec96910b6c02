#pragma once
// Fakes of the outside world: a settable clock, a pump that delivers scripted
// keys and commands at given clock times, a scripted random source, a recorder
// of effects and music commands, and a window that records every call. With
// them a whole game runs headless and reproducibly.
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/kolbex.h"
#include "core/ports.h"

namespace kolbex::fakes {

class FakeClock : public Clock {
 public:
  // Held in double so that a wait always moves time on, even late in the day
  // where a float step of a millisecond would vanish. It only ever grows; the
  // reading falls back to 0 at each midnight, as the real clock's does.
  double now = 0.0;
  float Now() override { return float(std::fmod(now, 86400.0)); }
};

// Delivers each scripted action on the first ProcessPending at or after its
// time. WaitForMessage moves the clock to the next action or by the timeout.
class FakePump : public MessagePump {
 public:
  explicit FakePump(FakeClock& clock) : clock_(clock) {}

  void At(double time, std::function<void()> action);
  void ProcessPending() override;
  void WaitForMessage(double seconds) override;

  // Runs at the start of every ProcessPending, before the scripted actions.
  std::function<void()> onProcess;
  int processCalls = 0;
  int waitCalls = 0;
  // A wait longer than this fails the test: a game that never ends.
  double giveUpAt = 1e7;

 private:
  FakeClock& clock_;
  std::multimap<double, std::function<void()>> script_;
};

// Returns the scripted values first, then a fixed pseudo-random sequence.
class FakeRandom : public RandomSource {
 public:
  std::deque<double> script;
  std::vector<float> seeds;
  void Reseed(float seed) override { seeds.push_back(seed); }
  double Next() override;
  // The u that makes Int(7 * u) + 1 draw piece type t.
  static double ForType(int t) { return (t - 1 + 0.5) / 7.0; }

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

class FakeMedia : public Multimedia {
 public:
  std::vector<std::string> log;  // "effect <path>" and "music <text>", in order
  void PlayEffect(const std::string& fullPath) override { log.push_back("effect " + fullPath); }
  int SendCommand(const std::string& command) override {
    log.push_back("music " + command);
    return 0;
  }
};

// A window whose tiles are plain squares of distinct colours, so that a test
// can read cells back from the board's pixels.
class FakeWindow : public GameWindow {
 public:
  FakeWindow();

  static Pixel TileColour(int value);

  std::string caption = "Kolbex32";
  int state = kNormal;
  std::map<Display, std::string> displays;
  int preview = -1;  // -1: never set
  std::map<MenuItem, bool> menus;
  bool highscoreVisible = false;
  bool timerEnabled = true;
  std::array<std::pair<std::string, std::string>, 11> entries{};
  std::string language;  // "DE" or "EN" after SetGerman/SetEnglish
  std::string languageBox = "DE";
  bool optionsLoaded = false;
  std::vector<std::string> log;  // every call, in order
  std::deque<std::string> inputAnswers;
  // Runs inside MessageBox / InputBox, as a modal box's own message loop would.
  std::function<void()> onModal;

  std::array<std::unique_ptr<Surface>, 8> tiles;
  Surface board{161, 289};
  Surface buffer{161, 289};
  int boardCopies = 0;   // copies onto the visible board
  int bufferPaints = 0;  // tiles copied into the back buffer

  std::string Caption() override { return caption; }
  void SetCaption(const std::string& c) override;
  int State() override { return state; }
  void SetDisplay(Display d, const std::string& text) override;
  void ShowPreview(int pieceType) override;
  void SetMenuEnabled(MenuItem item, bool enabled) override;
  void SetHighscoreVisible(bool visible) override;
  void SetTimerEnabled(bool enabled) override;
  void SetHighscoreEntry(int place, const std::string& name, const std::string& score) override;
  void MessageBox(const std::string& text, const std::string& title) override;
  std::string InputBox(const std::string& prompt, const std::string& title) override;
  Surface* TileDC(int value) override { return tiles.at(std::size_t(value)).get(); }
  Surface* BoardDC() override { return &board; }
  Surface* BufferDC() override { return &buffer; }
  void SetGerman() override;
  void SetEnglish() override;
  std::string LanguageBoxText() override;
};

// Everything a game module needs, wired to the fakes, in a temporary program
// folder that is removed afterwards.
struct FakeWorld {
  explicit FakeWorld(std::string folder = "");
  ~FakeWorld();
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;

  bool ownsFolder;
  std::string folder;
  FakeClock clock;
  FakePump pump{clock};
  FakeRandom random;
  FakeMedia media;
  FakeWindow window;
  Kolbex game;
};

// Reads the cell values back from the visible board's pixels.
kolbex::Board BoardOnScreen(const FakeWindow& window);

}  // namespace kolbex::fakes

namespace kolbex {
// Shows a board in test failures as 18 rows of 10 digits, "." for empty.
void PrintTo(const Board& board, std::ostream* out);
}  // namespace kolbex
