#pragma once
// The run-time services of the real program: the clock, the random source and
// the program folder.
#include <random>
#include <string>

#include "core/ports.h"

namespace kolbex {

// Local time of day in seconds, single precision, 0 at midnight.
class SystemClock : public Clock {
 public:
  float Now() override;
};

class SystemRandom : public RandomSource {
 public:
  void Reseed(float seed) override;
  double Next() override;

 private:
  std::mt19937 engine_{0};
};

// The folder that holds the running executable (from /proc/self/exe).
std::string ProgramFolder();

}  // namespace kolbex
