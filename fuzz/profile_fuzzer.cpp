// Arbitrary bytes as "Options.ini", then one of the game's keys written with an
// arbitrary value: nothing may crash or leak, the key must read back as it
// would from a fresh file, the other keys must keep their values, and a second
// identical write must leave the file as it is. In one run of eight, empty
// lines before the bytes put the end of the first chunk read somewhere in
// them (not more often: going through a chunk's worth costs time).
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/profile.h"
#include "files/safe_file.h"

namespace {

constexpr std::string_view kSection = "Kolbex32";
constexpr std::array<std::string_view, 4> kKeys = {"Start Level", "Linien f\u00FCllen", "Sounds spielen",
                                                   "Sprache starten"};

struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kolbex fuzz XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~Folder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::string path;
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

std::string Bytes(const std::string& path) {
  std::string bytes;
  kolbex::ReadFileStart(path, bytes);
  return bytes;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t written = input.ConsumeIntegralInRange<std::size_t>(0, kKeys.size() - 1);
  const std::size_t padding = input.ConsumeIntegralInRange(0, 7) == 0
                                  ? kolbex::kFileChunk - input.ConsumeIntegralInRange<std::size_t>(0, 256)
                                  : 0;
  const std::string value = input.ConsumeRandomLengthString(64);
  const std::string file = input.ConsumeRemainingBytesAsString();

  const std::string path = TheFolder().path + "/Options.ini";
  const std::string fresh = TheFolder().path + "/Fresh.ini";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << std::string(padding, '\n') << file;
  }
  std::filesystem::remove(fresh);

  std::array<std::string, kKeys.size()> before;
  for (std::size_t k = 0; k < kKeys.size(); ++k) before[k] = kolbex::ReadProfileFirstChar(path, kSection, kKeys[k]);

  Check(kolbex::WriteProfileString(path, kSection, kKeys[written], value));
  Check(kolbex::WriteProfileString(fresh, kSection, kKeys[written], value));
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    const std::string now = kolbex::ReadProfileFirstChar(path, kSection, kKeys[k]);
    Check(k == written ? now == kolbex::ReadProfileFirstChar(fresh, kSection, kKeys[k]) : now == before[k]);
  }

  const std::string once = Bytes(path);
  Check(kolbex::WriteProfileString(path, kSection, kKeys[written], value));
  Check(Bytes(path) == once);
  return 0;
}
