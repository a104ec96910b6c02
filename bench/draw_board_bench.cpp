// The cost of one board redraw: the changed tiles into the back buffer, then
// the whole board onto the visible picture.
#include <benchmark/benchmark.h>

#include "tests/fakes/fakes.h"

namespace {

using kolbex::fakes::FakeWorld;

// Game and PrevGame differ in `changed` cells; swapping the two boards after
// each redraw keeps exactly that many cells to paint.
void DrawBoard(benchmark::State& state) {
  FakeWorld world;
  kolbex::Kolbex& game = world.game;
  for (int v = 0; v < 8; ++v) game.Game.TileDC[std::size_t(v)] = world.window.TileDC(v);
  game.Game.BoardDC = world.window.BoardDC();
  game.Game.BufferDC = world.window.BufferDC();

  const int changed = int(state.range(0));
  for (int i = 0; i < changed; ++i)
    game.Game.Board(1 + i % kolbex::kColumns, 1 + i / kolbex::kColumns) = std::int16_t(1 + i % 7);
  game.PrevGame = game.Game;
  game.PrevGame.Board = kolbex::Board{};

  for (auto _ : state) {
    game.DrawBoard();
    std::swap(game.Game.Board, game.PrevGame.Board);
    benchmark::DoNotOptimize(world.window.board.Data());
  }
  state.counters["tiles"] = changed;
}

BENCHMARK(DrawBoard)->Arg(8)->Arg(180)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
