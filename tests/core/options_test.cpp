#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/safe_file.h"
#include "tests/fakes/child_process.h"
#include "tests/fakes/fakes.h"
#include "tests/fakes/save_fault.h"

namespace kolbex {
namespace {

const std::string kDefaults =
    "[Kolbex32]\r\nStart Level=0\r\nLinien f\xFCllen=False\r\nSounds spielen=False\r\nSprache starten=DE\r\n";

std::string OptionsFile(const std::string& level, const std::string& fill, const std::string& sound,
                        const std::string& language) {
  return "[Kolbex32]\r\n" + level + "Linien f\xFCllen=" + fill + "\r\nSounds spielen=" + sound +
         "\r\nSprache starten=" + language + "\r\n";
}

class OptionsTest : public ::testing::Test {
 protected:
  fakes::FakeWorld world;
  Kolbex& game = world.game;
  std::string path = world.folder + "/Options.ini";

  void WriteFile(const std::string& bytes) { ASSERT_TRUE(ReplaceFile(path, bytes)); }
  std::string FileBytes() {
    std::string bytes;
    EXPECT_EQ(ReadFileStart(path, bytes), ReadResult::Ok);
    return bytes;
  }
  int LanguageCalls() {
    return int(std::count_if(world.window.log.begin(), world.window.log.end(),
                             [](const std::string& s) { return s == "german" || s == "english"; }));
  }
};

TEST_F(OptionsTest, FirstStartWritesTheDefaultsAndComesUpGerman) {
  game.StartLevel = 5;
  game.FillLines = game.SoundOn = true;
  game.LoadOptions();
  EXPECT_EQ(FileBytes(), kDefaults);
  EXPECT_TRUE(world.window.optionsLoaded);
  EXPECT_EQ(world.window.language, "DE");
  EXPECT_EQ(LanguageCalls(), 1);
  EXPECT_EQ(game.StartLevel, 0);
  EXPECT_FALSE(game.FillLines);
  EXPECT_FALSE(game.SoundOn);
}

TEST_F(OptionsTest, ReadsTheStoredValues) {
  struct Case {
    const char* name;
    std::string file;
    int level;
    bool fill, sound;
    std::string language;
    std::string after;  // "": not written
  };
  const std::string defaultsLast = OptionsFile("", "False", "False", "DE") + "Start Level=0\r\n";
  const Case cases[] = {
      {"stored", OptionsFile("Start Level=7\r\n", "True", "True", "EN"), 7, true, true, "EN", ""},
      {"key 1 missing", OptionsFile("", "True", "True", "EN"), 0, false, false, "DE", defaultsLast},
      {"key 1 empty", OptionsFile("Start Level=\r\n", "True", "True", "EN"), 0, false, false, "DE", kDefaults},
      {"two digits", OptionsFile("Start Level=12\r\n", "False", "False", "DE"), 1, false, false, "DE", ""},
      {"a letter", OptionsFile("Start Level=x\r\n", "False", "False", "DE"), 0, false, false, "DE", ""},
      {"lower-case true", OptionsFile("Start Level=3\r\n", "true", "TRUE", "DE"), 3, false, true, "DE", ""},
      {"words for true", OptionsFile("Start Level=3\r\n", "Wahr", "Wxyz", "Deutsch"), 3, true, true, "DE", ""},
      {"words for false", OptionsFile("Start Level=3\r\n", "Falsch", "0", "de"), 3, false, false, "EN", ""},
      {"other language", OptionsFile("Start Level=3\r\n", "", "", "fr"), 3, false, false, "EN", ""},
      {"no language", "[Kolbex32]\r\nStart Level=9\r\n", 9, false, false, "EN", ""},
  };
  for (const Case& c : cases) {
    WriteFile(c.file);
    world.window.log.clear();
    game.LoadOptions();
    EXPECT_EQ(game.StartLevel, c.level) << c.name;
    EXPECT_EQ(game.FillLines, c.fill) << c.name;
    EXPECT_EQ(game.SoundOn, c.sound) << c.name;
    EXPECT_EQ(world.window.language, c.language) << c.name;
    EXPECT_EQ(LanguageCalls(), 1) << c.name;
    EXPECT_EQ(FileBytes(), c.after.empty() ? c.file : c.after) << c.name;
  }
}

TEST_F(OptionsTest, SaveWritesAllFourKeysAndKeepsTheRest) {
  WriteFile("; mine\n[Kolbex32]\nSounds spielen=True\nLinien f\xC3\xBCllen=True\n[Other]\nx=1\n");
  game.StartLevel = 7;
  game.FillLines = false;
  game.SoundOn = true;
  world.window.languageBox = "en\r\nStart Level=9";
  game.SaveOptions();
  EXPECT_EQ(FileBytes(),
            "; mine\r\n[Kolbex32]\r\nSounds spielen=True\r\nLinien f\xFCllen=False\r\nStart Level=7\r\n"
            "Sprache starten=enStart Level=9\r\n[Other]\r\nx=1\r\n");

  game.LoadOptions();
  EXPECT_EQ(game.StartLevel, 7);
  EXPECT_EQ(world.window.language, "EN");
}

// An editor may have saved the file with a UTF-8 byte-order mark: the options
// are read behind it, and a save keeps it first, in the one section.
TEST_F(OptionsTest, AByteOrderMarkIsReadPastAndKept) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string before = mark + OptionsFile("Start Level=7\r\n", "True", "Wahr", "EN");
  WriteFile(before);
  game.LoadOptions();
  EXPECT_EQ(game.StartLevel, 7);
  EXPECT_TRUE(game.FillLines);
  EXPECT_TRUE(game.SoundOn);
  EXPECT_EQ(world.window.language, "EN");
  EXPECT_EQ(FileBytes(), before);

  game.StartLevel = 2;
  game.SoundOn = false;
  world.window.languageBox = "DE";
  game.SaveOptions();
  EXPECT_EQ(FileBytes(), mark + OptionsFile("Start Level=2\r\n", "True", "False", "DE"));
  game.LoadOptions();
  EXPECT_EQ(game.StartLevel, 2);
  EXPECT_TRUE(game.FillLines);
  EXPECT_FALSE(game.SoundOn);
  EXPECT_EQ(world.window.language, "DE");
}

// A save that can be done neither beside the file nor in place is dropped:
// one line on stderr names the file and the reason, and the old file stays
// whole.
TEST_F(OptionsTest, ADroppedSaveIsToldOnStderrOnce) {
  const std::string before = OptionsFile("Start Level=3\r\n", "True", "False", "EN");
  WriteFile(before);
  game.StartLevel = 5;
  {
    const fakes::SaveFault fault(fakes::SaveStep::Write, ENOSPC, fakes::SaveFault::kEveryTime);
    testing::internal::CaptureStderr();
    game.SaveOptions();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Kolbex32: cannot save " + path + ": No space left on device\n");
  }
  EXPECT_EQ(FileBytes(), before);
}

// A FIFO named Options.ini is a file that cannot be read or written: nothing
// waits for its other end, the start goes on with the defaults in memory, as
// in a folder that cannot be written, and the FIFO stays.
TEST_F(OptionsTest, AFifoStartsWithTheDefaultsInMemory) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  game.StartLevel = 4;
  const auto end = fakes::RunInChild(
      [&] {
        game.LoadOptions();
        game.SaveOptions();
        return game.StartLevel == 0 && !game.FillLines && !game.SoundOn && world.window.language == "EN";
      },
      false, 20);
  EXPECT_EQ(end, fakes::ChildEnd::Passed);
  EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// A player may link Options.ini to a place of their own: the link stays and
// the file it names gets the options.
TEST_F(OptionsTest, ALinkedFileKeepsItsLink) {
  std::filesystem::create_directory(world.folder + "/shared");
  std::filesystem::create_symlink("shared/Options.ini", path);
  game.LoadOptions();
  EXPECT_EQ(world.window.language, "DE");
  game.StartLevel = 6;
  game.SaveOptions();
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  std::string bytes;
  EXPECT_EQ(ReadFileStart(world.folder + "/shared/Options.ini", bytes), ReadResult::Ok);
  EXPECT_EQ(bytes, OptionsFile("Start Level=6\r\n", "False", "False", "DE"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(world.folder), std::filesystem::directory_iterator()), 2);
}

// The file is read as a stream: 16 MB of empty lines, which the start reads
// four times and saves the defaults into, cost little memory.
TEST_F(OptionsTest, AHugeFileCostsLittleMemory) {
  constexpr std::size_t kLines = 16 * 1024 * 1024;
  WriteFile(std::string(kLines, '\n'));
  const auto end = fakes::RunInChild([&] {
    const long before = fakes::PeakMemoryKb();
    game.LoadOptions();
    const long grown = fakes::PeakMemoryKb() - before;
    if (grown >= 64 * 1024) std::fprintf(stderr, "memory grew by %ld kB\n", grown);
    return game.StartLevel == 0 && world.window.language == "DE" && grown < 64 * 1024;
  });
  EXPECT_EQ(end, fakes::ChildEnd::Passed);
  EXPECT_EQ(std::filesystem::file_size(path), 2 * kLines + kDefaults.size());
  std::ifstream file(path, std::ios::binary);
  file.seekg(std::streamoff(2 * kLines - 4));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "\r\n\r\n" + kDefaults);
}

TEST(OptionsReadOnlyFolderTest, StartsWithTheDefaultsInMemory) {
  fakes::FakeWorld world(std::filesystem::temp_directory_path().string() + "/kolbex no such folder/sub");
  world.game.StartLevel = 4;
  world.game.LoadOptions();
  EXPECT_EQ(world.game.StartLevel, 0);
  EXPECT_FALSE(world.game.FillLines);
  EXPECT_FALSE(world.game.SoundOn);
  EXPECT_EQ(world.window.language, "EN");
  EXPECT_FALSE(std::filesystem::exists(world.folder));
}

}  // namespace
}  // namespace kolbex
