/*
 * Takes a data file's lock through an open of its own, and swaps the lock waits' clock for one
 * that moves only when a wait sleeps. The fake time and the pending action sit at file scope,
 * shared with the lambdas, so only one InstantLockWaits may live at a time.
 */
#include "tests/fakes/lock_holder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace kolbex::fakes {

namespace {

LockTime fakeNow;
std::function<void()> timeUp;

}  // namespace

LockHolder::LockHolder(const std::string& path, LockKind kind)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)),
      held_(fd_ >= 0 && ::flock(fd_, (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) {}

LockHolder::~LockHolder() { LetGo(); }

void LockHolder::LetGo() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_ = false;
}

InstantLockWaits::InstantLockWaits(std::function<void()> atFirstTimeUp) : saved_(LockWaitClock()) {
  fakeNow = {};
  timeUp = std::move(atFirstTimeUp);
  // The first wait began at 0, so its end is the first reading of kLockWait.
  LockWaitClock() = {[] {
                       // std::exchange empties timeUp before the call, so the action runs once, on
                       // the first reading at or past one kLockWait.
                       if (timeUp && fakeNow >= LockTime{} + kLockWait) std::exchange(timeUp, nullptr)();
                       return fakeNow;
                     },
                     [](std::chrono::nanoseconds pause) { fakeNow += pause; }};
}

InstantLockWaits::~InstantLockWaits() {
  LockWaitClock() = saved_;
  timeUp = nullptr;
}

double InstantLockWaits::Waits() const {
  return std::chrono::duration<double>(fakeNow.time_since_epoch()) / kLockWait;
}

}  // namespace kolbex::fakes
