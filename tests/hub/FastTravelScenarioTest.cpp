/*
 * Plays scripted keys through the frame loop on a small three-area hub and checks the world state,
 * the player's cell and the number of undo turns around fast travel. SetUp ships the hub text,
 * registers its puzzles and loads it, so a test starts on a walkable hub and can call SetUp again
 * to start over. The last test uses the plain HubScene because its hub fails to load.
 */
#include "HubBuildFixture.h"
#include "hub/FastTravel.h"
#include "platform/headless/Headless.h"
#include "turns/UndoManager.h"

namespace {

// tests/fixtures/hub_travel.txt: Area_A over Area_B over Area_C, a station at (2, 1) of
// each, the player at (1, 1) of Area_A.
class FastTravelScene : public HubScene {
 protected:
  void SetUp() override {
    HubScene::SetUp();
    Ship("hub_travel");
    Puzzle("ta");
    Puzzle("tb");
    Puzzle("tc");
    // The load comes last because it reads the hub text that Ship placed in the data folder.
    World::GoToHub();
  }
  static Block* P() { return World::FindPlayerBlock(); }
  static bool At(const std::string& area, int x, int y) {
    Block* p = P();
    return p && p->OuterLevel == AreaNamed(area) && p->xpos == x && p->ypos == y;
  }
};

TEST_F(FastTravelScene, SteppingOnAStationStartsTravelAndEscapeOrUndoStepsBackOff) {
  for (const char* leave : {"e", "z"}) {
    // Each way out needs a fresh world: SetUp empties the undo stack, so the second round cannot
    // pass or fail on turns left by the first.
    SetUp();
    Play("R");
    EXPECT_EQ(World::State, World::WS::FastTravel);
    EXPECT_EQ(FastTravel::FTIndex, 0);
    Play(leave);
    EXPECT_EQ(World::State, World::WS::Playing) << leave;
    EXPECT_TRUE(At("Area_A", 1, 1)) << leave;
    // Either key takes back the step from (1, 1) to the station at (2, 1), so nothing is left to
    // undo.
    EXPECT_EQ(UndoManager::GetUndoStackSize(), 0) << leave;
  }
}

TEST_F(FastTravelScene, ATripToAnotherAreaIsOneTurnThatUndoTakesBack) {
  Play("R_D");
  EXPECT_TRUE(At("Area_B", 2, 1));
  EXPECT_EQ(SaveFile::Current.RecentArea, "Area_B");
  Play("c");
  EXPECT_EQ(World::State, World::WS::Playing);
  // The step on to the station is the first turn and the whole trip to Area_B the second. One undo
  // therefore ends on Area_A's station, not at (1, 1).
  EXPECT_EQ(UndoManager::GetUndoStackSize(), 2);
  EXPECT_EQ(World::MoveCount, 2);
  Play("z");
  EXPECT_TRUE(At("Area_A", 2, 1));
  EXPECT_EQ(UndoManager::GetUndoStackSize(), 1);
}

TEST_F(FastTravelScene, LeavingInTheAreaItStartedInRecordsNoTurn) {
  Play("R_DU");
  EXPECT_TRUE(At("Area_A", 2, 1));
  Play("c");
  EXPECT_EQ(World::State, World::WS::Playing);
  EXPECT_EQ(UndoManager::GetUndoStackSize(), 1);
  EXPECT_EQ(World::MoveCount, 1);
}

TEST_F(FastTravelScene, TheEndsWrapOnlyOnceTheGameIsFinished) {
  Play("R_U");
  EXPECT_TRUE(At("Area_A", 2, 1));

  SetUp();
  // SetUp replaces the save, so the flag is set after it and the hub is loaded again.
  SaveFile::Current.NexusUnlocked = true;
  World::GoToHub();
  Play("R_U");
  EXPECT_TRUE(At("Area_C", 2, 1));
  Play("D");
  EXPECT_TRUE(At("Area_A", 2, 1));
}

// A real key stays down for many frames: confirm held on a station enters fast travel
// once and does not leave it again while it is still held; escape held leaves once.
TEST_F(FastTravelScene, AKeyHeldForSeveralFramesActsOnlyOnItsPress) {
  Play("R");
  ASSERT_EQ(World::State, World::WS::FastTravel);
  Play("c");
  ASSERT_EQ(World::State, World::WS::Playing);
  ASSERT_TRUE(At("Area_A", 2, 1));
  Play("c++");
  EXPECT_EQ(World::State, World::WS::FastTravel) << "the held confirm left fast travel";
  // The press goes from Area_A to Area_B and the hold repeats to Area_C, where it stops because
  // the ends do not wrap yet.
  Play("D+++");
  EXPECT_EQ(World::State, World::WS::FastTravel);
  EXPECT_TRUE(At("Area_C", 2, 1)) << "a held direction repeats to the next station";
  Play("c+++");
  EXPECT_EQ(World::State, World::WS::Playing);
  EXPECT_TRUE(At("Area_C", 2, 1));
  Play("c++");
  ASSERT_EQ(World::State, World::WS::FastTravel);
  // Two turns are on the stack here, the first step and the trip from Area_A to Area_C. A second
  // undo from the held key would put the player at (1, 1).
  Play("e++");
  EXPECT_EQ(World::State, World::WS::Playing) << "a held escape neither stays nor opens the menu";
  EXPECT_TRUE(At("Area_A", 2, 1)) << "escape undid the trip, once";
}

// A hub text the game cannot read keeps the game running with the error on screen.
TEST_F(HubScene, AHubOfAnUnsupportedVersionLeavesTheGameRunningWithAnError) {
  Ship("hub_bad_version");
  Log::Clear();
  ASSERT_NO_THROW(World::GoToHub());
  EXPECT_TRUE(World::levels.empty());
  EXPECT_NE(World::levelLoadError.find("Unsupported level version 5"), std::string::npos);
  EXPECT_GE(Log::Count("could not be loaded: Unsupported level version 5", 2), 1);
  // No level is loaded, so these keys run without a player to move.
  ASSERT_NO_THROW(Play("RRzyr__"));
  // Emptied so that the search below sees only what this one repaint draws.
  Headless::texts.clear();
  World::OnRepaint();
  bool shown = false;
  for (const auto& t : Headless::texts) shown |= t.text.find("Unsupported level version 5") != std::string::npos;
  EXPECT_TRUE(shown) << "the error is on screen";
  Play("e");
  EXPECT_EQ(World::State, World::WS::Paused) << "the menu still opens";
}

}  // namespace
