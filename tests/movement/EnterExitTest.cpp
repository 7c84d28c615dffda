// Entering and leaving levels: the entry cell carried as a fraction through the chain,
// mirroring, shed, inner push and eating.

#include "TestWorld.h"

using namespace tw;

namespace {

// The player walks right into a box that cannot be pushed (a wall behind it).
TEST(EnterExit, EntryCellKeepsThePlaceAcrossTheMove) {
  struct Case {
    int innerH, row;
  };
  for (Case c : {Case{5, 2}, Case{4, 2}, Case{1, 0}, Case{2, 1}}) {
    Begin();
    Level* r = Root(3, 1);
    Block* p = Player(Wall(r, 0, 0));
    Level* inner = NewLevel(3, c.innerH);
    Box(r, 1, 0, inner);
    Wall(r, 2, 0);
    Finish();
    Play("R");
    EXPECT_TRUE(IsAt(p, inner, 0, c.row)) << "interior " << c.innerH << " high";
  }
}

TEST(EnterExit, ExitThenEnterCarriesTheFraction) {
  // Leaving a 3-high level from its bottom row straight into a 9-high box: 1/6 of the way up.
  Begin();
  Level* r = Root(3, 1);
  Level* small = NewLevel(3, 3);
  Box(r, 0, 0, small);
  Level* tall = NewLevel(3, 9);
  Box(r, 1, 0, tall);
  Wall(r, 2, 0);
  Block* p = Player(Wall(small, 2, 0));
  Finish();
  Play("R");
  EXPECT_TRUE(IsAt(p, tall, 0, 1));
}

TEST(EnterExit, UpwardExitThroughAMirroredBlockMirrorsTheColumn) {
  // Column 0 of a 4-wide level, left upward through its mirrored block, then into a 4-wide
  // box above: column 3, and the player is mirrored.
  Begin();
  Level* r = Root(1, 3);
  Level* from = NewLevel(4, 2);
  Flip(Box(r, 0, 0, from));
  Level* above = NewLevel(4, 2);
  Box(r, 0, 1, above);
  Wall(r, 0, 2);
  Block* p = Player(Wall(from, 0, 1));
  Finish();
  Play("U");
  EXPECT_TRUE(IsAt(p, above, 3, 0));
  EXPECT_TRUE(p->FlipH);
}

TEST(EnterExit, EnteringAMirroredBlockReversesTheMover) {
  Begin();
  Level* r = Root(3, 1);
  Block* p = Player(Wall(r, 0, 0));
  Level* inner = NewLevel(4, 3);
  Flip(Box(r, 1, 0, inner));
  Wall(r, 2, 0);
  Finish();
  Play("R");
  EXPECT_TRUE(IsAt(p, inner, 3, 1)) << "enters at the right-hand column";
  EXPECT_TRUE(p->FlipH);

  // The way back out mirrors again.
  Play("R");
  EXPECT_TRUE(IsAt(p, inner, 2, 1)) << "moving right on the screen is moving left inside";
  Play("L");
  Play("L");
  EXPECT_TRUE(IsAt(p, r, 0, 0));
  EXPECT_FALSE(p->FlipH);
}

TEST(EnterExit, FailedMirroredEnterRestoresTheMirrorState) {
  Begin();
  Level* r = Root(3, 1);
  Block* p = Player(Wall(r, 0, 0));
  Level* inner = NewLevel(1, 1);
  Flip(Box(r, 1, 0, inner));
  Wall(inner, 0, 0);
  Wall(r, 2, 0);
  Finish();
  Play("R");
  EXPECT_TRUE(IsAt(p, r, 0, 0));
  EXPECT_FALSE(p->FlipH);
  EXPECT_FALSE(p->TempFlipH);
}

TEST(EnterExit, InfiniteExitBlocksAndZoneBlocksAreNotEntered) {
  Begin();
  Level* r = Root(3, 1);
  Block* p = Player(Wall(r, 0, 0));
  Level* inner = NewLevel(3, 3);
  Block* x = Box(r, 1, 0, inner);
  x->IsSomeInfExitBlock = true;
  Wall(r, 2, 0);
  Finish();
  Play("R");
  EXPECT_TRUE(IsAt(p, r, 0, 0));

  x->IsSomeInfExitBlock = false;
  r->InfZone = true;  // an ordinary enter refuses blocks lying in a zone
  Play("R");
  EXPECT_TRUE(IsAt(p, r, 0, 0));
  r->InfZone = false;
  Play("R");
  EXPECT_TRUE(IsAt(p, inner, 0, 1));
}

TEST(EnterExit, ShedPushesTheContainerOffTheBlock) {
  for (bool shed : {false, true}) {
    Begin();
    Level* r = Root(4, 1);
    Level* inner = NewLevel(3, 1);
    Block* box = Box(r, 1, 0, inner);
    Wall(r, 2, 0);
    Block* p = Player(Wall(inner, 2, 0));
    Finish();
    World::shedEnabled = shed;
    Play("R");
    if (shed) {
      EXPECT_TRUE(IsAt(box, r, 0, 0));
      EXPECT_TRUE(IsAt(p, r, 1, 0)) << "the player takes the box's old cell";
      // The player's slide starts from inside the box: smaller than a cell, and shed.
      const auto& moves = UndoManager::past.back().moves;
      ASSERT_EQ(moves.size(), 2u);
      EXPECT_EQ(moves[1].block, p);
      EXPECT_FLOAT_EQ(moves[1].AnimXScale, 1.0f / 3);
    } else {
      EXPECT_TRUE(IsAt(box, r, 1, 0));
      EXPECT_TRUE(IsAt(p, inner, 2, 0));
    }
    ExpectGridConsistent();
  }
}

TEST(EnterExit, ShedNeverPushesABlockThatAlreadyMovesInTheChain) {
  // The player M eats T (both views of I); T lands on X, pushes it down and out of I
  // through T itself, where X meets M head on. Shedding would push T back up, but T is
  // already on its way into M: it must not move twice. M pushes T up instead.
  Begin();
  Level* r = Root(1, 3);
  Level* inner = NewLevel(1, 1);
  Block* t = Box(r, 0, 1, inner);
  t->IsSomeInfExitBlock = true;  // X cannot go into T instead
  Block* m = Player(Box(r, 0, 0, inner));
  Block* x = Solid(inner, 0, 0);
  Finish();
  World::shedEnabled = true;
  World::attemptOrder = {World::Attempt::Eat, World::Attempt::Push};

  Play("U");
  EXPECT_TRUE(IsAt(t, r, 0, 2));
  EXPECT_TRUE(IsAt(m, r, 0, 1));
  EXPECT_TRUE(IsAt(x, inner, 0, 0));
  ExpectGridConsistent();
  for (size_t i = 0; i < UndoManager::past.back().moves.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_NE(UndoManager::past.back().moves[i].block, UndoManager::past.back().moves[j].block);
}

TEST(EnterExit, InnerPushMovesTheContainerAndThePusherNudges) {
  for (bool innerPush : {false, true}) {
    Begin();
    Level* r = Root(4, 1);
    Level* inner = NewLevel(3, 1);
    Block* box = Box(r, 1, 0, inner);
    Block* p = Player(Wall(inner, 1, 0));
    Wall(inner, 2, 0);
    Finish();
    World::innerPushEnabled = innerPush;
    Play("R");
    EXPECT_TRUE(IsAt(box, r, innerPush ? 2 : 1, 0));
    EXPECT_TRUE(IsAt(p, inner, 1, 0));
    EXPECT_EQ(UndoManager::past.size(), innerPush ? 1u : 0u);
    if (innerPush) {
      const auto& moves = UndoManager::past.back().moves;
      ASSERT_EQ(moves.size(), 2u);
      EXPECT_EQ(moves[0].block, box);
      EXPECT_TRUE(moves[1].Nudge);
    }
  }
}

TEST(EnterExit, BlockThatJustEnteredCannotInnerPush) {
  // Trying to enter first, the player meets the wall inside and may not push the level it
  // has just entered; it pushes the box instead.
  Begin();
  Level* r = Root(4, 1);
  Block* p = Player(Wall(r, 0, 0));
  Level* inner = NewLevel(1, 1);
  Block* box = Box(r, 1, 0, inner);
  Wall(inner, 0, 0);
  Finish();
  World::innerPushEnabled = true;
  World::attemptOrder = {World::Attempt::Enter, World::Attempt::Push};
  Play("R");
  EXPECT_TRUE(IsAt(box, r, 2, 0));
  EXPECT_TRUE(IsAt(p, r, 1, 0));
}

TEST(EnterExit, EatSwallowsTheBlockInTheWay) {
  Begin();
  Level* r = Root(3, 1);
  Level* mine = NewLevel(3, 3);
  Block* p = Player(Box(r, 0, 0, mine));
  Block* t = Solid(r, 1, 0);
  Wall(r, 2, 0);
  Finish();
  Play("R");
  EXPECT_TRUE(IsAt(p, r, 1, 0));
  EXPECT_TRUE(IsAt(t, mine, 2, 1)) << "eaten from the right, at the middle row";
  ASSERT_EQ(t->justEnteredArray.size(), 1u);
  EXPECT_EQ(t->justEnteredArray[0], p);
  ExpectGridConsistent();
  Play("z");
  EXPECT_TRUE(IsAt(p, r, 0, 0));
  EXPECT_TRUE(IsAt(t, r, 1, 0));
  ExpectGridConsistent();
}

}  // namespace
