// The packed, pruned search against the plainest breadth-first search on the real rules:
// every position a vector of block places, the world restored from it before every step,
// no skipping of presentation. Both must agree on solvability and on the shortest length
// for recursive, mirrored, infinite and multi-player levels, and for many small random
// levels of every generator theme.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "solver/Generator.h"
#include "solver/Solver.h"
#include "../support/Sweep.h"
#include "../support/CustomLevel.h"

namespace {

struct Answer {
  bool solved = false;
  bool finished = false;  // solved, or every position explored
  size_t length = 0;
};

// A position as text, for an ordered map. With `alike` given, the blocks it names are
// written without their numbers and in sorted order, so it does not matter which of them
// stands where.
std::string Key(const Solver::State& s, const std::vector<bool>* alike = nullptr) {
  std::string k = s.cameraFlipH ? "F" : "-";
  std::vector<std::string> merged;
  for (const auto& b : s.blocks) {
    std::string place = std::to_string(b.level) + "," + std::to_string(b.x) + "," + std::to_string(b.y) + "," +
                        std::to_string(b.flipH) + std::to_string(b.isPlayer) + "," + std::to_string(b.playerOrder) + ";";
    if (alike && (size_t)b.index < alike->size() && (*alike)[(size_t)b.index]) merged.push_back(place);
    else k += std::to_string(b.index) + ":" + place;
  }
  std::sort(merged.begin(), merged.end());
  for (const auto& m : merged) k += "=" + m;
  return k;
}

Answer PlainBfs(size_t cap, const std::vector<bool>* alike = nullptr, size_t* positions = nullptr) {
  static const int dirs[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  Solver::State start = Solver::Capture();
  std::map<std::string, size_t> depth{{Key(start, alike), 0}};
  std::deque<Solver::State> queue{start};
  Answer a;
  while (!queue.empty()) {
    Solver::State at = queue.front();
    queue.pop_front();
    size_t d = depth[Key(at, alike)];
    for (const auto& dir : dirs) {
      Solver::Restore(at);
      if (!Solver::Step(dir[0], dir[1])) continue;
      Solver::State next = Solver::Capture();
      std::string key = Key(next, alike);
      if (depth.count(key)) continue;
      depth[key] = d + 1;
      if (Solver::Won()) {
        Solver::Restore(start);
        return {true, true, d + 1};
      }
      if (depth.size() >= cap) {
        Solver::Restore(start);
        return a;
      }
      queue.push_back(next);
    }
  }
  Solver::Restore(start);
  a.finished = true;
  if (positions) *positions = depth.size();
  return a;
}

bool Load(const std::string& text) { return custom::TryLoadText(text); }

// Compares the two searches on one level text; false when the level did not load.
long long prunedTotal = 0;

void Compare(const std::string& text, const std::string& label, size_t cap, int& compared, int& solved) {
  if (!Load(text)) return;
  Answer plain = PlainBfs(cap);
  if (!plain.finished) return;  // too big to know the truth cheaply
  ASSERT_TRUE(Load(text));
  Solver::Limits limits;
  limits.maxPositions = (long long)cap * 4;
  Solver::Result r = Solver::Solve(limits);
  prunedTotal += r.pruned;
  ++compared;
  EXPECT_EQ(r.solved, plain.solved) << label << ": " << r.reason << "\n" << text;
  if (r.solved && plain.solved) {
    ++solved;
    EXPECT_EQ(r.solution.size(), plain.length) << label << ": " << r.solution << "\n" << text;
    // The answer is typed on keys through the frame loop and wins.
    ASSERT_TRUE(Load(text));
    std::string err;
    ASSERT_TRUE(ScriptedRun::Play(r.solution, err)) << err;
    EXPECT_TRUE(World::Winning) << label << ": " << r.solution << " does not win\n" << text;
  }
}

struct Fixture {
  const char* name;
  const char* text;
};

// Small levels, one idea each.
const Fixture kFixtures[] = {
    {"nested box to enter", R"(version 4
#
Block 0 0 0 5 4 0 0 0.8 1 0 0 0 0 0 0 0
	Block 2 1 1 3 3 0.6 0.8 1 1 0 0 0 0 0 0 0
		Floor 1 1 PlayerButton
	Block 0 1 2 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 3 2 3 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Floor 4 3 Button
)"},
    {"mirrored box", R"(version 4
#
Block 0 0 0 6 3 0 0 0.8 1 0 0 0 0 0 0 0
	Block 1 1 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 3 1 2 3 2 0.6 0.8 1 1 0 0 0 0 1 0 0
		Floor 0 0 PlayerButton
		Floor 2 1 Button
		Block 1 1 3 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
)"},
    {"room inside itself", R"(version 4
#
Block 0 0 0 5 5 0.6 0.8 1 1 0 0 0 0 0 0 0
	Ref 2 2 0 1 0 0 0 0 0 0 0 0 0 0 0
	Block 0 0 2 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Floor 4 4 Button
	Floor 3 4 PlayerButton
	Block 1 3 3 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Wall 3 3 0 0 0
)"},
    {"box inside itself", R"(version 4
#
Block 0 0 0 5 3 0 0 0.8 1 0 0 0 0 0 0 0
	Block 2 1 1 3 3 0.6 0.8 1 1 0 0 0 0 0 0 0
		Ref 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0
		Floor 2 2 PlayerButton
	Block 0 1 2 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
)"},
    {"two players", R"(version 4
#
Block 0 0 0 5 4 0 0 0.8 1 0 0 0 0 0 0 0
	Block 0 0 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 0 3 2 1 1 0.9 1 0.7 1 1 1 0 1 0 0 0
	Wall 2 1 0 0 0
	Wall 2 2 0 0 0
	Block 1 2 3 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Floor 4 0 PlayerButton
	Floor 4 2 PlayerButton
	Floor 3 3 Button
)"},
    {"possession", R"(version 4
#
Block 0 0 0 5 3 0 0 0.8 1 0 0 0 0 0 0 0
	Block 0 1 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 2 1 2 1 1 0.3 0.8 1 1 1 0 1 0 0 0 0
	Block 3 2 3 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Floor 4 1 PlayerButton
	Floor 0 2 Button
)"},
    {"a target's room carried out of the room around it", R"(version 4
#
Block 0 0 0 4 4 0 0 0.8 1 0 0 0 0 0 0 0
	Block 2 2 1 3 3 0.6 0.8 1 1 0 0 0 0 0 0 0
		Block 1 1 2 3 3 0.3 0.8 1 1 0 0 0 0 0 0 0
			Floor 0 1 Button
	Block 0 0 3 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Floor 3 0 PlayerButton
)"},
    {"no eating: corners are dead ends", R"(version 4
attempt_order push,enter
#
Block 0 0 0 6 5 0 0 0.8 1 0 0 0 0 0 0 0
	Wall 0 4 0 0 0
	Wall 5 4 0 0 0
	Wall 0 0 0 0 0
	Wall 5 0 0 0 0
	Block 2 2 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 1 2 2 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 3 1 3 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Wall 1 3 0 0 0
	Wall 4 1 0 0 0
	Floor 4 3 Button
	Floor 2 3 Button
	Floor 0 2 PlayerButton
)"},
};

}  // namespace

TEST(SearchEquivalence, HandMadeLevelsAgreeWithPlainBreadthFirstSearch) {
  int compared = 0, solved = 0;
  prunedTotal = 0;
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    Compare(f.text, f.name, 30000, compared, solved);
  }
  EXPECT_EQ(compared, (int)(sizeof(kFixtures) / sizeof(kFixtures[0])));
  EXPECT_GE(solved, 5);
  EXPECT_GT(prunedTotal, 0) << "the corner fixture has positions to drop";
}

// Random levels of every theme; half of them without eating in the attempt order, where
// the search drops positions with boxes stuck in corners. Under the sanitizers the first
// two of each theme, one of either kind.
TEST(SearchEquivalence, RandomLevelsOfEveryThemeAgreeWithPlainBreadthFirstSearch) {
  int compared = 0, solved = 0;
  prunedTotal = 0;
  uint64_t rng = 2024;
  const int perTheme = sweep::kSanitized ? 2 : 6;
  for (const std::string& theme : Generator::Themes()) {
    for (int i = 0; i < perTheme; ++i) {
      std::string text = Generator::RandomLevel(rng, theme, 5 + i % 2, 4 + i % 3);
      if (i % 2 == 1 && text.find("attempt_order") == std::string::npos)
        text.insert(text.find('\n') + 1, "attempt_order push,enter,possess\n");
      Compare(text, theme + " #" + std::to_string(i), 4000, compared, solved);
      if (HasFatalFailure()) return;
    }
  }
  // Most random levels are small enough to be explored whole, and some are solvable.
  EXPECT_GE(compared, (int)Generator::Themes().size() * perTheme / 2);
  EXPECT_GE(solved, sweep::kSanitized ? 3 : 10);
  std::printf("compared %d levels, %d solvable, %lld positions dropped as dead\n", compared, solved, prunedTotal);
}

// Walled rooms of solid boxes without eating, where boxes get stuck in corners often: the
// dropped positions must never hide a shorter solution. Under the sanitizers the first 50.
TEST(SearchEquivalence, RoomsWithStuckBoxesAgreeWithPlainBreadthFirstSearch) {
  int compared = 0, solved = 0;
  prunedTotal = 0;
  long long prunedWhileEating = 0;
  uint64_t rng = 77;
  const int rooms = sweep::kSanitized ? 50 : 150;
  auto next = [&rng](int n) {
    rng = rng * 6364136223846793005ull + 1442695040888963407ull;
    return (int)((rng >> 33) % (uint64_t)n);
  };
  for (int level = 0; level < rooms; ++level) {
    const int w = 6 + next(2), h = 5 + next(2);  // with a wall all round
    std::vector<std::string> cell((size_t)(w * h));
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) cell[(size_t)(x * h + y)] = "W";
    auto freeCell = [&](int& x, int& y) {
      for (int tries = 0; tries < 50; ++tries) {
        x = 1 + next(w - 2);
        y = 1 + next(h - 2);
        if (cell[(size_t)(x * h + y)].empty() || cell[(size_t)(x * h + y)] != "W") return true;
      }
      return false;
    };
    auto place = [&](const std::string& what) {
      for (int tries = 0; tries < 50; ++tries) {
        int x = 1 + next(w - 2), y = 1 + next(h - 2);
        if (!cell[(size_t)(x * h + y)].empty()) continue;
        cell[(size_t)(x * h + y)] = what;
        return;
      }
    };
    // Odd rooms keep eating in the attempt order: their boxes are solid and eat nothing.
    const bool eating = level % 2 == 1;
    std::string text = std::string("version 4\n") + (eating ? "" : "attempt_order push,enter\n") + "#\nBlock 0 0 0 " +
                       std::to_string(w) + " " + std::to_string(h) + " 0 0 0.8 1 0 0 0 0 0 0 0\n";
    int walls = next(3), boxes = 1 + next(2);
    for (int i = 0; i < walls; ++i) place("W");
    place("P");
    for (int i = 0; i < boxes; ++i) place("B");
    int id = 1;
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        const std::string& c = cell[(size_t)(x * h + y)];
        std::string at = std::to_string(x) + " " + std::to_string(y);
        if (c == "W") text += "\tWall " + at + " 0 0 0\n";
        if (c == "P") text += "\tBlock " + at + " " + std::to_string(id++) + " 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n";
        if (c == "B") text += "\tBlock " + at + " " + std::to_string(id++) + " 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0\n";
      }
    std::vector<std::string> floorAt((size_t)(w * h));
    for (int i = 0; i <= boxes; ++i) {
      int x = 0, y = 0;
      if (!freeCell(x, y) || !floorAt[(size_t)(x * h + y)].empty()) continue;
      floorAt[(size_t)(x * h + y)] = "F";
      text += "\tFloor " + std::to_string(x) + " " + std::to_string(y) + (i < boxes ? " Button\n" : " PlayerButton\n");
    }
    const long long before = prunedTotal;
    Compare(text, "room " + std::to_string(level), 20000, compared, solved);
    if (HasFatalFailure()) return;
    if (eating) prunedWhileEating += prunedTotal - before;
  }
  EXPECT_GE(compared, rooms * 4 / 5);
  EXPECT_GE(solved, sweep::kSanitized ? 3 : 10);
  EXPECT_GT(prunedTotal, sweep::kSanitized ? 100 : 300);
  EXPECT_GT(prunedWhileEating, sweep::kSanitized ? 30 : 100) << "solid boxes in corners are dead with eating in the order too";
  std::printf("compared %d rooms, %d solvable, %lld positions dropped as dead\n", compared, solved, prunedTotal);
}

// Three solid boxes alike and one hollow box: the search stores a position once whichever
// of the alike boxes stands where, and keeps the hollow one (and the player) apart. Its
// count is a plain search's whose key sorts the alike boxes' places, and far below the
// count of one that tells them apart.
TEST(SearchEquivalence, AlikeBoxesAreStoredOnceWhicheverStandsWhere) {
  const char* text = R"(version 4
#
Block 0 0 0 5 3 0 0 0.8 1 0 0 0 0 0 0 0
	Block 0 0 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 1 1 2 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 2 1 3 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 3 1 4 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 4 2 5 2 2 0.6 0.8 1 1 0 0 0 0 0 0 0
)";
  ASSERT_TRUE(Load(text));
  std::vector<bool> alike(World::blocks.size());
  int alikeCount = 0;
  for (size_t i = 0; i < World::blocks.size(); ++i) {
    const Block* b = World::blocks[i];
    alike[i] = b->SubLevel && b->SubLevel->FilledWithWalls && b->SubLevel->width == 1 && !b->IsPlayerStart;
    alikeCount += alike[i] ? 1 : 0;
  }
  ASSERT_EQ(alikeCount, 3);
  size_t merged = 0, apart = 0;
  ASSERT_TRUE(PlainBfs(1000000, &alike, &merged).finished);
  ASSERT_TRUE(PlainBfs(1000000, nullptr, &apart).finished);
  Solver::Limits limits;
  limits.prune = false;
  Solver::Result r = Solver::Solve(limits);
  EXPECT_EQ(r.status, Solver::Status::NoSolution) << r.reason;
  EXPECT_EQ(r.statesSeen, (long long)merged);
  EXPECT_GT(apart, merged * 2) << merged;
}
