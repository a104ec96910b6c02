/*
 * Tests Kolbex::Delay on the fake world's scripted clock and message pump. A table of waits checks
 * when each wait returns, which pause captions it logs and how many tune restarts it sends.
 * Further tests follow MusicStart through restarts and across midnight, check that a drop returns
 * without pumping, and check when a pause repaints the board after the window state changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

// Seconds in a day, where the time-of-day clock starts again from 0; the cases near it wait and
// restart tunes across that point.
constexpr double kMidnight = 86400.0;
const std::string kPausedOn = "caption Kolbex32 - Paused";
const std::string kPausedOff = "caption Kolbex32";

struct Wait : ::testing::Test {
  fakes::FakeWorld world;
  Kolbex& game = world.game;

  Wait() {
    game.Game.Running = kTrue16;
    game.Game.BoardDC = world.window.BoardDC();
    game.Game.BufferDC = world.window.BufferDC();
    // Far beyond the latest end of any case, so every script runs out before the pump stops.
    world.pump.giveUpAt = kMidnight + 1000;
  }

  void At(double t, std::function<void()> action) { world.pump.At(t, std::move(action)); }
  void PressP() { game.KeyDown(kVkP); }

  // Counts tune restarts: each one logs one "music play " line.
  int Plays() const {
    int n = 0;
    for (const std::string& line : world.media.log) n += line.starts_with("music play ");
    return n;
  }
};

// Each row starts a wait at `start` with the scripted keys and commands and
// checks when it returns, what the caption went through and what was sent.
TEST_F(Wait, ScriptedWaits) {
  using Script = std::function<void(Wait&)>;
  // musicStart is the clock reading at the last tune start. endsAt and slack bound the clock when
  // Delay returns, captions lists the caption lines logged and plays counts the restarts.
  struct Case {
    const char* what;
    double start, seconds;
    bool soundOn;
    float musicStart;
    Script script;
    double endsAt, slack;
    std::vector<std::string> captions;
    int plays;
  };
  const Case cases[] = {
      {"plain wait", 100, 0.5, false, 0, [](Wait&) {}, 100.5, 1e-3, {}, 0},
      {"pause longer than the wait holds it, resume ends it at once", 100, 0.5, false, 0,
       [](Wait& w) {
         // The 0.5 s wait has run out by the resume at 102, so Delay returns exactly then.
         w.At(100.1, [&w] { w.PressP(); });
         w.At(102.0, [&w] { w.PressP(); });
       },
       102.0, 1e-9, {kPausedOn, kPausedOff}, 0},
      {"short pause: the wait still counts from its start", 100, 0.5, false, 0,
       [](Wait& w) {
         // Resumed at 100.2, before 100.5: the paused time is not added to the wait.
         w.At(100.1, [&w] { w.PressP(); });
         w.At(100.2, [&w] { w.PressP(); });
       },
       100.5, 1e-3, {kPausedOn, kPausedOff}, 0},
      {"Down ends the wait", 100, 0.5, false, 0,
       [](Wait& w) { w.At(100.2, [&w] { w.game.KeyDown(kVkDown); }); }, 100.2, 1e-9, {}, 0},
      {"End Game during a pause", 100, 0.5, false, 0,
       [](Wait& w) {
         w.At(100.1, [&w] { w.PressP(); });
         w.At(101.0, [&w] { w.game.GameOver = true; });
       },
       101.0, 1e-9, {kPausedOn, kPausedOff}, 0},
      {"midnight ends a wait at once", kMidnight - 0.2, 0.5, false, 0, [](Wait&) {}, kMidnight + 0.025, 0.03, {},
       0},
      {"a pause across midnight ends at its resume", kMidnight - 0.2, 0.5, false, 0,
       [](Wait& w) {
         // The pause starts 0.1 s before midnight and ends 3 s after, and the wait returns exactly
         // at the resume.
         w.At(kMidnight - 0.1, [&w] { w.PressP(); });
         w.At(kMidnight + 3, [&w] { w.PressP(); });
       },
       kMidnight + 3, 1e-9, {kPausedOn, kPausedOff}, 0},
      {"the tune restarts every 150 s, also while paused", 1000, 0.5, true, 860,
       [](Wait& w) {
         // With the last start at 860, restarts fall due at 1010 and 1160, both inside the pause
         // that runs to 1200, so two plays are sent.
         w.At(1000.1, [&w] { w.PressP(); });
         w.At(1200, [&w] { w.PressP(); });
       },
       1200, 1e-9, {kPausedOn, kPausedOff}, 2},
      {"the tune restarts when the clock passed midnight since it started", kMidnight + 5, 0.5, true, 86300,
       [](Wait&) {}, kMidnight + 5.5, 1e-3, {}, 1},
      {"the tune restarts at once after sounds are switched on", 1000, 0.5, true, 0, [](Wait&) {}, 1000.5, 1e-3,
       {}, 1},
      {"sounds off send nothing, not even across midnight", kMidnight - 200, 0.5, false, 0,
       [](Wait& w) {
         // Here MusicStart 0 with a clock near 86200 would put a restart due at once, yet with
         // sounds off none is sent.
         w.At(kMidnight - 199.9, [&w] { w.PressP(); });
         w.At(kMidnight + 200, [&w] { w.PressP(); });
       },
       kMidnight + 200, 1e-9, {kPausedOn, kPausedOff}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    world.window.log.clear();
    world.media.log.clear();
    // Each case starts unpaused, not dropping and not over, with empty logs, so one row's state
    // cannot reach the next.
    game.Paused = game.Dropping = game.GameOver = false;
    game.SoundOn = k.soundOn;
    game.MusicStart = k.musicStart;
    world.clock.now = k.start;
    k.script(*this);
    game.Delay(k.seconds);
    EXPECT_NEAR(world.clock.now, k.endsAt, k.slack);
    EXPECT_EQ(world.window.log, k.captions);
    // Every script resumes any pause it starts, so the caption ends without the pause suffix.
    EXPECT_EQ(world.window.caption, "Kolbex32");
    EXPECT_EQ(Plays(), k.plays);
  }
}

TEST_F(Wait, RestartsFollowTheLastStartAndAcrossMidnight) {
  game.SoundOn = true;
  game.MusicStart = 860;
  world.clock.now = 1000;
  At(1000.1, [this] { PressP(); });
  // By 1100 only the restart due at 1010 has been sent.
  At(1100, [this] { EXPECT_EQ(Plays(), 1); });
  At(1200, [this] { PressP(); });
  game.Delay(0.5);
  // MusicStart follows the last restart, 1160, not the first one at 1010.
  EXPECT_NEAR(game.MusicStart, 1160, 1e-3);

  // Paused across midnight: the clock falls below the last start.
  game.MusicStart = 86300;
  // After midnight the clock reads less than 86300, the last start.
  world.clock.now = kMidnight - 0.2;
  At(kMidnight - 0.1, [this] { PressP(); });
  At(kMidnight + 1, [this] { PressP(); });
  game.Delay(0.5);
  // The log was not cleared, so 3 counts the two earlier restarts plus one after midnight.
  EXPECT_EQ(Plays(), 3);
  // The restart comes as soon as the clock wraps to near 0, well before the resume at 1 s.
  EXPECT_LT(game.MusicStart, 0.1f);
}

// A drop makes Delay return at once, even while paused: the clock stays put, the pump is never
// called and no caption changes.
TEST_F(Wait, ADropReturnsAtOnceWithoutTouchingAnything) {
  game.Dropping = true;
  game.Paused = true;
  world.clock.now = 50;
  game.Delay(0.5);
  EXPECT_EQ(world.clock.now, 50);
  EXPECT_EQ(world.pump.processCalls, 0);
  EXPECT_TRUE(world.window.log.empty());
}

// While paused, a change of the window state since the last look copies the
// back buffer onto the board again.
TEST_F(Wait, PausedRepaintFollowsTheWindowState) {
  struct Case {
    const char* what;
    int stateAtStart;
    std::vector<std::pair<double, std::function<void(Wait&)>>> script;
    // The expected number of back-buffer copies onto the board during the wait.
    int repaints;
  };
  const auto minimise = [](Wait& w) { w.world.window.state = kMinimised; };
  const auto restoreAndPause = [](Wait& w) {
    w.world.window.state = kNormal;
    w.game.Paused = true;
  };
  const auto pause = [](Wait& w) { w.PressP(); };
  const auto resume = [](Wait& w) { w.game.Paused = false; };
  // Only a state change seen while paused repaints. A restore with a pause gives one copy, a
  // minimise and a restore inside a pause give two, and changes without a pause, or a pause
  // without a change, give none.
  const Case cases[] = {
      {"restored while the wait began minimised", kMinimised, {{10.2, restoreAndPause}, {10.3, resume}}, 1},
      {"minimised and restored during a pause", kNormal,
       {{10.1, pause}, {10.2, minimise}, {10.3, [](Wait& w) { w.world.window.state = kNormal; }}, {10.4, resume}},
       2},
      {"minimised and restored without a pause", kNormal,
       {{10.1, minimise}, {10.2, [](Wait& w) { w.world.window.state = kNormal; }}}, 0},
      {"a pause alone", kNormal, {{10.1, pause}, {10.2, resume}}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    game.Paused = false;
    world.clock.now = 10;
    world.window.state = k.stateAtStart;
    // Each action is copied into the scheduled call and runs against this fixture.
    for (const auto& [t, action] : k.script) At(t, [this, action] { action(*this); });
    // Reset after scheduling, so only copies made inside the wait are counted.
    world.window.boardCopies = 0;
    game.Delay(0.5);
    EXPECT_EQ(world.window.boardCopies, k.repaints);
  }
}

}  // namespace
}  // namespace kolbex
