// Turns through the real frame loop: undo and redo restore every position exactly, the
// players' moves of one key press go together, restart is an undoable turn, and held keys
// repeat with an accelerating rhythm.

#include "../movement/TestWorld.h"
#include "core/Time.h"

using namespace tw;

namespace {

struct State {
  Snapshot blocks;
  bool wentToInfZone;
  int moveCount;
  bool operator==(const State&) const = default;
};
State Now() { return {Snap(), World::WentToInfZone, World::MoveCount}; }

// Plays seq one input at a time, then undoes every stored move and redoes them all,
// checking the position after each step against the one recorded on the way.
void ExpectExactHistory(const std::string& seq) {
  std::vector<State> states{Now()};
  for (char c : seq) {
    size_t before = UndoManager::past.size();
    Play(std::string(1, c));
    if (UndoManager::past.size() != before) states.push_back(Now());
    ExpectGridConsistent();
  }
  ASSERT_GT(states.size(), 1u) << "nothing moved";
  for (size_t i = states.size() - 1; i-- > 0;) {
    Play("z");
    EXPECT_EQ(Now(), states[i]) << "after undoing back to step " << i;
    ExpectGridConsistent();
  }
  for (size_t i = 1; i < states.size(); ++i) {
    Play("y");
    EXPECT_EQ(Now(), states[i]) << "after redoing step " << i;
    ExpectGridConsistent();
  }
}

TEST(Undo, CycleUndoesAndRedoesExactly) {
  Begin();
  Level* r = Root(4, 3);
  Player(Wall(r, 1, 0));
  Box(r, 2, 0, r);
  Wall(r, 3, 0);
  Solid(r, 0, 1);
  Solid(r, 1, 1);
  Box(r, 2, 1, r);
  Wall(r, 3, 1);
  Finish();
  ExpectExactHistory("RRLUR");
}

TEST(Undo, MirroringAndEnteringUndoExactly) {
  Begin();
  Level* r = Root(4, 3);
  Block* p = Player(Wall(r, 0, 1));
  Level* inner = NewLevel(3, 3);
  Flip(Box(r, 2, 1, inner));
  Solid(r, 1, 1);
  Wall(r, 3, 1);
  Finish();
  ExpectExactHistory("RRDLLUURR");
  EXPECT_TRUE(p->OuterLevel);
}

TEST(Undo, PossessionAndInfiniteZonesUndoExactly) {
  // Possess the body and back again, then walk out into the level's infinite zone.
  Begin();
  Level* l = NewLevel(4, 3);
  Box(l, 0, 1, l);
  Block* p = Player(Wall(l, 1, 0));
  p->Possessable = true;
  Block* body = Solid(l, 2, 0);
  body->Possessable = true;
  Wall(l, 3, 0);
  Finish();
  ExpectExactHistory("RLLLRR");
  EXPECT_TRUE(Achieved("ACH_INFINITY"));
}

TEST(Undo, OneKeyPressOfSeveralPlayersIsOneUndo) {
  Begin();
  Level* r = Root(4, 2);
  Block* a = Player(Wall(r, 0, 0), 1);
  Block* b = Player(Wall(r, 0, 1), 0);
  Finish();

  Play("R");
  ASSERT_EQ(UndoManager::past.size(), 2u);
  EXPECT_EQ(UndoManager::past[0].MoveCount, 1);
  EXPECT_EQ(UndoManager::past[1].MoveCount, 1);
  EXPECT_EQ(UndoManager::past[0].moves[0].block, b) << "the lower order moves first";
  Play("R");
  EXPECT_EQ(World::MoveCount, 2);

  Play("z");
  EXPECT_TRUE(IsAt(a, r, 1, 0));
  EXPECT_TRUE(IsAt(b, r, 1, 1));
  EXPECT_EQ(World::MoveCount, 1);
  EXPECT_EQ(UndoManager::past.size(), 2u);
  Play("z");
  EXPECT_TRUE(IsAt(a, r, 0, 0));
  EXPECT_TRUE(IsAt(b, r, 0, 1));
  EXPECT_EQ(World::MoveCount, 0);
  Play("y");
  EXPECT_TRUE(IsAt(a, r, 1, 0));
  EXPECT_TRUE(IsAt(b, r, 1, 1));
  EXPECT_EQ(UndoManager::past.size(), 2u);
}

TEST(Undo, RestartIsAnUndoableTurn) {
  Begin();
  Level* r = Root(4, 2);
  Block* p = Player(Wall(r, 0, 0));
  Block* box = Solid(r, 1, 0);
  Block* body = Solid(r, 1, 1);
  body->Possessable = true;
  Finish();
  State start = Now();

  Play("r");
  EXPECT_TRUE(UndoManager::past.empty()) << "nothing to restart in a fresh level";

  Play("RU");  // push the box, then possess the body above
  ASSERT_TRUE(body->IsPlayer);
  State moved = Now();

  Play("r");
  EXPECT_EQ(Now(), start);
  EXPECT_TRUE(p->IsPlayer);
  EXPECT_FALSE(body->IsPlayer);
  EXPECT_FALSE(box->MovedSinceRestart);
  EXPECT_EQ(World::MoveCount, 0);
  size_t stored = UndoManager::past.size();
  Play("r");
  EXPECT_EQ(UndoManager::past.size(), stored) << "a second restart stores nothing";

  Play("z");
  EXPECT_EQ(Snap(), moved.blocks);
  EXPECT_EQ(World::MoveCount, moved.moveCount);
  EXPECT_TRUE(box->MovedSinceRestart);
  Play("y");
  EXPECT_EQ(Now(), start);
}

TEST(Undo, RestartRestoresTheStartMirrorState) {
  Begin();
  Level* r = Root(3, 1);
  Block* p = Player(Wall(r, 0, 0));
  Flip(Box(r, 1, 0, NewLevel(3, 3)));
  Wall(r, 2, 0);
  Finish();
  Play("R");
  ASSERT_TRUE(p->FlipH);
  Play("r");
  EXPECT_FALSE(p->FlipH);
  EXPECT_TRUE(IsAt(p, r, 0, 0));
  EXPECT_FALSE(Draw::FlipH);
}

TEST(Undo, EmptyHistoryDoesNothing) {
  Begin();
  Level* r = Root(3, 1);
  Player(Wall(r, 0, 0));
  Finish();
  State start = Now();
  Play("zyz");
  EXPECT_EQ(Now(), start);
  EXPECT_FALSE(UndoManager::Undo());
  EXPECT_FALSE(UndoManager::Redo());
}

TEST(Undo, NewMoveClearsTheRedoHistory) {
  Begin();
  Level* r = Root(4, 2);
  Block* p = Player(Wall(r, 0, 0));
  Finish();
  Play("RRzU");
  EXPECT_TRUE(UndoManager::future.empty());
  EXPECT_TRUE(IsAt(p, r, 1, 1));
  Play("y");
  EXPECT_TRUE(IsAt(p, r, 1, 1));
}

TEST(Undo, HeldUndoRepeatsFasterAndFaster) {
  Begin();
  Level* r = Root(40, 1);
  Player(Wall(r, 0, 0));
  Finish();
  for (int i = 0; i < 30; ++i) Play("R");
  ASSERT_EQ(UndoManager::past.size(), 30u);

  // Frames on which an undo happened, while the key stays down.
  std::vector<int> steps;
  Input::SetKey(Key::Z, true);
  for (int frame = 0; frame < 240 && !UndoManager::past.empty(); ++frame) {
    size_t before = UndoManager::past.size();
    ScriptedRun::Frame();
    if (UndoManager::past.size() != before) steps.push_back(frame);
  }
  Input::SetKey(Key::Z, false);
  ScriptedRun::Frame();

  ASSERT_GE(steps.size(), 25u);
  EXPECT_EQ(steps[0], 0) << "the first undo acts at once";
  // 0.145 s: nine frames of 1/60 s; the interval shrinks to the floor of 0.04 s (three frames).
  EXPECT_EQ(steps[1] - steps[0], 9);
  for (size_t i = 2; i < steps.size(); ++i) EXPECT_LE(steps[i] - steps[i - 1], steps[i - 1] - steps[i - 2]);
  EXPECT_EQ(steps.back() - steps[steps.size() - 2], 3);

  // Released, the next press acts at once again.
  size_t before = UndoManager::past.size();
  Tap(Key::Y);
  EXPECT_EQ(UndoManager::past.size(), before + 1);
}

}  // namespace
