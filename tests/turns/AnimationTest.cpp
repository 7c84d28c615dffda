// Move animation: where moved blocks start, how long the animations take, and how they end.

#include "../movement/TestWorld.h"
#include "turns/Projection.h"

using namespace tw;

namespace {

const UndoManager::Move* RecordOf(const Block* b) {
  if (UndoManager::past.empty()) return nullptr;
  for (const auto& m : UndoManager::past.back().moves)
    if (m.block == b) return &m;
  return nullptr;
}

TEST(Animation, PlainPushStartsOneCellBackAndEndsWithAHaltBump) {
  Begin();
  Level* r = Root(4, 2);
  Block* p = Player(Wall(r, 0, 0));
  Block* box = Solid(r, 1, 0);
  Finish();

  Tap(Key::Right);
  const UndoManager::Move* m = RecordOf(box);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->AnimXOffset, -1);
  EXPECT_EQ(m->AnimYOffset, 0);
  EXPECT_EQ(m->AnimXScale, 1);
  EXPECT_FLOAT_EQ(UndoManager::past.back().AnimLength, Projection::SlideLength);
  EXPECT_TRUE(box->Moving);
  EXPECT_EQ(box->Anim, Block::AnimType::NORMAL);

  // 0.1 s later the slide is over, and the player halts with the ordinary bump.
  for (int i = 0; i < 6 && p->Anim != Block::AnimType::BUMP_HALT; ++i) ScriptedRun::Frame();
  EXPECT_EQ(p->Anim, Block::AnimType::BUMP_HALT);
  EXPECT_TRUE(p->Moving);
  EXPECT_FALSE(p->SmallBumpHalt);
  EXPECT_FALSE(box->Moving);
  EXPECT_EQ(box->DrawXOffset, 0);
  ScriptedRun::Settle();
  EXPECT_FALSE(p->Moving);

  // Upward, the start lies one cell below on the screen (screen y grows downward).
  Play("U");
  EXPECT_EQ(RecordOf(p)->AnimYOffset, 1);
}

TEST(Animation, EnteringAWideBoxStartsLargeAndLeftOfTheEntryCell) {
  Begin();
  Level* r = Root(3, 1);
  Block* p = Player(Wall(r, 0, 0));
  Level* inner = NewLevel(5, 5);
  Box(r, 1, 0, inner);
  Wall(r, 2, 0);
  Finish();

  Tap(Key::Right);
  const UndoManager::Move* m = RecordOf(p);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->AnimXScale, 5);
  EXPECT_FLOAT_EQ(m->AnimYScale, 5);
  EXPECT_FLOAT_EQ(m->AnimXOffset, -3);
  EXPECT_FLOAT_EQ(m->AnimYOffset, 0);
  EXPECT_FLOAT_EQ(UndoManager::past.back().AnimLength, 0.5f);
  EXPECT_EQ(p->Anim, Block::AnimType::ENTER_EXIT);

  // Half a second of frames from the press (two of them in the tap), then the small halt bump.
  int frames = 2;
  while (p->Anim == Block::AnimType::ENTER_EXIT && frames < 60) {
    ScriptedRun::Frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 30, 1);
  EXPECT_EQ(p->Anim, Block::AnimType::BUMP_HALT);
  EXPECT_TRUE(p->SmallBumpHalt);
}

TEST(Animation, ExitingShrinksToTheOuterCell) {
  Begin();
  Level* r = Root(3, 1);
  Level* inner = NewLevel(4, 4);
  Box(r, 0, 0, inner);
  Block* p = Player(Wall(inner, 3, 1));
  Finish();
  Tap(Key::Right);
  const UndoManager::Move* m = RecordOf(p);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->AnimXScale, 0.25f);
  // Half its own width plus half a cell back: the right edge of the box it left.
  EXPECT_FLOAT_EQ(m->AnimXOffset, -(0.125f + 0.5f));
  // Row 1 of 4 lies 0.125 of the outer cell below the middle on the screen.
  EXPECT_FLOAT_EQ(m->AnimYOffset, 0.25f * (1.5f - 1));
  EXPECT_FALSE(r->phantoms.empty() && inner->phantoms.empty());
}

TEST(Animation, LengthsFollowTheSettingsAndTheStyle) {
  Begin();
  Level* r = Root(3, 1);
  Player(Wall(r, 0, 0));
  Finish();
  struct Case {
    Draw::DS style;
    int speed;
    float enter, bump;
  };
  for (Case c : {Case{Draw::DS::NORMAL, 0, 0.5f, 0.22f}, Case{Draw::DS::NORMAL, 2, 0.25f, 0.22f},
                 Case{Draw::DS::NORMAL, 3, 0.75f, 0.22f}, Case{Draw::DS::TUI_COLOR, 3, 0.1f, 0},
                 Case{Draw::DS::TUI, 0, 0.1f, 0}}) {
    Draw::DrawStyle = c.style;
    Prefs::EnterSpeedIndex = c.speed;
    EXPECT_FLOAT_EQ(Projection::GetEnterLength(), c.enter);
    EXPECT_FLOAT_EQ(Projection::GetBumpLength(), c.bump);
  }
  Draw::DrawStyle = Draw::DS::NORMAL;
  Draw::CameraMode = Draw::CM::Gradual;
  EXPECT_FLOAT_EQ(Projection::GetEnterLength(), 0.5f) << "away from the synced camera, always 0.5 s";
  Draw::CameraMode = Draw::CM::Synced;
  Prefs::EnterSpeedIndex = 0;

  // Four players bump faster.
  World::playerBlocks.resize(4, World::playerBlocks[0]);
  EXPECT_FLOAT_EQ(Projection::GetBumpLength(), 0.11f);
}

TEST(Animation, PlayerArrivingOnTheSmileFloorTogglesTheSmile) {
  Begin();
  Level* r = Root(3, 1);
  Block* p = Player(Wall(r, 0, 0));
  AddFloor(r, 1, 0, Floor::FloorType::Smile);
  Finish();
  bool smile = World::smile;
  Play("R");
  EXPECT_NE(World::smile, smile);
  EXPECT_FALSE(p->Moving);
  EXPECT_EQ(p->DrawXScale, 1);
}

TEST(Animation, ExitRecordAfterAnEnterIsReported) {
  // The rules never make one; the projection notices when it meets one.
  Begin();
  Level* r = Root(3, 1);
  Block* b = Solid(r, 0, 0);
  Level* inner = NewLevel(2, 2);
  Movement::ResetAttemptState();
  Movement::Move enter;
  enter.block = b;
  enter.moveType = Movement::MoveType::Enter;
  enter.toLevel = inner;
  enter.dx = 1;
  Movement::Move exit = enter;
  exit.moveType = Movement::MoveType::Exit;
  exit.fromLevel = inner;
  Movement::PushMove(enter);
  Movement::PushMove(exit);
  float xs, ys, x, y;
  Projection::ComputeProjection(b, xs, ys, x, y);
  EXPECT_TRUE(Log::Contains("No Exits after Enters assumption failed"));
  Movement::ResetAttemptState();
}

}  // namespace
