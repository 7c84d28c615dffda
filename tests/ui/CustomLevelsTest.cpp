#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "platform/Files.h"
#include "ui/PauseMenu.h"
#include "ui/SaveFile.h"

namespace {

const char* kGood = R"(version 4
#
Block 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0
	Block 1 1 1 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 3 1 2 3 3 0.6 0.8 1 1 0 0 0 0 0 0 0
	Floor 3 3 PlayerButton
)";
const char* kBad = R"(version 4
#
Block 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0
	Block 1 1 1 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0
	Wall 7 1 0 0 0
)";

class CustomLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedRun::Begin("");
    Log::echo = false;
    SaveFile::writesEnabled = false;
    root = PauseMenu::RootCustomLevelsDir();
    Files::MakeDirectories(root);
    for (const std::string& name : Files::List(root)) Remove(Files::Join(root, name));
    PauseMenu::CustomLevelSubdirs.clear();
    PauseMenu::Select = 0;
    PauseMenu::CLErrorT = -100;
    World::State = World::WS::Paused;
  }
  static void Remove(const std::string& path) {
    if (Files::IsDirectory(path))
      for (const std::string& name : Files::List(path)) Remove(Files::Join(path, name));
    Files::Delete(path);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::string path = Files::Join(root, rel);
    std::string dir = path.substr(0, path.find_last_of('/'));
    Files::MakeDirectories(dir);
    ASSERT_TRUE(Files::WriteTextAtomic(path, text));
  }
  static std::vector<std::string> Rows() {
    PauseMenu::OptionNames = PauseMenu::BuildCustomLevelsOptions();
    return PauseMenu::OptionNames;
  }
  static void Choose(const std::string& row) {
    Rows();
    for (size_t i = 0; i < PauseMenu::OptionNames.size(); ++i)
      if (PauseMenu::OptionNames[i] == row) {
        PauseMenu::Select = (int)i;
        PauseMenu::CustomLevelsConfirm(row);
        return;
      }
    ADD_FAILURE() << "no row " << row;
  }
  std::string root;
};

using Names = std::vector<std::string>;

TEST_F(CustomLevels, FoldersThenFilesWithoutExtensionsAndParentRowInSubFolders) {
  EXPECT_EQ(Rows(), (Names{"CustomLevelsWebpage", "Back"}));  // an empty root offers the web page
  EXPECT_EQ(PauseMenu::CustomLevelItems.size(), 1u);
  EXPECT_EQ(PauseMenu::CustomLevelDirDisplay, "/");

  Write("level.txt", kGood);
  Write("broken.lvl", kBad);
  Write("zeta/inner.txt", kGood);
  Write("alpha/deeper/x.txt", kGood);
  Write(".level.txt.swp", "junk");
  EXPECT_EQ(Rows(), (Names{"alpha/", "zeta/", "broken", "level", "Back"}));
  EXPECT_TRUE(PauseMenu::CustomLevelItems[0].isdir);
  EXPECT_FALSE(PauseMenu::CustomLevelItems[3].isdir);
  EXPECT_EQ(PauseMenu::CustomLevelItems[3].path, Files::Join(root, "level.txt"));
  EXPECT_FALSE(PauseMenu::CustomLevelItems[4].hasPath);

  Choose("alpha/");
  EXPECT_EQ(PauseMenu::CustomLevelSubdirs, (Names{"alpha"}));
  EXPECT_EQ(PauseMenu::OptionNames, (Names{"../", "deeper/", "Back"}));
  EXPECT_EQ(PauseMenu::Select, 0);
  Choose("deeper/");
  EXPECT_EQ(PauseMenu::CustomLevelDirDisplay, "alpha/deeper/");
  EXPECT_EQ(PauseMenu::OptionNames, (Names{"../", "x", "Back"}));
  Remove(Files::Join(root, "alpha/deeper/x.txt"));
  EXPECT_EQ(Rows(), (Names{"../", "Back"}));  // an empty sub-folder: the parent row and Back
  Choose("../");
  Choose("../");
  EXPECT_TRUE(PauseMenu::CustomLevelSubdirs.empty());
  EXPECT_EQ(PauseMenu::OptionNames.front(), "alpha/");

  // A browsed folder that disappears comes back, empty.
  Choose("zeta/");
  Remove(Files::Join(root, "zeta"));
  EXPECT_EQ(Rows(), (Names{"Back"}));
  EXPECT_TRUE(Files::IsDirectory(Files::Join(root, "zeta")));
}

TEST_F(CustomLevels, TheOpenListPicksUpNewFilesWithinASecondAndKeepsTheSelectionInRange) {
  Write("b.txt", kGood);
  Write("c.txt", kGood);
  Rows();
  PauseMenu::Select = 2;  // "Back"
  Write("a.txt", kGood);
  Time::deltaTime = 1.0f / 60;
  for (int i = 0; i < 59; ++i) PauseMenu::CustomLevelsNavigate();
  EXPECT_EQ(PauseMenu::OptionNames.size(), 3u);
  PauseMenu::CustomLevelsNavigate();
  PauseMenu::CustomLevelsNavigate();
  EXPECT_EQ(PauseMenu::OptionNames, (Names{"a", "b", "c", "Back"}));

  Remove(Files::Join(root, "a.txt"));
  Remove(Files::Join(root, "b.txt"));
  PauseMenu::Select = 3;
  EXPECT_EQ(Rows(), (Names{"c", "Back"}));
  EXPECT_EQ(PauseMenu::Select, 1);  // clamped to the last row
}

TEST_F(CustomLevels, HeldDownStepsOnceThenAfterHalfASecondThenEveryTwentiethWrapping) {
  for (int i = 0; i < 24; ++i) Write("level" + std::to_string(100 + i) + ".txt", kGood);
  ASSERT_EQ(Rows().size(), 25u);
  PauseMenu::Select = 0;
  Time::deltaTime = 1.0f / 60;
  Controls::down = true;
  std::vector<int> stepFrames;
  int last = PauseMenu::Select;
  for (int frame = 0; frame < 60 * 2; ++frame) {
    PauseMenu::CLRefreshT = 0;  // no refresh in the middle of the count
    PauseMenu::CustomLevelsNavigate();
    if (PauseMenu::Select != last) stepFrames.push_back(frame);
    last = PauseMenu::Select;
  }
  Controls::down = false;
  PauseMenu::CustomLevelsNavigate();
  ASSERT_GE(stepFrames.size(), 4u);
  EXPECT_EQ(stepFrames[0], 0);
  EXPECT_EQ(stepFrames[1], 30);
  EXPECT_EQ(stepFrames[2] - stepFrames[1], 3);
  EXPECT_EQ(stepFrames[3] - stepFrames[2], 3);
  // 1 + 1 + 30 steps in two seconds: round the 25 rows once, past the end back to the top.
  EXPECT_EQ(PauseMenu::Select, (int)stepFrames.size() % 25);
  EXPECT_FALSE(PauseMenu::autofireTVertFirstDone);
}

TEST_F(CustomLevels, AGoodFileLoadsAsTheCustomLevelAndABadOneShowsTheCheckersMessage) {
  Write("good.txt", kGood);
  Write("broken.txt", kBad);
  Choose("good");
  EXPECT_EQ(World::currentLevelName, "custom_level");
  EXPECT_EQ(World::lastLoadedCustomLevelName, "good");
  EXPECT_EQ(World::lastLoadedCustomLevelPath, Files::Join(root, "good.txt"));
  EXPECT_EQ(World::State, World::WS::Paused);  // the menu stays open over the level
  EXPECT_LE(PauseMenu::CLErrorT, Time::time);
  EXPECT_NE(PauseMenu::CustomLevelThumbnail(), 0);  // the selected row shows its picture

  Choose("broken");
  EXPECT_TRUE(World::InHub());
  EXPECT_GT(PauseMenu::CLErrorT, Time::time + 1.5);
  EXPECT_EQ(PauseMenu::CLErrorText,
            Files::Join(root, "broken.txt") + ":5: error: Wall at (7, 1) lies outside its level of size 5x5");

  // A version the loader does not read sends the player to the hub too: a failure all the same.
  Write("future.txt", "version 5\n#\n");
  Choose("future");
  EXPECT_GT(PauseMenu::CLErrorT, Time::time + 1.5);
  EXPECT_EQ(PauseMenu::CLErrorText, Files::Join(root, "future.txt") + ":1: error: Unsupported level version 5");

  // A file far larger than any level is refused from its size, before it is read (a sparse
  // gigabyte: it takes no room on the disk).
  Write("huge.txt", "version 4\n#\n");
  std::filesystem::resize_file(Files::Join(root, "huge.txt"), 1ull << 30);
  Choose("huge");
  EXPECT_GT(PauseMenu::CLErrorT, Time::time + 1.5);
  EXPECT_EQ(PauseMenu::CLErrorText, Files::Join(root, "huge.txt") +
                                        ":0: error: Level text of 1073741824 bytes is larger than the limit of 16777216 bytes");
  EXPECT_EQ(PauseMenu::CustomLevelThumbnail(), 0);
}

TEST_F(CustomLevels, WinningALevelFromTheBrowserReloadsItAndBringsTheBrowserBackOnItsRow) {
  Write("a.txt", kGood);
  Write("good.txt", kGood);
  PauseMenu::Menu = PauseMenu::M::CustomLevels;
  Choose("good");
  PauseMenu::Resume();
  std::string err;
  ASSERT_TRUE(ScriptedRun::Play("UURR____", err)) << err;
  EXPECT_EQ(World::State, World::WS::Paused);
  EXPECT_EQ(PauseMenu::Menu, PauseMenu::M::CustomLevels);
  EXPECT_EQ(PauseMenu::SelectedOption(), "good");
  EXPECT_EQ(World::currentLevelName, "custom_level");
  EXPECT_EQ(World::MoveCount, 0);  // the level is fresh again behind the menu
}

}  // namespace
