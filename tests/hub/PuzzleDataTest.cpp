/*
 * Feeds short texts to the parser of the puzzle tables and checks the tables it fills, the lookups
 * built on them and the messages it stops with. The tables are static members of Hub, so a parse
 * replaces what other tests rely on, and TearDown() loads the shipped data again after each test.
 * Parse() turns a failure into its text, so good and bad input are checked by the same kind of
 * comparison. The last test checks the shipped data itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Util.h"

#include "hub/Hub.h"
#include "platform/Files.h"
#include "ui/SaveFile.h"

namespace {

class PuzzleDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The reload in TearDown() needs the data directory. It is looked up only if nothing has set
    // it before.
    if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  }
  void TearDown() override {
    // The tests mark puzzles as won, and those wins would change group results in later tests.
    SaveFile::Current = SaveFile::SaveData{};
    Hub::LoadPuzzleData();  // the shipped tables for the tests that follow
  }
  // The failure's text, or "ok".
  static std::string Parse(const std::string& data, const std::string& lines = "", const std::string& palettes = "",
                           const std::string& groups = "", const std::string& show = "0") {
    // Only runtime errors become text. Any other exception passes through and fails the test.
    try {
      Hub::ParsePuzzleData(data, lines, palettes, groups, show);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "ok";
  }
};

// The sample mixes both kinds of line end and has an empty line, which must not become a puzzle.
// The label Y is a single character, so nothing is left of it as a reference name.
const char* kPuzzles =
    "alpha 3 2 1 0 0 C12\r\n"
    "beta 4 -1 2 1 1 X7\n"
    "\n"
    "gamma 5 0 0 2 0 Y\n";

}  // namespace

TEST_F(PuzzleDataTest, PuzzlesLinesPalettesAndGroups) {
  // The last text has no newline at its end, because what follows one would be read as a further
  // number. The colour sparkle is unknown and is passed over.
  ASSERT_EQ(Parse(kPuzzles, "alpha gamma 0\nbeta gamma 1\nalpha beta 0\n",
                  "palette\nroot 0.1 0.2 0.3\npalette\nblue 0.6 0.5 0.4\nsparkle 1 1 1\n",
                  "Even alpha beta\nOne\n", "4\n0\n2"),
            "ok");
  const Hub::PuzzleData& a = Hub::puzzleData.at("alpha");
  EXPECT_EQ(a.music, 3);
  EXPECT_EQ(a.musicArea, 2);
  EXPECT_EQ(a.palette, 1);
  EXPECT_EQ(a.referenceName, "12");  // the label without its first character
  EXPECT_TRUE(Hub::puzzleData.at("beta").eyesJump);
  EXPECT_EQ(Hub::puzzleData.at("gamma").referenceName, "");
  EXPECT_EQ(Hub::puzzleNamesSorted, (std::vector<std::string>{"alpha", "beta", "gamma"}));

  // Lines keep the order of the text, so alpha comes before beta. A puzzle that no line leads to
  // still has an entry, with an empty list.
  const auto& toGamma = Hub::puzzleLineRefs.at("gamma").toMe;
  ASSERT_EQ(toGamma.size(), 2u);
  EXPECT_EQ(toGamma[0].from, "alpha");
  EXPECT_EQ(toGamma[1].from, "beta");
  EXPECT_TRUE(toGamma[1].immediate);
  EXPECT_EQ(Hub::puzzleLineRefs.at("alpha").fromMe.size(), 2u);
  EXPECT_TRUE(Hub::puzzleLineRefs.at("alpha").toMe.empty());

  ASSERT_EQ(Hub::palettes.size(), 2u);
  EXPECT_FLOAT_EQ(Hub::palettes[0].root.val, 0.3f);
  // A colour that a palette does not name stays at zero and is not taken over from another
  // palette.
  EXPECT_FLOAT_EQ(Hub::palettes[0].blue.hue, 0);
  EXPECT_FLOAT_EQ(Hub::palettes[1].root.hue, 0);
  EXPECT_FLOAT_EQ(Hub::palettes[1].blue.hue, 0.6f);

  EXPECT_EQ(Hub::showColorIndices, (std::vector<int>{4, 0, 2}));
  EXPECT_EQ(Hub::GetScenePalette("beta"), 2);
  // The hub is not in the puzzle data, so the lookups fall back to palette 0 and to -1 for music.
  EXPECT_EQ(Hub::GetScenePalette("hub"), 0);
  EXPECT_EQ(Hub::GetSceneMusic("gamma"), 5);
  EXPECT_EQ(Hub::GetSceneMusic("hub"), -1);

  EXPECT_TRUE(Hub::AchievementGroupWon("One"));  // an empty group is won
  EXPECT_FALSE(Hub::AchievementGroupWon("Even"));
  SaveFile::Current.LevelWon["alpha"] = true;
  SaveFile::Current.LevelWon["beta"] = true;
  EXPECT_TRUE(Hub::AchievementGroupWon("Even"));
}

TEST_F(PuzzleDataTest, ADuplicateNameKeepsItsLastLineAndBothPlaces) {
  ASSERT_EQ(Parse("alpha 1 0 0 0 0 A1\nbeta 1 0 0 0 0 A2\nalpha 9 0 0 0 0 A3\n"), "ok");
  EXPECT_EQ(Hub::puzzleData.at("alpha").music, 9);
  // The list follows the text and is not sorted by name, so it has three entries where the map has
  // two.
  EXPECT_EQ(Hub::puzzleNamesSorted, (std::vector<std::string>{"alpha", "beta", "alpha"}));
}

TEST_F(PuzzleDataTest, MalformedResourcesStopWithNameAndLine) {
  EXPECT_TRUE(Hub::ParseBool("1"));
  EXPECT_FALSE(Hub::ParseBool("0"));
  EXPECT_THROW(Hub::ParseBool("True"), FormatError);
  struct Case {
    std::string data, lines, palettes, show;
    const char* message;
  } cases[] = {
      {"alpha 1 0 0 0 True A1\n", "", "", "0", "puzzle_data:1: Unable to parse bool: True"},
      {"alpha 1 0 0 0 0\n", "", "", "0", "puzzle_data:1: missing field 7 (reference label)"},
      {"\nalpha x 0 0 0 0 A1\n", "", "", "0", "puzzle_data:2: Unable to parse int: x"},
      {kPuzzles, "alpha delta 0\n", "", "0", "puzzle_lines:1: puzzle delta is not in puzzle_data"},
      {kPuzzles, "alpha beta 2\n", "", "0", "puzzle_lines:1: Unable to parse bool: 2"},
      {kPuzzles, "", "root 0 0 0\npalette\n", "0", "palettes:1: colour root before the first palette line"},
      {kPuzzles, "", "palette\nteal 0.5 half 1\n", "0", "palettes:2: Unable to parse float: half"},
      {kPuzzles, "", "", "1\n2\n", "show_color_indices:3: Unable to parse int: "},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.data, c.lines, c.palettes, "", c.show), c.message);
}

TEST_F(PuzzleDataTest, ShippedDataHasWhatTheGameAsksFor) {
  Hub::LoadPuzzleData();
  EXPECT_TRUE(Hub::puzzleData.count("first_puzzle"));
  EXPECT_GE(Hub::palettes.size(), 10u);
  for (const char* group : {"Even", "Oblong", "Friend", "One", "AppendixCore"})
    EXPECT_TRUE(Hub::achievementGroups.count(group)) << group;
  // Show mode sorts its 2077 tiles by this permutation.
  std::vector<int> sorted = Hub::showColorIndices;
  // A copy is sorted, so the table itself keeps its order.
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted.size(), 2077u);
  // With the size checked first, a match at every place means that each number from 0 to 2076
  // occurs exactly once.
  for (int i = 0; i < 2077; ++i) ASSERT_EQ(sorted[(size_t)i], i);
}
