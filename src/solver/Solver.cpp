#include "solver/Solver.h"

#include <chrono>
#include <deque>
#include <unordered_map>

#include "core/World.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "turns/UndoManager.h"
#include "ui/SaveFile.h"

namespace {


struct StateHash {
  size_t operator()(const Solver::State& s) const {
    uint64_t h = 1469598103934665603ull ^ (uint64_t)s.cameraFlipH;
    for (const auto& b : s.blocks) {
      uint64_t v = (uint64_t)(uint32_t)b.index * 0xC2B2AE3D27D4EB4Full ^ (uint64_t)(uint32_t)b.level * 0x9E3779B97F4A7C15ull ^ ((uint64_t)(uint32_t)b.x << 20) ^
                   ((uint64_t)(uint32_t)b.y << 40) ^ ((uint64_t)b.flipH << 62) ^ ((uint64_t)b.isPlayer << 63) ^
                   (uint64_t)(uint16_t)b.playerOrder;
      h = (h ^ v) * 1099511628211ull;
      h ^= h >> 29;
    }
    return (size_t)h;
  }
};

int LevelIndex(const Level* l) { return l ? l->index : -1; }

bool AtCreationPlace(const Block* b) {
  return b->OuterLevel == b->OuterLevelStart && b->xpos == b->xposStart && b->ypos == b->yposStart &&
         b->FlipH == b->FlipHStart && b->IsPlayer == b->IsPlayerStart;
}

}  // namespace

// Blocks that can never take part in a position are left out of it: blocks that lie in no
// level (the holders of levels and zones), and blocks made in infinite zones during play
// while they still stand where they were made. So positions that differ only in which
// zones some attempt happened to build compare equal.
static bool PartOfPosition(const Block* b) {
  if (!b->OuterLevel && !b->OuterLevelStart) return false;
  if (b->GeneratedInf && AtCreationPlace(b)) return false;
  return true;
}

Solver::State Solver::Capture() {
  State s;
  s.cameraFlipH = Draw::FlipH;
  s.blocks.reserve(World::blocks.size());
  for (size_t i = 0; i < World::blocks.size(); ++i) {
    const Block* b = World::blocks[i];
    if (!PartOfPosition(b)) continue;
    s.blocks.push_back({(int32_t)i, LevelIndex(b->OuterLevel), b->xpos, b->ypos, (uint8_t)b->FlipH, (uint8_t)b->IsPlayer,
                 (int16_t)b->PlayerOrder});
  }
  return s;
}

void Solver::Restore(const State& state) {
  for (Level* l : World::levels) std::fill(l->blocks.begin(), l->blocks.end(), nullptr);
  Draw::FlipH = state.cameraFlipH;
  size_t k = 0;
  for (size_t i = 0; i < World::blocks.size(); ++i) {
    Block* b = World::blocks[i];
    if (k < state.blocks.size() && state.blocks[k].index == (int32_t)i) {
      const BlockState& s = state.blocks[k++];
      b->OuterLevel = s.level >= 0 ? World::levels[(size_t)s.level] : nullptr;
      b->xpos = s.x;
      b->ypos = s.y;
      b->FlipH = s.flipH;
      b->IsPlayer = s.isPlayer;
      b->PlayerOrder = s.playerOrder;
    } else {
      b->OuterLevel = b->OuterLevelStart;
      b->xpos = b->xposStart;
      b->ypos = b->yposStart;
      b->FlipH = b->FlipHStart;
      b->IsPlayer = b->IsPlayerStart;
      b->PlayerOrder = b->PlayerOrderStart;
    }
    b->DrawIsPlayer = b->IsPlayer;
    b->StopMoving();
    if (b->OuterLevel && b->OuterLevel->InBounds(b->xpos, b->ypos)) b->OuterLevel->BlockAt(b->xpos, b->ypos) = b;
  }
  World::ComputeBlockLists();
  World::UpdateButtonsPressed();
  World::Winning = false;
}

bool Solver::Step(int keyDx, int keyDy) {
  if (World::playerBlocks.empty()) return false;
  // From keys to the world, as player control reads them.
  int dx = keyDx, dy = keyDy;
  if (Draw::DrawStyle == Draw::DS::NORMAL && Draw::FlipH) dx = -dx;
  if (Draw::DrawStyle == Draw::DS::QUICK_ANIM && World::playerBlocks[0]->FlipH) dx = -dx;
  World::multiPlayerQueued = true;
  World::multiPlayerQueueIndex = 0;
  World::multiPlayerDX = dx;
  World::multiPlayerDY = dy;
  World::multiPlayerAnyMoved = false;
  World::MoveCount += 1;
  Movement::SkipSounds = true;
  // The queue forgets whether anyone moved once it is drained; the turns it stored say so.
  size_t turnsBefore = UndoManager::past.size();
  int guard = 0;
  while (World::multiPlayerQueued && guard++ < 1000) World::DoNextMultiPlayerImpulse();
  Movement::SkipSounds = false;
  bool moved = UndoManager::past.size() > turnsBefore;
  UndoManager::past.clear();
  UndoManager::future.clear();
  if (moved) UndoManager::CheckWinCondition();
  return moved;
}

bool Solver::Won() { return World::Winning; }

Solver::Result Solver::Solve(long long maxStates) {
  using clock = std::chrono::steady_clock;
  auto t0 = clock::now();
  Result result;
  bool savedWrites = SaveFile::writesEnabled;
  SaveFile::writesEnabled = false;

  State start = Capture();

  struct Node {
    int parent;
    char input;
  };
  std::vector<Node> nodes;
  std::vector<State> states;
  std::unordered_map<State, int, StateHash> seen;
  std::deque<int> queue;

  nodes.push_back({-1, 0});
  states.push_back(start);
  seen.emplace(start, 0);
  queue.push_back(0);

  static const struct {
    char c;
    int dx, dy;
  } dirs[] = {{'U', 0, 1}, {'D', 0, -1}, {'L', -1, 0}, {'R', 1, 0}};

  int goal = -1;
  if (World::playerBlocks.empty()) result.reason = "the level has no player";
  while (goal < 0 && !queue.empty() && result.reason.empty()) {
    int at = queue.front();
    queue.pop_front();
    result.statesExplored += 1;
    for (const auto& d : dirs) {
      Restore(states[(size_t)at]);
      if (!Step(d.dx, d.dy)) continue;
      State next = Capture();
      if (next == states[(size_t)at] || seen.count(next)) continue;
      int id = (int)nodes.size();
      nodes.push_back({at, d.c});
      seen.emplace(next, id);
      if (Won()) {
        goal = id;
        break;
      }
      states.push_back(std::move(next));
      queue.push_back(id);
      if ((long long)seen.size() >= maxStates) {
        result.reason = "state limit of " + std::to_string(maxStates) + " reached";
        break;
      }
    }
  }

  if (goal >= 0) {
    result.solved = true;
    std::string path;
    for (int n = goal; nodes[(size_t)n].parent >= 0; n = nodes[(size_t)n].parent) path += nodes[(size_t)n].input;
    result.solution.assign(path.rbegin(), path.rend());
  } else if (result.reason.empty()) {
    result.reason = "no solution (" + std::to_string(seen.size()) + " positions explored)";
  }
  result.statesSeen = (long long)seen.size();

  Restore(start);
  World::MoveCount = 0;
  UndoManager::Clear();
  SaveFile::writesEnabled = savedWrites;
  result.seconds = std::chrono::duration<double>(clock::now() - t0).count();
  return result;
}
