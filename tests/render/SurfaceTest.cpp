#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless/Headless.h"
#include "render/Draw.h"
#include "render/Textures.h"

namespace {

// A texture id no atlas knows: its source rectangle reaches the platform unchanged.
constexpr int kPlain = 999999;

class Surface : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::screenWidth = 200;
    Headless::screenHeight = 100;
    Draw::ReadScreenSize();
    Draw::DisableClamp();
    Draw::sourceRect = Draw::sourceRectFull;
    Draw::numDrawTextureCalls = 0;
    Platform::BeginFrame();
  }
  static void Paint(double x, double y, double w, double h) {
    Draw::SetDrawRect(x, y, w, h);
    Draw::DrawTexture(kPlain, Draw::neutralColor);
  }
};

TEST_F(Surface, DrawRectTruncatesEveryEdgeTowardZero) {
  struct Case {
    double x, y, w, h;
    float left, top, width, height;
  } cases[] = {
      {10.7, 0, 5.6, 1, 10, 0, 6, 1},        // the right edge 16.3 becomes 16
      {-3.7, 0, 1, 1, -3, 0, 1, 1},          // toward zero, not floor: -3 and -2
      {0, 2.9, 1, 0.05, 0, 2, 1, 0},         // a sliver inside one pixel row is empty
      {-0.5, -0.5, 1, 1, 0, 0, 0, 0},        // both edges truncate to 0
      {1e12, 0, 1, 1, 2147483647.0f, 0, 0, 1},  // runaway values saturate instead of wrapping
  };
  for (const Case& c : cases) {
    Draw::SetDrawRect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(Draw::drawRect.x, c.left) << c.x;
    EXPECT_EQ(Draw::drawRect.y, c.top) << c.y;
    EXPECT_EQ(Draw::drawRect.width, c.width) << c.x << " " << c.w;
    EXPECT_EQ(Draw::drawRect.height, c.height) << c.y << " " << c.h;
  }
  // Neighbours in real numbers are neighbours in pixels: no gap, no overlap.
  Draw::SetDrawRect(0.5, 0, 10.3, 1);
  float rightEdge = Draw::drawRect.xMax();
  Draw::SetDrawRect(10.8, 0, 5, 1);
  EXPECT_EQ(Draw::drawRect.x, rightEdge);
  // The same when the shared edge carries single-precision error: 195.99998 on one side and
  // 196.00002 on the other must not leave pixel row 195 unpainted between them.
  Draw::SetDrawRect(130.4, 130.4, 65.59998, 65.59998);
  float lowerEdge = Draw::drawRect.yMax();
  Draw::SetDrawRect(196.00002, 196.00002, 65.6, 65.6);
  EXPECT_EQ(lowerEdge, 196);
  EXPECT_EQ(Draw::drawRect.y, 196);

  Draw::SetDrawRectBounds(30.5, 20.2, 10.1, 5.9);  // corners in either order
  EXPECT_EQ(Draw::drawRect.x, 10);
  EXPECT_EQ(Draw::drawRect.y, 5);
  EXPECT_EQ(Draw::drawRect.width, 20);
  EXPECT_EQ(Draw::drawRect.height, 15);
}

TEST_F(Surface, OnlyRectanglesOverlappingTheScreenArePaintedAndCounted) {
  Paint(-50, 10, 50, 10);   // touches the left edge from outside
  Paint(200, 10, 10, 10);   // starts at the right edge
  Paint(10, -20, 10, 20);   // ends at the top edge
  Paint(10, 100, 10, 10);   // starts at the bottom edge
  EXPECT_EQ(Draw::numDrawTextureCalls, 0);
  EXPECT_TRUE(Headless::quads.empty());

  Paint(-50, -5, 100, 20);  // partly outside: painted whole, the screen is no clip
  ASSERT_EQ(Headless::quads.size(), 1u);
  EXPECT_EQ(Draw::numDrawTextureCalls, 1);
  EXPECT_EQ(Headless::quads[0].x, -50);
  EXPECT_EQ(Headless::quads[0].w, 100);
  EXPECT_EQ(Headless::quads[0].u0, 0);
  EXPECT_EQ(Headless::quads[0].u1, 1);

  EXPECT_TRUE(Draw::RectOnScreen(-4, 50, 10, 10));
  EXPECT_FALSE(Draw::RectOnScreen(-5, 50, 10, 10));
  EXPECT_FALSE(Draw::RectOnScreen(100, 105, 10, 10));
  EXPECT_TRUE(Draw::RectOnScreen(100, 104.9, 10, 10));
}

TEST_F(Surface, ClampCropsTheTextureWithVUpward) {
  struct Case {
    float cx, cy, cw, ch;
    float x, y, w, h, u0, v0, u1, v1;
  } cases[] = {
      {0, 0, 50, 100, 0, 0, 50, 100, 0, 0, 0.5f, 1},      // left half of the area: left half of the texture
      {0, 50, 100, 50, 0, 50, 100, 50, 0, 0, 1, 0.5f},    // top cut away: the lower half (v grows upward)
      {0, 0, 100, 25, 0, 0, 100, 25, 0, 0.75f, 1, 1},     // only the top quarter left: the upper quarter
      {75, 25, 50, 50, 75, 25, 25, 50, 0.75f, 0.25f, 1, 0.75f},
  };
  for (const Case& c : cases) {
    Platform::BeginFrame();
    Draw::EnableClamp(c.cx, c.cy, c.cw, c.ch);
    Paint(0, 0, 100, 100);
    ASSERT_EQ(Headless::quads.size(), 1u) << c.cx << "," << c.cy;
    const PlatformQuad& q = Headless::quads[0];
    EXPECT_FLOAT_EQ(q.x, c.x);
    EXPECT_FLOAT_EQ(q.y, c.y);
    EXPECT_FLOAT_EQ(q.w, c.w);
    EXPECT_FLOAT_EQ(q.h, c.h);
    EXPECT_FLOAT_EQ(q.u0, c.u0);
    EXPECT_FLOAT_EQ(q.v0, c.v0);
    EXPECT_FLOAT_EQ(q.u1, c.u1);
    EXPECT_FLOAT_EQ(q.v1, c.v1);
    // The crop is for this rectangle only.
    EXPECT_EQ(Draw::drawRect.width, 100);
    EXPECT_EQ(Draw::sourceRect.width, 1);
  }
  // A rectangle that only touches the clamp's edge is not painted.
  Platform::BeginFrame();
  Draw::EnableClamp(100, 0, 50, 50);
  Paint(0, 0, 100, 100);
  EXPECT_TRUE(Headless::quads.empty());
}

TEST_F(Surface, CroppedTexturesStayInsideTheirAtlasPicture) {
  Textures::Init();
  const Textures::Region* r = Textures::Find(Textures::EyeOpen);
  ASSERT_NE(r, nullptr);
  Draw::EnableClamp(0, 0, 50, 100);
  Draw::SetDrawRect(0, 0, 100, 100);
  Draw::DrawTexture(Textures::EyeOpen, Draw::neutralColor);
  ASSERT_EQ(Headless::quads.size(), 1u);
  const PlatformQuad& q = Headless::quads[0];
  EXPECT_EQ(q.texture, r->page);
  EXPECT_EQ(q.image, Textures::EyeOpen);
  EXPECT_FLOAT_EQ(q.u0, r->u0);
  EXPECT_FLOAT_EQ(q.u1, (r->u0 + r->u1) / 2);
  EXPECT_FLOAT_EQ(q.v0, r->v0);
  EXPECT_FLOAT_EQ(q.v1, r->v1);
}

TEST_F(Surface, EmptyStackedClampHidesTexturesButNotTextOrLines) {
  Draw::EnableClamp(0, 0, 100, 100);
  Draw::EnableClampAndStack(150, 0, 20, 20);  // no overlap: left 150, right 100
  EXPECT_LT(Draw::clampRect.width, 0);
  Paint(0, 0, 200, 100);
  Paint(140, 0, 40, 40);
  EXPECT_TRUE(Headless::quads.empty());
  Draw::SetDrawRect(0, 0, 100, 20);
  Draw::DrawText("still here", Color{1, 1, 1, 1}, Draw::TextAnchor::MiddleCenter, 12);
  Draw::DrawLine(0, 0, 50, 0, 2, Draw::blackColor);
  EXPECT_EQ(Headless::texts.size(), 1u);
  EXPECT_EQ(Headless::quads.size(), 1u);

  // Stacking narrows and never rounds; disabling lifts it.
  Draw::EnableClamp(10.5f, 10.5f, 50, 50);
  EXPECT_EQ(Draw::clampRect.x, 10);
  EXPECT_EQ(Draw::clampRect.xMax(), 60);
  Draw::EnableClampAndStack(20.25f, 0, 100, 30.5f);
  EXPECT_FLOAT_EQ(Draw::clampRect.x, 20.25f);
  EXPECT_FLOAT_EQ(Draw::clampRect.xMax(), 60);
  EXPECT_FLOAT_EQ(Draw::clampRect.yMax(), 30.5f);
  Draw::DisableClamp();
  Headless::quads.clear();
  Paint(0, 0, 200, 100);
  EXPECT_EQ(Headless::quads.size(), 1u);
}

TEST_F(Surface, TicketClipsShrinkAndCarryOver) {
  Draw::DrawTicket t;
  t.x = 50;
  t.y = 40;
  t.width = 20;
  t.height = 10;
  Draw::StackClampTicket(t, 100, 100, 40, 40);  // no clip yet: just the rectangle
  EXPECT_TRUE(t.clamp);
  EXPECT_DOUBLE_EQ(t.clampX, 80);
  EXPECT_DOUBLE_EQ(t.clampY, 80);
  EXPECT_DOUBLE_EQ(t.clampWidth, 40);
  Draw::StackClampTicket(t, 110, 90, 40, 20);  // only the common part stays
  EXPECT_DOUBLE_EQ(t.clampX, 90);
  EXPECT_DOUBLE_EQ(t.clampY, 80);
  EXPECT_DOUBLE_EQ(t.clampWidth, 30);
  EXPECT_DOUBLE_EQ(t.clampHeight, 20);
  Draw::StackClampTicket(t, 0, 0, 1000, 1000);  // a larger rectangle cannot widen it
  EXPECT_DOUBLE_EQ(t.clampWidth, 30);

  Draw::ClampTicketSelfBounds(t);
  EXPECT_DOUBLE_EQ(t.clampX, 40);
  EXPECT_DOUBLE_EQ(t.clampY, 35);
  Draw::ClampTicketMinMax(t, 1, 2, 11, 22);
  EXPECT_DOUBLE_EQ(t.clampWidth, 10);
  EXPECT_DOUBLE_EQ(t.clampHeight, 20);

  Draw::EnableTicketClamp(t);
  EXPECT_TRUE(Draw::clamp);
  EXPECT_EQ(Draw::clampRect.x, 1);
  Draw::DrawTicket unclipped;
  Draw::EnableClampAndStackTicket(unclipped);  // nothing to stack
  EXPECT_TRUE(Draw::clamp);
  Draw::EnableTicketClamp(unclipped);
  EXPECT_FALSE(Draw::clamp);
}

TEST_F(Surface, LinesTurnAboutTheirStart) {
  struct Case {
    float x2, y2, angle;
  } cases[] = {{10, 0, 0}, {-10, 0, 180}, {0, 10, 90}, {0, -10, -90}, {10, 10, 45}, {-10, -10, 225}};
  for (const Case& c : cases) {
    Platform::BeginFrame();
    Draw::DrawLine(Vector2{5, 5}, Vector2{5 + c.x2, 5 + c.y2}, 3, Draw::blackColor);
    ASSERT_EQ(Headless::quads.size(), 1u);
    const PlatformQuad& q = Headless::quads[0];
    EXPECT_NEAR(q.rotation, c.angle, 1e-3) << c.x2 << "," << c.y2;
    EXPECT_EQ(q.pivotX, 5);
    EXPECT_EQ(q.pivotY, 5);
    EXPECT_EQ(q.x, 5);
    EXPECT_EQ(q.y, 4);  // a 3-pixel line: one pixel above the start, two below
    EXPECT_EQ(q.h, 3);
    EXPECT_NEAR(q.w, std::sqrt(c.x2 * c.x2 + c.y2 * c.y2), 1);
    EXPECT_EQ(q.image, Textures::FullWhiteTex);
  }
  // Lines are not counted, not culled and not clamped.
  Draw::EnableClamp(100, 100, 1, 1);
  Platform::BeginFrame();
  Draw::DrawLine(-30, -30, -20, -30, 1, Draw::blackColor);
  EXPECT_EQ(Headless::quads.size(), 1u);
  EXPECT_EQ(Draw::numDrawTextureCalls, 0);
}

TEST_F(Surface, TextTakesItsStyleFromEachCall) {
  Draw::SetDrawRect(10, 20, 300, 40);
  Draw::DrawText("left", Color{1, 0, 0, 1}, Draw::TextAnchor::LowerRight, 18, Draw::SquareFont::FixedWidth);
  Draw::DrawText("main", Color{1, 1, 1, 0.5f}, Draw::TextAnchor::UpperCenter, 30);
  ASSERT_EQ(Headless::texts.size(), 2u);
  const PlatformText& a = Headless::texts[0];
  EXPECT_EQ(a.anchor, PlatformTextAnchor::LowerRight);
  EXPECT_TRUE(a.monospace);
  EXPECT_FALSE(a.bold);
  EXPECT_EQ(a.size, 18);
  EXPECT_EQ(a.x, 10);
  EXPECT_EQ(a.w, 300);
  EXPECT_EQ(a.r, 1);
  EXPECT_EQ(a.g, 0);
  const PlatformText& b = Headless::texts[1];
  EXPECT_FALSE(b.monospace);
  EXPECT_EQ(b.anchor, PlatformTextAnchor::UpperCenter);
  EXPECT_EQ(b.a, 0.5f);
  EXPECT_EQ(Draw::textguiStyle.fontSize, 30);
}

}  // namespace
