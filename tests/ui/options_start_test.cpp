// The options across the main window: the first start and the Options command.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/safe_file.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/options_dialog.h"

namespace kolbex::testing {
namespace {

std::string OptionsFile(const WindowWorld& w) {
  std::string bytes;
  EXPECT_EQ(ReadFileStart(w.world.folder + "/Options.ini", bytes), ReadResult::Ok);
  return bytes;
}

TEST(OptionsStart, FirstStartWritesTheDefaultsAndComesUpGerman) {
  WindowWorld w;
  EXPECT_EQ(OptionsFile(w),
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
  QTimer::singleShot(0, dialog, [&] {
    shown = dialog->findChild<QLineEdit*>("txtLanguage")->text();
    dialog->findChild<QPushButton*>("cmdOk")->click();
  });
  w.window.OptionsCommand();
  EXPECT_EQ(shown, "EN");
  EXPECT_NE(OptionsFile(w).find("Sprache starten=EN\r\n"), std::string::npos);
  EXPECT_EQ(w.ui().Label1->text(), "Next piece:");  // OK switches no caption
}

}  // namespace
}  // namespace kolbex::testing
