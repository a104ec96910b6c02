#pragma once
// Where a data file is: the folder that holds it, held open, and its name
// there, once the symbolic links on the way are followed. Reads and saves
// reach the file only through that open folder, so that nothing renamed or
// planted on the way after the look-up can send them elsewhere.
#include <string>

#include "files/descriptor.h"

namespace kolbex {

class FilePlace {
 public:
  // The folder, open only as a place (O_PATH), and the file's name in it.
  int folder() const { return folder_.get(); }
  const char* name() const { return name_.c_str(); }

 private:
  friend bool FindPlace(const std::string& path, FilePlace& place);
  Descriptor folder_;
  std::string name_;
};

// Finds the place of the file that `path` names; the file need not exist, its
// folder must. Links are followed as the system would, but a link in a folder
// that others than its owner may write (its group or everyone, sticky or not)
// is followed only when it belongs to us or to the folder's owner, whatever
// the system is set to: any of the others could have planted it there, to
// have us read or write a file of ours that they cannot reach. False with
// errno set: EACCES for such a link (and the failure cause LinkNotFollowed),
// ELOOP for too many links, ENOENT or ENOTDIR for a folder that is not there.
bool FindPlace(const std::string& path, FilePlace& place);

// The name of this process's `attempt`-th temporary file for `name`.
std::string TemporaryName(const std::string& name, int attempt);

// Removes the temporary files for the file at `place` whose process no longer
// runs: what a save cut short by a crash or a kill left behind.
void RemoveStaleTemporaries(const FilePlace& place);

}  // namespace kolbex
