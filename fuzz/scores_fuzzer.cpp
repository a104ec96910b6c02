// Arbitrary bytes as "scores.lst": the reader must neither crash nor leak, the
// file must never shrink, and the table must survive a save and a second read
// (names exactly; scores exactly where a game could have made them).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/fakes/fakes.h"

namespace {

kolbex::fakes::FakeWorld& World() {
  static kolbex::fakes::FakeWorld world;
  return world;
}

bool GameScore(double score) { return score >= 0 && score < 1e15 && score == std::floor(score); }

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kolbex::Kolbex& game = World().game;
  const std::string path = game.FullPath("scores.lst");
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  game.LoadHighscores();
  const auto names = game.HiName;
  const auto scores = game.HiScore;

  game.SaveHighscores();
  Check(std::filesystem::file_size(path) >= size);
  game.LoadHighscores();
  Check(game.HiName == names);
  for (int i = 1; i <= 10; ++i)
    if (GameScore(scores[i])) Check(game.HiScore[i] == scores[i]);
  return 0;
}
