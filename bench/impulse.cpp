// The cost of one player impulse, turn completion included (performing the turn, the win
// check and the exit previews), on worlds that stress the chain rules. Each timed impulse
// is undone, untimed, so that every iteration starts from the same position.

#include <benchmark/benchmark.h>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "turns/UndoManager.h"
#include "ui/SaveFile.h"
#include "../tests/support/HandBuiltWorld.h"

namespace {

void Begin() {
  static bool started = false;
  if (!started) {
    Log::echo = false;
    ScriptedRun::Begin("");
    SaveFile::writesEnabled = false;
    started = true;
  }
  Log::capture = false;
  hand::ResetWorld();
}

using hand::Box;
using hand::Finish;
using hand::NewLevel;
using hand::Player;
using hand::Root;
using hand::Solid;

void TimeImpulses(benchmark::State& state, int dx, int dy) {
  Block* p = World::FindPlayerBlock();
  for (auto _ : state) {
    bool moved = Movement::Impulse(p, dx, dy);
    benchmark::DoNotOptimize(moved);
    state.PauseTiming();
    if (moved) UndoManager::Undo();
    p = World::FindPlayerBlock();
    state.ResumeTiming();
  }
}

// The player pushes a row of boxes that has room at its end.
void BM_PushRow(benchmark::State& state) {
  Begin();
  int n = (int)state.range(0);
  Level* r = Root(n + 3, 1);
  Player(Box(r, 0, 0, nullptr));
  for (int i = 0; i < n; ++i) Solid(r, 1 + i, 0);
  Finish();
  TimeImpulses(state, 1, 0);
}
BENCHMARK(BM_PushRow)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// A row that cannot go on enters a second view of its own level and comes back round to
// the player: every block of the cycle moves.
void BM_Cycle(benchmark::State& state) {
  Begin();
  int n = (int)state.range(0);
  Level* r = Root(n + 3, 1);
  Player(Box(r, 0, 0, nullptr));
  for (int i = 0; i < n; ++i) Solid(r, 1 + i, 0);
  Box(r, n + 1, 0, r);
  Box(r, n + 2, 0, nullptr);
  Finish();
  TimeImpulses(state, 1, 0);
}
BENCHMARK(BM_Cycle)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// A row longer than the move stack allows: cut by the guard, a bump.
void BM_RunawayRow(benchmark::State& state) {
  Begin();
  int n = 250;
  Level* r = Root(n + 2, 1);
  Player(Box(r, 0, 0, nullptr));
  for (int i = 0; i < n; ++i) Solid(r, 1 + i, 0);
  Finish();
  TimeImpulses(state, 1, 0);
}
BENCHMARK(BM_RunawayRow)->Unit(benchmark::kMicrosecond);

// The player leaves many nested levels at once, then its outermost level, which lies in
// itself: the repetition is unwound and the player goes into the infinite zone.
void BM_DeepInfiniteExit(benchmark::State& state) {
  Begin();
  int depth = (int)state.range(0);
  Level* outer = NewLevel(3, 3);
  Box(outer, 0, 1, outer);
  Level* at = outer;
  for (int i = 0; i < depth; ++i) {
    Level* l = NewLevel(2, 2);
    Box(at, 0, 0, l);
    at = l;
  }
  Player(Box(at, 0, 0, nullptr));
  Finish();
  TimeImpulses(state, -1, 0);
}
BENCHMARK(BM_DeepInfiniteExit)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

// Every infinite exit leads back out the same way: all twenty exit tries are used up.
void BM_ExhaustedInfiniteExits(benchmark::State& state) {
  Begin();
  Level* l = NewLevel(3, 21);
  Box(l, 0, 0, l);
  Player(Box(l, 0, 20, nullptr));
  for (int i = 0; i < 19; ++i) {
    Block* b = Box(l, 0, 1 + i, l);
    b->IsSomeInfExitBlock = true;
    l->infExitBlocks.push_back(b);
  }
  l->infExitBlockSet = true;
  Finish();
  TimeImpulses(state, -1, 0);
}
BENCHMARK(BM_ExhaustedInfiniteExits)->Unit(benchmark::kMicrosecond);

// Nested rows whose failed pushes are all retried by entering: the search is cut off by
// the step limit of one attempt (a pathological level, for reference).
void BM_SearchCutByStepLimit(benchmark::State& state) {
  Begin();
  const int n = 8, depth = 10;
  std::vector<Level*> l{Root(n + 1, 1)};
  for (int k = 1; k <= depth; ++k) l.push_back(Root(n + 1, 1));
  Player(Box(l[0], 0, 0, nullptr));
  for (int k = 0; k < depth; ++k) {
    for (int i = k == 0 ? 1 : 0; i < n; ++i) Box(l[(size_t)k], i, 0, l[(size_t)k + 1]);
    Box(l[(size_t)k], n, 0, nullptr);
  }
  for (int i = 0; i <= n; ++i) Box(l[depth], i, 0, nullptr);
  Finish();
  TimeImpulses(state, 1, 0);
}
BENCHMARK(BM_SearchCutByStepLimit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
