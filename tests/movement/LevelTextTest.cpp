// The rules on levels loaded from level text, played through the real frame loop, and the
// state as `nestbox run --dump` prints it.

#include <fstream>

#include "TestWorld.h"

using namespace tw;

namespace {

void LoadText(const std::string& text) {
  Begin();
  World::currentLevelName = "custom_level";
  LoadLevel::Load(text);
}

// A 4x1 level: the player, a box filled with walls, a second view of the level itself, a wall.
const char* kCycle = R"(version 4
#
Block 0 0 0 4 1 0.6 0.8 1 1 0 0 0 0 0 0 0
	Wall 0 0 1 0 0
	Block 1 0 1 1 1 0.4 0.8 1 1 1 0 0 0 0 0 0
	Ref 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0
	Wall 3 0 0 0 0
)";

TEST(LevelText, CycleThroughASecondViewOfTheLevel) {
  LoadText(kCycle);
  Play("R");
  std::string dump = ScriptedRun::Dump();
  // The box came round into the player's cell; the player took the box's.
  EXPECT_NE(dump.find("block 1 0 1 0 -1 1 0\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("block 2 0 0 0 1 0 0\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("result 1 0 0 1\n"), std::string::npos) << dump;
  EXPECT_TRUE(Achieved("ACH_CYCLIC"));
}

// A 3x3 level whose own block lies inside it on its left edge.
const char* kSelfExit = R"(version 4
#
Block 0 0 0 3 3 0.6 0.8 1 1 0 0 0 0 0 0 0
	Ref 0 1 0 1 0 0 0 0 0 0 0 0 0 0 0
	Wall 0 0 1 0 0
)";

TEST(LevelText, WalkingOutOfALevelThatHoldsItself) {
  LoadText(kSelfExit);
  Level* l = World::levels[0];
  Block* inf0 = l->GetInfExitBlock(0);
  ASSERT_NE(inf0, nullptr) << "made by the load";
  ASSERT_EQ(Draw::infExitPreviews.size(), 1u) << "previews are ready after the load";
  EXPECT_EQ(Draw::infExitPreviews[0].dx, -1);

  Play("L");
  Block* p = World::FindPlayerBlock();
  EXPECT_TRUE(IsAt(p, inf0->OuterLevel, 2, 3));
  EXPECT_TRUE(World::WentToInfZone);
  EXPECT_TRUE(Achieved("ACH_INFINITY"));
  Play("r");
  EXPECT_TRUE(IsAt(p, l, 0, 0));
  EXPECT_FALSE(World::WentToInfZone);
  EXPECT_EQ(Draw::infExitPreviews.size(), 1u);
}

// The player (a box filled with walls) pushes the box onto the target and stands on its own.
const char* kPuzzle = R"(version 4
#
Block 0 0 0 5 3 0 0 0.8 1 0 0 0 0 0 0 0
	Block 1 1 1 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 2 1 2 3 3 0.1 0.8 1 1 1 0 0 0 0 0 0
	Floor 3 1 Button
	Floor 2 1 PlayerButton
)";

TEST(LevelText, WinningACustomLevelFileReloadsIt) {
  Begin();
  std::string path = Files::userDir + "win_reload.txt";
  {
    std::ofstream out(path);
    out << kPuzzle;
  }
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open(path, err)) << err;
  EXPECT_EQ(World::lastLoadedCustomLevelPath, path);
  Play("R");
  EXPECT_TRUE(World::Winning);
  EXPECT_EQ(World::MoveCount, 1);
  Play("____");  // the win sequence lasts 1.5 s, then the same file is loaded again
  EXPECT_FALSE(World::Winning);
  EXPECT_EQ(World::MoveCount, 0);
  EXPECT_TRUE(IsAt(World::FindPlayerBlock(), World::levels[0], 1, 1));
  EXPECT_TRUE(UndoManager::past.empty());
}

TEST(LevelText, DumpListsLevelsBlocksAndTheResult) {
  LoadText(kPuzzle);
  Play("R");
  EXPECT_EQ(ScriptedRun::Dump(),
            "current custom_level Playing\n"
            "inspect -1\n"
            "hint -\n"
            "level 0 5 3 0\n"
            "level 1 1 1 0\n"
            "level 2 1 1 0\n"
            "level 3 7 7 1\n"
            "block 0 -1 0 0 0 0 0\n"
            "block 1 0 2 1 1 1 0\n"
            "block 2 1 0 0 -1 0 0\n"
            "block 3 0 3 1 2 0 0\n"
            "block 4 2 0 0 -1 0 0\n"
            "block 5 -1 0 0 3 0 0\n"
            "block 6 3 3 3 0 0 0\n"
            "result 1 1 1 1\n");
}

}  // namespace
