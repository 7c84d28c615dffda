// The search plays plain moves (a walk, or a push of solid boxes inside one room) without
// the full rules. From every position of walks through random levels of every theme and
// through the shipped puzzles, each key it plays that way must give exactly what the full
// rules give: the same places of every block, the same win, or nothing moved when it says
// the move is blocked; and taking the move back must give the position before.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "movement/Movement.h"
#include "platform/Files.h"
#include "solver/Generator.h"
#include "solver/Solver.h"
#include "solver/SolverInternal.h"
#include "../support/Sweep.h"
#include "../support/CustomLevel.h"

namespace {

const int kDirs[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

struct Tally {
  int moved = 0, blocked = 0, unknown = 0;
};

// Walks `steps` keys from the loaded level's position (the keys of `keys` first, then at
// random), checking every key at every position on the way.
void WalkAndCompare(const std::string& label, const std::string& keys, int steps, uint64_t& rng, Tally& tally) {
  SolverInternal::PlainMoves plain;
  plain.Init();
  Movement::Searching = true;
  for (int i = 0; i < steps && !World::playerBlocks.empty(); ++i) {
    const Solver::State at = Solver::Capture();
    for (int d = 0; d < 4; ++d) {
      Solver::Restore(at);
      const int dx = kDirs[d][0], dy = kDirs[d][1];
      const auto r = plain.Try(dx, dy);
      if (r == SolverInternal::PlainMoves::Unknown) {
        ++tally.unknown;
        ASSERT_EQ(Solver::Capture(), at) << label << ": a move left to the full rules changed the world";
        continue;
      }
      Solver::State plainNext = at;
      bool plainWon = false;
      if (r == SolverInternal::PlainMoves::Moved) {
        ++tally.moved;
        plainNext = Solver::Capture();
        plainWon = World::Winning;
        plain.Undo();
        ASSERT_EQ(Solver::Capture(), at) << label << ": taking back key " << d << " at step " << i;
        Solver::Restore(at);
      } else {
        ++tally.blocked;
      }
      const bool moved = Solver::Step(dx, dy);
      ASSERT_EQ(moved, r == SolverInternal::PlainMoves::Moved) << label << ": key " << d << " at step " << i;
      ASSERT_EQ(Solver::Capture(), plainNext) << label << ": key " << d << " at step " << i;
      if (moved) {
        ASSERT_EQ(World::Winning, plainWon) << label << ": key " << d << " at step " << i;
      }
    }
    Solver::Restore(at);
    rng = rng * 6364136223846793005ull + 1442695040888963407ull;
    int d = (int)((rng >> 33) % 4);
    if ((size_t)i < keys.size()) d = keys[(size_t)i] == 'U' ? 0 : keys[(size_t)i] == 'D' ? 1 : keys[(size_t)i] == 'L' ? 2 : 3;
    Solver::Step(kDirs[d][0], kDirs[d][1]);
  }
  Movement::Searching = false;
}

bool LoadText(const std::string& text) { return custom::TryLoadText(text); }

}  // namespace

TEST(PlainMoves, AgreeWithTheFullRulesOnRandomLevelsOfEveryTheme) {
  uint64_t rng = 4711;
  Tally tally;
  const int perTheme = sweep::kSanitized ? 3 : 12;
  for (const std::string& theme : Generator::Themes())
    for (int i = 0; i < perTheme; ++i) {
      std::string text = Generator::RandomLevel(rng, theme, 5 + i % 3, 4 + i % 3);
      if (i % 3 == 1 && text.find("attempt_order") == std::string::npos)
        text.insert(text.find('\n') + 1, "attempt_order enter,eat,push,possess\n");
      if (!LoadText(text)) continue;
      WalkAndCompare(theme + " #" + std::to_string(i) + "\n" + text, "", 40, rng, tally);
      if (HasFatalFailure()) return;
    }
  std::printf("plain moves %d, blocked %d, left to the full rules %d\n", tally.moved, tally.blocked, tally.unknown);
  EXPECT_GT(tally.moved, 500);
  EXPECT_GT(tally.blocked, 100);
  EXPECT_GT(tally.unknown, 100) << "some moves are the full rules' alone";
}

TEST(PlainMoves, AgreeWithTheFullRulesOnTheShippedPuzzles) {
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  std::string list;
  ASSERT_TRUE(Files::ReadResource("solutions", list));
  std::istringstream in(list);
  uint64_t rng = 99;
  Tally tally;
  std::string name, keys;
  int puzzles = 0;
  while (in >> name >> keys) {
    ScriptedRun::Begin("");
    Log::echo = false;
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open(name, err)) << err;
    ScriptedRun::Settle();
    // All but the last key of the recorded solution, then at random.
    WalkAndCompare(name, keys.substr(0, keys.size() - 1), (int)keys.size() + 20, rng, tally);
    if (HasFatalFailure()) return;
    ++puzzles;
  }
  std::printf("%d puzzles: plain moves %d, blocked %d, left to the full rules %d\n", puzzles, tally.moved, tally.blocked,
              tally.unknown);
  EXPECT_GE(puzzles, 8);
  EXPECT_GT(tally.moved, 1000);
  EXPECT_GT(tally.blocked, 100);
}
