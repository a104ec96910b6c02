#pragma once
// Reading and crash-safe saving of the game's data files.
//
// Only regular files are read or written: a folder, a FIFO, a device or a
// socket of the data file's name counts as a file that cannot be read (errno
// and the failure cause tell which), and is opened in a way that never waits;
// so does a symbolic link that FindPlace (files/save_place.h) refuses to
// follow. Files are read a chunk at a time, so that a huge file costs time but
// no memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kolbex {

// How many bytes a file is read at a time.
inline constexpr std::size_t kFileChunk = 16 * 1024;

enum class ReadResult { Ok, Missing, Unreadable };

// Reads the first `most` bytes of the file (all of a shorter one). Missing: no
// such file (or no such folder). Unreadable: it exists but cannot be read, or
// is no regular file; `bytes` is then empty, and errno and LastFailureCause
// (files/failure_cause.h) tell why.
ReadResult ReadFileStart(const std::string& path, std::string& bytes, std::size_t most = SIZE_MAX);

// An open file, read a chunk at a time; a file that is not there reads as
// empty.
class FileChunks {
 public:
  explicit FileChunks(int fd) : fd_(fd) {}
  // Hands the bytes from `from` up to `to` (or the end of the file) to
  // `take`, a chunk at a time, until `take` returns false. False when a read
  // fails.
  bool Read(std::uint64_t from, std::uint64_t to, const std::function<bool(std::string_view)>& take) const;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Hands the file's bytes to `take` a chunk at a time, from the first byte,
// until the end or until `take` returns false.
ReadResult ReadFileChunks(const std::string& path, const std::function<bool(std::string_view)>& take);

// Whether the file's last read failed although it was there, so that a save
// of what the caller holds would be refused (see below). A read that succeeds
// or finds the file missing ends that, and so does a save that lands.
bool Unread(const std::string& path);
// Counts the file as not read, as a failed read does: for a caller that read
// it in parts, one of which failed, so that what the later parts read does
// not make the whole count as read.
void NoteUnread(const std::string& path);

// The new bytes of a file being saved.
class FileOutput {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  bool Write(std::string_view bytes);
  // Leaves `size` bytes of zeros, as a hole where the file system keeps them.
  bool Skip(std::uint64_t size);
  // Writes what is still buffered and sets the file's length.
  bool Finish();
  std::uint64_t Size() const { return end_ + buffer_.size(); }

 private:
  bool Flush();
  int fd_;
  std::uint64_t end_ = 0;  // where the buffered bytes go
  std::string buffer_;
};

// Every save below writes the new file beside the old one, flushes it to the
// disk and renames it over the old one, so that a crash leaves either the old
// or the new file. It does so only where the new file can be all that the old
// one is to others: the same owner and group (which an ordinary user may not
// give away), the same mode, ACL and other extended attributes, the same
// chattr attributes, and no second name, a hard link that would go on naming
// the old bytes. Extended attributes that an ordinary user cannot see
// (trusted.*) cannot follow a new file that such a user writes. A symbolic
// link is followed where FindPlace allows it, and the file it names is
// replaced, so that the link stays. Otherwise, and when any step of that way
// fails (the folder refuses new files or the rename, or the disk has no room
// for a second copy), the temporary file is removed and the file is written in
// place instead, a missing one created: its extra length is claimed first, so
// that a full disk leaves it whole.
//
// Two running copies of the game never read and save one file at once: a save
// holds an exclusive advisory lock of the file from its open to its rename or
// last write, and a read shares one. Once it holds the lock, a read or a save
// decides everything on the file as it is then: its length, its links, its
// owner. One that finds that another copy's save put a new file in place of
// the one it opened, while it waited, reads or saves that one instead; so a
// read gives the bytes of the file that the name names, a save that reports
// success has its bytes there, and the last save to land wins. A lock that
// another copy holds is waited for as LockFile (files/file_lock.h) says: then
// a read finds the file unreadable, and a save fails with EWOULDBLOCK, the
// failure cause LockHeldElsewhere. On a file system without locks, saves and
// reads go on without them. The locks are advisory: other programs and the
// file's bytes see nothing of them.
//
// A save never lands over a file whose last read failed although it was
// there (another copy kept it, or the drive failed): what the save holds was
// never read from it. It fails with ENODATA, the failure cause NotRead, and
// the file stays as it was, until a read of it succeeds or finds it missing.
// A missing file is created as ever. OverlayFileFrom alone reads the file
// under its own lock and makes its bytes of what it read, so it loses nothing
// and needs no earlier read.
//
// A save returns false, with errno set by the step that failed, when neither
// way works; a file the save created is then removed. What an old file is left
// as depends on where the save failed:
// - beside it, or in place before its old bytes were written over: as it was;
// - in place, while its old bytes were written over (a failing drive): at its
//   old length, the new bytes from its start up to where the writes stopped,
//   its old bytes after them; where the file cannot even be cut back to its
//   old length, the new bytes past that length stay too, in whole or in part;
// - in place, at the cut of a longer old file to the new length: the new
//   bytes, then the old file's bytes past them;
// - in place, at the flush to the disk after the last write: the new file,
//   not known to be on the disk.
// A save never writes a file that exists but that we may not both read and
// write (EACCES), a link that FindPlace refuses (EACCES, the failure cause
// LinkNotFollowed), nor anything that is no regular file: a folder (EISDIR),
// or a FIFO or a device (EINVAL).
// Temporary files that an interrupted save of the same file left behind are
// removed.

// The new file holds exactly `bytes`.
bool ReplaceFile(const std::string& path, std::string_view bytes);

// `bytes` replace the file's first bytes; the file never gets shorter, and the
// old bytes past them stay as they were.
bool OverlayFile(const std::string& path, std::string_view bytes);

// As OverlayFile, with the bytes that `make` puts together from the old file
// as it is once the save holds its lock (one whose fd() is -1 where there is
// none); they are made again for each file the save comes to hold. `make`
// returns false, with errno set, when it cannot read the old file: the save
// then fails and writes nothing.
bool OverlayFileFrom(const std::string& path, const std::function<bool(const FileChunks& old, std::string& bytes)>& make);

// The new file is what `write` puts out, reading the old one as it needs (an
// empty one when there is none).
bool RewriteFile(const std::string& path, const std::function<bool(const FileChunks& old, FileOutput& out)>& write);

}  // namespace kolbex
