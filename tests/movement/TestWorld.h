#pragma once
// Small worlds built by hand for the rule tests, left the way a level load leaves them,
// and a snapshot of every block's place for comparing positions.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "movement/Movement.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "render/Draw.h"
#include "turns/UndoManager.h"
#include "ui/Achievements.h"
#include "ui/Prefs.h"

namespace tw {

// A fresh session with an empty world, as at the start of a custom level's load.
inline void Begin() {
  // Other suites may have left their own data folder and tables behind.
  Files::LocateDataDir(nullptr);
  Hub::LoadPuzzleData();
  ScriptedRun::Begin("");
  Log::echo = false;
  World::currentLevelName = "custom_level";
  World::ClearWorld();
  UndoManager::Clear();
  World::MoveCount = 0;
  World::DefaultAttemptOrder();
  World::shedEnabled = World::innerPushEnabled = World::WentToInfZone = false;
  World::ResetWinState();
  World::ResetMultiplePlayersState();
  World::FirstLevelSinceStartup = false;
  World::Transitioning = false;
  Block::DebugIDCounter = 0;
  Draw::DrawStyle = Draw::DS::NORMAL;
  Draw::FlipH = false;
  Draw::infExitPreviews.clear();
  Achievements::achieved.clear();
  Log::Clear();
}

inline Level* NewLevel(int w, int h) {
  Level* l = Level::Create();
  l->Init(w, h);
  return l;
}

// A level held by a block that lies in no level: leaving it goes nowhere.
inline Level* Root(int w, int h) {
  Level* l = NewLevel(w, h);
  Block::Create()->Init(0, 0, nullptr, l);
  return l;
}

inline Block* Box(Level* in, int x, int y, Level* sub) {
  Block* b = Block::Create();
  b->Init(x, y, in, sub);
  return b;
}

inline Block* Wall(Level* in, int x, int y) { return Box(in, x, y, nullptr); }

// A box that can neither be entered nor eat: its interior is one wall.
inline Block* Solid(Level* in, int x, int y) {
  Level* inner = NewLevel(1, 1);
  inner->FilledWithWalls = true;
  Block* b = Box(in, x, y, inner);
  Wall(inner, 0, 0);
  return b;
}

inline Block* Player(Block* b, int order = 0) {
  b->IsPlayer = b->IsPlayerStart = b->DrawIsPlayer = true;
  b->PlayerOrder = b->PlayerOrderStart = order;
  return b;
}

inline Block* Flip(Block* b) {
  b->FlipH = b->FlipHStart = true;
  return b;
}

inline Floor* AddFloor(Level* in, int x, int y, Floor::FloorType type) {
  Floor* f = Floor::Create();
  f->Init(x, y, in, type);
  return f;
}

// The post-load steps the rules rely on: derived lists, an infinite-exit zone for every
// ordinary level, target state and exit previews.
inline void Finish() {
  World::ComputeBlockLists();
  std::vector<Level*> levels = World::levels;
  for (Level* l : levels)
    if (!l->infExitBlockSet && !l->FilledWithWalls && !l->InfZone) LoadLevel::CreateInfExitZone(l, 0);
  World::ComputeBlockLists();
  World::UpdateButtonsPressed();
  World::UpdateCoveringButtonSounds(false);
  Movement::DetectInfExitPreviews(World::FindPlayerBlock());
}

inline void Play(const std::string& seq) {
  std::string err;
  ASSERT_TRUE(ScriptedRun::Play(seq, err)) << err;
}

struct Place {
  Level* level;
  int x, y;
  bool flip, player;
  int order;
  bool operator==(const Place&) const = default;
};
inline Place At(Level* l, int x, int y) { return {l, x, y, false, false, 0}; }
inline bool IsAt(const Block* b, Level* l, int x, int y) { return b->OuterLevel == l && b->xpos == x && b->ypos == y; }

// Every block's place, and whether each grid cell holds the block that believes it is there.
using Snapshot = std::vector<Place>;
inline Snapshot Snap() {
  Snapshot s;
  for (Block* b : World::blocks)
    s.push_back({b->OuterLevel, b->xpos, b->ypos, b->FlipH, b->IsPlayer, b->PlayerOrder});
  return s;
}
inline void ExpectGridConsistent() {
  for (Block* b : World::blocks) {
    if (!b->OuterLevel) continue;
    ASSERT_TRUE(b->OuterLevel->InBounds(b->xpos, b->ypos));
    EXPECT_EQ(b->OuterLevel->BlockAt(b->xpos, b->ypos), b) << "block " << b->DebugID << " is not in its cell";
  }
  for (Level* l : World::levels) {
    for (Block* b : l->blocks) {
      if (!b) continue;
      EXPECT_EQ(b->OuterLevel, l) << "cell holds block " << b->DebugID << " that lies elsewhere";
    }
  }
}

// One frame with the key down and one without, without waiting for anything to settle.
inline void Tap(Key k) {
  Input::SetKey(k, true);
  ScriptedRun::Frame();
  Input::SetKey(k, false);
  ScriptedRun::Frame();
}

inline bool Achieved(const std::string& id) { return Achievements::achieved.count(id) > 0; }

}  // namespace tw
