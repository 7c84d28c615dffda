// How fast the solver explores positions on the real rules, measured against a yardstick:
// the plainest fast breadth-first search for plain rooms (walls, solid boxes, one player),
// written here for the bench. Both run on the same rooms in the same process; the room is
// never won, so both visit every position and must store the same number of them.
//
// Counters: `stored` positions stored (the count `solve --stats` prints), `expanded`
// positions expanded, `bytes_per_position` the store's bytes per stored position,
// `allocations_per_expanded` memory allocations per expanded position, and for the rooms
// `yardstick_s`, `nestbox_s` and `ratio` (Nestbox's time over the yardstick's) for the
// search with and without dropping dead positions; the search on every core prints its
// `speedup` with the machine's load average before it (`load_average_before`) and at the
// end (`load_average`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "solver/Solver.h"
#include "../tests/support/CustomLevel.h"

// Every allocation of the process is counted, so a search can say how many it made.
namespace {
std::atomic<long long> allocations{0};
}
void* operator new(size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Plain rooms drawn as text: '#' wall, '$' box, '@' player, '.' floor, '*' box target. The
// outer ring is wall, so nothing ever leaves the room; there is no player target, so the
// room is never won and a search visits every position (Nestbox's may drop dead ones).
struct Room {
  const char* name;
  std::vector<std::string> rows;  // top row first
};

const Room kRooms[] = {
    {"2 boxes", {"#######", "#*....#", "#.$.#.#", "#..@..#", "#.#$..#", "#....*#", "#######"}},
    {"3 boxes", {"#########", "#*......#", "#..$....#", "#...@.$.#", "#...*...#", "#..$....#", "#......*#", "#########"}},
    {"4 boxes", {"#########", "#*......#", "#.$.....#", "#...@.$.#", "#..$.*..#", "#.....$.#", "#*.....*#", "#########"}},
    {"5 boxes", {"########", "#*....*#", "#.$..$.#", "#..@*..#", "#.$.$..#", "#*..$.*#", "########"}},
};

// The room as a level text: the same walls, boxes and player as solid blocks.
std::string LevelText(const Room& room) {
  const int h = (int)room.rows.size(), w = (int)room.rows[0].size();
  std::string t = "version 4\n#\nBlock 0 0 0 " + std::to_string(w) + " " + std::to_string(h) + " 0 0 0.8 1 0 0 0 0 0 0 0\n";
  int id = 1;
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) {
      const int y = h - 1 - r;  // level rows count up from the bottom
      const std::string at = std::to_string(x) + " " + std::to_string(y);
      const char c = room.rows[(size_t)r][(size_t)x];
      if (c == '#') t += "\tWall " + at + " 0 0 0\n";
      if (c == '@') t += "\tBlock " + at + " " + std::to_string(id++) + " 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n";
      if (c == '$') t += "\tBlock " + at + " " + std::to_string(id++) + " 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0\n";
      if (c == '*') t += "\tFloor " + at + " Button\n";
    }
  return t;
}

// The yardstick. A position is one 64-bit key: a bit for every inner cell that holds a box,
// and the player's cell above them. Moves: the player steps into a free cell, or pushes the
// row of boxes in front of it when the cell past the row is free. Keys live in a flat
// open-addressing table; the queue is the list of keys in the order they were found.
struct Yardstick {
  int w = 0, h = 0;
  std::vector<int> cellOf;  // grid index -> inner cell number, -1 for a wall
  std::vector<int> gridOf;  // inner cell number -> grid index
  uint64_t start = 0;
  int cells = 0;

  explicit Yardstick(const Room& room) {
    h = (int)room.rows.size();
    w = (int)room.rows[0].size();
    cellOf.assign((size_t)(w * h), -1);
    int player = -1;
    uint64_t boxes = 0;
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x) {
        const char c = room.rows[(size_t)r][(size_t)x];
        if (c == '#') continue;
        cellOf[(size_t)(r * w + x)] = cells;
        gridOf.push_back(r * w + x);
        if (c == '$') boxes |= 1ull << cells;
        if (c == '@') player = cells;
        ++cells;
      }
    start = (uint64_t)player << 58 | boxes;
  }

  long long Run() const {
    size_t size = 1 << 16;
    std::vector<uint64_t> table(size, 0), queue{start};
    size_t stored = 0;
    auto insert = [&](uint64_t key) {
      if ((stored + 1) * 2 > size) {
        std::vector<uint64_t> grown(size * 2, 0);
        for (uint64_t k : table)
          if (k) {
            size_t s = (size_t)((k * 0x9E3779B97F4A7C15ull) >> 20) & (size * 2 - 1);
            while (grown[s]) s = (s + 1) & (size * 2 - 1);
            grown[s] = k;
          }
        table.swap(grown);
        size *= 2;
      }
      const uint64_t k = key + 1;
      size_t s = (size_t)((k * 0x9E3779B97F4A7C15ull) >> 20) & (size - 1);
      while (table[s]) {
        if (table[s] == k) return false;
        s = (s + 1) & (size - 1);
      }
      table[s] = k;
      ++stored;
      return true;
    };
    insert(start);
    const int steps[4] = {-w, w, -1, 1};
    for (size_t i = 0; i < queue.size(); ++i) {
      const uint64_t key = queue[i];
      const uint64_t boxes = key & ((1ull << 58) - 1);
      const int player = gridOf[(size_t)(key >> 58)];
      for (int step : steps) {
        int at = player + step, c = cellOf[(size_t)at];
        if (c < 0) continue;
        uint64_t moved = boxes;
        if (boxes >> c & 1) {
          // The row of boxes ahead moves one cell when the cell past it is free.
          int end = at, e = c;
          while (e >= 0 && (boxes >> e & 1)) {
            end += step;
            e = cellOf[(size_t)end];
          }
          if (e < 0) continue;
          moved = (boxes & ~(1ull << c)) | 1ull << e;
        }
        const uint64_t next = (uint64_t)c << 58 | moved;
        if (insert(next)) queue.push_back(next);
      }
    }
    return (long long)stored;
  }
};

struct Run {
  Solver::Result result;
  double seconds = 0;
  long long allocations = 0;
};

Run SolveLoaded(bool prune, int threads) {
  Solver::Limits limits;
  limits.maxPositions = 100000000;
  limits.maxBytes = 8192LL << 20;
  limits.prune = prune;
  limits.threads = threads;
  Run run;
  const long long before = allocations.load();
  auto t0 = Clock::now();
  run.result = Solver::Solve(limits);
  run.seconds = Since(t0);
  run.allocations = allocations.load() - before;
  return run;
}

// One room: the yardstick, then Nestbox on the same positions (no dropping, so the counts
// must agree) and as `solve` runs it (dead positions dropped).
void BM_AgainstYardstick(benchmark::State& state) {
  const Room& room = kRooms[state.range(0)];
  Log::capture = false;
  const Yardstick yard(room);
  const std::string text = LevelText(room);
  double yardSeconds = 0, plainSeconds = 0, prunedSeconds = 0;
  long long yardStored = 0;
  Run plain, pruned;
  for (auto _ : state) {
    auto t0 = Clock::now();
    yardStored = yard.Run();
    yardSeconds += Since(t0);
    custom::LoadText(text);
    plain = SolveLoaded(false, 1);
    plainSeconds += plain.seconds;
    custom::LoadText(text);
    pruned = SolveLoaded(true, 1);
    prunedSeconds += pruned.seconds;
  }
  const double it = (double)state.iterations();
  if (yardStored != plain.result.statesSeen)
    state.SkipWithError(("yardstick stored " + std::to_string(yardStored) + ", Nestbox " +
                         std::to_string(plain.result.statesSeen))
                            .c_str());
  state.counters["stored"] = benchmark::Counter((double)plain.result.statesSeen);
  state.counters["stored_pruned"] = benchmark::Counter((double)pruned.result.statesSeen);
  state.counters["yardstick_s"] = benchmark::Counter(yardSeconds / it);
  state.counters["nestbox_s"] = benchmark::Counter(plainSeconds / it);
  state.counters["nestbox_pruned_s"] = benchmark::Counter(prunedSeconds / it);
  state.counters["ratio"] = benchmark::Counter(plainSeconds / yardSeconds);
  state.counters["ratio_pruned"] = benchmark::Counter(prunedSeconds / yardSeconds);
  state.counters["bytes_per_position"] =
      benchmark::Counter((double)plain.result.bytes / (double)std::max(1LL, plain.result.statesSeen));
  state.counters["allocations_per_expanded"] =
      benchmark::Counter((double)plain.allocations / (double)std::max(1LL, plain.result.statesExplored));
  state.SetLabel(room.name);
}
BENCHMARK(BM_AgainstYardstick)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

// The 4-box room's search (millions of positions) on one process and on one per core:
// the same positions, and how much faster.
void BM_LayersOnEveryCore(benchmark::State& state) {
  Log::capture = false;
  const std::string text = LevelText(kRooms[2]);
  const int cores = (int)std::max(1u, std::thread::hardware_concurrency());
  double one = 0, every = 0;
  long long stored = 0;
  // The machine may be busy with other work: the speedup is only as good as the cores free,
  // so the load is given from before the searches and after them.
  double before[1] = {0};
  if (getloadavg(before, 1) == 1) state.counters["load_average_before"] = benchmark::Counter(before[0]);
  for (auto _ : state) {
    custom::LoadText(text);
    Run a = SolveLoaded(false, 1);
    custom::LoadText(text);
    Run b = SolveLoaded(false, cores);
    if (a.result.statesSeen != b.result.statesSeen) state.SkipWithError("the searches stored different counts");
    one += a.seconds;
    every += b.seconds;
    stored = a.result.statesSeen;
  }
  state.counters["stored"] = benchmark::Counter((double)stored);
  state.counters["cores"] = benchmark::Counter((double)cores);
  state.counters["one_process_s"] = benchmark::Counter(one / (double)state.iterations());
  state.counters["every_core_s"] = benchmark::Counter(every / (double)state.iterations());
  state.counters["speedup"] = benchmark::Counter(one / every);
  double load[1] = {0};
  if (getloadavg(load, 1) == 1) state.counters["load_average"] = benchmark::Counter(load[0]);
}
BENCHMARK(BM_LayersOnEveryCore)->Unit(benchmark::kMillisecond)->Iterations(1);

// A box that holds a copy of the room it stands in: a small search on the recursive rules.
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

void BM_SolveSelfContaining(benchmark::State& state) {
  Log::capture = false;
  custom::LoadText(kSelf);
  long long stored = 0, expanded = 0;
  for (auto _ : state) {
    Solver::Result r = Solver::Solve(50000000);
    stored = r.statesSeen;
    expanded = r.statesExplored;
    benchmark::DoNotOptimize(r.statesSeen);
  }
  state.counters["stored"] = benchmark::Counter((double)stored);
  state.counters["expanded"] = benchmark::Counter((double)expanded);
}
BENCHMARK(BM_SolveSelfContaining)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
