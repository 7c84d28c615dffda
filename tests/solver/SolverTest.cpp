#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "platform/Files.h"
#include "solver/Solver.h"
#include "solver/SolverInternal.h"
#include "turns/UndoManager.h"
#include "../support/CustomLevel.h"
#include "../support/Sweep.h"

TEST(Solver, FindsAShortestSolutionThatTheGameAccepts) {
  custom::LoadText(custom::kWalkAround);
  Solver::Result r = Solver::Solve(100000);
  ASSERT_TRUE(r.solved) << r.reason;
  // The player at (2, 2) goes left and down to stand left of the box, pushes it twice,
  // then walks to the player target in the top-left corner: nine moves at the least.
  EXPECT_EQ(r.solution.size(), 9u) << r.solution;
  // Replaying it through the frame loop must win.
  custom::LoadText(custom::kWalkAround);
  std::string err;
  ASSERT_TRUE(ScriptedRun::Play(r.solution, err)) << err;
  EXPECT_TRUE(World::Winning) << r.solution;
}

TEST(Solver, LeavesTheWorldAtItsStartAndReportsWhyItFailed) {
  // The box sits in a corner: it can never reach the target.
  custom::LoadText(R"(version 4
#
Block 0 0 0 4 4 0 0 0.8 1 0 0 0 0 0 0 0
	Block 0 0 1 3 3 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 2 2 2 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0
	Floor 3 3 Button
	Floor 1 1 PlayerButton
)");
  Solver::State before = Solver::Capture();
  Solver::Result r = Solver::Solve(100000);
  EXPECT_FALSE(r.solved);
  EXPECT_NE(r.reason.find("no solution"), std::string::npos) << r.reason;
  EXPECT_EQ(Solver::Capture(), before);

  Solver::Result capped = Solver::Solve(3);
  EXPECT_FALSE(capped.solved);
  EXPECT_NE(capped.reason.find("position limit 3 reached"), std::string::npos) << capped.reason;
}

// The hint's way of asking: slices of a few positions between frames. Each slice leaves
// the game's world as it was (places, undo history, move count), and the answer is the
// one a whole search gives.
TEST(Solver, SearchInSlicesLeavesTheGameAsItWasAndAgreesWithAWholeSearch) {
  custom::LoadText(custom::kWalkAround);
  std::string err;
  ASSERT_TRUE(ScriptedRun::Play("U", err)) << err;  // one move in the undo history
  Solver::Result whole = Solver::Solve(100000);
  ASSERT_TRUE(whole.solved) << whole.reason;

  Solver::State before = Solver::Capture();
  size_t undo = UndoManager::past.size();
  int moveCount = World::MoveCount;
  Solver::Search search;
  search.Begin();
  EXPECT_EQ(search.status(), Solver::Status::Running);
  EXPECT_EQ(search.FirstMove(), 0);
  int slices = 0;
  while (search.Advance(3, 0) == Solver::Status::Running) {
    ++slices;
    ASSERT_EQ(Solver::Capture(), before);
    ASSERT_EQ(UndoManager::past.size(), undo);
    ASSERT_EQ(World::MoveCount, moveCount);
  }
  EXPECT_GT(slices, 3);
  Solver::Result r = search.result();
  ASSERT_TRUE(r.solved) << r.reason;
  EXPECT_EQ(r.solution, whole.solution);
  EXPECT_EQ(search.FirstMove(), whole.solution[0]);
  EXPECT_EQ(Solver::Capture(), before);
  // Slices shorter than taking the world takes: each still tries one way out of one
  // position, most end between two ways, and the answer and counts are the same.
  Solver::Search timed;
  timed.Begin();
  int timedSlices = 0;
  while (timed.Advance(0, 1e-9) == Solver::Status::Running) ++timedSlices;
  EXPECT_GT(timedSlices, 10);
  EXPECT_EQ(timed.result().solution, whole.solution);
  EXPECT_EQ(timed.result().statesSeen, whole.statesSeen);
  EXPECT_EQ(timed.result().statesExplored, whole.statesExplored);
  EXPECT_EQ(Solver::Capture(), before);

  // The answer is a shortest solution from where the player stands, not from the start.
  ASSERT_TRUE(ScriptedRun::Play(r.solution, err)) << err;
  EXPECT_TRUE(World::Winning);

  search.Cancel();
  EXPECT_EQ(search.status(), Solver::Status::Idle);
  EXPECT_EQ(search.result().statesSeen, 0);

  // A search whose level was left (another one loaded) gives up instead of answering.
  custom::LoadText(custom::kWalkAround);
  search.Begin();
  ASSERT_EQ(search.Advance(1, 0), Solver::Status::Running);
  custom::LoadText(custom::kWalkAround);
  EXPECT_EQ(search.Advance(0, 0), Solver::Status::Idle);
}

TEST(Solver, StopsAtItsMemoryBound) {
  custom::LoadText(custom::kWalkAround);
  Solver::Limits limits;
  limits.maxBytes = 5000;
  Solver::Result r = Solver::Solve(limits);
  EXPECT_FALSE(r.solved);
  EXPECT_EQ(r.status, Solver::Status::MemoryLimit);
  EXPECT_NE(r.reason.find("memory limit"), std::string::npos) << r.reason;
  EXPECT_LE(r.bytes, limits.maxBytes);
}

// Hostile levels stop at the memory bound with the reason, whatever their shape: a room
// of many boxes (millions of positions) and a cycle of 500 levels that refer to each
// other (thousands of bytes a position, and zones built on the way).
TEST(Solver, HostileLevelsStopAtTheMemoryBound) {
  std::string room = "version 4\n#\nBlock 0 0 0 12 12 0 0 0.8 1 0 0 0 0 0 0 0\n";
  room += "\tBlock 0 0 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n";
  for (int i = 0; i < 8; ++i)
    room += "\tBlock " + std::to_string(2 + i) + " " + std::to_string(3 + (i * 5) % 7) + " " + std::to_string(2 + i) +
            " 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0\n";
  for (int i = 0; i < 8; ++i) room += "\tFloor " + std::to_string(i) + " 11 Button\n";
  room += "\tFloor 11 0 PlayerButton\n";

  std::string cycle = "version 4\n#\n";
  for (int k = 0; k < 500; ++k) {
    cycle += "Block 0 0 " + std::to_string(k) + " 3 3 0.5 0.8 1 1 0 0 0 0 0 0 0\n";
    cycle += "\tRef 1 1 " + std::to_string((k + 1) % 500) + " 1 0 0 0 0 0 0 0 0 0 0 0\n";
    if (k == 0) cycle += "\tBlock 0 0 501 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n\tFloor 2 1 Button\n\tWall 2 1 0 0 0\n";
  }

  for (const std::string* text : {&room, &cycle}) {
    custom::LoadText(*text);
    ASSERT_FALSE(World::playerBlocks.empty());
    Solver::Limits limits;
    limits.maxBytes = 4 << 20;
    Solver::Result r = Solver::Solve(limits);
    EXPECT_EQ(r.status, Solver::Status::MemoryLimit) << r.reason;
    EXPECT_EQ(r.reason, "memory limit 4 MB reached");
    EXPECT_LE(r.bytes, limits.maxBytes);
    EXPECT_GT(r.statesSeen, 100);
  }
}

// Packed positions read back exactly: on every shipped puzzle, a random walk's positions,
// restored in random order, give the same bytes again and a world whose grids agree with
// its blocks (no block left behind in a cell it has moved out of, blocks made for infinite
// zones included).
TEST(Solver, PackedPositionsRoundTripOnEveryShippedPuzzle) {
  ScriptedRun::Begin("");
  std::string list;
  ASSERT_TRUE(Files::ReadResource("solutions", list));
  std::istringstream in(list);
  uint64_t rng = 99;
  auto next = [&rng](int n) {
    rng = rng * 6364136223846793005ull + 1442695040888963407ull;
    return (int)((rng >> 33) % (uint64_t)n);
  };
  std::string name, seq;
  int puzzles = 0;
  while (in >> name >> seq) {
    ScriptedRun::Begin("");
    Log::echo = false;
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open(name, err)) << err;
    ScriptedRun::Settle();
    SolverInternal::Codec codec;
    codec.Init();
    std::vector<std::vector<uint8_t>> seen;
    std::vector<uint8_t> buf;
    static const int dirs[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    // Walk all but the last move of the recorded solution, then at random.
    for (size_t i = 0; i < seq.size() + 30; ++i) {
      int d = next(4);
      if (i + 1 < seq.size()) d = seq[i] == 'U' ? 0 : seq[i] == 'D' ? 1 : seq[i] == 'L' ? 2 : 3;
      Solver::Step(dirs[d][0], dirs[d][1]);
      codec.Encode(buf);
      seen.emplace_back(buf.begin(), buf.begin() + (long)codec.encodedSize);
    }
    for (int k = 0; k < 100; ++k) {
      const auto& want = seen[(size_t)next((int)seen.size())];
      codec.Decode(want.data(), want.size());
      codec.Encode(buf);
      ASSERT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + (long)codec.encodedSize), want) << name;
      for (const Level* l : World::levels)
        for (int x = 0; x < l->width; ++x)
          for (int y = 0; y < l->height; ++y)
            if (const Block* b = l->GetBlock(x, y))
              ASSERT_TRUE(b->OuterLevel == l && b->xpos == x && b->ypos == y)
                  << name << ": a cell of level " << l->index << " holds a block that is elsewhere";
    }
    ++puzzles;
  }
  EXPECT_GE(puzzles, 20);
}

// A whole search shared among processes, one breadth-first layer at a time, gives what one
// process gives: the same shortest solution, the same positions stored, expanded and found
// dead, the same bytes held, and the same limit. Rooms with layers large enough to be
// shared, one won and one that cannot be, and a cycle of levels that refer to each other,
// cut by the position limit.
// One test a level, so that each stays short under the sanitizers.
class SolverOnSeveralProcesses : public ::testing::TestWithParam<int> {};

TEST_P(SolverOnSeveralProcesses, AgreesWithOne) {
  auto walledRoom = [](const std::string& inside) {
    std::string t = "version 4\n#\nBlock 0 0 0 9 8 0 0 0.8 1 0 0 0 0 0 0 0\n";
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 8; ++y)
        if (x == 0 || y == 0 || x == 8 || y == 7) t += "\tWall " + std::to_string(x) + " " + std::to_string(y) + " 0 0 0\n";
    return t + inside;
  };
  const std::string boxes = "\tBlock 4 4 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n"
                            "\tBlock 3 3 2 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0\n"
                            "\tBlock 5 5 3 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0\n"
                            "\tBlock 6 3 4 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0\n";
  std::string cycle = "version 4\n#\n";
  for (int k = 0; k < 40; ++k) {
    cycle += "Block 0 0 " + std::to_string(k) + " 3 3 0.5 0.8 1 1 0 0 0 0 0 0 0\n";
    cycle += "\tRef 1 1 " + std::to_string((k + 1) % 40) + " 1 0 0 0 0 0 0 0 0 0 0 0\n";
    if (k == 0) cycle += "\tBlock 0 0 41 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n\tFloor 2 1 Button\n\tWall 2 1 0 0 0\n";
  }
  const struct {
    const char* name;
    std::string text;
    long long maxPositions;
  } levels[] = {
      {"won room", walledRoom(boxes + "\tFloor 1 1 Button\n\tFloor 7 6 Button\n\tFloor 1 6 Button\n\tFloor 7 1 PlayerButton\n"),
       5000000},
      {"room that cannot be won", walledRoom(boxes + "\tFloor 1 1 Button\n\tFloor 1 2 Button\n"), 5000000},
      {"cycle of references", cycle, 60000},
  };
  {
    const auto& level = levels[GetParam()];
    SCOPED_TRACE(level.name);
    // Two workers get parts large enough that their findings fill megabytes a layer.
    Solver::Result one;
    // Under the sanitizers one shared run stands for the others: every process is slow there.
    const std::vector<int> processCounts = sweep::kSanitized ? std::vector<int>{1, 3} : std::vector<int>{1, 2, 5};
    for (int threads : processCounts) {
      SCOPED_TRACE(std::to_string(threads) + " processes");
      custom::LoadText(level.text);
      Solver::State before = Solver::Capture();
      Solver::Limits limits;
      limits.maxPositions = level.maxPositions;
      limits.threads = threads;
      Solver::Result r = Solver::Solve(limits);
      EXPECT_EQ(Solver::Capture(), before);
      if (threads == 1) {
        one = r;
        EXPECT_GT(one.statesSeen, 20000);
        continue;
      }
      EXPECT_EQ(r.status, one.status) << one.reason;
      EXPECT_EQ(r.solution, one.solution);
      EXPECT_EQ(r.statesSeen, one.statesSeen);
      EXPECT_EQ(r.statesExplored, one.statesExplored);
      EXPECT_EQ(r.pruned, one.pruned);
      EXPECT_EQ(r.bytes, one.bytes);  // the workers stored the same store, its table grown alike
    }
  }
}

std::string SharedLevelName(const ::testing::TestParamInfo<int>& info) {
  static const char* names[] = {"WonRoom", "RoomThatCannotBeWon", "CycleOfReferences"};
  return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(Solver, SolverOnSeveralProcesses, ::testing::Values(0, 1, 2), SharedLevelName);
