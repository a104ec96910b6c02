// The menus: items, shortcuts, the two menu states, the caption sets, and a
// whole game started and ended from the menus.
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/main_window_fixture.h"
#include "ui/languages.h"
#include "ui/window_widgets.h"

namespace kolbex::testing {
namespace {

std::vector<std::string> Items(QMenu* menu) {
  std::vector<std::string> items;
  for (QAction* a : menu->actions())
    items.push_back(a->isSeparator() ? "-" : a->shortcut().toString().toStdString() + (a->isEnabled() ? "" : " off"));
  return items;
}

TEST(Menus, ItemsShortcutsAndTheIdleStateAtStart) {
  WindowWorld w;
  const WindowControls& ui = w.ui();
  EXPECT_EQ(Items(ui.mnuFile), (std::vector<std::string>{"F1", "F2 off", "F3 off", "-", "F4", "F8", "-", "F5"}));
  EXPECT_EQ(Items(ui.mnuHelp), (std::vector<std::string>{"F6", "-", "F7"}));
  // The two items that no caption set replaces keep their access keys.
  EXPECT_EQ(ui.mnuPause->text(), "&Pause");
  EXPECT_EQ(ui.mnuExit->text(), "E&xit");
  EXPECT_TRUE(w.window.Timer1().isActive());
  EXPECT_EQ(w.window.Timer1().interval(), 5800);
}

void ExpectCaptions(const WindowControls& ui, const CaptionSet& set) {
  EXPECT_EQ(ui.Label1->text(), set.label1);
  EXPECT_EQ(ui.Label2->text(), set.label2);
  EXPECT_EQ(ui.Label5->text(), set.label5);
  EXPECT_EQ(ui.mnuFile->title(), set.mnuFile);
  EXPECT_EQ(ui.mnuNewGame->text(), set.mnuNewGame);
  EXPECT_EQ(ui.mnuEndGame->text(), set.mnuEndGame);
  EXPECT_EQ(ui.mnuOptions->text(), set.mnuOptions);
  EXPECT_EQ(ui.mnuInstruct->text(), set.mnuInstruct);
  EXPECT_EQ(ui.mnuAbout->text(), set.mnuAbout);
  EXPECT_EQ(ui.mnuHelp->title(), set.mnuHelp);
  EXPECT_EQ(ui.mnuLanguage->text(), set.mnuLanguage);
  EXPECT_EQ(ui.Help->text(), QString(set.help).replace("\r\n", "\n"));
}

TEST(Menus, LanguageSwapsTheCaptionSetsAndPausesNothing) {
  WindowWorld w;
  w.window.show();
  w.window.SetGerman();
  ExpectCaptions(w.ui(), GermanCaptions());
  w.game().Game.Running = -1;
  const QSize size = w.window.size();
  w.window.LanguageCommand();
  QApplication::processEvents();  // new menu titles must not resize the window
  EXPECT_EQ(w.window.size(), size);
  ExpectCaptions(w.ui(), EnglishCaptions());
  w.window.LanguageCommand();
  ExpectCaptions(w.ui(), GermanCaptions());
  EXPECT_FALSE(w.game().Paused);
  EXPECT_EQ(w.ui().Label3->text(), "Level :");
}

// Shortcuts need an active window.
struct ShownWindow : WindowWorld {
  ShownWindow() {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(WaitUntilActive(window));
  }
  void Key(Qt::Key key) { QTest::keyClick(&window, key); }
};

TEST(Menus, AShortcutWorksOnlyWhileItsItemIsEnabled) {
  ShownWindow w;
  Kolbex& g = w.game();
  w.Key(Qt::Key_F2);
  w.Key(Qt::Key_F3);
  EXPECT_FALSE(g.Paused);
  EXPECT_FALSE(g.GameOver);

  w.window.SetMenuEnabled(MenuItem::NewGame, false);
  w.window.SetMenuEnabled(MenuItem::Pause, true);
  w.window.SetMenuEnabled(MenuItem::EndGame, true);
  w.Key(Qt::Key_F2);
  EXPECT_TRUE(g.Paused);
  w.Key(Qt::Key_F2);
  EXPECT_FALSE(g.Paused);
  w.Key(Qt::Key_F1);  // disabled: no game starts
  EXPECT_TRUE(w.window.Timer1().isActive());
  w.Key(Qt::Key_F3);
  EXPECT_TRUE(g.GameOver);
  EXPECT_FALSE(g.Paused);  // End Game leaves the pause alone
}

TEST(Menus, InstructionsAndAboutPauseOnlyARunningGame) {
  ShownWindow w;
  Kolbex& g = w.game();
  w.Key(Qt::Key_F6);
  w.Key(Qt::Key_F7);
  EXPECT_FALSE(g.Paused);
  EXPECT_TRUE(w.ui().Frame1->isVisible());
  w.ui().Command1->click();
  EXPECT_FALSE(w.ui().Frame1->isVisible());

  g.Game.Running = -1;
  w.Key(Qt::Key_F6);
  EXPECT_TRUE(g.Paused);
  g.Paused = false;
  w.Key(Qt::Key_F7);
  EXPECT_TRUE(g.Paused);
  EXPECT_TRUE(w.ui().Frame1->isVisible());
  w.ui().Command1->click();  // OK does not resume
  EXPECT_TRUE(g.Paused);
}

TEST(Menus, NewGameRunsAWholeGameBetweenTheTwoMenuStates) {
  ShownWindow w;
  ModalAnswerer answerer;
  const WindowControls& ui = w.ui();
  Kolbex& g = w.game();
  ui.Highscore->show();

  struct Seen {
    bool newGame, pause, endGame, timer, highscore, running;
  } during{};
  w.world.pump.At(1.0, [&] {
    during = {ui.mnuNewGame->isEnabled(), ui.mnuPause->isEnabled(), ui.mnuEndGame->isEnabled(),
              w.window.Timer1().isActive(), ui.Highscore->isVisible(), g.Game.Running != 0};
    w.Key(Qt::Key_F3);
  });

  // The whole game runs inside the command: F1 returns when it is over.
  w.Key(Qt::Key_F1);

  EXPECT_FALSE(during.newGame);
  EXPECT_TRUE(during.pause);
  EXPECT_TRUE(during.endGame);
  EXPECT_FALSE(during.timer);
  EXPECT_FALSE(during.highscore);
  EXPECT_TRUE(during.running);

  EXPECT_GE(answerer.answered, 1);  // "Game Over"
  EXPECT_FALSE(g.Game.Running);
  EXPECT_TRUE(ui.mnuNewGame->isEnabled());
  EXPECT_FALSE(ui.mnuPause->isEnabled());
  EXPECT_FALSE(ui.mnuEndGame->isEnabled());
  EXPECT_TRUE(ui.Highscore->isVisible());
  EXPECT_TRUE(w.window.Timer1().isActive());
  EXPECT_EQ(ui.Punktezahl->text(), "0");
}

// Two command keys typed back to back wait in the queue together. New Game
// sets the game up before its first message pass, so the second command
// meets a running game.
TEST(Menus, ACommandQueuedBehindNewGameActsOnTheNewGame) {
  struct Case {
    const char* name;
    Qt::Key second;
    bool ends;  // the game is over before its first wait has passed
    const char* box;  // a box shown over the paused game, or ""
  };
  const Case cases[] = {
      {"F2 pauses", Qt::Key_F2, false, ""},
      {"F3 ends the game", Qt::Key_F3, true, ""},
      {"F4 opens the options over the paused game", Qt::Key_F4, false, "Optionen"},
      {"F6 pauses", Qt::Key_F6, false, ""},
      {"F7 pauses and shows the about panel", Qt::Key_F7, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownWindow w;
    Kolbex& g = w.game();
    // The keys below wait in Qt's queue as typed keys wait in the window
    // system's, and each message pass of the game handles all of them. (A
    // nested pass of Qt's loop alone would leave events posted before it to a
    // later pass.)
    w.world.pump.onProcess = [] {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    };

    ModalAnswerer answerer;
    std::vector<std::string> duringTheGame;  // the boxes shown, and whether the game was paused then
    bool over = false;
    answerer.onAnswer = [&](QWidget* box) {
      const std::string title = box->windowTitle().toStdString();
      if (g.Game.Running) duringTheGame.push_back(title + (g.Paused ? " over the paused game" : ""));
      over = over || title == "Kolbex32";  // "Game Over"
    };
    bool waited = false, paused = false;
    w.world.pump.At(0.25, [&] {
      waited = true;
      paused = g.Paused;
      w.window.EndGameCommand();
    });

    for (Qt::Key key : {Qt::Key_F1, c.second})
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(w.window.windowHandle(), new QKeyEvent(type, key, Qt::NoModifier));
    ASSERT_TRUE(QTest::qWaitFor([&] { return over; }));

    EXPECT_EQ(waited, !c.ends);
    EXPECT_EQ(paused, !c.ends);
    EXPECT_EQ(duringTheGame, *c.box ? std::vector<std::string>{c.box + std::string(" over the paused game")}
                                    : std::vector<std::string>{});
    EXPECT_EQ(w.ui().Frame1->isVisible(), c.second == Qt::Key_F7);
  }
}

}  // namespace
}  // namespace kolbex::testing
