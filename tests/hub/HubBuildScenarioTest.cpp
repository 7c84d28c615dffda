/*
 * Loads one fixture hub under different saves and checks which portals open, which lock walls
 * stand and which stations are kept. The lines form a chain from intro1 through intro2, a1, a2 and
 * a3 to ach, with a branch from a2 to b1 and b2. A test changes the save before World::GoToHub,
 * since the openings are worked out during the load. Unlocked and LockWalls then return sorted
 * names, so whole lists can be compared whatever the build order.
 */
#include "HubBuildFixture.h"

namespace {

// tests/fixtures/hub_build.txt with its puzzles: two in the intro, three core puzzles with a
// side and a challenge puzzle in Area_A, two behind the game-end wall in Area_B, and one in
// the centre.
class HubBuildScene : public HubScene {
 protected:
  void SetUp() override {
    HubScene::SetUp();
    Ship("hub_build");
    Puzzle("intro1", 0, "1");
    Puzzle("intro2", 0, "2");
    Puzzle("a1", 0, "1");
    Puzzle("a2", 0, "2");
    Puzzle("a3", 0, "3");
    // The second argument is the kind: 0 for a core puzzle, 1 for the challenge and 2 for the side
    // puzzle. No line leads to "aside".
    Puzzle("aside", 2, "4");
    Puzzle("ach", 1, "5");
    Puzzle("b1", 0, "1");
    Puzzle("b2", 0, "2");
    Puzzle("c1", 0, "1");
    Line("intro1", "intro2");
    Line("intro2", "a1");
    Line("a1", "a2");
    Line("a2", "a3");
    Line("a3", "ach");
    Line("a2", "b1");
    Line("b1", "b2");
  }

  static std::vector<std::string> Unlocked() {
    std::vector<std::string> names;
    for (Floor* f : World::floors)
      if (f->Type == Floor::FloorType::LevelPortal && f->Unlocked) names.push_back(f->SceneName);
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<std::string> LockWalls() {
    std::vector<std::string> walls;
    // A wall is a block without an inner level, and an empty unlockerScene means it is no lock
    // wall. Duplicates stay in the list, as with the two walls named "c1".
    for (Block* b : World::blocks)
      if (!b->SubLevel && !b->unlockerScene.empty()) walls.push_back(b->unlockerScene);
    std::sort(walls.begin(), walls.end());
    return walls;
  }
  using Names = std::vector<std::string>;
};

TEST_F(HubBuildScene, AFreshSaveOpensTheFirstPortalOfEachReachableArea) {
  World::GoToHub();
  // a1 is open although intro2 is not won, being the first portal of its area. b1 is not, because
  // Area_B lies behind the closed game-end wall.
  EXPECT_EQ(Unlocked(), (Names{"a1", "c1", "intro1"}));
  EXPECT_EQ(LockWalls(), (Names{"*all", "*clear", "*clear_or_unlock_all", "a1", "c1", "c1"}));
  ASSERT_EQ(World::fastTravelFloors.size(), 3u);
  EXPECT_EQ(World::fastTravelFloors[2]->OuterLevel, AreaNamed("Area_Center"));
  Block* player = World::FindPlayerBlock();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->OuterLevel, AreaNamed("Area_Intro"));
  EXPECT_FALSE(World::unlocking || World::counting || World::celebration);
  EXPECT_FALSE(Log::Contains("should not happen"));
}

TEST_F(HubBuildScene, WinningAnAreasLastCorePuzzleCountsThenOpensItsWall) {
  // a3 is left out, so the wall must still stand after this load and its opening below can only
  // come from the new win.
  for (const char* p : {"intro1", "intro2", "a1", "a2"}) Win(p);
  World::GoToHub();
  Names walls = LockWalls();
  ASSERT_NE(std::count(walls.begin(), walls.end(), "a1"), 0);

  Win("a3");
  // The win is written to the save, not played, so the count of new wins is set by hand; the wall
  // then counts up by this 1.
  World::levelsNewlyWon = 1;
  SaveFile::Current.RecentArea = "Area_A";
  SaveFile::Current.hasRecentArea = true;
  World::GoToHub();
  Block* wall = nullptr;
  for (Block* b : World::blocks)
    if (b->unlockerScene == "a1") wall = b;
  ASSERT_NE(wall, nullptr);
  EXPECT_TRUE(wall->Unlocking);
  EXPECT_TRUE(wall->Counting);
  EXPECT_EQ(wall->CountingTotalDelta, 1);
  // The side puzzle waits only for the wall to start opening; the challenge and the puzzle
  // behind the closed game-end wall open by their first line.
  EXPECT_EQ(Unlocked(), (Names{"a1", "a2", "a3", "ach", "aside", "b1", "c1", "intro1", "intro2"}));
  EXPECT_FALSE(World::celebration) << "the side and challenge puzzles are not won yet";

  // The counting has to finish with the wall still in place; only then does it open and leave the
  // world.
  EXPECT_TRUE(RunUntil([&] { return !World::counting; }, 90));
  EXPECT_TRUE(InWorld(wall));
  // InWorld compares addresses only, so it can be asked about a wall that has already been
  // removed.
  EXPECT_TRUE(RunUntil([&] { return !InWorld(wall); }, 120));
  EXPECT_FALSE(World::unlocking);
}

TEST_F(HubBuildScene, FinishingTheGameOpensTheGameEndWalls) {
  for (const char* p : {"intro1", "intro2", "a1", "a2"}) Win(p);
  SaveFile::Current.NexusUnlocked = true;
  World::GoToHub();
  // Compared with a fresh save, "*clear" and "*clear_or_unlock_all" are gone. Wall "a1" stays
  // because a3 is not won, which also keeps aside and ach shut.
  EXPECT_EQ(LockWalls(), (Names{"*all", "a1", "c1", "c1"}));
  EXPECT_EQ(Unlocked(), (Names{"a1", "a2", "a3", "b1", "b2", "c1", "intro1", "intro2"}))
      << "b2 is now reachable, with one unwon puzzle before it";
  ASSERT_EQ(World::fastTravelFloors.size(), 5u) << "the reception's station is kept too";
  EXPECT_EQ(World::fastTravelFloors[4]->OuterLevel, AreaNamed("Area_Reception"));
}

TEST_F(HubBuildScene, TheUnlockSwitchOpensEveryPortalAndCounterWall) {
  SaveFile::Current.UnlockPuzzles = true;
  World::hubLoaded = true;
  World::GoToHub();
  // Ten is the number of puzzles registered in SetUp, so no portal stays locked.
  EXPECT_EQ(Unlocked().size(), 10u);
  // The switch removes the walls named after puzzles and "*clear_or_unlock_all", but not "*clear",
  // which needs the finished game.
  EXPECT_EQ(LockWalls(), (Names{"*all", "*clear"}));
  EXPECT_FALSE(World::unlocking);
  ASSERT_EQ(World::fastTravelFloors.size(), 5u);
  EXPECT_EQ(World::fastTravelFloors[4]->OuterLevel, AreaNamed("Area_Reception"));
  EXPECT_TRUE(AreaNamed("Area_Reception")->hubShowInTUI);
}

}  // namespace
