/*
 * Calls single steps of the hub arrival on hand-built areas: choosing a side of the portal,
 * turning the eyes and placing the player on a requested spot. Requests go in through World
 * fields, and results are read from Hub::dx and Hub::dy, the player block, the save and the log.
 * HubRequestedSpot prepares a pending request that a test may change before Arrive builds the hub
 * and positions the player.
 */
#include "HubBuildFixture.h"

namespace {

class HubArrival : public HubWorld {};

TEST_F(HubArrival, PlayerComesOutOnTheSideItWentInFromOrTheNextFreeSide) {
  // A portal at (3, 3) of a 7 x 7 area, entered from its left; `taken` cells hold boxes,
  // `items` floor items. Outside the level counts as taken.
  struct Case {
    int px;
    std::vector<std::pair<int, int>> taken, items;
    int dx, dy;
  };
  // The entry side wins when free. After it, a free side across from a blocked one is preferred,
  // with above and below ahead of right: with (2, 3) and (3, 4) taken, both right and below
  // qualify and below is chosen. A floor item blocks a side just as a box does.
  const Case cases[] = {
      {3, {}, {}, -1, 0},
      {3, {{2, 3}, {3, 4}}, {}, 0, -1},   // below, with the cell above blocked
      {3, {{2, 3}}, {}, 1, 0},            // right, across from the taken left
      {3, {{2, 3}}, {{3, 2}}, 0, 1},      // above, across from the sign below
      {3, {{2, 3}, {4, 3}}, {}, 0, 1},    // nothing across from a free side: above first
      {3, {{2, 3}, {4, 3}, {3, 4}}, {}, 0, -1},
      {0, {}, {}, 1, 0},                  // on the left edge
  };
  for (const Case& c : cases) {
    // A new world for each case keeps the boxes of the last case out of this one.
    NewRoot();
    Level* area = Area("Area_A", 2, 2);
    Floor* portal = Portal(area, c.px, 3, "p");
    for (auto [x, y] : c.taken) Box(area, x, y);
    for (auto [x, y] : c.items) Floor::Create()->Init(x, y, area, Floor::FloorType::Info);
    World::TransitionXPosOffset = -1;
    World::TransitionYPosOffset = 0;
    Hub::ComputeDelta(portal);
    EXPECT_EQ(Hub::dx, c.dx) << "case " << (&c - cases);
    EXPECT_EQ(Hub::dy, c.dy) << "case " << (&c - cases);
  }

  // All four neighbours of the portal at (1, 1) are boxed in. The answer falls back to the cell
  // below although a box stands there, and the log reports it.
  NewRoot();
  Level* area = Area("Area_A", 2, 2, 3, 3);
  Floor* portal = Portal(area, 1, 1, "p");
  Box(area, 0, 1);
  Box(area, 2, 1);
  Box(area, 1, 0);
  Box(area, 1, 2);
  Log::Clear();
  Hub::ComputeDelta(portal);
  EXPECT_EQ(Hub::dx, 0);
  EXPECT_EQ(Hub::dy, -1);
  EXPECT_TRUE(Log::Contains("Free spot to place player not found", 1));
}

TEST_F(HubArrival, EyesLookAwayFromThePortal) {
  struct Case {
    int tx, ty;
    float ex, ey;
  };
  // The x offset of the eyes has the sign of tx, while the y offset has the opposite sign of ty.
  // Without any offset the result is the same as for ty = 1.
  const Case cases[] = {
      {-1, 0, -0.08f, 0}, {1, 0, 0.08f, 0}, {0, -1, 0, 0.08f}, {0, 1, 0, -0.08f}, {0, 0, 0, -0.08f},
  };
  Level* area = Area("Area_A", 2, 2);
  Block* player = Player(area, 3, 3);
  World::ComputeBlockLists();
  for (const Case& c : cases) {
    // Any nonzero value will do, to show that the timer is reset. Current and target offsets are
    // set together, so the eyes are turned at once.
    player->LookAnimT = 5;
    World::TransitionXPosOffset = c.tx;
    World::TransitionYPosOffset = c.ty;
    Hub::PlayerLookPortalExit();
    EXPECT_FLOAT_EQ(player->eyeXOffset, c.ex) << c.tx << "," << c.ty;
    EXPECT_FLOAT_EQ(player->eyeXOffsetTo, c.ex);
    EXPECT_FLOAT_EQ(player->eyeYOffset, c.ey) << c.tx << "," << c.ty;
    EXPECT_FLOAT_EQ(player->eyeYOffsetTo, c.ey);
    EXPECT_EQ(player->LookAnimT, 0);
  }
}

class HubRequestedSpot : public HubWorld {
 protected:
  Level* start = nullptr;
  Level* area = nullptr;
  Block* player = nullptr;

  void SetUp() override {
    HubWorld::SetUp();
    RequiredAreas();
    Puzzle("open");
    Puzzle("gate");
    Puzzle("shut", 1);
    // "gate" is never won here, so "shut" stays locked and an area with only that portal has
    // nothing open.
    Line("gate", "shut");
    start = Area("Area_Start", 2, 2);
    area = Area("Area_A", 10, 2);
    player = Player(start, 3, 3);
    World::UnlockAllRepositionAreaName = "Area_A";
    World::UnlockAllRepositionX = 2;
    World::UnlockAllRepositionY = 4;
    World::RecentPuzzle = "open";
  }

  void Arrive() {
    // The order follows a real load: the portals and the player are in place and the hub is built
    // before the player is positioned.
    Build();
    Hub::PositionPlayerOnHubStart(World::FindPlayerBlock());
  }
};

TEST_F(HubRequestedSpot, PlacesThePlayerThereAsItsStart) {
  // The recent puzzle is this portal at (1, 1), so ending at (2, 4) shows that the request goes
  // before it.
  Portal(area, 1, 1, "open");
  Arrive();
  EXPECT_EQ(player->OuterLevel, area);
  EXPECT_EQ(player->xpos, 2);
  EXPECT_EQ(player->ypos, 4);
  EXPECT_EQ(player->OuterLevelStart, area);
  EXPECT_EQ(player->xposStart, 2);
  EXPECT_EQ(player->yposStart, 4);
  EXPECT_EQ(area->GetBlock(2, 4), player);
  // The move has to clear the old cell too, or the player would be found in two areas.
  EXPECT_EQ(start->GetBlock(3, 3), nullptr);
  EXPECT_TRUE(World::UnlockAllRepositionAreaName.empty());
}

TEST_F(HubRequestedSpot, AnAreaWithOnlyLockedPortalsSendsThePlayerBackToTheIntro) {
  Portal(area, 1, 1, "shut");
  Arrive();
  // No area named Area_Intro exists in this hub, so the block stays where it was; the change shows
  // in the save and in the cleared puzzle.
  EXPECT_EQ(player->OuterLevel, start);
  EXPECT_EQ(SaveFile::Current.RecentArea, "Area_Intro");
  EXPECT_TRUE(World::RecentPuzzle.empty());
  EXPECT_TRUE(World::UnlockAllRepositionAreaName.empty());

  // The game finished or the unlock switch on, the spot is used as asked.
  SetUp();
  Portal(area, 1, 1, "shut");
  SaveFile::Current.NexusUnlocked = true;
  Arrive();
  EXPECT_EQ(player->OuterLevel, area);
}

TEST_F(HubRequestedSpot, ATakenMissingOrOutsideSpotFallsBackToTheRecentPuzzle) {
  struct Case {
    const char* areaName;
    int x, y;
    bool warns;
  };
  // In turn: a cell taken by the box at (1, 1), a cell below the bottom edge, and an area that
  // does not exist. Only the last one logs a warning.
  for (Case c : {Case{"Area_A", 1, 1, false}, Case{"Area_A", 2, -1, false}, Case{"Area_None", 2, 4, true}}) {
    SetUp();
    // An open portal keeps the area from counting as locked, which would reset the recent area as
    // well.
    Portal(area, 5, 5, "open");
    Box(area, 1, 1);
    World::UnlockAllRepositionAreaName = c.areaName;
    World::UnlockAllRepositionX = c.x;
    World::UnlockAllRepositionY = c.y;
    World::RecentPuzzle = "elsewhere";  // no portal for it: the player stays put
    Log::Clear();
    Arrive();
    EXPECT_TRUE(World::UnlockAllRepositionAreaName.empty());
    EXPECT_EQ(player->OuterLevel, start) << c.areaName << " " << c.x << "," << c.y;
    EXPECT_EQ(Log::Contains("Failed to find block with the wanted area name. This should not happen!", 1), c.warns);
    EXPECT_EQ(SaveFile::Current.RecentArea, "") << "the recent area is only reset for a locked area";
  }
}

TEST_F(HubArrival, AJumpOutIsUsedUpByTheArrivalEvenWithoutItsPortal) {
  RequiredAreas();
  Level* area = Area("Area_A", 2, 2);
  Block* player = Player(area, 3, 3);
  // No portal leads to this puzzle. The jump flag must still be cleared, or a later arrival would
  // jump out of a portal nobody left.
  World::RecentPuzzle = "custom_level";
  World::doJumpOut = true;
  Build();
  Hub::PositionPlayerOnHubStart(player);
  EXPECT_FALSE(World::doJumpOut);
  EXPECT_FALSE(player->Moving);
  EXPECT_EQ(player->OuterLevel, area);
}

}  // namespace
