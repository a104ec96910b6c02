#pragma once
// The game module: all module-level state of one program run and the
// procedures that work on it. One object per run (and per test).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_reports.h"
#include "core/game_state.h"
#include "core/ports.h"
#include "core/score_table.h"

namespace kolbex {

// The main window's caption, which also titles the program's message boxes.
inline constexpr std::string_view kProgramTitle = "Kolbex32";

class Kolbex {
 public:
  Kolbex(Ports ports, std::string programFolder);

  // --- Module-level state ---------------------------------------------------
  GameState Game;
  GameState PrevGame;

  bool NeedPiece = false;
  bool GameOver = false;
  bool Dropping = false;
  bool Paused = false;
  std::int16_t DropRow = 0;
  double FallDelay = 0.0;
  float MusicStart = 0.0f;

  // Options.
  int StartLevel = 0;
  bool FillLines = false;
  bool SoundOn = false;

  // High-score table.
  ByPlace<std::string> HiName{};
  ByPlace<double> HiScore{};

  // --- Game set-up, loop and wait (new_game.cpp, game_loop.cpp, delay.cpp) ----
  void NewGame();
  void GameLoop();
  void Delay(double seconds);

  // --- Pieces and moves (pieces.cpp, fall.cpp, moves.cpp, rotation.cpp) -----
  void SpawnPiece();
  void MoveDown();
  void MoveLeft();
  void MoveRight();
  void RotatePiece();

  // --- Drawing (drawing.cpp) -------------------------------------------------
  void DrawBoard();
  // The 160 x 288 copy from the back buffer's (1, 1) to the visible board's (0, 0).
  void FullBoardCopy();

  // --- Lines, scoring and levels (lines.cpp) ---------------------------------
  void CheckLines();

  // --- Sound and music (sound.cpp) -------------------------------------------
  void PlayEffect(std::string_view name);
  void SendMusicCommand(std::string_view verb);

  // --- High scores (scores.cpp) ----------------------------------------------
  void LoadHighscores();
  void SaveHighscores();
  void CheckHighscore();
  void FillHighscores();

  // --- Options (options.cpp) -------------------------------------------------
  void LoadOptions();
  void SaveOptions();
  void DefaultOptions();
  // The Options command's first step: while the last LoadOptions could not
  // read the file, reads the options again as at start-up, so that the dialog
  // shows what the file holds and its OK may save over it. Where the file
  // still cannot be read, the game keeps the options and captions it had.
  void LoadUnreadOptions();

  // --- Game keys and commands of the main window (keys.cpp) ------------------
  // The window's key-down event with a Windows virtual-key code.
  void KeyDown(int keyCode);

  // The program folder, "/", then name with its '\' turned into '/'.
  std::string FullPath(std::string_view name) const;
  Ports& Outside() { return ports_; }

 private:
  // LoadOptions up to the language: sets the three options and gives the
  // start-up language's first character; false when a read failed.
  bool ReadOptions(std::string& language);

  Ports ports_;
  std::string programFolder_;
  FileReports fileReports_;
  // The high-score entries of this run whose save has not landed yet, oldest
  // first; each game's end puts them in their places again.
  std::vector<ScoreEntry> unsaved_;
};

// Windows virtual-key codes of the game keys.
constexpr int kVkClear = 12;
constexpr int kVkLeft = 37;
constexpr int kVkUp = 38;
constexpr int kVkRight = 39;
constexpr int kVkDown = 40;
constexpr int kVkP = 80;

}  // namespace kolbex
