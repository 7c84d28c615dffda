// Positions that can never be won, found without searching them.
//
// A box stuck in a corner of two walls can never move again, as long as nothing else can
// take it away: no block may eat it (eating is left out of the attempt order, or no block
// can hold anything: a box of solid walls cannot eat), no player may take it over (it is
// not possessable), and no level is pushed from inside or sheds. Walls that are not
// players and not possessable never move. A stuck box pushed against one wall fails, and
// no pusher can stand on the other side of a corner: it is a wall. Entering the box moves
// the one who enters, not the box.
//
// Such a position is dead when the boxes that are not stuck are too few to cover the box
// targets that no stuck box covers. Every block with an interior that is not a player and
// not stuck counts as a box that may still cover a target, wherever it is (players too,
// where a player may leave its body for a possessable block), with one exception: when no
// level is shown by two blocks of the level text (no references), a block that shows a
// level holding every target for good (the targets' own level, or an infinite zone around
// it) would have to get inside itself to cover one. A level that only holds the targets'
// room for now does not count: that room may be carried out of it.

#include <algorithm>

#include "core/World.h"
#include "solver/SolverInternal.h"

namespace SolverInternal {

namespace {

bool EternalWall(const Block* b) { return b && !b->SubLevel && !b->IsPlayer && !b->Possessable; }

bool Corner(const Level* l, int x, int y) {
  bool horizontal = EternalWall(l->GetBlock(x - 1, y)) || EternalWall(l->GetBlock(x + 1, y));
  bool vertical = EternalWall(l->GetBlock(x, y - 1)) || EternalWall(l->GetBlock(x, y + 1));
  return horizontal && vertical;
}

bool Stuck(const Block* b, const std::vector<const Block*>& eaters) {
  const Level* l = b->OuterLevel;
  if (!l || l->InfZone || b->IsPlayer || b->Possessable || !b->SubLevel || b->GeneratedInf) return false;
  for (const Block* e : eaters)
    if (e->SubLevel != l) return false;
  return Corner(l, b->xpos, b->ypos);
}

// The levels that hold `level` for good, with `level` itself. A block never gets inside the
// level it shows. Beyond that only infinite zones hold for good: nothing leaves a zone, and
// nothing goes into a block lying in one. A level whose block stands in an ordinary level
// may be carried out of it later, so the climb stops there.
std::vector<const Level*> Outer(const Level* level) {
  std::vector<const Level*> out;
  if (level) out.push_back(level);
  for (size_t i = 0; i < out.size() && out.size() < 100000; ++i)
    for (const Block* b : out[i]->BlocksWithThisAsTheirSubLevel)
      if (b->OuterLevel && b->OuterLevel->InfZone && std::find(out.begin(), out.end(), b->OuterLevel) == out.end())
        out.push_back(b->OuterLevel);
  return out;
}

}  // namespace

void Pruner::Init() {
  applies = false;
  holders.clear();
  boxes.clear();
  buttons.clear();
  corners.clear();
  cornerStart.clear();
  if (World::shedEnabled || World::innerPushEnabled) return;
  // A block in a level that can hold something may eat a stuck box, when eating is tried
  // at all (the blocks that hold the outermost levels stand in infinite zones).
  eaters.clear();
  eating = std::find(World::attemptOrder.begin(), World::attemptOrder.end(), World::Attempt::Eat) !=
           World::attemptOrder.end();
  if (eating)
    for (const Block* b : World::blocks)
      if (b->SubLevel && (b->OuterLevel || b->OuterLevelStart) && !HoldsNothing(b)) eaters.push_back(b);
  bool possession = false;
  for (const Block* b : World::blocks) possession = possession || b->Possessable;

  // A level shown by two blocks of the level text (a reference) can hold itself. Without
  // one, no block ever stands in its own interior, so it never eats a box stuck there.
  bool references = false;
  for (const Level* l : World::levels) {
    int shown = 0;
    for (const Block* b : l->BlocksWithThisAsTheirSubLevel) shown += b->GeneratedInf ? 0 : 1;
    references = references || shown > 1;
  }
  if (references && !eaters.empty()) return;
  applies = true;
  // Where no block can be taken over, no block ever becomes a wall or stops being one,
  // and walls never move: whether a cell is a corner is known once, for every level there
  // is now (one where a block may eat is no corner).
  if (!possession)
    for (const Level* l : World::levels) {
      cornerStart.push_back((uint32_t)corners.size());
      bool eaten = false;
      for (const Block* e : eaters) eaten = eaten || e->SubLevel != l;
      for (int x = 0; x < l->width; ++x)
        for (int y = 0; y < l->height; ++y) corners.push_back(!l->InfZone && !eaten && Corner(l, x, y));
    }
  if (references) return;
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
  // The blocks that may come to cover a target, and the targets.
  for (const Block* b : World::blocks)
    if (b->SubLevel && std::find(holders.begin(), holders.end(), b) == holders.end()) boxes.push_back(b);
  for (const Floor* f : World::floors)
    if (f->Type == Floor::FloorType::Button) buttons.push_back(f);
  baseBlocks = World::blocks.size();
  playersCount = possession;
}

bool Pruner::StuckHere(const Block* b) const {
  const Level* l = b->OuterLevel;
  if (!l || (size_t)l->index >= cornerStart.size() || World::levels[(size_t)l->index] != l) return Stuck(b, eaters);
  if (!l->InBounds(b->xpos, b->ypos)) return Stuck(b, eaters);
  if (b->IsPlayer || b->Possessable || !b->SubLevel || b->GeneratedInf) return false;
  return corners[cornerStart[(size_t)l->index] + (size_t)b->xpos * (size_t)l->height + (size_t)b->ypos];
}

bool Pruner::Dead() const {
  if (!applies) return false;
  int free = 0, uncovered = 0;
  for (const Floor* f : buttons) {
    const Block* b = f->OuterLevel ? f->OuterLevel->GetBlock(f->xpos, f->ypos) : nullptr;
    if (!(b && b->SubLevel && !b->IsPlayer && StuckHere(b))) ++uncovered;
  }
  if (uncovered == 0) return false;
  // Blocks made during the search (in infinite zones) count as free boxes, and may eat.
  for (size_t i = baseBlocks; i < World::blocks.size(); ++i) {
    const Block* b = World::blocks[i];
    if (!b->SubLevel) continue;
    if (eating && !HoldsNothing(b)) return false;
    ++free;
  }
  for (const Block* b : boxes)
    if ((playersCount || !b->IsPlayer) && !StuckHere(b) && ++free >= uncovered) return false;
  return uncovered > free;
}

}  // namespace SolverInternal
