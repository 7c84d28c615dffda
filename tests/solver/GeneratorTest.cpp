/*
 * Runs the level generator with small fixed limits and checks its candidates from outside: their
 * text, their header figures and their recorded solutions. Each candidate goes through the same
 * path as a custom level: load, settle, solve again, then play the recorded keys until the world
 * reports a win.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "solver/Generator.h"
#include "solver/Solver.h"

namespace {

// Log capture stays on after the return, and the test relies on it later to see the warnings of
// each load.
std::vector<Generator::Candidate> Propose(const std::string& theme, uint32_t seed) {
  ScriptedRun::Begin("");
  Log::echo = false;
  Log::capture = true;
  Generator::Options o;
  o.seed = seed;
  o.count = 2;
  o.theme = theme;
  o.tries = 2;
  o.maxPositions = 3000;
  return Generator::Run(o);
}

}  // namespace

// The same seed gives the same candidates; each loads as a custom level without a warning,
// is won by its recorded solution through the frame loop, and that solution is shortest.
TEST(Generator, CandidatesAreReproducibleLoadableAndWonByTheirSolutions) {
  auto first = Propose("enter", 3);
  auto again = Propose("enter", 3);
  // An ASSERT, since the loop and the theme comparison index into these lists.
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(again.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].text, again[i].text);
    EXPECT_EQ(first[i].solution, again[i].solution);
  }
  auto other = Propose("cycles", 3);
  ASSERT_EQ(other.size(), 2u);
  EXPECT_NE(first[0].text, other[0].text);

  for (const auto* set : {&first, &other}) {
    for (const auto& c : *set) {
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix. Comparing the addresses tells which theme the set was made with.
      EXPECT_EQ(c.text.rfind("@ generated theme " + std::string(set == &first ? "enter" : "cycles") + " seed 3", 0), 0u)
          << c.text;
      EXPECT_NE(c.text.find("length " + std::to_string(c.length) + " pushes " + std::to_string(c.pushes) + " positions "),
                std::string::npos);
      EXPECT_GT(c.pushes, 0);
      EXPECT_LE(c.pushes, c.length);
      // The line break at the end makes sure the text holds the whole solution and not a longer
      // one that begins with it.
      EXPECT_NE(c.text.find("solution " + c.solution + "\n"), std::string::npos);
      ScriptedRun::Begin("");
      // Drops the lines of earlier runs, so the captured ones belong to this load.
      Log::Clear();
      World::currentLevelName = "custom_level";
      ASSERT_NO_THROW(LoadLevel::Load(c.text)) << c.text;
      for (const auto& line : Log::captured) EXPECT_LT(line.level, 1) << line.text << "\n" << c.text;
      ScriptedRun::Settle();
      // Lengths are compared, not keys, as a level can have several shortest solutions. Play
      // follows without a reload, so Solve has to leave the world at its starting position.
      EXPECT_EQ(Solver::Solve(100000).solution.size(), c.solution.size());
      std::string err;
      ASSERT_TRUE(ScriptedRun::Play(c.solution, err)) << err;
      EXPECT_TRUE(World::Winning) << c.solution << "\n" << c.text;
    }
  }
}

TEST(Generator, EveryThemeIsKnownByNameAndUnknownOnesAreNot) {
  // A lower bound, so that new themes can be added without touching the test.
  EXPECT_GE(Generator::Themes().size(), 15u);
  for (const auto& t : Generator::Themes()) EXPECT_TRUE(Generator::KnownTheme(t)) << t;
  EXPECT_TRUE(Generator::KnownTheme("entering"));
  EXPECT_FALSE(Generator::KnownTheme("teleporters"));
}
