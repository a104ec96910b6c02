#include <algorithm>
#include <string>

#include "core/kolbex.h"

namespace kolbex {

namespace {

const std::string kCaption(kProgramTitle);
const std::string kPausedCaption = kCaption + " - Paused";
constexpr float kTuneLength = 150.0f;
// The longest a polling pass sleeps, so that a jump of the wall clock (midnight)
// is noticed promptly.
constexpr double kLongestNap = 0.05;

}  // namespace

// Waits `seconds` from its own start while letting the window's messages
// through. Holds while paused; ends at once on a drop, at game over, or when
// the clock passes midnight.
void Kolbex::Delay(double seconds) {
  if (Dropping) return;
  Clock& clock = Outside().clock;
  MessagePump& pump = Outside().pump;
  GameWindow& window = Outside().window;

  const float start = clock.Now();
  int lastState = window.State();

  auto waitGoesOn = [&] { return Paused || (clock.Now() - start < seconds && clock.Now() >= start); };

  while (waitGoesOn()) {
    // The tune is started again when it has had its time or the clock passed
    // midnight since it started.
    if (SoundOn && (clock.Now() - MusicStart >= kTuneLength || clock.Now() - MusicStart < 0)) {
      SendMusicCommand("play ");
      MusicStart = clock.Now();
    }
    if (GameOver || Dropping) break;
    if (Paused) {
      if (window.Caption() != kPausedCaption) window.SetCaption(kPausedCaption);
      if (window.State() != lastState) FullBoardCopy();
      lastState = window.State();
    }
    pump.ProcessPending();

    // Sleep instead of spinning, but wake for the next message, the end of the
    // wait and the tune's restart, so that nothing happens later than a busy
    // poll would have done it.
    if (GameOver || Dropping || !waitGoesOn()) continue;
    double nap = kLongestNap;
    const float now = clock.Now();
    if (!Paused) nap = std::min(nap, seconds - double(now - start));
    if (SoundOn) nap = std::min(nap, double(kTuneLength - (now - MusicStart)));
    pump.WaitForMessage(std::max(nap, 0.0));
  }

  if (window.Caption() == kPausedCaption) window.SetCaption(kCaption);
}

}  // namespace kolbex
