#pragma once
// What a file is to everyone but its bytes: its owner and group, its mode, its
// ACL and its other extended attributes, and the attributes that chattr sets.
#include <sys/stat.h>

namespace kolbex {

// Makes the fresh file `copy` what `original`, described by `info`, is to
// everyone else, before any bytes go into it. False, with errno set, where the
// system refuses any part of it, as it refuses an ordinary user giving a file
// away: `copy` then cannot stand in for `original`.
bool TakeIdentity(int original, const struct stat& info, int copy);

}  // namespace kolbex
