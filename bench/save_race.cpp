// Two processes save one data file at the same moment, round after round, and
// we count the files that neither save wrote. The game saves scores.lst by
// laying the table over the old bytes and Options.ini by rewriting its keys;
// each is raced with a second name (hard link), which sends both saves to the
// file in place, and without one. Options.ini is raced once more by two users
// of one group in a setgid folder they share, where the file is a third
// member's, who set the folder up: neither may give a new file away, so both
// save it in place.
// Each race has three texts, shorter than the start file, as long and longer,
// and the rounds take turns with every pair of them in either order: a save
// that went by a length it found before the other's landed shows only where
// the lengths differ.
// Random pauses of up to the given number of microseconds before each write
// and flush widen the windows that a busy machine opens.
// Usage: save_race [rounds] [most pause in us]   (default 400 and 400)
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "files/profile.h"
#include "files/safe_file.h"
#include "files/save_calls.h"

namespace {

using namespace kolbex;
namespace fs = std::filesystem;

int mostPause = 0;
SaveCalls system;
std::minstd_rand pauses;

void Pause() {
  if (mostPause > 0) ::usleep(useconds_t(pauses() % unsigned(mostPause + 1)));
}

void PauseBeforeWritesAndFlushes() {
  system = SaveSystemCalls();
  SaveSystemCalls().writeAt = [](int fd, const void* bytes, std::size_t size, off_t offset) {
    Pause();
    return system.writeAt(fd, bytes, size, offset);
  };
  SaveSystemCalls().sync = [](int fd) {
    Pause();
    return system.sync(fd);
  };
}

std::string Table(const std::string& name, int base) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += name + ":" + std::to_string(base - i * 7) + "\r\n";
  return text;
}

std::string Overlay(std::string old, const std::string& bytes) {
  if (old.size() < bytes.size()) old.resize(bytes.size());
  return old.replace(0, bytes.size(), bytes);
}

std::string Read(const std::string& path) {
  std::string bytes;
  ReadFileStart(path, bytes);
  return bytes;
}

// Puts `bytes` into the file in place, so that its second name stays.
bool Reset(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  return ::close(fd) == 0 && ok;
}

enum Text { kShorter, kAsLong, kLonger };

// The texts that the two children save, by round: every pair, in either order.
constexpr Text kPairs[6][2] = {{kShorter, kAsLong}, {kAsLong, kLonger}, {kShorter, kLonger},
                               {kAsLong, kShorter}, {kLonger, kAsLong}, {kLonger, kShorter}};

struct Race {
  const char* name;
  std::string start;
  std::function<bool(const std::string& path, Text text)> save;
  std::string after[3][3] = {};  // [a][b]: what saving text a over the start, then text b, leaves
};

// The shared group, the member who owns the folder and the file, and the two
// who play.
constexpr gid_t kGroup = 2000;
constexpr uid_t kOwner = 1002;
constexpr uid_t kUsers[2] = {1000, 1001};

// Drops root for the user, with the user's own group and the shared one.
bool BecomeUser(uid_t user) {
  const gid_t groups[2] = {gid_t(user), kGroup};
  return ::setgroups(2, groups) == 0 && ::setgid(gid_t(user)) == 0 && ::setuid(user) == 0;
}

// Where the two saves race, and as whom.
struct Setting {
  const char* name;
  std::string folder;
  bool hardLink = false;
  bool twoUsers = false;
};

void Run(const Race& race, const Setting& setting, int rounds) {
  const std::string path = setting.folder + "/" + race.name;
  const std::string other = path + ".bak";
  fs::remove(path);
  fs::remove(other);
  Reset(path, race.start);
  if (setting.hardLink) fs::create_hard_link(path, other);
  int neither = 0;
  int failed = 0;
  for (int round = 0; round < rounds; ++round) {
    // Every round of the two users starts from the owner's file, which the
    // group may write.
    if (!Reset(path, race.start) ||
        (setting.twoUsers && (::chown(path.c_str(), kOwner, kGroup) != 0 || ::chmod(path.c_str(), 0664) != 0))) {
      std::perror(path.c_str());
      std::exit(1);
    }
    const auto& texts = kPairs[round % 6];
    int go[2];
    if (::pipe(go) != 0) std::exit(1);
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
      children[who] = ::fork();
      if (children[who] == 0) {
        ::close(go[1]);
        if (setting.twoUsers && !BecomeUser(kUsers[who])) {
          std::perror("dropping root");
          ::_exit(1);
        }
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(go[0], &byte, 1);  // both start when the pipe closes
        pauses.seed(unsigned(round * 2 + who + 1));
        ::_exit(race.save(path, texts[who]) ? 0 : 1);
      }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    const std::string after = Read(path);
    neither += after != race.after[texts[0]][texts[1]] && after != race.after[texts[1]][texts[0]];
  }
  std::printf("%-11s %-24s %5d rounds  %5d files that neither save wrote  %5d saves that failed\n", race.name,
              setting.name, rounds, neither, failed);
}

// The texts' lengths against the start file's: shorter, as long, longer.
bool Graded(std::size_t start, const std::array<std::size_t, 3>& sizes) {
  return sizes[kShorter] < start && sizes[kAsLong] == start && sizes[kLonger] > start;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 400;
  mostPause = argc > 2 ? std::atoi(argv[2]) : 400;
  PauseBeforeWritesAndFlushes();
  char folderName[] = "/tmp/kolbex save race XXXXXX";
  if (!::mkdtemp(folderName)) return 1;
  const std::string folder = folderName;

  // Tables over the shorter default one, as a game's new entry lays its table
  // over it. Each save lays its table over what it found, so the last one may
  // have found the other's.
  const std::string start = Table("None", 0).substr(0, 80);
  const std::string tables[3] = {Table("Al", 99), Table("Bob", 90), Table("Annabel Longname", 90000)};
  // Through the game's own save of the table, which makes its bytes under the
  // lock; here they are fixed, so that every outcome is known.
  Race scores{"scores.lst", start, [&](const std::string& path, Text text) {
                return OverlayFileFrom(path, [&](const FileChunks&, std::string& bytes) {
                  bytes = tables[text];
                  return true;
                });
              }};
  for (const Text a : {kShorter, kAsLong, kLonger})
    for (const Text b : {kShorter, kAsLong, kLonger})
      scores.after[a][b] = Overlay(Overlay(start, tables[a]), tables[b]);

  const std::vector<ProfileEntry> entries[3] = {
      {{"Start Level", "0"}, {"Linien füllen", "True"}, {"Sounds spielen", "True"}, {"Sprache starten", "E"}},
      {{"Start Level", "9"}, {"Linien füllen", "True"}, {"Sounds spielen", "False"}, {"Sprache starten", "EN"}},
      {{"Start Level", "7"},
       {"Linien füllen", "False"},
       {"Sounds spielen", "True"},
       {"Sprache starten", "ENGLISH-AND-A-MUCH-LONGER-LANGUAGE-VALUE-THAN-THAT"}},
  };
  const std::string options = "[Kolbex32]\r\nStart Level=3\r\nLinien f\xfcllen=False\r\nSounds spielen=True\r\n"
                              "Sprache starten=EN\r\n";
  Race profile{"Options.ini", options, [&](const std::string& path, Text text) {
                 return WriteProfileStrings(path, "Kolbex32", entries[text]);
               }};
  // What the writer leaves, found by saving one text after another in a
  // single process.
  const std::string scratch = folder + "/expected";
  const auto saved = [&](std::initializer_list<Text> texts) {
    Reset(scratch, options);
    for (const Text text : texts) profile.save(scratch, text);
    return Read(scratch);
  };
  for (const Text a : {kShorter, kAsLong, kLonger})
    for (const Text b : {kShorter, kAsLong, kLonger}) profile.after[a][b] = saved({a, b});

  if (!Graded(start.size(), {tables[kShorter].size(), tables[kAsLong].size(), tables[kLonger].size()}) ||
      !Graded(options.size(), {saved({kShorter}).size(), saved({kAsLong}).size(), saved({kLonger}).size()})) {
    std::fputs("the texts are not shorter than, as long as and longer than the start files\n", stderr);
    fs::remove_all(folder);
    return 1;
  }

  std::printf("pauses of up to %d us before each write and flush\n", mostPause);
  for (const Race* race : {&scores, &profile})
    for (const bool hardLink : {true, false})
      Run(*race, {hardLink ? "hard-linked" : "single", folder, hardLink}, rounds);
  if (::geteuid() == 0) {
    // The two users must be able to reach their shared folder.
    const std::string shared = folder + "/shared";
    if (::chmod(folderName, 0755) != 0 || ::mkdir(shared.c_str(), 0700) != 0 ||
        ::chown(shared.c_str(), kOwner, kGroup) != 0 || ::chmod(shared.c_str(), 02775) != 0) {
      std::perror(shared.c_str());
      fs::remove_all(folder);
      return 1;
    }
    Run(profile, {"two users, setgid folder", shared, false, true}, rounds);
  } else {
    std::printf("Options.ini two users, setgid folder: skipped, only root can save as two users\n");
  }
  fs::remove_all(folder);
}
