// The options across the main window: the first start and the Options command.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "files/safe_file.h"
#include "tests/fakes/lock_holder.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/options_dialog.h"

namespace kolbex::testing {
namespace {

std::string OptionsFile(const std::string& folder) {
  std::string bytes;
  EXPECT_EQ(ReadFileStart(folder + "/Options.ini", bytes), ReadResult::Ok);
  return bytes;
}

TEST(OptionsStart, FirstStartWritesTheDefaultsAndComesUpGerman) {
  WindowWorld w;
  EXPECT_EQ(OptionsFile(w.world.folder),
            "[Kolbex32]\r\nStart Level=0\r\nLinien f\xFCllen=False\r\nSounds spielen=False\r\nSprache starten=DE\r\n");
  EXPECT_EQ(w.ui().Label1->text(), "Vorschau:");
  EXPECT_EQ(w.game().StartLevel, 0);
  EXPECT_FALSE(w.game().FillLines);
  EXPECT_FALSE(w.game().SoundOn);
  const auto* dialog = w.window.findChild<OptionsDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isVisible());
}

TEST(OptionsStart, OkStoresTheLanguageOnScreen) {
  WindowWorld w;
  w.window.LanguageCommand();
  auto* dialog = w.window.findChild<OptionsDialog*>();
  QString shown;
  ModalCloser deadline;  // for a dialog that OK leaves open
  QTimer::singleShot(0, dialog, [&] {
    shown = dialog->findChild<QLineEdit*>("txtLanguage")->text();
    dialog->findChild<QPushButton*>("cmdOk")->click();
  });
  w.window.OptionsCommand();
  EXPECT_EQ(shown, "EN");
  EXPECT_NE(OptionsFile(w.world.folder).find("Sprache starten=EN\r\n"), std::string::npos);
  EXPECT_EQ(w.ui().Label1->text(), "Next piece:");  // OK switches no caption
}

// Options.ini held by another process through the start, then let go: the
// window comes up in English with the defaults, and the Options command reads
// the file again first, so that the dialog shows the stored options and OK
// saves the player's level beside them.
TEST(OptionsStart, TheOptionsCommandReadsOptionsTheStartCouldNotRead) {
  TestApp();
  fakes::FakeWorld world;
  const std::string file = world.folder + "/Options.ini";
  ASSERT_TRUE(ReplaceFile(file, "[Kolbex32]\r\nStart Level=5\r\nLinien f\xFCllen=True\r\nSprache starten=DE\r\n"));
  fakes::LockHolder holder(file, LockKind::Exclusive);
  ASSERT_TRUE(holder.holds());
  const fakes::InstantLockWaits clock;
  ::testing::internal::CaptureStderr();
  MainWindow window({world.clock, world.random, world.media, world.folder, &world.pump, [] {}});
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(window.Controls().Label1->text(), "Next piece:");
  EXPECT_EQ(window.Module().StartLevel, 0);

  holder.LetGo();
  QString shown;
  ModalCloser deadline;  // for a dialog that OK leaves open
  QTimer::singleShot(0, &window, [&] {
    auto* dialog = window.findChild<OptionsDialog*>();
    auto* level = dialog->findChild<QLineEdit*>("txtStartingLevel");
    shown = level->text() + " " + dialog->findChild<QLineEdit*>("txtLanguage")->text();
    level->setText("3");
    dialog->findChild<QPushButton*>("cmdOk")->click();
  });
  window.OptionsCommand();
  EXPECT_EQ(shown, "5 DE");
  EXPECT_EQ(window.Controls().Label1->text(), "Vorschau:");
  EXPECT_EQ(OptionsFile(world.folder),
            "[Kolbex32]\r\nStart Level=3\r\nLinien f\xFCllen=True\r\nSprache starten=DE\r\nSounds spielen=False\r\n");
}

TEST(OptionsStart, TheDialogOpensCentredOverTheWindowHoweverItWasLoaded) {
  TestApp();
  struct Case {
    const char* loaded;
    const char* options;  // Options.ini before the start; none: a first start
  };
  // Without a stored start level the start writes the defaults, which reads
  // the dialog's language box and so loads the dialog before the window shows.
  const Case cases[] = {{"at start-up", nullptr}, {"by the first Options command", "[Kolbex32]\r\nStart Level=2\r\n"}};
  for (const Case& c : cases) {
    fakes::FakeWorld world;
    if (c.options) {
      ASSERT_TRUE(ReplaceFile(world.folder + "/Options.ini", c.options));
    }
    MainWindow window({world.clock, world.random, world.media, world.folder, &world.pump, [] {}});
    EXPECT_EQ(window.findChild<OptionsDialog*>() == nullptr, c.options != nullptr) << c.loaded;
    window.show();
    ModalCloser deadline;  // for a dialog that Cancel leaves open
    // Where the dialog opens, frame included.
    auto opening = [&] {
      QRect at;
      QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<OptionsDialog*>();
        at = dialog->frameGeometry();
        dialog->findChild<QPushButton*>("Command1")->click();
      });
      window.OptionsCommand();
      return at;
    };
    const QRect outer = window.frameGeometry();
    const QRect first = opening();
    const QPoint centred(outer.left() + (outer.width() - first.width()) / 2,
                         outer.top() + (outer.height() - first.height()) / 2);
    EXPECT_EQ(first.topLeft(), centred) << c.loaded << ": dialog at " << first.x() << "," << first.y()
                                        << ", window at " << outer.x() << "," << outer.y() << " " << outer.width()
                                        << "x" << outer.height();
    // Centred once: it reopens where it was, though the window has moved.
    window.move(window.pos() + QPoint(40, 30));
    EXPECT_EQ(opening(), first) << c.loaded;
  }
}

}  // namespace
}  // namespace kolbex::testing
