#pragma once
// Advisory locks that keep two running copies of the game from reading and
// saving one data file at once. Other programs, and the file's bytes, see
// nothing of them.
#include <sys/stat.h>

#include <chrono>

namespace kolbex {

// How long a read or a save waits for a lock that another copy holds, so
// that a copy that hangs with it never freezes this one's window for longer.
inline constexpr std::chrono::milliseconds kLockWait{3000};

enum class LockKind { Shared, Exclusive };

// Takes a lock of the open file that `info` describes, for as long as the
// file stays open (every reader shares one, a save holds its own), waiting
// until `deadline` at most.
// True once it is held, and where the file system keeps no locks; false, with
// errno EWOULDBLOCK, when another process held it all that time. After such a
// wait in vain, the next locks of the same file are tried once without
// waiting, until one is had: a copy that hangs with a lock holds this one up
// for kLockWait once, rather than at every read and save that follow.
bool LockFile(int fd, const struct stat& info, LockKind kind, std::chrono::steady_clock::time_point deadline);

}  // namespace kolbex
