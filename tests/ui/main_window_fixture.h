#pragma once
// A main window wired to fakes in a fresh program folder, for the window tests.
#include <QApplication>
#include <functional>
#include <memory>

#include "tests/fakes/fakes.h"
#include "tests/ui/bounded_waits.h"
#include "ui/main_window.h"

namespace kolbex::testing {

// The one application object of the test program (offscreen platform).
inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qApp;
}

struct WindowWorld {
  // With `ownPump`, the window waits and processes on Qt's event loop;
  // otherwise the fake pump's script drives a running game.
  explicit WindowWorld(bool ownPump = false)
      : window({world.clock, world.random, world.media, world.folder, ownPump ? nullptr : &world.pump,
                [this] { ++programEnds; }}) {}

  Kolbex& game() { return window.Module(); }
  const WindowControls& ui() const { return window.Controls(); }

  QApplication& app = TestApp();
  fakes::FakeWorld world;  // for its clock, random source, media log and folder
  int programEnds = 0;
  MainWindow window;
};

// Answers every modal box as soon as it is up: OK for a message, Cancel for
// the name, so that a whole game runs through the real window unattended.
class ModalAnswerer {
 public:
  int answered = 0;
  // Sees each box just before it is answered.
  std::function<void(QWidget* box)> onAnswer;

 private:
  ModalCloser closer_{[this](QWidget* box) {
    ++answered;
    if (onAnswer) onAnswer(box);
    box->close();
  }};
};

}  // namespace kolbex::testing
