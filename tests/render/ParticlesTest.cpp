/*
 * Tests the squares that drift inside levels and behind the whole picture, by calling the spawn,
 * move and draw functions directly or by stepping a hand-driven clock. The random generator is
 * seeded where a test depends on chance, and results are read from the level's own particle list
 * or from the quads that the headless platform records. Nearly everything involved is static state
 * shared by the tests (clock, spawn timer, preferences, world state, level name, draw style), so
 * each test starts from a fresh scene and puts back the globals it changed.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/Time.h"

using scene::Box;
using scene::NewLevel;

namespace {

constexpr float frame = 1.0f / 60;

// Runs the particle clock for `seconds` in frames of 1/60 s.
void RunClock(float seconds) {
  // The small tolerance absorbs the rounding error that builds up in t; without it a sum landing
  // just under the target would run one frame too many. For example 0.55 s gives 33 frames and 0.1
  // s gives 6.
  for (float t = 0; t < seconds - 1e-4f; t += frame) {
    Time::Advance(frame);
    Particle::Update();
  }
}

// A 5 x 5 level with one box in it, and the particle system fresh, on a fixed seed.
struct World5 {
  Level* A;
  Block* box;
  World5() {
    scene::Fresh();
    Random::Seed(7);
    Time::Advance(frame);
    A = NewLevel(5, 5, 0.3f);
    box = Box(A, 1, 3, NewLevel(3, 3, 0.7f));
    scene::Finish();
    // The spawn timer is static and would otherwise carry over from the test before. The spawn
    // times checked below count from this value.
    Particle::particleT = 0.001f;
  }
};

}  // namespace

TEST(Particles, ABoxShedsSquaresThatShrinkAwayInTwoAndAHalfSecondsNeverTwiceFromOneSide) {
  World5 w;
  Particle* p = Particle::SpawnParticleBlock(w.A, w.box);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->size, 0.1f);
  // Size over shrink rate gives the lifetime: 0.1 / 0.04 = 2.5 s.
  EXPECT_FLOAT_EQ(p->deltaSize, -0.04f);
  EXPECT_FLOAT_EQ(p->color.a, 0.125f) << "alpha 0.25, half scale";
  // It starts on a side of its box (centre (-0.2, -0.2), half extents 0.05) moving outward.
  EXPECT_NEAR(std::fabs(p->x + 0.2f) + std::fabs(p->y + 0.2f), 0.05f, 0.051f);
  int last = w.box->lastPartSpawnSide;
  for (int i = 0; i < 40; ++i) {
    // The box itself remembers the side used last, so the rule holds from one call to the next.
    // Forty draws in a row make a chance pass very unlikely.
    Particle::SpawnParticleBlock(w.A, w.box);
    EXPECT_NE(w.box->lastPartSpawnSide, last);
    last = w.box->lastPartSpawnSide;
  }
  // Nothing has been moved yet, so the one square kept still has its full size of 0.1. After 2.4 s
  // it measures 0.1 - 0.096 = 0.004 and stays; 0.2 s later the size would be below zero, and it is
  // removed from the list.
  w.A->particles.resize(1);
  Particle::MoveParticles(w.A, 2.4f);
  EXPECT_EQ(w.A->particles.size(), 1u);
  Particle::MoveParticles(w.A, 0.2f);
  EXPECT_TRUE(w.A->particles.empty());
  // A 1 x 1 level has no room for them.
  Level* one = NewLevel(1, 1);
  Block* b = Box(one, 0, 0, NewLevel(2, 2));
  EXPECT_EQ(Particle::SpawnParticleBlock(one, b), nullptr);
}

TEST(Particles, TheClockSpawnsFromEveryBoxEachSixTenthsAndHubLevelsDriftEveryFiveSeconds) {
  World5 w;
  // The two calls together reach 0.55 + 0.1 = 0.65 s, which brackets the first spawn at 0.6 s. The
  // next 0.6 s brings the clock to 1.25 s, just past the second spawn at 1.2 s.
  RunClock(0.55f);
  EXPECT_TRUE(w.A->particles.empty());
  RunClock(0.1f);
  EXPECT_EQ(w.A->particles.size(), 1u) << "one box, one particle at 0.6 s";
  RunClock(0.6f);
  EXPECT_EQ(w.A->particles.size(), 2u);
  // The player does not shed while fast travelling.
  w.box->IsPlayer = true;
  // IsPlayer and the playerBlocks list describe the same fact and are set and cleared as a pair.
  World::playerBlocks = {w.box};
  World::State = World::WS::FastTravel;
  // This span covers the spawn times 1.8 s and 2.4 s. At its end, 2.45 s, the oldest square is
  // 1.85 s old and so still alive, which means an unchanged count of 2 shows that nothing was
  // spawned, not that a new square replaced a dead one.
  RunClock(1.2f);
  EXPECT_EQ(w.A->particles.size(), 2u);
  World::State = World::WS::Playing;
  World::playerBlocks.clear();
  w.box->IsPlayer = false;

  // In the hub every level gets a large faint square every 5.1 s.
  scene::Fresh();
  World::currentLevelName = "hub";
  Level* L = NewLevel(4, 4, 0.5f);
  scene::Finish();
  // The timer has run on through the first half of the test, so it is set back to give the hub
  // interval a known start. This level holds no boxes, so the one square found later can only be
  // the drifting kind.
  Particle::particleT = 0.001f;
  RunClock(5.05f);
  EXPECT_TRUE(L->particles.empty());
  RunClock(0.1f);
  ASSERT_EQ(L->particles.size(), 1u);
  const Particle& p = L->particles[0];
  EXPECT_GE(p.size, 0.3f);
  EXPECT_LE(p.size, 0.5f);
  EXPECT_NEAR(p.color.a, 0.0175f, 1e-5f);
  World::currentLevelName = "custom_level";
}

TEST(Particles, AHubDriftSquareStartsJustOutsideAndTakesAboutHalfAMinuteToCross) {
  scene::Fresh();
  Random::Seed(3);
  Level* L = NewLevel(4, 4);
  for (int i = 0; i < 8; ++i) {
    // Each pass starts with an empty list, so p refers to the only square in the level.
    L->particles.clear();
    Particle* p = Particle::SpawnParticleLevel(L);
    ASSERT_NE(p, nullptr);
    // Just beyond one edge, half of it over the line, moving inward at 0.05 per second.
    float outside = std::max(std::fabs(p->x), std::fabs(p->y));
    // The centre lies half a square beyond the edge at 0.5, so a square of size 0.4 starts at 0.7
    // from the middle.
    EXPECT_NEAR(outside, 0.5f + p->size / 2, 1e-5f);
    EXPECT_NEAR(std::max(std::fabs(p->deltaX), std::fabs(p->deltaY)), 0.05f, 1e-6f);
    // Along its heading (it may also drift out sideways).
    bool alongX = std::fabs(p->deltaX) > std::fabs(p->deltaY);
    float sign = alongX ? (p->deltaX > 0 ? 1.0f : -1.0f) : (p->deltaY > 0 ? 1.0f : -1.0f);
    // A copy is moved, so ageing it leaves the level's own square alone.
    Particle q = *p;
    // At 0.05 per second, 20 s covers 1.0, which takes the centre from -(0.5 + size/2) to 0.5 -
    // size/2, still inside. Reaching 0.5 + size needs a path of 1 + 1.5 * size: 29 s for a size of
    // 0.3 and 35 s for 0.5, hence the second check at 36 s.
    Particle::MoveParticle(q, 20);
    EXPECT_LT(sign * (alongX ? q.x : q.y), 0.5f + q.size) << "still crossing after 20 s";
    Particle::MoveParticle(q, 16);
    EXPECT_GT(sign * (alongX ? q.x : q.y), 0.5f + q.size) << "across after 36 s";
  }
}

TEST(Particles, PreWarmFillsLevelsAsIfTheyHadBeenRunning) {
  World5 w;
  Particle::PreWarm();
  // Seven passes, aged 0 to 3.6 s: those older than 2.5 s are gone already.
  EXPECT_EQ(w.A->particles.size(), 5u);
  for (const Particle& p : w.A->particles) EXPECT_GT(p.size, 0);
}

TEST(Particles, CelebrationsPopPortalsAndBurstInFromEveryEdge) {
  World5 w;
  Floor* portal = scene::Put(w.A, 3, 1, Floor::FloorType::LevelPortal);
  Particle* p = Particle::SpawnParticlePortal(w.A, portal, true);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->celebration);
  // The size follows the width of the level: 0.65 / 5 * 0.8 = 0.104 here, about half of a cell
  // that is 0.2 wide.
  EXPECT_FLOAT_EQ(p->size, 0.65f / 5 * 0.8f);
  EXPECT_FLOAT_EQ(p->color.a, 0.4f);
  // Outside a celebration only hard portals shed.
  EXPECT_EQ(Particle::SpawnParticlePortal(w.A, portal, false), nullptr);
  portal->Hard = 2;
  Particle* hard = Particle::SpawnParticlePortal(w.A, portal, false);
  ASSERT_NE(hard, nullptr);
  EXPECT_FALSE(hard->celebration);

  w.A->particles.clear();
  Particle::SpawnCelebrationEdgeParticles(w.A);
  ASSERT_EQ(w.A->particles.size(), 16u);
  int fromEachSide[4] = {0, 0, 0, 0};
  for (const Particle& e : w.A->particles) {
    EXPECT_TRUE(e.celebration);
    EXPECT_FLOAT_EQ(e.slowDown, 0.985f);
    // Each starts just beyond an edge and moves into the level.
    if (e.y > 0.5f) fromEachSide[0] += e.deltaY < 0;
    if (e.y < -0.5f) fromEachSide[1] += e.deltaY > 0;
    if (e.x > 0.5f) fromEachSide[2] += e.deltaX < 0;
    if (e.x < -0.5f) fromEachSide[3] += e.deltaX > 0;
  }
  for (int n : fromEachSide) EXPECT_EQ(n, 4);
}

TEST(Particles, LevelParticlesAreDrawnInEveryPictureOfTheirLevelUnlessDisabled) {
  World5 w;
  Particle::SpawnParticleBlock(w.A, w.box);
  Particle::MoveParticles(w.A, 1.0f);  // out from under the box
  // Taken after the move, so any change of colour with age is already in it.
  Color tint = w.A->particles[0].color;
  // Paints the level and counts the plain white quads whose alpha and red match the square. The
  // tint is what tells it from other quads drawn with the same texture.
  auto count = [&] {
    scene::DrawRoot(scene::Root(w.A->GetExitBlock(), 500));
    int n = 0;
    for (const PlatformQuad& q : scene::WithTexture(Textures::FullWhiteTex))
      n += std::fabs(q.a - tint.a) < 1e-5f && std::fabs(q.r - tint.r) < 1e-5f;
    return n;
  };
  EXPECT_EQ(count(), 1);
  Prefs::DisableParticles = true;
  EXPECT_EQ(count(), 0);
  Prefs::DisableParticles = false;
}

TEST(Void, FiftyFiveSquaresDriftWrapAndKeepTheirPlaceWhenTheWindowIsResized) {
  scene::Fresh(1000, 800);
  Random::Seed(11);
  Draw::InitVoid();
  ASSERT_EQ(Draw::voidParticles.size(), 55u);
  for (const Draw::VoidParticle& v : Draw::voidParticles) {
    EXPECT_GE(v.size, 0.018f);
    EXPECT_LE(v.size, 0.04f);
    EXPECT_EQ(v.color.r, v.color.g);
    EXPECT_GE(v.color.r, 0.23f * 0.5f - 1e-5f);
    EXPECT_LE(v.color.r, 0.38f * 0.5f + 1e-5f);
  }
  // A minute of drifting keeps every square on the screen, within one square's margin.
  for (int i = 0; i < 3600; ++i) {
    Time::Advance(frame);
    Draw::UpdateVoid();
  }
  for (const Draw::VoidParticle& v : Draw::voidParticles) {
    // Sizes are fractions of the shorter screen side, 800 here, while positions are in pixels. The
    // smallest square, 0.018, is 14.4 pixels wide and the largest, 0.04, is 32.
    float s = v.size * 800;
    EXPECT_GE(v.x, -s / 2 - 1);
    EXPECT_LE(v.x, 1000 + s / 2 + 1);
    EXPECT_GE(v.y, -s / 2 - 1);
    EXPECT_LE(v.y, 800 + s / 2 + 1);
  }
  // Doubling the width doubles every x.
  std::vector<float> xs;
  for (const Draw::VoidParticle& v : Draw::voidParticles) xs.push_back(v.x);
  Headless::screenWidth = 2000;
  Draw::ReadScreenSize();
  // A step of zero time stops the drift, so the only change UpdateVoid can make to x is the
  // rescaling to the new width.
  Time::Advance(0);
  Draw::UpdateVoid();
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(Draw::voidParticles[i].x, 2 * xs[i], 1.0f);
}

TEST(Void, DisabledParticlesHideTheVoidButItKeepsMoving) {
  scene::Fresh(1000, 800);
  Draw::InitVoid();
  // DrawVoid is called outside a platform frame here, so the recorded quads are emptied by hand
  // before each count.
  Headless::quads.clear();
  Draw::DrawVoid();
  EXPECT_EQ(Headless::quads.size(), 55u);
  Prefs::DisableParticles = true;
  Headless::quads.clear();
  float x = Draw::voidParticles[0].x, y = Draw::voidParticles[0].y;
  Draw::DrawVoid();
  EXPECT_TRUE(Headless::quads.empty());
  Time::Advance(0.5f);
  Draw::UpdateVoid();
  // Either axis will do, since the check is only that the square moved while drawing was switched
  // off.
  EXPECT_TRUE(Draw::voidParticles[0].x != x || Draw::voidParticles[0].y != y);
  Prefs::DisableParticles = false;
}

TEST(Void, TheOldStyleVoidDrawsTheSameSquaresOnEveryRepaint) {
  scene::Fresh(1000, 800);
  Draw::DrawStyle = Draw::DS::QUICK_ANIM;
  World::RandomSeed = 42;
  Headless::quads.clear();
  Draw::DrawVoid();
  // Copied, because the list is emptied before the second painting.
  std::vector<PlatformQuad> first = Headless::quads;
  ASSERT_EQ(first.size(), 50u);
  Headless::quads.clear();
  Draw::DrawVoid();
  ASSERT_EQ(Headless::quads.size(), 50u);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(Headless::quads[i].x, first[i].x);
    EXPECT_EQ(Headless::quads[i].w, first[i].w);
  }
  Draw::DrawStyle = Draw::DS::NORMAL;
}
