#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/fakes/fakes.h"

namespace kolbex {
namespace {

using Log = std::vector<std::string>;

struct GameRun : ::testing::Test {
  fakes::FakeWorld world;
  Kolbex& game = world.game;
  fakes::FakeWindow& window = world.window;

  GameRun() {
    world.pump.giveUpAt = 10000;
    // Whenever the player can act, the screen shows the board as recorded.
    world.pump.onProcess = [this] { EXPECT_EQ(fakes::BoardOnScreen(window), game.Game.Board); };
  }

  // Puts a board on the record and on the screen, as a game in progress has it.
  void ShowBoard(const Board& board) {
    for (int v = 0; v < 8; ++v) game.Game.TileDC[std::size_t(v)] = window.TileDC(v);
    game.Game.BoardDC = window.BoardDC();
    game.Game.BufferDC = window.BufferDC();
    game.PrevGame = game.Game;
    game.Game.Board = board;
    game.DrawBoard();
  }

  void ScriptTypes(std::initializer_list<int> types) {
    for (int t : types) world.random.script.push_back(fakes::FakeRandom::ForType(t));
  }
  void At(double t, std::function<void()> action) { world.pump.At(t, std::move(action)); }

  Log Displays() const {
    Log shown;
    for (const std::string& line : window.log)
      if (line.starts_with("score ") || line.starts_with("lines ") || line.starts_with("level ")) shown.push_back(line);
    return shown;
  }
  std::string Effect(int n) const {
    return "effect " + game.FullPath("Sound\\Sound" + std::to_string(n) + ".wav");
  }
  // The program folder holds a blank, so the tune's path is quoted.
  std::string Tune(const std::string& verb) const {
    return "music " + verb + " \"" + game.FullPath("Sound\\Kolbex32.mid") + "\"";
  }
};

// Square pieces pile up in columns 5 and 6 until the tenth cannot spawn. The
// first is dropped from pivot row 3 and lands on row 18.
TEST_F(GameRun, AWholeGameFromSetUpToGameOver) {
  game.SoundOn = true;
  ScriptTypes({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
  At(0.75, [this] {
    EXPECT_EQ(game.Game.PieceY, 3);
    game.KeyDown(kVkDown);
  });
  window.onModal = [this] {
    EXPECT_EQ(game.Game.Running, 0);
    EXPECT_EQ(world.media.log.back(), Tune("close"));
  };

  game.NewGame();

  Board expected;
  for (int r = 1; r <= kRows; ++r) expected(5, r) = expected(6, r) = 7;
  EXPECT_EQ(game.Game.Board, expected);
  EXPECT_EQ(fakes::BoardOnScreen(window), expected);
  EXPECT_TRUE(game.GameOver);
  EXPECT_EQ(game.Game.Running, 0);
  EXPECT_EQ(game.Game.Score, 15);
  EXPECT_EQ(game.Game.Lines, 0);
  EXPECT_EQ(game.Game.PieceY, 2);
  EXPECT_FALSE(game.Dropping);
  EXPECT_EQ(game.DropRow, 0);
  EXPECT_TRUE(world.random.script.empty());
  EXPECT_EQ(world.random.seeds.size(), 2u);

  Log sounds{Tune("open"), Tune("play"), Effect(3), Effect(2)};
  for (int piece = 2; piece <= 9; ++piece) {
    for (int step = 0; step < 18 - 2 * piece; ++step) sounds.push_back(Effect(3));
    sounds.push_back(Effect(2));
  }
  sounds.push_back(Tune("close"));
  EXPECT_EQ(world.media.log, sounds);

  Log displays{"score 0", "lines 0", "level 0", "score 0", "level 0", "lines 0", "score 15"};
  for (int piece = 2; piece <= 9; ++piece) displays.insert(displays.end(), {"score 15", "level 0", "lines 0"});
  displays.insert(displays.end(), {"score 0", "lines 0", "level 0"});
  EXPECT_EQ(Displays(), displays);

  // The end sequence, with whatever the high-score check asks in between.
  Log end;
  bool over = false;
  for (const std::string& line : window.log) {
    over = over || line == "message Kolbex32: Game Over";
    if (over && !line.starts_with("input ")) end.push_back(line);
  }
  EXPECT_EQ(end, (Log{"message Kolbex32: Game Over", "menu newgame on", "menu endgame off", "menu pause off",
                      "highscore shown", "score 0", "lines 0", "level 0", "timer on"}));
}

// End Game waiting in the queue behind New Game meets the set-up game in its
// first message pass: the first piece spawns and the game ends.
TEST_F(GameRun, EndGameAtTheFirstMessagePassEndsTheGameAfterItsFirstPiece) {
  ScriptTypes({7, 2});
  At(0.0, [this] {
    EXPECT_EQ(game.Game.Running, -1);
    game.GameOver = true;
  });

  game.NewGame();

  Board expected;
  for (auto [c, r] : {std::pair{5, 1}, {6, 1}, {5, 2}, {6, 2}}) expected(c, r) = 7;
  EXPECT_EQ(game.Game.Board, expected);
  EXPECT_EQ(game.Game.Running, 0);
  EXPECT_EQ(world.clock.now, 0.0);  // no wait has passed
}

// The drop bonus is the rows the pivot fell from the first Down press.
TEST_F(GameRun, DropBonus) {
  struct Case {
    int downAtRow, bonus;
  };
  for (const Case& k : {Case{3, 14}, Case{17, 0}}) {
    SCOPED_TRACE(k.downAtRow);
    Board board;
    board(5, 18) = 2;  // the square lands with its pivot on row 17
    ShowBoard(board);
    game.Game.Score = 0;
    game.Game.Running = kTrue16;
    game.FallDelay = 0.5;
    game.DropRow = 0;
    ScriptTypes({7, 7, 7});
    const double start = world.clock.now;
    // The pivot is on row 2 + k during the wait after the first k + 1 passes.
    At(start + 0.5 * (k.downAtRow - 2) + 0.25, [this] { game.KeyDown(kVkDown); });
    At(start + 0.5 * (k.downAtRow - 2) + 0.26, [this] { game.GameOver = true; });
    window.log.clear();
    game.GameLoop();
    EXPECT_EQ(game.Game.Score, k.bonus);
    EXPECT_FALSE(game.Dropping);
    EXPECT_EQ(game.DropRow, 0);
    EXPECT_EQ(game.Game.Board(5, 16), 7);
    const Log displays = Displays();
    EXPECT_EQ(std::vector(displays.begin(), displays.begin() + 4),
              (Log{"score 0", "level 0", "lines 0", "score " + std::to_string(k.bonus)}));
  }
}

// Only rows 10 to 18 are filled, each cell with one draw and a filled cell
// with a second; the game then draws its pieces from the numbers after them.
TEST_F(GameRun, PreFillAndStartLevel) {
  game.FillLines = true;
  for (int level : {0, 4, 9}) {
    SCOPED_TRACE(level);
    game.StartLevel = level;
    game.Paused = true;
    Board expected;
    for (int c = 1; c <= kColumns; ++c) {
      for (int r = 10; r <= kRows; ++r) {
        if ((c + r) % 4 == 0) {
          const int type = (c + 2 * r) % 7 + 1;
          world.random.script.push_back((level + 0.5) / 30);
          world.random.script.push_back(fakes::FakeRandom::ForType(type));
          expected(c, r) = std::int16_t(type);
        } else {
          world.random.script.push_back((level + 1.5) / 30);
        }
      }
    }
    ScriptTypes({3, 5});
    int filled = 0;
    for (int c = 1; c <= kColumns; ++c)
      for (int r = 1; r <= kRows; ++r) filled += expected(c, r) != 0;
    // Each pre-filled block is painted once, as it comes.
    ShowBoard(Board{});
    window.bufferPaints = 0;
    At(world.clock.now, [this, filled] { EXPECT_EQ(window.bufferPaints, filled); });
    for (int c = 4; c <= 6; ++c) expected(c, 2) = 3;
    expected(6, 1) = 3;
    At(world.clock.now + 0.05, [this] { game.GameOver = true; });  // within the first wait
    window.log.clear();

    game.NewGame();

    EXPECT_EQ(game.Game.Board, expected);
    EXPECT_EQ(fakes::BoardOnScreen(window), expected);
    EXPECT_EQ(game.Game.NextPiece, 5);
    EXPECT_DOUBLE_EQ(game.FallDelay, 0.5 - 0.0472 * level);
    EXPECT_EQ(game.Game.Level, level);
    EXPECT_FALSE(game.Paused);
    EXPECT_EQ(std::vector(window.log.begin(), window.log.begin() + 3),
              (Log{"score 0", "lines 0", "level " + std::to_string(level)}));
  }
}

}  // namespace
}  // namespace kolbex
