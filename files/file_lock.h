#pragma once
// Advisory locks that keep two running copies of the game from reading and
// saving one data file at once. Other programs, and the file's bytes, see
// nothing of them.
#include <sys/stat.h>

#include <chrono>

namespace kolbex {

// How long a read or a save waits for a lock that another copy holds, so
// that a copy that hangs with it never freezes this one's window for longer.
inline constexpr std::chrono::milliseconds kLockWait{3000};

using LockTime = std::chrono::steady_clock::time_point;

// The clock by which locks are waited for. Only a test replaces it, to count
// the waits without spending them; the program keeps the system's.
struct LockClock {
  LockTime (*now)();
  void (*sleep)(std::chrono::nanoseconds);
};
LockClock& LockWaitClock();

// When a read or a save that starts now gives up on another copy's lock.
LockTime LockDeadline();

// Whether a read or a save that another copy's save overtook may start again
// before `deadline`; false, as after a wait in vain (errno EWOULDBLOCK, the
// failure cause LockHeldElsewhere), once that time is over.
bool MayTryAgain(LockTime deadline);

enum class LockKind { Shared, Exclusive };

// Takes a lock of the open file, for as long as it stays open (every reader
// shares one, a save holds its own), waiting until `deadline` at most; then
// describes the file in `info` as it is with the lock held, which no other
// copy changes until we let go.
// True once it is held, and where the file system keeps no locks; false, with
// errno EWOULDBLOCK, when another process held it all that time.
// A copy that hangs with a lock holds this one up once, not at every read and
// save that follow: after a wait in vain, every later lock of that file is
// tried once without waiting, until the holder is known to be gone. A shared
// lock that could not be had meant an exclusive holder, gone once any lock is
// had; an exclusive one may have met mere readers, gone only once an
// exclusive lock is had.
bool LockFile(int fd, LockKind kind, LockTime deadline, struct stat& info);

}  // namespace kolbex
