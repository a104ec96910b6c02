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
  // ends the wait is handled here already, one polling pass earlier than the
  // game would have handled it. Nothing observable changes by that.
  void WaitForMessage(double seconds) override;

 private:
  QTimer wake_;
};

}  // namespace kolbex
