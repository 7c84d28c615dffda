// The mixer's cost: one second of the busiest piece of music, every layer in, with a burst
// of sound effects on top, mixed in callbacks of 512 frames as the sound device asks for
// them. Reported as a fraction of real time on one core (goal: under 3 %), and the heap
// allocations made inside the callback path (goal: none), counted by replacing the global
// operator new and, under it, malloc itself (FluidSynth is C).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include "audio/AudioEvents.h"
#include "audio/Mixer.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "ui/SaveFile.h"

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
std::atomic<bool> counting{false};
std::atomic<long> newCalls{0}, mallocCalls{0};
}  // namespace

extern "C" void* malloc(size_t n) {
  if (counting.load(std::memory_order_relaxed)) mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t a, size_t b) {
  if (counting.load(std::memory_order_relaxed)) mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(a, b);
}
extern "C" void* realloc(void* p, size_t n) {
  if (counting.load(std::memory_order_relaxed)) mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
extern "C" void free(void* p) { __libc_free(p); }

void* operator new(size_t n) {
  if (counting.load(std::memory_order_relaxed)) newCalls.fetch_add(1, std::memory_order_relaxed);
  void* p = __libc_malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }

namespace {

// CPU time of this thread: what the mix costs one core, whatever else the machine runs.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The piece with the most notes a second.
int BusiestMusic() {
  int best = -1;
  double bestRate = 0;
  for (int e = 0; e < AudioEvents::EventCount(); ++e) {
    if (AudioEvents::Info(e).kind != AudioEvents::Kind::Music || !AudioEvents::scoreLoaded[e]) continue;
    const Score& s = AudioEvents::scores[e];
    double rate = (double)s.notes.size() / s.LoopSeconds();
    if (rate > bestRate) bestRate = rate, best = e;
  }
  return best;
}

void Setup() {
  static bool started = false;
  if (started) return;
  started = true;
  Log::echo = false;
  AudioEvents::output = AudioEvents::Output::Offline;
  ScriptedRun::Begin("");
  SaveFile::writesEnabled = false;
  Log::capture = false;
  if (!Mixer::InstrumentsReady()) std::fprintf(stderr, "no soundfont: the music part measures nothing\n");
}

void Command(AudioCommand::Op op, int event, uint32_t instance, std::initializer_list<float> params = {}) {
  AudioCommand c;
  c.op = op;
  c.event = (int16_t)event;
  c.instance = instance;
  int i = 0;
  for (float p : params) c.params[i++] = p;
  Mixer::Push(c);
}

void BM_MixOneSecond(benchmark::State& state) {
  Setup();
  const int music = BusiestMusic();
  const char* burst[] = {"event:/SFX/Move", "event:/SFX/Enter", "event:/SFX/Undo", "event:/SFX/BoxOnTarget",
                         "event:/SFX/Win", "event:/SFX/CelebrationBigPop", "event:/SFX/Possess", "event:/SFX/Redo",
                         "event:/SFX/Restart", "event:/SFX/CelebrationPop"};
  int burstEvents[10];
  for (int i = 0; i < 10; ++i) burstEvents[i] = AudioEvents::GetEvent(burst[i]);
  std::vector<float> out(512 * 2);
  uint32_t instance = 1u << 30;
  double seconds = 0, cpuSeconds = 0;
  int rounds = 0;
  long news = 0, mallocs = 0;
  for (auto _ : state) {
    // The piece with every layer in: in a puzzle, player outside, challenge colour.
    Command(AudioCommand::Op::Start, music, ++instance, {1, 1, 0, 1, 0, 0});
    uint32_t musicInstance = instance;
    Mixer::Render(out.data(), 512);  // its start, programs and all, outside the timing
    newCalls = mallocCalls = 0;
    auto t0 = std::chrono::steady_clock::now();
    double c0 = ThreadSeconds();
    counting = true;
    int frames = 0, next = 0;
    while (frames < Mixer::sampleRate) {
      // Ten effects in the second, two of them at once now and then.
      if (frames >= next * Mixer::sampleRate / 10 && next < 10) {
        Command(AudioCommand::Op::Start, burstEvents[next], ++instance, {0.4f, 1, 1});
        ++next;
      }
      Mixer::Render(out.data(), 512);
      frames += 512;
    }
    counting = false;
    cpuSeconds += ThreadSeconds() - c0;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    news += newCalls;
    mallocs += mallocCalls;
    ++rounds;
    Command(AudioCommand::Op::Stop, music, musicInstance);
    AudioCommand stop;
    stop.op = AudioCommand::Op::Stop;
    stop.instance = musicInstance;
    stop.value = 0.005f;
    Mixer::Push(stop);
    for (int i = 0; i < 40; ++i) Mixer::Render(out.data(), 512);
  }
  state.counters["realtime_percent"] = 100.0 * cpuSeconds / rounds;       // CPU time of one core
  state.counters["wallclock_percent"] = 100.0 * seconds / rounds;   // as the clock on the wall saw it
  state.counters["new_in_callback"] = (double)news / rounds;
  state.counters["malloc_in_callback"] = (double)mallocs / rounds;
  state.SetLabel(AudioEvents::Info(music).path);
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
