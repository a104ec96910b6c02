/*
 * Tests reading the first character of a key's value from an ini-style profile and writing keys
 * into it, using files in the fake world's temporary folder. Section and key names match without
 * ASCII case, with the blanks around them dropped. LF and CR LF both end a line, names may be
 * Windows-1252 or UTF-8, and a UTF-8 byte-order mark is skipped. A write keeps the text of every
 * other line, turns each line end into CR LF and stores text in Windows-1252. Other tests move
 * where the reader's chunks end and feed the scanner a byte at a time.
 */
#include "files/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files/profile_scan.h"
#include "files/safe_file.h"
#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  fakes::FakeWorld world;
  // Declared after world because members are initialised in order and this reads world.folder.
  const std::string path = world.folder + "/Options.ini";

  // A failed ASSERT returns only from this helper, so the test goes on with whatever file was
  // there.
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
  // Values come back in UTF-8, so a Windows-1252 Ü in the file reads as U+00DC. Only the first
  // character of the trimmed value counts: 12 gives 1 and x y gives x. These all read as empty: a
  // missing key, one under another section or before any section, a commented line, and a first
  // line opening with just two bytes of the mark, which is then no section header.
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
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[Kolbex32]\r\nStart Level=5\r\n", "Start Level", "5"},
      {"the start of a byte-order mark only", "\xEF\xBB[Kolbex32]\r\nStart Level=5\r\n", "Start Level", ""},
  };
  for (const Case& c : cases) {
    WriteFixture(c.file);
    EXPECT_EQ(ReadProfileFirstChar(path, "Kolbex32", c.key), c.expected) << c.name;
  }
  // A file that is not there reads as empty as well.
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
  // Lines outside our section must come out unchanged in every case, among them a comment and
  // another section with the same key.
  const std::string others = "; made by hand\r\n[Other]\r\nStart Level=7\r\n\r\n";
  // A new key goes after the section's last line that is not blank, before the empty line that
  // parts it from the next section. A missing section is appended after an empty line, once the
  // last line gets its CR LF. CR and LF inside a value are dropped, so it cannot open a new line
  // or section, and the section header keeps its own case.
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
      {"byte-order mark kept", "\xEF\xBB\xBF[Kolbex32]\nStart Level=5\n", "Start Level", "3",
       "\xEF\xBB\xBF[Kolbex32]\r\nStart Level=3\r\n"},
      {"byte-order mark alone", "\xEF\xBB\xBF", "Start Level", "0", "\xEF\xBB\xBF[Kolbex32]\r\nStart Level=0\r\n"},
  };
  for (const Case& c : cases) {
    WriteFixture(c.before);
    EXPECT_TRUE(WriteProfileString(path, "Kolbex32", c.key, c.value)) << c.name;
    EXPECT_EQ(FileBytes(), c.after) << c.name;
  }
}

// The file is read a chunk at a time; wherever a chunk ends, within a line, a
// line end or a CR LF, the file reads and is written as it would be whole.
// Empty lines before the text move the chunk's end through it.
TEST_F(ProfileTest, ChunkEndsChangeNothing) {
  struct Case {
    std::string file;
    std::string key;
    std::string read;
    std::string written;  // after writing "Start Level" as 3
  };
  // In the third file a CR without LF is no line end, so the value's first character is that CR.
  // The line \r[x] is no section either, so Kolbex32 runs on to the end and Start Level goes
  // there.
  const Case cases[] = {
      {"[Kolbex32]\r\nStart Level=5\r\nSounds spielen=True\r\n", "Sounds spielen", "T",
       "[Kolbex32]\r\nStart Level=3\r\nSounds spielen=True\r\n"},
      {"[Other]\r\nStart Level=7\r\n\r\n[ kolbex32 ]\r\n  START level\t=  \tx y \r\n\r\n", "Start Level", "x",
       "[Other]\r\nStart Level=7\r\n\r\n[ kolbex32 ]\r\nStart Level=3\r\n\r\n"},
      {"[Kolbex32]\nSounds spielen=\r\r\n\r[x]\r\n", "Sounds spielen", "\r",
       "[Kolbex32]\r\nSounds spielen=\r\r\n\r[x]\r\nStart Level=3\r\n"},
      {"[Kolbex32]\r\nx=1\r\n\r\n", "Start Level", "", "[Kolbex32]\r\nx=1\r\nStart Level=3\r\n\r\n"},
      {"[Other]\nx=1", "x", "", "[Other]\r\nx=1\r\n\r\n[Kolbex32]\r\nStart Level=3\r\n"},
  };
  for (const Case& c : cases) {
    for (std::size_t split = 0; split <= c.file.size(); ++split) {
      // The padding of LFs puts the first chunk's end split bytes into the text: split 0 ends it
      // just before the text, and split equal to the size ends it just after. This needs each case
      // to be no longer than a chunk.
      const std::size_t padding = kFileChunk - split;
      std::ofstream(path, std::ios::binary) << std::string(padding, '\n') << c.file;
      EXPECT_EQ(ReadProfileFirstChar(path, "Kolbex32", c.key), c.read) << c.file << " split at " << split;
      EXPECT_TRUE(WriteProfileString(path, "Kolbex32", "Start Level", "3"));
      const std::string bytes = FileBytes();
      std::string emptyLines;
      // Each padding LF is written back as CR LF, two bytes, so the case's own text begins at 2 *
      // padding.
      for (std::size_t i = 0; i < padding; ++i) emptyLines += "\r\n";
      EXPECT_TRUE(bytes.starts_with(emptyLines)) << c.file << " split at " << split;
      EXPECT_EQ(bytes.substr(2 * padding), c.written) << c.file << " split at " << split;
    }
  }
}

// Blanks around names and values are dropped however many there are, and a
// line longer than a chunk is read and replaced whole.
TEST_F(ProfileTest, LinesLongerThanAChunk) {
  // Three chunks long, so every such run crosses chunk ends.
  const std::string blanks(3 * kFileChunk, ' ');
  const std::string other(3 * kFileChunk, 'x');
  struct Case {
    const char* name;
    std::string file;
    std::string read;     // "Start Level"
    std::string written;  // after writing "Start Level" as 3
  };
  // Only blanks outside a name are dropped. Blanks inside the key, or a name that goes on past
  // Kolbex32 or Start Level, make another name, whose line is kept and ours added after it. A [
  // line without its ] is no section, so the key after it still belongs to Kolbex32.
  const Case cases[] = {
      {"blanks around section, key and value",
       "[" + blanks + "Kolbex32" + blanks + "]\r\n" + blanks + "Start Level" + blanks + "=" + blanks + "7\r\n", "7",
       "[" + blanks + "Kolbex32" + blanks + "]\r\nStart Level=3\r\n"},
      {"a long value", "[Kolbex32]\r\nStart Level=" + other + "\r\nx=1\r\n", "x",
       "[Kolbex32]\r\nStart Level=3\r\nx=1\r\n"},
      {"a long key that is not ours", "[Kolbex32]\r\nStart Level" + other + "=5\r\n", "",
       "[Kolbex32]\r\nStart Level" + other + "=5\r\nStart Level=3\r\n"},
      {"blanks inside the key", "[Kolbex32]\r\nStart" + blanks + "Level=5\r\n", "",
       "[Kolbex32]\r\nStart" + blanks + "Level=5\r\nStart Level=3\r\n"},
      {"a long section name that is not ours", "[Kolbex32" + other + "]\r\nStart Level=5\r\n", "",
       "[Kolbex32" + other + "]\r\nStart Level=5\r\n\r\n[Kolbex32]\r\nStart Level=3\r\n"},
      {"a long line without its bracket is no section", "[Kolbex32]\r\n[" + other + "\r\nStart Level=5\r\n", "5",
       "[Kolbex32]\r\n[" + other + "\r\nStart Level=3\r\n"},
  };
  for (const Case& c : cases) {
    WriteFixture(c.file);
    EXPECT_EQ(ReadProfileFirstChar(path, "Kolbex32", "Start Level"), c.read) << c.name;
    EXPECT_TRUE(WriteProfileString(path, "Kolbex32", "Start Level", "3")) << c.name;
    EXPECT_EQ(FileBytes(), c.written) << c.name;
  }
}

// Keys written in one save come out as if written one after another.
TEST_F(ProfileTest, SeveralKeysInOneSaveAsOneAfterAnother) {
  const std::vector<ProfileEntry> entries = {
      {"Start Level", "4"}, {"Linien f\u00FCllen", "True"}, {"Sounds spielen", "False"}, {"Sprache starten", "EN"}};
  // The last file has the section twice and Start Level twice in it, so the batch write must touch
  // the same lines that single writes do.
  const std::string files[] = {
      "",
      "; nothing else",
      "[Other]\r\nx=1\r\n\r\n",
      "[Kolbex32]\r\nSounds spielen=True",
      "[Kolbex32]\r\nSprache starten=DE\r\n\r\n[Other]\r\nStart Level=1\r\n",
      "[kolbex32]\nLinien f\xC3\xBCllen=x\nStart Level=9\nStart Level=8\n\n\n[Kolbex32]\nSounds spielen=x\n",
  };
  const std::string single = world.folder + "/single.ini";
  for (const std::string& file : files) {
    WriteFixture(file);
    ASSERT_TRUE(ReplaceFile(single, file));
    EXPECT_TRUE(WriteProfileStrings(path, "Kolbex32", entries)) << file;
    for (const auto& [key, value] : entries) EXPECT_TRUE(WriteProfileString(single, "Kolbex32", key, value));
    std::string expected;
    EXPECT_EQ(ReadFileStart(single, expected), ReadResult::Ok);
    EXPECT_EQ(FileBytes(), expected) << file;
  }
}

// However the file's first bytes come in chunks, a byte-order mark is found,
// and bytes that only begin like one stay part of the first line.
TEST(ProfileScannerTest, FindsAByteOrderMarkSplitOverChunks) {
  struct Case {
    std::string file;
    std::uint64_t firstLine;
    bool sectionFound;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF[Kolbex32]\r\nx=1\r\n", 3, true},
      {"\xEF\xBB[Kolbex32]\r\nx=1\r\n", 0, false},
      {"\xEF\xBB\xBF", 3, false},
      {"\xEF\xBB", 0, false},
  };
  for (const Case& c : cases) {
    ProfileScanner scanner("Kolbex32", {{"x", "x"}}, false);
    for (const char& ch : c.file) scanner.Feed(std::string_view(&ch, 1));
    scanner.Finish();
    const ProfileLayout& layout = scanner.Layout();
    // firstLine is where the text after a mark starts: 3 past a whole mark, and 0 when the bytes
    // only begin like one and so belong to the first line.
    EXPECT_EQ(layout.firstLine, c.firstLine) << c.file;
    EXPECT_EQ(layout.sectionFound, c.sectionFound) << c.file;
    EXPECT_EQ(layout.keys.front().has_value(), c.sectionFound) << c.file;
    // Only the file that is the mark alone has an empty last line, since all three of its bytes
    // went to the mark.
    EXPECT_EQ(layout.lastLineBlank, c.file.size() == 3) << c.file;
    EXPECT_EQ(layout.size, c.file.size()) << c.file;
  }
}

TEST_F(ProfileTest, CreatesAMissingFile) {
  ASSERT_TRUE(WriteProfileString(path, "Kolbex32", "Start Level", "0"));
  EXPECT_EQ(FileBytes(), "[Kolbex32]\r\nStart Level=0\r\n");
}

TEST_F(ProfileTest, NeverReplacesAFileItCannotRead) {
  // A directory at the file's path can be neither read nor written: the write fails and leaves it
  // a directory, and the read gives empty.
  std::filesystem::create_directory(path);
  EXPECT_FALSE(WriteProfileString(path, "Kolbex32", "Start Level", "0"));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(ReadProfileFirstChar(path, "Kolbex32", "Start Level"), "");

  // A missing folder makes the write fail.
  EXPECT_FALSE(WriteProfileString(world.folder + "/missing/Options.ini", "Kolbex32", "Start Level", "0"));
}

}  // namespace
}  // namespace kolbex
