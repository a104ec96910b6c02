/*
 * Builds the table of real system calls that saves go through. Each entry wraps one call so that a
 * test can put its own function in that entry's place.
 */
#include "files/save_calls.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kolbex {

SaveCalls& SaveSystemCalls() {
  // The table is a function-local static, so it is built once, on the first call, and every caller
  // shares it.
  static SaveCalls calls{
      [](int folder, const char* name, int flags) { return ::openat(folder, name, flags | O_CREAT | O_EXCL, 0666); },
      ::pwrite,
      ::fsync,
      [](int folder, const char* from, const char* to, unsigned flags) {
        // Both folder arguments are the same descriptor, so a rename never moves a file to another
        // folder.
        return ::renameat2(folder, from, folder, to, flags);
      },
      [](int fd, const char* name, const void* value, std::size_t size) {
        return ::fsetxattr(fd, name, value, size, 0);
      },
      [](int fd, int flags) { return ::ioctl(fd, FS_IOC_SETFLAGS, &flags); },
  };
  return calls;
}

}  // namespace kolbex
