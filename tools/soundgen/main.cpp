// Writes the game's sound effects and its tune into the given folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/soundgen/effects.h"
#include "tools/soundgen/tune.h"
#include "tools/soundgen/wav.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  // Errors go into the error code rather than an exception; a folder that cannot be made shows up
  // as failed writes below.
  std::filesystem::create_directories(folder, error);

  using namespace soundgen;
  // The array order fixes the file names: entry n - 1 becomes Sound n, so the chimes for one to
  // four rows are Sound4 to Sound7.
  const Samples effects[] = {LevelUpFanfare(), LandingThud(), FallStepClick(),
                             RowsChime(1),     RowsChime(2),  RowsChime(3), RowsChime(4)};
  bool ok = true;
  for (int n = 1; n <= 7; ++n)
    ok = WriteWav((folder / ("Sound" + std::to_string(n) + ".wav")).string(), effects[n - 1]) && ok;

  const auto tune = ComposeTune();
  if (tune.empty()) {
    std::fprintf(stderr, "soundgen: a phrase of the tune does not fill its bars\n");
    return 1;
  }
  ok = WriteMidi((folder / "Kolbex32.mid").string(), tune, kTicksPerQuarter) && ok;
  if (!ok) std::fprintf(stderr, "soundgen: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
