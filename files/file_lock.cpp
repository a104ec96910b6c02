#include "files/file_lock.h"

#include <sys/file.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace kolbex {

bool LockFile(int fd, LockKind kind, std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  // A lock held by another copy is asked for again and again, at growing
  // intervals, since the system's own wait for it knows no deadline.
  nanoseconds pause = microseconds(200);
  for (;;) {
    if (::flock(fd, (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    // A file system without locks (some network ones): we go on as though
    // no other copy ran.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return true;
    if (errno != EWOULDBLOCK) return false;
    const auto now = steady_clock::now();
    if (now >= deadline) return false;  // errno is still EWOULDBLOCK
    pause = std::min<nanoseconds>({pause * 2, milliseconds(20), deadline - now});
    const timespec wait{time_t(pause.count() / 1'000'000'000), long(pause.count() % 1'000'000'000)};
    ::nanosleep(&wait, nullptr);
  }
}

}  // namespace kolbex
