// The game keys through the window's key preview, with the guard, and the
// about panel's Enter and Escape.
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/ui/main_window_fixture.h"
#include "ui/game_keys.h"
#include "ui/window_widgets.h"

namespace kolbex::testing {
namespace {

// Sends the key straight to the window and returns after it is handled, so no focus widget or
// event loop is involved. autoRepeat marks the event as a held key's repeat.
void Press(MainWindow& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
  QApplication::sendEvent(&window, &event);
}

// Only the arrows, Clear and P get a code. Letters, digits, Space and function keys give 0.
TEST(GameKeys, QtKeysMapToTheWindowsCodes) {
  const std::pair<int, int> table[] = {
      {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40}, {Qt::Key_Clear, 12},
      {Qt::Key_P, 80},    {Qt::Key_A, 0},   {Qt::Key_5, 0},      {Qt::Key_Space, 0}, {Qt::Key_F1, 0},
  };
  for (const auto& [key, code] : table) EXPECT_EQ(GameKeyCode(key), code) << key;
}

// A T piece at its spawn place in a running game.
struct RunningGame : WindowWorld {
  // Sets type 6, column 5, row 2 and rotation 1 before SpawnPiece. Effect's defaults equal this
  // state, so each case lists only what it changes.
  RunningGame() {
    Kolbex& g = game();
    g.Game.Running = -1;
    g.Game.PieceType = 6;
    g.Game.PieceX = 5;
    g.Game.PieceY = 2;
    g.Game.PieceRot = 1;
    g.SpawnPiece();
  }
};

struct Effect {
  int pieceX = 5;
  int pieceRot = 1;
  bool dropping = false;
  int dropRow = 0;
  bool paused = false;
};

struct KeyCase {
  const char* name;
  bool running, paused, needPiece;
  int key;
  Qt::KeyboardModifiers modifiers;
  Effect effect;
};

// Worked examples: Left moves PieceX from 5 to 4, and Right moves it to 6. Up and Clear turn
// PieceRot from 1 to 2. Down starts a drop with DropRow 2. Shift, Ctrl and keypad modifiers leave
// the action unchanged. While paused only P acts, and it resumes. While a piece is due, moves are
// dropped and P does not pause. Between games P leaves Paused as it was.
TEST(GameKeys, EachKeyActsOnlyWhileTheGuardHolds) {
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const KeyCase table[] = {
      {"left", true, false, false, Qt::Key_Left, none, {.pieceX = 4}},
      {"right with shift", true, false, false, Qt::Key_Right, Qt::ShiftModifier, {.pieceX = 6}},
      {"keypad left", true, false, false, Qt::Key_Left, Qt::KeypadModifier, {.pieceX = 4}},
      {"up with ctrl", true, false, false, Qt::Key_Up, Qt::ControlModifier, {.pieceRot = 2}},
      {"clear", true, false, false, Qt::Key_Clear, Qt::KeypadModifier, {.pieceRot = 2}},
      {"down", true, false, false, Qt::Key_Down, none, {.dropping = true, .dropRow = 2}},
      {"p pauses", true, false, false, Qt::Key_P, none, {.paused = true}},
      {"shift p pauses", true, false, false, Qt::Key_P, Qt::ShiftModifier, {.paused = true}},
      {"other key", true, false, false, Qt::Key_A, none, {}},
      {"space", true, false, false, Qt::Key_Space, none, {}},
      {"left while paused", true, true, false, Qt::Key_Left, none, {.paused = true}},
      {"down while paused", true, true, false, Qt::Key_Down, none, {.paused = true}},
      {"p resumes", true, true, false, Qt::Key_P, none, {.paused = false}},
      {"p resumes while a piece is due", true, true, true, Qt::Key_P, none, {.paused = false}},
      {"left while a piece is due", true, false, true, Qt::Key_Left, none, {}},
      {"p while a piece is due", true, false, true, Qt::Key_P, none, {.paused = false}},
      {"p between games", false, false, false, Qt::Key_P, none, {}},
      {"p between games, still paused", false, true, false, Qt::Key_P, none, {.paused = true}},
      {"left between games", false, false, false, Qt::Key_Left, none, {}},
  };
  // A fresh game for each case keeps one key's effect from reaching the next. The three flags are
  // overwritten after construction.
  for (const KeyCase& c : table) {
    RunningGame w;
    Kolbex& g = w.game();
    g.Game.Running = c.running ? -1 : 0;
    g.Paused = c.paused;
    g.NeedPiece = c.needPiece;
    Press(w.window, c.key, c.modifiers);
    EXPECT_EQ(g.Game.PieceX, c.effect.pieceX) << c.name;
    EXPECT_EQ(g.Game.PieceRot, c.effect.pieceRot) << c.name;
    EXPECT_EQ(g.Dropping, c.effect.dropping) << c.name;
    EXPECT_EQ(g.DropRow, c.effect.dropRow) << c.name;
    EXPECT_EQ(g.Paused, c.effect.paused) << c.name;
  }
}

TEST(GameKeys, HeldKeysRepeatAndReachTheWindowFromAnyControl) {
  RunningGame w;
  w.window.show();
  w.game().Paused = false;  // showing the window paused the running game
  Press(w.window, Qt::Key_Left);
  // A repeated press moves like a fresh one, so the column goes 5, then 4, then 3.
  Press(w.window, Qt::Key_Left, Qt::NoModifier, true);
  EXPECT_EQ(w.game().Game.PieceX, 3);

  // A key that no control takes travels up to the window and counts once.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  // Help does not take the key, so it travels up to the window, which moves the piece from 3 to 4
  // and no further.
  QApplication::sendEvent(w.ui().Help, &right);
  EXPECT_EQ(w.game().Game.PieceX, 4);
}

TEST(AboutPanel, EnterAndEscapePressOkOnlyWhileThePanelIsUp) {
  WindowWorld w;
  w.window.show();
  // With the panel hidden, Return presses nothing and must not show the panel.
  Press(w.window, Qt::Key_Return);  // nothing to press
  EXPECT_FALSE(w.ui().Frame1->isVisible());
  // Each pass reopens the panel so that every key is tested against an open panel.
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    w.window.AboutCommand();
    ASSERT_TRUE(w.ui().Frame1->isVisible());
    Press(w.window, key);
    EXPECT_FALSE(w.ui().Frame1->isVisible()) << key;
  }
}

}  // namespace
}  // namespace kolbex::testing
