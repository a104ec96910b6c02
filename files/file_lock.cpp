#include "files/file_lock.h"

#include <sys/file.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace kolbex {

namespace {

// The file whose lock was last waited for in vain. The game reads and saves
// its files from one thread.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};
FileId heldElsewhere;

}  // namespace

bool LockFile(int fd, const struct stat& info, LockKind kind, std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  const FileId file{info.st_dev, info.st_ino};
  // A copy that hangs with the lock holds us up once, not at each of the
  // reads and saves that follow: those try once, until the lock is had again.
  if (file == heldElsewhere) deadline = steady_clock::now();
  // A lock held by another copy is asked for again and again, at growing
  // intervals, since the system's own wait for it knows no deadline.
  nanoseconds pause = microseconds(200);
  for (;;) {
    if (::flock(fd, (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) {
      if (file == heldElsewhere) heldElsewhere = {};
      return true;
    }
    if (errno == EINTR) continue;
    // A file system without locks (some network ones): we go on as though
    // no other copy ran.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return true;
    if (errno != EWOULDBLOCK) return false;
    const auto now = steady_clock::now();
    if (now >= deadline) {
      heldElsewhere = file;
      errno = EWOULDBLOCK;
      return false;
    }
    pause = std::min<nanoseconds>({pause * 2, milliseconds(20), deadline - now});
    const timespec wait{time_t(pause.count() / 1'000'000'000), long(pause.count() % 1'000'000'000)};
    ::nanosleep(&wait, nullptr);
  }
}

}  // namespace kolbex
