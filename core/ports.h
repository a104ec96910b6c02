#pragma once
// The narrow interfaces through which the game core reaches the outside world.
// Each has a real implementation (platform/, ui/) and a fake for the tests
// (tests/fakes/), so that whole games run headless and reproducibly.
#include <array>
#include <string>

#include "core/surface.h"

namespace kolbex {

// Seconds since midnight, with fractions, in single precision; falls back to 0
// at midnight.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual float Now() = 0;
};

// The window's message queue, as seen from inside a running game.
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  // Handles every pending key, command and window event, then returns.
  virtual void ProcessPending() = 0;
  // Blocks until a message is pending or the given number of seconds has
  // passed, whichever comes first. Handles nothing itself.
  virtual void WaitForMessage(double seconds) = 0;
};

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Reseed(float seed) = 0;
  // A number u with 0 <= u < 1.
  virtual double Next() = 0;
};

class Multimedia {
 public:
  virtual ~Multimedia() = default;
  // Starts a wav effect by its full path and returns at once; a new effect cuts
  // the one still sounding. Failures are silent.
  virtual void PlayEffect(const std::string& fullPath) = 0;
  // Carries out a music command text ("open <path>", "play <path>",
  // "close <path>"); returns 0 or an error code, which the core ignores.
  virtual int SendCommand(const std::string& command) = 0;
};

enum class Display { Score, Lines, Level };     // Punktezahl, lblLines, lblLevel
enum class MenuItem { NewGame, Pause, EndGame };  // the items whose state changes
enum WindowState : int { kNormal = 0, kMinimised = 1 };

// The high-score table's places, numbered 1..kHighscorePlaces from the top.
inline constexpr int kHighscorePlaces = 10;
// One entry for each place, indexed by its number; index 0 is unused.
template <typename T>
using ByPlace = std::array<T, kHighscorePlaces + 1>;

// The members of the main window and its helpers that the game core touches.
// Texts are UTF-8.
class GameWindow {
 public:
  virtual ~GameWindow() = default;

  virtual std::string Caption() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual int State() = 0;  // WindowState

  virtual void SetDisplay(Display display, const std::string& text) = 0;
  // Shows the preview of piece type 1..7 in picNext; 0 shows the empty picture.
  virtual void ShowPreview(int pieceType) = 0;
  virtual void SetMenuEnabled(MenuItem item, bool enabled) = 0;
  virtual void SetHighscoreVisible(bool visible) = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;
  // Captions of lblName(place) and lblScore(place), place 1..kHighscorePlaces.
  virtual void SetHighscoreEntry(int place, const std::string& name, const std::string& score) = 0;

  // Modal boxes: they return when the player has answered.
  virtual void MessageBox(const std::string& text, const std::string& title) = 0;
  // Returns the text typed, or "" on Cancel.
  virtual std::string InputBox(const std::string& prompt, const std::string& title) = 0;

  // Device contexts: tile value 0..7 of the picture store, the visible board
  // (160 x 288 shown of 161 x 289) and the back buffer (161 x 289).
  virtual Surface* TileDC(int value) = 0;
  virtual Surface* BoardDC() = 0;
  virtual Surface* BufferDC() = 0;

  // The two caption sets of the language module.
  virtual void SetGerman() = 0;
  virtual void SetEnglish() = 0;
  // The text of the options dialog's language box; the first read loads the
  // dialog hidden, with its stored text "DE".
  virtual std::string LanguageBoxText() = 0;
};

struct Ports {
  Clock& clock;
  MessagePump& pump;
  RandomSource& random;
  Multimedia& media;
  GameWindow& window;
};

}  // namespace kolbex
