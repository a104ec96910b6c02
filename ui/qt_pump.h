#pragma once
// The window's message queue as the game core sees it, on Qt's event loop.
#include <QTimer>

#include "core/ports.h"

namespace kolbex {

class QtMessagePump : public MessagePump {
 public:
  QtMessagePump();
  void ProcessPending() override;
  // Qt cannot wait for an event without also handling it, so the event that
  // ends the wait is handled here rather than in the caller's next
  // ProcessPending. The caller looks at the game's state after every wait, so
  // it reacts to the event no later than it would have then.
  void WaitForMessage(double seconds) override;

 private:
  QTimer wake_;
};

}  // namespace kolbex
