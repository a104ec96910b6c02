#pragma once
#include <string>

namespace kolbex {

// Tells on stderr, in one line, that a save of `path` was dropped and why, as
// errno gives it. The player is not troubled: the game goes on with what it
// holds in memory.
void ReportDroppedSave(const std::string& path);

}  // namespace kolbex
