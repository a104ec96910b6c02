// The window's own events: the idle timer, Resize, Activate and closing.
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/system_services.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/window_widgets.h"

namespace kolbex::testing {
namespace {

TEST(Timer1, TicksShowAndHideTheHighscorePanelInTurns) {
  WindowWorld w;
  w.window.show();
  w.game().HiName[1] = "Ada";
  w.game().HiScore[1] = 1234;
  QWidget* panel = w.ui().Highscore;

  w.window.Timer1Tick();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(w.ui().lblName[1]->text(), "Ada");  // refreshed from the table in memory
  EXPECT_EQ(w.ui().lblScore[1]->text(), "1234");
  w.game().HiName[1] = "Bea";
  w.window.Timer1Tick();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(w.ui().lblName[1]->text(), "Ada");  // hiding refreshes nothing

  // The real timer does the same on its own.
  w.window.Timer1().setInterval(10);
  w.window.SetTimerEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }));
  w.window.SetTimerEnabled(false);
  EXPECT_FALSE(w.window.Timer1().isActive());
}

TEST(Timer1, TheAboutPanelStaysUpWhenTheHighscorePanelHides) {
  WindowWorld w;
  w.window.show();
  w.window.Timer1Tick();
  w.window.AboutCommand();
  w.window.Timer1Tick();
  EXPECT_TRUE(w.ui().Frame1->isVisible());
  EXPECT_FALSE(w.ui().Highscore->isVisible());
}

TEST(WindowEvents, RestoringFromMinimisedPausesOnlyARunningGame) {
  struct Case {
    const char* name;
    bool running;
    bool restore;  // minimise, then restore; otherwise only minimise
    bool paused;
  };
  for (const Case& c : {Case{"restore while running", true, true, true},
                        Case{"minimise while running", true, false, false},
                        Case{"restore between games", false, true, false}}) {
    WindowWorld w;
    w.window.show();
    w.game().Game.Running = c.running ? -1 : 0;
    w.game().Paused = false;
    w.window.showMinimized();
    EXPECT_EQ(w.window.State(), kMinimised) << c.name;
    if (c.restore) w.window.showNormal();
    EXPECT_EQ(w.game().Paused, c.paused) << c.name;
  }
}

TEST(WindowEvents, ActivateShowsTheBackBufferOnceAGameHasStoredItsBoards) {
  WindowWorld w;
  const Pixel red = Rgb(255, 0, 0);
  w.window.BufferDC()->Set(1, 1, red);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&w.window, &activate);
  EXPECT_EQ(w.window.BoardDC()->At(0, 0), kBlack);  // no game yet: nothing copied

  w.game().Game.BoardDC = w.window.BoardDC();
  w.game().Game.BufferDC = w.window.BufferDC();
  QApplication::sendEvent(&w.window, &activate);
  EXPECT_EQ(w.window.BoardDC()->At(0, 0), red);
}

TEST(WindowEvents, EachCopyOntoTheBoardIsPaintedAtOnce) {
  WindowWorld w;
  w.window.show();
  QApplication::processEvents();
  int paints = 0;
  struct PaintCounter : QObject {
    int* paints;
    explicit PaintCounter(int* p) : paints(p) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++*paints;
      return false;
    }
  } counter(&paints);
  w.ui().picBoard->installEventFilter(&counter);
  // A drop copies row after row without processing any events in between.
  BitBlt(w.window.BoardDC(), 0, 0, 160, 288, w.window.BufferDC(), 1, 1);
  EXPECT_EQ(paints, 1);
  BitBlt(w.window.BoardDC(), 0, 0, 160, 288, w.window.BufferDC(), 1, 1);
  EXPECT_EQ(paints, 2);
}

TEST(WindowEvents, ClosingEndsTheProgramAndClosesTheTuneOnlyWithSoundsOn) {
  for (bool soundOn : {false, true}) {
    WindowWorld w;
    w.game().SoundOn = soundOn;
    w.world.media.log.clear();
    w.window.show();
    w.window.ExitCommand();
    EXPECT_EQ(w.programEnds, 1);
    const std::vector<std::string> expected =
        soundOn ? std::vector<std::string>{"music close \"" + w.world.folder + "/Sound/Kolbex32.mid\""}
                : std::vector<std::string>{};
    EXPECT_EQ(w.world.media.log, expected) << soundOn;
  }
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A death test's child runs its test afresh in a new process (Qt's threads
// rule out a plain fork). It takes the parent's program folder, found in the
// environment, instead of making one of its own.
class FolderForChildren {
 public:
  FolderForChildren() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (const char* shared = std::getenv(kShared)) {
      path = shared;
    } else {
      parent_ = std::make_unique<WindowWorld>();  // makes the files of a first start
      path = parent_->world.folder;
      setenv(kShared, path.c_str(), 1);
    }
  }
  ~FolderForChildren() {
    if (parent_) unsetenv(kShared);
  }
  std::string path;

 private:
  static constexpr const char* kShared = "KOLBEX_CLOSE_TEST_FOLDER";
  std::unique_ptr<WindowWorld> parent_;
};

TEST(WindowEvents, ClosingMidGameExitsAtOnceWithStatusZeroAndSavesNothing) {
  FolderForChildren folder;
  const std::string scores = folder.path + "/scores.lst";
  const std::string before = FileText(scores);
  ASSERT_FALSE(before.empty());

  EXPECT_EXIT(
      {
        alarm(30);  // a hang fails the test instead of stalling it
        TestApp();
        SystemClock clock;
        fakes::FakeRandom random;
        fakes::FakeMedia media;
        MainWindow window({clock, random, media, folder.path});
        window.Module().SoundOn = true;
        window.show();
        QTimer::singleShot(0, &window, [&] { window.Controls().mnuNewGame->trigger(); });
        QTimer::singleShot(600, &window, [&] {
          if (!window.Module().Game.Running) std::_Exit(3);
          window.Controls().mnuExit->trigger();
        });
        QApplication::exec();
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(0), "");
  // A score of 0 would have taken place 1 of the default table.
  EXPECT_EQ(FileText(scores), before);
}

// Closing handles the keys already queued behind Exit; none of them may start
// a game or open anything that holds the program up.
TEST(WindowEvents, ExitWithACommandRightBehindItEndsTheProgramAtOnce) {
  FolderForChildren folder;
  const std::pair<const char*, Qt::Key> cases[] = {
      {"F5 F1: New Game", Qt::Key_F1},
      {"F5 F4: Options", Qt::Key_F4},
      {"F5 F6: Instructions", Qt::Key_F6},
      {"F5 F7: About", Qt::Key_F7},
  };
  for (const auto& [name, second] : cases) {
    EXPECT_EXIT(
        {
          alarm(30);  // the start, too, is bounded
          TestApp();
          SystemClock clock;
          fakes::FakeRandom random;
          fakes::FakeMedia media;
          MainWindow window({clock, random, media, folder.path});
          window.show();
          window.activateWindow();  // shortcuts need an active window
          if (!WaitUntilActive(window)) std::_Exit(3);
          // Typed back to back: the second key waits in the queue while Exit runs.
          for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(window.windowHandle(), new QKeyEvent(type, second, Qt::NoModifier));
          // Closing takes milliseconds, also in the sanitizer build; the
          // faults it guards against keep the program running for good.
          alarm(1);
          QTest::keyClick(window.windowHandle(), Qt::Key_F5);
          std::_Exit(4);
        },
        ::testing::ExitedWithCode(0), "")
        << name << ": the program still ran a second after the keys, or did not end with status 0";
  }
}

TEST(Program, WithoutADisplayItFailsWithQtsMessageInsteadOfCrashing) {
  const char* folder = std::getenv("KOLBEX_PROGRAM_DIR");
  if (!folder) GTEST_SKIP() << "KOLBEX_PROGRAM_DIR is not set";
  const std::string program = std::string(folder) + "/Kolbex32";
  const std::string output = (std::filesystem::temp_directory_path() / "kolbex-no-display.txt").string();
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program + "' >'" + output +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(FileText(output).find("could not connect to display"), std::string::npos) << FileText(output);
  std::filesystem::remove(output);
}

}  // namespace
}  // namespace kolbex::testing
