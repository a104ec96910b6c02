#include "ui/options_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "files/safe_file.h"
#include "tests/fakes/fakes.h"
#include "tests/ui/bounded_waits.h"

namespace kolbex {
namespace {

// argc and argv are static because they must outlive the application object. The application is
// created once and reused by every later test.
QApplication& App() {
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qApp;
}

// The main window's part: the language box is the dialog's.
class DialogWindow : public fakes::FakeWindow {
 public:
  OptionsDialog* dialog = nullptr;
  // Reads the language box through the dialog pointer, which the fixture's constructor sets before
  // any test runs.
  std::string LanguageBoxText() override { return dialog->LanguageText().toStdString(); }
};

// Answers every message box with OK as soon as it is up, noting
// "title: text".
class MessageAnswerer {
 public:
  std::vector<std::string> messages;

 private:
  // Modal windows that are not message boxes are left alone.
  testing::ModalCloser closer_{[this](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages.push_back((box->windowTitle() + ": " + box->text()).toStdString());
      box->button(QMessageBox::Ok)->click();
    }
  }};
};

struct MainWindowStandIn : QWidget {
  // This geometry is the one the dialog is centred over in the first test.
  MainWindowStandIn() { setGeometry(100, 100, 580, 400); }
};

const std::string kBadLevel = "Kolbex32: You must enter a number between 0 and 9";

class OptionsDialogTest : public ::testing::Test {
 protected:
  // Links the fake window to the dialog so LanguageBoxText can reach it.
  OptionsDialogTest() { window.dialog = &dialog; }

  template <typename T>
  T* Control(const char* name) {
    // Controls are looked up by object name. A missing one records a failure that names it.
    T* control = dialog.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QLineEdit* Level() { return Control<QLineEdit>("txtStartingLevel"); }
  QLineEdit* Language() { return Control<QLineEdit>("txtLanguage"); }
  QCheckBox* Fill() { return Control<QCheckBox>("chkFillLines"); }
  QCheckBox* Sounds() { return Control<QCheckBox>("chkPlaySounds"); }
  QPushButton* OkButton() { return Control<QPushButton>("cmdOk"); }
  QPushButton* CancelButton() { return Control<QPushButton>("Command1"); }

  // Runs the Options command's dialog with `inside` done while it is up;
  // the dialog is cancelled afterwards if it is still open.
  void RunDialog(bool english, std::function<void()> inside) {
    // Run blocks, so this timer fires inside the dialog's own loop. The Cancel click there ends
    // Run if the actions left the dialog open.
    QTimer::singleShot(0, &dialog, [this, inside] {
      if (testing::WaitUntilActive(dialog)) inside();
      if (dialog.isVisible()) CancelButton()->click();
    });
    dialog.Run(english);
    EXPECT_FALSE(dialog.isVisible());
  }
  void Press(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers the press at once. No release follows it.
    QCoreApplication::sendEvent(target, &press);
  }
  std::string OptionsFile() {
    std::string bytes;
    // Returns "(none)" when no file could be read, so tests can assert that nothing was saved.
    return ReadFileStart(world.folder + "/Options.ini", bytes) == ReadResult::Ok ? bytes : "(none)";
  }

  QApplication& app = App();
  fakes::FakeWorld world;
  DialogWindow window;
  Kolbex game{Ports{world.clock, world.pump, world.random, world.media, window}, world.folder};
  MainWindowStandIn mainWindow;
  OptionsDialog dialog{game, &mainWindow};
  MessageAnswerer answerer;
};

TEST_F(OptionsDialogTest, LoadsHiddenWithItsStoredControlsCentredOverTheMainWindow) {
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.windowTitle(), "Optionen");
  EXPECT_EQ(dialog.size(), QSize(195, 148));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Centring example: (580 - 195) / 2 = 192 and (400 - 148) / 2 = 126, so the dialog sits at (292,
  // 226).
  EXPECT_EQ(dialog.pos(), QPoint(100 + (580 - 195) / 2, 100 + (400 - 148) / 2));

  struct Place {
    const char* name;
    QRect geometry;
  };
  const Place places[] = {
      {"Label1", {8, 10, 137, 17}},       {"txtStartingLevel", {160, 8, 25, 19}}, {"chkLanguage", {8, 40, 145, 17}},
      {"txtLanguage", {160, 40, 25, 19}}, {"chkFillLines", {8, 64, 179, 25}},    {"chkPlaySounds", {8, 88, 179, 25}},
      {"cmdOk", {16, 120, 61, 20}},       {"Command1", {120, 120, 61, 20}},
  };
  for (const Place& p : places) EXPECT_EQ(Control<QWidget>(p.name)->geometry(), p.geometry) << p.name;

  EXPECT_EQ(Level()->text(), "0");
  EXPECT_EQ(Level()->maxLength(), 1);
  EXPECT_EQ(dialog.LanguageText(), "DE");
  EXPECT_FALSE(Fill()->isChecked());
  EXPECT_FALSE(Sounds()->isChecked());
  EXPECT_TRUE(OkButton()->isDefault());
  EXPECT_EQ(OkButton()->text(), "OK");
  EXPECT_EQ(CancelButton()->text(), "Cancel");
  // Right-to-left layout draws the tick box at the right end, with the caption to its left.
  EXPECT_EQ(Fill()->layoutDirection(), Qt::RightToLeft);  // box at the right end
}

// The leftmost and rightmost columns of the area where the picture differs
// from the area's top-left pixel, the background; -1 for none.
std::pair<int, int> InkColumns(const QImage& picture, const QRect& area, int darkerThan = 256) {
  // The area's top-left pixel is taken as background. Columns are scanned left to right. The break
  // moves on to the next column after the first qualifying pixel, so first and last are column
  // indices. darkerThan can exclude light pixels such as anti-aliased edges.
  const QRgb background = picture.pixel(area.topLeft());
  int first = -1, last = -1;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const QRgb p = picture.pixel(x, y);
      if (p == background || qGray(p) >= darkerThan) continue;
      if (first < 0) first = x;
      last = x;
      break;
    }
  return {first, last};
}

TEST_F(OptionsDialogTest, CaptionsStartWhereTheLabelsDoAndCheckBoxesEndInTheirBox) {
  for (const bool english : {false, true}) {
    RunDialog(english, [&] {
      const QImage shot = dialog.grab().toImage();
      auto captionStart = [&](const char* name) {
        // A threshold of 100 counts only dark pixels as caption ink.
        return InkColumns(shot, Control<QWidget>(name)->geometry(), 100).first;
      };
      const int labels = captionStart("Label1");
      EXPECT_NEAR(captionStart("chkLanguage"), labels, 1) << english;
      for (QCheckBox* box : {Fill(), Sounds()}) {
        const int start = captionStart(box->objectName().toLatin1());
        EXPECT_NEAR(start, labels, 1) << english << " " << box->text().toStdString();
        // The ink must reach within 2 pixels of the right edge, where the tick box is drawn.
        EXPECT_GE(InkColumns(shot, box->geometry()).second, box->geometry().right() - 2) << english;
        // A click on the caption ticks the box.
        const bool ticked = box->isChecked();
        // start is in dialog coordinates, so the box's x is subtracted. The click lands 3 pixels
        // into the caption.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(start - box->x() + 3, box->height() / 2));
        EXPECT_NE(box->isChecked(), ticked) << english << " " << box->text().toStdString();
      }
    });
  }
}

TEST_F(OptionsDialogTest, FocusStartsInTheLevelBoxAndTabFollowsTheDialogsOrder) {
  RunDialog(false, [this] {
    std::vector<QString> order;
    // Seven focus readings cover the six focusable controls and show the wrap back to the first.
    for (int i = 0; i < 7; ++i) {
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      order.push_back(QApplication::focusWidget()->objectName());
      Press(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const std::vector<QString> expected = {"txtStartingLevel", "chkFillLines", "chkPlaySounds", "cmdOk",
                                           "Command1",         "txtLanguage",  "txtStartingLevel"};
    EXPECT_EQ(order, expected);
  });
}

TEST_F(OptionsDialogTest, RunFillsTheControlsInTheLanguageOnScreen) {
  struct Case {
    bool english;
    const char* label1;
    const char* fill;
    const char* sounds;
    const char* language;
    const char* box;
  };
  const Case cases[] = {
      {true, "Starting Level (0 - 9):", "Fill Lines", "Play Sounds", "Starting Language (EN/DE)", "EN"},
      {false, "Start Level (0 - 9):", "Gef\xC3\xBCllte Linien beim Start", "Sounds spielen", "Start Sprache (EN/DE):",
       "DE"},
      {true, "Starting Level (0 - 9):", "Fill Lines", "Play Sounds", "Starting Language (EN/DE)", "EN"},
  };
  game.StartLevel = 6;
  game.FillLines = true;
  for (const Case& c : cases) {
    // The sound option alternates by case, so the ticked state on screen must follow the stored
    // value each time.
    game.SoundOn = !c.english;
    RunDialog(c.english, [&] {
      EXPECT_EQ(dialog.windowTitle(), "Optionen");
      EXPECT_EQ(Control<QLabel>("Label1")->text(), QString::fromUtf8(c.label1));
      EXPECT_EQ(Fill()->text(), QString::fromUtf8(c.fill));
      EXPECT_EQ(Sounds()->text(), c.sounds);
      EXPECT_EQ(Control<QLabel>("chkLanguage")->text(), c.language);
      EXPECT_EQ(Language()->text(), c.box);
      EXPECT_EQ(Level()->text(), "6");
      EXPECT_TRUE(Fill()->isChecked());
      EXPECT_EQ(Sounds()->isChecked(), !c.english);
      // Whatever is typed or ticked is forgotten by Cancel.
      Level()->setText("2");
      Fill()->setChecked(false);
      Language()->setText("xx");
    });
  }
  EXPECT_EQ(game.StartLevel, 6);
  EXPECT_TRUE(game.FillLines);
  // Cancel wrote no file at all.
  EXPECT_EQ(OptionsFile(), "(none)");
}

TEST_F(OptionsDialogTest, OkStoresTheOptionsAndSavesThem) {
  struct Case {
    const char* level;
    int stored;  // -1: refused, the dialog stays open
  };
  // Cases: "", "x" and "-" store 0, and "7abc" stores 7. "12", "-5", "3.7" and "1e9" are refused
  // with the level message, and the dialog stays open.
  const Case cases[] = {{"5", 5}, {"9", 9}, {"", 0}, {"x", 0}, {"-", 0}, {"12", -1},
                        {"-5", -1}, {"3.7", -1}, {"1e9", -1}, {"7abc", 7}};
  for (const Case& c : cases) {
    game.StartLevel = 4;
    game.SoundOn = false;
    answerer.messages.clear();
    RunDialog(true, [&] {
      Level()->setMaxLength(10);  // longer texts than the box takes, as a paste might
      Level()->setText(c.level);
      Sounds()->setChecked(true);
      Language()->setText("fr");
      OkButton()->click();
      EXPECT_EQ(dialog.isVisible(), c.stored < 0) << c.level;
      if (c.stored < 0) {
        // A refused entry puts the stored level, 4, back into the box.
        EXPECT_EQ(Level()->text(), "4") << c.level;
      }
      Level()->setMaxLength(1);
    });
    EXPECT_EQ(answerer.messages, c.stored < 0 ? std::vector{kBadLevel} : std::vector<std::string>{}) << c.level;
    EXPECT_EQ(game.StartLevel, c.stored < 0 ? 4 : c.stored) << c.level;
    EXPECT_EQ(game.SoundOn, c.stored >= 0) << c.level;
    // FillLines is never set in this test, so the file records it as False. The language is saved
    // exactly as typed.
    const std::string saved = "[Kolbex32]\r\nStart Level=" + std::to_string(c.stored) +
                              "\r\nLinien f\xFCllen=False\r\nSounds spielen=True\r\nSprache starten=fr\r\n";
    EXPECT_EQ(OptionsFile(), c.stored < 0 ? "(none)" : saved) << c.level;
    // Removing the file lets the next case start without one.
    std::filesystem::remove(world.folder + "/Options.ini");
  }
}

TEST_F(OptionsDialogTest, LeavingTheLevelBoxChecksIt) {
  // Only the digits 0 and 9 pass. The other texts bring the message and put the stored level, 3,
  // back.
  const std::pair<const char*, bool> cases[] = {{"x", false}, {"", false}, {"-", false}, {"0", true}, {"9", true}};
  for (const auto& [text, passes] : cases) {
    game.StartLevel = 3;
    answerer.messages.clear();
    RunDialog(false, [&] {
      // Tab focus is used so that moving on to the check box is a real focus-out from the level
      // box.
      Level()->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), Level());
      Level()->setText(text);
      Fill()->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(Level()->text(), passes ? text : "3") << text;
      EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(answerer.messages, passes ? std::vector<std::string>{} : std::vector{kBadLevel}) << text;
    // Leaving the box only checks the text. Nothing is stored until OK.
    EXPECT_EQ(game.StartLevel, 3);
  }
}

TEST_F(OptionsDialogTest, EnterIsOkEscapeDoesNothingAndCloseIsCancel) {
  RunDialog(false, [this] {
    // Escape neither cancels nor closes the dialog.
    Press(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    Level()->setText("8");
    // Return in the level box triggers the default OK button, which stores 8.
    Press(Level(), Qt::Key_Return);
  });
  EXPECT_EQ(game.StartLevel, 8);
  EXPECT_TRUE(answerer.messages.empty());

  RunDialog(false, [this] {
    Level()->setText("2");
    // Closing the window acts as Cancel, so the level stays 8.
    dialog.close();
  });
  EXPECT_EQ(game.StartLevel, 8);
}

}  // namespace
}  // namespace kolbex
