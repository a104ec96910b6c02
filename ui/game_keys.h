#pragma once
// The game keys of the main window, from Qt's key codes to the Windows
// virtual-key codes that the game core understands.

namespace kolbex {

// The code for a Qt::Key, or 0 for a key that is no game key. Modifiers play
// no part: keypad keys with Num Lock off arrive as the same Qt keys.
int GameKeyCode(int qtKey);

}  // namespace kolbex
