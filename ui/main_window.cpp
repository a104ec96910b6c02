#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "ui/boxes.h"
#include "ui/fonts.h"
#include "ui/game_keys.h"
#include "ui/languages.h"
#include "ui/options_dialog.h"
#include "ui/qt_pump.h"
#include "ui/qt_text.h"
#include "ui/window_widgets.h"

namespace kolbex {

namespace {

QString BoxText(const std::string& text) { return WithPlainLineBreaks(FromUtf8(text)); }

void EndProcess() {
  std::fflush(nullptr);
  std::_Exit(0);
}

// The preview caption tells which caption set the window shows.
bool Shows(const WindowControls& ui, const CaptionSet& set) { return ui.Label1->text() == set.label1; }

MessagePump& ChoosePump(const WindowServices& services, std::unique_ptr<QtMessagePump>& own) {
  if (services.pump) return *services.pump;
  own = std::make_unique<QtMessagePump>();
  return *own;
}

}  // namespace

MainWindow::MainWindow(WindowServices services)
    : endProgram_(services.endProgram ? services.endProgram : EndProcess),
      game_(Ports{services.clock, ChoosePump(services, ownPump_), services.random, services.media, *this},
            services.programFolder) {
  setWindowTitle(FromUtf8(kProgramTitle));
  // Every window of the program, the options dialog too, carries the icon.
  const QIcon icon(QPixmap::fromImage(ImageOf(pictures_.Icon()).copy()));
  QApplication::setWindowIcon(icon);
  setWindowIcon(icon);
  // Menus, the options dialog and the message boxes look the same on every
  // machine, whatever its own default font.
  QApplication::setFont(DefaultFont());
  BuildControls();
  // The board shows each copy at once, also the rows of a drop, which
  // happen while no events are processed.
  board_.onChanged = [this] { ui_.picBoard->repaint(); };

  timer1_.setInterval(5800);
  connect(&timer1_, &QTimer::timeout, this, &MainWindow::Timer1Tick);
  timer1_.start();

  // The window sees every key before the control that has the focus.
  qApp->installEventFilter(this);
  Load();
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::Load() {
  // The pictures were drawn with the window; the preview starts empty.
  ShowPreview(0);
  game_.LoadHighscores();
  game_.LoadOptions();
}

// --- Window events -----------------------------------------------------------

bool MainWindow::event(QEvent* event) {
  // Activate: the board shows again when the window gets the focus back.
  if (event->type() == QEvent::WindowActivate && game_.Game.BoardDC) game_.FullBoardCopy();
  return QMainWindow::event(event);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) Resized();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Resized();
}

void MainWindow::Resized() {
  // Coming back from the taskbar pauses a running game; minimising does not.
  if (State() == kNormal && game_.Game.Running) game_.Paused = true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_) return;
  closing_ = true;
  // The keys still queued are handled here, but from now on no command runs:
  // the program ends once they are through.
  game_.Outside().pump.ProcessPending();
  if (game_.SoundOn) game_.SendMusicCommand("close ");
  // Leaves at once, also from inside a running game's loop: nothing after
  // this point of the game runs and nothing is saved.
  endProgram_();
  event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && KeyPreview(watched, static_cast<QKeyEvent*>(event))) return true;
  return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::MenuOpen() const {
  // A drop-down shows, or the menu bar is being walked with the keyboard.
  return QApplication::activePopupWidget() || (menuBar()->hasFocus() && menuBar()->activeAction());
}

void MainWindow::RunCommand(void (MainWindow::*command)()) {
  // Closing handles the keys still queued behind it; none of their commands
  // may start a game or open anything that would hold the end up.
  if (closing_) return;
  // The command first ends the menu bar's keyboard navigation, so that the
  // keys typed after it reach the game again. The bar holds the focus only
  // while it is walked, and leaves the walk when it loses the focus, as on a
  // click into the window.
  if (menuBar()->hasFocus()) ui_.client->setFocus();
  (this->*command)();
}

bool MainWindow::KeyPreview(QObject* receiver, QKeyEvent* key) {
  if (MenuOpen()) return false;
  // A key that no one takes travels up to the parents, past this filter each
  // time; only its first receiver in this window counts.
  QWidget* first = QApplication::focusWidget();
  if (!first || first->window() != this) first = this;
  if (receiver != first) return false;

  // A key the window acts on goes no further: a menu bar holding the focus
  // would otherwise start walking its menus with it.
  if (const int code = GameKeyCode(key->key())) {
    game_.KeyDown(code);
    return true;
  }
  const bool confirms = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
  if (!confirms || !ui_.Frame1->isVisibleTo(this)) return false;
  ui_.Command1->click();
  return true;
}

void MainWindow::Timer1Tick() {
  if (ui_.Highscore->isVisibleTo(this)) {
    ui_.Highscore->hide();
  } else {
    ui_.Highscore->show();
    game_.FillHighscores();
  }
}

// --- Commands ----------------------------------------------------------------

void MainWindow::NewGameCommand() {
  if (!ui_.mnuNewGame->isEnabled()) return;
  SetMenuEnabled(MenuItem::NewGame, false);
  SetMenuEnabled(MenuItem::EndGame, true);
  SetMenuEnabled(MenuItem::Pause, true);
  SetTimerEnabled(false);
  SetHighscoreVisible(false);
  // The game runs inside this command, which returns when the game is over.
  // Keys and commands already queued behind it thus meet the set-up game in
  // its first message pass.
  game_.NewGame();
}

void MainWindow::PauseCommand() { game_.Paused = !game_.Paused; }

void MainWindow::EndGameCommand() { game_.GameOver = true; }

void MainWindow::OptionsCommand() {
  if (game_.Game.Running) game_.Paused = true;
  game_.LoadUnreadOptions();
  Options().Run(Shows(ui_, EnglishCaptions()));
}

void MainWindow::ExitCommand() { close(); }

void MainWindow::InstructionsCommand() {
  // The key list is always on screen; the command only pauses.
  if (game_.Game.Running) game_.Paused = true;
}

void MainWindow::AboutCommand() {
  if (game_.Game.Running) game_.Paused = true;
  ui_.Frame1->show();
}

void MainWindow::LanguageCommand() {
  if (Shows(ui_, GermanCaptions())) {
    SetEnglish();
  } else {
    SetGerman();
  }
}

OptionsDialog& MainWindow::Options() {
  if (!options_) options_ = new OptionsDialog(game_, this);
  return *options_;
}

// --- The game window's members ------------------------------------------------

std::string MainWindow::Caption() { return windowTitle().toStdString(); }

void MainWindow::SetCaption(const std::string& caption) { setWindowTitle(FromUtf8(caption)); }

int MainWindow::State() { return isMinimized() ? kMinimised : kNormal; }

void MainWindow::SetDisplay(Display display, const std::string& text) {
  QLabel* label = display == Display::Score ? ui_.Punktezahl : display == Display::Lines ? ui_.lblLines : ui_.lblLevel;
  label->setText(FromUtf8(text));
}

void MainWindow::ShowPreview(int pieceType) {
  ui_.picNext->SetSurface(pieceType >= 1 && pieceType <= 7 ? &pictures_.Preview(pieceType) : nullptr);
}

void MainWindow::SetMenuEnabled(MenuItem item, bool enabled) {
  QAction* action = item == MenuItem::NewGame ? ui_.mnuNewGame : item == MenuItem::Pause ? ui_.mnuPause : ui_.mnuEndGame;
  action->setEnabled(enabled);
}

void MainWindow::SetHighscoreVisible(bool visible) { ui_.Highscore->setVisible(visible); }

void MainWindow::SetTimerEnabled(bool enabled) {
  // Enabling always starts a full interval.
  if (enabled) {
    timer1_.start();
  } else {
    timer1_.stop();
  }
}

void MainWindow::SetHighscoreEntry(int place, const std::string& name, const std::string& score) {
  if (place < 1 || place > kHighscorePlaces) return;
  ui_.lblName[std::size_t(place)]->setText(FromUtf8(name));
  ui_.lblScore[std::size_t(place)]->setText(FromUtf8(score));
}

void MainWindow::MessageBox(const std::string& text, const std::string& title) {
  ShowMessage(this, FromUtf8(title), BoxText(text));
}

std::string MainWindow::InputBox(const std::string& prompt, const std::string& title) {
  QInputDialog box(this);
  box.setWindowTitle(FromUtf8(title));
  box.setMinimumWidth(TitleBarWidth(box.windowTitle()));
  box.setLabelText(BoxText(prompt));
  box.setTextValue("");
  if (box.exec() != QDialog::Accepted) return "";
  return box.textValue().toStdString();
}

Surface* MainWindow::TileDC(int value) { return value >= 0 && value <= 7 ? &pictures_.Tile(value) : nullptr; }

namespace {

void Apply(const CaptionSet& set, const WindowControls& ui) {
  ui.Label1->setText(set.label1);
  ui.Label2->setText(set.label2);
  ui.Label5->setText(set.label5);
  ui.mnuFile->setTitle(set.mnuFile);
  ui.mnuNewGame->setText(set.mnuNewGame);
  ui.mnuEndGame->setText(set.mnuEndGame);
  ui.mnuOptions->setText(set.mnuOptions);
  ui.mnuInstruct->setText(set.mnuInstruct);
  ui.mnuAbout->setText(set.mnuAbout);
  ui.mnuHelp->setTitle(set.mnuHelp);
  ui.mnuLanguage->setText(set.mnuLanguage);
  ui.Help->setText(WithPlainLineBreaks(set.help));
}

}  // namespace

void MainWindow::SetGerman() { Apply(GermanCaptions(), ui_); }

void MainWindow::SetEnglish() { Apply(EnglishCaptions(), ui_); }

std::string MainWindow::LanguageBoxText() { return Options().LanguageText().toStdString(); }

}  // namespace kolbex
