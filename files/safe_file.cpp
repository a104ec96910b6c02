#include "files/safe_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>

#include "files/descriptor.h"
#include "files/failure_cause.h"
#include "files/file_identity.h"
#include "files/file_lock.h"
#include "files/save_calls.h"
#include "files/save_place.h"

namespace kolbex {

namespace {

bool WriteAt(int fd, std::string_view bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = SaveSystemCalls().writeAt(fd, bytes.data(), bytes.size(), off_t(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(std::size_t(written));
    offset += std::uint64_t(written);
  }
  return true;
}

// Opens the data file at `place`. O_NONBLOCK keeps the open of a FIFO from
// waiting for its other end; a regular file, the only kind we go on with,
// reads and writes as usual. FindPlace followed every link that it allows, so
// a link found in the file's place now was put there since, and is not
// followed (O_NOFOLLOW).
int OpenAt(const FilePlace& place, int access) {
  return ::openat(place.folder(), place.name(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// The open file that `open` describes is still the one that the name at
// `place` names: no other copy's save put a new file there since it was
// opened.
bool StillNamed(const FilePlace& place, const struct stat& open) {
  struct stat named {};
  return ::fstatat(place.folder(), place.name(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

// Sets errno and the failure cause for a file of `mode` that is no regular
// file: EISDIR for a folder, EINVAL and what it is for anything else.
void NotRegular(mode_t mode) {
  if (S_ISDIR(mode)) {
    errno = EISDIR;
    return;
  }
  SetFailureCause(S_ISFIFO(mode) ? FailureCause::Fifo : S_ISSOCK(mode) ? FailureCause::Socket : FailureCause::Device);
  errno = EINVAL;
}

// Opens the data file at `place` and takes its lock of `kind`, held until
// the file is closed; `info` then describes it as it is with the lock held.
// -1 with errno set when it cannot be opened or locked, or is no regular file
// (see NotRegular); -1 with `overtaken` when another copy's save put a new
// file in its place while we waited.
int OpenLocked(const FilePlace& place, int access, LockKind kind, LockTime deadline, struct stat& info,
               bool& overtaken) {
  overtaken = false;
  Descriptor file(OpenAt(place, access));
  // A socket cannot be opened at all (ENXIO), which would tell nothing.
  if (file.get() < 0 && errno == ENXIO) {
    struct stat named {};
    if (::fstatat(place.folder(), place.name(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(named.st_mode))
      NotRegular(named.st_mode);
    else errno = ENXIO;
    return -1;
  }
  if (file.get() < 0 || !LockFile(file.get(), kind, deadline, info)) return -1;
  if (!S_ISREG(info.st_mode)) {
    NotRegular(info.st_mode);
    return -1;
  }
  overtaken = !StillNamed(place, info);
  return overtaken ? -1 : file.Release();
}

// The files whose last read failed although they were there: a save over one
// of them would put what was never read from it in place of what it holds.
// By name, since whatever file a name comes to name holds what we could not
// read, or what another copy made of it.
std::set<std::string> unread;

void NoteRead(const std::string& path, ReadResult result) {
  if (result == ReadResult::Unreadable) unread.insert(path);
  else unread.erase(path);
}

// Opens the data file for reading and shares the lock of its readers, so that
// no save of another copy of the game is under way while it is read; -1 with
// `result` set when it cannot be read.
int OpenForReading(const std::string& path, ReadResult& result) {
  SetFailureCause(FailureCause::System);
  const LockTime deadline = LockDeadline();
  // A save that we waited for may have put a new file in the name's place,
  // and the one we opened is then nobody's: the new one is read, within the
  // same wait.
  for (bool first = true;; first = false) {
    result = ReadResult::Unreadable;
    if (!first && !MayTryAgain(deadline)) return -1;
    FilePlace place;
    struct stat info {};
    bool overtaken = false;
    const int file =
        FindPlace(path, place) ? OpenLocked(place, O_RDONLY, LockKind::Shared, deadline, info, overtaken) : -1;
    if (overtaken) continue;
    if (file >= 0) result = ReadResult::Ok;
    else if (errno == ENOENT || errno == ENOTDIR) result = ReadResult::Missing;
    return file;
  }
}

// A fresh file beside the one at `place`, created with the usual permissions
// (the umask applies) so that a replaced file looks like one written in
// place.
int CreateTemporary(const FilePlace& place, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = TemporaryName(place.name(), attempt);
    const int fd = SaveSystemCalls().create(place.folder(), tempName.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Copies the old file's bytes from `from` to its end; its holes stay holes,
// so that a huge sparse file costs neither time nor disk.
bool CopyTail(const FileChunks& old, std::uint64_t from, FileOutput& out) {
  if (old.fd() < 0) return true;
  struct stat info {};
  if (::fstat(old.fd(), &info) != 0) return false;
  const std::uint64_t end = std::uint64_t(info.st_size);
  std::uint64_t at = from;
  while (at < end) {
    // ENXIO: only a hole is left. Where holes cannot be found, all is data.
    const off_t data = ::lseek(old.fd(), off_t(at), SEEK_DATA);
    const std::uint64_t dataStart = data >= 0 ? std::min(std::uint64_t(data), end) : errno == ENXIO ? end : at;
    if (!out.Skip(dataStart - at)) return false;
    if (dataStart == end) break;
    const off_t hole = ::lseek(old.fd(), off_t(dataStart), SEEK_HOLE);
    const std::uint64_t dataEnd = hole > off_t(dataStart) ? std::min(std::uint64_t(hole), end) : end;
    bool written = true;
    if (!old.Read(dataStart, dataEnd, [&](std::string_view chunk) { return written = out.Write(chunk); }) ||
        !written)
      return false;
    at = dataEnd;
  }
  return true;
}

// Writes the bytes that `read` puts out for [from, to) over an open file of
// `oldSize` bytes without first emptying it. The part past the old end goes
// first: when the disk is full that write fails, and the file is cut back to
// its old length with its old bytes untouched. So it is when the write over
// the old bytes fails after it. With `shorten`, a shorter new file is cut to
// its length afterwards.
bool WriteInPlace(int fd, std::uint64_t oldSize, std::uint64_t size, bool shorten,
                  const std::function<bool(std::uint64_t from, std::uint64_t to, FileOutput& out)>& read) {
  const auto cutBack = [&] {
    if (size > oldSize) KeepingErrno([&] { [[maybe_unused]] const int cut = ::ftruncate(fd, off_t(oldSize)); });
    return false;
  };
  if (size > oldSize) {
    FileOutput tail(fd);
    if (!tail.Skip(oldSize) || !read(oldSize, size, tail) || tail.Size() != size || !tail.Finish()) return cutBack();
  }
  const std::uint64_t headEnd = std::min(size, oldSize);
  FileOutput head(fd);
  // Skip(0) writes the buffered bytes without setting the file's length.
  if (!read(0, headEnd, head) || head.Size() != headEnd || !head.Skip(0)) return cutBack();
  if (shorten && size < oldSize && ::ftruncate(fd, off_t(size)) != 0) return false;
  return SaveSystemCalls().sync(fd) == 0;
}

using Writer = std::function<bool(const FileChunks& old, FileOutput& out)>;
// Rewrites the open old file of the given size in place.
using InPlaceWriter = std::function<bool(int fd, std::uint64_t oldSize, const FileChunks& old)>;

// How a save beside the file, or of a new file in place, ended. NameTaken:
// there was no file, and another copy of the game made one meanwhile.
enum class Outcome { Saved, Failed, NameTaken };

// Renames the temporary file over the one at `place`. Where there was none,
// a file that another copy made since is never replaced: that copy may be
// writing it in place under a lock that this save never took. A file system
// that cannot refuse to replace one (EINVAL) renames as it can.
bool RenameOver(const FilePlace& place, const std::string& tempName, bool replace) {
  const auto rename = SaveSystemCalls().rename;
  if (replace) return rename(place.folder(), tempName.c_str(), place.name(), 0) == 0;
  return rename(place.folder(), tempName.c_str(), place.name(), RENAME_NOREPLACE) == 0 ||
         (errno == EINVAL && rename(place.folder(), tempName.c_str(), place.name(), 0) == 0);
}

// A new file beside the one at `place`, with its bytes from `write`, renamed
// over it. Fails, with the temporary file removed, when any step fails, and
// before any step when the new file could not be all that the old one is to
// others.
Outcome SaveBeside(const FilePlace& place, const FileChunks& old, const struct stat* oldInfo, const Writer& write) {
  // Another name of the old file would go on naming the old bytes.
  if (oldInfo != nullptr && oldInfo->st_nlink != 1) {
    errno = EMLINK;
    return Outcome::Failed;
  }
  std::string tempName;
  Descriptor temp(CreateTemporary(place, tempName));
  if (temp.get() < 0) return Outcome::Failed;
  bool ok = oldInfo == nullptr || TakeIdentity(old.fd(), *oldInfo, temp.get());
  FileOutput out(temp.get());
  ok = ok && write(old, out) && out.Finish() && SaveSystemCalls().sync(temp.get()) == 0;
  ok = temp.Close() && ok;
  if (ok && RenameOver(place, tempName, oldInfo != nullptr)) return Outcome::Saved;
  const bool taken = ok && errno == EEXIST;
  KeepingErrno([&] { ::unlinkat(place.folder(), tempName.c_str(), 0); });
  return taken ? Outcome::NameTaken : Outcome::Failed;
}

// Creates the missing file at `place` and writes it in place; a failed write
// removes the file again. Another copy may open the new file before its
// bytes are in; it then waits for our lock, and so does its save. One that
// got the lock first and wrote the file is overtaking us, as when it had
// made the file itself.
Outcome CreateInPlace(const FilePlace& place, const InPlaceWriter& writeInPlace, LockTime deadline) {
  const Descriptor file(SaveSystemCalls().create(place.folder(), place.name(), O_RDWR | O_CLOEXEC));
  if (file.get() < 0) return errno == EEXIST ? Outcome::NameTaken : Outcome::Failed;
  struct stat info {};
  if (!LockFile(file.get(), LockKind::Exclusive, deadline, info)) return Outcome::Failed;
  if (!StillNamed(place, info) || info.st_size != 0) return Outcome::NameTaken;
  if (writeInPlace(file.get(), 0, FileChunks(-1))) return Outcome::Saved;
  KeepingErrno([&] { ::unlinkat(place.folder(), place.name(), 0); });
  return Outcome::Failed;
}

// Whether a save puts what the caller holds over the file, or what it makes
// of the file's own bytes as it reads them under the save's lock.
enum class NewBytes { Held, FromOld };

// Opens the file at `place` to save over it, as OpenLocked does with an
// exclusive lock. Opening it for reading and writing is the test that we may
// change it: a file its owner made read-only is never replaced. A file whose
// name's last read failed is not saved over with what the caller held: a new
// file of that name since is what another copy made of the one we could not
// read.
int OpenToSave(const std::string& path, const FilePlace& place, LockTime deadline, NewBytes from, struct stat& info,
               bool& overtaken) {
  Descriptor old(OpenLocked(place, O_RDWR, LockKind::Exclusive, deadline, info, overtaken));
  if (old.get() >= 0 && from == NewBytes::Held && unread.contains(path)) {
    SetFailureCause(FailureCause::NotRead);
    errno = ENODATA;
    return -1;
  }
  return old.Release();
}

bool SaveInRounds(const std::string& path, NewBytes from, const Writer& write, const InPlaceWriter& writeInPlace) {
  const LockTime deadline = LockDeadline();
  // A round that another copy's save overtakes starts again, with the file
  // that the other one put in place.
  for (bool first = true;; first = false) {
    if (!first && !MayTryAgain(deadline)) return false;
    FilePlace place;
    if (!FindPlace(path, place)) return false;
    struct stat info {};
    bool overtaken = false;
    const Descriptor old(OpenToSave(path, place, deadline, from, info, overtaken));
    if (overtaken) continue;
    if (old.get() < 0 && errno != ENOENT) return false;
    const FileChunks oldChunks(old.get());

    RemoveStaleTemporaries(place);
    const Outcome beside = SaveBeside(place, oldChunks, old.get() >= 0 ? &info : nullptr, write);
    if (beside == Outcome::Saved) return true;
    if (beside == Outcome::NameTaken) continue;
    // The file itself may still take the new bytes where the way beside it
    // fails: a folder that refuses new files or renames over another user's
    // file, a file mounted over its name, a disk too full for a second copy.
    // And where a new file would not be the same file to others: another
    // user's file, which we may write but not give away, or a file with a
    // second name. It is then written in place, which is not crash-safe but
    // keeps the data and what the file is.
    if (old.get() >= 0) return writeInPlace(old.get(), std::uint64_t(info.st_size), oldChunks);
    const Outcome created = CreateInPlace(place, writeInPlace, deadline);
    if (created != Outcome::NameTaken) return created == Outcome::Saved;
  }
}

// Saves the file; once saved it holds nothing that we could not read.
bool Save(const std::string& path, NewBytes from, const Writer& write, const InPlaceWriter& writeInPlace) {
  SetFailureCause(FailureCause::System);
  if (!SaveInRounds(path, from, write, writeInPlace)) return false;
  unread.erase(path);
  return true;
}

// An unnamed file for the new bytes of an in-place rewrite. A file of a usual
// size is put together in memory: a full disk is one reason to write in place,
// and the temporary folder is often on that same disk. A huge one goes to an
// unnamed file there, so that it costs no memory.
int StagingFile(std::uint64_t oldSize) {
  constexpr std::uint64_t kStagedInMemory = 1 << 20;
  if (oldSize <= kStagedInMemory) {
    const int fd = ::memfd_create("staged save", MFD_CLOEXEC);
    if (fd >= 0) return fd;
  }
  FILE* file = std::tmpfile();
  if (!file) return -1;
  const int fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
  std::fclose(file);
  return fd;
}

// Writes `bytes`' part from `from` to `to`.
bool WritePart(std::string_view bytes, std::uint64_t from, std::uint64_t to, FileOutput& out) {
  return out.Write(bytes.substr(std::size_t(from), std::size_t(to - from)));
}

// Lays the bytes that `make` puts together from the old file over its first
// bytes. They are made afresh for each file the save holds, a round that
// another copy's save overtook taking the new one.
bool Overlay(const std::string& path, NewBytes from,
             const std::function<bool(const FileChunks& old, std::string& bytes)>& make) {
  std::string bytes;
  return Save(
      path, from,
      [&](const FileChunks& old, FileOutput& out) {
        return make(old, bytes) && out.Write(bytes) && CopyTail(old, bytes.size(), out);
      },
      [&](int fd, std::uint64_t oldSize, const FileChunks& old) {
        return make(old, bytes) && WriteInPlace(fd, oldSize, bytes.size(), false,
                                                [&](std::uint64_t from, std::uint64_t to, FileOutput& out) {
                                                  return WritePart(bytes, from, to, out);
                                                });
      });
}

}  // namespace

bool FileChunks::Read(std::uint64_t from, std::uint64_t to, const std::function<bool(std::string_view)>& take) const {
  if (fd_ < 0) return true;
  const std::unique_ptr<char[]> buffer(new char[kFileChunk]);
  while (from < to) {
    const std::size_t want = std::size_t(std::min<std::uint64_t>(kFileChunk, to - from));
    const ssize_t got = ::pread(fd_, buffer.get(), want, off_t(from));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!take(std::string_view(buffer.get(), std::size_t(got)))) return true;
    from += std::uint64_t(got);
  }
  return true;
}

ReadResult ReadFileStart(const std::string& path, std::string& bytes, std::size_t most) {
  bytes.clear();
  const ReadResult result = ReadFileChunks(path, [&](std::string_view chunk) {
    bytes.append(chunk.substr(0, most - bytes.size()));
    return bytes.size() < most;
  });
  if (result != ReadResult::Ok) bytes.clear();
  return result;
}

ReadResult ReadFileChunks(const std::string& path, const std::function<bool(std::string_view)>& take) {
  ReadResult result;
  const Descriptor file(OpenForReading(path, result));
  if (file.get() >= 0 && !FileChunks(file.get()).Read(0, UINT64_MAX, take)) result = ReadResult::Unreadable;
  NoteRead(path, result);
  return result;
}

void NoteUnread(const std::string& path) { NoteRead(path, ReadResult::Unreadable); }

bool Unread(const std::string& path) { return unread.contains(path); }

bool FileOutput::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kFileChunk && !Flush()) return false;
  if (bytes.size() >= kFileChunk) {
    if (!WriteAt(fd_, bytes, end_)) return false;
    end_ += bytes.size();
    return true;
  }
  if (buffer_.capacity() < kFileChunk) buffer_.reserve(kFileChunk);
  buffer_.append(bytes);
  return true;
}

bool FileOutput::Skip(std::uint64_t size) {
  if (!Flush()) return false;
  end_ += size;
  return true;
}

bool FileOutput::Finish() { return Flush() && ::ftruncate(fd_, off_t(end_)) == 0; }

bool FileOutput::Flush() {
  if (!WriteAt(fd_, buffer_, end_)) return false;
  end_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
  return Save(
      path, NewBytes::Held, [&](const FileChunks&, FileOutput& out) { return out.Write(bytes); },
      [&](int fd, std::uint64_t oldSize, const FileChunks&) {
        return WriteInPlace(fd, oldSize, bytes.size(), true, [&](std::uint64_t from, std::uint64_t to, FileOutput& out) {
          return WritePart(bytes, from, to, out);
        });
      });
}

bool OverlayFile(const std::string& path, std::string_view bytes) {
  return Overlay(path, NewBytes::Held, [&](const FileChunks&, std::string& made) {
    made = bytes;
    return true;
  });
}

bool OverlayFileFrom(const std::string& path, const std::function<bool(const FileChunks& old, std::string& bytes)>& make) {
  return Overlay(path, NewBytes::FromOld, make);
}

bool RewriteFile(const std::string& path, const std::function<bool(const FileChunks& old, FileOutput& out)>& write) {
  return Save(path, NewBytes::Held, write, [&](int fd, std::uint64_t oldSize, const FileChunks& old) {
    // The new bytes come from the old ones, so they are put together elsewhere
    // before they go over the old ones.
    const Descriptor staged(StagingFile(oldSize));
    if (staged.get() < 0) return false;
    FileOutput stage(staged.get());
    if (!write(old, stage) || !stage.Finish()) return false;
    const FileChunks stagedChunks(staged.get());
    return WriteInPlace(fd, oldSize, stage.Size(), true, [&](std::uint64_t from, std::uint64_t to, FileOutput& out) {
      bool written = true;
      return stagedChunks.Read(from, to, [&](std::string_view chunk) { return written = out.Write(chunk); }) &&
             written;
    });
  });
}

}  // namespace kolbex
