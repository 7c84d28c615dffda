// Held direction keys: the repeat delay, direction changes, cutting animations short.

#include "TestWorld.h"

using namespace tw;

namespace {

// Holds the keys for a number of frames and returns the frames on which the player moved.
std::vector<int> HoldFrames(std::initializer_list<Key> keys, int frames, Block* p) {
  for (Key k : keys) Input::SetKey(k, true);
  std::vector<int> moved;
  for (int f = 0; f < frames; ++f) {
    // Only the coordinates are compared, so a step that kept both numbers while changing level
    // would not be recorded.
    int x = p->xpos, y = p->ypos;
    ScriptedRun::Frame();
    if (p->xpos != x || p->ypos != y) moved.push_back(f);
  }
  for (Key k : keys) Input::SetKey(k, false);
  // A frame with the keys up comes before settling, so that the release is seen. A move on that
  // frame is not in the returned list.
  ScriptedRun::Frame();
  ScriptedRun::Settle();
  return moved;
}

// Needs Begin() first. From (5, 5) the longest hold here, 90 frames, stays far from the edge, so
// no step is lost to a bump.
Block* OpenField() {
  Level* r = Root(40, 40);
  Block* p = Player(Wall(r, 5, 5));
  Finish();
  return p;
}

TEST(PlayerControl, HeldKeyRepeatsAfterTheDelayOfIdleTime) {
  Begin();
  Prefs::MoveDelay = 150;
  Block* p = OpenField();
  std::vector<int> moved = HoldFrames({Key::Right}, 80, p);
  ASSERT_GE(moved.size(), 3u);
  EXPECT_EQ(moved[0], 0) << "a new direction moves at once";
  // The slide takes 0.1 s (6 frames, not idle), then more than 0.15 s of idle frames (10).
  int gap = moved[1] - moved[0];
  EXPECT_GE(gap, 15);
  EXPECT_LE(gap, 18);
  EXPECT_NEAR(moved[2] - moved[1], gap, 1);
}

TEST(PlayerControl, DelayAboveTheMaximumTurnsRepeatsOff) {
  Begin();
  Prefs::MoveDelay = 501;
  Block* p = OpenField();
  // 90 frames are 1.5 s. Were 501 ms an ordinary delay, a second step would come after about 37
  // frames, so a single move shows that repeats are off.
  EXPECT_EQ(HoldFrames({Key::Right}, 90, p).size(), 1u);
  Prefs::MoveDelay = 70;
}

TEST(PlayerControl, LastPressedDirectionWinsAndReleasingResumesAtOnce) {
  Begin();
  // At 500 ms no repeat fits into the ten-frame waits below, so each step comes from a change of
  // keys.
  Prefs::MoveDelay = 500;
  Block* p = OpenField();
  Input::SetKey(Key::Right, true);
  ScriptedRun::Frame();
  EXPECT_EQ(p->xpos, 6);
  for (int i = 0; i < 10; ++i) ScriptedRun::Frame();
  Input::SetKey(Key::Up, true);
  ScriptedRun::Frame();
  EXPECT_EQ(p->ypos, 6) << "the newer key moves at once";
  for (int i = 0; i < 10; ++i) ScriptedRun::Frame();
  // Right has been down all along, yet x is unchanged: the older key adds no sideways step.
  EXPECT_EQ(p->xpos, 6);
  Input::SetKey(Key::Up, false);
  ScriptedRun::Frame();
  EXPECT_EQ(p->xpos, 7) << "back to the older key, at once";
  Input::SetKey(Key::Right, false);
  ScriptedRun::Frame();
  ScriptedRun::Settle();
  Prefs::MoveDelay = 70;
}

TEST(PlayerControl, MirroredViewMirrorsTheKeys) {
  Begin();
  Block* p = OpenField();
  Draw::FlipH = true;
  // Only the view is mirrored, no block is, so right on screen means a smaller x: 5 becomes 4.
  Play("R");
  EXPECT_EQ(p->xpos, 4);
  Draw::FlipH = false;
}

TEST(PlayerControl, SkippingCutsTheRunningAnimationShort) {
  for (bool skipping : {false, true}) {
    Begin();
    Prefs::AllowSkippingAnimation = skipping;
    Level* r = Root(6, 1);
    Block* p = Player(Wall(r, 0, 0));
    Level* inner = NewLevel(5, 1);
    Box(r, 1, 0, inner);
    // The wall stops the box from being pushed, which makes the first tap enter it.
    Wall(r, 2, 0);
    Finish();

    Tap(Key::Right);  // enters: half a second of animation
    ASSERT_TRUE(IsAt(p, inner, 0, 0));
    ASSERT_TRUE(p->Moving);
    Tap(Key::Right);
    // Checked before settling, while the enter would still be running if it was not cut short.
    EXPECT_EQ(p->xpos, skipping ? 1 : 0) << "a second press during the enter";
    ScriptedRun::Settle();
    Prefs::AllowSkippingAnimation = false;
  }
}

TEST(PlayerControl, NoMovesWhileWinningOrOutsidePlay) {
  Begin();
  Block* p = OpenField();
  World::Winning = true;
  Play("R");
  EXPECT_EQ(p->xpos, 5);
  World::Winning = false;
  World::State = World::WS::Paused;
  // Called directly, without the frame loop, so the function itself has to refuse while paused.
  Movement::PlayerMovementLogic(p);
  EXPECT_FALSE(World::multiPlayerQueued);
  World::State = World::WS::Playing;
}

}  // namespace
