#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/safe_file.h"
#include "tests/fakes/child_process.h"
#include "tests/fakes/fakes.h"
#include "tests/fakes/save_fault.h"

namespace kolbex {
namespace {

namespace fs = std::filesystem;

const std::string kDefaultFile =
    "None:0\r\nNone:0\r\nNone:0\r\nNone:0\r\nNone:0\r\nNone:0\r\nNone:0\r\nNone:0\r\nNone:0\r\nNone:0\r\n";
const std::string kPrompt = "input Morvane: Congratulations!\r\nYou got a High Score!\r\nEnter your name:";

struct Entry {
  std::string name;
  double score;
  bool operator==(const Entry&) const = default;
};
using Table = std::vector<Entry>;

void PrintTo(const Entry& e, std::ostream* os) { *os << '"' << e.name << "\":" << e.score; }

// The file text of a table, ten lines name:score.
std::string FileOf(const Table& table) {
  std::string text;
  for (const Entry& e : table) text += e.name + ":" + std::to_string(std::int64_t(e.score)) + "\r\n";
  return text;
}

// A..J with 100, 90, ..., 10.
Table Ladder() {
  Table table;
  for (int i = 0; i < 10; ++i) table.push_back({std::string(1, char('A' + i)), 100.0 - 10 * i});
  return table;
}

Table DefaultTable() { return Table(10, Entry{"None", 0}); }

class ScoresTest : public ::testing::Test {
 protected:
  fakes::FakeWorld world;
  Kolbex& game = world.game;
  std::string path = world.folder + "/scores.lst";

  void WriteFile(const std::string& bytes) { ASSERT_TRUE(ReplaceFile(path, bytes)); }
  std::string FileBytes() {
    std::string bytes;
    EXPECT_EQ(ReadFileStart(path, bytes), ReadResult::Ok);
    return bytes;
  }
  Table Loaded() {
    game.LoadHighscores();
    return InMemory();
  }
  Table InMemory() {
    Table table;
    for (int i = 1; i <= 10; ++i) table.push_back({game.HiName[i], game.HiScore[i]});
    return table;
  }
  Table OnPanel() {
    Table table;
    for (int i = 1; i <= 10; ++i) {
      const auto& [name, score] = world.window.entries[std::size_t(i)];
      table.push_back({name, score.empty() ? -1 : std::stod(score)});
    }
    return table;
  }
  void EndGame(std::int64_t score, const std::string& answer) {
    game.Game.Score = score;
    world.window.inputAnswers = {answer};
    game.CheckHighscore();
  }
  int InputBoxes() { return int(std::count(world.window.log.begin(), world.window.log.end(), kPrompt)); }
};

TEST_F(ScoresTest, AMissingFileIsCreatedWithTheDefaultText) {
  EXPECT_EQ(Loaded(), DefaultTable());
  EXPECT_EQ(FileBytes(), kDefaultFile);
  EXPECT_EQ(kDefaultFile.size(), 80u);
}

TEST_F(ScoresTest, ReadsTheFile) {
  struct Case {
    const char* name;
    std::string file;
    Table firstThree;
  };
  const Case cases[] = {
      {"plain", FileOf(Ladder()), {{"A", 100}, {"B", 90}, {"C", 80}}},
      {"leading zeros, blank after the colon", "Anna:0042\r\nBen: 17\r\n:5\r\n", {{"Anna", 42}, {"Ben", 17}, {"", 5}}},
      {"colons in names", "a:b:7\r\nhh:mm:12:30\r\nx:\r\n", {{"a:b", 7}, {"hh:mm:12", 30}, {"x", 0}}},
      {"line without a colon", "Bert\r\n\r\nC:1\r\n", {{"Bert", 0}, {"", 0}, {"C", 1}}},
      {"blanks kept, Windows-1252", "  Zo\xEB  :3\r\nJ\xFCrgen:2\r\n\x80:1\r\n", {{"  Zo\u00EB  ", 3}, {"J\u00FCrgen", 2}, {"\u20AC", 1}}},
      {"LF only, no last line end", "A:3\nB:2\nC:1", {{"A", 3}, {"B", 2}, {"C", 1}}},
      {"short file", "A:3\r\n", {{"A", 3}, {"None", 0}, {"None", 0}}},
      {"empty file", "", {{"None", 0}, {"None", 0}, {"None", 0}}},
  };
  for (const Case& c : cases) {
    WriteFile(c.file);
    const Table table = Loaded();
    EXPECT_EQ(Table(table.begin(), table.begin() + 3), c.firstThree) << c.name;
    EXPECT_EQ(FileBytes(), c.file) << c.name << ": a load never writes an existing file";
  }
}

TEST_F(ScoresTest, StopsAfterTheTenthLine) {
  WriteFile(FileOf(Ladder()) + "Stale:999\r\nmore old bytes");
  EXPECT_EQ(Loaded(), Ladder());
}

TEST_F(ScoresTest, ANewScoreTakesItsPlace) {
  struct Case {
    std::int64_t score;
    int place;  // 0: none
  };
  const Case cases[] = {{1000, 1}, {80, 3}, {85, 3}, {15, 10}, {10, 10}, {9, 0}};
  for (const Case& c : cases) {
    world.window.log.clear();
    world.window.entries = {};
    WriteFile(FileOf(Ladder()));
    EndGame(c.score, "Zed");

    Table expected = Ladder();
    if (c.place > 0) {
      expected.insert(expected.begin() + c.place - 1, {"Zed", double(c.score)});
      expected.pop_back();
    }
    EXPECT_EQ(InputBoxes(), c.place > 0 ? 1 : 0) << c.score;
    EXPECT_EQ(FileBytes(), FileOf(expected)) << c.score;
    EXPECT_EQ(InMemory(), expected) << c.score;
    EXPECT_EQ(OnPanel(), c.place > 0 ? expected : Table(10, Entry{"", -1})) << c.score;
  }
}

TEST_F(ScoresTest, FirstGameAgainstTheDefaultTableTakesFirstPlace) {
  EndGame(0, "Ada");
  Table expected = DefaultTable();
  expected[0] = {"Ada", 0};
  EXPECT_EQ(Loaded(), expected);
  EXPECT_EQ(world.window.entries[1], std::make_pair(std::string("Ada"), std::string("0")));
}

TEST_F(ScoresTest, NamesAreStoredAsTyped) {
  struct Case {
    std::string typed;
    std::string line;
    std::string readBack;
  };
  const Case cases[] = {
      {"", ":50\r\n", ""},                                   // Cancel, or nothing typed
      {"  Zoe  ", "  Zoe  :50\r\n", "  Zoe  "},                // blanks kept
      {"J\u00FCrgen", "J\xFCrgen:50\r\n", "J\u00FCrgen"},     // Windows-1252
      {"\u0141ukasz", "?ukasz:50\r\n", "?ukasz"},              // not in Windows-1252
      {"12:30", "12:30:50\r\n", "12:30"},                      // a colon of its own
      {"Ann\r\nBob:9", "AnnBob:9:50\r\n", "AnnBob:9"},         // pasted line breaks
      {"\n Al\rBo \n", " AlBo :50\r\n", " AlBo "},              // lone CR and LF, blanks kept
  };
  for (const Case& c : cases) {
    WriteFile(kDefaultFile);
    EndGame(50, c.typed);
    EXPECT_EQ(FileBytes().substr(0, c.line.size()), c.line) << c.typed;
    EXPECT_EQ(OnPanel()[0].name.find_first_of("\r\n"), std::string::npos) << c.typed;
    Table expected = DefaultTable();
    expected[0] = {c.readBack, 50};
    EXPECT_EQ(Loaded(), expected) << c.typed << ": read back, the whole table";
  }
}

TEST_F(ScoresTest, SavingNeverShortensTheFile) {
  Table old = Ladder();
  old[9].name = std::string(300, 'L');
  const std::string oldFile = FileOf(old) + "trailing bytes";
  WriteFile(oldFile);

  EndGame(95, "Z");
  Table expected = Ladder();
  expected.insert(expected.begin() + 1, {"Z", 95});
  expected.pop_back();
  const std::string bytes = FileBytes();
  EXPECT_EQ(bytes.size(), oldFile.size());
  EXPECT_EQ(bytes.substr(0, FileOf(expected).size()), FileOf(expected));
  EXPECT_EQ(bytes.substr(FileOf(expected).size()), oldFile.substr(FileOf(expected).size()));
  EXPECT_EQ(Loaded(), expected);
}

TEST_F(ScoresTest, LeadingZerosAreDroppedAtTheNextSave) {
  WriteFile("A: 0100\r\n" + FileOf(Table(9, Entry{"B", 7})));
  EndGame(8, "C");
  EXPECT_EQ(FileBytes().substr(0, 20), "A:100\r\nC:8\r\nB:7\r\nB:7");
}

// A folder named scores.lst stands for any file that cannot be read (the
// tests run as root, where permissions do not stop reading).
TEST_F(ScoresTest, AnUnreadableFileIsLeftAloneAndTheTableLivesInMemory) {
  fs::create_directory(path);
  EXPECT_EQ(Loaded(), DefaultTable());

  EndGame(30, "Ann");
  EndGame(40, "Bob");
  EXPECT_EQ(InputBoxes(), 2);
  Table expected = DefaultTable();
  expected[0] = {"Bob", 40};
  expected[1] = {"Ann", 30};
  EXPECT_EQ(InMemory(), expected);
  EXPECT_EQ(OnPanel(), expected);
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(std::distance(fs::directory_iterator(world.folder), fs::directory_iterator()), 1);
}

// A FIFO of that name is no file either. Nothing waits for its other end, and
// the FIFO stays.
TEST_F(ScoresTest, AFifoIsLeftAloneAndTheTableLivesInMemory) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  const auto end = fakes::RunInChild(
      [&] {
        const bool loaded = Loaded() == DefaultTable();
        EndGame(30, "Ann");
        return loaded && InMemory()[0] == Entry{"Ann", 30} && OnPanel()[0] == Entry{"Ann", 30};
      },
      false, 20);
  EXPECT_EQ(end, fakes::ChildEnd::Passed);
  EXPECT_TRUE(fs::is_fifo(path));
}

// A player may link scores.lst to a place of their own: the link stays and
// the file it names gets the new table, or the default one when missing.
TEST_F(ScoresTest, ALinkedFileKeepsItsLink) {
  fs::create_directory(world.folder + "/shared");
  const std::string shared = world.folder + "/shared/scores.lst";
  fs::create_symlink("shared/scores.lst", path);
  EXPECT_EQ(Loaded(), DefaultTable());
  EXPECT_TRUE(fs::is_symlink(path));

  ASSERT_TRUE(ReplaceFile(shared, FileOf(Ladder())));
  EndGame(95, "Z");
  Table expected = Ladder();
  expected.insert(expected.begin() + 1, {"Z", 95});
  expected.pop_back();
  EXPECT_TRUE(fs::is_symlink(path));
  std::string bytes;
  EXPECT_EQ(ReadFileStart(shared, bytes), ReadResult::Ok);
  EXPECT_EQ(bytes, FileOf(expected));
  EXPECT_EQ(std::distance(fs::directory_iterator(world.folder), fs::directory_iterator()), 2);
}

// Nothing past the tenth line is ever read: a huge file, here 1 GB with all
// but its first bytes a hole, costs little memory. Its save keeps the old
// bytes past the new text, and keeps the hole a hole rather than filling the
// disk with zeros.
TEST_F(ScoresTest, AHugeFileCostsLittleMemory) {
  constexpr std::uintmax_t kSize = std::uintmax_t(1) << 30;
  WriteFile(FileOf(Ladder()));
  fs::resize_file(path, kSize);
  Table expected = Ladder();
  expected.insert(expected.begin() + 1, {"Z", 95});
  expected.pop_back();

  const auto end = fakes::RunInChild([&] {
    const long before = fakes::PeakMemoryKb();
    const bool loaded = Loaded() == Ladder();
    EndGame(95, "Z");
    const long grown = fakes::PeakMemoryKb() - before;
    if (grown >= 64 * 1024) std::fprintf(stderr, "memory grew by %ld kB\n", grown);
    return loaded && InMemory() == expected && grown < 64 * 1024;
  });
  EXPECT_EQ(end, fakes::ChildEnd::Passed);
  EXPECT_EQ(fs::file_size(path), kSize);
  std::string bytes;
  EXPECT_EQ(ReadFileStart(path, bytes, 4096), ReadResult::Ok);
  EXPECT_EQ(bytes, FileOf(expected) + std::string(4096 - FileOf(expected).size(), '\0'));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_LT(std::uintmax_t(info.st_blocks) * 512, kSize / 1024);
}

// A name longer than the name box takes comes from a damaged file. It is cut,
// so that a table saved from the first bytes of a huge file fits in the bytes
// read back, and reads back as it was saved.
TEST_F(ScoresTest, AnOverlongNameIsCutAndTheTableReadsBackAsSaved) {
  std::string file;
  for (int i = 0; i < 10; ++i) file += std::string(60000, 'n') + "\r\n";
  WriteFile(file);
  Table expected(9, Entry{std::string(32 * 1024, 'n'), 0});
  expected.push_back({"None", 0});
  EXPECT_EQ(Loaded(), expected);

  EndGame(0, "Z");
  expected.insert(expected.begin(), {"Z", 0});
  expected.pop_back();
  EXPECT_EQ(Loaded(), expected);
}

// A save that can be done neither beside the file nor in place is dropped:
// one line on stderr names the file and the reason, the player is shown
// nothing, the old file stays whole and the table lives on in memory. The
// same holds for the default file of a first start, where the same failure
// is not told twice.
TEST_F(ScoresTest, ADroppedSaveIsToldOnStderrOnce) {
  using fakes::SaveFault;
  const std::string line = "Kolbex32: cannot save " + path + ": No space left on device\n";
  WriteFile(FileOf(Ladder()));
  Table expected = Ladder();
  expected.insert(expected.begin() + 1, {"Z", 95});
  expected.pop_back();
  {
    const SaveFault fault(fakes::SaveStep::Write, ENOSPC, SaveFault::kEveryTime);
    testing::internal::CaptureStderr();
    EndGame(95, "Z");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
  }
  EXPECT_EQ(FileBytes(), FileOf(Ladder()));
  EXPECT_EQ(InMemory(), expected);
  EXPECT_EQ(OnPanel(), expected);
  EXPECT_EQ(std::count_if(world.window.log.begin(), world.window.log.end(),
                          [](const std::string& call) { return call.starts_with("message"); }),
            0);

  fs::remove(path);
  {
    const SaveFault fault(fakes::SaveStep::Create, ENOSPC, SaveFault::kEveryTime);
    testing::internal::CaptureStderr();
    game.LoadHighscores();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  EXPECT_EQ(InMemory(), expected);
  EXPECT_FALSE(fs::exists(path));
}

TEST(ScoresReadOnlyFolderTest, TheTableLivesInMemory) {
  fakes::FakeWorld world(fs::temp_directory_path().string() + "/kolbex no such folder/sub");
  world.game.LoadHighscores();
  world.game.Game.Score = 20;
  world.window.inputAnswers = {"Ann", "Bob"};
  world.game.CheckHighscore();
  world.game.Game.Score = 10;
  world.game.CheckHighscore();
  EXPECT_EQ(world.game.HiName[1], "Ann");
  EXPECT_EQ(world.game.HiName[2], "Bob");
  EXPECT_EQ(world.game.HiName[3], "None");
  EXPECT_EQ(world.window.entries[2], std::make_pair(std::string("Bob"), std::string("10")));
  EXPECT_FALSE(fs::exists(world.folder));
}

TEST_F(ScoresTest, FillShowsNamesAndPlainDigits) {
  WriteFile("Ann:123456789012\r\n:0\r\n");
  game.LoadHighscores();
  game.FillHighscores();
  EXPECT_EQ(world.window.entries[1], std::make_pair(std::string("Ann"), std::string("123456789012")));
  EXPECT_EQ(world.window.entries[2], std::make_pair(std::string(""), std::string("0")));
  EXPECT_EQ(world.window.entries[10], std::make_pair(std::string("None"), std::string("0")));
}

}  // namespace
}  // namespace kolbex
