#pragma once
// The game's random whole numbers, drawn the same way everywhere.
#include <cstdint>

#include "core/ports.h"

namespace kolbex {

// A piece type from 1 to 7, each equally likely.
inline std::int16_t RandomPieceType(RandomSource& random) { return std::int16_t(int(7 * random.Next()) + 1); }

}  // namespace kolbex
