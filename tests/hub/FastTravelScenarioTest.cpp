#include "HubBuildFixture.h"
#include "hub/FastTravel.h"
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
    SetUp();
    Play("R");
    EXPECT_EQ(World::State, World::WS::FastTravel);
    EXPECT_EQ(FastTravel::FTIndex, 0);
    Play(leave);
    EXPECT_EQ(World::State, World::WS::Playing) << leave;
    EXPECT_TRUE(At("Area_A", 1, 1)) << leave;
    EXPECT_EQ(UndoManager::GetUndoStackSize(), 0) << leave;
  }
}

TEST_F(FastTravelScene, ATripToAnotherAreaIsOneTurnThatUndoTakesBack) {
  Play("R_D");
  EXPECT_TRUE(At("Area_B", 2, 1));
  EXPECT_EQ(SaveFile::Current.RecentArea, "Area_B");
  Play("c");
  EXPECT_EQ(World::State, World::WS::Playing);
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
  SaveFile::Current.NexusUnlocked = true;
  World::GoToHub();
  Play("R_U");
  EXPECT_TRUE(At("Area_C", 2, 1));
  Play("D");
  EXPECT_TRUE(At("Area_A", 2, 1));
}

}  // namespace
