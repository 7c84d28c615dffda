// How fast the solver explores positions on the real rules.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "solver/Solver.h"
#include "../tests/support/CustomLevel.h"

namespace {

// An open room with two boxes and no targets that can be reached: the search visits
// every position (about fifty thousand) before it gives up.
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

// A walled room of 7 x 6 cells with three boxes and no way to win: the search visits every
// position (about 2.7 million; boxes also go into the player through its infinite side).
const char* kBigRoom = R"(version 4
#
Block 0 0 0 9 8 0 0 0.8 1 0 0 0 0 0 0 0
	Wall 0 0 0 0 0
	Wall 0 1 0 0 0
	Wall 0 2 0 0 0
	Wall 0 3 0 0 0
	Wall 0 4 0 0 0
	Wall 0 5 0 0 0
	Wall 0 6 0 0 0
	Wall 0 7 0 0 0
	Wall 1 0 0 0 0
	Wall 1 7 0 0 0
	Wall 2 0 0 0 0
	Wall 2 7 0 0 0
	Wall 3 0 0 0 0
	Wall 3 7 0 0 0
	Wall 4 0 0 0 0
	Wall 4 7 0 0 0
	Wall 5 0 0 0 0
	Wall 5 7 0 0 0
	Wall 6 0 0 0 0
	Wall 6 7 0 0 0
	Wall 7 0 0 0 0
	Wall 7 7 0 0 0
	Wall 8 0 0 0 0
	Wall 8 1 0 0 0
	Wall 8 2 0 0 0
	Wall 8 3 0 0 0
	Wall 8 4 0 0 0
	Wall 8 5 0 0 0
	Wall 8 6 0 0 0
	Wall 8 7 0 0 0
	Block 4 4 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 3 3 2 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 5 5 3 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 6 3 4 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Floor 0 0 PlayerButton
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

void Explore(benchmark::State& state, const char* text) {
  Log::capture = false;
  custom::LoadText(text);
  long long positions = 0, stored = 0, bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    Solver::Limits limits;
    limits.maxPositions = 50000000;
    Solver::Result r = Solver::Solve(limits);
    positions += r.statesExplored;
    stored += r.statesSeen;
    bytes += r.bytes;
    seconds += r.seconds;
    benchmark::DoNotOptimize(r.statesSeen);
  }
  state.counters["positions"] = benchmark::Counter((double)positions / (double)state.iterations());
  state.counters["positions_per_s"] = benchmark::Counter(seconds > 0 ? (double)positions / seconds : 0);
  state.counters["bytes_per_position"] = benchmark::Counter(stored > 0 ? (double)bytes / (double)stored : 0);
}

// The hint's use: slices of at most a millisecond between frames on the largest shipped
// search, each saving and restoring the game's world. Reports the longest slice.
void BM_HintSlices(benchmark::State& state) {
  ScriptedRun::Begin("");
  Log::echo = false;
  Log::capture = false;
  std::string error;
  ScriptedRun::Open("packing", error);
  ScriptedRun::Settle();
  double longest = 0;
  long long slices = 0;
  for (auto _ : state) {
    Solver::Search search;
    search.Begin();
    while (true) {
      auto t0 = std::chrono::steady_clock::now();
      Solver::Status s = search.Advance(0, 0.001);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      longest = std::max(longest, ms);
      ++slices;
      if (s != Solver::Status::Running) break;
    }
  }
  state.counters["longest_slice_ms"] = benchmark::Counter(longest);
  state.counters["slices"] = benchmark::Counter((double)slices / (double)state.iterations());
}

void BM_SolveRoom(benchmark::State& state) { Explore(state, kRoom); }
void BM_SolveBigRoom(benchmark::State& state) { Explore(state, kBigRoom); }
void BM_SolveSelfContaining(benchmark::State& state) { Explore(state, kSelf); }

}  // namespace

BENCHMARK(BM_SolveRoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveBigRoom)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SolveSelfContaining)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HintSlices)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
