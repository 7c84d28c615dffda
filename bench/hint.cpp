// The hint's search between frames, as the game runs it: every frame is run and painted
// (headless, 1920 x 1080), and the search takes one slice of each. On every shipped puzzle,
// at its start and again after one move off its recorded solution: how many frames until
// the answer (at 60 Hz; the goal is 15 frames, a quarter of a second), the longest slice
// against its budget, and how many slices went over it. At the start the proved solution
// answers; after the move off it the search has to, which is the honest figure. Every
// puzzle is listed with both.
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

// Every shipped puzzle with its recorded solution.
std::vector<std::pair<std::string, std::string>> ShippedPuzzles() {
  Locate();
  std::vector<std::pair<std::string, std::string>> names;
  std::string text;
  if (!Files::ReadResource("solutions", text)) return names;
  std::istringstream in(text);
  std::string name, seq;
  while (in >> name >> seq) names.emplace_back(name, seq);
  return names;
}

// After the puzzle is open: one key other than the recorded solution's first that changes
// the position, played; 0 when every other key leaves it as it is.
char MoveOffThePath(const std::string& solution) {
  std::string err;
  for (char k : std::string("UDLR")) {
    if (!solution.empty() && k == solution[0]) continue;
    const Solver::State before = Solver::Capture();
    if (!ScriptedRun::Press(k, err)) continue;
    ScriptedRun::Settle();
    if (Solver::Capture() != before) return k;
  }
  return 0;
}

struct Asked {
  int frames = 0;          // frames from the request to the answer
  double longestSlice = 0;
  long long slicesOver = 0, slices = 0;
  long long slicesOverOnProcessor = 0;  // slices whose processor time exceeded the budget
  double longestOnProcessor = 0;
  double request = 0;  // seconds the asking took (on the path: the whole answer)
  std::string answer;
};

// Asks for a hint at the puzzle's start (or after one move off its recorded solution) and
// runs painted frames until it comes.
Asked Ask(const std::string& puzzle, const std::string& solution, bool offThePath, int frameCap, char& off) {
  Asked a;
  off = 0;
  if (!Open(puzzle)) return a;
  if (offThePath && !(off = MoveOffThePath(solution))) return a;
  Hint::Reset();
  Hint::longestSlice = 0;
  const auto asked = Clock::now();
  Hint::Request();
  a.request = std::chrono::duration<double>(Clock::now() - asked).count();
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
    int offWithinGoal = 0, offUnanswered = 0, offWorstFrames = 0, offPlayed = 0;
    double longest = 0;
    long long over = 0, slices = 0, overOnProcessor = 0;
    double longestOnProcessor = 0, longestRequest = 0;
    std::string worst, offWorst, slowestRequest;
    std::printf("%-22s %17s %9s   %s\n", "puzzle", "at start", "answer", "after one move off the solution");
    for (const auto& [name, solution] : ShippedPuzzles()) {
      char off = 0;
      Asked a = Ask(name, solution, false, frameCap, off);
      Asked b = Ask(name, solution, true, frameCap, off);
      ++puzzles;
      if (a.frames <= goalFrames && a.answer != "-") ++withinGoal;
      if (a.answer == "-" || a.answer == "unknown") ++unanswered;
      if (a.frames > worstFrames) worstFrames = a.frames, worst = name;
      char offText[96] = "no key leaves the solution";
      if (off) {
        ++offPlayed;
        if (b.frames <= goalFrames && b.answer != "-") ++offWithinGoal;
        if (b.answer == "-" || b.answer == "unknown") ++offUnanswered;
        if (b.frames > offWorstFrames) offWorstFrames = b.frames, offWorst = name;
        std::snprintf(offText, sizeof offText, "%c: %6d frames (%6.2f s), answer %s", off, b.frames, b.frames / 60.0,
                      b.answer.c_str());
      }
      std::printf("%-22s %6d frames (%5.2f s) %-7s   %s\n", name.c_str(), a.frames, a.frames / 60.0, a.answer.c_str(),
                  offText);
      std::fflush(stdout);
      if (a.request > longestRequest) longestRequest = a.request, slowestRequest = name;
      for (const Asked* x : {&a, &b}) {
        longest = std::max(longest, x->longestSlice);
        over += x->slicesOver;
        overOnProcessor += x->slicesOverOnProcessor;
        longestOnProcessor = std::max(longestOnProcessor, x->longestOnProcessor);
        slices += x->slices;
      }
    }
    state.counters["puzzles"] = benchmark::Counter(puzzles);
    state.counters["within_quarter_second"] = benchmark::Counter(withinGoal);
    state.counters["unanswered"] = benchmark::Counter(unanswered);
    state.counters["worst_frames"] = benchmark::Counter(worstFrames);
    state.counters["off_path_puzzles"] = benchmark::Counter(offPlayed);
    state.counters["off_path_within_quarter_second"] = benchmark::Counter(offWithinGoal);
    state.counters["off_path_unanswered"] = benchmark::Counter(offUnanswered);
    state.counters["off_path_worst_frames"] = benchmark::Counter(offWorstFrames);
    // The first question in a level plays its recorded solution once.
    state.counters["longest_request_at_start_ms"] = benchmark::Counter(longestRequest * 1000);
    state.counters["longest_slice_ms"] = benchmark::Counter(longest * 1000);
    state.counters["slice_budget_ms"] = benchmark::Counter(Hint::sliceSeconds * 1000);
    state.counters["slices_over_budget"] = benchmark::Counter((double)over);
    state.counters["slices"] = benchmark::Counter((double)slices);
    // The same on the processor's clock: what is left of the above is the search's own.
    state.counters["slices_over_budget_on_processor"] = benchmark::Counter((double)overOnProcessor);
    state.counters["longest_slice_on_processor_ms"] = benchmark::Counter(longestOnProcessor * 1000);
    state.SetLabel("slowest at start: " + worst + ", off the solution: " + offWorst + ", slowest request: " +
                   slowestRequest);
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
