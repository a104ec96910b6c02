/*
 * Tests the INI-style profile reader and writer on a file in a fake world's folder. ProfileTest
 * writes each fixture with ReplaceFile and reads the result back with ReadFileStart, so every case
 * runs against real bytes on disk. Reading returns only the first character of a key's value in a
 * named section. Writing replaces or adds one key and must leave every other line as it was, with
 * CR LF line ends.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/safe_file.h"
#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  fakes::FakeWorld world;
  // Every case reuses this one path, so each fixture overwrites the file the previous case wrote.
  const std::string path = world.folder + "/Options.ini";

  void WriteFixture(const std::string& bytes) { ASSERT_TRUE(ReplaceFile(path, bytes)); }
  std::string FileBytes() {
    std::string bytes;
    EXPECT_EQ(ReadFileStart(path, bytes), ReadResult::Ok);
    return bytes;
  }
};

TEST_F(ProfileTest, ReadsTheFirstCharacterOfTheValue) {
  struct Case {
    const char* name;
    std::string file;
    std::string key;
    std::string expected;
  };
  // Section and key names match in any case and with blanks around them. The first matching key
  // wins, lines starting with a semicolon are skipped, and a key outside the section counts as
  // missing. Keys and values match whether the file stores them in Windows-1252 or UTF-8, and a
  // Windows-1252 byte such as 0xDC comes back as UTF-8.
  const Case cases[] = {
      {"plain", "[Kolbex32]\r\nStart Level=5\r\n", "Start Level", "5"},
      {"two digits", "[Kolbex32]\r\nStart Level=12\r\n", "Start Level", "1"},
      {"case and blanks", "[ kolbex32 ]\r\n  START level\t=  \tx y \r\n", "Start Level", "x"},
      {"empty value", "[Kolbex32]\r\nStart Level=  \r\n", "Start Level", ""},
      {"missing key", "[Kolbex32]\r\nSounds spielen=True\r\n", "Start Level", ""},
      {"key of another section", "[Other]\r\nStart Level=3\r\n[Kolbex32]\r\nx=1\r\n", "Start Level", ""},
      {"first of two", "[Kolbex32]\r\nStart Level=3\r\nStart Level=4\r\n", "Start Level", "3"},
      {"comment", "[Kolbex32]\r\n;Start Level=9\r\n", "Start Level", ""},
      {"LF only", "[Other]\nx=1\n[Kolbex32]\nSprache starten=EN\n", "Sprache starten", "E"},
      {"no final line end", "[Kolbex32]\r\nSprache starten=DE", "Sprache starten", "D"},
      {"Windows-1252 key", "[Kolbex32]\r\nLinien f\xFCllen=Wahr\r\n", "Linien f\u00FCllen", "W"},
      {"UTF-8 key", "[Kolbex32]\r\nLinien f\xC3\xBCllen=True\r\n", "Linien f\u00FCllen", "T"},
      {"Windows-1252 value", "[Kolbex32]\r\nSprache starten=\xDC\r\n", "Sprache starten", "\u00DC"},
      {"no section", "Start Level=5\r\n", "Start Level", ""},
  };
  for (const Case& c : cases) {
    WriteFixture(c.file);
    EXPECT_EQ(ReadProfileFirstChar(path, "Kolbex32", c.key), c.expected) << c.name;
  }
  // A file that no longer exists reads as an empty value, not an error.
  std::filesystem::remove(path);
  EXPECT_EQ(ReadProfileFirstChar(path, "Kolbex32", "Start Level"), "");
}

TEST_F(ProfileTest, WritesTheKeyAndKeepsEveryOtherLine) {
  struct Case {
    const char* name;
    std::string before;
    std::string key;
    std::string value;
    std::string after;
  };
  // A comment, a foreign section with the same key, and a blank line that must survive byte for
  // byte ahead of the target section.
  const std::string others = "; made by hand\r\n[Other]\r\nStart Level=7\r\n\r\n";
  // The written file uses CR LF throughout and Windows-1252 for keys and values. A character with
  // no Windows-1252 form becomes '?'. CR and LF inside a value are dropped, so a value cannot
  // start a new line or section.
  const Case cases[] = {
      {"replaced in place", others + "[Kolbex32]\r\nStart Level=5\r\nSounds spielen=True\r\n\r\n[Last]\r\nb=2\r\n",
       "Start Level", "3",
       others + "[Kolbex32]\r\nStart Level=3\r\nSounds spielen=True\r\n\r\n[Last]\r\nb=2\r\n"},
      {"key added at the end of its section", others + "[kolbex32]\r\nStart Level=5\r\n\r\n[Last]\r\nb=2\r\n",
       "Sprache starten", "EN",
       others + "[kolbex32]\r\nStart Level=5\r\nSprache starten=EN\r\n\r\n[Last]\r\nb=2\r\n"},
      {"section added", "[Other]\r\nx=1", "Start Level", "0", "[Other]\r\nx=1\r\n\r\n[Kolbex32]\r\nStart Level=0\r\n"},
      {"empty file", "", "Start Level", "0", "[Kolbex32]\r\nStart Level=0\r\n"},
      {"LF only becomes CR LF", "[Kolbex32]\nStart Level=1\nSounds spielen=False\n", "Start Level", "2",
       "[Kolbex32]\r\nStart Level=2\r\nSounds spielen=False\r\n"},
      {"UTF-8 key rewritten in Windows-1252", "[Kolbex32]\nLinien f\xC3\xBCllen=False\n", "Linien f\u00FCllen", "True",
       "[Kolbex32]\r\nLinien f\xFCllen=True\r\n"},
      {"line breaks removed", "[Kolbex32]\r\n", "Sprache starten", "EN\r\n[Evil]\nx=1\r",
       "[Kolbex32]\r\nSprache starten=EN[Evil]x=1\r\n"},
      {"unmappable characters", "[Kolbex32]\r\n", "Sprache starten", "\u00FC\u6F22", "[Kolbex32]\r\nSprache starten=\xFC?\r\n"},
  };
  for (const Case& c : cases) {
    WriteFixture(c.before);
    EXPECT_TRUE(WriteProfileString(path, "Kolbex32", c.key, c.value)) << c.name;
    EXPECT_EQ(FileBytes(), c.after) << c.name;
  }
}

TEST_F(ProfileTest, CreatesAMissingFile) {
  ASSERT_TRUE(WriteProfileString(path, "Kolbex32", "Start Level", "0"));
  EXPECT_EQ(FileBytes(), "[Kolbex32]\r\nStart Level=0\r\n");
}

TEST_F(ProfileTest, NeverReplacesAFileItCannotRead) {
  // A folder in place of the file makes it unreadable: the write must fail and leave the folder as
  // it is. A missing parent folder must also make the write fail.
  std::filesystem::create_directory(path);
  EXPECT_FALSE(WriteProfileString(path, "Kolbex32", "Start Level", "0"));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(ReadProfileFirstChar(path, "Kolbex32", "Start Level"), "");

  EXPECT_FALSE(WriteProfileString(world.folder + "/missing/Options.ini", "Kolbex32", "Start Level", "0"));
}

}  // namespace
}  // namespace kolbex
