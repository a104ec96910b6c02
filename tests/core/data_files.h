#pragma once
// A real high-score table, and the bytes of a data file and the high-score
// panel as a test compares them, for the tests of copies that share a folder.
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fakes/fakes.h"

namespace kolbex::testing {

inline const std::string kScores =
    "Ann:900\r\nBen:800\r\nCid:700\r\nDee:600\r\nEve:500\r\nFay:400\r\nGus:300\r\nHal:200\r\nIda:100\r\nJo:50\r\n";

// The file's bytes as they are, read without a lock or a trace in the game's
// own reads.
inline std::string Raw(const std::string& path) {
  std::stringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

// The high-score panel, a line "name:score" a place.
inline std::string Panel(const fakes::FakeWindow& window) {
  std::string panel;
  for (int i = 1; i <= kHighscorePlaces; ++i)
    panel += window.entries[std::size_t(i)].first + ":" + window.entries[std::size_t(i)].second + "\r\n";
  return panel;
}

}  // namespace kolbex::testing
