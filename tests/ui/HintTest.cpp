#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "platform/Files.h"
#include "render/Draw.h"
#include "solver/Solver.h"
#include "turns/UndoManager.h"
#include "ui/Hint.h"
#include "../support/CustomLevel.h"
#include "../support/Sweep.h"

namespace {

// The box sits in a corner: it can never reach its target.
const char* kDead = R"(version 4
#
Block 0 0 0 4 4 0 0 0.8 1 0 0 0 0 0 0 0
	Block 0 0 1 3 3 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 2 2 2 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0
	Floor 3 3 Button
	Floor 1 1 PlayerButton
)";

void Play(const std::string& seq) {
  std::string err;
  ASSERT_TRUE(ScriptedRun::Play(seq, err)) << err;
}

// The dump without its hint line: what the player can see and keep.
std::string World() {
  std::string out, line;
  std::istringstream in(ScriptedRun::Dump());
  while (std::getline(in, line))
    if (line.rfind("hint ", 0) != 0) out += line + "\n";
  return out;
}

TEST(Hint, AnswersWithTheFirstMoveOfAShortestSolutionOrSaysWhyNot) {
  struct Case {
    const char* text;
    long long budget;
    const char* answer;
  } cases[] = {
      {custom::kWalkAround, 100000, "L"},  // left, then down, round the box: the only shortest start
      {kDead, 100000, "none"},
      {custom::kWalkAround, 5, "unknown"},
  };
  const long long budget = Hint::maxPositions;
  for (const Case& c : cases) {
    custom::LoadText(c.text);
    Hint::maxPositions = c.budget;
    EXPECT_EQ(Hint::DumpWord(), "-");
    std::string before = World();
    Play("h");
    EXPECT_EQ(Hint::DumpWord(), c.answer) << c.text;
    EXPECT_EQ(World(), before) << "asking moved something";
  }
  Hint::maxPositions = budget;
}

TEST(Hint, LeavesHistoryAndCountersAloneAndIsForgottenAfterTheNextMove) {
  custom::LoadText(custom::kWalkAround);
  Play("LL");
  size_t past = UndoManager::past.size();
  int moves = World::MoveCount;
  Play("h");
  EXPECT_EQ(Hint::DumpWord(), "D");
  EXPECT_EQ(UndoManager::past.size(), past);
  EXPECT_EQ(World::MoveCount, moves);
  Play("z");  // undo works on the player's own history
  EXPECT_EQ(Hint::DumpWord(), "-");
  Play("h");
  EXPECT_EQ(Hint::DumpWord(), "L");
  Play("D");  // the box goes down against the edge: lost
  EXPECT_EQ(Hint::DumpWord(), "-");
  Play("h");
  EXPECT_EQ(Hint::DumpWord(), "none");
  Play("R");
  EXPECT_EQ(Hint::DumpWord(), "-");

  // Right after walking into the edge of the room the player rests in its bump: the hint
  // still comes.
  custom::LoadText(custom::kWalkAround);
  Play("UU");
  Play("h");
  EXPECT_EQ(Hint::DumpWord().size(), 1u) << Hint::DumpWord();
}

TEST(Hint, ThinksInSlicesAcrossFramesAndAMoveStopsTheSearch) {
  ScriptedRun::Begin("");
  Log::echo = false;
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open("packing", err)) << err;
  ScriptedRun::Settle();
  Play("L");  // off the recorded solution: the hint has to think
  ASSERT_EQ(World::MoveCount, 1);
  Hint::Request();
  ScriptedRun::Frame();
  EXPECT_TRUE(Hint::Searching());  // one frame is not enough for this puzzle
  ASSERT_TRUE(ScriptedRun::Press('U', err)) << err;
  ScriptedRun::Frame();
  EXPECT_FALSE(Hint::Searching());
  EXPECT_EQ(Hint::DumpWord(), "-");
  ScriptedRun::Settle();
  EXPECT_EQ(World::MoveCount, 2);
}

// Along a shipped puzzle's proved solution the hint answers on the frame that asks, with
// the solution's next key; off it, or on a level text other than the proved one, it thinks.
TEST(Hint, AnswersAtOnceAlongTheProvedSolution) {
  ScriptedRun::Begin("");
  Log::echo = false;
  std::string text, err;
  ASSERT_TRUE(Files::ReadResource("solutions", text));
  std::map<std::string, std::string> recorded;
  std::istringstream in(text);
  for (std::string name, keys; in >> name >> keys;) recorded[name] = keys;
  // packing's solution walks back over a cell it left (UUD...); big_shift is long; in
  // hall_of_mirrors and mirror_maze the view is mirrored on the way.
  int mirrored = 0;
  for (const std::string name : {"packing", "big_shift", "hall_of_mirrors", "mirror_maze"}) {
    const std::string& keys = recorded[name];
    ASSERT_FALSE(keys.empty()) << name;
    ASSERT_TRUE(ScriptedRun::Open(name, err)) << err;
    ScriptedRun::Settle();
    for (size_t i = 0; i < keys.size(); ++i) {
      mirrored += Draw::FlipH;
      const std::string before = World();
      Hint::Request();
      ASSERT_EQ(Hint::DumpWord(), std::string(1, keys[i])) << name << " at move " << i;
      EXPECT_EQ(World(), before) << name << ": asking moved something";
      Play(std::string(1, keys[i]));
    }
    EXPECT_TRUE(World::Winning) << name;
  }
  EXPECT_GT(mirrored, 0) << "no position of the fixture has a mirrored view";

  // After an undo back onto the path it answers at once again.
  ASSERT_TRUE(ScriptedRun::Open("packing", err)) << err;
  ScriptedRun::Settle();
  Play("UUL");
  Hint::Request();
  EXPECT_TRUE(Hint::Searching());
  Play("z");
  Hint::Request();
  EXPECT_EQ(Hint::DumpWord(), "D");

  // The same puzzle from a text the proof is not for (one more line): the hint thinks.
  std::string level;
  ASSERT_TRUE(Files::ReadResource("levels/packing", level));
  ASSERT_TRUE(ScriptedRun::Open("packing", err)) << err;
  LoadLevel::Load(level + "\n");
  ScriptedRun::Settle();
  ASSERT_EQ(World::currentLevelName, "packing");
  Hint::Request();
  EXPECT_TRUE(Hint::Searching());
  Play("h");  // and its answer is still a shortest start
  EXPECT_EQ(Hint::DumpWord(), "U");
}

// Every shipped puzzle, at its start: the hint's move is followed by a solution one move
// shorter than the puzzle's shortest.
TEST(Hint, OnEveryShippedPuzzleStartsAShortestSolution) {
  ScriptedRun::Begin("");
  std::string text;
  ASSERT_TRUE(Files::ReadResource("solutions", text));
  std::istringstream in(text);
  // The stored proofs say how many positions each puzzle's search needs.
  std::map<std::string, long long> proofPositions;
  std::string proofs;
  ASSERT_TRUE(Files::ReadResource("proofs", proofs));
  std::istringstream pin(proofs);
  for (std::string line; std::getline(pin, line);) {
    std::istringstream ls(line);
    std::string n, hash;
    int length = 0;
    long long positions = 0;
    if (line.empty() || line[0] == '#' || !(ls >> n >> hash >> length >> positions)) continue;
    proofPositions[n] = positions;
  }
  // Searches past the cheap ones take seconds each; those puzzles are proven by the stored
  // proofs, and the hint on them runs the same search. Under the sanitizers, where every
  // search is many times slower, a bigger search only repeats the same code.
  const long long cheap = sweep::kSanitized ? 20000 : 100000;
  std::vector<std::string> names;
  for (std::string name, solution; in >> name >> solution;) {
    auto proof = proofPositions.find(name);
    if (proof == proofPositions.end() || proof->second <= cheap) names.push_back(name);
  }
  const std::vector<std::string> taken = sweep::Take(names);
  for (const auto& name : taken) {
    ScriptedRun::Begin("");
    Log::echo = false;
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open(name, err)) << err;
    ScriptedRun::Settle();
    Solver::Result whole = Solver::Solve(2000000);
    ASSERT_TRUE(whole.solved) << name;
    Play("h");
    std::string hint = Hint::DumpWord();
    ASSERT_EQ(hint.size(), 1u) << name << " " << hint;
    Play(hint);
    if (whole.solution.size() == 1) {
      EXPECT_TRUE(World::Winning) << name;
    } else {
      Solver::Result rest = Solver::Solve(2000000);
      ASSERT_TRUE(rest.solved) << name;
      EXPECT_EQ(rest.solution.size() + 1, whole.solution.size()) << name << " hint " << hint;
    }
  }
  EXPECT_GE(taken.size(), sweep::kSanitized ? 10u : 20u);
}

}  // namespace
