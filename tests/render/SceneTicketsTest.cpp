#include <gtest/gtest.h>

#include "SceneFixture.h"

using scene::Box;
using scene::NewLevel;

namespace {

std::vector<Draw::DrawTicket> TakeAll() {
  std::vector<Draw::DrawTicket> out;
  Draw::DrawTicket t;
  while (Draw::Dequeue(t)) out.push_back(t);
  return out;
}

// Order in which boxes were first filled, by the hue of their fill.
std::vector<float> BoxHueOrder() {
  std::vector<float> hues;
  for (const PlatformQuad& q : scene::WithTexture(Textures::FullWhiteTex)) {
    float h = scene::HueOf(q);
    if (h < 0) continue;
    bool seen = false;
    for (float x : hues) seen = seen || std::fabs(x - h) < 0.02f;
    if (!seen) hues.push_back(h);
  }
  return hues;
}

}  // namespace

TEST(SceneTickets, QueuesDrainByPriorityAndFirstInFirstOut) {
  scene::Fresh();
  auto make = [](int depth) {
    Draw::DrawTicket t;
    t.depth = depth;
    return t;
  };
  Draw::Enqueue(Draw::qInfo, make(1));
  Draw::Enqueue(Draw::qMove, make(2));
  Draw::Enqueue(Draw::qStill, make(3));
  Draw::Enqueue(Draw::qMove, make(4));
  Draw::Enqueue(Draw::qHighFloor, make(5));
  Draw::Enqueue(Draw::qFace, make(6));
  std::vector<int> order;
  for (const auto& t : TakeAll()) order.push_back(t.depth);
  EXPECT_EQ(order, (std::vector<int>{5, 3, 2, 4, 6, 1}));
  Draw::DrawTicket t;
  EXPECT_FALSE(Draw::Dequeue(t)) << "queues stay empty after a drain";
}

TEST(SceneTickets, StillBoxesOfEveryDepthComeBeforeMovingOnesAndAMovingBoxBringsItsInterior) {
  scene::Fresh();
  Level* A = NewLevel(5, 5, 0.0f);
  Level* S = NewLevel(3, 3, 0.2f);
  Level* SS = NewLevel(3, 3, 0.4f);
  Level* M = NewLevel(3, 3, 0.6f);
  Level* MS = NewLevel(3, 3, 0.8f);
  Level* M2 = NewLevel(3, 3, 0.1f);
  Box(A, 1, 1, S);
  Box(S, 1, 1, SS);
  Block* m = Box(A, 3, 1, M);  // listed before m2 (column by column, bottom up)
  Box(M, 1, 1, MS);
  Block* m2 = Box(A, 3, 3, M2);
  for (Block* b : {m, m2}) {
    b->Moving = true;
    b->Anim = Block::AnimType::NORMAL;
    b->AnimLength = 0.1f;
  }
  scene::Finish();
  scene::DrawRoot(scene::Root(A->GetExitBlock(), 900));
  std::vector<float> order = BoxHueOrder();
  std::vector<float> expected{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.1f};
  ASSERT_EQ(order.size(), expected.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_NEAR(order[i], expected[i], 0.02f) << "position " << i;
}

TEST(SceneTickets, SelfContainingLevelStopsAtTheDepthLimitOrWhenCellsGetTooSmall) {
  struct Case {
    int side;
    double size;
    int boxes;
  };
  // 1 x 1: never shrinks, so only the depth limit ends it (depths 0 to 14). 5 x 5 from
  // 1000 px: 1000, 200, 40, then the 8 px copy, whose cells would be 1.6 px, is one flat quad.
  for (Case c : {Case{1, 800, 15}, Case{5, 1000, 4}}) {
    scene::Fresh();
    Level* A = NewLevel(c.side, c.side);
    Block* self = Box(A, c.side / 2, c.side / 2, A, true);
    scene::Finish();
    scene::DrawRoot(scene::Root(self, c.size));
    EXPECT_EQ(Draw::numDrawBlockCalls, c.boxes) << c.side << " x " << c.side;
  }
}

TEST(SceneTickets, ACellIsSkippedOnlyWhenBothSidesAreBelowTheMinimum) {
  struct Case {
    double width, height;
    int boxes;
  };
  // The root's interior is 5 x 1, so its cell is width/5 by height.
  for (Case c : {Case{2, 2, 2}, Case{2, 0.8, 1}, Case{20, 0.5, 2}}) {
    scene::Fresh();
    Level* A = NewLevel(5, 1);
    Box(A, 2, 0, NewLevel(1, 1));
    scene::Finish();
    Draw::DrawTicket root = scene::Root(A->GetExitBlock(), 0);
    root.width = root.staticWidth = c.width;
    root.height = root.staticHeight = c.height;
    scene::DrawRoot(root);
    EXPECT_EQ(Draw::numDrawBlockCalls, c.boxes) << c.width << " x " << c.height;
  }
}

TEST(SceneTickets, NestedClipsStackSoInnerBoxesAreCroppedToEveryEnclosingBox) {
  scene::Fresh();
  Level* A = NewLevel(4, 4, 0.0f);
  Level* B = NewLevel(2, 2, 0.3f);
  Level* C = NewLevel(2, 2, 0.7f);
  Block* b = Box(A, 0, 1, B);
  Box(B, 0, 0, C);
  // b slides in from the left: a quarter of it still lies outside A, and so does half of
  // the box c in its left column.
  b->Moving = true;
  b->Anim = Block::AnimType::NORMAL;
  b->AnimLength = 0.1f;
  b->DrawXOffset = -0.25f;
  scene::Finish();
  Draw::DrawTicket root = scene::Root(A->GetExitBlock(), 800);
  Draw::ClampTicketSelfBounds(root);
  scene::DrawRoot(root);
  double aLeft = Draw::screenWidth / 2.0 - 400;
  // A's own box is whole: the texture span of an uncut rectangle.
  ASSERT_FALSE(Headless::quads.empty());
  float fullSpan = Headless::quads[0].u1 - Headless::quads[0].u0;
  int cBoxes = 0;
  for (const PlatformQuad& q : Headless::quads) {
    EXPECT_GE(q.x, std::floor(aLeft)) << "nothing crosses the root's clip";
    float h = scene::HueOf(q);
    if (q.image == Textures::FullWhiteTex && std::fabs(h - 0.7f) < 0.02f && q.w > 20 && q.h > 50) {
      ++cBoxes;
      EXPECT_FLOAT_EQ(q.x, std::floor(aLeft)) << "the inner box is cut at A's edge";
      EXPECT_NEAR(q.w, 50, 1);
      EXPECT_NEAR(q.u1 - q.u0, fullSpan / 2, fullSpan * 0.02f) << "its texture is cropped, not squeezed";
    }
  }
  EXPECT_EQ(cBoxes, 1);
}

TEST(SceneTickets, ChildrenNearTheScreenEdgeKeepATicketWithinThreeTimesTheirSize) {
  scene::Fresh();
  // A 10-wide row whose cells are 100 px; the root is placed so that cell i is centred
  // at 100 i - 250 on the screen.
  Level* A = NewLevel(10, 1);
  for (int i = 0; i < 10; ++i) Box(A, i, 0, NewLevel(1, 1));
  scene::Finish();
  Draw::DrawTicket root = scene::Root(A->GetExitBlock(), 0);
  root.width = root.staticWidth = 1000;
  root.height = root.staticHeight = 100;
  root.x = 200;
  root.y = 500;
  Draw::ProcessTicket(root);
  std::vector<double> centres;
  for (const auto& t : TakeAll())
    if (t.depth == 1) centres.push_back(t.x);
  // Cells at -250 and -150 are more than 1.5 widths off the screen; -50 is not.
  ASSERT_FALSE(centres.empty());
  EXPECT_DOUBLE_EQ(centres.front(), -50);
  EXPECT_EQ(centres.size(), 8u);
}

TEST(SceneTickets, ClipTestAllowsTwoPixelsAndEvenLevelsWidenTheMiddleCells) {
  scene::Fresh();
  Level* A = NewLevel(4, 4);
  for (int i = 0; i < 4; ++i) Box(A, i, 0, NewLevel(1, 1));
  scene::Finish();
  for (double clipRight : {300.0 + 1, 300.0 - 1, 300.0 - 3}) {
    // Cell 2 spans 300 .. 400 (cells are 100 px, the root's left edge at 100).
    Draw::DrawTicket root = scene::Root(A->GetExitBlock(), 0);
    root.x = 300;
    root.y = 500;
    root.width = root.height = root.staticWidth = root.staticHeight = 400;
    Draw::ClampTicketMinMax(root, 0, 0, clipRight, 1080);
    Draw::ProcessTicket(root);
    int inner = 0;
    double widthOfCell1 = 0;
    for (const auto& t : TakeAll()) {
      if (t.depth != 1) continue;
      ++inner;
      if (std::fabs(t.x - 250) < 1) widthOfCell1 = t.width;
    }
    EXPECT_EQ(inner, clipRight > 298 ? 3 : 2) << "clip right edge " << clipRight;
    EXPECT_DOUBLE_EQ(widthOfCell1, 100.5) << "the cell left of the middle is half a pixel wider";
  }
}

TEST(SceneTickets, GoingOutOneLevelUndoesThePlacementOfAChild) {
  for (bool flip : {false, true}) {
    scene::Fresh();
    Level* A = NewLevel(5, 3);
    Level* B = NewLevel(2, 2);
    Block* b = Box(A, 1, 2, B);
    b->FlipH = true;
    scene::Finish();
    Draw::DrawTicket root = scene::Root(A->GetExitBlock(), 0, flip);
    root.width = root.staticWidth = 500;
    root.height = root.staticHeight = 300;
    Draw::ProcessTicket(root);
    auto children = TakeAll();
    ASSERT_EQ(children.size(), 1u);
    const Draw::DrawTicket& c = children[0];
    EXPECT_DOUBLE_EQ(c.x, 960 + (flip ? 100 : -100));
    EXPECT_DOUBLE_EQ(c.y, 540 - 100);
    EXPECT_EQ(c.flipH, !flip);
    double x = c.x, y = c.y, w = c.width, h = c.height;
    bool f = c.flipH;
    Draw::GoOutOneLevel(b, x, y, w, h, f);
    EXPECT_DOUBLE_EQ(x, root.x);
    EXPECT_DOUBLE_EQ(y, root.y);
    EXPECT_DOUBLE_EQ(w, root.width);
    EXPECT_DOUBLE_EQ(h, root.height);
    EXPECT_EQ(f, flip);
  }
}

TEST(SceneTickets, WallShadowIsHiddenOnlyWhereNeighboursCoverIt) {
  // Walls marked '#': the shadow of the wall at (1, 1) falls right and down.
  struct Case {
    bool right, below, belowRight, culled;
  };
  for (Case c : {Case{false, true, true, false}, Case{true, false, true, false}, Case{true, true, false, false},
                 Case{true, true, true, true}}) {
    scene::Fresh();
    Level* A = NewLevel(3, 3);
    Block* w = scene::Wall(A, 1, 1);
    if (c.right) scene::Wall(A, 2, 1);
    if (c.below) scene::Wall(A, 1, 0);
    if (c.belowRight) scene::Wall(A, 2, 0);
    EXPECT_EQ(Draw::WallShadowCull(w), c.culled) << c.right << c.below << c.belowRight;
  }
  scene::Fresh();
  Level* A = NewLevel(3, 3);
  EXPECT_TRUE(Draw::WallShadowCull(scene::Wall(A, 2, 0))) << "a bottom-right corner wall casts onto nothing";
}

TEST(SceneTickets, DrawLimitsFollowTheLevel) {
  struct Case {
    const char* level;
    float minSize, minParticles;
    int maxMovingDepth;
    bool iii;
  };
  // On a 1080-pixel-high screen.
  for (Case c : {Case{"custom_level", 1, 0.54f, -1, false}, Case{"3by3_fun_clone_heist", 14.04f, 10.8f, 2, false},
                 Case{"infenter_zone_v2", 9.72f, 0.54f, -1, false}, Case{"iii", 3.24f, 3.24f, -1, true}}) {
    scene::Fresh();
    World::currentLevelName = c.level;
    Draw::SetDrawLimits();
    EXPECT_NEAR(Draw::minDrawSize, c.minSize, 1e-3) << c.level;
    EXPECT_NEAR(Draw::minDrawSizeParticles, c.minParticles, 1e-3) << c.level;
    EXPECT_EQ(Draw::maxDepthMovingBlocks, c.maxMovingDepth) << c.level;
    EXPECT_EQ(Draw::iii, c.iii) << c.level;
  }
}

TEST(SceneTickets, AnExitPhantomSlidesOutOfTheLevelItLeaves) {
  scene::Fresh();
  Level* A = NewLevel(3, 3);
  Level* B = NewLevel(3, 3, 0.3f);
  Block* leaving = Box(A, 2, 1, B, true);
  Phantom ph;
  ph.block = leaving;
  ph.xpos = 2;
  ph.ypos = 1;
  ph.outerLevel = A;
  ph.exiting = true;
  ph.exitingDX = 1;
  ph.xTo = 1;
  ph.animT = 0.25f;
  ph.animLength = 0.5f;
  A->phantoms.push_back(ph);
  scene::Finish();
  Draw::DrawTicket root = scene::Root(A->GetExitBlock(), 300);
  Draw::ProcessTicket(root);
  std::vector<Draw::DrawTicket> tickets = TakeAll();
  int phantoms = 0;
  for (const auto& t : tickets) {
    if (!t.phantom) continue;
    ++phantoms;
    EXPECT_DOUBLE_EQ(t.x, 960 + 100 + 50) << "half way through, half a cell out to the right";
    EXPECT_TRUE(t.clamp);
    EXPECT_DOUBLE_EQ(t.clampX + t.clampWidth, 960 + 150) << "cut at the edge of the level it leaves";
  }
  EXPECT_EQ(phantoms, 1);
}

TEST(SceneTickets, APackedSelfLevelIsDrawnEvenlyAndCostsQuadsByPixelsNotByCopies) {
  // Every cell of a 9 x 9 level holds a copy of the level. From 900 px the copies are
  // 100 px (drawn in full, cells 11 px); inside each, the 81 copies of 11 px would show
  // cells of 1.2 px, so each interior is one quad with its seams.
  scene::Fresh();
  Level* A = NewLevel(9, 9, 0.6f);
  Block* exit = nullptr;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) {
      Block* b = Box(A, x, y, A, x == 4 && y == 4);
      if (x == 4 && y == 4) exit = b;
    }
  scene::Finish();
  scene::DrawRoot(scene::Root(exit, 900));
  EXPECT_EQ(Draw::numDrawBlockCalls, 1 + 81 + 81 * 81) << "every copy is represented";
  // A box drawn in full costs its backing, grid lines, border and shadow: about two dozen
  // quads; a packed interior one quad and 18 seams.
  EXPECT_LT(Headless::quads.size(), (size_t)(82 * 25 + 82 * 19));
  // Every 100 px copy, clone or not, shows the same interior in the same colour.
  std::vector<Color> fills;
  int interiors = 0;
  for (const PlatformQuad& q : scene::WithTexture(Textures::FullWhiteTex)) {
    if (q.w < 95 || q.w > 105 || q.h < 95 || q.h > 105 || q.a < 0.49f) continue;
    bool seen = false;
    for (const Color& c : fills)
      seen = seen || (std::fabs(c.r - q.r) < 1e-4f && std::fabs(c.g - q.g) < 1e-4f && std::fabs(c.b - q.b) < 1e-4f);
    if (!seen) fills.push_back({q.r, q.g, q.b, q.a});
    interiors += 1;
  }
  EXPECT_GE(interiors, 81);
  EXPECT_LT(Draw::numTicketsThisRepaint, 200);
  // Backings of clones, of the exit copy, and the one interior fill.
  EXPECT_LE(fills.size(), 3u);
}

TEST(SceneTickets, AnInteriorOfMixedTinyBoxesPaintsEachAsOneQuadOfItsAverageColour) {
  // A 2 x 1 level of a red and a blue box, each holding a 4 x 4 level, drawn 20 px wide:
  // the boxes are 10 px with cells of 2.5 px, so each is one quad (no interior tickets).
  scene::Fresh();
  Level* A = NewLevel(2, 1, 0.3f);
  Level* R = NewLevel(4, 4, 0.0f);
  Level* B = NewLevel(4, 4, 0.6f);
  Box(A, 0, 0, R);
  Box(A, 1, 0, B);
  scene::Finish();
  Draw::DrawTicket root = scene::Root(A->GetExitBlock(), 0);
  root.width = root.staticWidth = 20;
  root.height = root.staticHeight = 10;
  scene::DrawRoot(root);
  EXPECT_EQ(Draw::numDrawBlockCalls, 3);
  EXPECT_EQ(Draw::numTicketsThisRepaint, 1) << "only the root: the two boxes are painted at once";
  std::vector<float> hues;
  for (const PlatformQuad& q : scene::WithTexture(Textures::FullWhiteTex))
    if (q.w >= 8 && q.w <= 10 && q.h >= 8 && q.h <= 10) hues.push_back(scene::HueOf(q));
  ASSERT_EQ(hues.size(), 2u);
  EXPECT_NEAR(hues[0], 0.0f, 0.03f);
  EXPECT_NEAR(hues[1], 0.6f, 0.03f);
}

TEST(SceneTickets, ATinyBoxKeepsAnOutlineThatTellsSomething) {
  // A 4 x 4 box with walls round its edge, 10 px wide (cells of 2.5 px, so painted flat):
  // on a button its outline is white, locked it is red, elsewhere there is none.
  struct Case {
    bool onButton, locked;
    Color outline;
  } cases[] = {{true, false, {1, 1, 1, 1}}, {false, true, {1, 0, 0, 1}}, {false, false, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    scene::Fresh();
    Level* A = NewLevel(2, 1, 0.3f);
    Level* S = NewLevel(4, 4, 0.6f);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (i == 0 || j == 0 || i == 3 || j == 3) scene::Wall(S, i, j);
    Block* b = Box(A, 0, 0, S);
    b->Locked = c.locked;
    if (c.onButton) scene::Put(A, 0, 0, Floor::FloorType::Button);
    scene::Finish();
    Draw::DrawTicket root = scene::Root(A->GetExitBlock(), 0);
    root.width = root.staticWidth = 20;
    root.height = root.staticHeight = 10;
    scene::DrawRoot(root);
    int strips = 0, marked = 0;
    for (const PlatformQuad& q : scene::WithTexture(Textures::FullWhiteTex)) {
      bool strip = q.a == 1 && (q.w <= 3 || q.h <= 3) && q.r == 1 && (q.g == 1 || q.g == 0) && q.g == q.b;
      marked += strip;
      strips += strip && q.g == c.outline.g;
    }
    if (c.outline.a == 0)
      EXPECT_EQ(marked, 0) << "a plain tiny box has no white or red outline";
    else
      EXPECT_GE(strips, 4) << (c.locked ? "locked" : "on a button");
  }
}
