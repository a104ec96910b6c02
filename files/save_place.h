#pragma once
// Where a save of a data file writes: the file a symbolic link names, and the
// temporary files beside it.
#include <string>

namespace kolbex {

// The file that `path` names once its symbolic links are followed; the file
// need not exist. False for a loop of links or a link that cannot be read.
bool FollowLinks(const std::string& path, std::string& target);

// The name of this process's `attempt`-th temporary file for `target`.
std::string TemporaryName(const std::string& target, int attempt);

// Removes the temporary files for `target` whose process no longer runs:
// what a save cut short by a crash or a kill left behind.
void RemoveStaleTemporaries(const std::string& target);

}  // namespace kolbex
