/*
 * Loads a shipped hub with World::GoToHub and checks where the player arrives and how it is
 * animated. Arrive looks up the area and the player after the load, and the World and save fields
 * that steer the arrival must be set before it. The win test gets those fields from real play; the
 * others set them by hand or leave them at their start values.
 */
#include "HubBuildFixture.h"

namespace {

// tests/fixtures/hub_arrival.txt: the player at (1, 2) of Area_A, the portal to the
// one-move puzzle hub_step at (4, 2), and a crowded portal at (7, 2).
class HubArrivalScene : public HubScene {
 protected:
  Level* area = nullptr;

  void SetUp() override {
    HubScene::SetUp();
    Ship("hub_arrival", {"hub_step"});
    Puzzle("hub_step", 0, "1");
    Puzzle("crowd", 0, "2");
  }
  Block* Arrive() {
    World::GoToHub();
    area = AreaNamed("Area_A");
    return World::FindPlayerBlock();
  }
};

TEST_F(HubArrivalScene, AfterAWinThePlayerJumpsOutOnTheSideItWentIn) {
  Arrive();
  for (int round = 0; round < 2; ++round) {  // the second win is of a puzzle already won
    // From (1, 2), two steps reach (3, 2) and the third enters the portal at (4, 2). The first
    // return leaves the player at (3, 2), so one step is enough in the second round.
    Play(round == 0 ? "RRR" : "R");
    ASSERT_EQ(World::currentLevelName, "hub_step") << "round " << round;
    Play("R");
    ASSERT_TRUE(RunUntil([] { return World::InHub(); })) << "round " << round;
    EXPECT_TRUE(SaveFile::IsLevelWon("hub_step"));
    // Coming back loads the hub anew, so the player and the area are looked up again.
    Block* player = World::FindPlayerBlock();
    area = AreaNamed("Area_A");
    EXPECT_EQ(player->OuterLevel, area);
    EXPECT_EQ(player->xpos, 3);
    EXPECT_EQ(player->ypos, 2);
    EXPECT_EQ(player->xposStart, 3);
    EXPECT_TRUE(player->Moving) << "round " << round;
    EXPECT_EQ(player->Anim, Block::AnimType::JUMP_OUT);
    EXPECT_FLOAT_EQ(player->DrawXOffsetStart, 1) << "from the portal on its right";
    EXPECT_FLOAT_EQ(player->eyeXOffset, -0.08f) << "looking away from the portal";
    EXPECT_FALSE(World::doJumpOut);
    ScriptedRun::Settle();
    EXPECT_FALSE(player->Moving);
  }
}

TEST_F(HubArrivalScene, ACrowdedPortalPutsThePlayerBelowWhenTheCellAboveIsBlocked) {
  World::RecentPuzzle = "crowd";
  // Asks for the cell left of the portal, (6, 2). The player ends up at (7, 1) instead, and the
  // offset is rewritten to (0, -1) because the look direction is taken from it.
  World::TransitionXPosOffset = -1;
  World::TransitionYPosOffset = 0;
  Block* player = Arrive();
  EXPECT_EQ(player->OuterLevel, area);
  EXPECT_EQ(player->xpos, 7);
  EXPECT_EQ(player->ypos, 1);
  EXPECT_EQ(World::TransitionYPosOffset, -1);
  EXPECT_FALSE(player->Moving) << "no jump out without leaving through the portal";
}

TEST_F(HubArrivalScene, OnlyTheEyesJumpOutOfAnEyesPuzzle) {
  Hub::puzzleData["hub_step"].eyesJump = true;
  World::RecentPuzzle = "hub_step";
  World::TransitionXPosOffset = -1;
  World::TransitionYPosOffset = 0;
  World::doJumpOut = true;
  Block* player = Arrive();
  EXPECT_TRUE(player->Moving);
  // The block itself does not move and is not drawn as the player while the phantom carries the
  // face out of the portal, starting one cell to the right at scale 0.15. Once the phantom is done
  // the block takes over again.
  EXPECT_EQ(player->Anim, Block::AnimType::STILL);
  EXPECT_FALSE(player->DrawIsPlayer);
  ASSERT_EQ(area->phantoms.size(), 1u);
  const Phantom& ph = area->phantoms[0];
  EXPECT_TRUE(ph.jumpOut);
  EXPECT_TRUE(ph.face);
  EXPECT_FLOAT_EQ(ph.xFrom, 1);
  EXPECT_FLOAT_EQ(ph.xScaleFrom, 0.15f);
  ScriptedRun::Settle();
  EXPECT_TRUE(player->DrawIsPlayer);
}

TEST_F(HubArrivalScene, AStartUpLeavesThePlayerWhereTheHubPutsIt) {
  Block* player = Arrive();
  EXPECT_EQ(player->OuterLevel, area);
  EXPECT_EQ(player->xpos, 1);
  EXPECT_EQ(player->ypos, 2);
  EXPECT_FALSE(player->Moving);
}

TEST_F(HubArrivalScene, WithoutARecentPuzzleThePlayerStartsAtTheTopOfTheRecentArea) {
  SaveFile::Current.RecentArea = "Area_A";
  SaveFile::Current.hasRecentArea = true;
  Block* player = Arrive();
  EXPECT_EQ(player->OuterLevel, area);
  EXPECT_EQ(player->xpos, 4);
  EXPECT_EQ(player->ypos, 3);
  // The start position moves along with the player, away from the (1, 2) in the hub text.
  EXPECT_EQ(player->OuterLevelStart, area);
  EXPECT_EQ(player->yposStart, 3);
}

}  // namespace
