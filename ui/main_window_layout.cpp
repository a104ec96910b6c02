// Where every control of the main window sits and how it looks.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <tuple>
#include <utility>

#include "ui/fonts.h"
#include "ui/languages.h"
#include "ui/main_window.h"
#include "ui/window_widgets.h"

namespace kolbex {

namespace {

const QColor kGrey(128, 128, 128);
const QColor kLightGrey(192, 192, 192);

QColor SystemColour(QPalette::ColorRole role) { return QApplication::palette().color(role); }

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

void SetFill(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QRect place, const QFont& font, QColor colour,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(place);
  label->setFont(font);
  label->setAlignment(align);
  label->setTextFormat(Qt::PlainText);
  SetTextColour(label, colour);
  return label;
}

QLabel* MakeDisplay(QWidget* parent, QRect place, QColor background, QColor text) {
  QLabel* label =
      MakeLabel(parent, "0", place, UiFont(13.5, QFont::Normal), text, Qt::AlignHCenter | Qt::AlignTop);
  label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  // A framed label would indent its text from the border; the number sits
  // at the top of the inner area as on an unframed label.
  label->setIndent(0);
  SetFill(label, background);
  return label;
}

// While the menu bar is walked with the keyboard, its active title is drawn as
// active, as it is while its drop-down is open; the toolkit's own style draws it
// as active only then, so a lone Alt would change nothing on screen.
class MenuBarStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && (option->state & State_Selected) && widget && widget->hasFocus()) {
      if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem active = *item;
        active.state |= State_Sunken;
        QProxyStyle::drawControl(element, &active, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// A menu caption with its first letter as the access key.
QString WithAccessKey(const QString& caption) { return "&" + caption; }

QAction* MakeItem(QMenu* menu, const QString& caption, Qt::Key key, bool enabled = true) {
  QAction* item = menu->addAction(caption);
  item->setShortcut(QKeySequence(key));
  item->setEnabled(enabled);
  return item;
}

}  // namespace

void MainWindow::BuildControls() {
  auto* client = new ClientArea(this, pictures_.Background());
  client->setFixedSize(567, 367);
  client->setFont(UiFont(8.25, QFont::Bold));
  setCentralWidget(client);
  ui_.client = client;
  // The client area holds the keyboard focus whenever no menu has it: the menu
  // bar hands the focus back to it when its keyboard navigation ends, and a
  // click into the window takes it back from the menu bar.
  client->setFocusPolicy(Qt::StrongFocus);
  client->setFocus();

  // A fixed single border of two pixels around the board's surface; the back
  // buffer lies beneath the visible board and is never seen.
  for (auto* box : {&ui_.picBoard2, &ui_.picBoard}) {
    *box = new SurfaceView(client, box == &ui_.picBoard ? &board_ : &buffer_);
    (*box)->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    (*box)->setGeometry(240, 40, kBoardSurfaceWidth + 4, kBoardSurfaceHeight + 4);
  }
  // The board is redrawn at every fall step; it covers all its pixels, so
  // nothing beneath it needs painting again.
  ui_.picBoard->setAttribute(Qt::WA_OpaquePaintEvent);

  ui_.picNext = new SurfaceView(client);
  ui_.picNext->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  ui_.picNext->setGeometry(440, 64, 100, 60);
  SetFill(ui_.picNext, kLightGrey);

  // The captions as designed, in German, until Load puts a caption set in place.
  const QFont caption = UiFont(12, QFont::Bold);
  ui_.Label1 = MakeLabel(client, GermanCaptions().label1, {416, 40, 89, 17}, caption, Qt::black);
  ui_.Label2 = MakeLabel(client, "Punkte :", {416, 136, 109, 17}, caption, Qt::black);
  ui_.Punktezahl = MakeDisplay(client, {440, 160, 100, 28}, kLightGrey, SystemColour(QPalette::ButtonText));
  ui_.Label5 = MakeLabel(client, "Linien :", {416, 200, 125, 17}, caption, Qt::black);
  ui_.lblLines = MakeDisplay(client, {440, 224, 100, 28}, SystemColour(QPalette::Button), Qt::black);
  ui_.Label3 = MakeLabel(client, "Level :", {416, 264, 109, 17}, caption, Qt::black);
  ui_.lblLevel = MakeDisplay(client, {440, 288, 100, 28}, SystemColour(QPalette::Button), Qt::black);

  ui_.Help = MakeLabel(client, "Label", {16, 112, 169, 241}, UiFont(9.75, QFont::Bold),
                       SystemColour(QPalette::ButtonText));
  ui_.Help->setWordWrap(true);

  BuildHighscorePanel();
  BuildAboutPanel();
  BuildMenus();

  // Only the client area has a fixed size; the window wraps it and its menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  // The window has its size and place before it loads: the options dialog,
  // which the start may load, centres itself over them. It opens in the
  // middle of the screen.
  adjustSize();
  QRect place = frameGeometry();
  place.moveCenter(screen()->availableGeometry().center());
  move(place.topLeft());
}

void MainWindow::BuildHighscorePanel() {
  auto* panel = new RuledPanel(ui_.client, kGrey);
  panel->setGeometry(232, 24, 313, 321);
  ui_.Highscore = panel;

  QFont boldest = UiFont(20.25, QFont::Black);
  ui_.TitelHigh = MakeLabel(panel, "HIGHSCORE", {8, 16, 289, 33}, boldest, SystemColour(QPalette::WindowText),
                            Qt::AlignHCenter | Qt::AlignTop);

  for (int y : {56, 304}) {
    panel->AddRule({QLine(16, y, 288, y), 5, SystemColour(QPalette::Button)});
    panel->AddRule({QLine(16, y, 288, y), 3, kGrey});
  }

  const QFont entry = UiFont(8.25, QFont::Normal);
  for (int place = 1; place <= kHighscorePlaces; ++place) {
    const int y = 64 + 24 * (place - 1);
    for (auto [labels, x, width] : {std::tuple{&ui_.lblName, 24, 185}, std::tuple{&ui_.lblScore, 216, 65}}) {
      QLabel* label = MakeLabel(panel, "", {x, y, width, 17}, entry, SystemColour(QPalette::ButtonText),
                                Qt::AlignHCenter | Qt::AlignTop);
      SetFill(label, SystemColour(QPalette::Button));
      (*labels)[std::size_t(place)] = label;
    }
  }
  panel->hide();
}

void MainWindow::BuildAboutPanel() {
  auto* panel = new RuledPanel(ui_.client, kGrey);
  panel->setGeometry(232, 24, 313, 321);
  ui_.Frame1 = panel;

  const QColor text = SystemColour(QPalette::ButtonText);
  const QFont windowFont = UiFont(8.25, QFont::Bold);
  // In this face the title runs a few pixels wider than its label and would
  // wrap, cutting off "1.1"; a hair less letter spacing keeps it on one line.
  QFont title = UiFont(15.75, QFont::Bold, true);
  title.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
  ui_.Label4 = MakeLabel(panel, "Dorvu Morvane Version 1.1", {24, 24, 265, 33}, title, text,
                         Qt::AlignHCenter | Qt::AlignTop);

  const QColor rule = SystemColour(QPalette::WindowText);
  for (int y : {56, 112, 192}) panel->AddRule({QLine(24, y, 280, y), 1, rule});

  ui_.Picture1 = new QLabel(panel);
  ui_.Picture1->setGeometry(24, 72, 32, 32);
  ui_.Picture1->setPixmap(QPixmap::fromImage(ImageOf(pictures_.Icon()).copy()));
  SetFill(ui_.Picture1, kGrey);

  ui_.Label6 = MakeLabel(panel, "Kolbex32 for the Linux desktop", {72, 72, 209, 17}, windowFont, text);
  ui_.Label7 = MakeLabel(panel, "Made by the Kolbex32 team", {72, 88, 209, 17}, windowFont, text);
  for (QLabel* credit : {ui_.Label6, ui_.Label7}) credit->setWordWrap(true);

  // Link-style labels; clicking them does nothing.
  const QFont link = UiFont(12, QFont::Bold);
  const QColor blue(0, 0, 255);
  const auto centred = Qt::AlignHCenter | Qt::AlignTop;
  ui_.Label10 = MakeLabel(panel, "Kolbex32 project page", {24, 200, 257, 17}, link, blue, centred);
  ui_.Label11 = MakeLabel(panel, "Write to the team", {24, 224, 257, 17}, link, blue, centred);

  ui_.Command1 = new QPushButton("OK", panel);
  ui_.Command1->setGeometry(120, 288, 73, 25);
  // Keys stay with the window; Enter and Escape press the button through it.
  ui_.Command1->setFocusPolicy(Qt::NoFocus);
  connect(ui_.Command1, &QPushButton::clicked, ui_.Frame1, &QWidget::hide);
  panel->hide();
}

void MainWindow::BuildMenus() {
  // As designed, in German and with access keys, until Load puts a caption set
  // in place; Pause and Exit keep theirs.
  const CaptionSet& german = GermanCaptions();
  QMenu* file = menuBar()->addMenu(WithAccessKey(german.mnuFile));
  ui_.mnuFile = file;
  ui_.mnuNewGame = MakeItem(file, WithAccessKey(german.mnuNewGame), Qt::Key_F1);
  ui_.mnuPause = MakeItem(file, "&Pause", Qt::Key_F2, false);
  ui_.mnuEndGame = MakeItem(file, WithAccessKey(german.mnuEndGame), Qt::Key_F3, false);
  file->addSeparator();
  ui_.mnuOptions = MakeItem(file, WithAccessKey(german.mnuOptions), Qt::Key_F4);
  ui_.mnuLanguage = MakeItem(file, "&Sprache", Qt::Key_F8);
  file->addSeparator();
  ui_.mnuExit = MakeItem(file, "E&xit", Qt::Key_F5);

  QMenu* help = menuBar()->addMenu(WithAccessKey(german.mnuHelp));
  ui_.mnuHelp = help;
  ui_.mnuInstruct = MakeItem(help, WithAccessKey(german.mnuInstruct), Qt::Key_F6);
  help->addSeparator();
  ui_.mnuAbout = MakeItem(help, QString::fromUtf8("&Über ..."), Qt::Key_F7);

  const std::pair<QAction*, void (MainWindow::*)()> commands[] = {
      {ui_.mnuNewGame, &MainWindow::NewGameCommand}, {ui_.mnuPause, &MainWindow::PauseCommand},
      {ui_.mnuEndGame, &MainWindow::EndGameCommand}, {ui_.mnuOptions, &MainWindow::OptionsCommand},
      {ui_.mnuLanguage, &MainWindow::LanguageCommand}, {ui_.mnuExit, &MainWindow::ExitCommand},
      {ui_.mnuInstruct, &MainWindow::InstructionsCommand}, {ui_.mnuAbout, &MainWindow::AboutCommand}};
  for (auto [item, command] : commands)
    connect(item, &QAction::triggered, this, [this, command] { RunCommand(command); });

  // The menu bar shows where its keyboard navigation stands.
  auto* style = new MenuBarStyle(QStyleFactory::create(menuBar()->style()->name()));
  style->setParent(menuBar());
  menuBar()->setStyle(style);
}

}  // namespace kolbex
