// Builds a small world of levels that hold views of each other (and of themselves) from the
// fuzz bytes, then plays moves, undo, redo, restart and waits on it through the real frame
// loop. Every crash, hang or broken grid it finds is a fault in the rules.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "movement/Movement.h"
#include "platform/Input.h"
#include "render/Draw.h"
#include "turns/UndoManager.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"
#include "../tests/support/HandBuiltWorld.h"

namespace {

struct Bytes {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t Next() { return at < size ? data[at++] : 0; }
  int Below(int n) { return n <= 1 ? 0 : Next() % n; }
  bool Chance(int inEight) { return (Next() & 7) < inEight; }
  bool Done() const { return at >= size; }
};

void ResetWorld() {
  hand::ResetWorld();
  World::State = World::WS::Playing;
  Movement::WaitForMoveDirChange = true;
  Movement::dirs.clear();
  Movement::dxLast = Movement::dyLast = 0;
  Movement::moveDelayCounter = 1000;
  Movement::SkipSounds = false;
  World::AnyBlockMoving = false;
  World::smile = false;
  // Every input plays the same from the same start: clocks, dice and held keys too.
  Time::Reset();
  Random::Seed(12345u);
  UndoInput::nextUndoTime = 0;
  UndoInput::spacing = UndoInput::spacingMax;
  UndoInput::undo = false;
  Input::ReleaseAll();
  Controls::Init();
}

// Level texts may place two blocks in one cell (the older one still believes it lies
// there); such worlds are played too, but their grids are not checked.
bool overlapping = false;

void Build(Bytes& in) {
  overlapping = in.Chance(1);
  const int nLevels = 1 + in.Below(5);
  std::vector<Level*> levels;
  for (int i = 0; i < nLevels; ++i) {
    Level* l = Level::Create();
    l->Init(1 + in.Below(7), 1 + in.Below(7));
    levels.push_back(l);
  }
  // Each level's own block: in no level, or somewhere in one of the levels (itself too).
  for (Level* l : levels) {
    Block* b = Block::Create();
    if (in.Chance(2)) {
      b->Init(0, 0, nullptr, l);
    } else {
      Level* outer = levels[(size_t)in.Below(nLevels)];
      int x = in.Below(outer->width), y = in.Below(outer->height);
      if (outer->BlockAt(x, y) && !overlapping) b->Init(0, 0, nullptr, l);
      else b->Init(x, y, outer, l);
    }
    b->FlipH = b->FlipHStart = in.Chance(1);
  }
  std::vector<Block*> candidates;
  for (Level* l : levels) {
    for (int x = 0; x < l->width; ++x)
      for (int y = 0; y < l->height; ++y) {
        if (l->BlockAt(x, y)) continue;
        Block* b = nullptr;
        switch (in.Below(8)) {
          case 0: case 1: case 2: break;
          case 3: b = Block::Create(); b->Init(x, y, l, nullptr); break;
          case 4: case 5: b = Block::Create(); b->Init(x, y, l, levels[(size_t)in.Below(nLevels)]); break;
          default: {
            Level* solid = Level::Create();
            solid->Init(1, 1);
            solid->FilledWithWalls = true;
            b = Block::Create();
            b->Init(x, y, l, solid);
            Block::Create()->Init(0, 0, solid, nullptr);
            break;
          }
        }
        if (b) {
          b->FlipH = b->FlipHStart = b->SubLevel && in.Chance(1);
          b->Possessable = in.Chance(1);
          candidates.push_back(b);
        }
        int floor = in.Below(16);
        if (floor < 3) {
          Floor* f = Floor::Create();
          f->Init(x, y, l, floor == 0 ? Floor::FloorType::Button : Floor::FloorType::PlayerButton);
        } else if (floor == 3) {
          Floor* f = Floor::Create();
          f->Init(x, y, l, Floor::FloorType::LevelPortal);
          f->SceneName = "fuzz_portal";
          f->Unlocked = in.Chance(1);
        }
      }
  }
  for (Block* b : World::blocks)
    if (b->OuterLevel && b->SubLevel && b->OuterLevel->width > 1) candidates.push_back(b);
  if (candidates.empty()) return;
  const int nPlayers = 1 + in.Below(3);
  for (int i = 0; i < nPlayers; ++i) {
    Block* p = candidates[(size_t)in.Below((int)candidates.size())];
    p->IsPlayer = p->IsPlayerStart = p->DrawIsPlayer = true;
    p->PlayerOrder = p->PlayerOrderStart = in.Below(3);
  }
  // Levels may bring their own infinite blocks: views of a level placed in the world.
  for (Block* b : candidates) {
    if (!b->SubLevel || b->SubLevel->FilledWithWalls || b->IsPlayer) continue;
    int kind = in.Below(16);
    if (kind == 0) {
      int n = in.Below(3);
      if ((int)b->SubLevel->infExitBlocks.size() < n + 1) b->SubLevel->infExitBlocks.resize((size_t)n + 1, nullptr);
      b->SubLevel->infExitBlocks[(size_t)n] = b;
      b->SubLevel->infExitBlockSet = true;
      b->IsSomeInfExitBlock = true;
    } else if (kind == 1) {
      Level* t = levels[(size_t)in.Below(nLevels)];
      int n = in.Below(3);
      if ((int)t->infEnterBlocks.size() < n + 1) t->infEnterBlocks.resize((size_t)n + 1, nullptr);
      t->infEnterBlocks[(size_t)n] = b;
      b->IsSomeInfEnterBlock = true;
      b->SomeInfEnterNum = n;
    }
  }

  uint8_t rules = in.Next();
  World::shedEnabled = rules & 1;
  World::innerPushEnabled = rules & 2;
  if (rules & 4) {
    World::attemptOrder.clear();
    int n = in.Below(5);
    for (int i = 0; i < n; ++i) World::attemptOrder.push_back((World::Attempt)in.Below(4));
  }
  Prefs::AllowSkippingAnimation = rules & 8;
  Draw::DrawStyle = (rules & 16) ? Draw::DS::QUICK_ANIM : ((rules & 32) ? Draw::DS::TUI : Draw::DS::NORMAL);

  // What a load does after reading the text.
  hand::Finish();
}

// Every block stands in the cell it believes it is in, and every cell holds only blocks
// that believe they are there.
void CheckGrid() {
  if (overlapping) return;
  for (Block* b : World::blocks) {
    if (!b->OuterLevel) continue;
    if (!b->OuterLevel->InBounds(b->xpos, b->ypos) || b->OuterLevel->BlockAt(b->xpos, b->ypos) != b) {
      std::fprintf(stderr, "block %d is not in its cell\n", b->DebugID);
      std::abort();
    }
  }
  for (Level* l : World::levels)
    for (Block* b : l->blocks)
      if (b && b->OuterLevel != l) {
        std::fprintf(stderr, "a cell holds block %d, which lies elsewhere\n", b->DebugID);
        std::abort();
      }
}

struct Place {
  Level* level;
  int x, y;
  bool flip, player;
  int order;
  bool operator==(const Place&) const = default;
};

std::vector<Place> Snap(size_t n) {
  std::vector<Place> s;
  for (size_t i = 0; i < n && i < World::blocks.size(); ++i) {
    const Block* b = World::blocks[i];
    s.push_back({b->OuterLevel, b->xpos, b->ypos, b->FlipH, b->IsPlayer, b->PlayerOrder});
  }
  return s;
}

bool StuckInHop() {
  if (World::Transitioning) return false;
  for (Block* b : World::blocks)
    if (b->Moving && b->Anim == Block::AnimType::JUMP_IN) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    Log::echo = false;
    ScriptedRun::Begin("");
    SaveFile::writesEnabled = false;
    started = true;
  }
  Log::Clear();
  ResetWorld();
  Bytes in{data, size};
  Build(in);
  CheckGrid();
  const size_t startCount = World::blocks.size();
  const std::vector<Place> start = Snap(startCount);

  static const char inputs[] = "UDLRUDLRUDLRzyr_";
  std::string step(1, ' ');
  bool sameWorld = true;
  for (int i = 0; i < 48 && !in.Done(); ++i) {
    step[0] = inputs[in.Below(16)];
    std::string err;
    ScriptedRun::Play(step, err);
    // A portal hop loads another level, a completed win loads the level again: either way
    // this world is gone (a load numbers its blocks from 0 again).
    if (World::currentLevelName != "custom_level" || World::blocks.size() < startCount ||
        Block::DebugIDCounter < (int)startCount) {
      sameWorld = false;
      break;
    }
    CheckGrid();
    // A hop into a portal that leads nowhere leaves the player in the air; a win about to
    // complete reloads the level. Either way nothing more can happen in this world.
    if (StuckInHop() || World::State != World::WS::Playing || World::WinCount > 0.8f) break;
  }

  // Undo everything: the world must come back to its start.
  if (sameWorld) {
    while (UndoManager::Undo()) CheckGrid();
    if (!overlapping && Snap(startCount) != start) {
      std::fprintf(stderr, "undoing every turn does not give back the start\n");
      std::abort();
    }
  }
  Prefs::AllowSkippingAnimation = false;
  Draw::DrawStyle = Draw::DS::NORMAL;
  return 0;
}
