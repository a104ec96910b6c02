#include "files/save_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "files/failure_cause.h"

namespace kolbex {

namespace {

constexpr int kMostLinks = 40;  // as many as the system follows in a path
constexpr std::string_view kTemporaryMark = ".new";

constexpr int kPlaceFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Puts the names between the slashes of `path` in front of `rest`, in their
// order; "" and "." name nothing.
void PutPartsInFront(std::string_view path, std::deque<std::string>& rest) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    const std::string_view part = path.substr(at, slash - at);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    at = slash + 1;
  }
  rest.insert(rest.begin(), parts.begin(), parts.end());
}

// A link in a folder that its group or everyone may write, sticky or not,
// may have been planted by any of them: only a link of our own or of the
// folder's owner is followed there. An ACL that lets others write shows in
// the mode's group bits.
bool MayFollow(int folder, const struct stat& link) {
  struct stat info {};
  if (::fstat(folder, &info) != 0) return false;
  const bool othersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !othersMayWrite || link.st_uid == ::geteuid() || link.st_uid == info.st_uid;
}

// What the link `name` in `folder`, described by `info`, holds; false, with
// `link` empty, when it cannot be read or holds nothing.
bool ReadLink(int folder, const std::string& name, const struct stat& info, std::string& link) {
  link.assign(std::size_t(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
  const ssize_t length = ::readlinkat(folder, name.c_str(), link.data(), link.size());
  if (length == 0) errno = ENOENT;
  if (length > 0 && std::size_t(length) >= link.size()) errno = ENAMETOOLONG;  // it grew since
  link.resize(length > 0 && std::size_t(length) < link.size() ? std::size_t(length) : 0);
  return !link.empty();
}

// Digits as TemporaryName writes them: no sign, no leading zero.
bool ReadNumber(std::string_view digits, long& value) {
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return false;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size();
}

// The process id in `name` when it is one of our temporary names for a file
// named `base`: base.new<pid>-<attempt>.
bool TemporaryOwner(std::string_view name, std::string_view base, pid_t& pid) {
  if (!name.starts_with(base) || !name.substr(base.size()).starts_with(kTemporaryMark)) return false;
  const std::string_view rest = name.substr(base.size() + kTemporaryMark.size());
  const std::size_t dash = rest.find('-');
  long owner = 0;
  long attempt = 0;
  if (dash == std::string_view::npos || !ReadNumber(rest.substr(0, dash), owner) ||
      !ReadNumber(rest.substr(dash + 1), attempt) || owner <= 0 || pid_t(owner) != owner)
    return false;
  pid = pid_t(owner);
  return true;
}

}  // namespace

bool FindPlace(const std::string& path, FilePlace& place) {
  Descriptor& folder = place.folder_;
  folder.Reset(::open(path.starts_with('/') ? "/" : ".", kPlaceFlags));
  if (folder.get() < 0) return false;
  std::deque<std::string> rest;
  PutPartsInFront(path, rest);
  for (int links = 0; !rest.empty();) {
    std::string name = std::move(rest.front());
    rest.pop_front();
    struct stat info {};
    if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !rest.empty()) return false;
    } else if (S_ISLNK(info.st_mode)) {
      std::string link;
      if (++links > kMostLinks) {
        errno = ELOOP;
      } else if (!MayFollow(folder.get(), info)) {
        SetFailureCause(FailureCause::LinkNotFollowed);
        errno = EACCES;
      } else if (ReadLink(folder.get(), name, info, link) && link.starts_with('/')) {
        folder.Reset(::open("/", kPlaceFlags));
      }
      if (link.empty() || folder.get() < 0) return false;
      PutPartsInFront(link, rest);
      continue;
    }
    if (rest.empty()) {
      place.name_ = std::move(name);
      return true;
    }
    folder.Reset(::openat(folder.get(), name.c_str(), kPlaceFlags | O_NOFOLLOW));
    if (folder.get() < 0) return false;
  }
  errno = EISDIR;  // the path names a folder, such as "/"
  return false;
}

std::string TemporaryName(const std::string& name, int attempt) {
  return name + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

void RemoveStaleTemporaries(const FilePlace& place) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(
      ::fdopendir(::openat(place.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    pid_t owner = 0;
    if (!TemporaryOwner(entry->d_name, place.name(), owner)) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;  // it runs, or another user's does
    struct stat info {};
    if (::fstatat(place.folder(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      ::unlinkat(place.folder(), entry->d_name, 0);
  }
}

}  // namespace kolbex
