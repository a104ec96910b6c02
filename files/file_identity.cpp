#include "files/file_identity.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "files/save_calls.h"

namespace kolbex {

namespace {

// Reads a list or a value whose size may change between asking and reading:
// `call` with a null buffer gives the size, as the attribute calls do.
template <typename Call>
bool ReadSized(Call call, std::string& bytes) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return false;
    bytes.resize(std::size_t(size));
    const ssize_t got = call(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(std::size_t(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// The names of the file's extended attributes; none where the file system
// keeps none.
bool AttributeNames(int fd, std::vector<std::string>& names) {
  names.clear();
  std::string list;
  if (!ReadSized([&](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); }, list))
    return errno == ENOTSUP;
  // Each name ends with a null byte.
  for (std::size_t at = 0, end; (end = list.find('\0', at)) != std::string::npos; at = end + 1)
    names.push_back(list.substr(at, end - at));
  return true;
}

// Gives `copy` exactly the extended attributes of `original`. A new file may
// have come with some of its own, such as an ACL from its folder's default
// one, which the original lacks: they go.
bool CopyAttributes(int original, int copy) {
  std::vector<std::string> names;
  std::vector<std::string> fresh;
  if (!AttributeNames(original, names) || !AttributeNames(copy, fresh)) return false;
  for (const std::string& name : fresh)
    if (std::find(names.begin(), names.end(), name) == names.end() && ::fremovexattr(copy, name.c_str()) != 0)
      return false;
  for (const std::string& name : names) {
    std::string value;
    if (!ReadSized([&](char* buffer, std::size_t size) { return ::fgetxattr(original, name.c_str(), buffer, size); },
                   value) ||
        SaveSystemCalls().setAttribute(copy, name.c_str(), value.data(), value.size()) != 0)
      return false;
  }
  return true;
}

// The attributes that chattr sets on a file and that a new file does not
// simply get from its folder or its file system: skip in backups, no access
// times, synchronous writes, no copy on write, compression and the like.
// Append-only and immutable files are left out, since no save may open them.
constexpr int kFileFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL |
                           FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_NOCOMP_FL | FS_DAX_FL;

// The file's chattr attributes; none where the file system keeps none.
bool FileFlags(int fd, int& flags) {
  flags = 0;
  return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 || errno == ENOTTY || errno == EOPNOTSUPP;
}

// Gives `copy` the chattr attributes of `original` among kFileFlags, and
// takes away those it got from its folder that `original` lacks.
bool CopyFlags(int original, int copy) {
  int wanted = 0;
  int fresh = 0;
  if (!FileFlags(original, wanted) || !FileFlags(copy, fresh)) return false;
  wanted &= kFileFlags;
  if ((fresh & kFileFlags) == wanted) return true;
  if (SaveSystemCalls().setFlags(copy, (fresh & ~kFileFlags) | wanted) != 0 || !FileFlags(copy, fresh)) return false;
  errno = EPERM;  // the file system did not keep them all
  return (fresh & kFileFlags) == wanted;
}

}  // namespace

bool TakeIdentity(int original, const struct stat& info, int copy) {
  // The owner first: a change of owner clears the set-id bits and may clear
  // attributes, and only the owner may set an ACL or chattr attributes. The
  // mode last, since setting an ACL sets the group bits of the mode too.
  if (::fchown(copy, info.st_uid, info.st_gid) != 0 || !CopyAttributes(original, copy) ||
      !CopyFlags(original, copy) || ::fchmod(copy, info.st_mode & 07777) != 0)
    return false;
  struct stat taken {};
  if (::fstat(copy, &taken) != 0) return false;
  // The system may drop a set-id bit silently rather than refuse it.
  if (taken.st_uid != info.st_uid || taken.st_gid != info.st_gid || (taken.st_mode & 07777) != (info.st_mode & 07777)) {
    errno = EPERM;
    return false;
  }
  return true;
}

}  // namespace kolbex
