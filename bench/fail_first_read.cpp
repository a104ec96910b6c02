// Loaded with LD_PRELOAD into the game: the first read from a file whose name
// ends in "/Options.ini" fails with EIO, as on a drive that fails one read;
// every other call, and every later read of that file, goes through.
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string_view>

namespace {

std::atomic<bool> failed{false};

// Whether this read is the one to fail, with errno set for it: the file
// behind fd is Options.ini and no read has failed yet. Only one call can win
// the exchange.
bool FailThisRead(int fd) {
  if (failed.load(std::memory_order_relaxed)) return false;
  char link[32];
  char target[PATH_MAX];
  constexpr std::string_view kName = "/Options.ini";
  const int n = std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  if (n < 0 || std::size_t(n) >= sizeof link) return false;
  const ssize_t length = ::readlink(link, target, sizeof target);
  if (length < ssize_t(kName.size()) || std::size_t(length) >= sizeof target) return false;
  if (std::string_view(target, std::size_t(length)).substr(std::size_t(length) - kName.size()) != kName) return false;
  bool expected = false;
  if (!failed.compare_exchange_strong(expected, true)) return false;
  errno = EIO;
  return true;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t count) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
  return FailThisRead(fd) ? -1 : next(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  return FailThisRead(fd) ? -1 : next(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  return FailThisRead(fd) ? -1 : next(fd, buffer, count, offset);
}

}  // extern "C"
