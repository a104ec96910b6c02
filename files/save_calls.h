#pragma once
// The system calls by which a save changes the disk. Saves reach them through
// this table only so that a test can make one of them fail or wait; the
// program always keeps the system's own.
#include <sys/types.h>

#include <cstddef>

namespace kolbex {

struct SaveCalls {
  // Creates the file `name` in `folder`, which must not exist yet, with mode
  // 0666 less the umask; `flags` are open(2)'s, O_CREAT | O_EXCL added.
  int (*create)(int folder, const char* name, int flags);
  ssize_t (*writeAt)(int fd, const void* bytes, std::size_t size, off_t offset);
  int (*sync)(int fd);
  // Renames `from` to `to` in `folder`, as renameat2(2) with `flags`.
  int (*rename)(int folder, const char* from, const char* to, unsigned flags);
  // Sets an extended attribute of an open file, as fsetxattr(2) with no flags.
  int (*setAttribute)(int fd, const char* name, const void* value, std::size_t size);
  // Sets the attributes of an open file that chattr(1) sets, as the ioctl
  // FS_IOC_SETFLAGS.
  int (*setFlags)(int fd, int flags);
};

SaveCalls& SaveSystemCalls();

}  // namespace kolbex
