#pragma once
// frmKolbex: the main window. It shows the game, carries the menus and keys,
// and plays the game window's part for the game module it owns.
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/kolbex.h"
#include "ui/pictures/picture_store.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace kolbex {

class OptionsDialog;
class QtMessagePump;
class RuledPanel;
class SurfaceView;

struct WindowServices {
  Clock& clock;
  RandomSource& random;
  Multimedia& media;
  std::string programFolder;
  // Null: the window's own pump on Qt's event loop.
  MessagePump* pump = nullptr;
  // Ends the program at once. Empty: leave the process with status 0.
  std::function<void()> endProgram = {};
};

// The window's controls, for whoever needs to reach them: the layout, the
// commands and the tests.
struct WindowControls {
  QWidget* client = nullptr;
  SurfaceView* picBoard = nullptr;
  SurfaceView* picBoard2 = nullptr;
  SurfaceView* picNext = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Punktezahl = nullptr;
  QLabel* lblLines = nullptr;
  QLabel* lblLevel = nullptr;
  QLabel* Help = nullptr;
  RuledPanel* Highscore = nullptr;
  QLabel* TitelHigh = nullptr;
  ByPlace<QLabel*> lblName{};
  ByPlace<QLabel*> lblScore{};
  RuledPanel* Frame1 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Picture1 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;
  QPushButton* Command1 = nullptr;

  QMenu* mnuFile = nullptr;
  QAction* mnuNewGame = nullptr;
  QAction* mnuPause = nullptr;
  QAction* mnuEndGame = nullptr;
  QAction* mnuOptions = nullptr;
  QAction* mnuLanguage = nullptr;
  QAction* mnuExit = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuInstruct = nullptr;
  QAction* mnuAbout = nullptr;
};

class MainWindow : public QMainWindow, public GameWindow {
  Q_OBJECT

 public:
  // Creates the window and runs its Load event; show() it afterwards.
  explicit MainWindow(WindowServices services);
  ~MainWindow() override;

  Kolbex& Module() { return game_; }
  const WindowControls& Controls() const { return ui_; }
  QTimer& Timer1() { return timer1_; }

  // The menu commands.
  void NewGameCommand();
  void PauseCommand();
  void EndGameCommand();
  void OptionsCommand();
  void ExitCommand();
  void InstructionsCommand();
  void AboutCommand();
  void LanguageCommand();

  void Timer1Tick();

  // GameWindow
  std::string Caption() override;
  void SetCaption(const std::string& caption) override;
  int State() override;
  void SetDisplay(Display display, const std::string& text) override;
  void ShowPreview(int pieceType) override;
  void SetMenuEnabled(MenuItem item, bool enabled) override;
  void SetHighscoreVisible(bool visible) override;
  void SetTimerEnabled(bool enabled) override;
  void SetHighscoreEntry(int place, const std::string& name, const std::string& score) override;
  void MessageBox(const std::string& text, const std::string& title) override;
  std::string InputBox(const std::string& prompt, const std::string& title) override;
  Surface* TileDC(int value) override;
  Surface* BoardDC() override { return &board_; }
  Surface* BufferDC() override { return &buffer_; }
  void SetGerman() override;
  void SetEnglish() override;
  std::string LanguageBoxText() override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildHighscorePanel();
  void BuildAboutPanel();
  void BuildMenus();
  void Load();
  void Resized();
  // Whether the key is the window's alone and goes no further.
  bool KeyPreview(QObject* receiver, QKeyEvent* key);
  bool MenuOpen() const;
  // Runs a menu command, from its key or its item.
  void RunCommand(void (MainWindow::*command)());
  OptionsDialog& Options();

  std::unique_ptr<QtMessagePump> ownPump_;
  std::function<void()> endProgram_;
  PictureStore pictures_;
  Surface board_{kBoardSurfaceWidth, kBoardSurfaceHeight};
  Surface buffer_{kBoardSurfaceWidth, kBoardSurfaceHeight};
  Kolbex game_;
  WindowControls ui_;
  QTimer timer1_;
  OptionsDialog* options_ = nullptr;
  bool closing_ = false;
};

}  // namespace kolbex
