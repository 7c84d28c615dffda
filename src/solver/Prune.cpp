// Positions that can never be won, found without searching them.
//
// A box stuck in a corner of two walls can never move again, as long as nothing else can
// take it away: no block may eat it (the attempt order leaves eating out), no player may
// take it over (nothing is possessable), and no level is pushed from inside or sheds. Walls
// that are not players and not possessable never move. A stuck box pushed against one wall
// fails, and no pusher can stand on the other side of a corner: it is a wall. Entering the
// box moves the one who enters, not the box.
//
// Such a position is dead when the boxes that are not stuck are too few to cover the box
// targets that no stuck box covers. Every block with an interior that is not a player and
// not stuck counts as a box that may still cover a target, wherever it is, with one
// exception: when no level is shown by two blocks of the level text (no references), a
// block that shows a level holding every target, directly or further out, would have to
// get inside itself to cover one.

#include <algorithm>

#include "core/World.h"
#include "solver/SolverInternal.h"

namespace SolverInternal {

namespace {

bool EternalWall(const Block* b) { return b && !b->SubLevel && !b->IsPlayer && !b->Possessable; }

bool Stuck(const Block* b) {
  const Level* l = b->OuterLevel;
  if (!l || l->InfZone || b->IsPlayer || !b->SubLevel || b->GeneratedInf) return false;
  bool horizontal = EternalWall(l->GetBlock(b->xpos - 1, b->ypos)) || EternalWall(l->GetBlock(b->xpos + 1, b->ypos));
  bool vertical = EternalWall(l->GetBlock(b->xpos, b->ypos - 1)) || EternalWall(l->GetBlock(b->xpos, b->ypos + 1));
  return horizontal && vertical;
}

// The levels that hold `level`, directly or further out, with `level` itself: through
// every block that shows a level (its exit block, or a block made for an infinite zone).
std::vector<const Level*> Outer(const Level* level) {
  std::vector<const Level*> out;
  if (level) out.push_back(level);
  for (size_t i = 0; i < out.size() && out.size() < 100000; ++i)
    for (const Block* b : out[i]->BlocksWithThisAsTheirSubLevel)
      if (b->OuterLevel && std::find(out.begin(), out.end(), b->OuterLevel) == out.end()) out.push_back(b->OuterLevel);
  return out;
}

}  // namespace

void Pruner::Init() {
  applies = false;
  holders.clear();
  if (World::shedEnabled || World::innerPushEnabled) return;
  if (std::find(World::attemptOrder.begin(), World::attemptOrder.end(), World::Attempt::Eat) != World::attemptOrder.end())
    return;
  for (const Block* b : World::blocks)
    if (b->Possessable) return;
  applies = true;

  // A level shown by two blocks of the level text (a reference) can hold itself.
  for (const Level* l : World::levels) {
    int shown = 0;
    for (const Block* b : l->BlocksWithThisAsTheirSubLevel) shown += b->GeneratedInf ? 0 : 1;
    if (shown > 1) return;
  }
  // The levels that hold every box target's level; their blocks stay outside them.
  std::vector<const Level*> common;
  bool first = true;
  for (const Floor* f : World::floors) {
    if (f->Type != Floor::FloorType::Button) continue;
    std::vector<const Level*> outer = Outer(f->OuterLevel);
    if (first) common = outer;
    else
      common.erase(std::remove_if(common.begin(), common.end(),
                                  [&](const Level* l) { return std::find(outer.begin(), outer.end(), l) == outer.end(); }),
                   common.end());
    first = false;
  }
  for (const Block* b : World::blocks)
    if (b->SubLevel && std::find(common.begin(), common.end(), b->SubLevel) != common.end()) holders.push_back(b);
}

bool Pruner::Dead() const {
  if (!applies) return false;
  int boxes = 0, uncovered = 0;
  for (const Block* b : World::blocks)
    if (b->SubLevel && !b->IsPlayer && !Stuck(b) && std::find(holders.begin(), holders.end(), b) == holders.end())
      ++boxes;
  for (const Floor* f : World::floors) {
    if (f->Type != Floor::FloorType::Button) continue;
    const Block* b = f->OuterLevel ? f->OuterLevel->GetBlock(f->xpos, f->ypos) : nullptr;
    if (!(b && b->SubLevel && !b->IsPlayer && Stuck(b))) ++uncovered;
  }
  return uncovered > boxes;
}

}  // namespace SolverInternal
