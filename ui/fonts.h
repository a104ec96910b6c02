#pragma once
// The program's faces. Every caption is drawn in Liberation Sans, whose
// metrics match the widths the layout was made for; nothing is left to the
// machine's default font, which may be any face (even a typewriter one).
#include <QFont>

namespace kolbex {

// Liberation Sans at `points` (at 96 dots per inch).
QFont UiFont(double points, QFont::Weight weight, bool italic = false);

// The toolkit's default font for the whole program: menus, the options
// dialog, the message and input boxes. 8.25 points, regular.
QFont DefaultFont();

}  // namespace kolbex
