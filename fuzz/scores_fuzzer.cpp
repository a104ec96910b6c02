// Arbitrary bytes as "scores.lst": the reader must neither crash nor leak, and
// what it reads must survive a save and a second read.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "tests/fakes/fakes.h"

namespace {

kolbex::fakes::FakeWorld& World() {
  static kolbex::fakes::FakeWorld world;
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kolbex::Kolbex& game = World().game;
  {
    std::ofstream file(game.FullPath("scores.lst"), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  game.LoadHighscores();
  const auto names = game.HiName;
  const auto scores = game.HiScore;

  game.SaveHighscores();
  game.LoadHighscores();
  if (game.HiName != names) std::abort();
  for (int i = 1; i <= 10; ++i)
    if (game.HiScore[i] != scores[i]) std::abort();
  return 0;
}
