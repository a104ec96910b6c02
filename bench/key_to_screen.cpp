// Time from a key event to the visible board repainted with the moved piece,
// in the real main window on Qt's offscreen platform. Starts a game, lets the
// first piece appear, then posts Left and Right in turns and waits each time
// for the board's paint. Prints the median in microseconds.
// Usage: key_to_screen <program-folder>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/system_services.h"
#include "ui/main_window.h"
#include "ui/window_widgets.h"

namespace {

class NoSound : public kolbex::Multimedia {
 public:
  void PlayEffect(const std::string&) override {}
  int SendCommand(const std::string&) override { return 0; }
};

// Notes when the watched widget has painted.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

constexpr int kSteps = 300;

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "key_to_screen: %s\n", why);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: key_to_screen <program-folder>\n");
    return 2;
  }
  QApplication app(argc, argv);
  kolbex::SystemClock clock;
  kolbex::SystemRandom random;
  NoSound sound;
  kolbex::MainWindow window({clock, random, sound, argv[1]});
  window.show();

  PaintWatch watch;
  window.Controls().picBoard->installEventFilter(&watch);

  // Runs inside the game's timed wait, so the piece does not fall meanwhile.
  std::function<void()> measure = [&] {
    const kolbex::Kolbex& game = window.Module();
    if (game.NeedPiece || !game.Game.Running) {
      QTimer::singleShot(10, measure);
      return;
    }
    std::vector<double> micros;
    for (int i = 0; i < kSteps; ++i) {
      const int before = game.Game.PieceX;
      const Qt::Key key = i % 2 ? Qt::Key_Right : Qt::Key_Left;
      watch.painted = false;
      const auto start = std::chrono::steady_clock::now();
      QCoreApplication::postEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                                  new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
      while (!watch.painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2)) Fail("the board never repainted");
      }
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      if (game.Game.PieceX == before) Fail("the piece did not move");
    }
    std::nth_element(micros.begin(), micros.begin() + kSteps / 2, micros.end());
    std::printf("%.0f\n", micros[kSteps / 2]);
    std::fflush(nullptr);
    std::_Exit(0);  // the game would otherwise run on to its end
  };
  // New Game returns only when the game is over; the measurement runs inside it.
  QTimer::singleShot(0, &window, [&] {
    QTimer::singleShot(100, measure);
    window.NewGameCommand();
  });
  return app.exec();
}
