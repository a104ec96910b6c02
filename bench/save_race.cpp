// Two processes save one data file at the same moment, round after round, and
// we count the files that neither save wrote. The game saves scores.lst by
// laying the table over the old bytes and Options.ini by rewriting its keys;
// each is raced with a second name (hard link), which sends both saves to the
// file in place, and without one. Random pauses of up to the given number of
// microseconds before each write and flush widen the windows that a busy
// machine opens.
// Usage: save_race [rounds] [most pause in us]   (default 400 and 400)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

struct Race {
  const char* name;
  std::string start;
  std::function<bool(const std::string& path, int who)> save;
  std::vector<std::string> outcomes;  // what one save or the other leaves, in either order
};

void Run(const Race& race, bool hardLink, int rounds, const std::string& folder) {
  const std::string path = folder + "/" + race.name;
  const std::string other = path + ".bak";
  fs::remove(path);
  fs::remove(other);
  Reset(path, race.start);
  if (hardLink) fs::create_hard_link(path, other);
  int neither = 0;
  int failed = 0;
  for (int round = 0; round < rounds; ++round) {
    if (!Reset(path, race.start)) {
      std::perror(path.c_str());
      std::exit(1);
    }
    int go[2];
    if (::pipe(go) != 0) std::exit(1);
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
      children[who] = ::fork();
      if (children[who] == 0) {
        ::close(go[1]);
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(go[0], &byte, 1);  // both start when the pipe closes
        pauses.seed(unsigned(round * 2 + who + 1));
        ::_exit(race.save(path, who) ? 0 : 1);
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
    bool known = false;
    for (const std::string& outcome : race.outcomes) known = known || after == outcome;
    neither += !known;
  }
  std::printf("%-11s %-12s %5d rounds  %5d files that neither save wrote  %5d saves that failed\n", race.name,
              hardLink ? "hard-linked" : "single", rounds, neither, failed);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 400;
  mostPause = argc > 2 ? std::atoi(argv[2]) : 400;
  PauseBeforeWritesAndFlushes();
  char folderName[] = "/tmp/kolbex save race XXXXXX";
  if (!::mkdtemp(folderName)) return 1;
  const std::string folder = folderName;

  // Two tables of different lengths over the shorter default one, as a
  // game's new entry with a long name lays its table over it. Each save lays
  // its table over what it found, so the last one may have found the other's.
  const std::string start = Table("None", 0).substr(0, 80);
  const std::string tables[2] = {Table("Annabel Longname", 90000), Table("Bob Medium", 5000)};
  const Race scores{"scores.lst", start,
                    [&](const std::string& path, int who) { return OverlayFile(path, tables[who]); },
                    {Overlay(start, tables[0]), Overlay(start, tables[1]), Overlay(Overlay(start, tables[0]), tables[1]),
                     Overlay(Overlay(start, tables[1]), tables[0])}};

  const std::vector<ProfileEntry> entries[2] = {
      {{"Start Level", "7"}, {"Linien füllen", "True"}, {"Sounds spielen", "True"}, {"Sprache starten", "ENGLISH"}},
      {{"Start Level", "0"}, {"Linien füllen", "False"}, {"Sounds spielen", "False"}, {"Sprache starten", "DE"}},
  };
  const std::string options = "[Kolbex32]\r\nStart Level=3\r\nLinien f\xfcllen=False\r\nSounds spielen=True\r\n"
                              "Sprache starten=EN\r\n";
  std::vector<std::string> outcomes;
  for (const auto& set : entries) {
    Reset(folder + "/expected", options);
    WriteProfileStrings(folder + "/expected", "Kolbex32", set);
    outcomes.push_back(Read(folder + "/expected"));
  }
  const Race profile{"Options.ini", options,
                     [&](const std::string& path, int who) { return WriteProfileStrings(path, "Kolbex32", entries[who]); },
                     outcomes};

  std::printf("pauses of up to %d us before each write and flush\n", mostPause);
  for (const Race* race : {&scores, &profile})
    for (const bool hardLink : {true, false}) Run(*race, hardLink, rounds, folder);
  fs::remove_all(folder);
}
