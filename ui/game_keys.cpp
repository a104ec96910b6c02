/*
 * Maps Qt key codes to the core's game key codes by a linear search of a six-entry table; any
 * other key maps to 0.
 */
#include "ui/game_keys.h"

#include <Qt>
#include <utility>

#include "core/kolbex.h"

namespace kolbex {

int GameKeyCode(int qtKey) {
  static constexpr std::pair<int, int> kTable[] = {
      {Qt::Key_Left, kVkLeft},   {Qt::Key_Up, kVkUp},       {Qt::Key_Right, kVkRight},
      {Qt::Key_Down, kVkDown},   {Qt::Key_Clear, kVkClear}, {Qt::Key_P, kVkP},
  };
  for (const auto& [key, code] : kTable) {
    if (key == qtKey) return code;
  }
  return 0;
}

}  // namespace kolbex
