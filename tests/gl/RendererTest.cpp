// Pixels read back from the real OpenGL renderer, drawn offscreen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace {

// Edge of the square frame in pixels. It is even, so a 2 x 2 texture stretched over the frame
// gives each texel exactly 32 x 32 pixels.
constexpr int kSize = 64;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Rows are packed without padding, four bytes a pixel: in a 64-wide picture (2, 1) starts at
  // byte (64 + 2) * 4 = 264. There is no bounds check, so callers assert the size of rgba first.
  const uint8_t* At(int x, int y) const { return &rgba[((size_t)y * (size_t)width + (size_t)x) * 4]; }
};

// One Platform instance serves the whole suite, since the context is opened once before the first
// test and closed after the last. If opening fails, SetUp skips each test with the stored reason
// instead of failing it.
class GlRenderer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PlatformOptions options;
    options.width = kSize;
    options.height = kSize;
    options.offscreen = true;
    options.vsync = false;
    ready = Platform::Init(options, initError);
  }
  static void TearDownTestSuite() {
    if (ready) Platform::Shutdown();
    ready = false;
  }
  void SetUp() override {
    if (!ready) GTEST_SKIP() << "no OpenGL context here: " << initError;
  }

  static PlatformQuad FullScreen(int texture, float tint, float alpha) {
    PlatformQuad q;
    q.texture = texture;
    q.x = 0;
    q.y = 0;
    q.w = kSize;
    q.h = kSize;
    q.r = q.g = q.b = tint;
    q.a = alpha;
    return q;
  }

  static Picture Paint(const std::vector<PlatformQuad>& quads) {
    Platform::BeginFrame();
    for (const PlatformQuad& q : quads) Platform::DrawQuad(q);
    Platform::EndFrame();
    Picture p;
    // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
    // a Picture. A failed read therefore still reaches the caller.
    EXPECT_TRUE(Platform::ReadPixels(p.width, p.height, p.rgba));
    EXPECT_EQ(p.width, kSize);
    EXPECT_EQ(p.height, kSize);
    return p;
  }

  static inline bool ready = false;
  static inline std::string initError;
};

TEST_F(GlRenderer, QuarterTintHalvesWhiteToMidGrey) {
  const uint8_t white[4] = {255, 255, 255, 255};
  // Tint and alpha count double, so 0.5 is neutral: white at 0.25 gives 255 * 0.25 * 2 = 127.5,
  // and alpha 0.5 is fully opaque.
  int tex = Platform::CreateTexture(1, 1, white, false);
  Picture p = Paint({FullScreen(tex, 0.25f, 0.5f)});
  ASSERT_EQ(p.rgba.size(), (size_t)kSize * kSize * 4);
  for (int y = 0; y < kSize; y += 7)
    for (int x = 0; x < kSize; x += 7)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(p.At(x, y)[c], 128, 2) << "pixel " << x << "," << y;
}

// A 2 x 2 texture stretched over the frame: half tint leaves every texel as it is, the
// picture stays upright, and each texel fills its whole quarter (no blending across).
TEST_F(GlRenderer, HalfTintLeavesTextureUnchanged) {
  const uint8_t texels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                   {{0, 0, 255, 255}, {200, 100, 50, 255}}};
  int tex = Platform::CreateTexture(2, 2, &texels[0][0][0], false);
  Picture p = Paint({FullScreen(tex, 0.5f, 0.5f)});
  ASSERT_EQ(p.rgba.size(), (size_t)kSize * kSize * 4);
  int wrong = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Integer division picks the quarter: 0 to 31 gives texel 0, 32 to 63 gives texel 1.
      const uint8_t* want = texels[y * 2 / kSize][x * 2 / kSize];
      const uint8_t* got = p.At(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > 1 && wrong++ < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << (int)got[c] << " not "
                        << (int)want[c];
    }
  EXPECT_EQ(wrong, 0);
}

// One draw call per run of a texture, however long the run; a clip starts a new batch.
TEST_F(GlRenderer, BatchesOneDrawCallPerTextureRun) {
  const uint8_t white[4] = {255, 255, 255, 255};
  // Same pixels, separate textures: a batch ends on a change of handle, not of content.
  int a = Platform::CreateTexture(1, 1, white, false);
  int b = Platform::CreateTexture(1, 1, white, false);
  auto quad = [](int texture) {
    PlatformQuad q;
    q.texture = texture;
    q.w = q.h = 1;
    return q;
  };
  struct Case {
    const char* name;
    std::vector<int> runs;  // texture, count, texture, count, ...
    bool clipAfterFirst;
    int drawCalls;
  };
  const Case cases[] = {
      {"one long run", {a, 40000}, false, 1},
      {"two runs", {a, 500, b, 500}, false, 2},
      {"back and forth", {a, 3, b, 3, a, 3}, false, 3},
      {"clip splits a run", {a, 10, a, 10}, true, 2},
  };
  for (const Case& c : cases) {
    Platform::BeginFrame();
    for (size_t i = 0; i < c.runs.size(); i += 2) {
      // The clip covers the whole frame, so it cuts nothing off and only the batch split is
      // measured. A clip case needs two runs, or the pop below would have no matching push.
      if (i == 2 && c.clipAfterFirst) Platform::PushClip(0, 0, kSize, kSize);
      for (int n = 0; n < c.runs[i + 1]; ++n) Platform::DrawQuad(quad(c.runs[i]));
    }
    if (c.clipAfterFirst) Platform::PopClip();
    Platform::EndFrame();
    EXPECT_EQ(Platform::DrawCallsLastFrame(), c.drawCalls) << c.name;
  }
}

}  // namespace
