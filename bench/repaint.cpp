// One whole repaint as the game paints a frame (the scene, its overlays and the interface,
// World::OnRepaint) on the headless backend at 1920 x 1080, for a few kinds of world. Reports CPU time, textured quads and heap allocations per repaint; the goals
// are no allocation once the first repaint has sized the buffers, and at most 1 ms of CPU
// (2 ms and 100,000 quads for the levels packed with copies of themselves).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/headless/Headless.h"
#include "render/Draw.h"
#include "ui/SaveFile.h"

// Every allocation of the program is counted here. (The compiler cannot see that these
// replace the global ones, and would warn about free() on their memory.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocations{0};

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string FixtureDir() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../tests/fixtures/";
}

bool started = false;

// Loads a level the way the game does and lets its first frames run.
bool Open(const std::string& fixture, const std::string& shipped) {
  if (!started) {
    Log::echo = false;
    Log::capture = false;
    Files::LocateDataDir(nullptr);
    started = true;
  }
  ScriptedRun::Begin("");
  SaveFile::writesEnabled = false;
  Headless::screenWidth = 1920;
  Headless::screenHeight = 1080;
  std::string error;
  if (!fixture.empty()) {
    std::string text;
    if (!Files::ReadText(FixtureDir() + fixture, text)) return false;
    World::currentLevelName = "custom_level";
    LoadLevel::Load(text);
  } else if (!ScriptedRun::Open(shipped, error)) {
    return false;
  }
  World::PostInitializingT = 10;
  for (int i = 0; i < 30; ++i) ScriptedRun::Frame();
  return true;
}

void Repaint(benchmark::State& state, const std::string& fixture, const std::string& shipped,
             char press = 0, int framesAfter = 0) {
  if (!Open(fixture, shipped)) {
    state.SkipWithError("cannot load the scene");
    return;
  }
  // Optionally a move under way: the picture of a frame in the middle of its animation.
  if (press) {
    std::string error;
    ScriptedRun::Press(press, error);
    for (int i = 0; i < framesAfter; ++i) ScriptedRun::Frame();
  }
  // The first repaint sizes the queues and the backend's buffers.
  Platform::BeginFrame();
  World::OnRepaint();
  Platform::EndFrame();
  long before = allocations.load();
  long repaints = 0;
  for (auto _ : state) {
    Platform::BeginFrame();
    World::OnRepaint();
    Platform::EndFrame();
    ++repaints;
  }
  double perRepaint = repaints ? (double)(allocations.load() - before) / (double)repaints : 0;
  state.counters["quads"] = (double)Headless::quads.size();
  state.counters["boxes"] = Draw::numDrawBlockCalls;
  state.counters["allocs"] = perRepaint;
}

void BM_Repaint_Plain(benchmark::State& s) { Repaint(s, "scene_plain.txt", ""); }
void BM_Repaint_Self(benchmark::State& s) { Repaint(s, "scene_self.txt", ""); }
void BM_Repaint_Nested3(benchmark::State& s) { Repaint(s, "scene_nested3.txt", ""); }
void BM_Repaint_InfEnter(benchmark::State& s) { Repaint(s, "scene_infenter.txt", ""); }
void BM_Repaint_Hub(benchmark::State& s) { Repaint(s, "", "hub"); }
// A level packed with copies of itself: every cell refers back to the level.
void BM_Repaint_Packed9(benchmark::State& s) { Repaint(s, "scene_packed9.txt", ""); }
void BM_Repaint_Packed29(benchmark::State& s) { Repaint(s, "scene_packed29.txt", ""); }
// The same, six frames into a move of the player (every copy of the player moves).
void BM_Repaint_Packed9Moving(benchmark::State& s) { Repaint(s, "scene_packed9.txt", "", 'R', 6); }
void BM_Repaint_Packed29Moving(benchmark::State& s) { Repaint(s, "scene_packed29.txt", "", 'R', 6); }

}  // namespace

BENCHMARK(BM_Repaint_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_Self)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_Nested3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_InfEnter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_Hub)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_Packed9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_Packed29)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_Packed9Moving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_Packed29Moving)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
