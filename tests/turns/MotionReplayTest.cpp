// Animation never changes what a move does: every shipped puzzle's recorded solution leaves
// the same world, input by input, whether each move is watched to its end, cut short by
// the next input, or waits in the queue for the running one.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "platform/Files.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"
#include "../support/Sweep.h"

namespace {

std::vector<std::pair<std::string, std::string>> Solutions() {
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  std::string text;
  EXPECT_TRUE(Files::ReadResource("solutions", text));
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string name, seq;
    if (fields >> name >> seq) out.emplace_back(name, seq);
  }
  return out;
}

enum class Pace {
  Watched,  // each input after everything has settled, as `nestbox run` plays
  Cut,      // each input one frame after the previous one's press, skipping allowed
  Queued,   // each input as soon as the previous one has started, skipping not allowed
};

struct Replay {
  std::vector<std::string> steps;  // the dump after each input; empty while players wait in the queue
  std::string end;                 // the dump once everything has settled
  int pressedDuringAMove = 0;
};

// Two players, taken in order for every input: the first pushes a box along and enters the
// box that stops it, the second pushes a solid box against a wall; then out again.
const char* kTwoPlayers = R"(version 4
#
Block 0 0 0 7 5 0 0 0.8 1 0 0 0 0 0 0 0
	Block 1 1 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 1 3 2 1 1 0.9 1 0.7 1 1 1 0 1 0 0 0
	Block 3 1 3 3 3 0.6 0.8 1 1 0 0 0 0 0 0 0
	Block 4 3 4 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0
	Wall 6 1 0 0 0
	Wall 6 3 0 0 0
)";
const char* kTwoPlayersMoves = "RRRRULDLURRDLLUUR";

// Two players again, the second walking into a mirrored box and out of it: each time it
// turns the view round, and the next input must be read in the turned view however soon
// it comes.
const char* kSecondPlayerMirrored = R"(version 4
#
Block 0 0 0 7 5 0 0 0.8 1 0 0 0 0 0 0 0
	Block 1 1 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 1 3 2 1 1 0.9 1 0.7 1 1 1 0 1 0 0 0
	Block 3 3 3 3 3 0.6 0.8 1 1 0 0 0 0 1 0 0
		Wall 0 2 0 0 0
		Wall 1 2 0 0 0
		Wall 2 2 0 0 0
		Wall 0 0 0 0 0
		Wall 1 0 0 0 0
		Wall 2 0 0 0 0
	Wall 4 3 0 0 0
)";
const char* kSecondPlayerMirroredMoves = "RRRLLRRRLLL";

// `puzzle` is a shipped level's name, or empty to play `text` as a custom level.
Replay Play(const std::string& puzzle, const char* text, const std::string& seq, Pace pace, bool skipping) {
  Files::LocateDataDir(nullptr);
  Hub::LoadPuzzleData();
  ScriptedRun::Begin("");
  SaveFile::Current = SaveFile::SaveData{};
  SaveFile::writesEnabled = false;
  Log::echo = false;
  Prefs::AllowSkippingAnimation = skipping;
  std::string err;
  Replay r;
  if (puzzle.empty()) {
    World::currentLevelName = "custom_level";
    LoadLevel::Load(text);
  } else if (!ScriptedRun::Open(puzzle, err)) {
    ADD_FAILURE() << err;
    return r;
  }
  ScriptedRun::Settle();
  for (char c : seq) {
    if (World::AnyBlockMoving) ++r.pressedDuringAMove;
    switch (pace) {
      case Pace::Watched:
        EXPECT_TRUE(ScriptedRun::Play(std::string(1, c), err)) << err;
        break;
      case Pace::Cut:
        EXPECT_TRUE(ScriptedRun::Press(c, err)) << err;
        ScriptedRun::Frame();  // released, so the next press is a new one
        break;
      case Pace::Queued:
        EXPECT_TRUE(ScriptedRun::Press(c, err)) << err;
        ScriptedRun::Frame();
        for (int i = 0; i < 600 && World::multiPlayerQueued; ++i) ScriptedRun::Frame();
        break;
    }
    r.steps.push_back(World::multiPlayerQueued ? std::string() : ScriptedRun::Dump());
  }
  ScriptedRun::Settle();
  r.end = ScriptedRun::Dump();
  return r;
}

void ExpectSameHoweverAnimated(const std::string& puzzle, const char* text, const std::string& seq, bool wins) {
  const Replay watched = Play(puzzle, text, seq, Pace::Watched, false);
  ASSERT_EQ(watched.steps.size(), seq.size());
  if (wins) {
    EXPECT_NE(watched.end.find("\nresult 1 1 1 "), std::string::npos) << "the solution wins:\n" << watched.end;
  }
  struct Variant {
    const char* name;
    Pace pace;
    bool skipping;
  };
  for (Variant v : {Variant{"watched, skipping allowed", Pace::Watched, true},
                    Variant{"cut short by every next input", Pace::Cut, true},
                    Variant{"queued behind the running move", Pace::Queued, false}}) {
    SCOPED_TRACE(v.name);
    const Replay other = Play(puzzle, text, seq, v.pace, v.skipping);
    ASSERT_EQ(other.steps.size(), seq.size());
    if (v.pace != Pace::Watched && seq.size() > 1) {
      EXPECT_GT(other.pressedDuringAMove, 0);
    }
    for (size_t i = 0; i < seq.size(); ++i) {
      if (watched.steps[i].empty() || other.steps[i].empty()) continue;
      ASSERT_EQ(other.steps[i], watched.steps[i]) << "after input " << i + 1 << " (" << seq[i] << ")";
    }
    EXPECT_EQ(other.end, watched.end);
  }
}

TEST(MotionReplay, EverySolutionEndsTheSameHoweverItsAnimationsRun) {
  const auto solutions = Solutions();
  ASSERT_GE(solutions.size(), 3u);
  std::map<std::string, std::string> byName(solutions.begin(), solutions.end());
  std::vector<std::string> names;
  for (const auto& [puzzle, seq] : solutions) names.push_back(puzzle);
  for (const auto& puzzle : sweep::Take(names)) {
    const std::string& seq = byName[puzzle];
    SCOPED_TRACE(puzzle + " " + seq);
    ExpectSameHoweverAnimated(puzzle, nullptr, seq, true);
  }
  Prefs::AllowSkippingAnimation = false;
}

TEST(MotionReplay, SeveralPlayersEndTheSameHoweverTheirAnimationsRun) {
  ExpectSameHoweverAnimated("", kTwoPlayers, kTwoPlayersMoves, false);
  ExpectSameHoweverAnimated("", kSecondPlayerMirrored, kSecondPlayerMirroredMoves, false);
  Prefs::AllowSkippingAnimation = false;
}

}  // namespace
