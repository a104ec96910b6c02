#pragma once
// The options dialog frmOptions: loaded once, hidden and shown again.
#include <QDialog>
#include <QString>

namespace kolbex {

class Kolbex;

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // Loads the dialog hidden, with its stored captions and texts, centred over
  // the main window.
  OptionsDialog(Kolbex& game, QWidget* mainWindow);

  // The language box's text.
  QString LanguageText() const;

  // The Options command after its pause step: fills the controls from the
  // options, writes the English caption set when `english` (else the German
  // one) and shows the dialog modally; returns when it is hidden again.
  void Run(bool english);

 private:
  Kolbex& game_;
};

}  // namespace kolbex
