#include "ui/qt_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cmath>

namespace kolbex {

QtMessagePump::QtMessagePump() {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
}

void QtMessagePump::ProcessPending() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtMessagePump::WaitForMessage(double seconds) {
  if (!(seconds > 0)) return;
  // Rounded up, so that the caller never wakes just before its deadline and
  // spins through a run of zero-length waits.
  wake_.start(std::chrono::milliseconds(std::int64_t(std::ceil(std::min(seconds, 3600.0) * 1000.0))));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  wake_.stop();
}

}  // namespace kolbex
