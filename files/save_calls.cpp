#include "files/save_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kolbex {

SaveCalls& SaveSystemCalls() {
  static SaveCalls calls{
      [](int folder, const char* name, int flags) { return ::openat(folder, name, flags | O_CREAT | O_EXCL, 0666); },
      ::pwrite,
      ::fsync,
      [](int folder, const char* from, const char* to, unsigned flags) {
        return ::renameat2(folder, from, folder, to, flags);
      },
      [](int fd, const char* name, const void* value, std::size_t size) {
        return ::fsetxattr(fd, name, value, size, 0);
      },
  };
  return calls;
}

}  // namespace kolbex
