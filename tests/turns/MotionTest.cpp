// Move animation through the real frame loop: what the renderer reads (offsets, scales,
// animation kinds, phantoms, eyes, the camera's glide) at the start, middle and end of
// each kind of move.

#include <algorithm>
#include <cmath>

#include "../movement/TestWorld.h"
#include "core/Time.h"
#include "core/Util.h"
#include "hub/Hub.h"
#include "platform/Files.h"
#include "platform/headless/Headless.h"
#include "render/Textures.h"
#include "turns/Projection.h"

using namespace tw;

namespace {

constexpr float kFrame = ScriptedRun::frameTime;
constexpr float kEps = 1e-4f;

class Motion : public ::testing::Test {
 protected:
  void SetUp() override {
    Files::LocateDataDir(nullptr);
    Hub::LoadPuzzleData();
    Fresh();
  }
  // A new world with nothing moving. The session starts in the hub, whose first frame
  // would skip every animation, and an earlier test may have left blocks moving.
  static void Fresh() {
    Begin();
    World::FirstFrameInHub = false;
    World::AnyBlockMoving = false;
  }
  // Animations start in the frame that reads the key, and that frame already advances
  // them: after Press, a new animation has run for one frame.
  static void Press(char input) {
    std::string err;
    ASSERT_TRUE(ScriptedRun::Press(input, err)) << err;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) ScriptedRun::Frame();
  }
  // Runs frames while `cond` holds, at most `limit`; the number of frames run.
  template <class F>
  static int FramesWhile(F&& cond, int limit = 600) {
    int n = 0;
    while (n < limit && cond()) {
      ScriptedRun::Frame();
      ++n;
    }
    return n;
  }
};

// The extremes a bump reaches over its whole run, and whether it ran along x.
struct BumpPeak {
  float offset = 0, along = 1, across = 1;
};
BumpPeak WatchBump(Block* b, Block::AnimType kind) {
  BumpPeak peak;
  bool horiz = b->DrawXOffsetStart != 0;
  for (int i = 0; i < 120 && b->Moving && b->Anim == kind; ++i) {
    float off = horiz ? b->DrawXOffset : b->DrawYOffset;
    if (std::fabs(off) > std::fabs(peak.offset)) peak.offset = off;
    peak.along = std::min(peak.along, horiz ? b->DrawXScale : b->DrawYScale);
    peak.across = std::max(peak.across, horiz ? b->DrawYScale : b->DrawXScale);
    EXPECT_EQ(horiz ? b->DrawYOffset : b->DrawXOffset, 0) << "a bump stays on its axis";
    ScriptedRun::Frame();
  }
  return peak;
}

TEST_F(Motion, APushedBoxSlidesInFromOneCellBackAndThePlayerHaltsWithABump) {
  Level* r = Root(5, 1);
  Block* p = Player(Wall(r, 0, 0));
  Block* box = Solid(r, 1, 0);
  Finish();

  Press('R');
  // Start: both blocks already stand in their new cells and are drawn one cell back,
  // stretched along the move and squashed across it.
  for (Block* b : {p, box}) {
    EXPECT_EQ(b->Anim, Block::AnimType::NORMAL);
    EXPECT_FLOAT_EQ(b->AnimLength, 0.1f);
    EXPECT_FLOAT_EQ(b->DrawXOffsetStart, -1);
    float t = kFrame / 0.1f;
    EXPECT_NEAR(b->DrawXOffset, -1 + t, kEps);
    EXPECT_EQ(b->DrawYOffset, 0);
    EXPECT_NEAR(b->DrawXScale, Util::Lerp(1, 1.1f, Util::QuadParabola(t)), kEps);
    EXPECT_NEAR(b->DrawYScale, Util::Lerp(1, 0.8f, Util::QuadParabola(t)), kEps);
  }
  EXPECT_EQ(box->xpos, 2);

  // Middle: half a cell back, at the height of the squash.
  Frames(2);
  EXPECT_NEAR(box->DrawXOffset, -0.5f, kEps);
  EXPECT_NEAR(box->DrawXScale, 1.1f, kEps);
  EXPECT_NEAR(box->DrawYScale, 0.8f, kEps);

  // End: the box rests; the player halts with the ordinary bump of size 0.1 to the right.
  FramesWhile([&] { return box->Moving; }, 10);
  EXPECT_FALSE(box->Moving);
  EXPECT_EQ(box->DrawXOffset, 0);
  EXPECT_EQ(box->DrawXScale, 1);
  EXPECT_EQ(box->DrawYScale, 1);
  ASSERT_EQ(p->Anim, Block::AnimType::BUMP_HALT);
  EXPECT_FALSE(p->SmallBumpHalt);
  EXPECT_FLOAT_EQ(p->DrawXOffsetStart, 1);
  EXPECT_FLOAT_EQ(p->AnimLength, Projection::BumpLengthNormal);
  EXPECT_FALSE(World::AnyBlockMoving) << "a halting bump does not hold up the next move";

  // The next move starts during the halt bump, at once.
  Frames(3);
  Press('R');
  EXPECT_EQ(p->xpos, 2);
  EXPECT_EQ(p->Anim, Block::AnimType::NORMAL);
  FramesWhile([&] { return p->Anim == Block::AnimType::NORMAL; }, 10);
  BumpPeak peak = WatchBump(p, Block::AnimType::BUMP_HALT);
  EXPECT_NEAR(peak.offset, 0.05f, 2e-3f);
  EXPECT_NEAR(peak.along, 0.9f, 4e-3f);
  EXPECT_NEAR(peak.across, 1.05f, 2e-3f);
  EXPECT_FALSE(p->Moving);
  EXPECT_EQ(p->DrawXOffset, 0);
  EXPECT_EQ(p->DrawXScale, 1);
}

TEST_F(Motion, EnteringAWideBoxShrinksIntoTheEntryCellWhileTheCameraGlidesAlong) {
  Level* r = Root(3, 1);
  Block* p = Player(Wall(r, 0, 0));
  Level* inner = NewLevel(5, 5);
  Box(r, 1, 0, inner);
  Wall(r, 2, 0);
  Finish();
  Draw::ResetCameraOffset();

  Press('R');
  ASSERT_EQ(p->OuterLevel, inner);
  EXPECT_EQ(p->xpos, 0);
  EXPECT_EQ(p->ypos, 2);
  EXPECT_EQ(p->Anim, Block::AnimType::ENTER_EXIT);
  EXPECT_FLOAT_EQ(p->AnimLength, 0.5f);
  // Start: five interior cells wide, three cells left of the entry cell.
  float t = kFrame / 0.5f;
  EXPECT_NEAR(p->DrawXScale, 5 - 4 * t, kEps);
  EXPECT_NEAR(p->DrawXOffset, -3 + 3 * t, kEps);
  EXPECT_NEAR(p->DrawYOffset, 0, kEps);
  // The camera starts on the box's interior drawn as large as the box was, a third of the
  // level it left, and glides in step with the player.
  EXPECT_TRUE(Draw::cameraMoving);
  EXPECT_FLOAT_EQ(Draw::AnimLength, 0.5f);
  EXPECT_NEAR(Draw::newXS, 1.0f / 3, kEps);
  EXPECT_NEAR(Draw::newYS, 1, kEps);
  EXPECT_NEAR(Draw::newCamT, t, kEps);

  // Middle: an enter is a straight glide, no squash.
  Frames(14);
  EXPECT_NEAR(p->DrawXScale, 3, 1e-3f);
  EXPECT_NEAR(p->DrawYScale, 3, 1e-3f);
  EXPECT_NEAR(p->DrawXOffset, -1.5f, 1e-3f);
  EXPECT_NEAR(Draw::newCamT, 0.5f, 1e-3f);
  EXPECT_TRUE(World::AnyBlockMoving);

  // End: the small halt bump (0.05) in the direction of travel.
  int frames = 15 + FramesWhile([&] { return p->Anim == Block::AnimType::ENTER_EXIT; }, 60);
  EXPECT_NEAR(frames, 30, 1) << "the enter length at 1x";
  EXPECT_NEAR(Draw::newCamT, 1, 0.04f);
  ASSERT_EQ(p->Anim, Block::AnimType::BUMP_HALT);
  EXPECT_TRUE(p->SmallBumpHalt);
  EXPECT_FLOAT_EQ(p->DrawXOffsetStart, 1);
  BumpPeak peak = WatchBump(p, Block::AnimType::BUMP_HALT);
  EXPECT_NEAR(peak.offset, 0.025f, 1e-3f);
  EXPECT_NEAR(peak.along, 0.95f, 2e-3f);
  EXPECT_FALSE(Draw::cameraMoving);
}

TEST_F(Motion, ExitingGrowsOutOfTheBoxWhileAPhantomSlidesThroughTheEdgeInside) {
  Level* r = Root(3, 1);
  Level* inner = NewLevel(4, 4);
  Block* box = Box(r, 1, 0, inner);
  Block* p = Player(Wall(inner, 3, 1));
  Finish();

  Press('R');
  ASSERT_EQ(p->OuterLevel, r);
  EXPECT_EQ(p->xpos, 2);
  EXPECT_EQ(p->Anim, Block::AnimType::ENTER_EXIT);
  // Start: a quarter of a cell, at the right edge of the box it left, one row below its
  // middle.
  EXPECT_FLOAT_EQ(p->DrawXScaleStart, 0.25f);
  EXPECT_FLOAT_EQ(p->DrawXOffsetStart, -0.625f);
  EXPECT_FLOAT_EQ(p->DrawYOffsetStart, 0.125f);
  // The phantom draws the player leaving through the inner level's edge.
  ASSERT_EQ(inner->phantoms.size(), 1u);
  EXPECT_TRUE(r->phantoms.empty());
  {
    const Phantom& ph = inner->phantoms[0];
    EXPECT_EQ(ph.block, p);
    EXPECT_EQ(ph.xpos, 3);
    EXPECT_EQ(ph.ypos, 1);
    EXPECT_EQ(ph.outerLevel, inner);
    EXPECT_EQ(ph.exitedFrom, box);
    EXPECT_TRUE(ph.exiting);
    EXPECT_EQ(ph.exitingDX, 1);
    EXPECT_EQ(ph.exitingDY, 0);
    EXPECT_FLOAT_EQ(ph.xTo, 1);
    EXPECT_FLOAT_EQ(ph.animLength, 0.5f);
    EXPECT_NEAR(ph.x, kFrame / 0.5f, kEps);
  }

  // Middle.
  Frames(14);
  EXPECT_NEAR(p->DrawXScale, 0.625f, 1e-3f);
  EXPECT_NEAR(p->DrawXOffset, -0.3125f, 1e-3f);
  EXPECT_NEAR(p->DrawYOffset, 0.0625f, 1e-3f);
  ASSERT_EQ(inner->phantoms.size(), 1u);
  EXPECT_NEAR(inner->phantoms[0].x, 0.5f, 1e-3f);
  EXPECT_EQ(inner->phantoms[0].xScale, 1);

  // End: the phantom lives exactly as long as the move.
  Frames(14);  // 29 frames in all
  ASSERT_EQ(inner->phantoms.size(), 1u);
  Frames(2);
  EXPECT_TRUE(inner->phantoms.empty());
  FramesWhile([&] { return p->Anim == Block::AnimType::ENTER_EXIT; }, 5);
  EXPECT_EQ(p->Anim, Block::AnimType::BUMP_HALT);
  EXPECT_TRUE(p->SmallBumpHalt);
}

// tests/fixtures/motion_clone_door.txt: a room with a door on its right, seen through its
// own box and through a copy of that box two cells further right; the player stands in
// the room. Leaving through the door, the player grows out of the box it left, while the
// copy shows it sliding out through its own edge.
TEST_F(Motion, ACopyOfTheRoomShowsThePlayerLeavingThroughItsOwnEdge) {
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open(std::string(NESTBOX_FIXTURE_DIR) + "/motion_clone_door.txt", err)) << err;
  World::FirstFrameInHub = false;
  Headless::screenWidth = 1280;
  Headless::screenHeight = 720;
  Block* p = World::FindPlayerBlock();
  ASSERT_NE(p, nullptr);
  Level* room = p->OuterLevel;
  Block* main = room->GetExitBlock();
  Block* copy = nullptr;
  for (Block* b : room->BlocksWithThisAsTheirSubLevel)
    if (b != main) copy = b;
  ASSERT_NE(copy, nullptr);
  // Eyes drawn in a repaint (an eye outside the clip of the box it is seen in is not drawn).
  // Every frame is painted, as in play: the camera's glides start from the pose last drawn.
  auto eyes = [] {
    Headless::quads.clear();
    Draw::DrawEverything();
    int eyes = 0;
    for (const PlatformQuad& q : Headless::quads)
      if (q.image == Textures::EyeOpen || q.image == Textures::EyeOpenSmall || q.image == Textures::EyeClosed ||
          q.image == Textures::EyeClosedSmall)
        ++eyes;
    return eyes;
  };
  auto paintedFrames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ScriptedRun::Frame();
      eyes();
    }
  };
  Play("R");  // to the door
  EXPECT_EQ(eyes(), 2) << "at rest the copy lies off the screen";

  Press('R');
  eyes();
  ASSERT_EQ(room->phantoms.size(), 1u);
  EXPECT_EQ(room->phantoms[0].exitedFrom, main) << "drawn in every view of the room but the one left";
  paintedFrames(14);
  EXPECT_GT(eyes(), 2) << "the player in the outer room, and its phantom in the copy";
  paintedFrames(17);
  EXPECT_TRUE(room->phantoms.empty());
  EXPECT_EQ(eyes(), 2);
}

TEST_F(Motion, ABumpIntoAWallDentsThePlayerAndHoldsUpTheNextMove) {
  Level* r = Root(2, 2);
  Block* p = Player(Wall(r, 0, 0));
  Wall(r, 1, 0);
  Finish();

  Press('R');
  EXPECT_EQ(p->xpos, 0);
  EXPECT_TRUE(UndoManager::past.empty());
  EXPECT_EQ(p->Anim, Block::AnimType::BUMP);
  EXPECT_FLOAT_EQ(p->AnimLength, 0.22f);
  EXPECT_FLOAT_EQ(p->DrawXOffsetStart, 1);
  EXPECT_FLOAT_EQ(p->eyeXOffsetTo, 0.08f);
  EXPECT_TRUE(World::AnyBlockMoving);

  // A new direction pressed during the bump waits for it to end.
  Press('U');
  EXPECT_EQ(p->ypos, 0);
  EXPECT_TRUE(World::multiPlayerQueued);

  BumpPeak peak = WatchBump(p, Block::AnimType::BUMP);
  EXPECT_NEAR(peak.offset, 0.1f, 2e-3f);
  EXPECT_NEAR(peak.along, 0.8f, 4e-3f);
  EXPECT_NEAR(peak.across, 1.1f, 2e-3f);
  // A bump is no travel: no halt bump after it; the waiting move goes in the next frame.
  EXPECT_FALSE(p->Moving);
  Frames(1);
  EXPECT_EQ(p->ypos, 1);
  EXPECT_EQ(p->Anim, Block::AnimType::NORMAL);
  EXPECT_FLOAT_EQ(p->DrawYOffsetStart, 1) << "from one cell below on the screen";
}

TEST_F(Motion, PossessionHoldsBothBodiesStillWhileTheEyesFlyOver) {
  Level* r = Root(3, 1);
  Block* p = Player(Wall(r, 0, 0));
  Block* body = Wall(r, 1, 0);
  body->Possessable = true;
  Wall(r, 2, 0);
  Finish();

  Press('R');
  ASSERT_TRUE(body->IsPlayer);
  EXPECT_FALSE(p->IsPlayer);
  for (Block* b : {p, body}) {
    EXPECT_EQ(b->Anim, Block::AnimType::STILL);
    EXPECT_FLOAT_EQ(b->AnimLength, Projection::GetPossessLength());
    EXPECT_EQ(b->DrawXOffset, 0);
    EXPECT_EQ(b->DrawXScale, 1);
  }
  EXPECT_FALSE(body->DrawIsPlayer) << "the new body shows its eyes only when they arrive";
  // The eyes travel as a face phantom from the old body's cell to the new one.
  ASSERT_EQ(r->phantoms.size(), 1u);
  EXPECT_TRUE(r->phantoms[0].face);
  EXPECT_EQ(r->phantoms[0].block, body);
  EXPECT_EQ(r->phantoms[0].xpos, 1);
  EXPECT_FLOAT_EQ(r->phantoms[0].xFrom, -1);

  Frames(14);
  EXPECT_NEAR(r->phantoms[0].x, -0.5f, 1e-3f);
  EXPECT_TRUE(body->Moving);
  EXPECT_FALSE(body->DrawIsPlayer);

  Frames(16);
  EXPECT_TRUE(r->phantoms.empty());
  FramesWhile([&] { return body->Moving; }, 5);
  EXPECT_FALSE(body->Moving);
  EXPECT_TRUE(body->DrawIsPlayer);
  EXPECT_FALSE(p->DrawIsPlayer);
}

TEST_F(Motion, HoppingIntoAPortalShrinksInAnArcAndLoadsItsLevel) {
  Level* r = Root(3, 1);
  Block* p = Player(Wall(r, 0, 0));
  Floor* portal = AddFloor(r, 1, 0, Floor::FloorType::LevelPortal);
  portal->Unlocked = true;
  portal->SceneName = "first_puzzle";
  Finish();

  Press('R');
  EXPECT_TRUE(World::Transitioning);
  EXPECT_TRUE(UndoManager::past.empty()) << "a hop records no turn";
  EXPECT_EQ(p->xpos, 0) << "the player never leaves its cell";
  EXPECT_EQ(p->Anim, Block::AnimType::JUMP_IN);
  EXPECT_FLOAT_EQ(p->DrawXOffsetStart, 1);
  EXPECT_FLOAT_EQ(p->DrawXScaleStart, 1.0f / 9);

  // Middle: half way to the portal, at the top of the arc, half shrunk.
  Frames(14);
  EXPECT_NEAR(p->DrawXOffset, 0.5f, 1e-3f);
  EXPECT_NEAR(p->DrawYOffset, -1, 1e-3f);
  EXPECT_NEAR(p->DrawXScale, Util::Lerp(1, 1.0f / 9, 0.5f), 1e-3f);
  EXPECT_EQ(World::currentLevelName, "custom_level");

  // End: the hop never ends by itself; the portal's level replaces the world.
  Frames(14);
  EXPECT_TRUE(p->Moving);
  EXPECT_NEAR(p->DrawYOffset, 0, 0.15f) << "landing on the portal";
  FramesWhile([] { return World::Transitioning; }, 5);
  EXPECT_EQ(World::currentLevelName, "first_puzzle");
  Block* arrived = World::FindPlayerBlock();
  ASSERT_NE(arrived, nullptr);
  EXPECT_FALSE(arrived->Moving);
}

TEST_F(Motion, JumpingOutOfAPortalGrowsInAnArcAndHalts) {
  // Win nothing: ask the hub for a jump out of the first puzzle's portal directly.
  World::RecentPuzzle = World::FirstLevelName;
  World::TransitionXPosOffset = -1;
  World::TransitionYPosOffset = 0;
  World::doJumpOut = true;
  World::GoToHub();
  Block* p = World::FindPlayerBlock();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Anim, Block::AnimType::JUMP_OUT);
  EXPECT_FLOAT_EQ(p->DrawXOffsetStart, 1);
  EXPECT_NEAR(p->DrawXScale, 0.15f, kEps) << "starts portal-sized";
  float length = p->AnimLength;

  Movement::WaitForMoveDirChange = true;
  FramesWhile([&] { return p->AnimT < length / 2 - kFrame / 2; }, 60);
  EXPECT_NEAR(p->DrawXOffset, 0.5f, 0.02f);
  EXPECT_NEAR(p->DrawYOffset, -1, 0.01f);
  EXPECT_NEAR(p->DrawXScale, 0.575f, 0.02f);

  FramesWhile([&] { return p->Anim == Block::AnimType::JUMP_OUT; }, 60);
  EXPECT_FALSE(Movement::WaitForMoveDirChange) << "a key held through the jump moves at once";
  EXPECT_EQ(p->Anim, Block::AnimType::BUMP_HALT);
  EXPECT_FLOAT_EQ(p->DrawXOffsetStart, -1) << "halting in the direction it flew";
}

TEST_F(Motion, APlayerLooksWhereItMovedThenGlancesAroundWhenIdle) {
  Level* r = Root(4, 1);
  Block* p = Player(Wall(r, 0, 0));
  Finish();

  Play("R");
  EXPECT_FLOAT_EQ(p->eyeXOffsetTo, 0.08f);
  EXPECT_FLOAT_EQ(p->eyeYOffsetTo, 0);
  EXPECT_NEAR(p->eyeXOffset, 0.08f, 1e-3f) << "the eyes have followed by the time the move settled";

  // The first glance comes after ten idle seconds, later ones every three to five.
  auto same = [&, x = p->eyeXOffsetTo, y = p->eyeYOffsetTo]() mutable {
    if (p->eyeXOffsetTo == x && p->eyeYOffsetTo == y) return true;
    x = p->eyeXOffsetTo;
    y = p->eyeYOffsetTo;
    return false;
  };
  int first = FramesWhile(same, 1200);
  EXPECT_NEAR(first, 600, 2);
  for (int i = 0; i < 3; ++i) {
    int next = FramesWhile(same, 1200);
    EXPECT_GE(next, 3 * 60 - 1);
    EXPECT_LE(next, 5 * 60 + 1);
    bool straight = p->eyeXOffsetTo == 0 && p->eyeYOffsetTo == 0;
    float ax = std::fabs(p->eyeXOffsetTo), ay = std::fabs(p->eyeYOffsetTo);
    EXPECT_TRUE(straight || (ax >= 0.04f && ax <= 0.08f && ay >= 0.04f && ay <= 0.08f))
        << p->eyeXOffsetTo << ", " << p->eyeYOffsetTo;
  }

  // Switched off in the settings, the eyes keep looking where the player last moved.
  Play("L");
  Prefs::DisableEyeMovement = true;
  Frames(20 * 60);
  EXPECT_FLOAT_EQ(p->eyeXOffsetTo, -0.08f);
  EXPECT_FLOAT_EQ(p->eyeYOffsetTo, 0);
}

// A chain in which a pushed box enters another box takes the enter length for every block
// of the move, so the player's slide is still running a few frames later.
struct EnterChain {
  Level* r;
  Level* inner;
  Block* p;
  Block* box;
};
EnterChain BuildEnterChain() {
  EnterChain c;
  c.r = Root(4, 2);
  c.p = Player(Wall(c.r, 0, 0));
  c.box = Solid(c.r, 1, 0);
  c.inner = NewLevel(3, 3);
  Box(c.r, 2, 0, c.inner);
  Wall(c.r, 3, 0);
  Finish();
  return c;
}

TEST_F(Motion, ANewInputCutsTheRunningMoveShortWhenSkippingIsAllowed) {
  for (bool skipping : {true, false}) {
    SCOPED_TRACE(skipping ? "skipping" : "waiting");
    Fresh();
    Prefs::AllowSkippingAnimation = skipping;
    EnterChain c = BuildEnterChain();
    Press('R');
    ASSERT_EQ(c.box->OuterLevel, c.inner);
    EXPECT_EQ(c.box->Anim, Block::AnimType::ENTER_EXIT);
    EXPECT_FLOAT_EQ(c.p->AnimLength, 0.5f);
    Frames(8);
    ASSERT_TRUE(c.box->Moving);

    Press('U');
    if (skipping) {
      // Every block of the cut move stands in its final place at once; the new move runs.
      EXPECT_FALSE(c.box->Moving);
      EXPECT_EQ(c.box->DrawXOffset, 0);
      EXPECT_EQ(c.box->DrawYOffset, 0);
      EXPECT_EQ(c.box->DrawXScale, 1);
      EXPECT_EQ(c.box->DrawYScale, 1);
      EXPECT_EQ(c.p->ypos, 1);
      EXPECT_EQ(c.p->Anim, Block::AnimType::NORMAL);
    } else {
      EXPECT_TRUE(c.box->Moving);
      EXPECT_EQ(c.p->ypos, 0);
      EXPECT_TRUE(World::multiPlayerQueued);
      FramesWhile([&] { return World::multiPlayerQueued; }, 60);
      EXPECT_EQ(c.p->ypos, 1);
      EXPECT_FALSE(c.box->Moving);
    }
    ScriptedRun::Settle();
    EXPECT_EQ(c.box->OuterLevel, c.inner);
    EXPECT_EQ(c.p->ypos, 1);
  }
}

TEST_F(Motion, UndoSquishesTheBlocksInPlaceWithoutHoldingUpTheNextMove) {
  Level* r = Root(5, 1);
  Block* p = Player(Wall(r, 0, 0));
  Block* box = Solid(r, 1, 0);
  Finish();
  Play("R");
  Press('z');
  EXPECT_EQ(box->xpos, 1);
  for (Block* b : {p, box}) {
    EXPECT_EQ(b->Anim, Block::AnimType::SQUISH_IN_PLACE);
    EXPECT_FLOAT_EQ(b->AnimLength, Projection::UndoSquishLength);
    EXPECT_EQ(b->DrawXOffset, 0) << "in place";
    EXPECT_GT(b->DrawXScale, 1) << "stretched along the undone move";
    EXPECT_LT(b->DrawYScale, 1);
  }
  EXPECT_FALSE(World::AnyBlockMoving);
  Frames(1);
  Press('R');
  EXPECT_EQ(box->xpos, 2) << "a squash does not hold up the next move";
}

// The starters and the per-frame update on their own, with no frame time passing: the
// shape of a nudge and of in-place squashes, and a block following the box it enters.
TEST_F(Motion, NudgesSquashesAndFollowingTheEnteredBox) {
  Level* r = Root(3, 3);
  Block* b = Solid(r, 1, 1);
  Finish();
  Time::deltaTime = 0;

  struct Case {
    const char* name;
    void (*start)(Block*);
    float t;
    Draw::DS style;
    float xs, ys;
  };
  const Case cases[] = {
      {"horizontal nudge at its middle", [](Block* x) { Projection::DoNudgeAnim(x, true, 0.2f); }, 0.5f,
       Draw::DS::NORMAL, 1.1f, 0.8f},
      {"vertical nudge at its middle", [](Block* x) { Projection::DoNudgeAnim(x, false, 0.2f); }, 0.5f,
       Draw::DS::NORMAL, 0.8f, 1.1f},
      {"horizontal squash as it starts", [](Block* x) { Projection::DoSquishInPlace(x, true, 0.125f); }, 0,
       Draw::DS::NORMAL, 1.15f, 0.7f},
      {"vertical squash half way", [](Block* x) { Projection::DoSquishInPlace(x, false, 0.125f); }, 0.5f,
       Draw::DS::NORMAL, 1 - 0.3f * 0.25f, 1 + 0.15f * 0.25f},
      {"quick-animation squash as it starts", [](Block* x) { Projection::DoSquishInPlace(x, true, 0.6f); }, 0,
       Draw::DS::QUICK_ANIM, 1.25f, 0.5f},
      {"quick-animation bump is a squash", [](Block* x) { Projection::DoBumpAnim(x, 0, 1, false); }, 0,
       Draw::DS::QUICK_ANIM, 0.5f, 1.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Draw::DrawStyle = c.style;
    b->StopMoving();
    c.start(b);
    b->AnimT = c.t * b->AnimLength;
    b->UpdateAnimation(false, false);
    EXPECT_EQ(b->DrawXOffset, 0);
    EXPECT_EQ(b->DrawYOffset, 0);
    EXPECT_NEAR(b->DrawXScale, c.xs, kEps);
    EXPECT_NEAR(b->DrawYScale, c.ys, kEps);
  }
  Draw::DrawStyle = Draw::DS::NORMAL;

  // A block entering a box that is itself entering another, twice drawn size, follows it:
  // its start is measured against the box as drawn now, not as it will rest.
  Level* big = NewLevel(3, 3);
  Block* host = Box(r, 0, 0, big);
  Block* guest = Solid(big, 0, 1);
  Projection::DoAnim(host, -2, 0, 2, 2, 0.5f);
  ASSERT_EQ(host->Anim, Block::AnimType::ENTER_EXIT);
  guest->SetJustEntered({host});
  Projection::DoAnim(guest, -2, 0, 3, 3, 0.5f);
  EXPECT_NEAR(guest->DrawXScale, 1.5f, kEps);
  EXPECT_NEAR(guest->DrawYScale, 1.5f, kEps);
  EXPECT_NEAR(guest->DrawXOffset, -2 - (1.5f / 2 - 1.5f), kEps);
  host->StopMoving();
  guest->UpdateAnimation(false, false);
  EXPECT_NEAR(guest->DrawXScale, 3, kEps) << "alone again, its own start";
  EXPECT_NEAR(guest->DrawXOffset, -2, kEps);
}

}  // namespace
