/*
 * Checks the table of achievements on its own, then the awards that real wins bring. For the
 * latter, recorded solutions are played through the scripted game, and each win must reach the
 * save before the awards are looked at. Achievements, the current save and the hub's puzzle data
 * are shared static state, so the tests reset or restore what they change.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "ui/Achievements.h"
#include "ui/SaveFile.h"
#include "../support/DataRows.h"

namespace {

TEST(Achievements, InitGivesTheTwentyTwoNamesUnachievedAndAchieveMarksOnlyItsOwn) {
  Log::echo = false;
  Achievements::Init();
  std::set<std::string> names(Achievements::achNames.begin(), Achievements::achNames.end());
  // The set drops duplicates, so 22 here means that the names are all different.
  EXPECT_EQ(names.size(), 22u);
  EXPECT_EQ(Achievements::achs.size(), 22u);
  for (const char* name : Achievements::achNames) EXPECT_FALSE(Achievements::IsAchieved(name)) << name;

  Achievements::Achieve("ACH_TIDY");
  // Achieving the same name twice must be harmless.
  Achievements::Achieve("ACH_TIDY");
  for (const char* name : Achievements::achNames)
    EXPECT_EQ(Achievements::IsAchieved(name), std::string(name) == "ACH_TIDY") << name;

  // A name that is not an achievement adds nothing.
  Log::Clear();
  Achievements::Achieve("ACH_NOT_A_THING");
  EXPECT_EQ(Achievements::achs.size(), 22u);
  // The log was cleared just before, so an entry here comes from the unknown name.
  EXPECT_FALSE(Log::captured.empty());

  Achievements::Init();  // a new start forgets everything
  EXPECT_FALSE(Achievements::IsAchieved("ACH_TIDY"));
}

// Plays a shipped puzzle's recorded solution and waits for the win to complete.
void Win(const std::string& name, const std::string& solution) {
  std::string err;
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(ScriptedRun::Open(name, err)) << err;
  ScriptedRun::Settle();
  ASSERT_TRUE(ScriptedRun::Play(solution + "______", err)) << err;
  ASSERT_TRUE(SaveFile::IsLevelWon(name)) << name;
}

TEST(Achievements, WinsAwardTheHardnessAndGroupAchievements) {
  ScriptedRun::Begin("");
  Log::echo = false;
  SaveFile::writesEnabled = false;

  // The oblong group as shipped: its last puzzle completes it, and a challenge among them
  // brings the challenge award.
  std::vector<std::string> oblong;
  bool challenge = false;
  // A row holds the group's name, then its puzzles.
  for (const auto& row : data::Rows("achievement_groups"))
    if (row[0] == "Oblong") oblong.assign(row.begin() + 1, row.end());
  ASSERT_GE(oblong.size(), 2u) << "a group of one would teach nothing here";
  std::map<std::string, std::string> solutions;
  for (const auto& row : data::Rows("solutions"))
    if (row.size() == 2) solutions[row[0]] = row[1];
  for (size_t i = 0; i < oblong.size(); ++i) {
    // Checked before every win, so the award can come only from the last one.
    EXPECT_FALSE(Achievements::IsAchieved("ACH_OBLONG")) << "before " << oblong[i];
    ASSERT_TRUE(solutions.count(oblong[i])) << oblong[i];
    Win(oblong[i], solutions[oblong[i]]);
    challenge = challenge || Hub::puzzleData[oblong[i]].hard == 1;
  }
  EXPECT_TRUE(Achievements::IsAchieved("ACH_OBLONG"));
  EXPECT_FALSE(Achievements::IsAchieved("ACH_EVEN"));
  EXPECT_FALSE(Achievements::IsAchieved("ACH_100_PERCENT"));
  EXPECT_FALSE(Achievements::IsAchieved("ACH_200_SOLVED"));
  // Follows the shipped data: expected only if one of the group's puzzles has hard == 1.
  EXPECT_EQ(Achievements::IsAchieved("ACH_CHALLENGE_PUZZLE"), challenge);
  EXPECT_FALSE(Achievements::IsAchieved("ACH_SIDE_PUZZLE"));

  struct Case {
    int hard;
    const char* awarded;
  } cases[] = {{1, "ACH_CHALLENGE_PUZZLE"}, {2, "ACH_SIDE_PUZZLE"}};
  for (const Case& c : cases) {
    Achievements::Init();
    // With an empty save the puzzle counts as not yet won, so each round wins it anew.
    SaveFile::Current = SaveFile::SaveData{};
    int was = Hub::puzzleData["first_puzzle"].hard;
    Hub::puzzleData["first_puzzle"].hard = c.hard;
    Win("first_puzzle", "URRDRUD");
    // Reached even if Win fails, since its ASSERTs return only from Win; the shared puzzle data is
    // restored either way.
    Hub::puzzleData["first_puzzle"].hard = was;
    EXPECT_TRUE(Achievements::IsAchieved(c.awarded)) << c.hard;
    // The two bools add up to 1 only if exactly one award was given, so the other kind stayed out.
    EXPECT_EQ(Achievements::IsAchieved("ACH_CHALLENGE_PUZZLE") + Achievements::IsAchieved("ACH_SIDE_PUZZLE"), 1);
  }
  SaveFile::Current = SaveFile::SaveData{};
}

}  // namespace
