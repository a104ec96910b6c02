#include "files/failure_cause.h"

namespace kolbex {

namespace {

// The game reads and saves its files from one thread.
FailureCause lastCause = FailureCause::System;

}  // namespace

FailureCause LastFailureCause() { return lastCause; }

void SetFailureCause(FailureCause cause) { lastCause = cause; }

}  // namespace kolbex
