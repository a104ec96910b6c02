#pragma once
// Another copy of the game that holds a data file's lock, and a clock for the
// waits of ours that it causes.
#include <functional>
#include <string>

#include "files/file_lock.h"

namespace kolbex::fakes {

// Holds the lock of the file at `path` from its own open of the file, as
// another process would: locks of two opens of one file exclude each other
// even in one process. Lets go when it goes.
class LockHolder {
 public:
  LockHolder(const std::string& path, LockKind kind);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  // Whether it holds the lock, until it lets go.
  bool holds() const { return held_; }
  void LetGo();

 private:
  int fd_;
  bool held_;
};

// While it lives, lock waits run on a clock that moves only when they sleep:
// a wait costs no time, and each wait in vain exactly kLockWait of the
// clock's. `atFirstTimeUp` runs when the first wait reads the clock at its
// end, just before it gives up: a holder that lets go then is gone by the
// next read or save. One at a time.
class InstantLockWaits {
 public:
  explicit InstantLockWaits(std::function<void()> atFirstTimeUp = nullptr);
  ~InstantLockWaits();
  InstantLockWaits(const InstantLockWaits&) = delete;
  InstantLockWaits& operator=(const InstantLockWaits&) = delete;
  // How long the waits took on this clock, in lock waits.
  double Waits() const;

 private:
  LockClock saved_;
};

}  // namespace kolbex::fakes
