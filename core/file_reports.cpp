/*
 * Turns the outcome of a data file's read or save into at most one stderr line per distinct
 * failure. The reason comes from the last failure cause, or from errno's text for a plain system
 * failure. The told_ set keeps a (file, read or save, line) triple for each line printed. A later
 * success of the same kind for that file clears its triples, so the next failure is told again.
 */
#include "core/file_reports.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/failure_cause.h"

namespace kolbex {

namespace {

// Why the read or the save that just failed did, from errno and its cause.
std::string Reason() {
  // A system failure has no text of its own and falls through to errno's message.
  switch (LastFailureCause()) {
    case FailureCause::LockHeldElsewhere:
      return "another process holds its lock, most likely another running copy of the game";
    case FailureCause::LinkNotFollowed:
      return "a symbolic link on its way is not followed: it lies in a folder that others may write, and belongs "
             "neither to this user nor to the folder's owner";
    case FailureCause::NotRead:
      return "it could not be read, and saving over it would lose what it holds";
    case FailureCause::Fifo:
      return "it is a FIFO, not a regular file";
    case FailureCause::Device:
      return "it is a device, not a regular file";
    case FailureCause::Socket:
      return "it is a socket, not a regular file";
    case FailureCause::System:
      break;
  }
  return std::strerror(errno);
}

}  // namespace

void FileReports::Read(const std::string& path, ReadResult result) {
  if (result == ReadResult::Unreadable) Tell(path, Doing::Read, "cannot read " + path + ": " + Reason());
  else Forget(path, Doing::Read);
}

void FileReports::Saved(const std::string& path, bool saved) {
  if (!saved) Tell(path, Doing::Save, "cannot save " + path + ": " + Reason());
  else Forget(path, Doing::Save);
}

void FileReports::Tell(const std::string& path, Doing doing, const std::string& line) {
  // emplace fails on a triple already held, so a repeated line stays silent, while a different
  // reason for the same file and action is printed.
  if (told_.emplace(path, doing, line).second) std::fprintf(stderr, "Kolbex32: %s\n", line.c_str());
}

void FileReports::Forget(const std::string& path, Doing doing) {
  // Drops every line told for this file and action, whatever its reason.
  std::erase_if(told_, [&](const auto& told) { return std::get<0>(told) == path && std::get<1>(told) == doing; });
}

}  // namespace kolbex
