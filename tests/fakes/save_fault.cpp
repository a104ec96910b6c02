#include "tests/fakes/save_fault.h"

#include <cerrno>

namespace kolbex::fakes {

namespace {

struct Fault {
  SaveStep step;
  int error;
  int passing;  // calls still to go through before the failures
  int left;
};
Fault fault;
SaveCalls system;

bool Fails(SaveStep step) {
  if (fault.step != step || fault.left == 0) return false;
  if (fault.passing > 0) {
    --fault.passing;
    return false;
  }
  --fault.left;
  errno = fault.error;
  return true;
}

}  // namespace

SaveFault::SaveFault(SaveStep step, int error, int times, int after) : saved_(SaveSystemCalls()) {
  system = saved_;
  fault = {step, error, after, times};
  SaveSystemCalls() = {
      [](const char* path, int flags) { return Fails(SaveStep::Create) ? -1 : system.create(path, flags); },
      [](int fd, const void* bytes, std::size_t size, off_t offset) {
        return Fails(SaveStep::Write) ? ssize_t(-1) : system.writeAt(fd, bytes, size, offset);
      },
      [](int fd) { return Fails(SaveStep::Sync) ? -1 : system.sync(fd); },
      [](const char* from, const char* to) { return Fails(SaveStep::Rename) ? -1 : system.rename(from, to); },
      [](int fd, const char* name, const void* value, std::size_t size) {
        return Fails(SaveStep::SetAttribute) ? -1 : system.setAttribute(fd, name, value, size);
      },
  };
}

SaveFault::~SaveFault() { SaveSystemCalls() = saved_; }

}  // namespace kolbex::fakes
