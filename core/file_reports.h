#pragma once
// Tells on stderr, in one line, a read or a save of a data file that failed,
// with the file and the reason. The player is not troubled: the game goes on
// with what it holds in memory. The same failure of the same file is told
// once, until a read of that file goes through again, or a save, as it was a
// read or a save that failed.
#include <set>
#include <string>
#include <tuple>

#include "files/safe_file.h"

namespace kolbex {

class FileReports {
 public:
  // After a read of `path`. A missing file is no failure: the game makes it.
  void Read(const std::string& path, ReadResult result);
  // After a save of `path`, with errno and the failure cause of a failed one.
  void Saved(const std::string& path, bool saved);

 private:
  enum class Doing { Read, Save };
  void Tell(const std::string& path, Doing doing, const std::string& line);
  void Forget(const std::string& path, Doing doing);
  std::set<std::tuple<std::string, Doing, std::string>> told_;  // file, what failed, line
};

}  // namespace kolbex
