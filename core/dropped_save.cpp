/*
 * Prints one stderr line for a dropped save: the path and errno's message.
 */
#include "core/dropped_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kolbex {

void ReportDroppedSave(const std::string& path) {
  const int error = errno;
  std::fprintf(stderr, "Kolbex32: cannot save %s: %s\n", path.c_str(), std::strerror(error));
}

}  // namespace kolbex
