#pragma once
// Waits of the window tests, each with a deadline: a wait that is not met
// fails the test with what it waited for, and the test goes on.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kolbex::testing {

// Generous for a loaded machine, and far below the test's time limit.
inline constexpr int kWaitMs = 20'000;

inline std::string Named(const QWidget& window) {
  return std::string(window.metaObject()->className()) + " \"" + window.windowTitle().toStdString() + "\"";
}

// Waits until `window` is the active window, as the window system makes a
// window or dialog it shows; false, with a failure naming it, if it is not.
[[nodiscard]] inline bool WaitUntilActive(const QWidget& window) {
  if (QTest::qWaitFor([&] { return window.isActiveWindow(); }, kWaitMs)) return true;
  ADD_FAILURE() << "waited " << kWaitMs / 1000 << " s for the " << Named(window) << " to become the active window";
  return false;
}

// Hands the modal box on top to `answer` every few milliseconds while one is
// up; `answer` closes it, or leaves it to the test. A box still up twice
// kWaitMs after it showed fails the test, naming it, and is hidden, which ends
// its modal loop: a box that nothing closes cannot hang the test.
class ModalCloser : public QObject {
 public:
  explicit ModalCloser(std::function<void(QWidget* box)> answer = {}) : answer_(std::move(answer)) {
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(5);
  }

 private:
  static constexpr int kUpMs = 2 * kWaitMs;

  void Poll() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    if (box != up_) {
      if (up_) up_->removeEventFilter(this);
      up_ = box;
      box->installEventFilter(this);
      since_.start();
    } else if (since_.hasExpired(kUpMs)) {
      ADD_FAILURE() << "the " << Named(*box) << " was still up " << kUpMs / 1000 << " s after it showed";
      box->hide();
      return;
    }
    if (answer_) answer_(box);
  }
  // A box counts from each time it shows: the options dialog is shown again
  // and again.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == up_ && event->type() == QEvent::Hide) {
      up_->removeEventFilter(this);
      up_ = nullptr;
    }
    return false;
  }

  std::function<void(QWidget*)> answer_;
  QPointer<QWidget> up_;
  QElapsedTimer since_;
  QTimer timer_;
};

}  // namespace kolbex::testing
