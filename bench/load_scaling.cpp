// How the loader's time grows with hostile sizes: sign texts full of escapes, and thousands
// of references to one level (each also marked as its exit block). Both must grow linearly:
// each run reports its time per escape or per reference, and the fitted complexity.
#include <benchmark/benchmark.h>

#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"

namespace {

void Start() {
  static const bool started = [] {
    ScriptedRun::Begin("");
    Log::echo = false;
    Log::capture = false;
    return true;
  }();
  (void)started;
}

void LoadTimed(benchmark::State& state, const std::string& text, double units) {
  Start();
  for (auto _ : state) {
    World::currentLevelName = "custom_level";
    LoadLevel::Load(text);
    benchmark::DoNotOptimize(World::blocks.size());
  }
  state.SetComplexityN((int64_t)units);
  // Seconds per escape or reference: flat across the sizes when the growth is linear.
  state.counters["time_per_unit"] = benchmark::Counter(
      (double)state.iterations() * units, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A sign of N escapes ("\n", "\\" and "_" in turn).
void BM_SignEscapes(benchmark::State& state) {
  const int n = (int)state.range(0);
  std::string sign;
  for (int i = 0; i < n; ++i) sign += (i % 3 == 0) ? "\\n" : (i % 3 == 1 ? "_" : "\\\\");
  const std::string text = "version 4\n#\nBlock 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0\n"
                           "\tBlock 1 1 1 1 1 0.5 1 1 1 0 1 0 0 0 0 0\n\tFloor 4 4 Info " + sign + "\n";
  LoadTimed(state, text, n);
}
BENCHMARK(BM_SignEscapes)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Unit(benchmark::kMillisecond)->Complexity();

// N references to one 1x1 level in a room of cells, every other one marked as exit block.
void BM_References(benchmark::State& state) {
  const int n = (int)state.range(0);
  const int side = 320;
  std::string text = "version 4\n#\nBlock 0 0 2 1 1 0.3 1 1 1 0 0 0 0 0 0 0\nBlock 0 0 0 " + std::to_string(side) + " " +
                     std::to_string(side) + " 0 0 0.8 1 0 0 0 0 0 0 0\n\tBlock 0 0 1 1 1 0.5 1 1 1 0 1 0 0 0 0 0\n";
  for (int i = 0; i < n; ++i) {
    int cell = i + 1;
    text += "\tRef " + std::to_string(cell / side) + " " + std::to_string(cell % side) + " 2 " +
            (i % 2 ? "1" : "0") + " 0 0 0 0 0 0 0 0 0 0 0\n";
  }
  LoadTimed(state, text, n);
}
BENCHMARK(BM_References)->RangeMultiplier(2)->Range(12500, 99000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
