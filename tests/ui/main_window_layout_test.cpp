// Where the main window's controls sit, how they stack, and how they start.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/ui/main_window_fixture.h"
#include "ui/window_widgets.h"

namespace kolbex::testing {
namespace {

TEST(MainWindowLayout, ClientAreaIsFixedAndTheWindowCannotGrow) {
  WindowWorld w;
  w.window.show();
  EXPECT_EQ(w.ui().client->size(), QSize(567, 367));
  // Equal minimum and maximum sizes leave the user no room to resize in either direction.
  EXPECT_EQ(w.window.minimumSize(), w.window.maximumSize());
  // The window's height is the fixed client height plus the menu bar. For example, a 20-pixel menu
  // bar gives 387.
  EXPECT_EQ(w.window.height(), 367 + w.window.menuBar()->height());
  EXPECT_FALSE(w.window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w.window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(w.window.windowTitle(), "Kolbex32");
  EXPECT_FALSE(w.window.windowIcon().isNull());
}

// Each control's geometry is checked against a fixed rectangle. The name streamed after each
// failure tells which control was off.
TEST(MainWindowLayout, EveryControlSitsAtItsPlace) {
  WindowWorld w;
  const WindowControls& ui = w.ui();
  struct Place {
    const char* name;
    QWidget* control;
    QRect place;
  };
  // geometry() is relative to each control's parent. Entries with small offsets, such as TitelHigh
  // or Command1, are measured inside their container, not the client area. Highscore and Frame1
  // share one rectangle.
  const Place table[] = {
      {"Label1", ui.Label1, {416, 40, 89, 17}},
      {"Label2", ui.Label2, {416, 136, 109, 17}},
      {"Punktezahl", ui.Punktezahl, {440, 160, 100, 28}},
      {"Label5", ui.Label5, {416, 200, 125, 17}},
      {"lblLines", ui.lblLines, {440, 224, 100, 28}},
      {"Label3", ui.Label3, {416, 264, 109, 17}},
      {"lblLevel", ui.lblLevel, {440, 288, 100, 28}},
      {"Help", ui.Help, {16, 112, 169, 241}},
      {"picNext", ui.picNext, {440, 64, 100, 60}},
      {"Highscore", ui.Highscore, {232, 24, 313, 321}},
      {"Frame1", ui.Frame1, {232, 24, 313, 321}},
      {"TitelHigh", ui.TitelHigh, {8, 16, 289, 33}},
      {"Label4", ui.Label4, {24, 24, 265, 33}},
      {"Picture1", ui.Picture1, {24, 72, 32, 32}},
      {"Label6", ui.Label6, {72, 72, 209, 17}},
      {"Label7", ui.Label7, {72, 88, 209, 17}},
      {"Label10", ui.Label10, {24, 200, 257, 17}},
      {"Label11", ui.Label11, {24, 224, 257, 17}},
      {"Command1", ui.Command1, {120, 288, 73, 25}},
  };
  for (const Place& p : table) EXPECT_EQ(p.control->geometry(), p.place) << p.name;
  // The name and score rows are indexed from 1 to 10, and index 0 is not checked. Rows are 24
  // pixels apart. Place 3, for example, gives y = 64 + 24 * 2 = 112.
  for (int place = 1; place <= 10; ++place) {
    const int y = 64 + 24 * (place - 1);
    EXPECT_EQ(ui.lblName[std::size_t(place)]->geometry(), QRect(24, y, 185, 17)) << place;
    EXPECT_EQ(ui.lblScore[std::size_t(place)]->geometry(), QRect(216, y, 65, 17)) << place;
  }
  // The boards: a 161 x 289 inner area at (240, 40), the buffer beneath.
  for (SurfaceView* box : {ui.picBoard, ui.picBoard2}) {
    // Only the position is compared here. The board's outer size includes its border, so its size
    // is checked through contentsRect on the next line.
    EXPECT_EQ(box->pos(), QPoint(240, 40));
    EXPECT_EQ(box->contentsRect().size(), QSize(161, 289));
  }
  // The preview's geometry is 100 x 60 and its inner area is 96 x 56, so its border takes 2 pixels
  // on each side.
  EXPECT_EQ(ui.picNext->contentsRect().size(), QSize(96, 56));
  // The visible board shows the board surface and the one beneath shows the buffer surface.
  EXPECT_EQ(ui.picBoard->Shown(), w.window.BoardDC());
  EXPECT_EQ(ui.picBoard2->Shown(), w.window.BufferDC());
}

TEST(MainWindowLayout, PanelsStackOverTheGameButNeverOverTheKeyList) {
  WindowWorld w;
  const WindowControls& ui = w.ui();
  // indexOf gives -1 for a widget that is not a direct child of the client area. Such a widget
  // would fail the greater-than checks below.
  const QObjectList& order = ui.client->children();  // later children lie on top
  auto level = [&](QWidget* widget) { return order.indexOf(widget); };
  EXPECT_GT(level(ui.picBoard), level(ui.picBoard2));
  EXPECT_GT(level(ui.Frame1), level(ui.Highscore));
  // The high-score panel must lie above, and fully contain, every game control it covers.
  for (QWidget* covered : std::initializer_list<QWidget*>{ui.picBoard, ui.picBoard2, ui.picNext, ui.Label1, ui.Label2,
                                                          ui.Label3, ui.Label5, ui.Punktezahl, ui.lblLines, ui.lblLevel}) {
    EXPECT_GT(level(ui.Highscore), level(covered));
    EXPECT_TRUE(ui.Highscore->geometry().contains(covered->geometry()));
  }
  // Help ends at x = 184 and the panel starts at x = 232, so the key list stays uncovered.
  EXPECT_FALSE(ui.Highscore->geometry().intersects(ui.Help->geometry()));
}

TEST(MainWindowLayout, StartsWithHiddenPanelsBlackBoardEmptyPreviewAndZeroDisplays) {
  WindowWorld w;
  const WindowControls& ui = w.ui();
  // isVisibleTo judges visibility relative to the window, so it works even though the window is
  // never shown in this test.
  EXPECT_FALSE(ui.Highscore->isVisibleTo(&w.window));
  EXPECT_FALSE(ui.Frame1->isVisibleTo(&w.window));
  EXPECT_EQ(ui.picNext->Shown(), nullptr);
  for (QLabel* display : {ui.Punktezahl, ui.lblLines, ui.lblLevel}) EXPECT_EQ(display->text(), "0");
  EXPECT_EQ(ui.Label3->text(), "Level :");
  for (const Surface* board : {w.window.BoardDC(), w.window.BufferDC()}) {
    EXPECT_EQ(board->Width(), 161);
    EXPECT_EQ(board->Height(), 289);
    // ASSERT returns from the test at the first non-black pixel, so a wrong board gives one
    // failure rather than one per pixel.
    for (Pixel p : board->Pixels()) ASSERT_EQ(p, kBlack);
  }
  for (int place = 1; place <= 10; ++place) EXPECT_TRUE(ui.lblName[std::size_t(place)]->text().isEmpty());
}

TEST(MainWindowLayout, EachControlHasItsFontAndColours) {
  WindowWorld w;
  const WindowControls& ui = w.ui();
  struct Case {
    QWidget* control;
    int pixels;
    QFont::Weight weight;
  };
  // Points at 96 dpi: 8.25 -> 11, 9.75 -> 13, 12 -> 16, 13.5 -> 18, 15.75 -> 21, 20.25 -> 27.
  for (const Case& c : std::initializer_list<Case>{{ui.Label1, 16, QFont::Bold},
                                                    {ui.Punktezahl, 18, QFont::Normal},
                                                    {ui.Help, 13, QFont::Bold},
                                                    {ui.TitelHigh, 27, QFont::Black},
                                                    {ui.lblName[1], 11, QFont::Normal},
                                                    {ui.Label4, 21, QFont::Bold},
                                                    {ui.Label6, 11, QFont::Bold},
                                                    {ui.Label10, 16, QFont::Bold}}) {
    EXPECT_EQ(c.control->font().family(), "Liberation Sans");
    // Pixel sizes come from points times 96/72. For example, 12 points give 16 pixels and 8.25
    // points give 11.
    EXPECT_EQ(c.control->font().pixelSize(), c.pixels);
    EXPECT_EQ(c.control->font().weight(), c.weight);
  }
  EXPECT_TRUE(ui.Label4->font().italic());
  EXPECT_EQ(ui.Punktezahl->palette().color(QPalette::Window), QColor(192, 192, 192));
  // lblLines follows the application's button colour, while Punktezahl uses a fixed grey.
  EXPECT_EQ(ui.lblLines->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
  EXPECT_EQ(ui.Label10->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(ui.Label4->text(), "Dorvu Morvane Version 1.1");
  // The title's text must fit within the label's width in its own font.
  EXPECT_LE(QFontMetrics(ui.Label4->font()).horizontalAdvance(ui.Label4->text()), ui.Label4->width());
  EXPECT_EQ(ui.Command1->text(), "OK");
}

TEST(MainWindowLayout, DisplaysDrawTheirNumberWhereAnUnframedLabelDoes) {
  WindowWorld w;
  const WindowControls& ui = w.ui();
  for (QLabel* display : {ui.Punktezahl, ui.lblLines, ui.lblLevel}) {
    // The same text, font, alignment and colours, without the sunken border.
    QLabel plain(display->text());
    plain.setFont(display->font());
    plain.setAlignment(display->alignment());
    plain.setPalette(display->palette());
    plain.setAutoFillBackground(true);
    // Sizing the reference to the display's inner area makes both grabs the same size.
    plain.resize(display->contentsRect().size());
    // Only the inner area is grabbed, which leaves the sunken border out. Both images are
    // converted to one format so the comparison is of pixels alone.
    const QImage shown = display->grab(display->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    // The display's y position identifies which of the three displays differed.
    EXPECT_EQ(shown, plain.grab().toImage().convertToFormat(QImage::Format_RGB32)) << display->geometry().y();
  }
}

}  // namespace
}  // namespace kolbex::testing
