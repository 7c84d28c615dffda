// A heavy frame through the real OpenGL renderer, offscreen: 20,000 textured rectangles
// spread over 1, 2 or 4 textures, submitted in runs by texture as the scene draws them.
// Reports the draw calls of a frame (one per texture in use is the goal) and its time, the
// time until the driver has finished drawing it (each frame waits for that).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace {

constexpr int kQuads = 20000;
constexpr int kWidth = 1280, kHeight = 720;

struct Backend {
  bool ready = false;
  std::string error;
  std::vector<int> textures;
  Backend() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PlatformOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.offscreen = true;
    options.vsync = false;
    ready = Platform::Init(options, error);
    if (!ready) return;
    // Small atlas-like pages, each its own colour.
    const int size = 256;
    for (int t = 0; t < 4; ++t) {
      std::vector<uint8_t> rgba((size_t)size * size * 4);
      for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = (uint8_t)(60 * t + 40);
        rgba[i + 1] = (uint8_t)(i / 4 % 251);
        rgba[i + 2] = (uint8_t)(255 - 50 * t);
        rgba[i + 3] = 255;
      }
      textures.push_back(Platform::CreateTexture(size, size, rgba.data(), true));
    }
  }
  ~Backend() {
    if (ready) Platform::Shutdown();
  }
};

Backend& TheBackend() {
  static Backend backend;
  return backend;
}

void BM_GlQuads(benchmark::State& state) {
  Backend& backend = TheBackend();
  if (!backend.ready) {
    state.SkipWithError(("no OpenGL context: " + backend.error).c_str());
    return;
  }
  const int textureCount = (int)state.range(0);
  // The frame's rectangles: a grid of small tiles, rotated every so often, with their
  // texture chosen by position in the list so each texture is one run.
  std::vector<PlatformQuad> quads(kQuads);
  for (int i = 0; i < kQuads; ++i) {
    PlatformQuad& q = quads[(size_t)i];
    q.texture = backend.textures[(size_t)(i * textureCount / kQuads)];
    q.x = (float)(i % 160) * 8;
    q.y = (float)(i / 160 % 90) * 8;
    q.w = q.h = 8;
    q.u0 = (float)(i % 16) / 16;
    q.v0 = (float)(i / 16 % 16) / 16;
    q.u1 = q.u0 + 1.0f / 16;
    q.v1 = q.v0 + 1.0f / 16;
    q.a = 0.25f + (float)(i % 3) * 0.125f;
    if (i % 7 == 0) {
      q.rotation = (float)(i % 360);
      q.pivotX = q.x + 4;
      q.pivotY = q.y + 4;
    }
  }
  // A frame counts once the driver has drawn it, not when it was queued.
  using Finish = void (*)();
  const auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
  if (!finish) {
    state.SkipWithError("no glFinish: frames could not be waited for");
    return;
  }
  int drawCalls = 0;
  for (auto _ : state) {
    Platform::BeginFrame();
    for (const PlatformQuad& q : quads) Platform::DrawQuad(q);
    Platform::EndFrame();
    finish();
    drawCalls = Platform::DrawCallsLastFrame();
  }
  // One read back at the end so the driver has really drawn what was queued.
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  Platform::ReadPixels(w, h, rgba);
  state.counters["draw_calls"] = drawCalls;
  state.counters["textures"] = textureCount;
  state.counters["quads"] = kQuads;
  if (drawCalls > textureCount)
    state.SkipWithError(("more draw calls than textures: " + std::to_string(drawCalls)).c_str());
}

}  // namespace

BENCHMARK(BM_GlQuads)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
