#pragma once
// The options dialog frmOptions: loaded once, hidden and shown again.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CenterOver(const QWidget* mainWindow);
  void ApplyCaptions(bool english);
  // The start-level box's check when it loses the focus.
  void CheckStartLevel();
  // The message of a bad start level, and the stored level back in the box.
  void RejectStartLevel();
  void Ok();

  Kolbex& game_;
  QLabel* label1_;
  QLineEdit* txtStartingLevel_;
  QLabel* chkLanguage_;
  QLineEdit* txtLanguage_;
  QCheckBox* chkFillLines_;
  QCheckBox* chkPlaySounds_;
  QPushButton* cmdOk_;
  QPushButton* command1_;
};

}  // namespace kolbex
