/*
 * Holds the game's ports and program folder, and builds full paths under that folder from
 * backslash-separated names.
 */
#include "core/kolbex.h"

#include <utility>

namespace kolbex {

Kolbex::Kolbex(Ports ports, std::string programFolder)
    : ports_(ports), programFolder_(std::move(programFolder)) {}

std::string Kolbex::FullPath(std::string_view name) const {
  std::string path = programFolder_ + "/";
  for (char ch : name) path += (ch == '\\') ? '/' : ch;
  return path;
}

}  // namespace kolbex
