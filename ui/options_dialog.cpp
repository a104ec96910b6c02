#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <cmath>

#include "core/kolbex.h"
#include "core/text_form.h"
#include "ui/boxes.h"
#include "ui/qt_text.h"

namespace kolbex {

namespace {

template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(name);
  control->setGeometry(left, top, width, height);
  return control;
}

// A check box whose caption starts at its left edge, in line with the labels
// above it, and whose box sits at its right end. Laid out right to left, the
// style puts the box at the right and leaves the caption the room to its
// left; the caption itself still reads, and is aligned, left to right.
class CaptionFirstCheckBox : public QCheckBox {
 public:
  explicit CaptionFirstCheckBox(QWidget* parent) : QCheckBox(parent) { setLayoutDirection(Qt::RightToLeft); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton box = option;
    box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

    QStyleOptionButton caption = option;
    caption.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    caption.rect.setLeft(option.rect.left());
    caption.direction = Qt::LeftToRight;
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawControl(QStyle::CE_CheckBoxLabel, caption);
    if (!(option.state & QStyle::State_HasFocus)) return;

    // The style frames a caption that ends at the box; ours starts at the left.
    const int width = style()->itemTextRect(fontMetrics(), caption.rect, Qt::AlignLeft, isEnabled(), text()).width();
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this);
    focus.rect.translate(width - caption.rect.width(), 0);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
  // A click anywhere on the control, caption included, ticks it.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QCheckBox* CheckBox(QWidget* parent, const char* name, int top) {
  return Place(new CaptionFirstCheckBox(parent), name, 8, top, 179, 25);
}

}  // namespace

OptionsDialog::OptionsDialog(Kolbex& game, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      game_(game),
      label1_(Place(new QLabel(this), "Label1", 8, 10, 137, 17)),
      txtStartingLevel_(Place(new QLineEdit("0", this), "txtStartingLevel", 160, 8, 25, 19)),
      chkLanguage_(Place(new QLabel(this), "chkLanguage", 8, 40, 145, 17)),
      txtLanguage_(Place(new QLineEdit(this), "txtLanguage", 160, 40, 25, 19)),
      chkFillLines_(CheckBox(this, "chkFillLines", 64)),
      chkPlaySounds_(CheckBox(this, "chkPlaySounds", 88)),
      cmdOk_(Place(new QPushButton("OK", this), "cmdOk", 16, 120, 61, 20)),
      command1_(Place(new QPushButton("Cancel", this), "Command1", 120, 120, 61, 20)) {
  setObjectName("frmOptions");
  setWindowTitle("Optionen");
  setFixedSize(195, 148);
  txtStartingLevel_->setMaxLength(1);
  ApplyCaptions(false);

  setTabOrder(txtStartingLevel_, chkFillLines_);
  setTabOrder(chkFillLines_, chkPlaySounds_);
  setTabOrder(chkPlaySounds_, cmdOk_);
  setTabOrder(cmdOk_, command1_);
  setTabOrder(command1_, txtLanguage_);
  txtStartingLevel_->setFocus();

  cmdOk_->setDefault(true);
  connect(cmdOk_, &QPushButton::clicked, this, &OptionsDialog::Ok);
  connect(command1_, &QPushButton::clicked, this, &QDialog::reject);
  txtStartingLevel_->installEventFilter(this);
  CenterOver(mainWindow);
}

QString OptionsDialog::LanguageText() const { return txtLanguage_->text(); }

void OptionsDialog::Run(bool english) {
  txtStartingLevel_->setText(FromUtf8(NumberText(game_.StartLevel)));
  chkFillLines_->setChecked(game_.FillLines);
  chkPlaySounds_->setChecked(game_.SoundOn);
  ApplyCaptions(english);
  exec();
}

void OptionsDialog::CenterOver(const QWidget* mainWindow) {
  if (!mainWindow) return;
  // Outer sizes, frames included. The dialog has never been shown, so its
  // frame is not known yet: it gets the same frame as the main window (none
  // either, while the main window has not been shown).
  const QRect outer = mainWindow->frameGeometry();
  const QSize own = size() + outer.size() - mainWindow->size();
  move((outer.width() - own.width()) / 2 + outer.left(), (outer.height() - own.height()) / 2 + outer.top());
}

void OptionsDialog::ApplyCaptions(bool english) {
  label1_->setText(english ? "Starting Level (0 - 9):" : "Start Level (0 - 9):");
  chkFillLines_->setText(english ? QString("Fill Lines") : QString::fromUtf8("Gef\u00FCllte Linien beim Start"));
  chkPlaySounds_->setText(english ? "Play Sounds" : "Sounds spielen");
  chkLanguage_->setText(english ? "Starting Language (EN/DE)" : "Start Sprache (EN/DE):");
  txtLanguage_->setText(english ? "EN" : "DE");
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only a move of the focus within the dialog counts as leaving the box, not
  // the dialog losing the focus to another window (such as our message box).
  if (watched == txtStartingLevel_ && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) CheckStartLevel();
  }
  return QDialog::eventFilter(watched, event);
}

void OptionsDialog::keyPressEvent(QKeyEvent* event) {
  // No button answers the Esc key.
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

void OptionsDialog::CheckStartLevel() {
  const auto level = NumberOfText(txtStartingLevel_->text().toStdString());
  if (!level || *level < 0 || *level > 9) RejectStartLevel();
}

void OptionsDialog::RejectStartLevel() {
  ShowMessage(this, FromUtf8(kProgramTitle), "You must enter a number between 0 and 9");
  txtStartingLevel_->setText(FromUtf8(NumberText(game_.StartLevel)));
}

void OptionsDialog::Ok() {
  // A letter or an empty box gives level 0; anything that is not a whole
  // level from 0 to 9 would break the game's speed and scoring.
  const double level = LeadingNumber(txtStartingLevel_->text().toStdString());
  if (level < 0 || level > 9 || level != std::floor(level)) {
    RejectStartLevel();
    return;
  }
  game_.StartLevel = int(level);
  game_.FillLines = chkFillLines_->isChecked();
  game_.SoundOn = chkPlaySounds_->isChecked();
  game_.SaveOptions();
  accept();
}

}  // namespace kolbex
