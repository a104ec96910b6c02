#pragma once
// The message boxes and the name box. A window manager puts each one's title
// into a title bar beside an icon and three buttons; a box as narrow as its
// contents would leave the title no room there.
#include <QString>

class QWidget;

namespace kolbex {

// How wide a box must be for its title bar to show the whole title.
int TitleBarWidth(const QString& title);

// A modal message box with an OK button only, at least TitleBarWidth wide,
// its text and button centred across it.
void ShowMessage(QWidget* parent, const QString& title, const QString& text);

}  // namespace kolbex
