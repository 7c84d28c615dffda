// The shipped puzzles and hub: every level loads cleanly, every puzzle has a recorded
// solution that wins through the real frame loop and a stored proof that it is shortest
// (cheap proofs are redone here), and a fresh save can play the whole hub in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "platform/Files.h"
#include "solver/Solver.h"
#include "ui/SaveFile.h"
#include "../support/DataRows.h"
#include "../support/Sweep.h"

namespace {

struct Shipped {
  std::vector<std::string> puzzles;           // in puzzle data order
  std::map<std::string, std::string> labels;  // reference labels as written ("B2")
  std::map<std::string, std::string> solutions;
};

using data::Rows;

const Shipped& Content() {
  static Shipped s;
  if (s.puzzles.empty()) {
    for (const auto& row : Rows("puzzle_data")) {
      s.puzzles.push_back(row[0]);
      s.labels[row[0]] = row.back();
    }
    for (const auto& row : Rows("solutions")) {
      EXPECT_EQ(row.size(), 2u) << "solution line for " << row[0];
      EXPECT_FALSE(s.solutions.count(row[0])) << "two solutions for " << row[0];
      if (row.size() == 2) s.solutions[row[0]] = row[1];
    }
  }
  return s;
}

// A fresh game with the shipped tables, whatever an earlier test did to them.
void FreshGame(const std::string& userDir = "") {
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  Hub::LoadPuzzleData();
  ScriptedRun::Begin(userDir);
  SaveFile::Current = SaveFile::SaveData{};
  SaveFile::writesEnabled = !userDir.empty();
  Log::capture = true;
  Log::echo = false;
}

std::string Problems() {
  std::string out;
  for (const auto& line : Log::captured)
    if (line.level >= 1) out += "  line " + std::to_string(line.line) + ": " + line.text + "\n";
  return out;
}

TEST(ShippedContent, EveryPuzzleHasOneSolutionAndNoStrayOnes) {
  const Shipped& s = Content();
  ASSERT_GE(s.puzzles.size(), 24u);
  for (const auto& name : s.puzzles) {
    EXPECT_TRUE(s.solutions.count(name)) << name << " has no line in solutions.txt";
    EXPECT_TRUE(Files::ResourceExists("levels/" + name)) << name << " has no level file";
  }
  for (const auto& [name, seq] : s.solutions)
    EXPECT_NE(std::find(s.puzzles.begin(), s.puzzles.end(), name), s.puzzles.end())
        << name << " is solved but not a puzzle";
}

// A misspelt name would leave its group unwinnable, and an empty group is won by any win.
TEST(ShippedContent, AchievementGroupsNameOnlyShippedPuzzles) {
  const Shipped& s = Content();
  std::set<std::string> groups;
  for (const auto& row : Rows("achievement_groups")) {
    groups.insert(row[0]);
    EXPECT_GE(row.size(), 2u) << "group " << row[0] << " is empty";
    for (size_t i = 1; i < row.size(); ++i)
      EXPECT_NE(std::find(s.puzzles.begin(), s.puzzles.end(), row[i]), s.puzzles.end())
          << row[i] << " in group " << row[0] << " is not a puzzle";
  }
  EXPECT_EQ(groups, (std::set<std::string>{"Even", "Oblong", "Friend", "One", "AppendixCore"}));
}

TEST(ShippedContent, EveryLevelLoadsWithoutWarnings) {
  std::vector<std::string> names = {"hub"};
  for (const auto& name : Content().puzzles) names.push_back(name);
  for (const auto& name : names) {
    FreshGame();
    Log::Clear();
    World::GoToLevel(name);
    EXPECT_EQ(World::currentLevelName, name);
    EXPECT_EQ(Problems(), "") << name;
  }
}

// A level that switches a rule on shows it on a sign (a block with effect 8 that draws the
// rule glyphs). The sign sits in a corner of the wall frame with walls beside it: nothing can
// push it, enter it or come in through an edge onto it, so it never changes a solution.
TEST(ShippedContent, EveryRuleLevelShowsItsRulesOnASignNothingReaches) {
  for (const auto& name : Content().puzzles) {
    FreshGame();
    World::GoToLevel(name);
    bool rules = World::showAttemptOrder || World::shedEnabled || World::innerPushEnabled;
    int signs = 0;
    for (Block* b : World::blocks) {
      if (b->SpecialEffect != 8) continue;
      ++signs;
      const Level* L = b->OuterLevel;
      ASSERT_NE(L, nullptr) << name << ": a sign outside every level";
      EXPECT_FALSE(b->IsPlayer || b->Possessable) << name << ": a sign that moves by itself";
      int x = b->xpos, y = b->ypos;
      bool corner = (x == 0 || x == L->width - 1) && (y == 0 || y == L->height - 1);
      EXPECT_TRUE(corner && L->width >= 3 && L->height >= 3) << name << ": sign at " << x << "," << y;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (!L->InBounds(x + dx, y + dy)) continue;
        const Block* n = L->GetBlock(x + dx, y + dy);
        EXPECT_TRUE(n && !n->SubLevel) << name << ": the sign at " << x << "," << y << " has no wall at "
                                       << x + dx << "," << y + dy;
      }
    }
    if (rules) EXPECT_GE(signs, 1) << name << " switches a rule on but shows no sign";
  }
}

TEST(ShippedContent, EverySolutionWinsThroughTheFrameLoop) {
  const Shipped& s = Content();
  for (const auto& name : s.puzzles) {
    auto it = s.solutions.find(name);
    if (it == s.solutions.end()) continue;  // reported above
    FreshGame();
    std::string error;
    ASSERT_TRUE(ScriptedRun::Open(name, error)) << error;
    ScriptedRun::Settle();
    // Every input but the last leaves the puzzle unsolved: no recorded solution wanders on.
    const std::string& seq = it->second;
    ASSERT_TRUE(ScriptedRun::Play(seq.substr(0, seq.size() - 1), error)) << error;
    EXPECT_FALSE(World::Winning) << name << " is solved before its last move";
    ASSERT_TRUE(ScriptedRun::Play(seq.substr(seq.size() - 1), error)) << error;
    EXPECT_TRUE(World::Winning) << name << " is not solved by " << seq;
    EXPECT_EQ(World::currentLevelName, name);
  }
}

// Stored proofs (data/proofs.txt, written by `nestbox solve --prove-all`, see the README):
// each puzzle has one, made for its level text as it is now, with the recorded solution's
// length as the shortest length. A stale or missing proof fails here with what to run.
TEST(ShippedContent, EveryPuzzleHasAStoredProofOfItsLevelTextAndSolution) {
  const Shipped& s = Content();
  std::map<std::string, std::vector<std::string>> proofs;
  for (const auto& row : Rows("proofs")) {
    if (row[0][0] == '#') continue;
    ASSERT_EQ(row.size(), 4u) << "proof line for " << row[0] << " needs: name text_hash shortest_length positions";
    EXPECT_FALSE(proofs.count(row[0])) << "two proofs for " << row[0];
    proofs[row[0]] = row;
  }
  const std::string fix = "; run `make prove` (nestbox solve --prove-all --out data/proofs.txt)";
  for (const auto& name : s.puzzles) {
    auto it = proofs.find(name);
    if (it == proofs.end()) {
      ADD_FAILURE() << name << " has no stored proof" << fix;
      continue;
    }
    std::string text;
    ASSERT_TRUE(Files::ReadResource("levels/" + name, text)) << name;
    EXPECT_EQ(it->second[1], Solver::TextHash(text)) << name << ": the level text changed since its proof" << fix;
    auto sol = s.solutions.find(name);
    if (sol != s.solutions.end())
      EXPECT_EQ(it->second[2], std::to_string(sol->second.size()))
          << name << ": the recorded solution is not as long as the proven shortest one" << fix;
  }
  for (const auto& [name, row] : proofs)
    EXPECT_NE(std::find(s.puzzles.begin(), s.puzzles.end(), name), s.puzzles.end()) << name << " is proven but not a puzzle";
}

// Proofs that are cheap to redo are redone: the solver proves each recorded solution
// shortest where the stored proof needed at most 20,000 positions (the rest stay to
// `make prove`, which redoes them all).
TEST(ShippedContent, SolverReprovesTheCheapProofs) {
  const Shipped& s = Content();
  const long long cheap = 20000;
  std::map<std::string, long long> positionsOf;
  std::vector<std::string> names;
  for (const auto& row : Rows("proofs")) {
    if (row[0][0] == '#' || row.size() != 4) continue;
    long long positions = std::stoll(row[3]);
    if (positions > cheap || !s.solutions.count(row[0])) continue;
    positionsOf[row[0]] = positions;
    names.push_back(row[0]);
  }
  const std::vector<std::string> taken = sweep::Take(names);
  for (const auto& name : taken) {
    FreshGame();
    std::string error;
    ASSERT_TRUE(ScriptedRun::Open(name, error)) << error;
    ScriptedRun::Settle();
    Solver::Result r = Solver::Solve(positionsOf[name] * 2 + 1000);
    ASSERT_TRUE(r.solved) << name << ": " << r.reason;
    // Mirrored views swap left and right keys, so only the lengths must agree.
    EXPECT_EQ(r.solution.size(), s.solutions.at(name).size()) << name << ": solver finds " << r.solution;
  }
  EXPECT_GT(taken.size(), 0u);
}

// The shortest walk in the hub, from where the player stands to a step onto `target`, found
// with the real move rules. Floors that start something on arrival (portals, stations, break,
// gallery, show) are never stepped on along the way. Empty when there is no way. With no
// target the whole hub within walking reach is explored, and `areas` gets every area the
// player can stand in.
std::string HubRouteTo(const Floor* target, std::set<std::string>* areas = nullptr) {
  using FT = Floor::FloorType;
  struct Node {
    Solver::State state;
    std::string path;
  };
  const Solver::State start = Solver::Capture();
  std::vector<Node> queue{{start, ""}};
  std::set<std::tuple<const Level*, int, int>> seen;
  const int dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  const char keys[4] = {'D', 'U', 'L', 'R'};
  std::string found;
  if (areas) areas->insert(World::FindPlayerBlock()->OuterLevel->hubAreaName);
  for (size_t i = 0; i < queue.size() && found.empty(); ++i) {
    for (int d = 0; d < 4 && found.empty(); ++d) {
      Solver::Restore(queue[i].state);
      Block* p = World::FindPlayerBlock();
      Level* l = p->OuterLevel;
      const Floor* f = l->GetFloor(p->xpos + dirs[d][0], p->ypos + dirs[d][1]);
      if (target && f == target) {
        found = queue[i].path + keys[d];
        break;
      }
      if (f && (f->Type == FT::LevelPortal || f->Type == FT::FastTravel || f->Type == FT::BreakFloor ||
                f->Type == FT::GalleryFloor || f->Type == FT::Show || f->Type == FT::DemoEnd))
        continue;
      if (!Solver::Step(dirs[d][0], dirs[d][1]) || World::Transitioning) {
        World::Transitioning = false;
        continue;
      }
      p = World::FindPlayerBlock();
      if (!seen.insert({p->OuterLevel, p->xpos, p->ypos}).second) continue;
      if (areas) areas->insert(p->OuterLevel->hubAreaName);
      queue.push_back({Solver::Capture(), queue[i].path + keys[d]});
    }
  }
  Solver::Restore(start);
  return found;
}

const Floor* PortalOf(const std::string& name) {
  for (Floor* f : World::floors)
    if (f->Type == Floor::FloorType::LevelPortal && f->SceneName == name) return f;
  return nullptr;
}

// Every open portal, and so every fast-travel station, lies in an area the player can walk
// into from where it stands: nothing beyond the areas reached so far is open. Walls only
// ever open, so `reached` gathers the areas found on earlier walks, and the hub is walked
// again only when something opens outside them.
void ExpectNothingOpenBeyondReach(const std::string& after, std::set<std::string>& reached) {
  auto outside = [&] {
    std::vector<std::string> out;
    for (Floor* f : World::floors)
      if (f->Type == Floor::FloorType::LevelPortal && f->Unlocked && !f->Won && f->OuterLevel &&
          !reached.count(f->OuterLevel->hubAreaName))
        out.push_back(f->SceneName + " in " + f->OuterLevel->hubAreaName);
    for (Floor* f : World::fastTravelFloors)
      if (f->OuterLevel && !reached.count(f->OuterLevel->hubAreaName))
        out.push_back("the station of " + f->OuterLevel->hubAreaName);
    return out;
  };
  if (outside().empty()) return;
  HubRouteTo(nullptr, &reached);
  for (const std::string& what : outside()) ADD_FAILURE() << what << " is open out of reach, after " << after;
}

// From a fresh save: start in the entrance, walk to each portal in teaching order, solve its
// puzzle and come back, down through the walls that open into the areas that follow; after
// each win nothing opens beyond the areas the player can walk to. The last portal of the
// main line leaves the spot that ends the game; once the game counts as finished, the rooms
// beyond the outermost walls (reception, index, appendix) follow in the same way. Walks are
// found on the real rules, so any reachable layout passes. Under the sanitizers only the
// handful of the sweeps is walked to and played; the puzzles between are marked won, as
// the save would have them, and the hub is built again before the next walk.
TEST(ShippedContent, FreshSaveWinsEveryPuzzleWalkingTheHubInOrder) {
  const Shipped& s = Content();
  std::string dir = testing::TempDir() + "nestbox_walkthrough/";
  Files::MakeDirectories(dir);
  Files::Delete(dir + "save0.txt");
  FreshGame(dir);
  std::string error;
  ASSERT_TRUE(ScriptedRun::Open("hub", error)) << error;
  ScriptedRun::Settle();

  std::vector<std::string> later;  // behind the walls that open when the game is finished
  std::set<std::string> areasVisited, reached;
  // Input waits while walls open, counters count and an area celebrates.
  auto calm = [] {
    for (int i = 0; i < 60 * 30 && (World::unlocking || World::counting || World::celebrationLevel); ++i)
      ScriptedRun::Frame();
  };
  // The puzzles walked to, and the first of them in each area: a puzzle between is marked
  // won once its area's first one has been won by walking.
  const std::vector<std::string> walked = sweep::Take(s.puzzles);
  const std::set<std::string> walk(walked.begin(), walked.end());
  std::map<std::string, std::string> areaOf, firstWalkedIn;
  for (const auto& [name, area] : sweep::PuzzleAreas()) areaOf[name] = area;
  for (const auto& name : walked) firstWalkedIn.emplace(areaOf[name], name);
  bool markedSinceBuild = false;
  auto rebuildIfMarked = [&] {
    if (!markedSinceBuild) return;
    markedSinceBuild = false;
    EXPECT_TRUE(ScriptedRun::Open("hub", error)) << error;
    ScriptedRun::Settle();
  };
  auto play = [&](const std::string& name) -> bool {
    if (!walk.count(name)) {
      auto first = firstWalkedIn.find(areaOf[name]);
      if (first == firstWalkedIn.end() || !SaveFile::IsLevelWon(first->second)) return false;
      SaveFile::WinLevel(name);
      markedSinceBuild = true;
      return true;
    }
    rebuildIfMarked();
    calm();
    const Floor* portal = PortalOf(name);
    if (!portal || !portal->Unlocked) return false;
    std::string route = HubRouteTo(portal);
    if (route.empty()) return false;
    EXPECT_TRUE(ScriptedRun::Play(route.substr(0, route.size() - 1), error)) << error;
    areasVisited.insert(World::FindPlayerBlock()->OuterLevel->hubAreaName);
    EXPECT_TRUE(ScriptedRun::Play(route.substr(route.size() - 1), error)) << error;
    EXPECT_EQ(World::currentLevelName, name) << "the portal of " << name << " was not entered";
    EXPECT_TRUE(ScriptedRun::Play(s.solutions.at(name), error)) << error;
    // The win plays out and the player jumps back out of the portal.
    for (int i = 0; i < 60 * 10 && (World::currentLevelName != "hub" || ScriptedRun::Busy()); ++i)
      ScriptedRun::Frame();
    EXPECT_EQ(World::currentLevelName, "hub") << name << " did not return to the hub";
    EXPECT_TRUE(SaveFile::IsLevelWon(name)) << name;
    calm();
    ExpectNothingOpenBeyondReach(name, reached);
    return true;
  };
  for (const auto& name : s.puzzles)
    if (!play(name)) later.push_back(name);
  ASSERT_FALSE(later.empty()) << "nothing waits for the end of the game";

  // Every main-line puzzle is won: the spot beside the last portal ends the game.
  rebuildIfMarked();
  const Floor* end = nullptr;
  for (Floor* f : World::floors)
    if (f->Type == Floor::FloorType::PlayerButton) end = f;
  ASSERT_NE(end, nullptr) << "the hub has no spot that ends the game";
  calm();
  std::string route = HubRouteTo(end);
  ASSERT_FALSE(route.empty()) << "the end spot cannot be reached";
  ASSERT_TRUE(ScriptedRun::Play(route, error)) << error;
  EXPECT_TRUE(World::EndZoom) << "standing on the end spot does not finish the game";

  // As the credits leave it: the game is finished once, and the hub is built again.
  SaveFile::Current.NexusUnlocked = true;
  ASSERT_TRUE(ScriptedRun::Open("hub", error)) << error;
  ScriptedRun::Settle();
  std::vector<std::string> missed;
  for (int round = 0; round < 3 && !later.empty(); ++round) {
    missed.clear();
    calm();
    for (const auto& name : later)
      if (!play(name)) missed.push_back(name);
    later = missed;
  }
  rebuildIfMarked();
  EXPECT_TRUE(later.empty()) << later.size() << " puzzles never reached, first " << later[0];
  for (const auto& name : s.puzzles) EXPECT_TRUE(SaveFile::IsLevelWon(name)) << name;
  for (Floor* f : World::floors)
    if (f->Type == Floor::FloorType::LevelPortal) EXPECT_TRUE(f->Won) << f->SceneName;
  // Every area with portals was walked into.
  for (Level* l : World::levels) {
    bool portals = std::any_of(l->floorList.begin(), l->floorList.end(), [](Floor* f) {
      return f->Type == Floor::FloorType::LevelPortal;
    });
    if (portals) EXPECT_TRUE(areasVisited.count(l->hubAreaName)) << l->hubAreaName << " never visited";
  }
}

}  // namespace

namespace {

// An answer is typed on keys, and keys are mirrored while the view is: after entering the
// mirrored box below, the last step is world-left but key-right. The solver answers in keys.
TEST(ShippedContent, SolverAnswerReplaysOnKeysInAMirroredBox) {
  FreshGame();
  World::currentLevelName = "custom_level";
  LoadLevel::Load(R"(version 4
#
Block 0 0 0 7 3 0 0 0.8 1 0 0 0 0 0 0 0
	Block 1 1 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 5 1 2 3 1 0.6 0.8 1 1 0 0 0 0 1 0 0
		Floor 1 0 PlayerButton
		Wall 0 0 0 0 0
	Wall 6 1 0 0 0
)");
  ScriptedRun::Settle();
  Solver::Result r = Solver::Solve(10000);
  ASSERT_TRUE(r.solved) << r.reason;
  std::string error;
  ASSERT_TRUE(ScriptedRun::Play(r.solution, error)) << error;
  EXPECT_TRUE(World::Winning) << "solver answer " << r.solution << " does not win when typed";
}

}  // namespace
