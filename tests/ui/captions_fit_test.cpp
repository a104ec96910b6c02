// Every surface in the program's one sans-serif face, and every caption of
// both languages whole inside its control; every box wide enough for its
// title. The tests run with only the Liberation fonts installed, as on a
// fresh machine.
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/ui/main_window_fixture.h"
#include "ui/boxes.h"
#include "ui/options_dialog.h"

namespace kolbex::testing {
namespace {

// The width a control leaves its text: its contents less what the style
// draws beside it.
int Room(const QWidget* control) {
  const QStyle* style = control->style();
  if (auto* box = qobject_cast<const QCheckBox*>(control))
    return box->contentsRect().width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) -
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
  if (auto* button = qobject_cast<const QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    return style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  }
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const int margins = edit->textMargins().left() + edit->textMargins().right();
    // A line edit keeps one more pixel free on either side of its text.
    return style->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - margins - 2;
  }
  auto* label = qobject_cast<const QLabel*>(control);
  return label->contentsRect().width() - 2 * label->margin();
}

QString TextOf(const QWidget* control) {
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  return qobject_cast<const QLabel*>(control)->text();
}

// Each line of the control's text fits its width; wrapped labels show every
// line within their height.
void ExpectWhole(const QWidget* control, const std::string& where) {
  const QString text = TextOf(control);
  const QFontMetrics metrics(control->font());
  const QStringList lines = text.split('\n');
  for (const QString& line : lines)
    EXPECT_LE(metrics.horizontalAdvance(line), Room(control)) << where << ": \"" << line.toStdString() << "\"";
  auto* label = qobject_cast<const QLabel*>(control);
  if (label && label->wordWrap()) {
    EXPECT_LE(lines.size() * metrics.lineSpacing(), label->contentsRect().height()) << where;
  }
}

// The face a control really draws with, after the machine's font matching.
void ExpectFace(const QWidget* control, const QString& what, int pixels = 0) {
  const QFontInfo face(control->font());
  EXPECT_EQ(face.family().toStdString(), "Liberation Sans") << what.toStdString();
  if (pixels) {
    EXPECT_EQ(face.pixelSize(), pixels) << what.toStdString();
  }
}

// A box leaves a window manager's title bar room for its whole title; a
// message box shows its text and its button centred across it.
void ExpectRoomForTitle(QWidget* box) {
  const std::string title = box->windowTitle().toStdString();
  EXPECT_GE(box->width(), TitleBarWidth(box->windowTitle())) << title;
  if (title == "Kolbex32") {
    EXPECT_GE(box->width(), 160) << title;
  }
  auto* message = qobject_cast<QMessageBox*>(box);
  if (!message) return;
  const double middle = box->width() / 2.0;
  int texts = 0;
  for (QLabel* label : box->findChildren<QLabel*>()) {
    if (label->text() != message->text()) continue;
    ++texts;
    const QRect text = label->style()->itemTextRect(label->fontMetrics(), label->contentsRect(), int(label->alignment()),
                                                    true, label->text());
    EXPECT_NEAR(label->mapTo(box, text.center()).x() + 0.5, middle, 1.0) << title << " " << message->text().toStdString();
  }
  EXPECT_EQ(texts, 1) << title;
  const QWidget* ok = message->button(QMessageBox::Ok);
  EXPECT_NEAR(ok->mapTo(box, ok->rect().center()).x() + 0.5, middle, 1.0) << title << " OK";
}

TEST(Captions, EveryCaptionOfBothLanguagesFitsItsControl) {
  WindowWorld w;  // a first start: the options dialog is loaded, hidden
  const WindowControls& ui = w.ui();
  auto* dialog = w.window.findChild<OptionsDialog*>();
  ASSERT_NE(dialog, nullptr);
  const std::pair<const QWidget*, const char*> window[] = {
      {ui.Label1, "Label1"}, {ui.Label2, "Label2"},       {ui.Label5, "Label5"},   {ui.Label3, "Label3"},
      {ui.Help, "Help"},     {ui.TitelHigh, "TitelHigh"}, {ui.Label4, "Label4"},   {ui.Label6, "Label6"},
      {ui.Label7, "Label7"}, {ui.Label10, "Label10"},     {ui.Label11, "Label11"}, {ui.Command1, "Command1"}};
  const char* dialogControls[] = {"Label1",       "txtStartingLevel", "chkLanguage", "txtLanguage",
                                  "chkFillLines", "chkPlaySounds",    "cmdOk",       "Command1"};

  for (const bool english : {false, true}) {
    const std::string language = english ? "English " : "German ";
    if (english) {
      w.window.SetEnglish();
    } else {
      w.window.SetGerman();
    }
    for (const auto& [control, name] : window) ExpectWhole(control, language + name);

    for (QMenu* menu : {ui.mnuFile, ui.mnuHelp}) {
      const QFontMetrics bar(w.window.menuBar()->font());
      EXPECT_LE(bar.horizontalAdvance(menu->title().remove('&')),
                w.window.menuBar()->actionGeometry(menu->menuAction()).width())
          << language << menu->title().toStdString();
      menu->ensurePolished();
      const QFontMetrics items(menu->font());
      for (QAction* item : menu->actions()) {
        const int text = items.horizontalAdvance(item->text().remove('&')) +
                         items.horizontalAdvance(item->shortcut().toString(QKeySequence::NativeText));
        EXPECT_LE(text, menu->actionGeometry(item).width()) << language << item->text().toStdString();
      }
    }

    // The Options command writes the dialog's captions of the language on screen.
    bool measured = false;
    ModalCloser deadline;  // for a dialog that Cancel leaves open
    QTimer::singleShot(0, dialog, [&] {
      for (const char* name : dialogControls)
        ExpectWhole(dialog->findChild<QWidget*>(name), language + "frmOptions." + name);
      measured = true;
      dialog->findChild<QPushButton*>("Command1")->click();
    });
    w.window.OptionsCommand();
    EXPECT_TRUE(measured) << language;
  }
}

TEST(Captions, MenusDialogAndBoxesUseTheProgramsDefaultFace) {
  WindowWorld w;
  const WindowControls& ui = w.ui();
  // The toolkit's default: Liberation Sans at 8.25 points, 11 pixels.
  ExpectFace(w.window.menuBar(), "menu bar", 11);
  for (QMenu* menu : {ui.mnuFile, ui.mnuHelp}) {
    menu->ensurePolished();
    ExpectFace(menu, menu->title(), 11);
  }
  auto* dialog = w.window.findChild<OptionsDialog*>();
  ASSERT_NE(dialog, nullptr);
  for (QWidget* control : dialog->findChildren<QWidget*>()) ExpectFace(control, control->objectName(), 11);

  // The Game Over box, the name box and the options dialog's message about a
  // bad start level: every text they show.
  std::vector<std::string> boxes;
  ModalCloser inspector([&](QWidget* box) {
    if (box == dialog) return;
    boxes.push_back(box->windowTitle().toStdString());
    ExpectRoomForTitle(box);
    for (QWidget* part : box->findChildren<QWidget*>()) {
      if (qobject_cast<QLabel*>(part) || qobject_cast<QLineEdit*>(part) || qobject_cast<QPushButton*>(part))
        ExpectFace(part, box->windowTitle() + " " + TextOf(part), 11);
    }
    box->close();
  });
  w.window.MessageBox("Game Over", "Kolbex32");
  w.window.InputBox("Congratulations!\r\nYou got a High Score!\r\nEnter your name:", "Morvane");
  QTimer::singleShot(0, dialog, [&] {
    // Focus moves only inside the active window.
    if (WaitUntilActive(*dialog)) {
      auto* level = dialog->findChild<QLineEdit*>("txtStartingLevel");
      level->setFocus(Qt::TabFocusReason);
      level->setText("x");
      dialog->findChild<QWidget*>("chkFillLines")->setFocus(Qt::TabFocusReason);
    }
    dialog->findChild<QPushButton*>("Command1")->click();
  });
  w.window.OptionsCommand();
  EXPECT_EQ(boxes, (std::vector<std::string>{"Kolbex32", "Morvane", "Kolbex32"}));
}

}  // namespace
}  // namespace kolbex::testing
