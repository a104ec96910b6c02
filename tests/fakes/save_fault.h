#pragma once
// A system call of a save that fails, as on a full disk, a failing drive or a
// file mounted over its name; or that waits, as on a busy machine.
#include <climits>
#include <functional>

#include "files/save_calls.h"

namespace kolbex::fakes {

enum class SaveStep { Create, Write, Sync, Rename, SetAttribute, SetFlags };

// While it lives, `times` calls of `step` fail with `error`, after the first
// `after` of them went through; every other call goes to the system. One at a
// time.
class SaveFault {
 public:
  static constexpr int kEveryTime = INT_MAX;
  SaveFault(SaveStep step, int error, int times, int after = 0);
  ~SaveFault();
  SaveFault(const SaveFault&) = delete;
  SaveFault& operator=(const SaveFault&) = delete;

 private:
  SaveCalls saved_;
};

// While it lives, every call of `step` runs `pause` before it goes on to the
// calls that were in place, a SaveFault's among them. One at a time.
class SavePause {
 public:
  SavePause(SaveStep step, std::function<void()> pause);
  ~SavePause();
  SavePause(const SavePause&) = delete;
  SavePause& operator=(const SavePause&) = delete;

 private:
  SaveCalls saved_;
};

}  // namespace kolbex::fakes
