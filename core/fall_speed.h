#pragma once
// How fast the pieces fall: the wait between two fall steps is
// kLevelZeroFallDelay at level 0 and shrinks by kFallDelayStep with each level
// up to kFastestLevel; higher levels fall no faster.

namespace kolbex {

inline constexpr double kLevelZeroFallDelay = 0.5;  // seconds
inline constexpr double kFallDelayStep = 0.0472;    // seconds
inline constexpr int kFastestLevel = 9;

}  // namespace kolbex
