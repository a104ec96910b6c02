#include "files/save_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace kolbex {

SaveCalls& SaveSystemCalls() {
  static SaveCalls calls{
      [](const char* path, int flags) { return ::open(path, flags | O_CREAT | O_EXCL, 0666); },
      ::pwrite,
      ::fsync,
      ::rename,
  };
  return calls;
}

}  // namespace kolbex
