/*
 * Gives the real program its time of day, random numbers and program folder. The clock and the
 * random source implement the core's Clock and RandomSource ports.
 */
#include "platform/system_services.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

namespace kolbex {

float SystemClock::Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm holds whole seconds only, so the fraction comes from the epoch count's microseconds past
  // the second; a count ending in 234567 adds 0.234567.
  const double fraction = double(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000) / 1e6;
  return float(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction);
}

// The float's bit pattern seeds the engine, so seeds 1.25 and 1.5 give different streams.
void SystemRandom::Reseed(float seed) { engine_.seed(std::bit_cast<std::uint32_t>(seed)); }

// 24 random bits: always below 1, as the whole-number draws rely on.
double SystemRandom::Next() { return std::ldexp(double(engine_() >> 8), -24); }

std::string ProgramFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, the working folder stands in; if that fails too, the path is
  // empty.
  if (error) return std::filesystem::current_path(error).string();
  return exe.parent_path().string();
}

}  // namespace kolbex
