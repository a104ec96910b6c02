/*
 * Tests SdlMultimedia's command interpreter and effect playback against FakeMixer, a MixerBackend
 * that logs each call and can be told to fail opening audio or loading tunes. Each test sends text
 * commands, then compares the returned codes and the logged call order. The tests show that audio
 * is opened on first use and tried only once. They also show that play loads an unopened tune
 * first and that a tune that fails to load does not stay open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_multimedia.h"

namespace kolbex {
namespace {

// Records every call; each kind of call can be told to fail.
class FakeMixer : public MixerBackend {
 public:
  std::vector<std::string> log;
  bool audio = true, loads = true;

  bool OpenAudio() override {
    log.push_back("audio");
    return audio;
  }
  bool PlayEffect(const std::string& path) override {
    log.push_back("effect " + path);
    return true;
  }
  bool LoadTune(const std::string& path) override {
    log.push_back("load " + path);
    return loads;
  }
  bool PlayTune(const std::string& path) override {
    log.push_back("play " + path);
    return true;
  }
  void FreeTune(const std::string& path) override { log.push_back("free " + path); }
};

struct Media {
  // SdlMultimedia owns the fake through the unique_ptr, and the raw pointer is kept only to read
  // the log while the Media lives.
  FakeMixer* mixer = new FakeMixer;
  SdlMultimedia media{std::unique_ptr<MixerBackend>(mixer)};
  using Log = std::vector<std::string>;
};

TEST(MusicInterpreter, OpenPlayCloseAndTheirRefusals) {
  Media m;
  // The quoted and unquoted forms name the same tune, so the second open is refused.
  EXPECT_EQ(m.media.SendCommand("open \"/my games/t.mid\""), kMusicOk);
  EXPECT_EQ(m.media.SendCommand("open /my games/t.mid"), kAlreadyOpen);
  EXPECT_EQ(m.media.SendCommand("play /my games/t.mid"), kMusicOk);
  EXPECT_EQ(m.media.SendCommand("play /my games/t.mid"), kMusicOk);  // the restart
  EXPECT_EQ(m.media.SendCommand("close /my games/t.mid"), kMusicOk);
  EXPECT_EQ(m.media.SendCommand("close /my games/t.mid"), kNotOpen);
  // The restart plays again without a second load, and close frees the tune exactly once.
  EXPECT_EQ(m.mixer->log, (Media::Log{"audio", "load /my games/t.mid", "play /my games/t.mid", "play /my games/t.mid",
                                      "free /my games/t.mid"}));
}

TEST(MusicInterpreter, PlayOpensAnUnopenedTuneFirst) {
  Media m;
  EXPECT_EQ(m.media.SendCommand("play /t.mid"), kMusicOk);
  EXPECT_EQ(m.media.SendCommand("open /t.mid"), kAlreadyOpen);
  EXPECT_EQ(m.mixer->log, (Media::Log{"audio", "load /t.mid", "play /t.mid"}));
}

// A start with sounds off never touches the audio device, and neither does a
// text that is no command.
TEST(MusicInterpreter, UnknownTextIsRefusedWithoutOpeningAudio) {
  Media m;
  EXPECT_EQ(m.media.SendCommand("stop /t.mid"), kUnknownCommand);
  // The refused command opened nothing, so close finds no tune open and still makes no mixer call.
  EXPECT_EQ(m.media.SendCommand("close /t.mid"), kNotOpen);
  EXPECT_TRUE(m.mixer->log.empty());
}

TEST(MusicInterpreter, ATuneThatWillNotLoadStaysClosed) {
  Media m;
  m.mixer->loads = false;
  EXPECT_EQ(m.media.SendCommand("play /t.mid"), kCannotLoad);
  EXPECT_EQ(m.media.SendCommand("close /t.mid"), kNotOpen);
  m.mixer->loads = true;
  EXPECT_EQ(m.media.SendCommand("open /t.mid"), kMusicOk);
}

// Without a device everything is refused quietly, and the device is tried
// only once rather than at every fall step.
TEST(MusicInterpreter, NoAudioDeviceIsTriedOnce) {
  Media m;
  m.mixer->audio = false;
  m.media.PlayEffect("/s/Sound2.wav");
  m.media.PlayEffect("/s/Sound3.wav");
  EXPECT_EQ(m.media.SendCommand("open /t.mid"), kNoAudio);
  EXPECT_EQ(m.media.SendCommand("play /t.mid"), kNoAudio);
  // The failed OpenAudio is remembered: the later effects and commands return without calling the
  // mixer again.
  EXPECT_EQ(m.mixer->log, Media::Log{"audio"});
}

TEST(Effects, OpenAudioOnFirstUseAndPassThePathOn) {
  Media m;
  m.media.PlayEffect("/my games/Sound/Sound2.wav");
  m.media.PlayEffect("/my games/Sound/Sound3.wav");
  EXPECT_EQ(m.mixer->log,
            (Media::Log{"audio", "effect /my games/Sound/Sound2.wav", "effect /my games/Sound/Sound3.wav"}));
}

}  // namespace
}  // namespace kolbex
