#pragma once
// Why the last read or save of a data file failed, where errno alone does not
// tell it, so that the line that reports it can.
namespace kolbex {

enum class FailureCause {
  // errno says it all.
  System,
  // Another process, most likely another running copy of the game, kept the
  // file's lock through our wait (EWOULDBLOCK).
  LockHeldElsewhere,
  // The path holds a symbolic link that someone else may have planted, which
  // is not followed (EACCES).
  LinkNotFollowed,
  // The file's last read failed, so what a save would put over it was never
  // read from it (ENODATA).
  NotRead,
  // The file's name names a FIFO, a device or a socket, which the game never
  // reads or writes as its data (EINVAL).
  Fifo,
  Device,
  Socket,
};

// The cause of the last read or save that failed; reads and saves set it
// afresh each time.
FailureCause LastFailureCause();
void SetFailureCause(FailureCause cause);

}  // namespace kolbex
