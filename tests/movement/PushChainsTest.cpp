// Push chains through the real frame loop: rows, walls, cycles, head-on meetings, the
// attempt order, portals, possession and the runaway guard.

#include "TestWorld.h"
#include "core/Time.h"

using namespace tw;

namespace {

struct RowCase {
  int boxes;      // solid boxes in a row right of the player
  bool wallEnd;   // a wall right after the row, else an empty cell
  bool moves;
};

class PushRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(PushRow, RowMovesTogetherOrBumps) {
  const RowCase c = GetParam();
  Begin();
  Level* r = Root(c.boxes + 3, 1);
  Block* p = Player(Wall(r, 0, 0));
  std::vector<Block*> row;
  for (int i = 0; i < c.boxes; ++i) row.push_back(Solid(r, 1 + i, 0));
  if (c.wallEnd) Wall(r, c.boxes + 1, 0);
  Finish();

  Play("R");
  int shift = c.moves ? 1 : 0;
  EXPECT_TRUE(IsAt(p, r, shift, 0));
  for (int i = 0; i < c.boxes; ++i) EXPECT_TRUE(IsAt(row[(size_t)i], r, 1 + i + shift, 0)) << "box " << i;
  EXPECT_EQ(UndoManager::past.size(), c.moves ? 1u : 0u);
  EXPECT_EQ(World::MoveCount, c.moves ? 1 : 0);
  if (!c.moves) {
    // Held, the key does not bump again: a lone player's bump waits for a new direction.
    Input::SetKey(Key::Right, true);
    ScriptedRun::Frame();
    EXPECT_TRUE(Movement::WaitForMoveDirChange);
    for (int i = 0; i < 30; ++i) ScriptedRun::Frame();
    EXPECT_FALSE(p->Moving);
    Input::SetKey(Key::Right, false);
  } else {
    // Resolved from the far end of the chain back to the player.
    const auto& moves = UndoManager::past.back().moves;
    ASSERT_EQ(moves.size(), (size_t)c.boxes + 1);
    EXPECT_EQ(moves.front().block, c.boxes ? row.back() : p);
    EXPECT_EQ(moves.back().block, p);
  }
  ExpectGridConsistent();
}

INSTANTIATE_TEST_SUITE_P(Rows, PushRow,
                         ::testing::Values(RowCase{0, false, true}, RowCase{1, false, true}, RowCase{4, false, true},
                                           RowCase{0, true, false}, RowCase{1, true, false},
                                           RowCase{4, true, false}));

TEST(PushChains, ChainThatComesBackToThePlayerIsACycle) {
  // A box entering a second view of the player's own level arrives on the player's cell.
  Begin();
  Level* r = Root(4, 1);
  Block* p = Player(Wall(r, 0, 0));
  Block* a = Solid(r, 1, 0);
  Block* z = Box(r, 2, 0, r);
  Wall(r, 3, 0);
  Finish();

  Play("R");
  EXPECT_TRUE(IsAt(a, r, 0, 0));
  EXPECT_TRUE(IsAt(p, r, 1, 0));
  EXPECT_TRUE(IsAt(z, r, 2, 0));
  EXPECT_TRUE(Achieved("ACH_CYCLIC"));
  ExpectGridConsistent();

  Play("z");
  EXPECT_TRUE(IsAt(a, r, 1, 0));
  EXPECT_TRUE(IsAt(p, r, 0, 0));
  ExpectGridConsistent();
}

TEST(PushChains, BlockPushingIntoACycleFromOutsideOnlyNudges) {
  // The player enters Z and pushes Q; Q pushes A; A enters Z2 and arrives on Q's cell: Q and
  // A form the cycle, and the player, who pushed into it, stays where it is.
  Begin();
  Level* r = Root(4, 3);
  Block* p = Player(Wall(r, 1, 0));
  Box(r, 2, 0, r);
  Wall(r, 3, 0);
  Block* q = Solid(r, 0, 1);
  Block* a = Solid(r, 1, 1);
  Box(r, 2, 1, r);
  Wall(r, 3, 1);
  Finish();

  Play("R");
  EXPECT_TRUE(IsAt(p, r, 1, 0));
  EXPECT_TRUE(IsAt(q, r, 1, 1));
  EXPECT_TRUE(IsAt(a, r, 0, 1));
  EXPECT_TRUE(Achieved("ACH_CYCLIC"));
  ASSERT_EQ(UndoManager::past.size(), 1u);
  const auto& moves = UndoManager::past.back().moves;
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves.back().block, p);
  EXPECT_TRUE(moves.back().Nudge);
  EXPECT_FALSE(Log::Contains("interloper not found"));
  ExpectGridConsistent();
}

TEST(PushChains, MeetingTheChainHeadOnFails) {
  // Entering a mirrored view of its own level, the player arrives on the box moving left
  // and pushes it toward itself; entering once more leads into the wall below.
  Begin();
  Level* r = Root(2, 2);
  Wall(r, 0, 0);
  Block* p = Player(Wall(r, 0, 1));
  Block* z = Flip(Box(r, 1, 1, r));
  Finish();
  Snapshot before = Snap();

  Play("R");
  EXPECT_EQ(Snap(), before);
  EXPECT_TRUE(Achieved("ACH_HELLO_THERE"));
  EXPECT_FALSE(p->TempFlipH) << "a failed mirrored enter restores the mirror state";
  EXPECT_TRUE(UndoManager::past.empty());
  (void)z;
}

TEST(PushChains, AttemptOrderDecidesBetweenPushAndEnter) {
  for (bool enterFirst : {false, true}) {
    Begin();
    Level* r = Root(5, 1);
    Block* p = Player(Wall(r, 1, 0));
    Level* inner = NewLevel(3, 3);
    Block* x = Box(r, 2, 0, inner);
    Finish();
    if (enterFirst) World::attemptOrder = {World::Attempt::Enter, World::Attempt::Push};

    Play("R");
    if (enterFirst) {
      EXPECT_TRUE(IsAt(p, inner, 0, 1));
      EXPECT_TRUE(IsAt(x, r, 2, 0));
      EXPECT_FALSE(p->justEnteredArray.empty());
    } else {
      EXPECT_TRUE(IsAt(p, r, 2, 0));
      EXPECT_TRUE(IsAt(x, r, 3, 0));
    }
  }
}

TEST(PushChains, UnpushableBoxWithRoomInsideIsEntered) {
  Begin();
  Level* r = Root(3, 1);
  Block* p = Player(Wall(r, 0, 0));
  Level* inner = NewLevel(3, 5);
  Block* x = Box(r, 1, 0, inner);
  Wall(r, 2, 0);
  Finish();

  Play("R");
  EXPECT_TRUE(IsAt(p, inner, 0, 2));
  EXPECT_TRUE(IsAt(x, r, 1, 0));
  ASSERT_EQ(p->justEnteredArray.size(), 1u);
  EXPECT_EQ(p->justEnteredArray[0], x);
}

TEST(PushChains, PortalsTakeOnlyPlayersAndOnlyWhenUnlocked) {
  struct Case {
    bool pushBox, unlocked;
    bool playerMoves, hops;
  };
  for (Case c : {Case{false, false, false, false}, Case{false, true, true, true}, Case{true, true, false, false}}) {
    Begin();
    Level* r = Root(4, 1);
    Block* p = Player(Wall(r, c.pushBox ? 0 : 1, 0));
    Block* box = c.pushBox ? Solid(r, 1, 0) : nullptr;
    Floor* portal = AddFloor(r, 2, 0, Floor::FloorType::LevelPortal);
    portal->SceneName = "somewhere";
    portal->Unlocked = c.unlocked;
    Finish();

    // One frame with the key down, one without: no settling, so the hop is still under way.
    Tap(Key::Right);
    EXPECT_EQ(World::Transitioning, c.hops);
    EXPECT_TRUE(UndoManager::past.empty()) << "no turn is stored for a refused move or a hop";
    EXPECT_TRUE(UndoManager::CurrentTurn.moves.empty());
    EXPECT_TRUE(IsAt(p, r, c.pushBox ? 0 : 1, 0)) << "the hop leaves the player in its cell";
    if (box) {
      EXPECT_TRUE(IsAt(box, r, 1, 0));
    }
    if (c.hops) {
      EXPECT_EQ(World::TransitionSceneName, "somewhere");
      EXPECT_EQ(p->Anim, Block::AnimType::JUMP_IN);
      // Undo during the hop cancels it.
      Tap(Key::Z);
      EXPECT_FALSE(World::Transitioning);
      EXPECT_TRUE(IsAt(p, r, 1, 0));
    }
    World::Transitioning = false;
  }
}

TEST(PushChains, HopIntoAPortalLeavesNothingBehindInTheTurn) {
  // A box stands on the portal; the player pushes it off and hops in. No turn is stored,
  // and the push is not carried into the next turn once the hop is cancelled.
  Begin();
  Level* r = Root(5, 1);
  Block* p = Player(Wall(r, 1, 0));
  Block* box = Solid(r, 2, 0);
  Floor* portal = AddFloor(r, 2, 0, Floor::FloorType::LevelPortal);
  portal->SceneName = "somewhere";
  portal->Unlocked = true;
  Finish();

  Tap(Key::Right);
  ASSERT_TRUE(World::Transitioning);
  EXPECT_TRUE(UndoManager::CurrentTurn.moves.empty());
  EXPECT_TRUE(IsAt(box, r, 2, 0)) << "nothing moved on the grid";
  Tap(Key::Z);
  ASSERT_FALSE(World::Transitioning);
  ScriptedRun::Settle();

  Play("L");
  ASSERT_EQ(UndoManager::past.size(), 1u);
  ASSERT_EQ(UndoManager::past[0].moves.size(), 1u);
  EXPECT_EQ(UndoManager::past[0].moves[0].block, p);
  ExpectGridConsistent();
}

TEST(PushChains, PossessionSwitchesPlayersAndMovesNothing) {
  Begin();
  Level* r = Root(4, 1);
  Block* p = Player(Wall(r, 0, 0), 3);
  Block* body = Solid(r, 1, 0);
  body->Possessable = true;
  body->PlayerOrder = body->PlayerOrderStart = 7;
  Wall(r, 2, 0);
  Finish();
  Snapshot before = Snap();

  int frames = Time::frameCount;
  Play("R");
  EXPECT_LT(Time::frameCount - frames, 60) << "the run settles once the possession has played";
  EXPECT_FALSE(p->IsPlayer);
  EXPECT_TRUE(body->IsPlayer);
  EXPECT_EQ(body->PlayerOrder, 3) << "the new body takes the player's order";
  EXPECT_EQ(p->PlayerOrder, 7) << "the old body gets the new one's previous order";
  EXPECT_TRUE(IsAt(p, r, 0, 0));
  EXPECT_TRUE(IsAt(body, r, 1, 0));
  EXPECT_EQ(World::FindPlayerBlock(), body);
  ASSERT_EQ(UndoManager::past.size(), 1u);
  EXPECT_EQ(UndoManager::past[0].playerSwitches.size(), 1u);
  EXPECT_FALSE(Achieved("ACH_SOLID")) << "the body has an interior";

  Play("z");
  EXPECT_EQ(Snap(), before);
  EXPECT_TRUE(p->IsPlayer);
  EXPECT_EQ(World::FindPlayerBlock(), p);
}

TEST(PushChains, OnlyAPlayerMovingByItselfCanPossess) {
  // The player pushes a box toward a possessable wall: the box cannot possess, so the push
  // fails, and the player does not possess the box either (it is not possessable).
  Begin();
  Level* r = Root(4, 1);
  Block* p = Player(Wall(r, 0, 0));
  Solid(r, 1, 0);
  Block* w = Wall(r, 2, 0);
  w->Possessable = true;
  Finish();
  Snapshot before = Snap();

  Play("R");
  EXPECT_EQ(Snap(), before);
  EXPECT_TRUE(p->IsPlayer);
  EXPECT_FALSE(w->IsPlayer);

  // Next to it, the player takes the wall over: a body without interior.
  Movement::MoveBlock(p, r, 3, 0);
  World::ComputeBlockLists();
  Play("L");
  EXPECT_TRUE(w->IsPlayer);
  EXPECT_TRUE(Achieved("ACH_SOLID"));
}

TEST(PushChains, PlayerWithoutInteriorIsNeverPushed) {
  // Players move in order: the first pushes into the second, who has no interior and
  // refuses; then the second moves by itself.
  Begin();
  Level* r = Root(4, 1);
  Block* first = Player(Wall(r, 0, 0), 0);
  Block* second = Player(Wall(r, 1, 0), 1);
  Finish();
  Play("R");
  EXPECT_TRUE(IsAt(first, r, 0, 0));
  EXPECT_TRUE(IsAt(second, r, 2, 0));
  EXPECT_EQ(UndoManager::past.size(), 1u);
  EXPECT_EQ(World::MoveCount, 1);

  // A player with an interior is pushed like any box.
  Begin();
  r = Root(4, 1);
  first = Player(Wall(r, 0, 0), 0);
  second = Player(Solid(r, 1, 0), 1);
  Finish();
  Play("R");
  EXPECT_TRUE(IsAt(first, r, 1, 0));
  EXPECT_TRUE(IsAt(second, r, 3, 0)) << "pushed by the first, then moved itself";
  EXPECT_EQ(UndoManager::past.size(), 2u);
}

TEST(PushChains, MoveInWhichEveryPlayerBumpsDoesNotCount) {
  Begin();
  Level* r = Root(3, 1);
  Block* second = Player(Wall(r, 0, 0), 1);
  Block* first = Player(Wall(r, 1, 0), 0);
  Wall(r, 2, 0);
  Finish();
  Play("RR");
  EXPECT_TRUE(IsAt(second, r, 0, 0));
  EXPECT_TRUE(IsAt(first, r, 1, 0));
  EXPECT_EQ(World::MoveCount, 0);
  EXPECT_TRUE(UndoManager::past.empty());
  EXPECT_FALSE(Movement::WaitForMoveDirChange) << "with several players a bump may repeat";
}

TEST(PushChains, StackGuardCutsRunawayChains) {
  for (int boxes : {199, 200}) {
    Begin();
    Level* r = Root(boxes + 2, 1);
    Block* p = Player(Wall(r, 0, 0));
    for (int i = 0; i < boxes; ++i) Solid(r, 1 + i, 0);
    Finish();
    Play("R");
    bool cut = boxes == 200;  // the player and 200 boxes are 201 records
    EXPECT_EQ(Log::Contains("Temp infinite loop detected (stack is large)"), cut) << boxes;
    EXPECT_TRUE(IsAt(p, r, cut ? 0 : 1, 0)) << boxes;
  }
}

TEST(PushChains, ExponentialSearchIsCutShort) {
  // Levels nested ten deep, each a row of boxes that open onto the next level and end at a
  // wall: every failed push is retried by entering, level after level, 8^10 ways.
  Begin();
  const int n = 8, depth = 10;
  std::vector<Level*> l{Root(n + 1, 1)};
  for (int k = 1; k <= depth; ++k) l.push_back(Root(n + 1, 1));
  Block* p = Player(Wall(l[0], 0, 0));
  for (int k = 0; k < depth; ++k) {
    for (int i = k == 0 ? 1 : 0; i < n; ++i) Box(l[(size_t)k], i, 0, l[(size_t)k + 1]);
    Wall(l[(size_t)k], n, 0);
  }
  for (int i = 0; i <= n; ++i) Wall(l[depth], i, 0);
  Finish();
  Log::Clear();

  Play("R");
  EXPECT_TRUE(IsAt(p, l[0], 0, 0));
  EXPECT_EQ(Log::Count("Too many move attempts"), 1);
  EXPECT_TRUE(UndoManager::past.empty());
}

}  // namespace
