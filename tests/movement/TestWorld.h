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
#include "../support/HandBuiltWorld.h"

namespace tw {

// A fresh session with an empty world, as at the start of a custom level's load.
inline void Begin() {
  // Other suites may have left their own data folder and tables behind.
  Files::LocateDataDir(nullptr);
  Hub::LoadPuzzleData();
  ScriptedRun::Begin("");
  Log::echo = false;
  hand::ResetWorld();
  World::FirstLevelSinceStartup = false;
  Achievements::Init();
  Log::Clear();
}

using hand::Box;
using hand::Finish;
using hand::NewLevel;
using hand::Player;
using hand::Root;
using hand::Solid;
using hand::Wall;

inline Block* Flip(Block* b) {
  b->FlipH = b->FlipHStart = true;
  return b;
}

inline Floor* AddFloor(Level* in, int x, int y, Floor::FloorType type) {
  Floor* f = Floor::Create();
  f->Init(x, y, in, type);
  return f;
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

inline bool Achieved(const std::string& id) { return Achievements::IsAchieved(id); }

}  // namespace tw
