#include "files/safe_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "files/file_identity.h"
#include "files/save_calls.h"
#include "files/save_place.h"

namespace kolbex {

namespace {

// Runs a clean-up step without losing the error of the step that failed.
template <typename Step>
void KeepingErrno(Step step) {
  const int error = errno;
  step();
  errno = error;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) KeepingErrno([&] { ::close(fd_); });
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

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

// O_NONBLOCK keeps the open of a FIFO from waiting for its other end; a
// regular file, the only kind we go on with, reads and writes as usual.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Opens a data file for reading; -1 with `result` set when it cannot be read.
int OpenForReading(const std::string& path, ReadResult& result) {
  const int fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) {
    result = (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Missing : ReadResult::Unreadable;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result = ReadResult::Unreadable;
    return -1;
  }
  result = ReadResult::Ok;
  return fd;
}

// A fresh file beside `target`, created with the usual permissions (the umask
// applies) so that a replaced file looks like one written in place.
int CreateTemporary(const std::string& target, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = TemporaryName(target, attempt);
    const int fd = SaveSystemCalls().create(tempPath.c_str(), O_WRONLY | O_CLOEXEC);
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

// A new file beside `target`, with its bytes from `write`, renamed over it.
// False, with the temporary file removed, when any step fails, and before any
// step when the new file could not be all that the old one is to others.
bool SaveBeside(const std::string& target, const FileChunks& old, const struct stat* oldInfo, const Writer& write) {
  // Another name of the old file would go on naming the old bytes.
  if (oldInfo != nullptr && oldInfo->st_nlink != 1) {
    errno = EMLINK;
    return false;
  }
  std::string tempPath;
  Descriptor temp(CreateTemporary(target, tempPath));
  if (temp.get() < 0) return false;
  bool ok = oldInfo == nullptr || TakeIdentity(old.fd(), *oldInfo, temp.get());
  FileOutput out(temp.get());
  ok = ok && write(old, out) && out.Finish() && SaveSystemCalls().sync(temp.get()) == 0;
  ok = temp.Close() && ok;
  ok = ok && SaveSystemCalls().rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tempPath.c_str());
  return ok;
}

// Creates the missing `target` and writes it in place; a failed write
// removes the file again.
bool CreateInPlace(const std::string& target, const InPlaceWriter& writeInPlace) {
  const Descriptor file(SaveSystemCalls().create(target.c_str(), O_RDWR | O_CLOEXEC));
  if (file.get() < 0) return false;
  if (writeInPlace(file.get(), 0, FileChunks(-1))) return true;
  KeepingErrno([&] { ::unlink(target.c_str()); });
  return false;
}

bool Save(const std::string& path, const Writer& write, const InPlaceWriter& writeInPlace) {
  std::string target;
  if (!FollowLinks(path, target)) return false;
  // Opening the old file for reading and writing is the test that we may
  // change it: a file its owner made read-only is never replaced.
  Descriptor old(::open(target.c_str(), O_RDWR | kOpenFlags));
  if (old.get() < 0 && errno != ENOENT) return false;
  struct stat info {};
  if (old.get() >= 0 && ::fstat(old.get(), &info) != 0) return false;
  if (old.get() >= 0 && !S_ISREG(info.st_mode)) {
    errno = EINVAL;
    return false;
  }
  const FileChunks oldChunks(old.get());

  RemoveStaleTemporaries(target);
  if (SaveBeside(target, oldChunks, old.get() >= 0 ? &info : nullptr, write)) return true;
  // The file itself may still take the new bytes where the way beside it
  // fails: a folder that refuses new files or renames over another user's
  // file, a file mounted over its name, a disk too full for a second copy.
  // And where a new file would not be the same file to others: another user's
  // file, which we may write but not give away, or a file with a second name.
  // It is then written in place, which is not crash-safe but keeps the data
  // and what the file is.
  if (old.get() < 0) return CreateInPlace(target, writeInPlace);
  return writeInPlace(old.get(), std::uint64_t(info.st_size), oldChunks);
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
  ReadResult result;
  const Descriptor file(OpenForReading(path, result));
  if (file.get() < 0) return result;
  const bool read = FileChunks(file.get()).Read(0, most, [&](std::string_view chunk) {
    bytes.append(chunk);
    return true;
  });
  if (read) return ReadResult::Ok;
  bytes.clear();
  return ReadResult::Unreadable;
}

ReadResult ReadFileChunks(const std::string& path, const std::function<bool(std::string_view)>& take) {
  ReadResult result;
  const Descriptor file(OpenForReading(path, result));
  if (file.get() < 0) return result;
  return FileChunks(file.get()).Read(0, UINT64_MAX, take) ? ReadResult::Ok : ReadResult::Unreadable;
}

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
      path, [&](const FileChunks&, FileOutput& out) { return out.Write(bytes); },
      [&](int fd, std::uint64_t oldSize, const FileChunks&) {
        return WriteInPlace(fd, oldSize, bytes.size(), true, [&](std::uint64_t from, std::uint64_t to, FileOutput& out) {
          return WritePart(bytes, from, to, out);
        });
      });
}

bool OverlayFile(const std::string& path, std::string_view bytes) {
  return Save(
      path,
      [&](const FileChunks& old, FileOutput& out) { return out.Write(bytes) && CopyTail(old, bytes.size(), out); },
      [&](int fd, std::uint64_t oldSize, const FileChunks&) {
        return WriteInPlace(fd, oldSize, bytes.size(), false,
                            [&](std::uint64_t from, std::uint64_t to, FileOutput& out) {
                              return WritePart(bytes, from, to, out);
                            });
      });
}

bool RewriteFile(const std::string& path, const std::function<bool(const FileChunks& old, FileOutput& out)>& write) {
  return Save(path, write, [&](int fd, std::uint64_t oldSize, const FileChunks& old) {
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
