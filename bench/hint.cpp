// The hint's search between frames: the longest single slice it takes from a frame (the
// goal is under 2 ms, so the game keeps its frame rate while it thinks), and how long the
// player waits for a hint on the hardest shipped puzzle, in frames at 60 Hz and seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "solver/Solver.h"
#include "ui/Hint.h"

namespace {

// The shipped puzzle whose whole search is the largest.
constexpr const char* kHardest = "packing";

void Open(const char* level) {
  ScriptedRun::Begin("");
  Log::echo = false;
  Log::capture = false;
  std::string err;
  ScriptedRun::Open(level, err);
  ScriptedRun::Settle();
}

void HintOnHardestPuzzle(benchmark::State& state) {
  Open(kHardest);
  double longest = 0, frames = 0, searchSeconds = 0, wallSeconds = 0, longestFrame = 0;
  long long framesOver2ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Hint::Reset();
    Hint::longestSlice = 0;
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    Hint::Request();
    int n = 0;
    double inSlices = 0;
    while (Hint::Searching() && n < 60 * 600) {
      auto f0 = std::chrono::steady_clock::now();
      ScriptedRun::Frame();
      double f = std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
      inSlices += f;
      longestFrame = std::max(longestFrame, f);
      if (f > 0.002) framesOver2ms += 1;
      ++n;
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    frames += n;
    searchSeconds += inSlices;
    longest = std::max(longest, Hint::longestSlice);
    benchmark::DoNotOptimize(Hint::move);
  }
  double it = (double)state.iterations();
  state.counters["longest_slice_ms"] = benchmark::Counter(longest * 1000);
  state.counters["longest_frame_ms"] = benchmark::Counter(longestFrame * 1000);
  state.counters["frames_over_2ms"] = benchmark::Counter((double)framesOver2ms / it);
  state.counters["slice_budget_ms"] = benchmark::Counter(Hint::sliceSeconds * 1000);
  state.counters["frames_to_hint"] = benchmark::Counter(frames / it);
  state.counters["seconds_to_hint_at_60Hz"] = benchmark::Counter(frames / it / 60);
  state.counters["cpu_seconds_in_frames"] = benchmark::Counter(searchSeconds / it);
  state.counters["whole_search_seconds"] = benchmark::Counter(wallSeconds / it);
  state.SetLabel(std::string(kHardest) + " -> " + Hint::DumpWord());
}
BENCHMARK(HintOnHardestPuzzle)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole search at once, for comparison: what the slices add up to.
void SolveHardestPuzzleAtOnce(benchmark::State& state) {
  Open(kHardest);
  for (auto _ : state) {
    Solver::Result r = Solver::Solve(2000000);
    benchmark::DoNotOptimize(r.solution);
  }
}
BENCHMARK(SolveHardestPuzzleAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
