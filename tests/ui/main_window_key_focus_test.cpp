// The game keys after the menu bar has had the keyboard: keys belong to a
// menu only while one is open, and reach the game once, whoever has the focus;
// a lone Alt shows on the menu bar, and the next command ends its keyboard walk.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/main_window_fixture.h"
#include "ui/window_widgets.h"

namespace kolbex::testing {
namespace {

// Keys and clicks enter through the main window's platform window, which hands
// them to an open menu or else to the focus widget, as the desktop does.
void Type(MainWindow& window, Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }

void Click(MainWindow& window, QWidget* widget, QPoint at) {
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(&window, at));
}

// The offscreen platform activates every window it shows, menus too, some
// time after they show; an X server leaves the main window active. Once the
// menu is up, Qt ignores that activation, as long as it lands before the menu
// closes.
bool MenuShows(QMenu* menu) {
  return QTest::qWaitFor([&] {
    return QApplication::activePopupWidget() == menu && QGuiApplication::focusWindow() == menu->windowHandle();
  });
}

struct MenuCase {
  const char* name;
  std::function<void(MainWindow&)> use;
  // Then, in the game, before the Left key.
  std::function<void(MainWindow&)> inGame = [](MainWindow&) {};
};

// What the visible board shows, inside its border.
QImage BoardOnScreen(const MainWindow& window) {
  QWidget* board = window.Controls().picBoard;
  return board->grab(board->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
}

// `after` is `before` moved `dx` pixels sideways, with black where nothing came in.
bool MovedBy(const QImage& before, const QImage& after, int dx) {
  if (before.size() != after.size() || before == after) return false;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) {
      const int from = x - dx;
      const QRgb expected = from >= 0 && from < before.width() ? before.pixel(from, y) : qRgb(0, 0, 0);
      if (after.pixel(x, y) != expected) return false;
    }
  return true;
}

TEST(MenuBarKeys, AfterTheMenuBarHadTheKeyboardF1AndOneLeftMoveThePieceOneCell) {
  const MenuCase cases[] = {
      {"the menu bar left alone", [](MainWindow&) {}},
      {"Alt pressed twice",
       [](MainWindow& window) {
         Type(window, Qt::Key_Alt);
         Type(window, Qt::Key_Alt);
       }},
      {"a menu opened with the mouse, closed with Esc, the window clicked",
       [](MainWindow& window) {
         QMenuBar* bar = window.menuBar();
         Click(window, bar, bar->actionGeometry(window.Controls().mnuFile->menuAction()).center());
         ASSERT_TRUE(MenuShows(window.Controls().mnuFile));
         Type(window, Qt::Key_Escape);
         ASSERT_FALSE(QApplication::activePopupWidget());
         Click(window, window.Controls().Help, {20, 20});
       }},
      {"an item chosen from the keyboard, then the about panel's Esc",
       [](MainWindow& window) {
         // Alt, over to the help menu, open it, up to About, choose it.
         for (Qt::Key key : {Qt::Key_Alt, Qt::Key_Right, Qt::Key_Down}) Type(window, key);
         ASSERT_TRUE(MenuShows(window.Controls().mnuHelp));
         Type(window, Qt::Key_Up);
         Type(window, Qt::Key_Return);
         ASSERT_TRUE(window.Controls().Frame1->isVisible());
         Type(window, Qt::Key_Escape);
         EXPECT_FALSE(window.Controls().Frame1->isVisible());
       }},
      {"a lone Alt, which shows on the menu bar",
       [](MainWindow& window) {
         QWidget* bar = window.menuBar();
         const QImage before = bar->grab().toImage();
         Type(window, Qt::Key_Alt);
         EXPECT_FALSE(bar->grab().toImage() == before) << "the menu bar looks the same after Alt";
       }},
      {"Alt in the game, then F2 pauses and P resumes", [](MainWindow&) {},
       [](MainWindow& window) {
         for (Qt::Key key : {Qt::Key_Alt, Qt::Key_F2, Qt::Key_P}) Type(window, key);
       }},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowWorld w;
    ModalAnswerer answerer;
    w.window.show();
    w.window.activateWindow();
    ASSERT_TRUE(WaitUntilActive(w.window));
    c.use(w.window);

    QImage before, after;
    w.world.pump.At(0.25, [&] {
      c.inGame(w.window);
      before = BoardOnScreen(w.window);
      Type(w.window, Qt::Key_Left);
      after = BoardOnScreen(w.window);
      Type(w.window, Qt::Key_F3);
    });
    Type(w.window, Qt::Key_F1);  // returns when the game is over
    EXPECT_TRUE(MovedBy(before, after, -16));
  }
}

TEST(MenuBarKeys, AGameKeyActsOnceWhicheverWidgetOfTheWindowHasTheFocus) {
  WindowWorld w;
  w.window.show();
  w.window.activateWindow();
  ASSERT_TRUE(WaitUntilActive(w.window));
  Kolbex& g = w.game();
  g.Game.Running = -1;
  g.Paused = false;
  g.Game.PieceType = 6;
  g.Game.PieceX = 5;
  g.Game.PieceY = 2;
  g.Game.PieceRot = 1;
  g.SpawnPiece();

  QList<QWidget*> widgets = w.window.findChildren<QWidget*>();
  widgets.prepend(&w.window);
  for (QWidget* widget : widgets) {
    if (widget->window() != &w.window) continue;  // the options dialog, the menus' drop-downs
    SCOPED_TRACE(widget->metaObject()->className() + (" " + widget->objectName()).toStdString());
    widget->setFocus();
    Type(w.window, Qt::Key_Right);
    EXPECT_EQ(g.Game.PieceX, 6);
    Type(w.window, Qt::Key_Left);
    EXPECT_EQ(g.Game.PieceX, 5);
    EXPECT_EQ(w.window.menuBar()->activeAction(), nullptr);
  }
}

}  // namespace
}  // namespace kolbex::testing
