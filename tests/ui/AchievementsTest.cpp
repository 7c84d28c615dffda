#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "ui/Achievements.h"
#include "ui/SaveFile.h"

namespace {

TEST(Achievements, InitGivesTheTwentyTwoNamesUnachievedAndAchieveMarksOnlyItsOwn) {
  Log::echo = false;
  Achievements::Init();
  std::set<std::string> names(Achievements::achNames.begin(), Achievements::achNames.end());
  EXPECT_EQ(names.size(), 22u);
  EXPECT_EQ(Achievements::achs.size(), 22u);
  for (const char* name : Achievements::achNames) EXPECT_FALSE(Achievements::IsAchieved(name)) << name;

  Achievements::Achieve("ACH_TIDY");
  Achievements::Achieve("ACH_TIDY");
  for (const char* name : Achievements::achNames)
    EXPECT_EQ(Achievements::IsAchieved(name), std::string(name) == "ACH_TIDY") << name;

  // A name that is not an achievement adds nothing.
  Log::Clear();
  Achievements::Achieve("ACH_NOT_A_THING");
  EXPECT_EQ(Achievements::achs.size(), 22u);
  EXPECT_FALSE(Log::captured.empty());

  Achievements::Init();  // a new start forgets everything
  EXPECT_FALSE(Achievements::IsAchieved("ACH_TIDY"));
}

// Plays a shipped puzzle's recorded solution and waits for the win to complete.
void Win(const std::string& name, const std::string& solution) {
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open(name, err)) << err;
  ScriptedRun::Settle();
  ASSERT_TRUE(ScriptedRun::Play(solution + "______", err)) << err;
  ASSERT_TRUE(SaveFile::IsLevelWon(name)) << name;
}

TEST(Achievements, WinsAwardTheHardnessAndGroupAchievements) {
  ScriptedRun::Begin("");
  Log::echo = false;
  SaveFile::writesEnabled = false;

  Win("packing", "UUDRDRUURULLLLRRRR");  // one of the three puzzles of its group
  EXPECT_FALSE(Achievements::IsAchieved("ACH_OBLONG"));
  Win("knotwork", "ULLURDDRRUUULURRLLLDDDDRDLULLRRRUU");
  EXPECT_FALSE(Achievements::IsAchieved("ACH_OBLONG"));
  Win("single_file", "ULLLURRURDRDLLULDDLDRUUURURR");  // the last one
  EXPECT_TRUE(Achievements::IsAchieved("ACH_OBLONG"));
  EXPECT_FALSE(Achievements::IsAchieved("ACH_EVEN"));
  EXPECT_FALSE(Achievements::IsAchieved("ACH_100_PERCENT"));
  EXPECT_FALSE(Achievements::IsAchieved("ACH_200_SOLVED"));
  EXPECT_TRUE(Achievements::IsAchieved("ACH_CHALLENGE_PUZZLE"));  // knotwork is one
  EXPECT_FALSE(Achievements::IsAchieved("ACH_SIDE_PUZZLE"));

  struct Case {
    int hard;
    const char* awarded;
  } cases[] = {{1, "ACH_CHALLENGE_PUZZLE"}, {2, "ACH_SIDE_PUZZLE"}};
  for (const Case& c : cases) {
    Achievements::Init();
    SaveFile::Current = SaveFile::SaveData{};
    int was = Hub::puzzleData["first_puzzle"].hard;
    Hub::puzzleData["first_puzzle"].hard = c.hard;
    Win("first_puzzle", "URRDRUD");
    Hub::puzzleData["first_puzzle"].hard = was;
    EXPECT_TRUE(Achievements::IsAchieved(c.awarded)) << c.hard;
    EXPECT_EQ(Achievements::IsAchieved("ACH_CHALLENGE_PUZZLE") + Achievements::IsAchieved("ACH_SIDE_PUZZLE"), 1);
  }
  SaveFile::Current = SaveFile::SaveData{};
}

}  // namespace
