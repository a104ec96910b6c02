#include "files/save_place.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <string_view>

namespace kolbex {

namespace {

constexpr int kMostLinks = 40;  // as many as the system follows in a path
constexpr std::string_view kTemporaryMark = ".new";

// "folder/" of "folder/name" ("" for a bare name), and "name".
std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}
std::string_view NameOf(std::string_view path) { return path.substr(FolderOf(path).size()); }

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

bool FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISLNK(info.st_mode)) return true;
    std::string link(std::size_t(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length <= 0 || std::size_t(length) >= link.size()) return false;
    link.resize(std::size_t(length));
    target = link.front() == '/' ? link : std::string(FolderOf(target)) + link;
  }
  errno = ELOOP;
  return false;
}

std::string TemporaryName(const std::string& target, int attempt) {
  return target + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder(FolderOf(target));
  const std::string_view base = NameOf(target);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    pid_t owner = 0;
    if (!TemporaryOwner(entry->d_name, base, owner)) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;  // it runs, or another user's does
    const std::string path = folder + entry->d_name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
}

}  // namespace kolbex
