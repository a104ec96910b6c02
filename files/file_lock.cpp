#include "files/file_lock.h"

#include <sys/file.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include "files/failure_cause.h"

namespace kolbex {

namespace {

// The files whose lock another copy kept through a wait of ours, each with
// the kind of lock that waited in vain. The game reads and saves its files
// from one thread.
using FileId = std::pair<dev_t, ino_t>;
std::map<FileId, LockKind> heldElsewhere;

// Leaves errno and the failure cause as a lock waited for in vain does.
bool WaitedInVain() {
  SetFailureCause(FailureCause::LockHeldElsewhere);
  errno = EWOULDBLOCK;
  return false;
}

void Sleep(std::chrono::nanoseconds pause) {
  const timespec wait{time_t(pause.count() / 1'000'000'000), long(pause.count() % 1'000'000'000)};
  ::nanosleep(&wait, nullptr);
}

}  // namespace

LockClock& LockWaitClock() {
  static LockClock clock{[] { return std::chrono::steady_clock::now(); }, Sleep};
  return clock;
}

LockTime LockDeadline() { return LockWaitClock().now() + kLockWait; }

bool MayTryAgain(LockTime deadline) { return LockWaitClock().now() < deadline || WaitedInVain(); }

bool LockFile(int fd, LockKind kind, LockTime deadline, struct stat& info) {
  using namespace std::chrono;
  if (::fstat(fd, &info) != 0) return false;
  const FileId file{info.st_dev, info.st_ino};
  const auto held = heldElsewhere.find(file);
  if (held != heldElsewhere.end()) deadline = LockWaitClock().now();
  // A lock held by another copy is asked for again and again, at growing
  // intervals, since the system's own wait for it knows no deadline.
  nanoseconds pause = microseconds(200);
  for (;;) {
    if (::flock(fd, (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    // A file system without locks (some network ones): we go on as though
    // no other copy ran.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) break;
    if (errno != EWOULDBLOCK) return false;
    const auto now = LockWaitClock().now();
    if (now >= deadline) {
      // What an exclusive lock met may be a reader, which a shared lock had
      // later says nothing of.
      if (kind == LockKind::Exclusive || held == heldElsewhere.end()) heldElsewhere[file] = kind;
      return WaitedInVain();
    }
    pause = std::min<nanoseconds>({pause * 2, milliseconds(20), deadline - now});
    LockWaitClock().sleep(pause);
  }
  if (held != heldElsewhere.end() && (kind == LockKind::Exclusive || held->second == LockKind::Shared))
    heldElsewhere.erase(held);
  // What the file is now that no other copy can change it.
  return ::fstat(fd, &info) == 0;
}

}  // namespace kolbex
