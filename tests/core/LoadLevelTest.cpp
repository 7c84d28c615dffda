#include <cmath>

#include "core/Time.h"
#include "hub/Hub.h"
#include "render/Draw.h"
#include "LoadTestUtil.h"
#include "ui/PauseMenu.h"

namespace {

// Block x y id w h hue sat val zoom fill player possessable order flip float effect
const char* kRoot = "Block 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0\n";
const char* kPlayer = "\tBlock 1 1 9 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0\n";

}  // namespace

using LoadLevelTest = LoaderTest;

TEST_F(LoadLevelTest, NestingFollowsTabsCommentsAndEmptyLines) {
  Load(Text(std::string(kRoot) +
            "\tBlock 2 2 1 4 4 0.6 0.8 1 1 0 0 0 0 0 0 0\n"
            "@ a comment neither closes the box above nor counts\n"
            "\t\tWall 3 3 0 0 0\n"
            "\t\t\t\tWall 0 3 0 0 0\n"  // more tabs than open boxes: the innermost one
            "\tWall 4 4 0 0 0\n"
            " Block is not a kind: this line closes every open box\n"
            "Block 7 8 2 3 3 0.4 0.8 1 1 0 1 0 0 0 0 0\n"
            "\tFloor 1 2 Button\n"));
  Level* root = ByID(0);
  Level* inner = ByID(1);
  Level* second = ByID(2);
  ASSERT_TRUE(root && inner && second);
  Block* rootBlock = root->GetExitBlock();
  EXPECT_EQ(rootBlock->OuterLevel, nullptr);  // a top-level block lies in no level
  Block* innerBlock = root->GetBlock(2, 2);
  ASSERT_NE(innerBlock, nullptr);
  EXPECT_EQ(innerBlock->SubLevel, inner);
  EXPECT_FLOAT_EQ(innerBlock->startHue, 0.6f);
  ASSERT_NE(inner->GetBlock(3, 3), nullptr);
  EXPECT_TRUE(inner->GetBlock(3, 3)->IsWall());
  EXPECT_NE(inner->GetBlock(0, 3), nullptr);
  EXPECT_NE(root->GetBlock(4, 4), nullptr);
  // The second top-level block lies in no level either, at the cell as written.
  Block* secondBlock = second->GetExitBlock();
  EXPECT_EQ(secondBlock->OuterLevel, nullptr);
  EXPECT_EQ(secondBlock->xpos, 7);
  EXPECT_EQ(secondBlock->ypos, 8);
  EXPECT_TRUE(secondBlock->IsPlayer);
  ASSERT_NE(second->GetFloor(1, 2), nullptr);
  EXPECT_EQ(second->GetFloor(1, 2)->Type, Floor::FloorType::Button);
  EXPECT_EQ(Log::contextLine, 0);
}

TEST_F(LoadLevelTest, HeaderKeysAndTheirResetOnTheNextLoad) {
  Load("attempt_order push,possess\nshed 1\ninner_push True\ndraw_style grid\ncustom_level_music 3\n"
       "unknown_key whatever\n#\n" +
       std::string(kRoot) + kPlayer);
  EXPECT_TRUE(World::showAttemptOrder);
  EXPECT_EQ(World::attemptOrder, (std::vector<World::Attempt>{World::Attempt::Push, World::Attempt::Possess}));
  EXPECT_TRUE(World::shedEnabled);
  EXPECT_TRUE(World::innerPushEnabled);
  EXPECT_EQ(Draw::DrawStyle, Draw::DS::GRID);
  EXPECT_EQ(World::customLevelMusic, 3);

  Load(Text(std::string(kRoot) + kPlayer));  // no version line is fine too
  EXPECT_FALSE(World::showAttemptOrder);
  EXPECT_EQ(World::attemptOrder.size(), 4u);
  EXPECT_FALSE(World::shedEnabled);
  EXPECT_FALSE(World::innerPushEnabled);
  EXPECT_EQ(Draw::DrawStyle, Draw::DS::NORMAL);
  EXPECT_EQ(World::customLevelMusic, -1);
}

TEST_F(LoadLevelTest, UnsupportedVersionGoesToTheHub) {
  Load("version 5\n#\n" + std::string(kRoot) + kPlayer + "\tWall 0 0 0 0 0\n");
  EXPECT_EQ(World::currentLevelName, "hub");
  ASSERT_EQ(Log::Count("Unsupported level version 5", 2), 1);
  for (const auto& l : Log::captured)
    if (l.text == "Unsupported level version 5") { EXPECT_EQ(l.line, 1); }
  // Nothing of the text remains: the world is the hub's (whose rooms all belong to areas).
  for (Block* b : World::blocks) EXPECT_FALSE(b->OuterLevel && b->OuterLevel->width == 5 && b->OuterLevel->hubAreaName.empty() && b->IsWall());
}

TEST_F(LoadLevelTest, MalformedTextsFailAtTheirLine) {
  const std::string root = kRoot;
  struct Case {
    std::string text;
    int line;
    const char* fragment;
  } cases[] = {
      {Text("Block 0 0 0 5 5 0 0 0.8 1 0 0 0\n"), 3, "missing field 13 (player order)"},
      {Text(root + "\tWall 1 x 0 0 0\n"), 4, "Unable to parse int: x"},
      {Text(root + "\tWall 1 1 yes 0 0\n"), 4, "Unable to parse bool: yes"},
      {Text(root + "\tBlock 1 1 1 3 3 0.6 0.8 1,5 1 0 0 0 0 0 0 0\n"), 4, "Unable to parse float: 1,5"},
      {Text("Wall 1 1 0 0 0\n"), 3, "Wall line outside any block"},
      {Text(root + "\n\tFloor 1 1 Button\n"), 5, "Floor line outside any block"},
      {Text(root + "\n\tRef 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0\n"), 5, "Ref line outside any block"},
      {Text(root + "\tRef 1 1 7 0 0 0 0 0 0 0 0 0 0 0 0\n\tWall 0 0 0 0 0\n"), 4, "level id 7"},
      {Text(root + "\tRef 1 1 0 0 1 -1 0 0 0 0 0 0 0 0 0\n"), 4, "Infinite-exit number -1"},
      {Text(root + "\tRef 1 1 0 0 0 0 1 5000 0 0 0 0 0 0 0\n"), 4, "Infinite-enter number 5000"},
      {Text(root + "\tRef 1 1 0 0 0 0 1 0 3 0 0 0 0 0 0\n"), 4, "infinite-enter level id 3"},
      {Text(root + "\tFloor 1 1 Portal no_such_puzzle\n"), 4, "not in the puzzle data"},
      {Text(root + "\tFloor 1 1 Info\n"), 4, "missing field 4"},
      {Text(root + "\tWall 5 0 0 0 0\n"), 4, "outside its level of size 5x5"},
      {Text(root + "\tFloor -1 0 Button\n"), 4, "outside"},
      {Text(root + "\tRef 2 9 0 0 0 0 0 0 0 0 0 0 0 0 0\n"), 4, "outside"},
      // Lines nested in a box filled with walls land in its single cell.
      {Text(root + "\tBlock 1 1 1 3 3 0.6 0.8 1 1 1 0 0 0 0 0 0\n\t\tWall 1 0 0 0 0\n"), 5, "size 1x1"},
      {Text("Block 0 0 0 0 5 0 0 0.8 1 0 0 0 0 0 0 0\n"), 3, "at least 1x1"},
      {Text("Block 0 0 0 100000 100000 0 0 0.8 1 0 0 0 0 0 0 0\n"), 3, "cells"},
      {"custom_level_palette 99\n#\n" + root, 1, "Palette 99 does not exist"},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(FailLine(c.text, &message), c.line) << c.text;
    EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    EXPECT_EQ(Log::contextLine, 0);
  }
}

TEST_F(LoadLevelTest, AHostileTextIsBoundedByItsRecords) {
  std::string text = Text("Block 0 0 0 1 1 0 0 0.8 1 0 0 0 0 0 0 0\n");
  for (int i = 0; i < LoadLevel::maxRecords; ++i) text += "\tFloor 0 0 Button\n";
  std::string message;
  EXPECT_EQ(FailLine(text, &message), LoadLevel::maxRecords + 3);
  EXPECT_NE(message.find("more than 100000"), std::string::npos);
  // Many small levels run into the cell bound, their future zones counted.
  std::string many = Text("");
  for (int i = 0; i < 20001; ++i) many += "Block 0 0 " + std::to_string(i) + " 1 1 0 0 0.8 1 0 0 0 0 0 0 0\n";
  EXPECT_GT(FailLine(many, &message), 0);
  EXPECT_NE(message.find("cells"), std::string::npos);
}

TEST_F(LoadLevelTest, RefLinesBindAfterEverythingIsRead) {
  // Ref x y id exit infExit infExitNum infEnter infEnterNum infEnterId player poss order flip float effect
  Load(Text(std::string(kRoot) + kPlayer +
            "\tRef 3 3 1 1 1 2 0 0 0 0 0 0 1 0 0\n"  // names a level defined further down
            "\tRef 0 3 1 0 0 0 1 0 0 0 0 0 0 0 0\n"
            "\tRef 4 0 1 0 0 0 0 0 0 0 0 0 0 1 0\n"  // floats in space: in a new zone
            "Block 0 0 1 3 3 0.4 0.8 1 1 0 0 0 0 0 0 0\n"));
  Level* root = ByID(0);
  Level* one = ByID(1);
  Block* ref = root->GetBlock(3, 3);
  ASSERT_NE(ref, nullptr);
  // The exit flag makes it the exit block; the top-level definition block leaves the world.
  EXPECT_EQ(one->GetExitBlock(), ref);
  ASSERT_EQ(one->BlocksWithThisAsTheirSubLevel.size(), 4u);
  Block* definition = one->BlocksWithThisAsTheirSubLevel[1];
  EXPECT_EQ(definition->OuterLevel, nullptr);
  EXPECT_FALSE(InWorld(definition));
  EXPECT_FLOAT_EQ(ref->startHue, 0.4f);  // the colour of the exit block it replaced
  EXPECT_TRUE(ref->FlipH);
  // Infinite exit number 2: the list is padded with nulls and no zone is generated.
  ASSERT_EQ(one->infExitBlocks.size(), 3u);
  EXPECT_EQ(one->infExitBlocks[0], nullptr);
  EXPECT_EQ(one->infExitBlocks[2], ref);
  EXPECT_TRUE(one->infExitBlockSet);
  for (Block* b : World::blocks) EXPECT_FALSE(b->GeneratedInf && b->SubLevel == one);
  // Infinite enter: the Ref at (0, 3) is enter block 0 of level 0, and not its exit block.
  Block* enter = root->GetBlock(0, 3);
  ASSERT_EQ(root->infEnterBlocks.size(), 1u);
  EXPECT_EQ(root->infEnterBlocks[0], enter);
  EXPECT_TRUE(enter->IsSomeInfEnterBlock);
  EXPECT_EQ(Log::Count("Non-exit block marked as inf enter block"), 1);
  // The floating one lies at the centre of a 7x7 zone.
  Block* floating = one->BlocksWithThisAsTheirSubLevel[3];
  ASSERT_NE(floating->OuterLevel, nullptr);
  EXPECT_TRUE(floating->OuterLevel->InfZone);
  EXPECT_EQ(floating->xpos, 3);
  EXPECT_EQ(floating->ypos, 3);
  EXPECT_EQ(root->GetBlock(4, 0), nullptr);
}

TEST_F(LoadLevelTest, SpecialEffectsOfTheLoader) {
  const std::string text = Text(std::string(kRoot) + kPlayer +
                                "\tBlock 0 4 1 3 3 0.6 0.8 1 1 0 0 0 0 0 0 6\n"   // in no level, Area_Intro
                                "\tBlock 1 4 2 3 3 0.6 0.8 1 1 0 0 0 0 0 1 11\n"  // floating, in no level
                                "\tBlock 2 4 3 3 3 0.6 0.8 1 1 0 0 0 0 0 1 12\n"  // floating, focus block
                                "\tRef 3 4 0 0 0 0 0 0 0 0 0 0 0 0 10\n"          // floats until unlocked
                                "\tBlock 4 4 5 1 1 0.1 0.8 1 1 1 0 0 0 0 0 14\n"  // locked
                                "\tRef 4 3 5 0 0 0 0 0 0 0 0 0 0 0 14\n"          // locked too
                                "Block 0 0 4 3 3 0.4 0.8 1 1 0 0 0 0 0 0 9\n");   // top level, in a zone
  Load(text);
  Block* intro = ByID(1)->GetExitBlock();
  EXPECT_EQ(intro->OuterLevel, nullptr);
  EXPECT_EQ(ByID(1)->hubAreaName, "Area_Intro");
  EXPECT_EQ(ByID(2)->GetExitBlock()->OuterLevel, nullptr);
  Block* focus = ByID(3)->GetExitBlock();
  EXPECT_TRUE(World::LevelIsInfZone(focus->OuterLevel));
  EXPECT_EQ(Draw::MultiplePlayerFocusBlock, focus);
  EXPECT_EQ(ByID(0)->GetBlock(3, 4), nullptr);
  Block* zoned = ByID(4)->GetExitBlock();
  EXPECT_TRUE(World::LevelIsInfZone(zoned->OuterLevel));
  EXPECT_EQ(zoned->xpos, 3);
  EXPECT_TRUE(ByID(0)->GetBlock(4, 4)->Locked);
  EXPECT_TRUE(ByID(0)->GetBlock(4, 3)->Locked);
  EXPECT_FALSE(zoned->Locked);

  SaveFile::Current.UnlockPuzzles = true;
  Load(text);
  EXPECT_NE(ByID(0)->GetBlock(3, 4), nullptr);
}

TEST_F(LoadLevelTest, FloorItemsAndSigns) {
  const std::string text = Text(std::string(kRoot) + kPlayer +
                                "\tFloor 0 0 Info one_two\\nthree_four\n"
                                "\tFloor 3 4 Info back\\\\slash\n"
                                "\tFloor 1 0 FastTravel\n"
                                "\tFloor 2 0 Smile\n"
                                "\tFloor 3 0 Portal first_puzzle\n"
                                "\tFloor 4 0 Trampoline\n"
                                "\tFloor 0 4 Info Sign_100Percent\n"
                                "\tFloor 1 4 Info Sign_Congratulations\n"
                                "\tFloor 2 4 Info Sign_Hello\n");
  Load(text);
  Level* root = ByID(0);
  Floor* sign = root->GetFloor(0, 0);
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->info, "one two\nthree four");
  EXPECT_EQ(root->GetFloor(3, 4)->info, "back\\slash");
  EXPECT_FALSE(sign->localizeInfo);
  ASSERT_EQ(World::fastTravelFloors.size(), 1u);
  EXPECT_EQ(World::fastTravelFloors[0], root->GetFloor(1, 0));
  EXPECT_EQ(root->GetFloor(2, 0), nullptr);  // only once every puzzle is won
  Floor* portal = root->GetFloor(3, 0);
  ASSERT_NE(portal, nullptr);
  EXPECT_EQ(portal->Type, Floor::FloorType::LevelPortal);
  EXPECT_EQ(portal->SceneName, "first_puzzle");
  EXPECT_FALSE(portal->Won);
  EXPECT_EQ(root->GetFloor(4, 0), nullptr);
  ASSERT_EQ(Log::Count("Unrecognized floor type: Trampoline", 1), 1);
  for (const auto& l : Log::captured)
    if (l.text.find("Trampoline") != std::string::npos) { EXPECT_EQ(l.line, 10); }
  // In a custom level every sign is shown as written.
  EXPECT_NE(root->GetFloor(0, 4), nullptr);

  // Outside custom levels signs are localization keys, two of them only for a complete save.
  Load(text, "some_puzzle");
  root = ByID(0);
  EXPECT_TRUE(root->GetFloor(0, 0)->localizeInfo);
  EXPECT_EQ(root->GetFloor(0, 4), nullptr);
  EXPECT_EQ(root->GetFloor(1, 4), nullptr);
  ASSERT_NE(root->GetFloor(2, 4), nullptr);
  EXPECT_EQ(root->GetFloor(2, 4)->info, "Sign_Hello");

  for (const auto& name : Hub::puzzleNamesSorted) SaveFile::Current.LevelWon[name] = true;
  SaveFile::Current.NexusUnlocked = true;
  Load(text, "some_puzzle");
  root = ByID(0);
  ASSERT_NE(root->GetFloor(0, 4), nullptr);
  EXPECT_TRUE(root->GetFloor(0, 4)->hundredPercent);
  EXPECT_TRUE(root->GetFloor(0, 4)->star);
  ASSERT_NE(root->GetFloor(1, 4), nullptr);
  EXPECT_TRUE(root->GetFloor(1, 4)->star);
  EXPECT_NE(root->GetFloor(2, 0), nullptr);
  EXPECT_TRUE(root->GetFloor(3, 0)->Won);
}

TEST_F(LoadLevelTest, RandomizedModeMovesEveryOddLevel) {
  SaveFile::Current.Randomize = true;
  // Two walls at one corner of a 5x7 level: no transform but the identity leaves them there.
  const std::string text = Text("Block 0 0 0 5 7 0 0 0.8 1 0 0 0 0 0 0 0\n"
                                "\tWall 0 0 0 0 0\n"
                                "\tWall 1 0 0 0 0\n"
                                "\tBlock 2 3 1 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0\n");
  bool sawQuarterTurn = false;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    Random::Seed(seed);
    Load(text);
    Level* level = ByID(0);
    ASSERT_TRUE(LoadLevel::transformFlipH || LoadLevel::transformRotation != 0);
    bool quarter = LoadLevel::transformRotation % 2 == 1;
    sawQuarterTurn |= quarter;
    EXPECT_EQ(level->width, quarter ? 7 : 5);
    EXPECT_EQ(level->height, quarter ? 5 : 7);
    std::vector<std::pair<int, int>> walls;
    for (Block* b : level->blockList)
      if (b->IsWall()) walls.push_back({b->xpos, b->ypos});
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_NE(walls, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    EXPECT_EQ(std::abs(walls[0].first - walls[1].first) + std::abs(walls[0].second - walls[1].second), 1);
    // The centre stays the centre.
    ASSERT_NE(level->GetBlock(quarter ? 3 : 2, quarter ? 2 : 3), nullptr);
  }
  EXPECT_TRUE(sawQuarterTurn);

  // A flipped box allows only half turns; an even side leaves the cells as written.
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    Random::Seed(seed);
    Load(Text("Block 0 0 0 5 7 0 0 0.8 1 0 0 0 0 1 0 0\n"));
    EXPECT_EQ(LoadLevel::transformRotation % 2, 0);
  }
  Load(Text("Block 0 0 0 5 6 0 0 0.8 1 0 0 0 0 0 0 0\n\tWall 0 0 0 0 0\n"));
  EXPECT_TRUE(LoadLevel::randomize);
  EXPECT_NE(ByID(0)->GetBlock(0, 0), nullptr);
  EXPECT_EQ(ByID(0)->width, 5);
}

TEST_F(LoadLevelTest, FailsafeLogsAndGoesToTheHub) {
  World::currentLevelName = "custom_level";
  EXPECT_TRUE(LoadLevel::LoadWithFailsafe(Text(std::string(kRoot) + kPlayer)));
  EXPECT_LE(PauseMenu::CLErrorT, Time::time);

  World::currentLevelName = "custom_level";
  EXPECT_FALSE(LoadLevel::LoadWithFailsafe(Text(std::string(kRoot) + "\tWall 1 1 0 0 zero\n")));
  EXPECT_EQ(World::currentLevelName, "hub");
  EXPECT_GT(PauseMenu::CLErrorT, Time::time);
  bool found = false;
  for (const auto& l : Log::captured)
    if (l.level == 2 && l.text.rfind("Exception when loading level: Unable to parse int: zero", 0) == 0) {
      found = true;
      EXPECT_EQ(l.line, 4);
    }
  EXPECT_TRUE(found);
  for (Block* b : World::blocks) EXPECT_FALSE(b->OuterLevel && b->OuterLevel->width == 5 && b->OuterLevel->hubAreaName.empty());
}

TEST_F(LoadLevelTest, HubFieldsAndAreaChecks) {
  Load(Text("Block 0 0 0 9 9 0 0 0.8 1 0 0 0 0 0 0 0\n"
            "\tBlock 4 2 1 5 5 0.6 0.8 1 1 0 0 0 0 0 0 0\n"       // an area without a name
            "\t\tBlock 2 2 5 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0\n"
            "\t\tWall 0 0 0 0 0 first_puzzle\n"
            "\t\tWall 1 0 0 0 0 _\n"
            "\tRef 6 6 2 1 0 0 0 0 0 0 0 0 0 0 0 Area_Named\n"
            "Block 0 0 2 3 3 0.4 0.8 1 1 0 0 0 0 0 0 0\n"),
       "hub");
  Level* area = ByID(1);
  EXPECT_EQ(area->tempFTXpos, 4);
  EXPECT_EQ(area->tempFTYpos, 2);
  EXPECT_EQ(area->GetBlock(0, 0)->unlockerScene, "first_puzzle");
  EXPECT_EQ(area->GetBlock(1, 0)->unlockerScene, "");
  EXPECT_EQ(ByID(2)->hubAreaName, "Area_Named");
  EXPECT_EQ(ByID(2)->indexDisplayName, "Area_Named");
  EXPECT_EQ(Log::Count("Level has improperly set hub area name: "), 1);
  EXPECT_TRUE(World::FirstFrameInHub);

  // Outside the hub the unlocker field is not read.
  Load(Text(std::string(kRoot) + kPlayer + "\tWall 0 0 0 0 0\n"));
  EXPECT_EQ(ByID(0)->GetBlock(0, 0)->unlockerScene, "");
}
