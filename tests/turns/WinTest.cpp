// The win condition and the targets' sounds and glow.

#include "../movement/TestWorld.h"

using namespace tw;

namespace {

using FT = Floor::FloorType;

// One row of the win table: how a five-cell strip is set up before the player's single step right,
// and whether that step wins. The player goes from cell 0 to 1 and a box from 1 to 2, so one key
// press can cover both targets.
struct WinCase {
  const char* what;
  bool boxTarget;        // a box target under the box's destination
  bool playerTarget;     // a player target under the player's destination
  // false builds the player as a wall block, which does not satisfy a player target
  bool playerHasInterior;
  bool boxIsWall;        // a wall, not a box, stands on the box target
  bool wins;
};

class WinCondition : public ::testing::TestWithParam<WinCase> {};

TEST_P(WinCondition, NeedsEveryTargetCoveredByTheRightKind) {
  const WinCase c = GetParam();
  Begin();
  Level* r = Root(5, 1);
  Player(c.playerHasInterior ? Solid(r, 0, 0) : Wall(r, 0, 0));
  if (c.boxIsWall) {
    Wall(r, 2, 0);  // a wall cannot be pushed: it stands on the target from the start
  } else {
    Solid(r, 1, 0);
  }
  if (c.boxTarget) AddFloor(r, 2, 0, FT::Button);
  if (c.playerTarget) AddFloor(r, 1, 0, FT::PlayerButton);
  Finish();
  EXPECT_FALSE(World::Winning);

  Play("R");
  EXPECT_EQ(World::Winning, c.wins) << c.what;
  // Without a box target this half of the condition holds by default. In the row whose player has
  // no interior it holds too, so there the win is lost on the player target alone.
  EXPECT_EQ(World::ButtonsSatisfied, !c.boxTarget || !c.boxIsWall) << c.what;
}

// The second and last rows show that the two kinds are not alike: a level can be won without a box
// target, but not without a player target.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinCondition,
    ::testing::Values(WinCase{"both targets covered", true, true, true, false, true},
                      WinCase{"no player target", true, false, true, false, false},
                      WinCase{"player without interior on its target", true, true, false, false, false},
                      WinCase{"a wall on the box target", true, true, true, true, false},
                      WinCase{"only a player target", false, true, true, false, true}));

TEST(Win, PlayerOnABoxTargetDoesNotCount) {
  Begin();
  Level* r = Root(3, 1);
  Player(Solid(r, 0, 0));
  AddFloor(r, 1, 0, FT::Button);
  AddFloor(r, 2, 0, FT::PlayerButton);
  Finish();
  // The first step puts the player on the box target; the second moves it on to its own target and
  // leaves the box target empty.
  Play("R");
  EXPECT_FALSE(World::ButtonsSatisfied);
  Play("R");
  EXPECT_FALSE(World::ButtonsSatisfied);
  EXPECT_TRUE(World::FinishesSatisfied);
  EXPECT_FALSE(World::Winning);
}

TEST(Win, UndoingTheWinningMoveEndsTheWin) {
  Begin();
  Level* r = Root(4, 1);
  Player(Solid(r, 0, 0));
  Solid(r, 1, 0);
  AddFloor(r, 2, 0, FT::Button);
  AddFloor(r, 1, 0, FT::PlayerButton);
  Finish();
  Play("R");
  ASSERT_TRUE(World::Winning);
  // Winning follows the position and does not stick: undo takes the box and the player off their
  // targets, redo puts them back.
  Play("z");
  EXPECT_FALSE(World::Winning);
  Play("y");
  EXPECT_TRUE(World::Winning);
}

TEST(Win, NoWinInTheHubItself) {
  Begin();
  Level* r = Root(4, 1);
  Player(Solid(r, 0, 0));
  AddFloor(r, 1, 0, FT::PlayerButton);
  Finish();
  // Only the name stands in the way here: a covered player target with no box target wins in the
  // table above.
  World::currentLevelName = "hub";
  Play("R");
  EXPECT_TRUE(World::FinishesSatisfied);
  EXPECT_FALSE(World::Winning);
  // World's state outlives the test, so the name is put back for the next one.
  World::currentLevelName = "custom_level";
}

TEST(Win, CompletingOneKindOfTargetRestartsTheOtherKindsGlow) {
  Begin();
  Level* r = Root(5, 2);
  Player(Solid(r, 0, 0));
  Solid(r, 1, 1);
  Floor* button = AddFloor(r, 2, 1, FT::Button);
  Floor* playerButton = AddFloor(r, 1, 0, FT::PlayerButton);
  Finish();
  // Both clocks start at 5, so a restarted one reads below 1 and an untouched one 5 or more.
  button->AnimT = playerButton->AnimT = 5;

  Play("R");  // the player target is covered
  EXPECT_TRUE(World::FinishesSatisfied);
  EXPECT_LT(button->AnimT, 1) << "restarted by the move";
  EXPECT_GE(playerButton->AnimT, 5);
}

TEST(Win, PlayerNextToItsLevelsBlockIsOutside) {
  Begin();
  Level* r = Root(3, 3);
  Level* inner = NewLevel(2, 2);
  Box(r, 1, 1, inner);
  Player(Wall(r, 0, 0));
  Player(Wall(inner, 0, 0), 1);
  Finish();
  ASSERT_EQ(World::FindPlayerBlock()->OuterLevel, r);
  EXPECT_FALSE(World::PlayerOutside) << "the first player's level lies in no level";

  // Seen from the player inside, the first player stands diagonally next to its block.
  World::FindPlayerBlock()->PlayerOrder = 2;
  // Order 2 puts the outer player behind the inner one, whose order is 1. The lists are rebuilt
  // before the update so that it looks from the inner player, whose level's block at (1, 1) is one
  // cell from (0, 0) on both axes.
  World::ComputeBlockLists();
  World::UpdateButtonsPressed();
  EXPECT_TRUE(World::PlayerOutside);
}

}  // namespace
