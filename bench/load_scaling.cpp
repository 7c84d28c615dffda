// How the loader's time grows with hostile sizes: sign texts full of escapes, and thousands
// of references to one level (each also marked as its exit block). Both should grow
// linearly: each run reports its time per escape or per reference, and at the end the
// exponent k of the fitted time ~ N^k is printed for each (1 is linear, 2 quadratic), with
// a warning when it is above 1.2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// Seconds per load at each size, by benchmark, for the exponents printed at the end.
std::map<std::string, std::vector<std::pair<double, double>>>& Timings() {
  static std::map<std::string, std::vector<std::pair<double, double>>> t;
  return t;
}

void LoadTimed(benchmark::State& state, const char* name, const std::string& text, double units) {
  Start();
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    World::currentLevelName = "custom_level";
    LoadLevel::Load(text);
    benchmark::DoNotOptimize(World::blocks.size());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (state.iterations() > 0) Timings()[name].push_back(
      {units, seconds / (double)state.iterations()});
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
  LoadTimed(state, "sign escapes", text, n);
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
  LoadTimed(state, "references", text, n);
}
BENCHMARK(BM_References)->RangeMultiplier(2)->Range(12500, 99000)->Unit(benchmark::kMillisecond)->Complexity();

// The slope of log(time) over log(N), least squares.
double Exponent(const std::vector<std::pair<double, double>>& points) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
  for (const auto& [units, seconds] : points) {
    if (units <= 0 || seconds <= 0) continue;
    double x = std::log(units), y = std::log(seconds);
    sx += x, sy += y, sxx += x * x, sxy += x * y, n += 1;
  }
  const double d = n * sxx - sx * sx;
  return n >= 2 && d > 0 ? (n * sxy - sx * sy) / d : 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, points] : Timings()) {
    const double k = Exponent(points);
    std::printf("%s: load time grows as N^%.2f over %zu sizes%s\n", name.c_str(), k, points.size(),
                k > 1.2 ? " (worse than linear)" : "");
  }
  return 0;
}
