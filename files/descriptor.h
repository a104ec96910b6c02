#pragma once
// An open file descriptor that closes itself, and clean-up that keeps errno.
#include <unistd.h>

#include <cerrno>

namespace kolbex {

// Runs a clean-up step without losing the error of the step that failed.
template <typename Step>
void KeepingErrno(Step step) {
  const int error = errno;
  step();
  errno = error;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes the one held, if any, and holds `fd` instead.
  void Reset(int fd = -1) {
    if (fd_ >= 0) KeepingErrno([&] { ::close(fd_); });
    fd_ = fd;
  }
  // Hands the descriptor over, to be closed by its new holder.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace kolbex
