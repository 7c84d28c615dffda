// Endless recursion: infinite exits, infinite enters and eats, the limits on retries, the
// zones made on demand, and the exit previews.

#include "TestWorld.h"

using namespace tw;

namespace {

// A 3x3 level whose own block lies inside it on its left edge.
struct SelfExit {
  Level* l = nullptr;
  Block* self = nullptr;
  Block* p = nullptr;
  void Build(int px = 0, int py = 0) {
    l = NewLevel(3, 3);
    self = Box(l, 0, 1, l);
    p = Player(Wall(l, px, py));
  }
};

TEST(Infinite, LeavingALevelIntoItselfEndsInItsInfiniteZone) {
  Begin();
  SelfExit w;
  w.Build();
  Finish();
  Block* inf0 = w.l->GetInfExitBlock(0);
  ASSERT_NE(inf0, nullptr);
  Level* zone = inf0->OuterLevel;
  ASSERT_TRUE(zone->InfZone);

  Play("L");
  EXPECT_TRUE(IsAt(w.p, zone, inf0->xpos - 1, inf0->ypos));
  EXPECT_TRUE(Achieved("ACH_INFINITY"));
  EXPECT_FALSE(Achieved("ACH_PARADOX_PARADOX"));
  EXPECT_TRUE(World::WentToInfZone);
  EXPECT_TRUE(UndoManager::past.back().WentToInfZoneChanged);

  // The zone's own block lies in no level: walking out of the zone goes nowhere.
  Play("LLL");
  EXPECT_TRUE(IsAt(w.p, zone, 0, inf0->ypos));
  Play("L");
  EXPECT_TRUE(IsAt(w.p, zone, 0, inf0->ypos));

  // Back into the level through the infinite-exit block, then undo to the start.
  Play("zzzz");
  EXPECT_TRUE(IsAt(w.p, w.l, 0, 0));
  EXPECT_FALSE(World::WentToInfZone);
}

TEST(Infinite, RepeatedInfiniteExitMovesOnToTheNextIndex) {
  // The level's infinite-exit block 0 lies in the level itself, on its left edge too: the
  // exit through it repeats, and the player goes on to a new infinite exit 1.
  Begin();
  SelfExit w;
  w.Build();
  Block* inf0 = Box(w.l, 0, 2, w.l);
  inf0->IsSomeInfExitBlock = true;
  w.l->infExitBlocks = {inf0};
  w.l->infExitBlockSet = true;
  Finish();
  size_t levels = World::levels.size();
  ASSERT_EQ(w.l->GetInfExitBlock(1), nullptr);

  Play("L");
  Block* inf1 = w.l->GetInfExitBlock(1);
  ASSERT_NE(inf1, nullptr);
  EXPECT_GT(World::levels.size(), levels);
  EXPECT_TRUE(IsAt(w.p, inf1->OuterLevel, inf1->xpos - 1, inf1->ypos));
  EXPECT_TRUE(Achieved("ACH_PARADOX_PARADOX"));
  ExpectGridConsistent();
}

TEST(Infinite, TwentyExitTriesAreTheLimit) {
  // Every infinite-exit block leads straight back out of the level the same way.
  Begin();
  Level* l = NewLevel(3, 21);
  Box(l, 0, 0, l);
  Block* p = Player(Wall(l, 0, 20));
  for (int i = 0; i < 19; ++i) {
    Block* b = Box(l, 0, 1 + i, l);
    b->IsSomeInfExitBlock = true;
    l->infExitBlocks.push_back(b);
  }
  l->infExitBlockSet = true;
  Finish();
  Log::Clear();

  Play("L");
  EXPECT_TRUE(IsAt(p, l, 0, 20));
  EXPECT_EQ(Log::Count("Many inf exit attempt loops detected"), 1);
  EXPECT_TRUE(UndoManager::past.empty());
}

// The player walks into X, whose interior holds a second view of that interior right at
// the entry cell, and a wall behind: entering repeats at the same cell.
struct SelfEnter {
  Level* r = nullptr;
  Level* inner = nullptr;
  Block* x = nullptr;
  Block* p = nullptr;
  void Build() {
    r = Root(3, 1);
    p = Player(Wall(r, 0, 0));
    inner = NewLevel(1, 1);
    x = Box(r, 1, 0, inner);
    Wall(r, 2, 0);
    Box(inner, 0, 0, inner);
  }
};

TEST(Infinite, RepeatedEnterGoesIntoTheInfiniteEnterBlock) {
  Begin();
  SelfEnter w;
  w.Build();
  Finish();
  ASSERT_EQ(w.inner->GetInfEnterBlock(0), nullptr);

  Play("R");
  Block* e0 = w.inner->GetInfEnterBlock(0);
  ASSERT_NE(e0, nullptr);
  EXPECT_TRUE(e0->IsSomeInfEnterBlock);
  EXPECT_TRUE(World::LevelIsInfZone(e0->OuterLevel));
  EXPECT_TRUE(IsAt(w.p, e0->SubLevel, 0, 2));
  EXPECT_TRUE(Achieved("ACH_EPSILON"));
  EXPECT_FALSE(Achieved("ACH_PARADOX_PARADOX"));
  EXPECT_TRUE(w.p->justInfEntered);
  ASSERT_FALSE(w.p->justEnteredArray.empty());
  EXPECT_EQ(w.p->justEnteredArray[0], w.x) << "the block the player was really entering";

  // The zone stays when the move is undone, and redo goes back into the same block.
  size_t levels = World::levels.size(), blocks = World::blocks.size();
  Play("z");
  EXPECT_TRUE(IsAt(w.p, w.r, 0, 0));
  EXPECT_EQ(World::levels.size(), levels);
  Play("y");
  EXPECT_TRUE(IsAt(w.p, e0->SubLevel, 0, 2));
  EXPECT_EQ(World::blocks.size(), blocks);
  Play("zR");
  EXPECT_TRUE(IsAt(w.p, e0->SubLevel, 0, 2));
  EXPECT_EQ(World::blocks.size(), blocks) << "a second time, the existing block serves";
}

TEST(Infinite, InfiniteEnterIndexesAreTriedUpToNine) {
  // Levels may bring their own infinite-enter blocks; here each leads back into the same
  // repetition, so every index is used up in turn.
  for (int given : {1, 10}) {
    Begin();
    SelfEnter w;
    w.Build();
    for (int i = 0; i < given; ++i) {
      Block* e = Box(nullptr, 0, 0, w.inner);
      e->IsSomeInfEnterBlock = true;
      e->SomeInfEnterNum = i;
      w.inner->infEnterBlocks.push_back(e);
    }
    Finish();
    Log::Clear();
    Play("R");
    if (given == 1) {
      Block* e1 = w.inner->GetInfEnterBlock(1);
      ASSERT_NE(e1, nullptr);
      EXPECT_TRUE(IsAt(w.p, e1->SubLevel, 0, 2));
      EXPECT_TRUE(Achieved("ACH_PARADOX_PARADOX"));
    } else {
      EXPECT_TRUE(IsAt(w.p, w.r, 0, 0));
      EXPECT_EQ(Log::Count("Many inf enter attempt loops detected"), 1);
      EXPECT_EQ(w.inner->infEnterBlocks.size(), 10u) << "no eleventh block is made";
    }
  }
}

// The player has an interior and eats T; T, entering, meets a second view of the player's
// interior at its entry cell, which it cannot push (a wall behind it).
struct SelfEat {
  Level* r = nullptr;
  Level* mine = nullptr;
  Block* p = nullptr;
  Block* t = nullptr;
  void Build() {
    r = Root(3, 1);
    mine = NewLevel(3, 1);
    p = Player(Box(r, 0, 0, mine));
    t = Solid(r, 1, 0);
    Wall(r, 2, 0);
    Wall(mine, 1, 0);
    Box(mine, 2, 0, mine);
  }
};

TEST(Infinite, RepeatedEatGoesIntoTheMoversInfiniteEnterBlock) {
  Begin();
  SelfEat w;
  w.Build();
  Finish();

  Play("R");
  Block* e0 = w.mine->GetInfEnterBlock(0);
  ASSERT_NE(e0, nullptr);
  EXPECT_TRUE(IsAt(w.p, w.r, 1, 0));
  EXPECT_TRUE(IsAt(w.t, e0->SubLevel, 4, 2));
  EXPECT_TRUE(w.t->justInfEntered);
  ASSERT_FALSE(w.t->justEnteredArray.empty());
  EXPECT_EQ(w.t->justEnteredArray[0], w.p);
  ExpectGridConsistent();
}

TEST(Infinite, WithInfinityOffARepeatedExitEnterOrEatIsABump) {
  // The designers' check switches infinity off: each repetition above fails where it would
  // have gone on through infinity, and the player stays where it stood.
  Movement::NoInfinity = true;
  {
    Begin();
    SelfExit w;
    w.Build();
    Finish();
    Play("L");
    EXPECT_TRUE(IsAt(w.p, w.l, 0, 0)) << "exit";
    EXPECT_TRUE(UndoManager::past.empty());
  }
  {
    Begin();
    SelfEnter w;
    w.Build();
    Finish();
    Play("R");
    EXPECT_TRUE(IsAt(w.p, w.r, 0, 0)) << "enter";
    EXPECT_EQ(w.inner->GetInfEnterBlock(0), nullptr);
  }
  {
    Begin();
    SelfEat w;
    w.Build();
    Finish();
    Play("R");
    EXPECT_TRUE(IsAt(w.p, w.r, 0, 0) && IsAt(w.t, w.r, 1, 0)) << "eat";
  }
  Movement::NoInfinity = false;
}

TEST(Infinite, ZonesMadeOnTheWayStayOutOfTheHistory) {
  // The preview probe, leaving the player's level to the right, walks into X and repeats
  // entering it: the infinite-enter zone is made by the probe, before any move.
  Begin();
  Level* r = Root(3, 1);
  Level* home = NewLevel(2, 1);
  Box(r, 0, 0, home);
  Block* p = Player(Wall(home, 0, 0));
  Level* inner = NewLevel(1, 1);
  Box(r, 1, 0, inner);
  Wall(r, 2, 0);
  Box(inner, 0, 0, inner);
  Finish();
  ASSERT_NE(inner->GetInfEnterBlock(0), nullptr);
  EXPECT_TRUE(UndoManager::past.empty());
  size_t levels = World::levels.size();

  Play("R");
  ASSERT_TRUE(IsAt(p, home, 1, 0));
  Play("zyr");
  EXPECT_TRUE(IsAt(p, home, 0, 0));
  EXPECT_EQ(World::levels.size(), levels);
  EXPECT_NE(inner->GetInfEnterBlock(0), nullptr);
}

TEST(Infinite, PreviewsShowTheDirectionsThatLeadIntoAnInfiniteExit) {
  Begin();
  SelfExit w;
  w.Build(1, 0);
  Level* other = NewLevel(3, 3);
  Box(w.l, 2, 1, other);
  Wall(w.l, 2, 2);
  Finish();

  // After the load: only leaving to the left repeats.
  ASSERT_EQ(Draw::infExitPreviews.size(), 1u);
  EXPECT_EQ(Draw::infExitPreviews[0].dx, -1);
  EXPECT_EQ(Draw::infExitPreviews[0].dy, 0);
  ASSERT_EQ(Draw::infExitPreviews[0].exitBlocks.size(), 1u);
  EXPECT_EQ(Draw::infExitPreviews[0].exitBlocks[0], w.l->GetInfExitBlock(0));
  EXPECT_EQ(World::dummyBlock->OuterLevel, nullptr) << "the probe is taken out again";

  // Inside the other box there is nowhere endless to go; after undo the preview is back,
  // and after redo it is gone again.
  Play("RU");
  ASSERT_TRUE(IsAt(w.p, other, 1, 0));
  EXPECT_TRUE(Draw::infExitPreviews.empty());
  Play("z");
  EXPECT_EQ(Draw::infExitPreviews.size(), 1u);
  Play("y");
  EXPECT_TRUE(Draw::infExitPreviews.empty());
  Play("z");
  EXPECT_EQ(Draw::infExitPreviews.size(), 1u);
}

TEST(Infinite, PreviewListsEveryBlockLeftOnTheWay) {
  // The player's level lies in a box on the left edge of the self-containing level:
  // leaving to the left passes through that box first.
  Begin();
  SelfExit w;
  w.Build(2, 2);
  Level* inside = NewLevel(2, 2);
  Block* holder = Box(w.l, 0, 2, inside);
  Block* p2 = Player(Wall(inside, 0, 0));
  w.p->IsPlayer = w.p->IsPlayerStart = false;
  Finish();
  ASSERT_EQ(World::FindPlayerBlock(), p2);

  ASSERT_EQ(Draw::infExitPreviews.size(), 1u);
  EXPECT_EQ(Draw::infExitPreviews[0].dx, -1);
  ASSERT_EQ(Draw::infExitPreviews[0].exitBlocks.size(), 2u);
  EXPECT_EQ(Draw::infExitPreviews[0].exitBlocks[0], holder);
  EXPECT_EQ(Draw::infExitPreviews[0].exitBlocks[1], w.l->GetInfExitBlock(0));
}

}  // namespace
