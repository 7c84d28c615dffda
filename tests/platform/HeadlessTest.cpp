#include <gtest/gtest.h>

#include "platform/Platform.h"

namespace {

// The headless backend counts batches as the window backend forms them.
TEST(HeadlessDrawCalls, CountTextureRunsAndClips) {
  auto quad = [](int texture, float w = 1) {
    PlatformQuad q;
    q.texture = texture;
    q.w = w;
    q.h = 1;
    return q;
  };
  Platform::BeginFrame();
  Platform::DrawQuad(quad(1));
  Platform::DrawQuad(quad(1));
  Platform::DrawQuad(quad(0));     // paints nothing, keeps the batch
  Platform::DrawQuad(quad(2, 0));  // empty, keeps the batch
  Platform::DrawQuad(quad(1));
  Platform::DrawQuad(quad(2));     // 2
  Platform::PushClip(0, 0, 10, 10);
  Platform::DrawQuad(quad(2));     // 3
  Platform::PopClip();
  Platform::DrawQuad(quad(2));     // 4
  Platform::PopClip();             // unbalanced: ignored
  Platform::DrawQuad(quad(2));
  PlatformText text;
  text.text = "hi";
  Platform::DrawText(text);        // 5
  Platform::EndFrame();
  EXPECT_EQ(Platform::DrawCallsLastFrame(), 5);
  Platform::BeginFrame();
  Platform::EndFrame();
  EXPECT_EQ(Platform::DrawCallsLastFrame(), 0);
}

}  // namespace
