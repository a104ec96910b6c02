#include "files/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "files/failure_cause.h"
#include "files/profile.h"
#include "tests/fakes/child_process.h"
#include "tests/fakes/fakes.h"
#include "tests/fakes/save_fault.h"
#include "tests/files/save_ways.h"

namespace kolbex {
namespace {

namespace fs = std::filesystem;
using fakes::ChildEnd;

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class SafeFileTest : public ::testing::Test {
 protected:
  fakes::FakeWorld world;
  std::string Path(const std::string& name) const { return world.folder + "/" + name; }
  std::size_t FilesInFolder() const {
    return std::size_t(std::distance(fs::directory_iterator(world.folder), fs::directory_iterator()));
  }
  std::string Bytes(const std::string& path) const {
    std::string bytes;
    EXPECT_EQ(ReadFileStart(path, bytes), ReadResult::Ok) << path;
    return bytes;
  }
};

TEST_F(SafeFileTest, ReplacesAndCreatesFiles) {
  std::string bytes;
  EXPECT_EQ(ReadFileStart(Path("a.txt"), bytes), ReadResult::Missing);
  ASSERT_TRUE(ReplaceFile(Path("a.txt"), std::string("one\0two", 7)));
  EXPECT_EQ(ReadFileStart(Path("a.txt"), bytes), ReadResult::Ok);
  EXPECT_EQ(bytes, std::string("one\0two", 7));

  ASSERT_TRUE(ReplaceFile(Path("a.txt"), "3"));
  EXPECT_EQ(ReadFileStart(Path("a.txt"), bytes), ReadResult::Ok);
  EXPECT_EQ(bytes, "3");
  EXPECT_EQ(FilesInFolder(), 1u);  // no temporary left behind

  for (const auto& [how, save] : kSaves) {
    EXPECT_TRUE(save(Path(how))) << how;
    EXPECT_EQ(Bytes(Path(how)), "new") << how;
  }
  EXPECT_EQ(FilesInFolder(), 1u + std::size(kSaves));
}

TEST_F(SafeFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  ASSERT_TRUE(ReplaceFile(Path("a.txt"), "x"));
  ASSERT_EQ(::chmod(Path("a.txt").c_str(), 0640), 0);
  ASSERT_TRUE(ReplaceFile(Path("a.txt"), "y"));
  struct stat info {};
  ASSERT_EQ(::stat(Path("a.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(SafeFileTest, FailuresLeaveEverythingAsItWas) {
  fs::create_directory(Path("dir"));
  std::string bytes = "stale";
  EXPECT_EQ(ReadFileStart(Path("dir"), bytes), ReadResult::Unreadable);
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(ReplaceFile(Path("dir"), "x"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(fs::is_directory(Path("dir")));
  EXPECT_EQ(FilesInFolder(), 1u);

  EXPECT_EQ(ReadFileStart(Path("no folder/a.txt"), bytes), ReadResult::Missing);
  EXPECT_FALSE(ReplaceFile(Path("no folder/a.txt"), "x"));
}

// A FIFO or a device of the file's name is no data file: it reads as a file
// that cannot be read, without waiting for a FIFO's other end, and no save
// replaces it.
TEST_F(SafeFileTest, OnlyRegularFilesAreReadOrSaved) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", Path("device"));
  for (const char* name : {"fifo", "device"}) {
    const fakes::ChildEnd end = fakes::RunInChild(
        [&] {
          std::string bytes;
          bool ok = ReadFileStart(Path(name), bytes) == ReadResult::Unreadable &&
                    ReadFileChunks(Path(name), [](std::string_view) { return true; }) == ReadResult::Unreadable;
          for (const auto& [how, save] : kSaves) ok = !save(Path(name)) && errno == EINVAL && ok;
          return ok;
        },
        false, 20);
    EXPECT_EQ(end, fakes::ChildEnd::Passed) << name;
  }
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_TRUE(fs::is_symlink(Path("device")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(FilesInFolder(), 2u);
}

// A player may link a data file to a place of their own: a save replaces the
// file the link names, and the link stays.
TEST_F(SafeFileTest, ASaveThroughALinkReplacesTheFileItNames) {
  fs::create_directory(Path("shared"));
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it names
    std::string target;
  };
  const Case cases[] = {
      {"relative", {{"a.lnk", "shared/a.txt"}}, "shared/a.txt"},
      {"absolute", {{"b.lnk", Path("shared/b.txt")}}, "shared/b.txt"},
      {"chain", {{"c2.lnk", "c1.lnk"}, {"c1.lnk", "shared/c.txt"}}, "shared/c.txt"},
      {"to a file not yet there", {{"d.lnk", "shared/d.txt"}}, ""},
  };
  for (const Case& c : cases) {
    for (const auto& [link, named] : c.links) fs::create_symlink(named, Path(link));
    if (!c.target.empty()) {
      ASSERT_TRUE(ReplaceFile(Path(c.target), "old bytes"));
    }
    for (const auto& [how, save] : kSaves) {
      EXPECT_TRUE(save(Path(c.links.front().first))) << c.name << ", " << how;
      for (const auto& [link, named] : c.links) {
        EXPECT_TRUE(fs::is_symlink(Path(link))) << c.name << ", " << how;
        EXPECT_EQ(fs::read_symlink(Path(link)), named) << c.name << ", " << how;
      }
    }
    EXPECT_EQ(Bytes(Path(c.links.front().first)), "new") << c.name;
  }
  EXPECT_EQ(Names(Path("shared")), (std::set<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
  EXPECT_EQ(FilesInFolder(), 6u);
}

// A save cut short by kill -9 leaves its temporary file; the next save of the
// same file removes it. Only our own name for a temporary of that file counts,
// and only when the process that made it no longer runs.
TEST_F(SafeFileTest, RemovesTheTemporariesOfSavesThatDied) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string alive = std::to_string(::getpid());

  const std::set<std::string> stale = {"a.txt.new" + dead + "-0", "a.txt.new" + dead + "-17"};
  const std::set<std::string> others = {
      "a.txt",
      "a.txt.new" + alive + "-0",
      "b.txt.new" + dead + "-0",
      "xa.txt.new" + dead + "-0",
      "a.txt.new" + dead + "-0.bak",
      "a.txt.new" + dead,
      "a.txt.new" + dead + "-",
      "a.txt.new0" + dead + "-0",
      "a.txt.new" + dead + "-x",
      "a.txt.new-" + dead + "-0",
      "a.txt.old" + dead + "-0",
  };
  for (const std::string& name : stale) std::ofstream(Path(name)) << "half a save";
  for (const std::string& name : others) std::ofstream(Path(name)) << "keep";
  fs::create_directory(Path("a.txt.new" + dead + "-1"));

  ASSERT_TRUE(ReplaceFile(Path("a.txt"), "x"));
  std::set<std::string> expected = others;
  expected.insert("a.txt.new" + dead + "-1");
  EXPECT_EQ(Names(world.folder), expected);
}

// Where a step of the save beside the file fails but the file itself can be
// written (a full disk, a failing flush, a file mounted over its name), the
// file is written in place, through its link, and no temporary file is left.
// When that fails too, the save says why and leaves the old file whole, or no
// file where there was none.
TEST_F(SafeFileTest, FallsBackToWritingInPlace) {
  using fakes::SaveFault;
  using fakes::SaveStep;
  struct Case {
    const char* name;
    SaveStep step;
    int error;
    int times;
    bool overOld;      // the save lands over an old file
    bool overMissing;  // and where there is none
  };
  const Case cases[] = {
      {"no room for the temporary", SaveStep::Create, ENOSPC, 1, true, true},
      {"no new file at all", SaveStep::Create, ENOSPC, SaveFault::kEveryTime, true, false},
      {"temporary not written", SaveStep::Write, ENOSPC, 1, true, true},
      {"temporary not flushed", SaveStep::Sync, EIO, 1, true, true},
      {"not renamed", SaveStep::Rename, EBUSY, 1, true, true},
      {"no write at all", SaveStep::Write, ENOSPC, SaveFault::kEveryTime, false, false},
  };
  const std::string link = Path("data.lnk");
  const std::string file = Path("data");
  fs::create_symlink("data", link);
  for (const Case& c : cases) {
    for (const auto& [how, save] : kSaves) {
      for (const bool old : {true, false}) {
        const std::string label = std::string(c.name) + ", " + how + (old ? ", over an old file" : ", no old file");
        fs::remove(file);
        if (old) {
          ASSERT_TRUE(ReplaceFile(file, "old bytes"));
        }
        bool saved = false;
        int error = 0;
        {
          const SaveFault fault(c.step, c.error, c.times);
          saved = save(link);
          error = errno;
        }
        const bool lands = old ? c.overOld : c.overMissing;
        EXPECT_EQ(saved, lands) << label;
        if (!saved) {
          EXPECT_EQ(error, c.error) << label;
        }
        const std::string after = !lands ? "old bytes" : old && how == std::string("overlay") ? "new bytes" : "new";
        if (lands || old) {
          EXPECT_EQ(Bytes(file), after) << label;
        }
        EXPECT_TRUE(fs::is_symlink(link)) << label;
        EXPECT_EQ(Names(world.folder), (lands || old ? std::set<std::string>{"data", "data.lnk"}
                                                     : std::set<std::string>{"data.lnk"}))
            << label;
      }
    }
  }
}

// A write in place (here forced by a second name of the file) that fails over
// the old bytes, after the part past their end went in: the file is cut back
// and is as it was, rather than the old bytes with a piece of the new ones
// after them.
TEST_F(SafeFileTest, AnInPlaceWriteThatFailsOverTheOldBytesLeavesThemAsTheyWere) {
  const std::string longer = "new, longer bytes";
  struct Case {
    const char* how;
    std::function<bool(const std::string&)> save;
    int writesBefore;  // that go through first: a rewrite's staged copy, the part past the old end
  };
  const Case cases[] = {
      {"replace", [&](const std::string& f) { return ReplaceFile(f, longer); }, 1},
      {"overlay", [&](const std::string& f) { return OverlayFile(f, longer); }, 1},
      {"rewrite",
       [&](const std::string& f) {
         return RewriteFile(f, [&](const FileChunks&, FileOutput& out) { return out.Write(longer); });
       },
       2},
  };
  const std::string file = Path("scores.lst");
  for (const Case& c : cases) {
    fs::remove(file);
    fs::remove(Path("scores.bak"));
    ASSERT_TRUE(ReplaceFile(file, "old bytes"));
    fs::create_hard_link(file, Path("scores.bak"));
    bool saved = true;
    int error = 0;
    {
      const fakes::SaveFault fault(fakes::SaveStep::Write, EIO, 1, c.writesBefore);
      saved = c.save(file);
      error = errno;
    }
    EXPECT_FALSE(saved) << c.how;
    EXPECT_EQ(error, EIO) << c.how;
    EXPECT_EQ(Bytes(Path("scores.bak")), "old bytes") << c.how;
    EXPECT_EQ(fs::hard_link_count(file), 2u) << c.how;
    EXPECT_EQ(FilesInFolder(), 2u) << c.how;
  }
}

// A folder that refuses new files but holds a writable file: the file is
// rewritten in place rather than losing the new bytes. Root may write
// anywhere, so the check runs as an ordinary user in a child process.
TEST(SafeFileInReadOnlyFolder, RewritesAWritableFileInPlace) {
  fakes::FakeWorld world;
  const std::string file = world.folder + "/scores.lst";
  ASSERT_TRUE(ReplaceFile(file, "old bytes"));
  fakes::GiveToOrdinaryUser(world.folder);
  fakes::GiveToOrdinaryUser(file);
  ASSERT_EQ(::chmod(world.folder.c_str(), 0555), 0);

  const fakes::ChildEnd end = fakes::RunInChild(
      [&] { return ReplaceFile(file, "new") && !ReplaceFile(world.folder + "/other.txt", "x"); }, true);
  ::chmod(world.folder.c_str(), 0755);
  EXPECT_EQ(end, fakes::ChildEnd::Passed);
  std::string bytes;
  EXPECT_EQ(ReadFileStart(file, bytes), ReadResult::Ok);
  EXPECT_EQ(bytes, "new");
}

// A file its owner made read-only keeps its bytes and its mode: an ordinary
// user's save fails, as that user's shell would. Root may still write it.
TEST(SafeFileReadOnlyFile, IsNeverSavedOver) {
  fakes::FakeWorld world;
  const std::string file = world.folder + "/scores.lst";
  ASSERT_TRUE(ReplaceFile(file, "old bytes"));
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  fakes::GiveToOrdinaryUser(world.folder);
  fakes::GiveToOrdinaryUser(file);

  const ChildEnd end = fakes::RunInChild(
      [&] {
        bool refused = true;
        for (const auto& [how, save] : kSaves) refused = !save(file) && refused;
        return refused;
      },
      true);
  if (end == ChildEnd::CannotDropRoot) GTEST_SKIP() << "cannot run as an ordinary user";
  EXPECT_EQ(end, ChildEnd::Passed);
  std::string bytes;
  EXPECT_EQ(ReadFileStart(file, bytes), ReadResult::Ok);
  EXPECT_EQ(bytes, "old bytes");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  EXPECT_EQ(std::distance(fs::directory_iterator(world.folder), fs::directory_iterator()), 1);

  if (::geteuid() == 0) {
    EXPECT_TRUE(ReplaceFile(file, "root's"));
    EXPECT_EQ(ReadFileStart(file, bytes), ReadResult::Ok);
    EXPECT_EQ(bytes, "root's");
  }
}

// A folder that refuses new files, holding a file we may write: saves write
// over the old bytes in place. `old` is the file before, `saved` what the save
// puts out, `after` the file afterwards.
class SafeFileInPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReplaceFile(file, "old bytes"));
    fakes::GiveToOrdinaryUser(world.folder);
    fakes::GiveToOrdinaryUser(file);
    ASSERT_EQ(::chmod(world.folder.c_str(), 0555), 0);
  }
  void TearDown() override { ::chmod(world.folder.c_str(), 0755); }
  std::string Bytes() {
    std::string bytes;
    EXPECT_EQ(ReadFileStart(file, bytes), ReadResult::Ok);
    return bytes;
  }

  fakes::FakeWorld world;
  const std::string file = world.folder + "/scores.lst";
};

TEST_F(SafeFileInPlaceTest, WritesOverTheOldBytes) {
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> save;
    std::string after;
  };
  const Case cases[] = {
      {"replaced, shorter", [](const std::string& f) { return ReplaceFile(f, "new"); }, "new"},
      {"replaced, longer", [](const std::string& f) { return ReplaceFile(f, "new, longer bytes"); }, "new, longer bytes"},
      {"overlaid, shorter", [](const std::string& f) { return OverlayFile(f, "new"); }, "new bytes"},
      {"overlaid, longer", [](const std::string& f) { return OverlayFile(f, "new, longer bytes"); }, "new, longer bytes"},
      {"rewritten from the old bytes",
       [](const std::string& f) {
         return RewriteFile(f, [](const FileChunks& old, FileOutput& out) {
           return out.Write("[") && old.Read(4, UINT64_MAX, [&](std::string_view b) { return out.Write(b); }) &&
                  out.Write("]");
         });
       },
       "[bytes]"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(::chmod(world.folder.c_str(), 0755), 0);
    ASSERT_TRUE(ReplaceFile(file, "old bytes"));
    fakes::GiveToOrdinaryUser(file);
    ASSERT_EQ(::chmod(world.folder.c_str(), 0555), 0);
    const ChildEnd end = fakes::RunInChild(
        [&] { return c.save(file) && !ReplaceFile(world.folder + "/other.txt", "x"); }, true);
    if (end == ChildEnd::CannotDropRoot) GTEST_SKIP() << "cannot run as an ordinary user";
    EXPECT_EQ(end, ChildEnd::Passed) << c.name;
    EXPECT_EQ(Bytes(), c.after) << c.name;
  }
}

// The disk fills up (a file size limit here): the save fails and the old file
// stays whole, rather than being emptied and then cut short.
TEST_F(SafeFileInPlaceTest, AFullDiskLeavesTheOldFileWhole) {
  const ChildEnd end = fakes::RunInChild(
      [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{12, 12};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        const std::string longer = "new, longer bytes";
        return !OverlayFile(file, longer) && !ReplaceFile(file, longer) &&
               !RewriteFile(file, [&](const FileChunks&, FileOutput& out) { return out.Write(longer); });
      },
      true);
  if (end == ChildEnd::CannotDropRoot) GTEST_SKIP() << "cannot run as an ordinary user";
  EXPECT_EQ(end, ChildEnd::Passed);
  EXPECT_EQ(Bytes(), "old bytes");
}

// A shared folder open to all with the sticky bit: an ordinary user may write
// another user's file there (mode 0666) but not rename over it. The save
// writes it in place. A file the user may not write stays as it was, and so
// does one whose in-place write fails too.
TEST(SafeFileInStickyFolder, WritesAnotherUsersFileInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own the file and the folder";
  fakes::FakeWorld world;
  const std::string folder = world.folder + "/shared";
  const std::string file = folder + "/scores.lst";
  ASSERT_EQ(::chmod(world.folder.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);

  struct Case {
    std::string name;
    std::function<bool(const std::string&)> save;
    mode_t mode;
    rlim_t sizeLimit;
    int error;  // 0: the save lands
    std::string after;
  };
  std::vector<Case> cases;
  for (const auto& [how, save] : kSaves)
    cases.push_back({how, save, 0666, RLIM_INFINITY, 0, how == std::string("overlay") ? "new bytes" : "new"});
  const auto longer = [](const std::string& f) { return ReplaceFile(f, "new, longer bytes"); };
  cases.push_back({"not the user's to write", longer, 0644, RLIM_INFINITY, EACCES, "old bytes"});
  cases.push_back({"no room in place either", longer, 0666, 9, EFBIG, "old bytes"});

  for (const Case& c : cases) {
    ASSERT_TRUE(ReplaceFile(file, "old bytes"));
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    const ChildEnd end = fakes::RunInChild(
        [&] {
          ::signal(SIGXFSZ, SIG_IGN);
          const rlimit limit{c.sizeLimit, c.sizeLimit};
          if (c.sizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
          const bool saved = c.save(file);
          return c.error == 0 ? saved : !saved && errno == c.error;
        },
        true);
    if (end == ChildEnd::CannotDropRoot) GTEST_SKIP() << "cannot run as an ordinary user";
    EXPECT_EQ(end, ChildEnd::Passed) << c.name;
    std::string bytes;
    EXPECT_EQ(ReadFileStart(file, bytes), ReadResult::Ok);
    EXPECT_EQ(bytes, c.after) << c.name;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u) << c.name;
    EXPECT_EQ(info.st_mode & 0777, c.mode) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << c.name;
  }
}

// A full disk that also holds the temporary folder, as on a machine with one
// file system: the rewrite still lands in place, within the file's own block,
// since its new bytes are put together in memory. The child covers the
// temporary folder, in a mount namespace of its own, with a small file system
// that it fills, and keeps the file there.
TEST(SafeFileOnAFullDisk, RewritesInPlaceWithoutRoomForAStagedCopy) {
  fakes::FakeWorld world;
  const std::string skipped = world.folder + "/skipped";
  const std::string file = "/tmp/Options.ini";
  const ChildEnd end = fakes::RunInChild([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/tmp", "tmpfs", 0, "size=64k") != 0) {
      std::ofstream(skipped) << std::strerror(errno);
      return true;
    }
    std::ofstream(file) << "[Kolbex32]\r\nSounds spielen=True\r\n";
    std::ofstream filler("/tmp/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), std::streamsize(block.size()))) {
    }
    filler.close();
    if (!WriteProfileString(file, "Kolbex32", "Sounds spielen", "False")) return false;
    std::string bytes;
    return ReadFileStart(file, bytes) == ReadResult::Ok && bytes == "[Kolbex32]\r\nSounds spielen=False\r\n";
  });
  if (fs::exists(skipped)) GTEST_SKIP() << "no mount namespace of its own: " << std::ifstream(skipped).rdbuf();
  EXPECT_EQ(end, ChildEnd::Passed);
}

// Players who share the game's folder through a group, as a system sets them
// up: each with a primary group of their own, both members of the shared one.
constexpr gid_t kSharedGroup = 2000;
const fakes::ChildUser kOwner{1000, 1000, {1000, kSharedGroup}};
const fakes::ChildUser kMember{1001, 1001, {1001, kSharedGroup}};

// Runs as root, which alone can hand files to the users of the cases; each
// case gets a folder of its own, under one they may all enter.
class SafeFileUsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
    ASSERT_EQ(::chmod(world.folder.c_str(), 0755), 0);
  }
  std::string NewFolder(uid_t uid, gid_t gid, mode_t mode) {
    const std::string folder = world.folder + "/" + std::to_string(made_++);
    if (::mkdir(folder.c_str(), 0700) != 0 || ::chown(folder.c_str(), uid, gid) != 0 ||
        ::chmod(folder.c_str(), mode) != 0)
      ADD_FAILURE() << folder << ": " << std::strerror(errno);
    return folder;
  }

  fakes::FakeWorld world;

 private:
  int made_ = 0;
};

// Whoever saves, the file stays what it was to the others: the same owner,
// group and mode, and every name of it sees the new bytes. So its owner's
// next save still lands. The new file takes the old one's place where it can
// be all that: a save by root, or by the owner.
TEST_F(SafeFileUsersTest, AFileKeepsItsOwnerGroupModeAndLinks) {
  struct Case {
    const char* name;
    uid_t folderUid;
    gid_t folderGid;
    mode_t folderMode;
    gid_t fileGid;  // the file is kOwner's
    mode_t fileMode;
    std::optional<fakes::ChildUser> saver;  // none: root
    bool hardLink;
    bool replaced;  // the new file took the old one's place
  };
  const Case cases[] = {
      {"another member, in the group's folder", 0, kSharedGroup, 0775, kSharedGroup, 0664, kMember, false, false},
      {"root, in the owner's folder", kOwner.uid, kOwner.gid, 0755, kOwner.gid, 0644, std::nullopt, false, true},
      {"the owner, through one of two hard links", kOwner.uid, kOwner.gid, 0755, kOwner.gid, 0644, kOwner, true, false},
  };
  for (const Case& c : cases) {
    for (const auto& [how, save] : kSaves) {
      const std::string label = std::string(c.name) + ", " + how;
      const std::string folder = NewFolder(c.folderUid, c.folderGid, c.folderMode);
      const std::string file = folder + "/scores.lst";
      const std::string other = folder + "/scores.bak";
      std::ofstream(file) << "old bytes";
      ASSERT_EQ(::chown(file.c_str(), kOwner.uid, c.fileGid), 0);
      ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
      if (c.hardLink) {
        ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
      }
      struct stat info {};
      const auto expectKept = [&](const std::string& step, const std::string& bytes, bool replaced) {
        const ino_t before = info.st_ino;
        ASSERT_EQ(::stat(file.c_str(), &info), 0) << label;
        EXPECT_EQ(info.st_ino != before, replaced) << label << step;
        EXPECT_EQ(info.st_uid, kOwner.uid) << label << step;
        EXPECT_EQ(info.st_gid, c.fileGid) << label << step;
        EXPECT_EQ(info.st_mode & 07777, c.fileMode) << label << step;
        EXPECT_EQ(info.st_nlink, c.hardLink ? 2u : 1u) << label << step;
        std::string read;
        for (const std::string& name : c.hardLink ? std::vector{file, other} : std::vector{file}) {
          EXPECT_EQ(ReadFileStart(name, read), ReadResult::Ok) << label << step;
          EXPECT_EQ(read, bytes) << name << ", " << label << step;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), c.hardLink ? 2 : 1)
            << label << step;
      };

      ASSERT_EQ(::stat(file.c_str(), &info), 0);
      const auto body = [&, &save = save] { return save(file); };
      EXPECT_EQ(c.saver ? fakes::RunAs(*c.saver, body) : fakes::RunInChild(body), ChildEnd::Passed) << label;
      expectKept("", how == std::string("overlay") ? "new bytes" : "new", c.replaced);
      EXPECT_EQ(fakes::RunAs(kOwner, [&] { return ReplaceFile(file, "owner's"); }), ChildEnd::Passed) << label;
      expectKept(", the owner's next save", "owner's", !c.hardLink);
    }
  }
}

// A link in a folder that others than its owner may write, its group or
// everyone, sticky or not, as a shared program folder may be, is followed
// only where it is the reader's or saver's own, or the folder owner's: any of
// the others could have planted it there, to have the game read or write a
// file of the player's that they cannot reach. Elsewhere a link is followed
// as ever. The link stays either way.
TEST_F(SafeFileUsersTest, ALinkThatAnotherUserPlantedInAFolderOpenToOthersIsNotFollowed) {
  const fakes::ChildUser root{0, 0, {0}};
  const fakes::ChildUser other{1002, 1002, {1002}};
  struct Case {
    const char* name;
    uid_t folderOwner;
    gid_t folderGroup;
    mode_t folderMode;
    uid_t linkOwner;
    fakes::ChildUser player;
    bool followed;
  };
  const Case cases[] = {
      {"another user's, root plays", 0, 0, 01777, other.uid, root, false},
      {"another user's", 0, 0, 01777, other.uid, kOwner, false},
      {"the player's own", 0, 0, 01777, kOwner.uid, kOwner, true},
      {"the folder owner's", other.uid, other.gid, 01777, other.uid, kOwner, true},
      {"another user's, in a folder without the sticky bit", 0, 0, 0777, other.uid, kOwner, false},
      {"another user's, in a sticky folder that only its group may write", 0, 0, 01775, other.uid, kOwner, false},
      {"a member's, in the group's folder, root plays", kOwner.uid, kSharedGroup, 02775, kMember.uid, root, false},
      {"the folder owner's, in the group's folder", kOwner.uid, kSharedGroup, 02775, kOwner.uid, kMember, true},
      {"the player's own, in the group's folder", kOwner.uid, kSharedGroup, 02775, kMember.uid, kMember, true},
      {"another user's, in a folder only its owner may write", 0, 0, 0755, other.uid, kOwner, true},
  };
  for (const Case& c : cases) {
    const std::string privateFolder = NewFolder(c.player.uid, c.player.gid, 0700);
    const std::string target = privateFolder + "/mine.txt";
    std::ofstream(target) << "private";
    ASSERT_EQ(::chown(target.c_str(), c.player.uid, c.player.gid), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const std::string folder = NewFolder(c.folderOwner, c.folderGroup, c.folderMode);
    const std::string link = folder + "/Options.ini";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

    const ChildEnd end = fakes::RunAs(c.player, [&] {
      std::string bytes;
      const ReadResult read = ReadFileStart(link, bytes);
      bool ok = c.followed ? read == ReadResult::Ok && bytes == "private"
                           : read == ReadResult::Unreadable && LastFailureCause() == FailureCause::LinkNotFollowed;
      for (const auto& [how, save] : kSaves) ok = (c.followed ? save(link) : !save(link) && errno == EACCES) && ok;
      return ok;
    });
    EXPECT_EQ(end, ChildEnd::Passed) << c.name;
    std::string bytes;
    EXPECT_EQ(ReadFileStart(target, bytes), ReadResult::Ok);
    EXPECT_EQ(bytes, c.followed ? "new" : "private") << c.name;
    EXPECT_EQ(fs::read_symlink(link), target) << c.name;
    EXPECT_EQ(Names(folder), std::set<std::string>{"Options.ini"}) << c.name;
    EXPECT_EQ(Names(privateFolder), std::set<std::string>{"mine.txt"}) << c.name;
  }
}

// The extended attributes of a file, ACLs among them, by name.
std::map<std::string, std::string> Attributes(const std::string& path) {
  std::map<std::string, std::string> attributes;
  std::string names(4096, '\0');
  const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
  if (size < 0) ADD_FAILURE() << path << ": " << std::strerror(errno);
  names.resize(std::size_t(std::max<ssize_t>(size, 0)));
  for (std::size_t at = 0, end; (end = names.find('\0', at)) != std::string::npos; at = end + 1) {
    const std::string name = names.substr(at, end - at);
    std::string value(4096, '\0');
    const ssize_t length = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    value.resize(std::size_t(std::max<ssize_t>(length, 0)));
    attributes[name] = value;
  }
  return attributes;
}

// An access control list in the system's own form: a version, then entries
// of tag, permissions and id, sorted by tag and id.
std::string Acl(std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries) {
  std::string acl;
  const auto put = [&](auto value) { acl.append(reinterpret_cast<const char*>(&value), sizeof value); };
  put(std::uint32_t{2});
  for (const auto& [tag, permissions, id] : entries) {
    put(tag);
    put(permissions);
    put(id);
  }
  return acl;
}
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr std::uint32_t kNoId = UINT32_MAX;

// The file's chattr attributes that chattr shows as d and A, which an owner
// may set; none where the file system keeps none.
constexpr int kNoDumpNoAccessTime = FS_NODUMP_FL | FS_NOATIME_FL;
int FileFlags(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
  ::close(fd);
  return flags & kNoDumpNoAccessTime;
}
bool AddFileFlags(const std::string& path, int added) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                   ::ioctl(fd, FS_IOC_SETFLAGS, &(flags |= added)) == 0;
  ::close(fd);
  return set;
}

// The ACL, the other extended attributes and the chattr attributes of the
// file stay: they go onto the new file beside it, which then takes its place,
// and none come from the folder that the file did not have. An attribute
// that cannot be copied sends the save to the file itself.
TEST_F(SafeFileUsersTest, TheAclAndOtherAttributesStayWithTheFile) {
  const std::string rwAcl = Acl({{kUserObj, 6, kNoId}, {kUser, 6, 1002}, {kGroupObj, 4, kNoId}, {kMask, 6, kNoId},
                                 {kOther, 4, kNoId}});
  struct Case {
    const char* name;
    std::map<std::string, std::string> fileAttributes;
    int flags;
    std::string folderDefaultAcl;
    std::optional<fakes::SaveStep> fails;  // the copy of an attribute
    bool replaced;                         // the new file took the old one's place
  };
  const Case cases[] = {
      {"a user attribute and an ACL", {{"user.kolbex", "kept"}, {"system.posix_acl_access", rwAcl}}, 0, "",
       std::nullopt, true},
      {"no ACL, in a folder with a default ACL", {}, 0, rwAcl, std::nullopt, true},
      {"an attribute that cannot be copied", {{"user.kolbex", "kept"}}, 0, "", fakes::SaveStep::SetAttribute, false},
      {"chattr attributes", {}, kNoDumpNoAccessTime, "", std::nullopt, true},
      {"chattr attributes that cannot be set", {}, kNoDumpNoAccessTime, "", fakes::SaveStep::SetFlags, false},
  };
  for (const Case& c : cases) {
    for (const auto& [how, save] : kSaves) {
      const std::string label = std::string(c.name) + ", " + how;
      const std::string folder = NewFolder(kOwner.uid, kOwner.gid, 0755);
      const std::string file = folder + "/Options.ini";
      std::ofstream(file) << "old bytes";
      ASSERT_EQ(::chown(file.c_str(), kOwner.uid, kOwner.gid), 0);
      ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
      for (const auto& [name, value] : c.fileAttributes) {
        if (::setxattr(file.c_str(), name.c_str(), value.data(), value.size(), 0) != 0)
          GTEST_SKIP() << name << " not kept by this file system: " << std::strerror(errno);
      }
      if (c.flags != 0 && !AddFileFlags(file, c.flags))
        GTEST_SKIP() << "no chattr attributes on this file system: " << std::strerror(errno);
      if (!c.folderDefaultAcl.empty() && ::setxattr(folder.c_str(), "system.posix_acl_default",
                                                    c.folderDefaultAcl.data(), c.folderDefaultAcl.size(), 0) != 0)
        GTEST_SKIP() << "no default ACLs on this file system: " << std::strerror(errno);
      const auto attributes = Attributes(file);
      struct stat before {};
      ASSERT_EQ(::stat(file.c_str(), &before), 0);

      const ChildEnd end = fakes::RunAs(kOwner, [&, &save = save] {
        std::optional<fakes::SaveFault> fault;
        if (c.fails) fault.emplace(*c.fails, EPERM, fakes::SaveFault::kEveryTime);
        return save(file);
      });
      EXPECT_EQ(end, ChildEnd::Passed) << label;
      struct stat after {};
      ASSERT_EQ(::stat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino != before.st_ino, c.replaced) << label;
      EXPECT_EQ(after.st_mode & 07777, 0664u) << label;
      EXPECT_EQ(Attributes(file), attributes) << label;
      EXPECT_EQ(FileFlags(file), c.flags) << label;
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << label;
    }
  }
}

}  // namespace
}  // namespace kolbex
