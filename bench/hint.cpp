// The hint's search between frames, as the game runs it: every frame is run and painted
// (headless, 1920 x 1080), and the search takes one slice of each. On every shipped puzzle,
// at its start: how many frames until the answer (at 60 Hz; the goal is 15 frames, a
// quarter of a second), the longest slice against its budget, and how many slices went
// over it. Puzzles that take longer than the goal are listed with their times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "platform/Files.h"
#include "platform/headless/Headless.h"
#include "solver/Solver.h"
#include "ui/Hint.h"
#include "ui/SaveFile.h"

namespace {

using Clock = std::chrono::steady_clock;

void Locate() {
  static const bool located = [] {
    Files::LocateDataDir(nullptr);
    return true;
  }();
  (void)located;
}

bool Open(const std::string& level) {
  Locate();
  ScriptedRun::Begin("");
  Log::echo = false;
  Log::capture = false;
  SaveFile::writesEnabled = false;
  Headless::screenWidth = 1920;
  Headless::screenHeight = 1080;
  std::string err;
  if (!ScriptedRun::Open(level, err)) return false;
  ScriptedRun::Settle();
  return true;
}

std::vector<std::string> ShippedPuzzles() {
  Locate();
  std::vector<std::string> names;
  std::string text;
  if (!Files::ReadResource("solutions", text)) return names;
  std::istringstream in(text);
  std::string name, seq;
  while (in >> name >> seq) names.push_back(name);
  return names;
}

struct Asked {
  int frames = 0;          // frames from the request to the answer
  double longestSlice = 0;
  long long slicesOver = 0, slices = 0;
  long long slicesOverOnProcessor = 0;  // slices whose processor time exceeded the budget
  double longestOnProcessor = 0;
  std::string answer;
};

// Asks for a hint at the puzzle's start and runs painted frames until it comes.
Asked AskAtStart(const std::string& puzzle, int frameCap) {
  Asked a;
  if (!Open(puzzle)) return a;
  Hint::Reset();
  Hint::longestSlice = 0;
  Hint::Request();
  ScriptedRun::Frame();  // the frame that asks sets the search up
  ScriptedRun::Paint();
  a.frames = 1;
  while (Hint::Searching() && a.frames < frameCap) {
    const double before = Hint::longestSlice;
    Hint::longestSlice = 0;
    Hint::lastSliceOnProcessor = 0;
    ScriptedRun::Frame();
    if (Hint::lastSliceOnProcessor > Hint::sliceSeconds) a.slicesOverOnProcessor += 1;
    a.longestOnProcessor = std::max(a.longestOnProcessor, Hint::lastSliceOnProcessor);
    ScriptedRun::Paint();
    a.slices += 1;
    if (Hint::longestSlice > Hint::sliceSeconds) a.slicesOver += 1;
    a.longestSlice = std::max({a.longestSlice, before, Hint::longestSlice});
    ++a.frames;
  }
  a.answer = Hint::DumpWord();
  Hint::Reset();
  return a;
}

void HintAtTheStartOfEveryPuzzle(benchmark::State& state) {
  const int goalFrames = 15, frameCap = 60 * 120;
  for (auto _ : state) {
    int puzzles = 0, withinGoal = 0, unanswered = 0, worstFrames = 0;
    double longest = 0;
    long long over = 0, slices = 0, overOnProcessor = 0;
    double longestOnProcessor = 0;
    std::string worst;
    for (const std::string& name : ShippedPuzzles()) {
      Asked a = AskAtStart(name, frameCap);
      ++puzzles;
      if (a.frames <= goalFrames && a.answer != "-") ++withinGoal;
      else std::printf("%-22s %6d frames (%.2f s at 60 Hz), answer %s\n", name.c_str(), a.frames, a.frames / 60.0,
                       a.answer.c_str());
      if (a.answer == "-" || a.answer == "unknown") ++unanswered;
      if (a.frames > worstFrames) worstFrames = a.frames, worst = name;
      longest = std::max(longest, a.longestSlice);
      over += a.slicesOver;
      overOnProcessor += a.slicesOverOnProcessor;
      longestOnProcessor = std::max(longestOnProcessor, a.longestOnProcessor);
      slices += a.slices;
    }
    state.counters["puzzles"] = benchmark::Counter(puzzles);
    state.counters["within_quarter_second"] = benchmark::Counter(withinGoal);
    state.counters["unanswered"] = benchmark::Counter(unanswered);
    state.counters["worst_frames"] = benchmark::Counter(worstFrames);
    state.counters["longest_slice_ms"] = benchmark::Counter(longest * 1000);
    state.counters["slice_budget_ms"] = benchmark::Counter(Hint::sliceSeconds * 1000);
    state.counters["slices_over_budget"] = benchmark::Counter((double)over);
    state.counters["slices"] = benchmark::Counter((double)slices);
    // The same on the processor's clock: what is left of the above is the search's own.
    state.counters["slices_over_budget_on_processor"] = benchmark::Counter((double)overOnProcessor);
    state.counters["longest_slice_on_processor_ms"] = benchmark::Counter(longestOnProcessor * 1000);
    state.SetLabel("slowest: " + worst);
  }
}
BENCHMARK(HintAtTheStartOfEveryPuzzle)->Unit(benchmark::kSecond)->Iterations(1);

// The whole search at once on the largest shipped search, for comparison with the slices.
void SolveHardestPuzzleAtOnce(benchmark::State& state) {
  Open("iii");
  long long stored = 0;
  for (auto _ : state) {
    Solver::Result r = Solver::Solve(5000000);
    stored = r.statesSeen;
    benchmark::DoNotOptimize(r.solution);
  }
  state.counters["stored"] = benchmark::Counter((double)stored);
}
BENCHMARK(SolveHardestPuzzleAtOnce)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
