#pragma once
// Worlds built by hand, for the rule tests, the impulse benchmark and the play fuzzer:
// an empty world with the rules of a fresh custom level, the few builders the rules need,
// and the post-load steps a level load would run on what was built.

#include <vector>

#include "core/LoadLevel.h"
#include "core/World.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "turns/UndoManager.h"

namespace hand {

// An empty world with the rules a custom level starts with.
inline void ResetWorld() {
  World::ClearWorld();
  UndoManager::Clear();
  World::MoveCount = 0;
  World::DefaultAttemptOrder();
  World::shedEnabled = World::innerPushEnabled = World::WentToInfZone = false;
  World::ResetWinState();
  World::ResetMultiplePlayersState();
  World::Transitioning = false;
  World::currentLevelName = "custom_level";
  Block::DebugIDCounter = 0;
  Draw::DrawStyle = Draw::DS::NORMAL;
  Draw::FlipH = false;
  Draw::infExitPreviews.clear();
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

// The post-load steps the rules rely on: derived lists, an infinite-exit zone for every
// ordinary level, target state and exit previews.
inline void Finish() {
  World::ComputeBlockLists();
  LoadLevel::CreateInfExitZones();
  World::ComputeBlockLists();
  World::UpdateButtonsPressed();
  World::UpdateCoveringButtonSounds(false);
  Movement::DetectInfExitPreviews(World::FindPlayerBlock());
}

}  // namespace hand
