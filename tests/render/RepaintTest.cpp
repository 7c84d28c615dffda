#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/LoadLevel.h"
#include "core/Log.h"

using scene::Box;
using scene::NewLevel;

namespace {

Block* MakePlayer(Level* level, int x, int y) {
  Block* p = scene::Wall(level, x, y);
  p->IsPlayer = p->DrawIsPlayer = true;
  return p;
}

void Repaint() {
  Headless::quads.clear();
  Headless::texts.clear();
  Draw::DrawBlocks();
}

double BaseSize() { return Draw::focusFractNormal * std::min(Draw::screenWidth, Draw::screenHeight); }

}  // namespace

TEST(Repaint, OutwardWalkStopsAtTheTopLevelAndTheRootIsDeeperOutward) {
  scene::Fresh();
  // T holds M holds P (the player's level); P also holds a box whose 1 x 1 interior
  // holds itself, which only the depth limit stops.
  Level* T = NewLevel(5, 5, 0.0f);
  Level* M = NewLevel(5, 5, 0.3f);
  Level* P = NewLevel(3, 3, 0.6f);
  Level* X = NewLevel(1, 1, 0.8f);
  Box(T, 2, 2, M, true);
  Box(M, 2, 2, P, true);
  Box(P, 0, 0, X, true);
  Box(X, 0, 0, X);
  MakePlayer(P, 1, 1);
  scene::Finish();
  Repaint();
  // The root is T's box, two levels out: 25 times the focus size.
  ASSERT_FALSE(Headless::quads.empty());
  const PlatformQuad& first = Headless::quads[0];
  EXPECT_NEAR(first.w, 25 * BaseSize(), 3.0);  // truncated edges
  // Root at depth -2: T, M, P, the box of X at depth 1 and X inside itself at depths
  // 2 to 14.
  EXPECT_EQ(Draw::numDrawBlockCalls, 3 + 1 + 13);
}

TEST(Repaint, NoEnclosingLevelsWhilePaused) {
  scene::Fresh();
  Level* T = NewLevel(5, 5);
  Level* P = NewLevel(3, 3);
  Box(T, 2, 2, P, true);
  MakePlayer(P, 1, 1);
  scene::Finish();
  World::State = World::WS::Paused;
  Repaint();
  World::State = World::WS::Playing;
  EXPECT_EQ(Draw::numLevelsUp, 0);
  ASSERT_FALSE(Headless::quads.empty());
  EXPECT_NEAR(Headless::quads[0].w, BaseSize(), 1.0) << "the focus level is the root";
}

TEST(Repaint, InfiniteExitPreviewIsClippedToTheRegionBeyondTheOutermostLevel) {
  for (bool flip : {false, true}) {
    scene::Fresh();
    Level* P = NewLevel(5, 5);
    Block* p = MakePlayer(P, 2, 2);
    (void)p;
    scene::Finish();
    Draw::FlipH = flip;
    Draw::InfExitPreview pv;
    pv.dx = -1;
    pv.exitBlocks = {P->GetExitBlock()};
    Draw::infExitPreviews = {pv};
    Repaint();
    // The focus level is the top: its left edge is at 960 - 442.8.
    double edge = flip ? 960 + BaseSize() / 2 : 960 - BaseSize() / 2;
    int shades = 0;
    for (const auto& q : Headless::quads) {
      if (q.image != Textures::FullWhiteTex || q.r != 0 || std::fabs(q.a - 0.2f) > 1e-6) continue;
      ++shades;
      EXPECT_EQ(q.y, 0);
      EXPECT_EQ(q.h, 1080);
      if (flip) {
        EXPECT_NEAR(q.x, edge, 1.0) << "mirrored, a left exit lies to the right";
      } else {
        EXPECT_NEAR(q.x + q.w, edge, 1.0);
      }
    }
    EXPECT_EQ(shades, 1);
  }
  Draw::infExitPreviews.clear();
  Draw::FlipH = false;
}

TEST(Repaint, PreviewBeyondEnclosingLevelsCanLieOffTheScreen) {
  scene::Fresh();
  // A level whose exit block lies inside it at its right edge: each level out reaches
  // four more cells to the left.
  Level* A = NewLevel(5, 5);
  Box(A, 4, 2, A, true);
  MakePlayer(A, 2, 2);
  scene::Finish();
  Draw::InfExitPreview pv;
  pv.dx = -1;
  pv.exitBlocks = {A->GetExitBlock()};
  Draw::infExitPreviews = {pv};
  Repaint();
  for (const auto& q : Headless::quads) EXPECT_FALSE(q.r == 0 && std::fabs(q.a - 0.2f) < 1e-6) << "no shade on screen";
  EXPECT_TRUE(Log::captured.empty() || !Log::Contains("didn't match"));
  Draw::infExitPreviews.clear();
}

TEST(Repaint, GridStyleLaysLevelsOutInTheLargestEqualCells) {
  scene::Fresh(1000, 800);
  for (int i = 0; i < 5; ++i) NewLevel(4, 4, 0.1f * i + 0.05f);
  scene::Finish();
  Draw::DrawStyle = Draw::DS::GRID;
  Repaint();
  // 3 columns, 2 rows of 950/3 px cells in the middle of the screen; boxes 0.8 of a cell.
  double cell = 950.0 / 3, side = 0.8 * cell;
  double left = (1000 - 3 * cell) / 2, top = (800 - 2 * cell) / 2;
  std::vector<const PlatformQuad*> boxes;
  for (const auto& q : Headless::quads)
    if (q.w > 200 && q.h > 200 && scene::HueOf(q) >= 0 && q.a == 0.5f) boxes.push_back(&q);
  ASSERT_EQ(boxes.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(boxes[(size_t)k]->x, left + cell * (k % 3 + 0.5) - side / 2, 1.0) << k;
    EXPECT_NEAR(boxes[(size_t)k]->y, top + cell * (k / 3 + 0.5) - side / 2, 1.0) << k;
  }
  // Paused, the grid is darkened.
  World::State = World::WS::Paused;
  Repaint();
  World::State = World::WS::Playing;
  ASSERT_FALSE(Headless::quads.empty());
  EXPECT_FLOAT_EQ(Headless::quads.back().a, 0.32f);
  Draw::DrawStyle = Draw::DS::NORMAL;
}

TEST(Repaint, WholeRepaintStartsBlackAndFadesInAfterStartUp) {
  scene::Fresh();
  Level* P = NewLevel(3, 3);
  MakePlayer(P, 1, 1);
  scene::Finish();
  World::PostInitializingT = 0.75f;
  Headless::quads.clear();
  Draw::DrawEverything();
  ASSERT_GE(Headless::quads.size(), 2u);
  const PlatformQuad& bg = Headless::quads.front();
  EXPECT_EQ(bg.w, 1920);
  EXPECT_EQ(bg.a, 1);
  EXPECT_EQ(bg.r, 0);
  const PlatformQuad& fade = Headless::quads.back();
  EXPECT_EQ(fade.w, 1920);
  EXPECT_NEAR(fade.a, 0.5f * 0.5f * 1.1f, 1e-5);
  World::PostInitializingT = 10;
  Headless::quads.clear();
  Draw::DrawEverything();
  EXPECT_LT(Headless::quads.back().w, 1920) << "no fade once started";
  // Nothing at all before start-up has finished.
  World::State = World::WS::Initializing;
  Headless::quads.clear();
  Draw::DrawEverything();
  EXPECT_TRUE(Headless::quads.empty());
  World::State = World::WS::Playing;
}

// A level without a player is drawn from its root; a world with nothing to draw draws no
// world and says so once, not at every repaint.
TEST(Repaint, WithoutAPlayerTheRootIsDrawnAndAnEmptyWorldWarnsOnce) {
  scene::Fresh();
  Level* root = NewLevel(3, 3);
  scene::Finish();
  Log::Clear();
  Repaint();
  EXPECT_FALSE(Log::Contains("FocusBlock is null"));
  EXPECT_EQ(Draw::FocusBlock ? Draw::FocusBlock->SubLevel : nullptr, root);
  EXPECT_FALSE(Headless::quads.empty());

  scene::Fresh();
  LoadLevel::DropWorld();
  Log::Clear();
  Repaint();
  Repaint();
  EXPECT_EQ(Log::Count("FocusBlock is null"), 1);
  EXPECT_TRUE(Headless::quads.empty());
}

TEST(Repaint, TheHubDrawsItsPortalThumbnailOnceAndWarnsOfNothing) {
  ScriptedRun::Begin("");
  std::string error;
  ASSERT_TRUE(ScriptedRun::Open("hub", error)) << error;
  World::PostInitializingT = 10;
  for (int i = 0; i < 10; ++i) ScriptedRun::Frame();
  Draw::ClearThumbnailCache();
  Log::Clear();
  Repaint();
  EXPECT_GE(Draw::numPortalTexLoaded, 1);
  EXPECT_GT(Draw::numDrawBlockCalls, 1);
  Repaint();
  EXPECT_EQ(Draw::numPortalTexLoaded, 0) << "kept from the first repaint";
  EXPECT_FALSE(Log::Contains("", 1));
}

TEST(Repaint, ALevelPackedWithCopiesOfItselfStaysWithinTheTicketBudget) {
  // 29 x 29 copies of the level inside itself: its cells stay just above a pixel two
  // levels down, which would be some 700 000 boxes.
  std::string text = "version 4\n#\nBlock 0 0 0 29 29 0.6 0.8 1 1 0 0 0 0 0 0 0\n";
  text += "\tBlock 0 0 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n";
  for (int x = 0; x < 29; ++x)
    for (int y = 0; y < 29; ++y)
      if (x || y) text += "\tRef " + std::to_string(x) + " " + std::to_string(y) + " 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  ScriptedRun::Begin("");
  World::currentLevelName = "custom_level";
  LoadLevel::Load(text);
  World::PostInitializingT = 10;
  ScriptedRun::Frame();
  Headless::screenWidth = 1920;
  Headless::screenHeight = 1080;
  Log::Clear();
  Repaint();
  EXPECT_LE(Draw::numTicketsThisRepaint, Draw::maxTicketsPerRepaint);
  EXPECT_LE(Draw::numDrawBlockCalls, Draw::maxTicketsPerRepaint + 1);
  EXPECT_GT(Draw::numDrawBlockCalls, 800) << "the first levels are all drawn";
}
