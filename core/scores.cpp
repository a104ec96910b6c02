#include "core/kolbex.h"

namespace kolbex {

void Kolbex::LoadHighscores() {}
void Kolbex::SaveHighscores() {}
void Kolbex::CheckHighscore() {}
void Kolbex::FillHighscores() {}

}  // namespace kolbex
