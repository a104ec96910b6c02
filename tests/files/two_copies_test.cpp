// Two running copies of the game that share one program folder, and so read
// and save the same data files.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "files/failure_cause.h"
#include "files/file_lock.h"
#include "files/safe_file.h"
#include "tests/fakes/child_process.h"
#include "tests/fakes/fakes.h"
#include "tests/fakes/lock_holder.h"
#include "tests/fakes/save_fault.h"
#include "tests/files/save_ways.h"

namespace kolbex {
namespace {

namespace fs = std::filesystem;
using fakes::Child;
using fakes::ChildEnd;
using fakes::SaveStep;

// A one-way word between processes: Send, and Await with a deadline.
class Signal {
 public:
  Signal() {
    if (::pipe(fds_) != 0) ADD_FAILURE() << "no pipe";
  }
  ~Signal() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  void Send() const { [[maybe_unused]] const ssize_t sent = ::write(fds_[1], "!", 1); }
  bool Await(int seconds = 20) const {
    pollfd in{fds_[0], POLLIN, 0};
    char byte;
    return ::poll(&in, 1, seconds * 1000) == 1 && ::read(fds_[0], &byte, 1) == 1;
  }

 private:
  int fds_[2] = {-1, -1};
};

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Bytes(const std::string& path) {
  std::string bytes;
  EXPECT_EQ(ReadFileStart(path, bytes), ReadResult::Ok) << path;
  return bytes;
}

// A save that puts `mark` after the old bytes: two of them that land one
// after the other leave both marks.
bool Append(const std::string& path, const std::string& mark) {
  return RewriteFile(path, [&](const FileChunks& old, FileOutput& out) {
    bool written = true;
    return old.Read(0, UINT64_MAX, [&](std::string_view chunk) { return written = out.Write(chunk); }) && written &&
           out.Write(mark);
  });
}

std::string Overlaid(std::string old, const std::string& bytes) {
  if (old.size() < bytes.size()) old.resize(bytes.size());
  return old.replace(0, bytes.size(), bytes);
}

// Both copies save at the same moment, many times over, each way of saving,
// on a file with a second name (both then write it in place) and on one
// without. Their texts are shorter than, as long as and longer than the old
// file, in every pairing: a save in place must cut the file to the length it
// has once the save holds it, not the one it had when the save first opened
// it. Pauses of random length before each write mix the steps of the two, as
// a busy machine does. Either save may land last, over the file as it found it
// or as the other one left it, but the file is never a mix of the two, and
// both saves land.
TEST(SafeFileTwoCopies, SavingAtOnceLeavesOneSavesWholeText) {
  fakes::FakeWorld world;
  const std::string file = world.folder + "/scores.lst";
  const std::string start = "None:0\r\nNone:0\r\nNone:0\r\nNone:0\r\nNone:0\r\n";
  const std::string texts[3] = {"Bob:5000\r\nBob:4000\r\n", "Cleo:90000\r\nCleo:80000\r\nCleo:70000\r\nCl\r\n",
                                "Annabel:90000\r\nAnnabel:80000\r\nAnnabel:70000\r\nAnnabel:60000\r\n"};
  ASSERT_LT(texts[0].size(), start.size());
  ASSERT_EQ(texts[1].size(), start.size());
  ASSERT_GT(texts[2].size(), start.size());
  // Which two texts the copies save, by round.
  constexpr std::pair<int, int> kPairs[] = {{0, 1}, {1, 2}, {0, 2}, {1, 0}, {2, 1}, {2, 0}};
  struct Way {
    const char* how;
    std::function<bool(const std::string& path, const std::string& text)> save;
    std::function<std::string(const std::string& old, const std::string& text)> after;  // what the save leaves
  };
  const Way ways[] = {
      {"replace", ReplaceFile, [](const std::string&, const std::string& t) { return t; }},
      {"overlay", OverlayFile, Overlaid},
      {"rewrite", Append, [](const std::string& old, const std::string& t) { return old + t; }},
  };
  constexpr int kRounds = 120;
  for (const Way& way : ways) {
    for (const bool hardLink : {true, false}) {
      const std::string label = std::string(way.how) + (hardLink ? ", hard-linked" : ", a single name");
      fs::remove(file);
      fs::remove(file + ".bak");
      Put(file, start);
      if (hardLink) fs::create_hard_link(file, file + ".bak");
      int mixed = 0;
      for (int round = 0; round < kRounds; ++round) {
        const auto [one, other] = kPairs[round % std::size(kPairs)];
        const std::string saved[2] = {texts[one], texts[other]};
        const std::set<std::string> outcomes = {way.after(start, saved[0]), way.after(start, saved[1]),
                                                way.after(way.after(start, saved[0]), saved[1]),
                                                way.after(way.after(start, saved[1]), saved[0])};
        Put(file, start);  // in place: a second name stays
        const Signal go;
        std::vector<std::unique_ptr<Child>> copies;
        for (int who = 0; who < 2; ++who)
          copies.push_back(std::make_unique<Child>(
              [&, who] {
                std::minstd_rand pauses(unsigned(round * 2 + who + 1));
                const fakes::SavePause pause(SaveStep::Write, [&] { ::usleep(useconds_t(pauses() % 300)); });
                return go.Await() && way.save(file, saved[who]);
              },
              nullptr, 20));
        go.Send();
        go.Send();
        for (auto& copy : copies) EXPECT_EQ(copy->Wait(), ChildEnd::Passed) << label << ", round " << round;
        const std::string after = Bytes(file);
        if (!outcomes.contains(after) && mixed++ == 0) ADD_FAILURE() << label << ", round " << round << ": " << after;
      }
      EXPECT_EQ(mixed, 0) << label << ": files that neither save wrote, of " << kRounds;
      if (hardLink) {
        EXPECT_TRUE(fs::equivalent(file, file + ".bak")) << label;
      }
    }
  }
}

// A copy of the game that saves `mark` after the old bytes, in place where
// `inPlace` (it cannot make a file beside), and that stops at its first call
// of `step`: it tells `stopped`, then waits for `go`, or 300 ms without one.
std::unique_ptr<Child> StartStoppingSave(const std::string& file, const std::string& mark, bool inPlace, SaveStep step,
                                         const Signal& stopped, const Signal* go = nullptr) {
  return std::make_unique<Child>([&, inPlace, step, go] {
    std::optional<fakes::SaveFault> noRoomBeside;
    if (inPlace) noRoomBeside.emplace(SaveStep::Create, ENOSPC, fakes::SaveFault::kEveryTime);
    bool once = false;
    const fakes::SavePause pause(step, [&] {
      if (std::exchange(once, true)) return;
      stopped.Send();
      if (go) go->Await();
      else ::usleep(300'000);
    });
    return Append(file, mark);
  });
}

// One copy's save waits while another's lands: the waiting save must not go
// into a file that no longer has a name, nor the other's new file take the
// place of one still being written. Each save keeps what it found and adds
// its mark, so two that land one after the other leave both marks.
TEST(SafeFileTwoCopies, ASaveThatWaitsIsNotOvertakenByAnotherCopysNewFile) {
  fakes::FakeWorld world;
  const std::string file = world.folder + "/Options.ini";
  const auto expectBothLanded = [&](const std::string& first, const std::string& second) {
    const std::string after = Bytes(file);
    EXPECT_TRUE(after == "old" + first + second || after == "old" + second + first) << after;
    EXPECT_EQ(std::distance(fs::directory_iterator(world.folder), fs::directory_iterator()), 1);
  };
  {
    SCOPED_TRACE("a new file replaces the old one while the save in place waits before its write");
    Put(file, "old");
    const Signal stopped;
    const auto inPlace = StartStoppingSave(file, "[in place]", true, SaveStep::Write, stopped);
    ASSERT_TRUE(stopped.Await());
    Child beside([&] { return Append(file, "[beside]"); });
    EXPECT_EQ(beside.Wait(), ChildEnd::Passed);
    EXPECT_EQ(inPlace->Wait(), ChildEnd::Passed);
    expectBothLanded("[in place]", "[beside]");
  }
  {
    SCOPED_TRACE("the save in place opens the old file while a new one is about to replace it");
    Put(file, "old");
    const Signal stopped;
    const Signal go;
    const auto beside = StartStoppingSave(file, "[beside]", false, SaveStep::Rename, stopped, &go);
    ASSERT_TRUE(stopped.Await());
    Child inPlace([&] {
      const fakes::SaveFault noRoomBeside(SaveStep::Create, ENOSPC, fakes::SaveFault::kEveryTime);
      return Append(file, "[in place]");
    });
    ::usleep(200'000);  // for it to open the old file
    go.Send();
    EXPECT_EQ(beside->Wait(), ChildEnd::Passed);
    EXPECT_EQ(inPlace.Wait(), ChildEnd::Passed);
    expectBothLanded("[in place]", "[beside]");
  }
  {
    SCOPED_TRACE("a first save is about to rename its new file while another copy writes one in place");
    fs::remove(file);
    const Signal firstStopped;
    const Signal go;
    const auto first = StartStoppingSave(file, "[first]", false, SaveStep::Rename, firstStopped, &go);
    ASSERT_TRUE(firstStopped.Await());
    Put(file, "old");  // a third copy's first save
    const Signal stopped;
    const auto inPlace = StartStoppingSave(file, "[in place]", true, SaveStep::Write, stopped);
    ASSERT_TRUE(stopped.Await());
    go.Send();
    EXPECT_EQ(first->Wait(), ChildEnd::Passed);
    EXPECT_EQ(inPlace->Wait(), ChildEnd::Passed);
    expectBothLanded("[in place]", "[first]");
  }
}

// The file's bytes as they are, read without a lock or a trace in our reads.
std::string Raw(const std::string& path) {
  std::stringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

// Tells `released` at the first pause of a lock wait, and goes on waiting.
const Signal* released = nullptr;
void TellAtFirstPause(std::chrono::nanoseconds pause) {
  if (released) std::exchange(released, nullptr)->Send();
  std::this_thread::sleep_for(pause);
}

// A read that waits while another copy's save replaces the file reads the new
// file, not the old one that no name names any more.
TEST(SafeFileTwoCopies, AReadThatWaitsForAReplaceReadsTheNewFile) {
  fakes::FakeWorld world;
  const std::string file = world.folder + "/scores.lst";
  Put(file, "OLD");
  const Signal stopped;
  const Signal go;
  const auto replace = std::make_unique<Child>([&] {
    const fakes::SavePause pause(SaveStep::Rename, [&] {
      stopped.Send();
      go.Await();
    });
    return ReplaceFile(file, "NEW");
  });
  ASSERT_TRUE(stopped.Await());
  // The replace holds the old file's lock until its rename is done; it goes
  // on once our read has opened the old file and waits.
  const LockClock saved = LockWaitClock();
  released = &go;
  LockWaitClock().sleep = TellAtFirstPause;
  std::string bytes;
  EXPECT_EQ(ReadFileStart(file, bytes), ReadResult::Ok);
  LockWaitClock() = saved;
  EXPECT_EQ(bytes, "NEW");
  EXPECT_EQ(replace->Wait(), ChildEnd::Passed);
}

// A read that found the file held by another copy leaves us with nothing of
// it. Once that copy is gone, a save would put what was never read over what
// the file holds: each way of saving is refused, and the file stays as it
// was, byte for byte, until a read goes through. A file that is gone by the
// time of the save has nothing to lose, and is made anew.
TEST(SafeFileTwoCopies, AFileThatCouldNotBeReadIsNotSavedOver) {
  fakes::FakeWorld world;
  const std::string file = world.folder + "/scores.lst";
  Put(file, "the real table");
  const fakes::InstantLockWaits clock;
  fakes::LockHolder holder(file, LockKind::Exclusive);
  ASSERT_TRUE(holder.holds());
  std::string bytes;
  EXPECT_EQ(ReadFileStart(file, bytes), ReadResult::Unreadable);
  EXPECT_EQ(errno, EWOULDBLOCK);
  EXPECT_EQ(LastFailureCause(), FailureCause::LockHeldElsewhere);
  holder.LetGo();
  for (const auto& [how, save] : kSaves) {
    EXPECT_FALSE(save(file)) << how;
    EXPECT_EQ(errno, ENODATA) << how;
    EXPECT_EQ(LastFailureCause(), FailureCause::NotRead) << how;
    EXPECT_EQ(Raw(file), "the real table") << how;
  }
  EXPECT_EQ(ReadFileStart(file, bytes), ReadResult::Ok);
  EXPECT_TRUE(ReplaceFile(file, "new"));
  EXPECT_EQ(Raw(file), "new");

  fakes::LockHolder again(file, LockKind::Exclusive);
  EXPECT_EQ(ReadFileStart(file, bytes), ReadResult::Unreadable);
  again.LetGo();
  fs::remove(file);
  EXPECT_TRUE(ReplaceFile(file, "made anew"));
  EXPECT_EQ(Raw(file), "made anew");
}

}  // namespace
}  // namespace kolbex
