#include "ui/options_dialog.h"

#include "core/kolbex.h"

namespace kolbex {

OptionsDialog::OptionsDialog(Kolbex& game, QWidget* mainWindow) : QDialog(mainWindow), game_(game) {}

QString OptionsDialog::LanguageText() const { return "DE"; }

void OptionsDialog::Run(bool) {}

}  // namespace kolbex
