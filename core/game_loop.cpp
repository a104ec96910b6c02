#include <string>

#include "core/kolbex.h"
#include "core/pieces.h"
#include "core/random_piece.h"

namespace kolbex {

namespace {

void ShowCounters(GameWindow& window, const GameState& game) {
  window.SetDisplay(Display::Score, std::to_string(game.Score));
  window.SetDisplay(Display::Level, std::to_string(game.Level));
  window.SetDisplay(Display::Lines, std::to_string(game.Lines));
}

}  // namespace

void Kolbex::GameLoop() {
  Ports& out = Outside();
  GameWindow& window = out.window;

  if (SoundOn) {
    SendMusicCommand("open ");
    SendMusicCommand("play ");
    MusicStart = out.clock.Now();
  }
  // Cleared before the first message pass, so that an End Game command that
  // waited there behind New Game ends this game instead of being lost.
  GameOver = false;
  out.pump.ProcessPending();
  out.random.Reseed(out.clock.Now());
  NeedPiece = true;
  Game.NextPiece = RandomPieceType(out.random);

  do {
    PrevGame = Game;
    if (NeedPiece) {
      Game.PieceType = Game.NextPiece;
      Game.NextPiece = RandomPieceType(out.random);
      const Placement spawn = SpawnPlacement(Game.PieceType);
      Game.PieceX = std::int16_t(spawn.x);
      Game.PieceY = std::int16_t(spawn.y);
      Game.PieceRot = std::int16_t(spawn.state);
      SpawnPiece();
      window.ShowPreview(Game.NextPiece);
      NeedPiece = false;
    } else {
      MoveDown();
    }
    DrawBoard();

    if (NeedPiece) {
      CheckLines();
      ShowCounters(window, Game);
    }

    if (!Dropping) {
      Delay(FallDelay);
    } else if (NeedPiece) {
      // The dropped piece has landed: the bonus is the rows its pivot fell
      // since the first Down press.
      Dropping = false;
      if (DropRow != 0) {
        Game.Score += Game.PieceY - DropRow;
        window.SetDisplay(Display::Score, std::to_string(Game.Score));
        DropRow = 0;
      }
    }
  } while (!GameOver);

  Game.Running = 0;
  if (SoundOn) SendMusicCommand("close ");
  window.MessageBox("Game Over", std::string(kProgramTitle));
  CheckHighscore();
  window.SetMenuEnabled(MenuItem::NewGame, true);
  window.SetMenuEnabled(MenuItem::EndGame, false);
  window.SetMenuEnabled(MenuItem::Pause, false);
  window.SetHighscoreVisible(true);
  window.SetDisplay(Display::Score, "0");
  window.SetDisplay(Display::Lines, "0");
  window.SetDisplay(Display::Level, "0");
  window.SetTimerEnabled(true);
}

}  // namespace kolbex
