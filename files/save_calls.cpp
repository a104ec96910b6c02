#include "files/save_calls.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

namespace kolbex {

SaveCalls& SaveSystemCalls() {
  static SaveCalls calls{
      [](const char* path, int flags) { return ::open(path, flags | O_CREAT | O_EXCL, 0666); },
      ::pwrite,
      ::fsync,
      ::rename,
      [](int fd, const char* name, const void* value, std::size_t size) {
        return ::fsetxattr(fd, name, value, size, 0);
      },
  };
  return calls;
}

}  // namespace kolbex
