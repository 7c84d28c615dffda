// How fast the solver explores positions on the real rules.
#include <benchmark/benchmark.h>

#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "solver/Solver.h"

namespace {

// An open room with two boxes and no targets that can be reached: the search visits
// every position (about ten thousand) before it gives up.
const char* kRoom = R"(version 4
#
Block 0 0 0 7 6 0 0 0.8 1 0 0 0 0 0 0 0
	Block 2 2 1 3 3 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 4 3 3 3 3 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 1 1 2 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0
	Wall 3 5 0 0 0
	Floor 6 5 PlayerButton
	Wall 6 4 0 0 0
	Wall 5 5 0 0 0
)";

// A box that holds a copy of the room it stands in.
const char* kSelf = R"(version 4
#
Block 0 0 0 5 5 0.6 0.8 1 1 0 0 0 0 0 0 0
	Ref 2 2 0 0 0 0 0 0 0 0 0 0 0 0 0
	Block 0 0 2 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0
	Floor 4 4 Button
	Floor 3 4 PlayerButton
	Wall 3 3 0 0 0
	Wall 4 3 0 0 0
)";

void Load(const char* text) {
  ScriptedRun::Begin("");
  Log::echo = false;
  Log::capture = false;
  World::currentLevelName = "custom_level";
  LoadLevel::Load(text);
  ScriptedRun::Settle();
}

void Explore(benchmark::State& state, const char* text) {
  Load(text);
  long long positions = 0;
  double seconds = 0;
  for (auto _ : state) {
    Solver::Result r = Solver::Solve(2000000);
    positions += r.statesExplored;
    seconds += r.seconds;
    benchmark::DoNotOptimize(r.statesSeen);
  }
  state.counters["positions"] = benchmark::Counter((double)positions / (double)state.iterations());
  state.counters["positions_per_s"] = benchmark::Counter(seconds > 0 ? (double)positions / seconds : 0);
}

void BM_SolveRoom(benchmark::State& state) { Explore(state, kRoom); }
void BM_SolveSelfContaining(benchmark::State& state) { Explore(state, kSelf); }

}  // namespace

BENCHMARK(BM_SolveRoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveSelfContaining)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
