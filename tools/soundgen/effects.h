#pragma once
// The seven sound effects, synthesised: samples at kSampleRate, peak below 1.
#include <vector>

namespace soundgen {

using Samples = std::vector<double>;

Samples LevelUpFanfare();         // Sound1
Samples LandingThud();            // Sound2
Samples FallStepClick();          // Sound3
Samples RowsChime(int rows);      // Sound4..Sound7 for 1..4 rows

}  // namespace soundgen
