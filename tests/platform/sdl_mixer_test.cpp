// The real SDL2_mixer layer, on the dummy audio driver that the tests set.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "platform/sdl/sdl_mixer_backend.h"
#include "platform/sdl/sdl_multimedia.h"
#include "tests/fakes/child_process.h"

namespace kolbex {
namespace {

namespace fs = std::filesystem;

std::string GeneratedSounds() {
  const char* folder = std::getenv("KOLBEX_PROGRAM_DIR");
  return folder ? std::string(folder) + "/Sound" : "Sound";
}

std::string Effect(const std::string& folder, int n) { return folder + "/Sound" + std::to_string(n) + ".wav"; }

// A program folder with a blank and letters beyond ASCII in its path.
class SoundFolder : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kolbex späť XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::copy(GeneratedSounds(), Sounds());
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(root_, error);
  }
  std::string Sounds() const { return (root_ / "Sound").string(); }
  std::string Tune() const { return Sounds() + "/Kolbex32.mid"; }
  void Spoil(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }

  fs::path root_;
};

TEST(SdlMixer, PlaysTheGeneratedTuneAndEveryEffect) {
  const std::string tune = GeneratedSounds() + "/Kolbex32.mid";
  SdlMultimedia media;
  EXPECT_EQ(media.SendCommand("open " + tune), kMusicOk);
  EXPECT_EQ(media.SendCommand("play " + tune), kMusicOk);
  for (int n = 1; n <= 7; ++n) media.PlayEffect(Effect(GeneratedSounds(), n));
  EXPECT_EQ(media.SendCommand("play " + tune), kMusicOk);  // the restart
  EXPECT_EQ(media.SendCommand("close " + tune), kMusicOk);
}

// How a child that has played an effect and then waits, as the game does,
// ends when it gets `signalNumber`. A child still running two seconds later
// is killed.
std::string EndAfterAnEffect(int signalNumber) {
  int ready[2];
  if (::pipe(ready) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(30);  // in case the test itself goes
    std::signal(signalNumber, SIG_DFL);  // as a program starts, whatever the runner of the tests ignores
    auto mixer = MakeSdlMixerBackend();
    const char played = mixer->OpenAudio() && mixer->PlayEffect(Effect(GeneratedSounds(), 7));
    if (::write(ready[1], &played, 1) == 1)
      for (;;) ::pause();
    ::_exit(1);
  }
  ::close(ready[1]);
  char played = 0;
  pollfd answer{ready[0], POLLIN, 0};
  const bool answered = child > 0 && ::poll(&answer, 1, 10000) == 1 && ::read(ready[0], &played, 1) == 1;
  ::close(ready[0]);
  if (child < 0) return "no child";

  ::kill(child, answered && played ? signalNumber : SIGKILL);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return "still running after 2 s";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!answered || !played) return "no effect played";
  return WIFSIGNALED(status) ? std::string("killed by SIG") + ::sigabbrev_np(WTERMSIG(status)) : "exited";
}

// Sounds on must not keep a kill or a logout from ending the game: SIGTERM
// and SIGINT end it by their default action, as they do with sounds off.
TEST(SdlMixer, SigtermAndSigintEndTheProgramOnceAnEffectHasPlayed) {
  for (const int signalNumber : {SIGTERM, SIGINT})
    EXPECT_EQ(EndAfterAnEffect(signalNumber), std::string("killed by SIG") + ::sigabbrev_np(signalNumber));
}

TEST_F(SoundFolder, QuotedCommandsWorkInAFolderWithBlanks) {
  const std::string quoted = "\"" + Tune() + "\"";
  SdlMultimedia media;
  EXPECT_EQ(media.SendCommand("open " + quoted), kMusicOk);
  EXPECT_EQ(media.SendCommand("play " + quoted), kMusicOk);
  EXPECT_EQ(media.SendCommand("close " + quoted), kMusicOk);
  EXPECT_EQ(media.SendCommand("play " + quoted), kMusicOk);  // opens it again
}

TEST_F(SoundFolder, EveryEffectLoadsAndPlays) {
  auto mixer = MakeSdlMixerBackend();
  ASSERT_TRUE(mixer->OpenAudio());
  for (int n = 1; n <= 7; ++n) EXPECT_TRUE(mixer->PlayEffect(Effect(Sounds(), n))) << n;
  EXPECT_TRUE(mixer->PlayEffect(Effect(Sounds(), 4)));  // cut by the next, from the store
  EXPECT_TRUE(mixer->LoadTune(Tune()));
  EXPECT_TRUE(mixer->PlayTune(Tune()));
}

// Damaged or missing files play nothing; the game goes on and the sound
// files left intact still play.
TEST_F(SoundFolder, DamagedAndMissingFilesAreSkipped) {
  Spoil(Effect(Sounds(), 1), "RIFF\x10\0\0\0WAVEfmt ");
  Spoil(Effect(Sounds(), 2), "");
  fs::remove(Effect(Sounds(), 3));
  auto mixer = MakeSdlMixerBackend();
  ASSERT_TRUE(mixer->OpenAudio());
  testing::internal::CaptureStderr();
  for (int round = 0; round < 2; ++round)
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(mixer->PlayEffect(Effect(Sounds(), n))) << n;
  EXPECT_FALSE(mixer->LoadTune(Sounds() + "/missing.mid"));
  EXPECT_FALSE(mixer->LoadTune(Sounds() + "/missing.mid"));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << told;  // once per kind
  EXPECT_TRUE(mixer->PlayEffect(Effect(Sounds(), 4)));
}

TEST_F(SoundFolder, ACorruptTuneDoesNotStopTheGame) {
  // A header, then a track that claims far more bytes than it holds.
  static constexpr char kCutShort[] = "MThd\0\0\0\6\0\1\0\1\1\xE0MTrk\0\0\1\0\0\x90";
  for (const std::string& bytes : {std::string(kCutShort, sizeof kCutShort - 1), std::string(5000, 'x'), std::string()}) {
    Spoil(Tune(), bytes);
    SdlMultimedia media;
    const int opened = media.SendCommand("open \"" + Tune() + "\"");
    EXPECT_TRUE(opened == kMusicOk || opened == kCannotLoad);
    media.SendCommand("play \"" + Tune() + "\"");
    media.PlayEffect(Effect(Sounds(), 2));
    media.SendCommand("close \"" + Tune() + "\"");
  }
}

// Runs `load` and fails, instead of hanging, when it waits for a writer on
// the FIFO at `path`: after a generous bound a writer comes and goes, which
// lets the waiting open return. The load runs on this thread, as in the game.
bool WithoutWaitingOn(const std::string& path, const std::function<bool()>& load) {
  std::promise<void> done;
  std::thread watchdog([&path, finished = done.get_future()] {
    auto bound = std::chrono::seconds(10);
    for (bool told = false; finished.wait_for(bound) == std::future_status::timeout; bound = std::chrono::seconds(1)) {
      if (!std::exchange(told, true)) ADD_FAILURE() << "waited for a writer on " << path;
      const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
  });
  const bool loaded = load();
  done.set_value();
  watchdog.join();
  return loaded;
}

// `value` in `n` bytes, least significant first unless `bigEndian`.
std::string Number(std::uint32_t value, int n, bool bigEndian = false) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += char(value >> (8 * (bigEndian ? n - 1 - i : i)));
  return bytes;
}

// A sparse file of `size` bytes whose header claims all of them: a wav of
// 16-bit mono at 44.1 kHz, or a tune of one track.
void MakeHugeSoundFile(const std::string& path, bool tune, std::uint32_t size) {
  const std::string header =
      tune ? "MThd" + Number(6, 4, true) + Number(0, 2, true) + Number(1, 2, true) + Number(480, 2, true) + "MTrk" +
                 Number(size - 22, 4, true)
           : "RIFF" + Number(size - 8, 4) + "WAVEfmt " + Number(16, 4) + Number(1, 2) + Number(1, 2) +
                 Number(44100, 4) + Number(88200, 4) + Number(2, 2) + Number(16, 2) + "data" + Number(size - 44, 4);
  std::ofstream(path, std::ios::binary) << header;
  fs::resize_file(path, size);
}

// Only regular files of a sane size are sound files: a FIFO would wait for a
// writer for ever, a folder would be read as a file of absurd length, and a
// huge file would be read whole, stalling the game and taking gigabytes.
// Each stays silent at no cost in memory, and the intact files still play.
TEST_F(SoundFolder, AFifoAFolderOrAHugeFileInPlaceOfASoundFileStaysSilent) {
  enum class Kind { Fifo, Folder, Huge };
  struct Case {
    const char* what;
    std::string name;
    Kind kind;
  };
  const Case cases[] = {
      {"FIFO effect", "Sound1.wav", Kind::Fifo},
      {"FIFO tune", "Kolbex32.mid", Kind::Fifo},
      {"folder effect", "Sound2.wav", Kind::Folder},
      {"folder tune", "Kolbex32.mid", Kind::Folder},
      {"1 GiB effect", "Sound3.wav", Kind::Huge},
      {"1 GiB tune", "Kolbex32.mid", Kind::Huge},
  };
  constexpr long kFewMbInKb = 4 * 1024;
  for (const Case& c : cases) {
    const std::string path = Sounds() + "/" + c.name;
    const bool tune = c.name == "Kolbex32.mid";
    fs::remove_all(path);
    switch (c.kind) {
      case Kind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << c.what; break;
      case Kind::Folder: fs::create_directory(path); break;
      case Kind::Huge: MakeHugeSoundFile(path, tune, std::uint32_t(1) << 30); break;
    }

    testing::internal::CaptureStderr();
    const fakes::ChildEnd end = fakes::RunInChild([&] {
      auto mixer = MakeSdlMixerBackend();
      if (!mixer->OpenAudio()) return false;
      const long before = fakes::PeakMemoryKb();
      int played = 0;
      for (int round = 0; round < 2; ++round)
        played += WithoutWaitingOn(path, [&] { return tune ? mixer->LoadTune(path) : mixer->PlayEffect(path); });
      const long grown = fakes::PeakMemoryKb() - before;
      std::fprintf(stderr, "played %d of 2, memory grew by %ld kB\n", played, grown);
      return played == 0 && grown <= kFewMbInKb && !HasFailure() && !mixer->PlayTune(path) &&
             mixer->PlayEffect(Effect(Sounds(), 4));
    });
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(end, fakes::ChildEnd::Passed) << c.what << ":\n" << told;
    fs::remove_all(path);
  }
}

TEST_F(SoundFolder, WithoutTheSoundFontTheTuneIsSilentButEffectsPlay) {
  auto mixer = MakeSdlMixerBackend(Sounds() + "/none.sf2");
  ASSERT_TRUE(mixer->OpenAudio());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mixer->LoadTune(Tune()));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(mixer->PlayTune(Tune()));
  EXPECT_TRUE(mixer->PlayEffect(Effect(Sounds(), 5)));
}

TEST_F(SoundFolder, NoAudioDeviceLeavesTheGameSilent) {
  const std::string driver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  {
    SdlMultimedia media;
    for (int n = 1; n <= 7; ++n) media.PlayEffect(Effect(Sounds(), n));
    EXPECT_EQ(media.SendCommand("open " + Tune()), kNoAudio);
    EXPECT_EQ(media.SendCommand("play " + Tune()), kNoAudio);
    EXPECT_EQ(media.SendCommand("close " + Tune()), kNotOpen);
  }
  const std::string told = testing::internal::GetCapturedStderr();
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

}  // namespace
}  // namespace kolbex
