/*
 * Swaps the table of save system calls for one that asks a hook about each call first, and
 * otherwise passes the call on to the table that was in place. Each hook reads file-scope state
 * that its constructor sets, and each destructor puts back the table it found. So a SavePause made
 * while a SaveFault lives passes its calls on into the fault.
 */
#include "tests/fakes/save_fault.h"

#include <cerrno>

namespace kolbex::fakes {

namespace {

// The table of calls that routes each call through `Intercepts` first, and
// on to `next` unless it says the call failed.
template <bool (*Intercepts)(SaveStep), SaveCalls& next>
SaveCalls Routed() {
  // The lambdas capture nothing and reach the hook and the next table only through template
  // arguments, which is why next must be a variable with static storage, such as beforeFault.
  return {
      [](int folder, const char* name, int flags) {
        return Intercepts(SaveStep::Create) ? -1 : next.create(folder, name, flags);
      },
      [](int fd, const void* bytes, std::size_t size, off_t offset) {
        return Intercepts(SaveStep::Write) ? ssize_t(-1) : next.writeAt(fd, bytes, size, offset);
      },
      [](int fd) { return Intercepts(SaveStep::Sync) ? -1 : next.sync(fd); },
      [](int folder, const char* from, const char* to, unsigned flags) {
        return Intercepts(SaveStep::Rename) ? -1 : next.rename(folder, from, to, flags);
      },
      [](int fd, const char* name, const void* value, std::size_t size) {
        return Intercepts(SaveStep::SetAttribute) ? -1 : next.setAttribute(fd, name, value, size);
      },
      [](int fd, int flags) { return Intercepts(SaveStep::SetFlags) ? -1 : next.setFlags(fd, flags); },
  };
}

struct Fault {
  SaveStep step;
  int error;
  int passing;  // calls still to go through before the failures
  int left;
};
Fault fault;
SaveCalls beforeFault;

// With after 2 and times 1, the first two calls of the step pass and count passing down. The third
// fails with errno set to error, and later calls pass once left is 0.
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

SaveStep pauseStep;
std::function<void()> pauseAction;
SaveCalls beforePause;

bool Pauses(SaveStep step) {
  if (step == pauseStep && pauseAction) pauseAction();
  return false;
}

}  // namespace

SaveFault::SaveFault(SaveStep step, int error, int times, int after) : saved_(SaveSystemCalls()) {
  beforeFault = saved_;
  fault = {step, error, after, times};
  SaveSystemCalls() = Routed<Fails, beforeFault>();
}

SaveFault::~SaveFault() { SaveSystemCalls() = saved_; }

SavePause::SavePause(SaveStep step, std::function<void()> pause) : saved_(SaveSystemCalls()) {
  beforePause = saved_;
  pauseStep = step;
  pauseAction = std::move(pause);
  SaveSystemCalls() = Routed<Pauses, beforePause>();
}

SavePause::~SavePause() {
  SaveSystemCalls() = saved_;
  pauseAction = nullptr;
}

}  // namespace kolbex::fakes
