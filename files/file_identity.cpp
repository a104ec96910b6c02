#include "files/file_identity.h"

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

}  // namespace

bool TakeIdentity(int original, const struct stat& info, int copy) {
  // The owner first: a change of owner clears the set-id bits and may clear
  // attributes, and only the owner may set an ACL. The mode last, since
  // setting an ACL sets the group bits of the mode too.
  if (::fchown(copy, info.st_uid, info.st_gid) != 0 || !CopyAttributes(original, copy) ||
      ::fchmod(copy, info.st_mode & 07777) != 0)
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
