/*
 * Builds small hubs out of hand-made puzzles, areas, portals and walls, and checks what the build
 * makes of them: which walls open, which portals unlock, which stations stay, which lines are
 * drawn and which animations start. A typical test fills in static state (World,
 * SaveFile::Current, LoadLevel), places its pieces, calls Build() and then reads the pieces and
 * World back. Wins and switches have to be set before Build(), since its decisions rest on them.
 * That state outlives a single build, so a test that runs several unrelated builds calls SetUp()
 * again between them. Some tests go on to step frames or single update calls, and a few test an
 * update or a helper function without any build.
 */
#include <algorithm>

#include "core/Time.h"
#include "input/TouchControls.h"
#include "HubBuildFixture.h"

namespace {

using LS = Floor::LS;

class HubBuild : public HubWorld {
 protected:
  // An area at (x, y) of the root with one won core portal, so its counter walls open.
  Level* OpenableArea(const std::string& name, int x, int y, const std::string& puzzle) {
    // The puzzle is core by default and is the area's only one, so a counter wall in it needs 1
    // and has 1 solved.
    Puzzle(puzzle);
    Win(puzzle);
    Level* a = Area(name, x, y);
    Portal(a, 1, 1, puzzle);
    return a;
  }
};

// The second pass gets a new root but no SetUp(), so whatever the first build noted about shown
// animations is still there when the second one runs.
TEST_F(HubBuild, FirstBuildShowsNothingAndLaterBuildsDoNotReplayIt) {
  for (int build = 0; build < 2; ++build) {
    NewRoot();
    RequiredAreas();
    Puzzle("a1", 0, "1");
    Puzzle("a2", 0, "2");
    Win("a1");
    Win("a2");
    Level* area = Area("Area_A", 2, 2);
    Portal(area, 1, 1, "a1");
    Portal(area, 2, 1, "a2");
    Block* wall = Wall(area, 3, 6, "a1");
    // With no new wins the counter has nothing to count up, which leaves the wall and the
    // celebration as the things that could animate.
    World::levelsNewlyWon = 0;
    Build();

    EXPECT_FALSE(World::celebration) << "build " << build;
    EXPECT_EQ(World::celebrationLevel, nullptr);
    EXPECT_FALSE(World::unlocking);
    EXPECT_FALSE(wall->Unlocking);
    EXPECT_FALSE(InWorld(wall));
    EXPECT_EQ(area->GetBlock(3, 6), nullptr);
    EXPECT_TRUE(area->hubShortcutWon);
    // Still 1 on the second pass, so the number is found afresh by a build and does not add up
    // over builds.
    EXPECT_EQ(World::numAreasAllWon, 1);
    // Both effects are marked as played although nothing was shown. Without these marks the second
    // build would find an opened wall and a finished area and animate them late.
    EXPECT_TRUE(World::celebrationPlayed.count("Area_A"));
    EXPECT_TRUE(World::wallUnlockAnimPlayed.count("Area_A"));
  }
}

// Follows one win through its whole sequence: the counter counts, the wall opens, the portals pop
// one by one and the celebration ends. Each stage is timed from the end of an earlier one, so a
// change to one duration should fail only the checks that measure it.
TEST_F(HubBuild, CounterCountsBeforeTheWallOpensAndTheCelebrationWaitsForBoth) {
  RequiredAreas();
  Puzzle("a1", 0, "1");
  Puzzle("a2", 0, "2");
  Win("a1");
  Win("a2");
  Level* area = Area("Area_A", 2, 2);
  // The portal labelled 2 is made before the one labelled 1, so the indices checked below can't
  // come from the order of creation.
  Floor* second = Portal(area, 4, 1, "a2");
  Floor* first = Portal(area, 2, 1, "a1");
  Block* wall = Wall(area, 3, 6, "a2");
  World::hubLoaded = true;  // the hub was built before the last win
  World::levelsNewlyWon = 1;
  SaveFile::Current.RecentArea = "Area_A";
  SaveFile::Current.hasRecentArea = true;
  Build();

  ASSERT_TRUE(wall->Unlocking);
  ASSERT_TRUE(wall->Counting);
  EXPECT_EQ(wall->numRequired, 2);
  EXPECT_EQ(wall->numSolved, 2);
  // The wall already holds its final 2 of 2. The delta of 1 is the new win that the display still
  // has to catch up with, and it is back at 0 once the count is over.
  EXPECT_EQ(wall->CountingTotalDelta, 1);
  // The build takes the new wins over and clears them, so that a later build does not count them a
  // second time.
  EXPECT_EQ(World::levelsNewlyWon, 0);
  ASSERT_TRUE(World::celebration);
  EXPECT_EQ(World::celebrationLevel, area);
  EXPECT_EQ(World::celebrationNumLevels, 2);
  EXPECT_EQ(first->celebrationIndex, 0);
  EXPECT_EQ(second->celebrationIndex, 1);

  // A time of -1 means not seen yet. An event that never happens keeps it, and the differences
  // checked below then come out wrong, so a missing event fails the test as well.
  float t = 0, counted = -1, opened = -1, firstPop = -1, secondPop = -1, ended = -1;
  bool celebrating = true;
  // The last event is due at about 1.05 + 1.75 + 4.5 = 7.3 s, so the frames of this loop have to
  // add up to more than that.
  for (int frame = 0; frame < 60 * 10; ++frame) {
    ScriptedRun::Frame();
    t += ScriptedRun::frameTime;
    // Stages are read after the frame has run, so a time is that of the first frame end at which
    // the change shows. It can be late by up to a frame, hence the tolerance of two frames below.
    if (counted < 0 && !World::counting) counted = t;
    if (opened < 0 && !InWorld(wall)) opened = t;
    if (firstPop < 0 && first->celebrationPopped) firstPop = t;
    if (secondPop < 0 && second->celebrationPopped) secondPop = t;
    if (celebrating && !World::celebration) {
      celebrating = false;
      ended = t;
    }
  }
  const float frame = ScriptedRun::frameTime;
  EXPECT_NEAR(counted, 1.05f, 2 * frame);
  EXPECT_EQ(wall->CountingDelta, 0);
  EXPECT_NEAR(opened - counted, 1.75f, 2 * frame);
  EXPECT_EQ(area->GetBlock(3, 6), nullptr);
  EXPECT_NEAR(firstPop - opened, 1.25f, 2 * frame);
  EXPECT_NEAR(secondPop - opened, 1.25f + 2.6f, 2 * frame) << "the portals pop in the order of their labels";
  // The end comes 3.25 s after the first pop and the second pop 2.6 s after it, so the celebration
  // goes on for 0.65 s after its last portal.
  EXPECT_NEAR(ended - opened, 1.25f + 3.25f, 2 * frame);
  EXPECT_EQ(World::celebrationLevel, nullptr);
}

// Two walls of one area open in the same build. In an ordinary area the first one met animates and
// the other is simply removed; in the centre both animate, but the second makes no sound.
TEST_F(HubBuild, OneAnimationPerAreaExceptInTheCentreWhereOnlyTheSoundIsShared) {
  struct Case {
    const char* area;
    bool earlierAnimates;
  };
  for (Case c : {Case{"Area_A", false}, Case{"Area_Center", true}}) {
    // The test framework has run SetUp() once for the whole test, so the second case needs its own
    // call to get rid of the first case's hub and flags.
    SetUp();
    RequiredAreas();
    Level* area = OpenableArea(c.area, 2, 2, "p");
    Block* earlier = Wall(area, 3, 6, "p");
    Block* later = Wall(area, 4, 6, "p");  // met first: the walls are taken from the last one back
    World::hubLoaded = true;
    Build();

    EXPECT_TRUE(later->Unlocking) << c.area;
    EXPECT_FALSE(later->UnlockingSuppressSound) << c.area;
    // All three checks on the earlier wall follow one flag: in Area_A it is gone, not unlocking
    // and not muted, in Area_Center it is still there, unlocking and muted.
    EXPECT_EQ(earlier->Unlocking, c.earlierAnimates) << c.area;
    EXPECT_EQ(InWorld(earlier), c.earlierAnimates) << c.area;
    EXPECT_EQ(earlier->UnlockingSuppressSound, c.earlierAnimates) << c.area;
    EXPECT_TRUE(World::unlocking);
  }
}

TEST_F(HubBuild, WallsOfAnAreaAlreadyShownOpenAtOnceAndAClosedWallResetsIt) {
  RequiredAreas();
  Level* area = OpenableArea("Area_A", 2, 2, "p");
  Block* wall = Wall(area, 3, 6, "p");
  World::hubLoaded = true;
  World::wallUnlockAnimPlayed["Area_A"] = true;
  // Area_B is marked as shown although its wall will turn out to be closed, because q is not won.
  World::wallUnlockAnimPlayed["Area_B"] = true;
  Puzzle("q");
  Level* closedArea = Area("Area_B", 10, 2);
  Portal(closedArea, 1, 1, "q");
  Wall(closedArea, 3, 6, "q");
  Build();

  EXPECT_FALSE(InWorld(wall));
  EXPECT_FALSE(World::unlocking);
  // The entry is erased and not just set to false, so the wall of Area_B can animate when it does
  // open.
  EXPECT_FALSE(World::wallUnlockAnimPlayed.count("Area_B"));
}

// An opening wall waits while World::counting is set. If the build kept a stale flag, the wall
// would wait for a counter that no longer runs.
TEST_F(HubBuild, ACounterCutShortByLeavingTheHubDoesNotHoldBackTheNextBuild) {
  RequiredAreas();
  Level* area = OpenableArea("Area_A", 2, 2, "p");
  Block* wall = Wall(area, 3, 6, "p");
  World::hubLoaded = true;
  World::counting = true;  // left over from a hub the player left while it counted
  Build();
  ASSERT_TRUE(wall->Unlocking);
  Time::deltaTime = 0.25f;
  // Seven steps of 0.25 s make 1.75 s, the time a wall takes to open once counting is over. Only
  // the wall is updated here, so nothing else gets a chance to clear the flag, and the loop stops
  // as soon as the wall has left the world.
  for (int i = 0; i < 7 && InWorld(wall); ++i) wall->UpdateUnlocking();
  EXPECT_FALSE(InWorld(wall));
  EXPECT_EQ(area->GetBlock(3, 6), nullptr);
  EXPECT_FALSE(World::unlocking);
}

// The starred unlockers look at the switches and not at the area's portals. *clear needs
// NexusUnlocked, *clear_or_unlock_all takes either NexusUnlocked or UnlockPuzzles, and *all needs
// LoadLevel::allWon. A puzzle name makes a counter wall, which UnlockPuzzles opens whatever its
// count.
TEST_F(HubBuild, LockWallsOpenByTheirUnlocker) {
  struct Case {
    const char* unlocker;
    const char* area;
    bool nexus, unlockPuzzles, allWon;
    bool open;
  };
  const Case cases[] = {
      {"*clear", "Area_A", false, false, false, false},
      {"*clear", "Area_A", true, false, false, true},
      {"*clear", "Area_A", false, true, false, false},
      {"*clear_or_unlock_all", "Area_A", false, true, false, true},
      {"*clear_or_unlock_all", "Area_A", true, false, false, true},
      {"*all", "Area_A", true, true, false, false},
      {"*all", "Area_A", false, false, true, true},
      // Three core portals, one won, and a won side puzzle: a counter wall needs three solved,
      // except where one core puzzle is spared.
      {"p1", "Area_A", false, false, false, false},
      {"p1", "Area_Swap", false, false, false, true},
      {"p1", "Area_Wall", false, false, false, true},
      {"p1", "Area_A", false, true, false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    RequiredAreas();
    Puzzle("p1");
    Puzzle("p2");
    Puzzle("p3");
    Puzzle("s", 2);
    Win("p1");
    Win("s");
    SaveFile::Current.NexusUnlocked = c.nexus;
    SaveFile::Current.UnlockPuzzles = c.unlockPuzzles;
    // Set directly and not worked out from the wins: p2 and p3 stay unwon, so the *all wall that
    // opens does so by this flag alone.
    LoadLevel::allWon = c.allWon;
    Level* area = Area(c.area, 2, 2);
    Portal(area, 1, 1, "p1");
    Portal(area, 2, 1, "p2");
    Portal(area, 3, 1, "p3");
    Portal(area, 4, 1, "s");
    Block* wall = Wall(area, 3, 6, c.unlocker);
    Build();
    std::string what = std::string(c.unlocker) + " in " + c.area;
    EXPECT_EQ(!InWorld(wall), c.open) << what;
    EXPECT_EQ(area->GetBlock(3, 6) == nullptr, c.open) << what;
    EXPECT_FALSE(wall->Unlocking) << what << ": special walls and first builds never animate";
    // With UnlockPuzzles the counter is never filled in, so its numbers are checked only for the
    // other three counter cases.
    if (std::string(c.unlocker) == "p1" && !c.unlockPuzzles) {
      // p1 and s are won, which makes 2 solved. Area_A needs 3 and stays closed at 2 of 3, while
      // Area_Swap and Area_Wall need 2 and open at 2 of 2.
      int required = std::string(c.area) == "Area_A" ? 3 : 2;
      EXPECT_EQ(wall->numRequired, required) << what;
      EXPECT_EQ(wall->numSolved, 2) << what << ": the side puzzle counts as solved";
      EXPECT_EQ(wall->numSolvedUncapped, 2) << what;
    }
  }
}

// The area has no portals at all, so the 1 of 3 on the wall has to come from the puzzle data as a
// whole and not from a count within the area.
TEST_F(HubBuild, AllWallShowsThePuzzleTotals) {
  RequiredAreas();
  Puzzle("p1");
  Puzzle("p2");
  Puzzle("p3");
  Win("p1");
  Level* area = Area("Area_A", 2, 2);
  Block* wall = Wall(area, 3, 6, "*all");
  Build();
  EXPECT_EQ(wall->numRequired, 3);
  EXPECT_EQ(wall->numSolved, 1);
  EXPECT_TRUE(InWorld(wall));
}

TEST_F(HubBuild, CorePortalAllowsTwoUnwonPredecessorsButOneInThePriorityAreasAndNoneInTheIntro) {
  struct Case {
    const char* area;
    bool firstWon;  // with it won, one unwon puzzle is left on the chain
    bool unlocked;
  };
  // The chain is a -> b -> c and the portal is c's. With nothing won, a and b are two unwon
  // predecessors, which is within the limit of Area_A but over the limit of one in the priority
  // areas. With a won only b is left, which opens those areas and still not the intro.
  const Case cases[] = {
      {"Area_A", false, true},         {"Area_Priority", false, false}, {"Area_Extrude", false, false},
      {"Area_Push", false, false},     {"Area_Intro", false, false},    {"Area_Priority", true, true},
      {"Area_Push", true, true},       {"Area_Intro", true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    RequiredAreas();
    Puzzle("a");
    Puzzle("b");
    Puzzle("c");
    Line("a", "b");
    Line("b", "c");
    if (c.firstWon) Win("a");
    Level* area = Area(c.area, 2, 2);
    // Only c gets a portal. Predecessors are followed along the puzzle lines, so it does not
    // matter that a and b have no place in the hub.
    Floor* portal = Portal(area, 1, 1, "c");
    Build();
    EXPECT_EQ(portal->Unlocked, c.unlocked) << c.area << (c.firstWon ? " with the first won" : "");
  }
}

// Bad puzzle lines are logged and the build goes on. Walking back from c passes side and a and
// then meets c again, where it has to stop or it would never end.
TEST_F(HubBuild, PredecessorChainsWarnAboutNonCorePuzzlesAndStopWhereTheyLoop) {
  RequiredAreas();
  Puzzle("a");
  Puzzle("side", 2);
  Puzzle("c");
  Line("a", "side");
  Line("side", "c");
  Line("c", "a");  // a circle: a -> side -> c -> a
  Level* area = Area("Area_A", 2, 2);
  Floor* portal = Portal(area, 1, 1, "c");
  Build();
  EXPECT_TRUE(Log::Contains(
      "Invariant broken: non-core puzzle found as a requirement of core puzzle. side", 1));
  EXPECT_TRUE(Log::Contains("Puzzle lines run in a circle", 1));
  // The two are side and a. The puzzle the walk began with is not counted when it turns up again,
  // or c would exceed the limit of two.
  EXPECT_TRUE(portal->Unlocked) << "two unwon puzzles on the chain before it closes";
}

// The area itself would let c open with two unwon predecessors, as the first row shows, so in the
// other rows it is the entrance wall that decides. Winning b, at the other end of c's first line,
// or c itself overrides the wall.
TEST_F(HubBuild, AClosedWallAtTheEntranceKeepsAnAreaLockedUnlessTheFirstLineOrThePuzzleIsWon) {
  struct Case {
    bool wall;
    bool nexus;  // opens the entrance wall
    const char* won;
    bool unlocked;
  };
  const Case cases[] = {
      {false, false, "", true},  {true, false, "", false},  {true, false, "b", true},
      {true, false, "c", true},  {true, true, "", true},
  };
  for (const Case& c : cases) {
    SetUp();
    RequiredAreas();
    Puzzle("a");
    Puzzle("b");
    Puzzle("c");
    Puzzle("side", 2);
    Puzzle("challenge", 1);
    Line("a", "b");
    Line("b", "c");
    // An empty name stands for a case without any win.
    if (*c.won) Win(c.won);
    SaveFile::Current.NexusUnlocked = c.nexus;
    Level* area = Area("Area_A", 5, 5);
    // This wall stands in the root on the cell directly above the area, which is where the build
    // looks for a closed entrance.
    if (c.wall) Wall(root, 5, 6, "*clear");
    Floor* core = Portal(area, 1, 1, "c");
    Floor* side = Portal(area, 2, 1, "side");
    Floor* challenge = Portal(area, 3, 1, "challenge");
    Build();
    std::string what = std::string(c.wall ? "walled" : "open") + (c.nexus ? " nexus" : "") + " won " + c.won;
    EXPECT_EQ(core->Unlocked, c.unlocked) << what;
    // Side and challenge puzzles without a predecessor go by the entrance alone, so winning b or c
    // does not open them.
    bool reachable = !c.wall || c.nexus;
    EXPECT_EQ(side->Unlocked, reachable) << what;
    EXPECT_EQ(challenge->Unlocked, reachable) << what;
  }
}

// A predecessor line replaces the wall test for these portals. The challenge opens because b is
// won, although the same area has a closed wall, and the side puzzle stays shut because a is not.
TEST_F(HubBuild, SideAndChallengePortalsWithPredecessorsOpenOnlyByTheirFirstLine) {
  RequiredAreas();
  Puzzle("a");
  Puzzle("b");
  Puzzle("side", 2);
  Puzzle("challenge", 1);
  Puzzle("lone_side", 2);
  Line("a", "side");
  Line("b", "challenge");
  Win("b");
  Level* area = Area("Area_A", 2, 2);
  Floor* side = Portal(area, 1, 1, "side");
  Floor* challenge = Portal(area, 2, 1, "challenge");
  Floor* loneSide = Portal(area, 3, 1, "lone_side");
  // Gives the counter wall a core puzzle to wait for. As a is not won, the wall stays closed.
  Portal(area, 4, 1, "a");
  Wall(area, 3, 6, "a");  // a closed counter wall holds back the lone side puzzle
  Build();
  EXPECT_FALSE(side->Unlocked);
  EXPECT_TRUE(challenge->Unlocked);
  EXPECT_FALSE(loneSide->Unlocked);
}

// Without the switch d would be locked twice over, by three unwon predecessors in an area that
// allows one and by the closed wall at the entrance. The challenge would be locked by its unwon
// first line.
TEST_F(HubBuild, UnlockPuzzlesOpensEveryPortalAndRemovesCounterWallsWithoutAnimation) {
  RequiredAreas();
  Puzzle("a");
  Puzzle("b");
  Puzzle("c");
  Puzzle("d");
  Puzzle("challenge", 1);
  Line("a", "b");
  Line("b", "c");
  Line("c", "d");
  Line("a", "challenge");
  SaveFile::Current.UnlockPuzzles = true;
  // A build after the first may animate walls, so the missing animation checked below is due to
  // the switch and not to this being a first build.
  World::hubLoaded = true;
  Level* area = Area("Area_Priority", 5, 5);
  Wall(root, 5, 6, "*clear");
  std::vector<Floor*> portals = {Portal(area, 1, 1, "d"), Portal(area, 2, 1, "challenge")};
  Block* counter = Wall(area, 3, 6, "d");
  Block* clear = Wall(area, 4, 6, "*clear");
  Build();
  for (Floor* p : portals) EXPECT_TRUE(p->Unlocked) << p->SceneName;
  EXPECT_FALSE(InWorld(counter));
  EXPECT_FALSE(World::unlocking);
  EXPECT_EQ(counter->numRequired, 0) << "the counter is left alone";
  EXPECT_TRUE(InWorld(clear)) << "the unlock switch does not finish the game";
}

// Three stations with open portals are kept. When one portal is shut only two are left, which is
// too few, and none stays unless NexusUnlocked is set, in which case those two do.
TEST_F(HubBuild, StationsNeedAnOpenPortalAndMoreThanTwoOfThemUnlessTheGameIsFinished) {
  struct Case {
    bool thirdOpen, nexus;
    std::vector<int> kept;  // rows of the areas whose stations are kept, top first
  };
  const Case cases[] = {
      {true, false, {15, 10, 5}},
      {false, false, {}},
      {false, true, {15, 10}},
  };
  for (const Case& c : cases) {
    SetUp();
    RequiredAreas();
    Puzzle("low");
    Puzzle("high");
    Puzzle("mid");
    Puzzle("gate");
    Puzzle("shut", 1);
    // Since gate is not won, the portal of shut stays locked, with or without NexusUnlocked. Its
    // station is therefore not kept in either of those cases.
    Line("gate", "shut");
    SaveFile::Current.NexusUnlocked = c.nexus;
    // Made out of order: the build sorts them from the top of the hub down.
    Level* low = Area("Area_Low", 2, 5);
    Level* high = Area("Area_High", 2, 15);
    Level* mid = Area("Area_Mid", 2, 10);
    Portal(low, 1, 1, c.thirdOpen ? "low" : "shut");
    Portal(high, 1, 1, "high");
    Portal(mid, 1, 1, "mid");
    Floor* lowStation = Station(low, 3, 3);
    Station(high, 3, 3);
    Station(mid, 3, 3);
    Build();
    std::vector<int> rows;
    // The row is the y of the area in the root, so {15, 10, 5} checks both which stations are kept
    // and that they are sorted from the top down.
    for (Floor* f : World::fastTravelFloors) rows.push_back(f->OuterLevel->tempFTYpos);
    EXPECT_EQ(rows, c.kept) << "third open " << c.thirdOpen << " nexus " << c.nexus;
    // The station may have been taken out by the build, so its pointer is only compared here and
    // never followed.
    bool lowKept = std::find(World::fastTravelFloors.begin(), World::fastTravelFloors.end(), lowStation) !=
                   World::fastTravelFloors.end();
    // A station that is not kept has to go from its level as well as from the list of floors. If
    // just one of the two were updated, the hub would disagree with itself about the cell.
    EXPECT_EQ(low->GetFloor(3, 3) != nullptr, lowKept);
    EXPECT_EQ(std::find(World::floors.begin(), World::floors.end(), lowStation) != World::floors.end(), lowKept);
    // Showing an area depends on its open portal and not on its station: high is shown even in the
    // case where no station is kept.
    EXPECT_EQ(low->hubShowInTUI, c.thirdOpen);
    EXPECT_TRUE(high->hubShowInTUI);
  }
}

TEST_F(HubBuild, ReceptionStationStaysOnceTheGameIsFinishedWithoutCounting) {
  Area("Area_Appendix", 17, 19, 3, 3);
  Area("Area_Index", 18, 19, 3, 3);
  // Reception is made by hand, and not by RequiredAreas(), so that the test has its pointer and
  // can put a station in it.
  Level* reception = Area("Area_Reception", 10, 19, 5, 5);
  Floor* rs = Station(reception, 2, 2);
  for (int i = 0; i < 2; ++i) {
    std::string name = "p" + std::to_string(i);
    Puzzle(name);
    Level* a = Area("Area_" + name, 2, 4 * i + 2);
    Portal(a, 1, 1, name);
    Station(a, 3, 3);
  }
  SaveFile::Current.UnlockPuzzles = true;
  Build();
  // If the station in Reception counted, there would be three and they would all stay.
  EXPECT_TRUE(World::fastTravelFloors.empty()) << "two counted stations are not enough";
  EXPECT_EQ(reception->GetFloor(2, 2), nullptr);

  SetUp();
  Area("Area_Appendix", 17, 19, 3, 3);
  Area("Area_Index", 18, 19, 3, 3);
  reception = Area("Area_Reception", 10, 19, 5, 5);
  rs = Station(reception, 2, 2);
  for (int i = 0; i < 3; ++i) {
    std::string name = "p" + std::to_string(i);
    Puzzle(name);
    Level* a = Area("Area_" + name, 2, 4 * i + 2);
    Portal(a, 1, 1, name);
    Station(a, 3, 3);
  }
  SaveFile::Current.UnlockPuzzles = true;
  Build();
  ASSERT_EQ(World::fastTravelFloors.size(), 4u);
  // Reception lies in row 19 and the other areas in rows 10, 6 and 2, so its station comes first.
  // It has no portal, and its station is kept all the same.
  EXPECT_EQ(World::fastTravelFloors[0], rs);
  EXPECT_TRUE(reception->hubShowInTUI);
}

TEST_F(HubBuild, AreaShortcutsAndTheAppendix) {
  struct Case {
    bool priorityDone, allWon;
  };
  // ex is won in every case, so the appendix shortcut is seen to wait for pr. Index and Reception
  // ignore both puzzles and follow LoadLevel::allWon.
  for (Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SetUp();
    Level* appendix = Area("Area_Appendix", 17, 19, 3, 3);
    Level* index = Area("Area_Index", 18, 19, 3, 3);
    Level* reception = Area("Area_Reception", 19, 19, 3, 3);
    Puzzle("pr");
    Puzzle("ex");
    if (c.priorityDone) Win("pr");
    Win("ex");
    LoadLevel::allWon = c.allWon;
    Portal(Area("Area_Priority", 2, 2), 1, 1, "pr");
    Portal(Area("Area_Extrude", 10, 2), 1, 1, "ex");
    Build();
    EXPECT_EQ(appendix->hubShortcutWon, c.priorityDone);
    EXPECT_EQ(index->hubShortcutWon, c.allWon);
    EXPECT_EQ(reception->hubShortcutWon, c.allWon);
  }
}

// The order of UnlockLines is part of what is tested, as the lines are read by index: side portal,
// core portal, wall, then the line up out of the area. The immediate line to next would make a
// fifth if it were drawn.
TEST_F(HubBuild, UnlockLinesRunToSidePortalsThenCorePortalsThenWallsAndUp) {
  RequiredAreas();
  Puzzle("f");
  Puzzle("core");
  Puzzle("side", 2);
  Puzzle("next", 0);
  Line("f", "core");
  Line("f", "side");
  Line("f", "next", true);  // immediate: no line drawn
  Win("f");
  Level* area = Area("Area_A", 2, 2, 9, 9);
  Floor* f = Portal(area, 1, 1, "f");
  Floor* core = Portal(area, 1, 4, "core");
  Floor* side = Portal(area, 5, 1, "side");
  Portal(Area("Area_B", 12, 2), 1, 1, "next");
  Block* wall = Wall(area, 6, 6, "f");  // stays closed: one of the two core puzzles is won
  Box(area, 6, 5);  // below the wall: the left cell is empty, so the line ends here
  Build();

  ASSERT_EQ(f->UnlockLines.size(), 4u);
  const Floor::UnlockLine& toSide = f->UnlockLines[0];
  EXPECT_EQ(toSide.dx, 4);
  EXPECT_EQ(toSide.dy, 0);
  EXPECT_EQ(toSide.shape, LS::Straight);
  EXPECT_FALSE(toSide.thick);
  EXPECT_TRUE(toSide.lit);
  // The target keeps the direction in which the line reaches it, here to the right.
  EXPECT_EQ(side->SinglePortalExitDX, 1);
  EXPECT_EQ(side->SinglePortalExitDY, 0);

  const Floor::UnlockLine& toCore = f->UnlockLines[1];
  EXPECT_EQ(toCore.dx, 0);
  EXPECT_EQ(toCore.dy, 3);
  EXPECT_TRUE(toCore.thick);
  EXPECT_TRUE(toCore.lit);
  EXPECT_TRUE(core->Unlocked);

  const Floor::UnlockLine& toWall = f->UnlockLines[2];
  // From (1, 1) this offset leads to (6, 5), the box under the wall, and not to the wall itself at
  // (6, 6).
  EXPECT_EQ(toWall.dx, 5);
  EXPECT_EQ(toWall.dy, 4);
  // f is won, yet the line stays dark because it goes by the wall: that needs both core puzzles
  // and has one.
  EXPECT_FALSE(toWall.lit);
  EXPECT_TRUE(toWall.thick);
  EXPECT_TRUE(InWorld(wall));

  const Floor::UnlockLine& up = f->UnlockLines[3];
  EXPECT_EQ(up.dx, 0);
  // The area is 9 high with top row 8. From row 1 the line ends in row 9, just outside.
  EXPECT_EQ(up.dy, 8);
  EXPECT_EQ(up.shape, LS::Straight);
  EXPECT_TRUE(up.lit);
  EXPECT_TRUE(core->UnlockLines.empty()) << "a puzzle with a predecessor draws no line up";
}

TEST_F(HubBuild, UnlockLinesOfSpecialPortals) {
  RequiredAreas();
  Puzzle("first_puzzle");
  Puzzle("iii");
  Puzzle("ch");
  Puzzle("lonely");
  Puzzle("gone");
  Line("lonely", "gone");
  SaveFile::Current.NexusUnlocked = true;
  Win("iii");
  Level* intro = Area("Area_Intro", 2, 2);
  Floor* first = Portal(intro, 1, 1, "first_puzzle");
  Level* challenge = Area("Area_Challenge", 10, 2);
  Floor* ch = Portal(challenge, 1, 1, "ch");
  Level* end = Area("Area_End", 2, 10);
  Floor* last = Portal(end, 1, 1, "iii");
  Level* a = Area("Area_A", 10, 10);
  Floor* lonely = Portal(a, 1, 1, "lonely");
  Wall(a, 4, 4, "lonely");  // no box next to it
  Build();

  // The portals in Area_Intro and Area_Challenge get no line up, although neither puzzle has a
  // predecessor.
  EXPECT_TRUE(first->UnlockLines.empty());
  EXPECT_TRUE(ch->UnlockLines.empty());
  EXPECT_TRUE(Log::Contains("unlockable wall could not find nearby block. this should not happen", 1));
  // Of the three possible lines one is left: gone has no portal, and the wall has no box for a
  // line to end at.
  ASSERT_EQ(lonely->UnlockLines.size(), 1u) << "lines to puzzles without a portal are left out";
  EXPECT_EQ(lonely->UnlockLines[0].dy, 6);

  // iii: its own line up, then the two that end the game.
  ASSERT_EQ(last->UnlockLines.size(), 3u);
  EXPECT_TRUE(last->UnlockLines[1].lastPortal);
  // A line may end outside its level: from (1, 1) this offset leads to (4, -1), below the bottom
  // row.
  EXPECT_EQ(last->UnlockLines[1].dx, 3);
  EXPECT_EQ(last->UnlockLines[1].dy, -2);
  EXPECT_EQ(last->UnlockLines[1].shape, LS::VertFirstL);
  EXPECT_TRUE(last->UnlockLines[1].lit);
  EXPECT_TRUE(last->UnlockLines[2].finishToReception);
  EXPECT_EQ(last->UnlockLines[2].dx, 4);
  EXPECT_EQ(last->UnlockLines[2].dy, -1);
  EXPECT_EQ(last->UnlockLines[2].shape, LS::HorizFirstL);
}

TEST_F(HubBuild, LineShapesGoRoundWhatStandsInTheWay) {
  // From (2, 2) in a 9 x 9 level. `floor` and `wall` cells are obstacles; `lock` is a lock
  // wall of the line's puzzle, in the way only of lines to portals.
  struct Case {
    int dx, dy;
    std::vector<std::pair<int, int>> floors, walls, locks;
    bool toWall;
    LS shape;
    int exitDX, exitDY;
  };
  // The longer side goes first, so (4, 2) runs along row 2 to the corner (6, 2) and then up to (6,
  // 4). If that way is blocked, the other L turns at (2, 4). If both are, an S is used, which
  // starts upwards when only the later part of that way is blocked, as by (4, 3), and sideways
  // when its first step (2, 3) is taken. The exit is the direction of the last leg with its sign,
  // so a horizontal first L over (1, -3) leaves with (0, -1).
  const Case cases[] = {
      {0, 4, {}, {}, {}, false, LS::Straight, 0, 1},
      {-2, 0, {}, {}, {}, false, LS::Straight, -1, 0},
      {4, 2, {}, {}, {}, false, LS::HorizFirstL, 0, 1},
      {4, 2, {{6, 2}}, {}, {}, false, LS::VertFirstL, 1, 0},       // the corner is in the way
      {4, 2, {}, {{4, 2}}, {}, false, LS::VertFirstL, 1, 0},
      {4, 2, {{6, 4}}, {}, {}, false, LS::HorizFirstL, 0, 1},      // the target itself is no obstacle
      {1, -3, {}, {}, {}, false, LS::VertFirstL, 1, 0},            // taller than wide: vertical first
      {1, -3, {{2, 1}}, {}, {}, false, LS::HorizFirstL, 0, -1},
      {3, 1, {{3, 2}}, {{2, 3}}, {}, false, LS::HorizFirstS, 1, 0},  // both ways blocked, and the first step up
      {3, 1, {{3, 2}, {4, 3}}, {}, {}, false, LS::VertFirstS, 0, 1},
      {3, 1, {}, {}, {{3, 2}}, true, LS::HorizFirstL, 0, 1},   // a line to a wall passes lock walls
      {3, 1, {}, {}, {{3, 2}}, false, LS::VertFirstL, 1, 0},
      {3, 1, {}, {}, {{3, 2}, {2, 3}}, false, LS::HorizFirstS, 1, 0},
  };
  for (const Case& c : cases) {
    NewRoot();
    Level* l = Level::Create();
    l->Init(9, 9);
    Floor* from = Floor::Create();
    from->Init(2, 2, l, Floor::FloorType::LevelPortal);
    Floor* to = Floor::Create();  // the portal at the other end lies elsewhere
    for (auto [x, y] : c.floors) Floor::Create()->Init(x, y, l, Floor::FloorType::Info);
    for (auto [x, y] : c.walls) Wall(l, x, y);
    std::vector<UnlockableWall> locks;
    for (auto [x, y] : c.locks) {
      // A lock wall stands in the level as a real block and is also listed. The list and toWall
      // together decide whether it is in the way, and the block alone must not.
      Wall(l, x, y, "f");
      locks.push_back({x, y, false});
    }
    Floor::UnlockLine line;
    line.dx = c.dx;
    line.dy = c.dy;
    // A null list means that the puzzle has no lock walls. The far portal is never placed in a
    // level, because the function only stores the exit direction in it.
    LS shape = Floor::ComputeUnlockLineShape(from, to, line, c.toWall, locks.empty() ? nullptr : &locks);
    // The case number comes from the address of c, so the loop has to take its cases by reference.
    std::string what = "(" + std::to_string(c.dx) + ", " + std::to_string(c.dy) + ") case " +
                       std::to_string(&c - cases);
    EXPECT_EQ(shape, c.shape) << what;
    EXPECT_EQ(to->SinglePortalExitDX, c.exitDX) << what;
    EXPECT_EQ(to->SinglePortalExitDY, c.exitDY) << what;
  }
}

// The areas are made in neither the expected order nor its reverse. Rows go first, 19, then 10,
// then 2, and x decides within a row, so Index at 0 comes before Appendix at 17.
TEST_F(HubBuild, LevelsAreOrderedFromTheTopRowDownAndLeftToRight) {
  Level* appendix = Area("Area_Appendix", 17, 19, 3, 3);
  Level* index = Area("Area_Index", 0, 19, 3, 3);
  Level* reception = Area("Area_Reception", 5, 2, 3, 3);
  Level* b = Area("Area_B", 9, 10);
  Level* a = Area("Area_A", 3, 10);
  Build();
  std::vector<Level*> areas;
  for (Level* l : World::levels)
    if (l->hasHubAreaName) areas.push_back(l);
  EXPECT_EQ(areas, (std::vector<Level*>{index, appendix, a, b, reception}));
  // The stored index has to match the place in the sorted list for every level, including those
  // without an area name that were left out above.
  for (size_t i = 0; i < World::levels.size(); ++i) EXPECT_EQ(World::levels[i]->index, (int)i);
}

TEST_F(HubBuild, FaultsOfTheHubOrItsPuzzleData) {
  // Without the named areas only their shortcuts are lost.
  Area("Area_Appendix", 17, 19, 3, 3);
  Area("Area_Index", 18, 19, 3, 3);
  Puzzle("p");
  Win("p");
  // With this set Index and Reception are due their shortcuts, so the missing Reception matters to
  // the build.
  LoadLevel::allWon = true;
  Level* area = Area("Area_A", 2, 2);
  Floor* portal = Portal(area, 1, 1, "p");
  Build();
  EXPECT_TRUE(Log::Contains("Hub has no level named Area_Reception", 2));
  EXPECT_TRUE(portal->Unlocked);

  // A celebrated portal whose label is no number pops first.
  SetUp();
  RequiredAreas();
  Puzzle("p", 0, "one");
  Puzzle("q", 0, "2");
  Win("p");
  Win("q");
  area = Area("Area_A", 2, 2);
  portal = Portal(area, 1, 1, "p");
  Portal(area, 2, 1, "q");
  // A first build would mark the area as celebrated without showing it, and there would be no
  // order of pops to check.
  World::hubLoaded = true;
  Build();
  EXPECT_TRUE(Log::Contains("Reference label of p is not a number: one", 2));
  EXPECT_TRUE(World::celebration);
  EXPECT_EQ(portal->celebrationIndex, 0);

  // A portal the puzzle data does not know stops the load, as the loader does.
  SetUp();
  RequiredAreas();
  Portal(Area("Area_A", 2, 2), 1, 1, "unknown");
  // Here the build stops halfway, so nothing of the hub is looked at afterwards.
  EXPECT_THROW(Build(), LevelFormatError);
}

TEST_F(HubBuild, ALonePortalOfACelebratedAreaPopsAfterTheLeadIn) {
  RequiredAreas();
  Puzzle("p");
  Win("p");
  Level* area = Area("Area_A", 2, 2);
  Floor* portal = Portal(area, 1, 1, "p");
  World::hubLoaded = true;
  Build();
  ASSERT_EQ(World::celebrationNumLevels, 1);
  Time::deltaTime = 0.5f;
  // celebrationT starts below zero for the lead-in and a portal with index 0 pops at zero. The
  // time is set by hand here, so the edge can be hit exactly.
  for (float t : {-1.25f, -0.5f}) {
    World::celebrationT = t;
    portal->UpdateAnimation();
    EXPECT_FALSE(portal->celebrationPopped) << t;
  }
  World::celebrationT = 0;
  portal->UpdateAnimation();
  EXPECT_TRUE(portal->celebrationPopped);
  portal->UpdateAnimation();
  EXPECT_FLOAT_EQ(portal->celebrationSizeT, 1);
}

// The fade gains 1.75 per second, so one step of 0.25 s gives 0.4375. Five steps would give about
// 2.19, which is capped at 1.
TEST_F(HubBuild, SignsFadeInUnderThePlayerAndTheDemoEndSharesItsFade) {
  RequiredAreas();
  Level* area = Area("Area_A", 2, 2);
  Floor* sign = Floor::Create();
  sign->Init(1, 1, area, Floor::FloorType::DemoEnd);
  Player(area, 1, 1);
  Time::deltaTime = 0.25f;
  TouchControls::DemoEndAnimT = 0;
  sign->UpdateAnimation();
  EXPECT_FLOAT_EQ(sign->AnimT, 1.75f * 0.25f);
  EXPECT_FLOAT_EQ(TouchControls::DemoEndAnimT, sign->AnimT);
  for (int i = 0; i < 4; ++i) sign->UpdateAnimation();
  EXPECT_FLOAT_EQ(sign->AnimT, 1);
  World::State = World::WS::Paused;
  sign->UpdateAnimation();
  // Pausing does not fade the sign out: a single step takes it from 1 to -0.4, where fading at the
  // same speed would leave 0.5625. The shared value has to follow in the same step.
  EXPECT_FLOAT_EQ(sign->AnimT, -0.4f);
  EXPECT_FLOAT_EQ(TouchControls::DemoEndAnimT, -0.4f);
  // The state is static, so it is put back for whatever runs next.
  World::State = World::WS::Playing;
}

TEST_F(HubBuild, AreaNameShowsOnArrivalThenFadesAndTheStartAreaStaysQuiet) {
  RequiredAreas();
  Level* start = Area("Area_A", 2, 2);
  Level* other = Area("Area_B", 10, 2);
  Time::deltaTime = 0.1f;
  // Every level is updated in each frame and not just the one the player is in, because an area
  // that has been left needs its own update to notice that.
  auto frames = [](Level* in, int n) {
    for (int i = 0; i < n; ++i) {
      World::tempLevelPlayerIn = in;
      for (Level* l : World::levels) l->UpdateAreaNameAnim();
    }
    World::tempLevelPlayerIn = nullptr;
  };
  frames(start, 5);
  EXPECT_EQ(start->hubAreaNameT, 0) << "the area the player starts in shows no name";
  EXPECT_EQ(World::NexusAreaCameFrom, "Area_A");

  frames(other, 15);  // 1.5 s: fully shown after a second
  EXPECT_FLOAT_EQ(other->hubAreaNameT, 1);
  // The name is full after 1 s and is held for 1.8 s, so it starts to fade at 2.8 s. These frames
  // end at 3 s, a little way into the fade.
  frames(other, 15);  // shown for 1.8 s, then fading
  EXPECT_LT(other->hubAreaNameT, 1);
  frames(start, 1);
  // Coming back from another area counts as an arrival, so the start area is quiet only at the
  // beginning.
  EXPECT_FLOAT_EQ(start->hubAreaNameT, 0.1f);
  EXPECT_EQ(other->hubAreaNameTAtFull, 0);
}

// An ordinary area stays quiet when the player starts in it. The index area shows its name anyway,
// since that name changes while the player is inside.
TEST_F(HubBuild, IndexAreaShowsTheNameOfTheAreaBelowThePlayerUntilLeft) {
  RequiredAreas();
  Level* index = nullptr;
  // The fixture makes this area, so it is looked up by its name among the levels.
  for (Level* l : World::levels)
    if (l->hubAreaName == "Area_Index") index = l;
  Time::deltaTime = 0.1f;
  index->indexDisplayName = "Area_B";
  World::tempLevelPlayerIn = index;
  index->UpdateAreaNameAnim();
  EXPECT_FLOAT_EQ(index->hubAreaNameT, 0.1f) << "shown even though the player has been inside long";
  World::tempLevelPlayerIn = nullptr;
  index->UpdateAreaNameAnim();
  EXPECT_EQ(index->indexDisplayName, "Area_Index");
  // Leaving clears the name at once instead of fading it, and the area's own name is put back for
  // the next visit.
  EXPECT_EQ(index->hubAreaNameT, 0);
}

}  // namespace
