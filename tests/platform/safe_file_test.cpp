/*
 * Tests ReadWholeFile and ReplaceFile in a fake world's folder. Reads report Ok, Missing or
 * Unreadable and empty the output when they fail. Replacing writes every byte, embedded NULs
 * included, keeps the replaced file's permission bits and leaves no temporary file behind. The
 * last test forks a child without root to check that a file in a read-only folder is rewritten in
 * place while a new file cannot be created there.
 */
#include "platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
 protected:
  fakes::FakeWorld world;
  std::string Path(const std::string& name) const { return world.folder + "/" + name; }
  std::size_t FilesInFolder() const {
    // Counts every entry in the folder, so a temporary left behind by ReplaceFile would raise the
    // count.
    return std::size_t(std::distance(fs::directory_iterator(world.folder), fs::directory_iterator()));
  }
};

TEST_F(SafeFileTest, ReplacesAndCreatesFiles) {
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(Path("a.txt"), bytes), ReadResult::Missing);
  // The explicit length keeps the embedded NUL and the bytes after it, which a plain literal would
  // cut off.
  ASSERT_TRUE(ReplaceFile(Path("a.txt"), std::string("one\0two", 7)));
  EXPECT_EQ(ReadWholeFile(Path("a.txt"), bytes), ReadResult::Ok);
  EXPECT_EQ(bytes, std::string("one\0two", 7));

  ASSERT_TRUE(ReplaceFile(Path("a.txt"), "3"));
  EXPECT_EQ(ReadWholeFile(Path("a.txt"), bytes), ReadResult::Ok);
  EXPECT_EQ(bytes, "3");
  EXPECT_EQ(FilesInFolder(), 1u);  // no temporary left behind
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
  EXPECT_EQ(ReadWholeFile(Path("dir"), bytes), ReadResult::Unreadable);
  // Even a failed read empties the output string.
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(ReplaceFile(Path("dir"), "x"));
  EXPECT_TRUE(fs::is_directory(Path("dir")));
  EXPECT_EQ(FilesInFolder(), 1u);

  EXPECT_EQ(ReadWholeFile(Path("no folder/a.txt"), bytes), ReadResult::Missing);
  EXPECT_FALSE(ReplaceFile(Path("no folder/a.txt"), "x"));
}

}  // namespace
}  // namespace kolbex

namespace kolbex {
namespace {

// A folder that refuses new files but holds a writable file: the file is
// rewritten in place rather than losing the new bytes. Root may write
// anywhere, so the check runs as an ordinary user in a child process.
TEST(SafeFileInReadOnlyFolder, RewritesAWritableFileInPlace) {
  fakes::FakeWorld world;
  const std::string file = world.folder + "/scores.lst";
  ASSERT_TRUE(ReplaceFile(file, "old bytes"));
  // As root, the child switches to user id 65534 so that the folder's missing write bit takes
  // effect; otherwise it keeps the current user.
  const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
  ASSERT_EQ(::chown(world.folder.c_str(), user, gid_t(-1)), 0);
  ASSERT_EQ(::chown(file.c_str(), user, gid_t(-1)), 0);
  ASSERT_EQ(::chmod(world.folder.c_str(), 0555), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && ::setresuid(user, user, user) != 0) ::_exit(2);
    const bool rewritten = ReplaceFile(file, "new");
    const bool created = ReplaceFile(world.folder + "/other.txt", "x");
    ::_exit(rewritten && !created ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(world.folder.c_str(), 0755);
  // The child exits with 0 only if the rewrite succeeded and creating the new file was refused; 2
  // means it could not drop root.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(file, bytes), ReadResult::Ok);
  EXPECT_EQ(bytes, "new");
}

}  // namespace
}  // namespace kolbex
