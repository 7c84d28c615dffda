#include "solver/Solver.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "core/LoadLevel.h"
#include "core/World.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "solver/SolverInternal.h"
#include "turns/UndoManager.h"
#include "ui/SaveFile.h"

namespace {

using Clock = std::chrono::steady_clock;

int LevelIndex(const Level* l) { return l ? l->index : -1; }

bool AtCreationPlace(const Block* b) {
  return b->OuterLevel == b->OuterLevelStart && b->xpos == b->xposStart && b->ypos == b->yposStart &&
         b->FlipH == b->FlipHStart && b->IsPlayer == b->IsPlayerStart;
}

bool AtStartPlace(const Block* b) { return AtCreationPlace(b) && b->PlayerOrder == b->PlayerOrderStart; }

// Blocks that can never take part in a position are left out of it: blocks that lie in no
// level (the holders of levels and zones), and blocks made in infinite zones during play
// while they still stand where they were made. So positions that differ only in which
// zones some attempt happened to build compare equal.
bool PartOfPosition(const Block* b) {
  if (!b->OuterLevel && !b->OuterLevelStart) return false;
  if (b->GeneratedInf && AtCreationPlace(b)) return false;
  return true;
}

// Blocks whose place can change in play: the rest (plain walls) only ever appear in a
// packed position when they are found away from their start.
bool MayMove(const Block* b) { return b->SubLevel || b->IsPlayer || b->IsPlayerStart || b->Possessable; }

void PutBlockAtStart(Block* b) {
  b->OuterLevel = b->OuterLevelStart;
  b->xpos = b->xposStart;
  b->ypos = b->yposStart;
  b->FlipH = b->FlipHStart;
  b->IsPlayer = b->IsPlayerStart;
  b->PlayerOrder = b->PlayerOrderStart;
}

// Makes the world's lists agree with the blocks' places.
void PlaceBlocks() {
  for (Level* l : World::levels) std::fill(l->blocks.begin(), l->blocks.end(), nullptr);
  for (Block* b : World::blocks) {
    b->DrawIsPlayer = b->IsPlayer;
    b->StopMoving();
    if (b->OuterLevel && b->OuterLevel->InBounds(b->xpos, b->ypos)) b->OuterLevel->BlockAt(b->xpos, b->ypos) = b;
  }
  World::ComputeBlockLists();
  World::UpdateButtonsPressed();
  World::Winning = false;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Packed positions

namespace SolverInternal {

namespace {
inline void PutVar(uint8_t*& out, uint32_t v) {
  while (v >= 0x80) {
    *out++ = (uint8_t)(v | 0x80);
    v >>= 7;
  }
  *out++ = (uint8_t)v;
}
inline uint32_t Zig(int32_t v) { return ((uint32_t)v << 1) ^ (uint32_t)(v >> 31); }
inline int32_t Unzig(uint32_t v) { return (int32_t)(v >> 1) ^ -(int32_t)(v & 1); }
inline uint32_t GetVar(const uint8_t*& p) {
  uint32_t v = 0;
  int shift = 0;
  while (*p & 0x80) {
    v |= (uint32_t)(*p++ & 0x7f) << shift;
    shift += 7;
  }
  v |= (uint32_t)(*p++) << shift;
  return v;
}
// A block's place: its level (index + 1, 0 for none), x, y, and its mirror, player and
// order flags. Written as (level << 1 | any flags), then the cell's number in the level's
// grid + 1 (0: outside the grid, x and y follow), then the flags when there are any: two
// bytes for a box in a room.
struct Place {
  uint32_t level;
  int32_t x, y;
  uint32_t flags;
  auto operator<=>(const Place&) const = default;
};
inline Place PlaceOf(const Block* b) {
  return {(uint32_t)(LevelIndex(b->OuterLevel) + 1), b->xpos, b->ypos,
          (uint32_t)b->FlipH | (uint32_t)b->IsPlayer << 1 | Zig(b->PlayerOrder) << 2};
}
inline void PutPlace(uint8_t*& out, const Place& place) {
  PutVar(out, place.level << 1 | (place.flags ? 1u : 0u));
  const Level* l = place.level ? World::levels[place.level - 1] : nullptr;
  if (l && l->InBounds(place.x, place.y)) {
    PutVar(out, (uint32_t)(place.x * l->height + place.y) + 1);
  } else {
    PutVar(out, 0);
    PutVar(out, Zig(place.x));
    PutVar(out, Zig(place.y));
  }
  if (place.flags) PutVar(out, place.flags);
}
inline void PutBlock(uint8_t*& out, const Block* b) { PutPlace(out, PlaceOf(b)); }
inline void GetBlock(const uint8_t*& p, Block* b) {
  const uint32_t head = GetVar(p);
  const int level = (int)(head >> 1) - 1;
  Level* l = level >= 0 && level < (int)World::levels.size() ? World::levels[(size_t)level] : nullptr;
  b->OuterLevel = l;
  const uint32_t cell = GetVar(p);
  if (cell && l && l->height > 0) {
    b->xpos = (int)((cell - 1) / (uint32_t)l->height);
    b->ypos = (int)((cell - 1) % (uint32_t)l->height);
  } else {
    b->xpos = Unzig(GetVar(p));
    b->ypos = Unzig(GetVar(p));
  }
  const uint32_t flags = head & 1 ? GetVar(p) : 0;
  b->FlipH = flags & 1;
  b->IsPlayer = (flags >> 1) & 1;
  b->PlayerOrder = Unzig(flags >> 2);
}
}  // namespace

namespace {
// A level whose every cell holds a plain wall of its own, with no floor: nothing can enter
// it (no wall in it is pushed from inside), so it never changes.
bool SealedLevel(const Level* l) {
  if (!l || l->InfZone || World::innerPushEnabled) return false;
  for (const Block* c : l->blocks)
    if (!c || c->SubLevel || c->IsPlayer || c->IsPlayerStart || c->Possessable || c->OuterLevelStart != l ||
        !AtStartPlace(c))
      return false;
  for (const Floor* f : l->floors)
    if (f) return false;
  return true;
}
}  // namespace

bool HoldsNothing(const Block* b) { return SealedLevel(b->SubLevel); }

void PlainMoves::Init() {
  const auto& order = World::attemptOrder;
  enabled = !World::innerPushEnabled && std::find(order.begin(), order.end(), World::Attempt::Push) != order.end();
  pushFirst = !order.empty() && order[0] == World::Attempt::Push;
  hub = World::InHub();
  floorCount = World::floors.size();
  boxTargets.clear();
  playerTargets.clear();
  for (Floor* f : World::floors) {
    // A target in no level is never covered: the full check is asked then.
    if (!f->OuterLevel && (f->Type == Floor::FloorType::Button || f->Type == Floor::FloorType::PlayerButton))
      floorCount = SIZE_MAX;
    if (f->Type == Floor::FloorType::Button) boxTargets.push_back(f);
    if (f->Type == Floor::FloorType::PlayerButton) playerTargets.push_back(f);
  }
  sealed.assign(World::levels.size(), 0);
  for (size_t i = 0; i < World::levels.size(); ++i) sealed[i] = World::levels[i]->index == (int)i && SealedLevel(World::levels[i]);
}

PlainMoves::Result PlainMoves::Try(int keyDx, int keyDy) {
  if (!enabled || World::Transitioning || World::playerBlocks.size() != 1) return Unknown;
  Block* p = World::playerBlocks[0];
  // From keys to the world, as Step reads them.
  int mx = keyDx;
  if (Draw::DrawStyle == Draw::DS::NORMAL && Draw::FlipH) mx = -mx;
  if (Draw::DrawStyle == Draw::DS::QUICK_ANIM && p->FlipH) mx = -mx;
  Level* l = p->OuterLevel;
  if (!p->IsPlayer || !p->SubLevel || !l || l->InfZone || !l->InBounds(p->xpos, p->ypos) || l->BlockAt(p->xpos, p->ypos) != p)
    return Unknown;
  // Whether every way but pushing fails for each pair of neighbours in the row: no block
  // of it can be entered or eat the next (sealed), nor be taken over.
  bool othersFail = Sealed(p);
  int n = 0, x = p->xpos + mx, y = p->ypos + keyDy;
  row[n++] = p;
  for (;;) {
    if (!l->InBounds(x, y)) return Unknown;  // the row would leave the room
    Block* c = l->BlockAt(x, y);
    if (!c) break;
    if (!c->SubLevel) {
      // A wall ends the row and nothing moves, when no other way out is tried with success.
      if (c->IsPlayer || c->Possessable || (n > 1 && !othersFail)) return Unknown;
      return Blocked;
    }
    if (c->IsPlayer || c->IsSomeInfExitBlock || c->IsSomeInfEnterBlock || c->GeneratedInf || n > kLongestRow)
      return Unknown;
    othersFail = othersFail && Sealed(c) && !c->Possessable;
    row[n++] = c;
    x += mx;
    y += keyDy;
  }
  // A box never moves onto a portal, and a player hops in: both for the full rules.
  if (const Floor* f = l->FloorAt(x, y); f && f->Type == Floor::FloorType::LevelPortal) return Unknown;
  // Another way tried before pushing might work.
  if (n > 1 && !pushFirst && !othersFail) return Unknown;
  // The far end moves first, as the turn performs it.
  for (int i = n - 1; i >= 0; --i) {
    Block* b = row[i];
    l->BlockAt(b->xpos + mx, b->ypos + keyDy) = b;
    b->xpos += mx;
    b->ypos += keyDy;
    b->MovedSinceRestart = true;
  }
  l->BlockAt(p->xpos - mx, p->ypos - keyDy) = nullptr;
  count = n;
  dx = mx;
  dy = keyDy;
  level = l;
  CheckWin();
  return Moved;
}

void PlainMoves::CheckWin() const {
  if (World::floors.size() != floorCount) {
    UndoManager::CheckWinCondition();
    return;
  }
  // The turn's win check, for the win alone: every box target holds a box that is not a
  // player, every player target a player, and there is a player target (never in the hub).
  World::ResetWinState();
  bool won = !hub && !playerTargets.empty();
  for (size_t i = 0; won && i < boxTargets.size(); ++i) {
    const Floor* f = boxTargets[i];
    const Block* b = f->OuterLevel->GetBlock(f->xpos, f->ypos);
    won = b && !b->IsPlayer && b->SubLevel;
  }
  for (size_t i = 0; won && i < playerTargets.size(); ++i) {
    const Floor* f = playerTargets[i];
    const Block* b = f->OuterLevel->GetBlock(f->xpos, f->ypos);
    won = b && b->IsPlayer && b->SubLevel;
  }
  if (won) {
    World::Winning = true;
    World::WinCount = 0;
    World::WinSoundPlayed = false;
  }
}

void PlainMoves::Undo() {
  Block* last = row[count - 1];
  level->BlockAt(last->xpos, last->ypos) = nullptr;
  for (int i = 0; i < count; ++i) {
    Block* b = row[i];
    b->xpos -= dx;
    b->ypos -= dy;
    level->BlockAt(b->xpos, b->ypos) = b;
  }
}

namespace {
// Boxes that no rule can tell apart from others of their kind: solid, shown by no other
// block, not a player and never one. Two of them are alike when their interiors have the
// same size and they carry the same effect; where they stand and how they face is their
// place, not their kind. Returns a kind to sort by, or 0 for a block of its own.
uint64_t Kind(const Block* b) {
  if (!b->OuterLevelStart || b->IsPlayer || b->IsPlayerStart || b->Possessable || b->GeneratedInf ||
      b->IsSomeInfExitBlock || !HoldsNothing(b))
    return 0;
  int shown = 0;
  for (const Block* o : b->SubLevel->BlocksWithThisAsTheirSubLevel) shown += o == b ? 1 : 2;
  if (shown != 1) return 0;
  return 1 | (uint64_t)(uint32_t)b->SubLevel->width << 8 | (uint64_t)(uint32_t)b->SubLevel->height << 24 |
         (uint64_t)(uint32_t)b->SpecialEffect << 40;
}

}  // namespace

void Codec::Init() {
  baseCount = World::blocks.size();
  movers.clear();
  others.clear();
  groupEnd.clear();
  grouped = 0;
  isMover.assign(baseCount, 0);
  std::vector<std::pair<uint64_t, uint32_t>> kinds;
  for (size_t i = 0; i < baseCount; ++i) {
    const Block* b = World::blocks[i];
    if (b->OuterLevelStart && MayMove(b)) {
      // Blocks of their own first, in order; then each kind of alike boxes together.
      uint64_t kind = Kind(b);
      kinds.push_back({kind, (uint32_t)i});
      isMover[i] = 1;
    } else if (!MayMove(b) && AtStartPlace(b)) {
      // A plain wall: nothing in the rules moves it (it cannot be pushed, eaten or
      // taken over), so it is at its start in every position and never looked at.
    } else {
      others.push_back((uint32_t)i);
    }
  }
  std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& k : kinds) movers.push_back(k.second);
  groupEnd.resize(movers.size());
  for (size_t k = 0; k < kinds.size();) {
    size_t end = k + 1;
    if (kinds[k].first)
      while (end < kinds.size() && kinds[end].first == kinds[k].first) ++end;
    if (end - k > 1) grouped += end - k;
    for (size_t j = k; j < end; ++j) groupEnd[j] = (uint32_t)end;
    k = end;
  }
  keys.reserve(movers.size());
  showing = false;
  order.reserve(movers.size());
}

namespace {
// A place written as PutPlace writes it, from the block's own level.
inline void PutBlockPlace(uint8_t*& out, const Block* b) {
  const Level* l = b->OuterLevel;
  const uint32_t flags = (uint32_t)b->FlipH | (uint32_t)b->IsPlayer << 1 | Zig(b->PlayerOrder) << 2;
  const uint32_t level = l ? (uint32_t)(l->index + 1) : 0;
  if (!level) l = nullptr;
  const uint32_t head = level << 1 | (flags ? 1u : 0u);
  if (head < 0x80) *out++ = (uint8_t)head;
  else PutVar(out, head);
  if (l && l->InBounds(b->xpos, b->ypos)) {
    const uint32_t cell = (uint32_t)(b->xpos * l->height + b->ypos) + 1;
    if (cell < 0x80) *out++ = (uint8_t)cell;
    else PutVar(out, cell);
  } else {
    *out++ = 0;
    PutVar(out, Zig(b->xpos));
    PutVar(out, Zig(b->ypos));
  }
  if (flags) PutVar(out, flags);
}
}  // namespace

void Codec::Encode(std::vector<uint8_t>& buf) const {
  // At most five bytes a field, six fields a block; room for every block is made first.
  const size_t most = 1 + World::blocks.size() * 30;
  if (buf.size() < most) buf.resize(most);
  uint8_t* start = buf.data();
  uint8_t* out = start;
  *out++ = (uint8_t)Draw::FlipH;
  Block* const* blocks = World::blocks.data();
  for (size_t k = 0; k < movers.size();) {
    const size_t end = groupEnd[k];
    if (end == k + 1) {
      PutBlockPlace(out, blocks[movers[k]]);
      k = end;
      continue;
    }
    // A group of alike boxes: their places, sorted. Usually each place fits one word whose
    // order is the places' order (16 bits a field), and the few words are sorted in place
    // (with the block, whose place is written).
    order.clear();
    bool fits = true;
    for (size_t j = k; j < end; ++j) {
      const Block* b = blocks[movers[j]];
      const uint32_t level = b->OuterLevel ? (uint32_t)(b->OuterLevel->index + 1) : 0;
      const uint32_t flags = (uint32_t)b->FlipH | (uint32_t)b->IsPlayer << 1 | Zig(b->PlayerOrder) << 2;
      const uint64_t x = (uint64_t)((int64_t)b->xpos + 0x8000), y = (uint64_t)((int64_t)b->ypos + 0x8000);
      fits = fits && level <= 0xFFFF && x <= 0xFFFF && y <= 0xFFFF && flags <= 0xFFFF;
      order.push_back({(uint64_t)level << 48 | x << 32 | y << 16 | flags, b});
    }
    if (fits) {
      for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && order[j - 1].first > order[j].first; --j) std::swap(order[j - 1], order[j]);
      for (const auto& o : order) PutBlockPlace(out, o.second);
      k = end;
      continue;
    }
    keys.clear();
    for (; k < end; ++k) {
      const Place p = PlaceOf(World::blocks[movers[k]]);
      keys.push_back({p.level, p.x, p.y, p.flags});
    }
    std::sort(keys.begin(), keys.end());
    for (const auto& key : keys) PutPlace(out, {(uint32_t)key[0], (int32_t)key[1], (int32_t)key[2], (uint32_t)key[3]});
  }
  // Every other block is written only when it is away from its start, with its number.
  for (uint32_t i : others) {
    const Block* b = World::blocks[i];
    if (!PartOfPosition(b) || AtStartPlace(b)) continue;
    PutVar(out, i);
    PutBlock(out, b);
  }
  for (size_t i = baseCount; i < World::blocks.size(); ++i) {
    const Block* b = World::blocks[i];
    if (!PartOfPosition(b) || AtStartPlace(b)) continue;
    PutVar(out, (uint32_t)i);
    PutBlock(out, b);
  }
  encodedSize = (size_t)(out - start);
}

bool Codec::EncodeAfterWalk(std::vector<uint8_t>& buf, const Block* walker) const {
  if (!showing) return false;
  // Where the one who walked is written (players have no group).
  if (walkerAt >= movers.size() || World::blocks[movers[walkerAt]] != walker) {
    walkerAt = SIZE_MAX;
    for (size_t k = 0; k < movers.size() && walkerAt == SIZE_MAX; ++k)
      if (World::blocks[movers[k]] == walker && groupEnd[k] == k + 1) walkerAt = k;
    if (walkerAt == SIZE_MAX) return false;
  }
  const size_t from = starts[walkerAt], to = starts[walkerAt + 1];
  if (buf.size() < shown.size() + 32) buf.resize(shown.size() + 32);
  uint8_t* out = buf.data();
  std::memcpy(out, shown.data(), from);
  out += from;
  PutBlockPlace(out, walker);
  std::memcpy(out, shown.data() + to, shown.size() - to);
  encodedSize = (size_t)(out - buf.data()) + shown.size() - to;
  return true;
}

namespace {
// Steps over one written place.
inline void SkipPlace(const uint8_t*& p) {
  const uint32_t head = GetVar(p);
  if (GetVar(p) == 0) {
    GetVar(p);
    GetVar(p);
  }
  if (head & 1) GetVar(p);
}
}  // namespace

void Codec::Decode(const uint8_t* p, size_t n) {
  const uint8_t* const begin = p;
  const uint8_t* end = p + n;
  // Lift every block that may stand elsewhere in the new position out of its cell: the
  // blocks that may move, and any other block that is away from its start. While the world
  // shows the position read last, a block that may move and stands where the new position
  // has it is left alone.
  touched.clear();
  auto lift = [&](Block* b) {
    if (Level* l = b->OuterLevel)
      if (l->InBounds(b->xpos, b->ypos) && l->BlockAt(b->xpos, b->ypos) == b) l->BlockAt(b->xpos, b->ypos) = nullptr;
    touched.push_back(b);
  };
  const uint8_t* was = showing ? shown.data() : nullptr;
  Draw::FlipH = *p++;
  if (was) ++was;
  starts.resize(movers.size() + 1);
  for (size_t k = 0; k < movers.size(); ++k) {
    const uint32_t i = movers[k];
    starts[k] = (uint32_t)(p - begin);
    if (was) {
      const uint8_t *from = p, *wasFrom = was;
      SkipPlace(p);
      SkipPlace(was);
      bool same = p - from == was - wasFrom;
      for (const uint8_t *a = from, *b = wasFrom; same && a < p; ++a, ++b) same = *a == *b;
      if (same) continue;
      p = from;
    }
    Block* b = World::blocks[i];
    lift(b);
    GetBlock(p, b);
  }
  starts[movers.size()] = (uint32_t)(p - begin);
  for (uint32_t i : others)
    if (!AtStartPlace(World::blocks[i])) lift(World::blocks[i]);
  for (size_t i = baseCount; i < World::blocks.size(); ++i)
    if (!AtStartPlace(World::blocks[i])) lift(World::blocks[i]);

  size_t next = p < end ? GetVar(p) : SIZE_MAX;
  auto other = [&](size_t i) {
    Block* b = World::blocks[i];
    if (i == next) {
      if (AtStartPlace(b)) lift(b);  // not lifted above: it stood at its start
      GetBlock(p, b);
      next = p < end ? GetVar(p) : SIZE_MAX;
      touched.push_back(b);  // may be twice: placing is idempotent
    } else if (!AtStartPlace(b)) {
      PutBlockAtStart(b);  // lifted above
    }
  };
  for (uint32_t i : others) other(i);
  for (size_t i = baseCount; i < World::blocks.size(); ++i) other(i);

  for (Block* b : touched) {
    b->DrawIsPlayer = b->IsPlayer;
    b->StopMoving();
    if (Level* l = b->OuterLevel)
      if (l->InBounds(b->xpos, b->ypos)) l->BlockAt(b->xpos, b->ypos) = b;
  }
  // The rules read the grids and the player list; the levels' block lists are for drawing
  // and are made again by every turn (and by the snapshot when a slice ends). Only blocks
  // that may move, or were made in play, can be players; the list is put in its order.
  World::playerBlocks.clear();
  for (uint32_t i : movers)
    if (World::blocks[i]->IsPlayer) World::playerBlocks.push_back(World::blocks[i]);
  for (size_t i = baseCount; i < World::blocks.size(); ++i)
    if (World::blocks[i]->IsPlayer) World::playerBlocks.push_back(World::blocks[i]);
  World::ComputePlayerBlocks(true);
  World::Winning = false;
  shown.assign(begin, end);
  showing = true;
}

// ---------------------------------------------------------------------------------------

uint64_t Hash(const uint8_t* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xC2B2AE3D27D4EB4Full);
  while (n >= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    h = (h ^ v) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
    p += 8;
    n -= 8;
  }
  uint64_t v = 0;
  std::memcpy(&v, p, n);
  h = (h ^ v) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

bool Room::Reserve(size_t bytes, bool share) {
  Free();
  bytes = (bytes + 4095) & ~(size_t)4095;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, (share ? MAP_SHARED : MAP_PRIVATE) | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (p == MAP_FAILED) return false;
  // Large pages where the system gives them: a search reads its table and arena all over,
  // and small pages would make most of those reads miss the address cache too.
#ifdef MADV_HUGEPAGE
  if (!share && bytes >= ((size_t)4 << 20)) madvise(p, bytes, MADV_HUGEPAGE);
#endif
  base = static_cast<uint8_t*>(p);
  size = bytes;
  used = 0;
  shared = share;
  return true;
}

void* Room::Take(size_t bytes) {
  bytes = (bytes + 63) & ~(size_t)63;
  if (!base || size - used < bytes) return nullptr;
  void* p = base + used;
  used += bytes;
  return p;
}

void Room::Release(void* p, size_t bytes, bool soon) {
  // Only whole pages inside the block go back. Many pages take milliseconds: with `soon`
  // they go on a thread of their own, so a slice of the game's frame does not wait (the
  // caller promises nothing writes the range again: a late release would wipe it).
  uintptr_t from = ((uintptr_t)p + 4095) & ~(uintptr_t)4095, to = ((uintptr_t)p + bytes) & ~(uintptr_t)4095;
  if (to <= from) return;
  const int advice = shared ? MADV_REMOVE : MADV_DONTNEED;
  if (soon && to - from >= ((size_t)1 << 20)) {
    if (!releasing) releasing = std::make_shared<std::atomic<int>>(0);
    releasing->fetch_add(1);
    try {
      std::thread([from, to, advice, busy = releasing] {
        madvise((void*)from, to - from, advice);
        busy->fetch_sub(1);
      }).detach();
      return;
    } catch (const std::system_error&) {
      releasing->fetch_sub(1);
    }
  }
  madvise((void*)from, to - from, advice);
}

void Room::SmallPages() {
#ifdef MADV_NOHUGEPAGE
  if (base && !shared && size >= ((size_t)4 << 20)) madvise(base, size, MADV_NOHUGEPAGE);
#endif
}

void Room::Free() {
  if (base) {
    if (releasing && releasing->load() > 0) {
      // Pages of it are still being given back: unmapped once they are.
      try {
        std::thread([b = base, n = size, busy = releasing] {
          while (busy->load() > 0) std::this_thread::yield();
          munmap(b, n);
        }).detach();
      } catch (const std::system_error&) {
        while (releasing->load() > 0) std::this_thread::yield();
        munmap(base, size);
      }
    } else {
      munmap(base, size);
    }
  }
  releasing.reset();
  base = nullptr;
  size = used = 0;
}

bool Store::Reserve(long long positions, long long bytes, bool share) {
  Clear();
  maxBytes = bytes;
  capacity = (size_t)std::clamp<long long>(positions + 8, 16, (1LL << 30) - 1);
  // A slot holds a number + 1 below `capacity`; the bits above it are the hash's.
  idBits = 1;
  while (((size_t)1 << idBits) <= capacity) ++idBits;
  // The arena is addressed by 32-bit offsets.
  const size_t arenaBytes = (size_t)std::clamp<long long>(bytes, 1 << 16, 0xFFFFFFFFLL);
  size_t slots = 1024;
  while (slots * 3 < capacity * 4) slots *= 2;
  const size_t lists = capacity * (4 + 4) + (capacity / 64 + 1) * 8 + 4 * 64;
  // Every table the search may make, each twice the last: less than twice the largest.
  if (!arenaRoom.Reserve(arenaBytes, share) || !listRoom.Reserve(lists, share) ||
      !tableRoom.Reserve(slots * 4 * 2 + 4096, share)) {
    Clear();
    return false;
  }
  arena = arenaRoom.base;
  starts = static_cast<uint32_t*>(listRoom.Take(capacity * 4));
  links = static_cast<uint32_t*>(listRoom.Take(capacity * 4));
  dead = static_cast<uint64_t*>(listRoom.Take((capacity / 64 + 1) * 8));
  return true;
}

void Store::Clear() {
  // Handing back the pages of a large search takes milliseconds: the game's frame does not
  // wait for it.
  if (Bytes() > (8 << 20)) {
    auto rooms = std::make_shared<std::array<Room, 3>>();
    (*rooms)[0] = std::move(arenaRoom);
    (*rooms)[1] = std::move(listRoom);
    (*rooms)[2] = std::move(tableRoom);
    try {
      std::thread([rooms] { rooms->at(0).Free(), rooms->at(1).Free(), rooms->at(2).Free(); }).detach();
    } catch (const std::system_error&) {
    }  // no thread to be had: the rooms go here
  }
  arenaRoom.Free();
  listRoom.Free();
  tableRoom.Free();
  arena = nullptr;
  arenaUsed = 0;
  step = 0;
  starts = links = nullptr;
  dead = nullptr;
  capacity = 0;
  table = {};
  old = {};
  migrated = migrateEnd = 0;
  count = 0;
}

long long Store::Bytes() const {
  return (long long)(arenaUsed + (size_t)count * (step ? 4 : 4 + 4) + ((size_t)count / 64 + 1) * 8 +
                     (table.size + old.size) * 4);
}

void Store::InsertShared(SlotTable& t, uint64_t h, uint32_t id) {
  const uint32_t slot = Slot(t, h, id);
  for (size_t s = t.Home(h);; s = (s + 1) & t.mask) {
    uint32_t empty = 0;
    if (__atomic_load_n(&t.slots[s], __ATOMIC_RELAXED) == 0 &&
        __atomic_compare_exchange_n(&t.slots[s], &empty, slot, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
      return;
  }
}

bool Store::GrowAt(uint32_t at) {
  const uint32_t before = count;
  count = at;  // as the table's growth sees the store then
  const bool ok = Grow();
  count = before;
  return ok;
}

void Store::TookOver(uint32_t fresh, uint64_t bytes, uint32_t migratedTo) {
  count += fresh;
  arenaUsed += bytes;
  if (old.size) {
    migrated = migratedTo;
    if (migrated >= migrateEnd) Migrate(0);
  }
}

void Store::Insert(SlotTable& t, uint64_t h, uint32_t id) {
  size_t s = t.Home(h);
  while (t.slots[s]) s = (s + 1) & t.mask;
  t.slots[s] = Slot(t, h, id);
}

namespace {
// Short positions are compared eight bytes at a time, without a call.
inline bool Same(const uint8_t* a, const uint8_t* b, size_t n) {
  if (n > 24) return std::memcmp(a, b, n) == 0;
  uint64_t diff = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    diff |= x ^ y;
  }
  for (; i < n; ++i) diff |= (uint64_t)(a[i] ^ b[i]);
  return diff == 0;
}
}  // namespace

int64_t Store::Lookup(const SlotTable& t, const uint8_t* p, size_t n, uint64_t h) const {
  if (!t.size) return -1;
  const uint32_t tag = Tag(t, h), idMask = t.idMask;
  size_t s = t.Home(h);
  while (uint32_t e = t.slots[s]) {
    if ((e & ~idMask) == tag) {
      const uint32_t id = (e & idMask) - 1;
      if (Size(id) == n && Same(Data(id), p, n)) return id;
    }
    s = (s + 1) & t.mask;
  }
  return -1;
}

// The table grows without a pause: the old one stays readable while each new position
// moves a few stored ones over (their hash is made again from their bytes, read in order),
// and it goes when the last one has moved. (A position moved over is found in the new
// table first; one not yet moved, in the old.)
bool Store::Grow() {
  while (old.size) Migrate(migrateEnd);  // a growth before the last one finished
  size_t slots = table.size ? table.size * 2 : 1024;
  if (Bytes() + (long long)(slots * 4) > maxBytes) return false;
  auto* room = static_cast<uint32_t*>(tableRoom.Take(slots * 4));
  if (!room) return false;
  old = table;
  table.slots = room;
  table.size = slots;
  table.mask = slots - 1;
  table.bits = 0;
  while (((size_t)1 << table.bits) < slots) ++table.bits;
  // It holds fewer positions than slots: a number + 1 fits in one bit more than its size.
  table.idMask = (uint32_t)(((uint64_t)1 << std::min(idBits, table.bits + 1)) - 1);
  migrated = 0;
  migrateEnd = old.size ? count : 0;
  if (!old.size) old = {};
  return true;
}

void Store::Migrate(size_t n) {
  const uint32_t end = (uint32_t)std::min<size_t>(migrateEnd, migrated + n);
  // A few at a time: their slots are asked for together, so the memory fetches them at once.
  while (migrated < end) {
    constexpr uint32_t kBatch = 8;
    uint64_t hashes[kBatch];
    const uint32_t k = std::min(kBatch, end - migrated);
    for (uint32_t i = 0; i < k; ++i) {
      hashes[i] = Hash(Data(migrated + i), Size(migrated + i));
      __builtin_prefetch(&table.slots[table.Home(hashes[i])], 1);
    }
    for (uint32_t i = 0; i < k; ++i) Insert(table, hashes[i], migrated + i);
    migrated += k;
  }
  if (migrated >= migrateEnd) {
    if (old.size) tableRoom.Release(old.slots, old.size * 4, true);  // the room never hands it out again
    old = {};
    migrated = migrateEnd = 0;
  }
}

int64_t Store::Find(const uint8_t* p, size_t n, uint64_t h) const {
  int64_t id = Lookup(table, p, n, h);
  if (id < 0 && old.size) id = Lookup(old, p, n, h);
  return id;
}

int64_t Store::Add(const uint8_t* p, size_t n, uint64_t h, uint32_t parent, uint32_t dir) {
  if (n == 0 || n > 0xFFFF || count + 1 >= capacity || !arena) return -1;
  // Keep the table at most three quarters full. Eight positions move over per new one, so
  // the old table is gone after an eighth of its count in new positions, long before the
  // next growth.
  if ((size_t)(count + 1) * 4 > table.size * 3 && !Grow()) return -1;
  if (old.size) Migrate(8);
  if (arenaUsed + n > arenaRoom.size || Bytes() + (long long)(n + 16) > maxBytes) return -1;
  if (count == 0) step = (uint32_t)n;
  if (step && n != step) {
    // The first position of another length: from now on each one's start is kept.
    if (Bytes() + (long long)count * 4 + (long long)(n + 16) > maxBytes) return -1;
    for (uint32_t i = 0; i < count; ++i) starts[i] = i * step;
    step = 0;
  }
  std::memcpy(arena + arenaUsed, p, n);
  const uint32_t id = count++;
  if (!step) starts[id] = (uint32_t)arenaUsed;
  links[id] = parent << 2 | dir;
  arenaUsed += n;
  Insert(table, h, id);
  return id;
}

// ---------------------------------------------------------------------------------------
// The game's world around a slice of search

void GameSnapshot::Save() {
  blockCount = World::blocks.size();
  levelCount = World::levels.size();
  blocks.clear();
  blocks.reserve(blockCount);
  for (Block* b : World::blocks) blocks.push_back(*b);
  floors.clear();
  for (Floor* f : World::floors) floors.push_back(*f);
  levels.clear();
  levels.reserve(levelCount);
  for (Level* l : World::levels) levels.push_back({l->blocks, l->blockList, l->phantoms});
  playerBlocks = World::playerBlocks;
  past.swap(UndoManager::past);
  future.swap(UndoManager::future);
  currentTurn = UndoManager::CurrentTurn;
  moveCount = World::MoveCount;
  winning = World::Winning;
  winCount = World::WinCount;
  buttons = World::ButtonsSatisfied;
  finishes = World::FinishesSatisfied;
  anyMoving = World::AnyBlockMoving;
  wentToInfZone = World::WentToInfZone;
  mpQueued = World::multiPlayerQueued;
  mpIndex = World::multiPlayerQueueIndex;
  mpDX = World::multiPlayerDX;
  mpDY = World::multiPlayerDY;
  mpAnyMoved = World::multiPlayerAnyMoved;
  flipH = Draw::FlipH;
  camMoved = Draw::CameraMovedThisTurn;
  camMoving = Draw::cameraMoving;
  camUnpause = Draw::cameraUnpause;
  cam = {Draw::AnimT, Draw::AnimLength, Draw::newCamT, Draw::newX, Draw::newY, Draw::newXS, Draw::newYS,
         Draw::usedX, Draw::usedY, Draw::usedXS, Draw::usedYS, Draw::drawOffsetXStart, Draw::drawOffsetYStart,
         Draw::drawOffsetXScaleStart, Draw::drawOffsetYScaleStart};
  focus = Draw::FocusBlock;
  multiFocus = Draw::MultiplePlayerFocusBlock;
  infExitPreviews = Draw::infExitPreviews;
  voidBandaid = Draw::infEnterVoidBandaid;
  writes = SaveFile::writesEnabled;
  SaveFile::writesEnabled = false;
}

void GameSnapshot::Restore() {
  for (size_t i = 0; i < blockCount; ++i) *World::blocks[i] = blocks[i];
  for (size_t i = 0; i < floors.size() && i < World::floors.size(); ++i) *World::floors[i] = floors[i];
  // Zones built during the search stay (the game builds the same ones on demand); their
  // blocks go back to where they were made.
  for (size_t i = blockCount; i < World::blocks.size(); ++i) PutBlockAtStart(World::blocks[i]);
  for (size_t i = 0; i < levelCount; ++i) {
    Level* l = World::levels[i];
    l->blocks = levels[i].grid;
    l->blockList = levels[i].list;
    l->phantoms = levels[i].phantoms;
  }
  for (size_t i = levelCount; i < World::levels.size(); ++i) {
    Level* l = World::levels[i];
    std::fill(l->blocks.begin(), l->blocks.end(), nullptr);
  }
  for (size_t i = blockCount; i < World::blocks.size(); ++i) {
    Block* b = World::blocks[i];
    b->StopMoving();
    b->DrawIsPlayer = b->IsPlayer;
    if (b->OuterLevel && b->OuterLevel->InBounds(b->xpos, b->ypos) && !b->OuterLevel->BlockAt(b->xpos, b->ypos))
      b->OuterLevel->BlockAt(b->xpos, b->ypos) = b;
  }
  for (size_t i = levelCount; i < World::levels.size(); ++i) {
    Level* l = World::levels[i];
    l->blockList.clear();
    for (int x = 0; x < l->width; ++x)
      for (int y = 0; y < l->height; ++y)
        if (Block* b = l->BlockAt(x, y)) l->blockList.push_back(b);
  }
  World::playerBlocks = playerBlocks;
  UndoManager::past.swap(past);
  UndoManager::future.swap(future);
  past.clear();
  future.clear();
  UndoManager::CurrentTurn = currentTurn;
  World::MoveCount = moveCount;
  World::Winning = winning;
  World::WinCount = winCount;
  World::ButtonsSatisfied = buttons;
  World::FinishesSatisfied = finishes;
  World::AnyBlockMoving = anyMoving;
  World::WentToInfZone = wentToInfZone;
  World::multiPlayerQueued = mpQueued;
  World::multiPlayerQueueIndex = mpIndex;
  World::multiPlayerDX = mpDX;
  World::multiPlayerDY = mpDY;
  World::multiPlayerAnyMoved = mpAnyMoved;
  Draw::FlipH = flipH;
  Draw::CameraMovedThisTurn = camMoved;
  Draw::cameraMoving = camMoving;
  Draw::cameraUnpause = camUnpause;
  Draw::AnimT = cam[0];
  Draw::AnimLength = cam[1];
  Draw::newCamT = cam[2];
  Draw::newX = cam[3];
  Draw::newY = cam[4];
  Draw::newXS = cam[5];
  Draw::newYS = cam[6];
  Draw::usedX = cam[7];
  Draw::usedY = cam[8];
  Draw::usedXS = cam[9];
  Draw::usedYS = cam[10];
  Draw::drawOffsetXStart = cam[11];
  Draw::drawOffsetYStart = cam[12];
  Draw::drawOffsetXScaleStart = cam[13];
  Draw::drawOffsetYScaleStart = cam[14];
  Draw::FocusBlock = focus;
  Draw::MultiplePlayerFocusBlock = multiFocus;
  Draw::infExitPreviews = infExitPreviews;
  Draw::infEnterVoidBandaid = voidBandaid;
  SaveFile::writesEnabled = writes;
  Movement::moves.clear();
  blocks.clear();
  floors.clear();
  levels.clear();
}

}  // namespace SolverInternal

// ---------------------------------------------------------------------------------------
// Readable positions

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
      PutBlockAtStart(b);
    }
  }
  PlaceBlocks();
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
  // The turns' records are dropped, but their room is kept for the next step's: a search
  // steps millions of times and allocates nothing for it.
  if (!UndoManager::past.empty() && UndoManager::CurrentTurn.moves.empty() &&
      UndoManager::CurrentTurn.moves.capacity() == 0) {
    UndoManager::Turn& last = UndoManager::past.back();
    last.moves.clear();
    last.playerSwitches.clear();
    UndoManager::CurrentTurn.moves.swap(last.moves);
    if (UndoManager::CurrentTurn.playerSwitches.empty()) UndoManager::CurrentTurn.playerSwitches.swap(last.playerSwitches);
  }
  UndoManager::past.clear();
  UndoManager::future.clear();
  // While searching, every turn ends in the win check already.
  if (moved && !Movement::Searching) UndoManager::CheckWinCondition();
  return moved;
}

bool Solver::Won() { return World::Winning; }

std::vector<Solver::State> Solver::Replay(const std::string& keys, bool& won) {
  won = false;
  std::vector<State> seen;
  if (World::playerBlocks.empty() && World::blocks.empty()) return seen;
  SolverInternal::GameSnapshot game;
  game.Save();
  Movement::Searching = true;
  struct GiveBack {
    SolverInternal::GameSnapshot& game;
    ~GiveBack() {
      Movement::Searching = false;
      game.Restore();
    }
  } giveBack{game};
  Restore(State{});  // every block where the level put it, the view as a load leaves it
  seen.reserve(keys.size());
  for (char k : keys) {
    int dx = k == 'L' ? -1 : k == 'R' ? 1 : 0, dy = k == 'U' ? 1 : k == 'D' ? -1 : 0;
    if (dx == 0 && dy == 0) break;
    seen.push_back(Capture());
    Step(dx, dy);
    if (Won()) {
      won = true;
      break;
    }
  }
  return seen;
}

std::string Solver::TextHash(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (char c : text) {
    if (c == '\r') continue;
    h = (h ^ (uint8_t)c) * 1099511628211ull;
  }
  static const char* digits = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[(size_t)i] = digits[h & 15];
  return out;
}

// ---------------------------------------------------------------------------------------
// The search

namespace {
const struct {
  char c;
  int dx, dy;
} kDirs[] = {{'U', 0, 1}, {'D', 0, -1}, {'L', -1, 0}, {'R', 1, 0}};
}  // namespace

namespace {
// What the loaded world holds, roughly: the search may make it grow (infinite zones are
// built on demand), and that growth counts against the memory bound too.
long long WorldBytes() {
  long long bytes = (long long)World::blocks.size() * (long long)(sizeof(Block) + 64);
  for (const Level* l : World::levels)
    bytes += (long long)sizeof(Level) + (long long)(l->blocks.size() + l->floors.size()) * 8 +
             (long long)(l->BlocksWithThisAsTheirSubLevel.size() + l->blockList.size()) * 8;
  return bytes;
}
}  // namespace

// Expands positions: steps all four ways from one, keeping each new place's bytes.
struct Child {
  bool moved = false, won = false, dead = false;
  bool back = false;  // the position `at` came from: stored, nothing to look up
  uint64_t hash = 0;
  size_t size = 0;
};

// A helper process for a search on every core: a copy of the game's world made when the
// search forked it, which expands parts of a breadth-first layer and writes what it found
// into room shared with the search. The store is shared too, so it drops every child that
// was stored before the layer began.
struct Worker {
  pid_t pid = -1;
  int cmd = -1, done = -1;  // pipes: layers to it, one word back when a layer is done
};
constexpr size_t kMostWorkers = 256;
// A layer is cut into many small parts, more than there are workers, and each worker takes
// the next part nobody has taken yet until none is left: a worker the machine keeps waiting,
// or one whose positions take longer, holds the others up by one small part at most.
constexpr uint32_t kMostParts = 4096;
constexpr uint32_t kPartPositions = 256;
// For marking, the children are shared out by their hash, again in more shares than there
// are workers, each taken by the next worker free.
constexpr uint32_t kMostShares = 1024;
constexpr uint32_t kSharesPerWorker = 4;

// What a worker is told for a layer: which positions, and the store as it is now.
// First the workers expand the layer's parts; then they look through the children share by
// share (by hash), and mark each one that an earlier child (in the order one process would
// have found them) already is, counting the new ones of every part.
struct LayerOrder {
  uint32_t from = 0, to = 0, parts = 0;
  uint32_t count = 0;
  size_t arenaUsed = 0;
  uint32_t step = 0, migrated = 0, migrateEnd = 0;
  SolverInternal::SlotTable table, old;
  bool quit = false;
  bool marking = false;  // the second step
  uint32_t workers = 0;  // how many
  uint32_t shares = 0;   // the shares of the children for marking
  // Then, when the layer's new children can all be stored at once, the workers store them
  // part by part (`storing`), each where one process would have; each worker also moves
  // positions migrateFrom..migrateTo over to the table.
  bool storing = false;
  uint32_t migrateFrom = 0, migrateTo = 0;
  uint32_t growAt = 0;   // the table grew as this number was stored: those below go in `old`
  uint32_t movedTo = 0;  // and the positions below this one move over during the layer
};
constexpr uint8_t kAlreadyFound = 4;  // in a child's flags: an earlier child is the same

// The first position of part `c` of a layer (part `parts` is its end).
inline uint32_t PartStart(const LayerOrder& o, uint32_t c) {
  return o.from + (uint32_t)((uint64_t)(o.to - o.from) * c / o.parts);
}

// How a worker's layer ended. Not Done: the search expands that layer itself.
enum WorkerEnd : uint32_t { kDone = 1, kWorldGrew = 2, kFull = 3, kFailed = 4 };
struct WorkerHeader {
  uint64_t used = 0;   // bytes after the header: the records, then the lists
  uint64_t lists = 0;  // where the lists start, after the header
  uint32_t end = 0;
  uint32_t expanded = 0;  // its positions that were expanded (not dead)
};
static_assert(sizeof(WorkerHeader) <= 64, "a worker's header fits before its records");
// After its records, a worker writes for each share the records whose hash falls to it, in
// order (offsets from the first record): `shares + 1` starts, then the offsets. Marking a
// share then reads only that share of every worker's findings.

// Room shared by the search and its workers for a layer: the next part to take, and for
// each part who expanded it, where its records are, and where its new children go.
struct LayerPart {
  uint32_t worker = 0;
  uint32_t firstId = 0;         // the number of its first new child
  uint64_t begin = 0, end = 0;  // its records in that worker's room (offsets from the first)
  uint64_t firstByte = 0;       // and the arena offset of its bytes
};
// The new children of a part in one share, counted as the share is marked.
struct PartTally {
  uint32_t fresh = 0;
  uint32_t bytes = 0;
};
// Of a share's new children: the dead ones, and whether one wins or has another length
// than the store's positions.
struct ShareSum {
  uint32_t freshDead = 0;
  uint8_t wins = 0, otherLength = 0;
};
struct LayerBoard {
  alignas(64) uint32_t next = 0;       // the next part to take, counted up by every worker at once
  alignas(64) uint32_t nextShare = 0;  // and the next share to mark
  alignas(64) LayerPart parts[kMostParts];
  ShareSum sums[kMostShares];
};
// After the board: a row of kMostParts tallies for each share.
inline PartTally* Tallies(LayerBoard* b, size_t share) {
  return reinterpret_cast<PartTally*>(b + 1) + share * kMostParts;
}
constexpr size_t kBoardBytes = sizeof(LayerBoard) + sizeof(PartTally) * kMostShares * kMostParts;

struct Solver::Search::Impl {
  SolverInternal::Codec codec;
  SolverInternal::Store store;
  SolverInternal::GameSnapshot game;
  Limits limits;
  Status status = Status::Idle;
  uint32_t cursor = 0;  // next position to expand; positions are numbered in breadth-first order
  uint32_t layerEnd = 1;  // where the breadth-first layer being expanded ends
  int64_t goal = -1;
  long long explored = 0, pruned = 0;
  double seconds = 0;
  std::vector<uint8_t> buf, bufs[4];
  std::string solution;
  bool noPlayer = false;
  SolverInternal::Pruner pruner;
  SolverInternal::PlainMoves plain;
  long long worldBytesAtBegin = 0;
  unsigned long long world = 0;  // LoadLevel::worldsDropped at Begin: the world searched
  std::vector<Worker> workers;
  std::vector<SolverInternal::Room> outs;  // each worker's findings: a header, then its records
  SolverInternal::Room boardRoom;          // the parts of the layer on the workers
  LayerBoard* board = nullptr;
  struct sigaction pipeAction {};           // what a write to a closed pipe did before the workers
  bool pipeIgnored = false;
  std::vector<const uint8_t*> records;  // the children a worker found, while they are taken in
  Clock::duration usual{};  // how long an expansion takes in a timed slice, on average
  Clock::duration giveBack{};  // how long giving the game its world back took, lately at most
  // A position whose expansion a slice's end cut short: the next slice goes on from there.
  bool pending = false;
  uint32_t pendingAt = 0, pendingNext = 0;
  Child pendingChildren[4];
  bool parallel = false;  // layers may go to workers
  bool smallPages = false;  // the store's pages come small (a search sliced for the game)
  // The blocks a move has to reset (all but the plain walls), while this search steps.
  std::vector<Block*> resetBlocks;
  bool narrowResets = false;
  void NarrowResets() {
    if (!narrowResets) return;
    // Plain walls are put in their rest state once; no move changes it after.
    for (size_t i = 0; i < codec.baseCount; ++i) {
      Block* b = World::blocks[i];
      if (MayMove(b)) continue;
      b->TempFlipH = b->FlipH;
      b->TempInnerPush = false;
      b->ClearJustEntered();
      b->justInfEntered = false;
      b->DrawIsPlayer = b->IsPlayer;
    }
    Movement::searchBlocks = &resetBlocks;
    Movement::searchBlocksFrom = codec.baseCount;
  }
  // Counts the world's growth since Begin against the bound; false when it is reached.
  bool WorldFits() {
    long long growth = std::max(0LL, WorldBytes() - worldBytesAtBegin);
    store.maxBytes = limits.maxBytes - growth;
    return store.Bytes() <= store.maxBytes;
  }

  void Finish(Status s) {
    status = s;
    if (s == Status::Solved) {
      std::string path;
      for (uint32_t n = (uint32_t)goal; n != 0; n = store.Parent(n)) path += kDirs[store.Dir(n)].c;
      solution.assign(path.rbegin(), path.rend());
    }
  }

  // Stores the world's position, reached from `parent` by `dir`; the new number, the old
  // one when it was seen before, or -1 when the store is full.
  int64_t Add(uint32_t parent, uint32_t dir, bool& isNew) {
    codec.Encode(buf);
    const size_t n = codec.encodedSize;
    uint64_t h = SolverInternal::Hash(buf.data(), n);
    int64_t id = store.Find(buf.data(), n, h);
    isNew = id < 0;
    if (id >= 0) return id;
    return store.Add(buf.data(), n, h, parent, dir);
  }

  // Steps all four ways from `at` (the world shows it when worldAt == at), keeping each
  // new place's bytes in bufs and asking the memory for its table slot early.
  // From direction `from` on; when `over` says the slice's time is up after a direction,
  // stops there and returns the next direction (4: all done).
  template <class Over>
  uint32_t Expand(uint32_t at, int64_t& worldAt, Child children[4], uint32_t from, Over&& over) {
    for (uint32_t d = from; d < 4; ++d) {
      if (d > from && over()) return d;
      children[d] = Child{};
      if (worldAt != at) {
        codec.Decode(store.Data(at), store.Size(at));
        worldAt = at;
      }
      // The plain moves are played here and taken back after; the rest on the full rules.
      const auto plainMove = plain.Try(kDirs[d].dx, kDirs[d].dy);
      if (plainMove == SolverInternal::PlainMoves::Blocked) continue;
      if (plainMove == SolverInternal::PlainMoves::Unknown) {
        codec.Forget();  // the full rules may change more than the position
        if (!Step(kDirs[d].dx, kDirs[d].dy)) continue;  // nothing moved: the world still shows `at`
      }
      Child& c = children[d];
      c.moved = true;
      // After a walk the new position is the one read with one place written anew.
      if (plainMove != SolverInternal::PlainMoves::Moved || plain.Pushed() || !codec.EncodeAfterWalk(bufs[d], plain.Mover()))
        codec.Encode(bufs[d]);
      c.size = codec.encodedSize;
      c.hash = SolverInternal::Hash(bufs[d].data(), c.size);
      c.won = Won();
      // The way back (a step back where nothing was pushed) is found without the table.
      const uint32_t parent = at ? store.Parent(at) : 0;
      c.back = at && c.size == store.Size(parent) && SolverInternal::Same(bufs[d].data(), store.Data(parent), c.size);
      if (!c.back) {
        store.Prefetch(c.hash);
        // Where a player stands never makes a position dead: a plain walk from a position
        // that is not dead (every one expanded but the first) leads to one that is not.
        const bool walked = plainMove == SolverInternal::PlainMoves::Moved && !plain.Pushed() && at != 0;
        c.dead = pruner.applies && !c.won && !walked && pruner.Dead();
      }
      if (plainMove == SolverInternal::PlainMoves::Moved) plain.Undo();
      else worldAt = -2;  // this child, whose number is not known yet
    }
    return 4;
  }
  uint32_t Expand(uint32_t at, int64_t& worldAt, Child children[4]) {
    return Expand(at, worldAt, children, 0, [] { return false; });
  }

  // Takes a child of `at` in: stored when new (and the search ends when it wins or fills
  // the store). Its number, or -1 when the search ended for want of room.
  int64_t Take(uint32_t at, uint32_t d, const uint8_t* p, size_t n, uint64_t h, bool won, bool dead) {
    int64_t id = store.Find(p, n, h);
    if (id >= 0) return id;
    id = store.Add(p, n, h, at, d);
    if (id < 0) {
      Finish(Status::MemoryLimit);
      return -1;
    }
    if (won) {
      goal = id;
      Finish(Status::Solved);
    } else {
      if (dead) {
        store.MarkDead((uint32_t)id);
        pruned += 1;
      }
      if ((long long)store.count >= limits.maxPositions) Finish(Status::PositionLimit);
    }
    return id;
  }

  // Takes in a child known to be new.
  void TakeNew(uint32_t at, uint32_t d, const uint8_t* p, size_t n, uint64_t h, bool won, bool dead) {
    int64_t id = store.Add(p, n, h, at, d);
    if (id < 0) {
      Finish(Status::MemoryLimit);
      return;
    }
    if (won) {
      goal = id;
      Finish(Status::Solved);
      return;
    }
    if (dead) {
      store.MarkDead((uint32_t)id);
      pruned += 1;
    }
    if ((long long)store.count >= limits.maxPositions) Finish(Status::PositionLimit);
  }

  // A whole search, without slices: each position's children are looked up after the next
  // two positions are expanded. Right after a position is expanded its children's table
  // slots are asked for; one expansion later (the slots are at hand) the bytes they point
  // to; one more and the children are taken, in order: the same numbers, the same answer.
  // The world's growth is counted as it stood when one expansion ahead was the rule.
  struct Held {
    uint32_t at = 0;
    Child children[4];
    std::vector<uint8_t> bufs[4];
    long long worldBytes = 0;  // the world's size right after this expansion
  };
  static constexpr size_t kHeldDepth = 2;
  Held held[kHeldDepth];
  size_t worldBlocksSeen = SIZE_MAX, worldLevelsSeen = SIZE_MAX;
  long long worldBytesSeen = 0;
  long long WorldBytesNow() {
    // It changes only when the search builds zones: with the lists' lengths.
    if (World::blocks.size() != worldBlocksSeen || World::levels.size() != worldLevelsSeen) {
      worldBlocksSeen = World::blocks.size();
      worldLevelsSeen = World::levels.size();
      worldBytesSeen = WorldBytes();
    }
    return worldBytesSeen;
  }
  bool WorldFits(long long worldBytes) {
    long long growth = std::max(0LL, worldBytes - worldBytesAtBegin);
    store.maxBytes = limits.maxBytes - growth;
    return store.Bytes() <= store.maxBytes;
  }
  void RunWhole() {
    Child children[4];
    size_t first = 0, holding = 0;  // the oldest held expansion, and how many are held
    int64_t worldAt = -1;
    worldBlocksSeen = worldLevelsSeen = SIZE_MAX;
    auto takeOldest = [&] {
      Held& h = held[first];
      const long long worldBytes = holding > 1 ? held[(first + 1) % kHeldDepth].worldBytes : h.worldBytes;
      first = (first + 1) % kHeldDepth;
      holding -= 1;
      explored += 1;
      if ((explored & 255) == 0 && !WorldFits(worldBytes)) {
        Finish(Status::MemoryLimit);
        return;
      }
      for (uint32_t d = 0; d < 4 && status == Status::Running; ++d)
        if (h.children[d].moved && !h.children[d].back && Take(h.at, d, h.bufs[d].data(), h.children[d].size, h.children[d].hash,
                                        h.children[d].won, h.children[d].dead) < 0)
          break;
    };
    while (status == Status::Running) {
      // The next position may be a child still held, or start a layer: those go in first.
      if (holding && (cursor >= store.count || cursor >= layerEnd)) {
        takeOldest();
        continue;
      }
      if (cursor >= store.count) {
        Finish(Status::NoSolution);
        break;
      }
      if (cursor >= layerEnd) layerEnd = store.count;
      constexpr uint32_t kLargeLayer = 4096;
      if (parallel && cursor < layerEnd && layerEnd - cursor >= kLargeLayer) {
        if (holding) {
          takeOldest();
          continue;
        }
        if (workers.empty()) StartWorkers(limits.threads);
        if (parallel && ExpandLayerOnWorkers(cursor, layerEnd)) {
          worldAt = -1;
          continue;
        }
      }
      const uint32_t at = cursor++;
      if (store.IsDead(at)) continue;
      Expand(at, worldAt, children);
      worldAt = -1;
      const long long worldBytes = WorldBytesNow();
      if (holding == kHeldDepth) takeOldest();
      if (status != Status::Running) break;
      // The slots of the one expanded before have come: their bytes are asked for.
      if (holding) {
        const Held& before = held[(first + holding - 1) % kHeldDepth];
        for (uint32_t d = 0; d < 4; ++d)
          if (before.children[d].moved && !before.children[d].back) store.PrefetchData(before.children[d].hash);
      }
      Held& h = held[(first + holding) % kHeldDepth];
      for (uint32_t d = 0; d < 4; ++d) {
        h.children[d] = children[d];
        h.bufs[d].swap(bufs[d]);
      }
      h.at = at;
      h.worldBytes = worldBytes;
      holding += 1;
    }
  }

  void StartWorkers(int n);
  void StopWorkers();
  bool WorkersDone();  // waits for every worker's word; true when each did its part
  bool ExpandLayerOnWorkers(uint32_t from, uint32_t to);
  void RunWorker(Worker& w, size_t index);
  void MarkFound(const LayerOrder& order);
  void MarkShare(const LayerOrder& order, uint32_t share);
  void StoreFresh(const LayerOrder& order);
  bool StoreLayerOnWorkers(const LayerOrder& layer);
  std::vector<const uint8_t*> marks;  // a worker's table of its children while it marks
  // While a share is marked: its part of each worker's children (their offsets first..last
  // in that worker's list), and how far they have been read.
  struct Findings {
    uint8_t* records = nullptr;
    const uint32_t* offsets = nullptr;
    uint32_t first = 0, last = 0, next = 0;
  };
  std::vector<Findings> reading;
};

void Solver::Search::Impl::StartWorkers(int n) {
  std::fflush(nullptr);
  // A worker that died must not take the search with it when it is written to.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  pipeIgnored = sigaction(SIGPIPE, &ignore, &pipeAction) == 0;
  n = std::min<int>(n, (int)kMostWorkers);
  // Every worker's findings and the board are room made before the first one is forked, so
  // each sees all.
  outs.clear();
  if (boardRoom.Reserve(kBoardBytes, true)) {
    board = reinterpret_cast<LayerBoard*>(boardRoom.base);
    for (int i = 0; i < n; ++i) {
      SolverInternal::Room room;
      if (!room.Reserve((size_t)1 << 30, true)) break;
      outs.push_back(std::move(room));
    }
  }
  n = (int)outs.size();
  for (int i = 0; i < n; ++i) {
    Worker w;
    int cmd[2], done[2];
    if (pipe(cmd) != 0) break;
    if (pipe(done) != 0) {
      close(cmd[0]);
      close(cmd[1]);
      break;
    }
    pid_t pid = fork();
    if (pid < 0) {
      close(cmd[0]), close(cmd[1]), close(done[0]), close(done[1]);
      break;
    }
    if (pid == 0) {
      close(cmd[1]);
      close(done[0]);
      for (Worker& o : workers) close(o.cmd), close(o.done);
      w.cmd = cmd[0];
      w.done = done[1];
      RunWorker(w, (size_t)i);
      _exit(0);
    }
    close(cmd[0]);
    close(done[1]);
    w.pid = pid;
    w.cmd = cmd[1];
    w.done = done[0];
    workers.push_back(w);
  }
  if (workers.size() < 2) StopWorkers();
}

// The second step of a layer: the workers take shares until none is left, and of the
// children in a share, every one that an earlier one already is gets marked (reading the
// parts in order, each from the worker that expanded it, is reading them in the order one
// process would have found them). The new ones are counted for each part.
void Solver::Search::Impl::MarkFound(const LayerOrder& order) {
  for (;;) {
    const uint32_t share = __atomic_fetch_add(&board->nextShare, 1u, __ATOMIC_RELAXED);
    if (share >= order.shares) break;
    MarkShare(order, share);
  }
}

void Solver::Search::Impl::MarkShare(const LayerOrder& order, uint32_t share) {
  const size_t n = order.workers;
  reading.resize(n);
  for (size_t w = 0; w < n; ++w) {
    Findings& s = reading[w];
    s.records = outs[w].base + 64;
    const auto* header = reinterpret_cast<const WorkerHeader*>(outs[w].base);
    const auto* lists = reinterpret_cast<const uint32_t*>(s.records + header->lists);
    s.offsets = lists + order.shares + 1;
    s.first = lists[share];
    s.last = lists[share + 1];
  }
  auto walk = [&](auto&& visit) {
    for (Findings& s : reading) s.next = s.first;
    for (uint32_t c = 0; c < order.parts; ++c) {
      const LayerPart& part = board->parts[c];
      Findings& s = reading[part.worker];
      for (; s.next < s.last && s.offsets[s.next] < part.end; ++s.next) {
        uint8_t* p = s.records + s.offsets[s.next];
        uint16_t len;
        uint64_t h;
        std::memcpy(&len, p + 1, 2);
        std::memcpy(&h, p + 3, 8);
        visit(p, len, h, c);
      }
    }
  };
  size_t count = 0;
  walk([&](uint8_t*, uint16_t, uint64_t, uint32_t) { ++count; });
  size_t size = 64;
  while (size < count * 2) size *= 2;
  marks.assign(size, nullptr);
  const size_t mask = size - 1;
  PartTally* tally = Tallies(board, share);
  std::fill(tally, tally + order.parts, PartTally{});
  ShareSum& sum = board->sums[share];
  sum = ShareSum{};
  walk([&](uint8_t* rec, uint16_t len, uint64_t h, uint32_t c) {
    size_t slot = (size_t)(h >> 32) & mask;
    while (const uint8_t* other = marks[slot]) {
      uint16_t otherLen;
      uint64_t otherHash;
      std::memcpy(&otherLen, other + 1, 2);
      std::memcpy(&otherHash, other + 3, 8);
      if (otherHash == h && otherLen == len && std::memcmp(other + 11, rec + 11, len) == 0) {
        rec[0] |= kAlreadyFound;
        return;
      }
      slot = (slot + 1) & mask;
    }
    marks[slot] = rec;
    tally[c].fresh += 1;
    tally[c].bytes += len;
    sum.freshDead += rec[0] >> 1 & 1;
    sum.wins |= rec[0] & 1;
    sum.otherLength |= len != order.step;
  });
}

// Every worker says one word when its part is done; all are read, so the pipes stay in step
// even when one failed.
bool Solver::Search::Impl::WorkersDone() {
  bool ok = true;
  for (Worker& w : workers) {
    uint32_t word = 0;
    if (read(w.done, &word, sizeof word) != (ssize_t)sizeof word) word = kFailed;
    ok = ok && word == kDone;
  }
  return ok;
}

void Solver::Search::Impl::StopWorkers() {
  for (Worker& w : workers) {
    LayerOrder order;
    order.quit = true;
    if (write(w.cmd, &order, sizeof order) < 0) {
    }
    close(w.cmd);
    close(w.done);
  }
  if (pipeIgnored) sigaction(SIGPIPE, &pipeAction, nullptr);
  pipeIgnored = false;
  // The workers end on their own, and taking their address spaces apart and giving back
  // their findings' pages takes the system tens of milliseconds: that happens on a thread
  // of its own, and the answer does not wait for it.
  if (!workers.empty()) {
    struct Leaving {
      std::vector<pid_t> pids;
      std::vector<SolverInternal::Room> rooms;
      void Go() {
        for (pid_t pid : pids) waitpid(pid, nullptr, 0);
        rooms.clear();
      }
    };
    auto leaving = std::make_shared<Leaving>();
    for (const Worker& w : workers) leaving->pids.push_back(w.pid);
    for (SolverInternal::Room& room : outs) leaving->rooms.push_back(std::move(room));
    leaving->rooms.push_back(std::move(boardRoom));
    try {
      std::thread([leaving] { leaving->Go(); }).detach();
    } catch (const std::system_error&) {
      leaving->Go();  // no thread to be had: they are waited for here
    }
  }
  workers.clear();
  outs.clear();
  boardRoom.Free();
  board = nullptr;
  parallel = false;
}

void Solver::Search::Impl::RunWorker(Worker& w, size_t index) {
  SolverInternal::Room& out = outs[index];
  auto* header = reinterpret_cast<WorkerHeader*>(out.base);
  uint8_t* const records = out.base + 64;
  const size_t room = out.size - 64 - 4096;
  std::vector<uint32_t> taken;  // the parts of the layer this worker expanded, in order
  Child held[4];                // a position's children while the next one is expanded
  std::vector<uint8_t> heldBufs[4];
  for (;;) {
    LayerOrder order;
    if (read(w.cmd, &order, sizeof order) != (ssize_t)sizeof order || order.quit) return;
    if (order.marking) {
      uint32_t end = kDone;
      try {
        MarkFound(order);
      } catch (...) {
        end = kFailed;
      }
      if (write(w.done, &end, sizeof end) != (ssize_t)sizeof end) return;
      continue;
    }
    if (order.storing) {
      store.step = order.step;
      store.table = order.table;
      store.old = order.old;
      uint32_t end = kDone;
      StoreFresh(order);
      if (write(w.done, &end, sizeof end) != (ssize_t)sizeof end) return;
      continue;
    }
    store.count = order.count;
    store.arenaUsed = order.arenaUsed;
    store.table = order.table;
    store.old = order.old;
    store.migrated = order.migrated;
    store.migrateEnd = order.migrateEnd;
    store.step = order.step;
    const size_t blocks = World::blocks.size(), levels = World::levels.size();
    uint32_t end = kDone, expanded = 0;
    size_t used = 0;
    taken.clear();
    try {
      int64_t worldAt = -1;
      Child children[4];
      while (end == kDone) {
        const uint32_t c = __atomic_fetch_add(&board->next, 1u, __ATOMIC_RELAXED);
        if (c >= order.parts) break;
        LayerPart& part = board->parts[c];
        part.worker = (uint32_t)index;
        part.begin = used;
        taken.push_back(c);
        // A record: which children follow (a bit for each way), then each child's flags
        // (won, dead), length, hash and bytes. A position's children are looked up after
        // the next position is expanded, when the memory has fetched their slots and bytes.
        bool holding = false;
        uint32_t heldAt = 0;
        auto flush = [&] {
          if (!holding) return;
          holding = false;
          uint8_t& mask = records[used++];
          mask = 0;
          // The way back to where the position came from (the ways come in pairs: up and
          // down, left and right) often is a plain step back, and its child the parent:
          // those bytes are read in order (the parents of a layer's positions come in
          // order), not looked up at random in the table.
          const uint32_t back = heldAt ? store.Dir(heldAt) ^ 1 : 4;
          for (uint32_t d = 0; d < 4; ++d) {
            const Child& c = held[d];
            if (!c.moved) continue;
            if (d == back) {
              const uint32_t parent = store.Parent(heldAt);
              if (store.Size(parent) == c.size && std::memcmp(store.Data(parent), heldBufs[d].data(), c.size) == 0)
                continue;
            }
            if (store.Find(heldBufs[d].data(), c.size, c.hash) >= 0) continue;
            mask |= (uint8_t)(1 << d);
            uint8_t* o = records + used;
            o[0] = (uint8_t)(c.won | c.dead << 1);
            const uint16_t n = (uint16_t)c.size;
            std::memcpy(o + 1, &n, 2);
            std::memcpy(o + 3, &c.hash, 8);
            std::memcpy(o + 11, heldBufs[d].data(), c.size);
            used += 11 + c.size;
          }
        };
        for (uint32_t at = PartStart(order, c), stop = PartStart(order, c + 1); at < stop; ++at) {
          if (used + 2 * (1 + 4 * (11 + 0x10000)) > room) {
            end = kFull;
            break;
          }
          if (store.IsDead(at)) {
            flush();
            records[used++] = 0;
            continue;
          }
          expanded += 1;
          Expand(at, worldAt, children);
          worldAt = -1;
          if (World::blocks.size() != blocks || World::levels.size() != levels) {
            end = kWorldGrew;
            break;
          }
          for (uint32_t d = 0; d < 4; ++d)
            if (children[d].moved) store.PrefetchData(children[d].hash);
          flush();
          for (uint32_t d = 0; d < 4; ++d) {
            held[d] = children[d];
            heldBufs[d].swap(bufs[d]);
          }
          heldAt = at;
          holding = true;
        }
        flush();
        part.end = used;
      }
    } catch (...) {
      end = kFailed;
    }
    // The children share by share, for marking.
    const size_t n = std::max<uint32_t>(1, order.shares);
    size_t children = 0;
    auto walk = [&](auto&& visit) {
      for (uint32_t c : taken) {
        size_t p = board->parts[c].begin;
        for (uint32_t at = PartStart(order, c), stop = PartStart(order, c + 1); at < stop; ++at) {
          const uint8_t mask = records[p++];
          for (uint32_t d = 0; d < 4; ++d)
            if (mask >> d & 1) {
              uint16_t len;
              uint64_t h;
              std::memcpy(&len, records + p + 1, 2);
              std::memcpy(&h, records + p + 3, 8);
              visit(p, (size_t)((h >> 8) % n));
              p += 11 + len;
            }
        }
      }
    };
    size_t lists = (used + 7) & ~(size_t)7;
    if (end == kDone) {
      walk([&](size_t, size_t) { ++children; });
      if (lists + 4 * (n + 1 + children) > room) end = kFull;
    }
    if (end == kDone) {
      auto* starts = reinterpret_cast<uint32_t*>(records + lists);
      uint32_t* offsets = starts + n + 1;
      std::fill(starts, starts + n + 1, 0u);
      walk([&](size_t, size_t dest) { ++starts[dest + 1]; });
      for (size_t j = 0; j < n; ++j) starts[j + 1] += starts[j];
      walk([&](size_t at, size_t dest) { offsets[starts[dest]++] = (uint32_t)at; });
      for (size_t j = n; j > 0; --j) starts[j] = starts[j - 1];  // back to where each begins
      starts[0] = 0;
      used = lists + 4 * (n + 1 + children);
    }
    header->used = used;
    header->lists = lists;
    header->end = end;
    header->expanded = expanded;
    if (write(w.done, &end, sizeof end) != (ssize_t)sizeof end) return;
  }
}

// A worker's part of storing a layer's new children (see StoreLayerOnWorkers): it takes
// parts until none is left, writes each one's new children where one process would have
// (from the part's first number on) and puts them in the shared table; then it moves its
// share of the older positions over to the table.
void Solver::Search::Impl::StoreFresh(const LayerOrder& order) {
  // The table slots are asked for some children ahead, so the memory fetches many at once.
  constexpr uint32_t kAhead = 16;
  struct Pending {
    uint64_t h;
    uint32_t id;
  } pending[kAhead];
  uint32_t held = 0, first = 0;
  auto insert = [&](const Pending& e) {
    // Below the growth: in the old table, and in the new one too when it would have moved over.
    store.InsertShared(e.id < order.growAt ? store.old : store.table, e.h, e.id);
    if (e.id < order.growAt && e.id < order.movedTo) store.InsertShared(store.table, e.h, e.id);
  };
  auto hold = [&](uint64_t h, uint32_t id) {
    const SolverInternal::SlotTable& t = id < order.growAt ? store.old : store.table;
    __builtin_prefetch(&t.slots[t.Home(h)], 1);
    if (held == kAhead) {
      insert(pending[first]);
      pending[first] = {h, id};
      first = (first + 1) % kAhead;
    } else {
      pending[(first + held++) % kAhead] = {h, id};
    }
  };
  for (;;) {
    const uint32_t c = __atomic_fetch_add(&board->next, 1u, __ATOMIC_RELAXED);
    if (c >= order.parts) break;
    const LayerPart& part = board->parts[c];
    const uint8_t* const records = outs[part.worker].base + 64;
    uint32_t id = part.firstId;
    uint64_t byte = part.firstByte;
    size_t p = part.begin;
    for (uint32_t at = PartStart(order, c), stop = PartStart(order, c + 1); at < stop; ++at) {
      const uint8_t mask = records[p++];
      for (uint32_t d = 0; d < 4; ++d) {
        if (!(mask >> d & 1)) continue;
        const uint8_t* rec = records + p;
        uint16_t len;
        std::memcpy(&len, rec + 1, 2);
        p += 11 + len;
        if (rec[0] & kAlreadyFound) continue;
        uint64_t h;
        std::memcpy(&h, rec + 3, 8);
        std::memcpy(store.arena + byte, rec + 11, len);
        store.links[id] = at << 2 | d;
        if (rec[0] >> 1 & 1) __atomic_fetch_or(&store.dead[id >> 6], 1ull << (id & 63), __ATOMIC_RELAXED);
        hold(h, id);
        byte += len;
        id += 1;
      }
    }
  }
  for (; held > 0; --held, first = (first + 1) % kAhead) insert(pending[first]);
  // This worker's share of the positions that move over to the table, a few at a time.
  for (uint32_t m = order.migrateFrom; m < order.migrateTo;) {
    constexpr uint32_t kBatch = 8;
    uint64_t hashes[kBatch];
    const uint32_t k = std::min(kBatch, order.migrateTo - m);
    for (uint32_t i = 0; i < k; ++i) {
      hashes[i] = SolverInternal::Hash(store.Data(m + i), store.Size(m + i));
      __builtin_prefetch(&store.table.slots[store.table.Home(hashes[i])], 1);
    }
    for (uint32_t i = 0; i < k; ++i) store.InsertShared(store.table, hashes[i], m + i);
    m += k;
  }
}

// After marking: when nothing in the layer's new children can end the search (none wins,
// none reaches a limit, the table need not grow, all have the store's length), the workers
// store them at once, where one process would have stored them. False: the layer is taken
// in here, one child after another.
bool Solver::Search::Impl::StoreLayerOnWorkers(const LayerOrder& layer) {
  const size_t n = workers.size();
  if (!store.step) return false;
  uint64_t dead = 0, expanded = 0;
  for (size_t i = 0; i < n; ++i) expanded += reinterpret_cast<const WorkerHeader*>(outs[i].base)->expanded;
  for (uint32_t k = 0; k < layer.shares; ++k) {
    const ShareSum& sum = board->sums[k];
    if (sum.wins || sum.otherLength) return false;
    dead += sum.freshDead;
  }
  // Each part's new children follow those of the parts before it.
  uint64_t fresh = 0, bytes = 0;
  for (uint32_t c = 0; c < layer.parts; ++c) {
    uint64_t partFresh = 0, partBytes = 0;
    for (uint32_t k = 0; k < layer.shares; ++k) {
      const PartTally& t = Tallies(board, k)[c];
      partFresh += t.fresh;
      partBytes += t.bytes;
    }
    board->parts[c].firstId = (uint32_t)(store.count + fresh);
    board->parts[c].firstByte = store.arenaUsed + bytes;
    fresh += partFresh;
    bytes += partBytes;
  }
  // Every new child has the store's length.
  const uint64_t longest = fresh ? store.step : 0;
  // One process would store them one by one, and stop at the first that does not fit. The
  // table may grow once on the way (as one process would grow it, when the one new position
  // would fill it past three quarters), if no earlier growth is still moving over.
  const uint64_t end = store.count + fresh;
  uint64_t growAt = UINT32_MAX;
  if (end * 4 > store.table.size * 3) {
    if (store.old.size || end * 4 > store.table.size * 2 * 3) return false;
    growAt = std::max<uint64_t>(store.count, (store.table.size * 3) / 4);
    while ((growAt + 1) * 4 <= store.table.size * 3) ++growAt;
  }
  const uint64_t grown = growAt != UINT32_MAX ? store.table.size * 2 * 4 : 0;
  if (end + 1 >= store.capacity || (long long)end >= limits.maxPositions || store.arenaUsed + bytes > store.arenaRoom.size ||
      store.Bytes() + (long long)(bytes + fresh * 8 + (fresh / 64 + 2) * 8 + longest + 16 + grown) > store.maxBytes)
    return false;
  if (growAt != UINT32_MAX && !store.GrowAt((uint32_t)growAt)) return false;
  // The positions one process would move over to the table meanwhile: eight a new one.
  const uint64_t moving = growAt != UINT32_MAX ? end - growAt : fresh;
  const uint32_t migrateFrom = store.migrated,
                 migrateTo = store.old.size ? (uint32_t)std::min<uint64_t>(store.migrateEnd, store.migrated + 8 * moving)
                                            : store.migrated;
  board->next = 0;
  bool ok = true;
  for (size_t i = 0; i < n; ++i) {
    LayerOrder storing;
    storing.storing = true;
    storing.from = layer.from;
    storing.to = layer.to;
    storing.parts = layer.parts;
    storing.step = store.step;
    storing.table = store.table;
    storing.old = store.old;
    storing.growAt = growAt != UINT32_MAX ? (uint32_t)growAt : 0;
    // Positions stored before the layer move over here; the layer's own, as they are stored.
    const uint32_t before = std::min(migrateTo, std::max(migrateFrom, store.count));
    storing.migrateFrom = migrateFrom + (uint32_t)((uint64_t)(before - migrateFrom) * i / n);
    storing.migrateTo = migrateFrom + (uint32_t)((uint64_t)(before - migrateFrom) * (i + 1) / n);
    storing.movedTo = migrateTo;
    ok = write(workers[i].cmd, &storing, sizeof storing) == (ssize_t)sizeof storing && ok;
  }
  ok = WorkersDone() && ok;
  if (!ok) {
    // A worker died halfway (the system ran out of memory for it): the table may hold
    // numbers that were never counted in, so the search cannot go on.
    StopWorkers();
    Finish(Status::MemoryLimit);
    return true;
  }
  store.TookOver((uint32_t)fresh, bytes, migrateTo);
  explored += (long long)expanded;
  pruned += (long long)dead;
  return true;
}

// Expands the positions from..to on the workers, part by part, and takes their children in
// the order one process would have: the same numbers, the same answer. False when a worker
// could not do its part (the world grew in it, or its room ran out): then nothing was
// taken, and the layer is expanded here.
bool Solver::Search::Impl::ExpandLayerOnWorkers(uint32_t from, uint32_t to) {
  const size_t n = workers.size();
  LayerOrder order;
  order.from = from;
  order.to = to;
  order.parts = std::clamp<uint32_t>((to - from) / kPartPositions, (uint32_t)n, kMostParts);
  order.count = store.count;
  order.arenaUsed = store.arenaUsed;
  order.table = store.table;
  order.old = store.old;
  order.migrated = store.migrated;
  order.migrateEnd = store.migrateEnd;
  order.step = store.step;
  order.workers = (uint32_t)n;
  order.shares = std::min<uint32_t>(kMostShares, (uint32_t)n * kSharesPerWorker);
  board->next = 0;
  for (size_t i = 0; i < n; ++i) {
    if (write(workers[i].cmd, &order, sizeof order) != (ssize_t)sizeof order) {
      StopWorkers();
      return false;
    }
  }
  const bool ok = WorkersDone();

  if (!ok) {
    StopWorkers();
    return false;
  }
  auto keepRoom = [&] {
    // At once: the workers write their next layer's findings here. The first pages stay,
    // so the next layer does not fault them in again in both processes; the rest go back.
    for (size_t i = 0; i < n; ++i) {
      const auto* header = reinterpret_cast<const WorkerHeader*>(outs[i].base);
      constexpr size_t kKept = (size_t)16 << 20;
      if (64 + header->used > kKept) outs[i].Release(outs[i].base + kKept, 64 + header->used - kKept);
    }
  };
  // The second step. Should it fail, every child is looked up here instead.
  LayerOrder marking = order;
  marking.marking = true;
  board->nextShare = 0;
  bool marked = true;
  for (size_t i = 0; i < n; ++i)
    marked = marked && write(workers[i].cmd, &marking, sizeof marking) == (ssize_t)sizeof marking;
  marked = WorkersDone() && marked;

  if (marked && StoreLayerOnWorkers(order)) {
    if (status != Status::Running) return true;
    cursor = to;
    keepRoom();
    if ((long long)store.count >= limits.maxPositions) Finish(Status::PositionLimit);
    if (status == Status::Running && !WorldFits()) Finish(Status::MemoryLimit);
    return true;
  }
  // Where each child's record starts, so the table slots can be asked for well ahead.
  records.clear();
  for (uint32_t c = 0; c < order.parts; ++c) {
    const LayerPart& part = board->parts[c];
    const uint8_t* p = outs[part.worker].base + 64 + part.begin;
    for (uint32_t at = PartStart(order, c), stop = PartStart(order, c + 1); at < stop; ++at) {
      const uint8_t mask = *p++;
      for (uint32_t d = 0; d < 4; ++d)
        if (mask >> d & 1) {
          records.push_back(p);
          uint16_t len;
          std::memcpy(&len, p + 1, 2);
          p += 11 + len;
        }
    }
  }
  size_t next = 0;
  for (uint32_t c = 0; c < order.parts && status == Status::Running; ++c) {
    const LayerPart& part = board->parts[c];
    const uint8_t* p = outs[part.worker].base + 64 + part.begin;
    for (uint32_t at = PartStart(order, c), stop = PartStart(order, c + 1); at < stop && status == Status::Running;
         ++at) {
      cursor = at + 1;
      const uint8_t mask = *p++;
      if (store.IsDead(at)) continue;
      explored += 1;
      if ((explored & 255) == 0 && !WorldFits()) {
        Finish(Status::MemoryLimit);
        break;
      }
      for (uint32_t d = 0; d < 4 && status == Status::Running; ++d) {
        if (!(mask >> d & 1)) continue;
        constexpr size_t kAhead = 12;
        if (next + kAhead < records.size()) {
          uint64_t ahead;
          std::memcpy(&ahead, records[next + kAhead] + 3, 8);
          store.Prefetch(ahead);
        }
        ++next;
        uint16_t len;
        uint64_t h;
        std::memcpy(&len, p + 1, 2);
        std::memcpy(&h, p + 3, 8);
        // Marked: the same as an earlier child. Not marked: new (the workers dropped every
        // child stored before the layer).
        if (!marked) Take(at, d, p + 11, len, h, p[0] & 1, p[0] >> 1 & 1);
        else if (!(p[0] & kAlreadyFound)) TakeNew(at, d, p + 11, len, h, p[0] & 1, p[0] >> 1 & 1);
        p += 11 + len;
      }
    }
  }
  keepRoom();
  if (status == Status::Running) cursor = to;
  return true;
}

Solver::Search::Search() : impl(std::make_unique<Impl>()) {}
Solver::Search::~Search() {
  impl->StopWorkers();
  impl->store.Clear();  // a large store's pages go back on a thread of their own
}

void Solver::Search::Begin() { Begin(Limits{}); }

void Solver::Search::Begin(const Limits& limits) {
  Impl& s = *impl;
  s.StopWorkers();
  s.limits = limits;
  if (s.limits.threads <= 0) s.limits.threads = (int)std::max(1u, std::thread::hardware_concurrency());
  s.cursor = 0;
  s.layerEnd = 1;
  s.smallPages = false;
  s.usual = {};
  s.giveBack = {};
  s.pending = false;
  s.goal = -1;
  s.explored = s.pruned = 0;
  s.seconds = 0;
  s.solution.clear();
  s.status = Status::Running;
  if (!s.store.Reserve(limits.maxPositions, limits.maxBytes, s.limits.threads > 1)) {
    s.Finish(Status::MemoryLimit);
    return;
  }
  s.codec.Init();
  s.resetBlocks.clear();
  for (size_t i = 0; i < s.codec.baseCount; ++i)
    if (MayMove(World::blocks[i])) s.resetBlocks.push_back(World::blocks[i]);
  s.narrowResets = !World::innerPushEnabled && !World::shedEnabled;
  s.world = LoadLevel::worldsDropped;
  s.worldBytesAtBegin = WorldBytes();
  s.pruner.Init();
  s.plain.Init();
  s.pruner.applies = s.pruner.applies && limits.prune;
  bool isNew = false;
  if (s.Add(0, 0, isNew) < 0) {
    s.Finish(Status::MemoryLimit);
    return;
  }
  s.noPlayer = World::playerBlocks.empty();
  if (s.noPlayer) s.Finish(Status::NoSolution);
  else if (World::Winning) {
    s.goal = 0;
    s.Finish(Status::Solved);
  }
}

Solver::Status Solver::Search::Advance(long long maxPositions, double maxSeconds) {
  Impl& s = *impl;
  if (s.status != Status::Running) return s.status;
  // Another level was loaded since Begin: this search is about a world that is gone.
  if (LoadLevel::worldsDropped != s.world || World::blocks.size() < s.codec.baseCount) {
    Cancel();
    return s.status;
  }
  auto t0 = Clock::now();
  auto deadline = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
  s.game.Save();
  s.codec.Forget();  // the game's world, which may show anything
  Movement::Searching = true;
  s.NarrowResets();
  // The slice ends in time: it stops while there is still room for a slow expansion (four
  // times the usual one, at most a quarter of the slice) and for giving the world back
  // (about as long as taking it was).
  const auto saved = Clock::now();
  // Giving the world back costs more than taking it (every block goes back to its place):
  // the slice keeps room for the larger of the two, as the last slices measured it.
  const auto giveBackCost = std::max(saved - t0, s.giveBack);
  // The room never falls below a fiftieth of the slice: one slow look-up in memory the
  // cache has lost costs more than the usual expansion of a small room.
  const auto margin = [&] {
    const auto quarter = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds / 4));
    return std::clamp(s.usual * 4, quarter / 12, quarter) + giveBackCost;
  };
  // However the slice ends (an exception from the rules or from memory included), the game
  // gets its world back, and the workers are gone.
  struct GiveBack {
    Impl& s;
    ~GiveBack() {
      const auto from = Clock::now();
      s.StopWorkers();
      Movement::Searching = false;
      Movement::searchBlocks = nullptr;
      s.game.Restore();
      // Remembered at its largest, forgotten slowly.
      const auto took = Clock::now() - from;
      s.giveBack = std::max(took, s.giveBack - s.giveBack / 8);
    }
  } giveBack{s};
  // Only a whole search goes to every core; a slice for the game stays in its process.
  s.parallel = s.limits.threads > 1 && maxPositions <= 0 && maxSeconds <= 0;
  // A slice timed for the game's frame: the store's pages are small from now on, as the
  // first write to a large page clears all of it at once, which can take the whole frame.
  if (maxSeconds > 0 && !s.smallPages) {
    s.store.SmallPages();
    s.smallPages = true;
  }
  int64_t worldAt = -1;  // the stored position the world shows now, -1 when unknown
  long long done = 0;
  bool progressed = false;  // a way out of some position was tried in this slice
  try {
    if (maxPositions <= 0 && maxSeconds <= 0 && !s.pending) s.RunWhole();
    while (s.status == Status::Running) {
      uint32_t at = 0, from = 0;
      Child children[4];
      Clock::time_point expandFrom{};
      if (s.pending) {
        // The position the last slice did not finish: on from its next direction.
        s.pending = false;
        at = s.pendingAt;
        from = s.pendingNext;
        for (int d = 0; d < 4; ++d) children[d] = s.pendingChildren[d];
      } else {
        if (s.cursor >= s.store.count) {
          s.Finish(Status::NoSolution);
          break;
        }
        if (s.cursor >= s.layerEnd) s.layerEnd = s.store.count;
        // A large layer is shared out among the workers (made when the first one comes).
        constexpr uint32_t kLargeLayer = 4096;
        if (s.parallel && s.cursor < s.layerEnd && s.layerEnd - s.cursor >= kLargeLayer) {
          if (s.workers.empty()) s.StartWorkers(s.limits.threads);
          if (s.parallel && s.ExpandLayerOnWorkers(s.cursor, s.layerEnd)) {
            worldAt = -1;
            continue;
          }
        }
        if (maxPositions > 0 && done >= maxPositions) break;
        // Every slice gets somewhere, however short it is or however long taking the
        // world was.
        if (maxSeconds > 0) {
          expandFrom = Clock::now();
          if (progressed && expandFrom + margin() >= deadline) break;
        }
        at = s.cursor++;
        if (s.store.IsDead(at)) continue;
        done += 1;
        s.explored += 1;
        if ((s.explored & 255) == 0 && !s.WorldFits()) {
          s.Finish(Status::MemoryLimit);
          break;
        }
      }
      // Step all four ways first; then look them up in order (numbers stay in breadth-first
      // order). A timed slice may stop between two ways, and the next one goes on.
      // (Between two ways, the room kept is for about a usual way: a quarter expansion.)
      const uint32_t next = s.Expand(at, worldAt, children, from, [&] {
        return maxSeconds > 0 && Clock::now() + (margin() - giveBackCost) / 4 + giveBackCost >= deadline;
      });
      progressed = true;
      if (next < 4) {
        s.pending = true;
        s.pendingAt = at;
        s.pendingNext = next;
        for (int d = 0; d < 4; ++d) s.pendingChildren[d] = children[d];
        break;
      }
      for (uint32_t d = 0; d < 4; ++d)
        if (children[d].moved) s.store.PrefetchData(children[d].hash);
      for (uint32_t d = 0; d < 4 && s.status == Status::Running; ++d) {
        const Child& c = children[d];
        if (!c.moved) continue;
        int64_t id = c.back ? (int64_t)s.store.Parent(at) : s.Take(at, d, s.bufs[d].data(), c.size, c.hash, c.won, c.dead);
        if (id < 0) break;
        if (worldAt == -2) {
          bool last = true;
          for (uint32_t e = d + 1; e < 4; ++e) last = last && !children[e].moved;
          if (last) worldAt = id;
        }
      }
      if (worldAt == -2) worldAt = -1;
      if (maxSeconds > 0 && from == 0) s.usual += (Clock::now() - expandFrom - s.usual) / 16;
    }
  } catch (const std::bad_alloc&) {
    s.Finish(Status::MemoryLimit);  // the machine refused memory before the bound was reached
  }
  s.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  return s.status;
}

Solver::Status Solver::Search::status() const { return impl->status; }

Solver::Result Solver::Search::result() const {
  const Impl& s = *impl;
  Result r;
  r.status = s.status;
  r.solved = s.status == Status::Solved;
  r.solution = s.solution;
  r.statesExplored = s.explored;
  r.statesSeen = s.store.count;
  r.bytes = s.store.Bytes();
  r.pruned = s.pruned;
  r.seconds = s.seconds;
  switch (s.status) {
    case Status::NoSolution:
      r.reason = "no solution (" + std::to_string(s.store.count) + " positions explored)";
      break;
    case Status::PositionLimit:
      r.reason = "position limit " + std::to_string(s.limits.maxPositions) + " reached";
      break;
    case Status::MemoryLimit:
      r.reason = "memory limit " + std::to_string(s.limits.maxBytes >> 20) + " MB reached";
      break;
    case Status::Running:
      r.reason = "not finished";
      break;
    case Status::Idle:
      r.reason = "not started";
      break;
    case Status::Solved:
      break;
  }
  if (s.status == Status::NoSolution && s.noPlayer)
    r.reason = "the level has no player";
  return r;
}

char Solver::Search::FirstMove() const {
  return impl->status == Status::Solved && !impl->solution.empty() ? impl->solution[0] : 0;
}

void Solver::Search::Cancel() {
  impl->StopWorkers();
  impl->pending = false;
  impl->store.Clear();
  impl->status = Status::Idle;
  impl->solution.clear();
}

Solver::Result Solver::Solve(const Limits& limits) {
  Search search;
  search.Begin(limits);
  search.Advance(0, 0);
  return search.result();
}

Solver::Result Solver::Solve(long long maxStates) {
  Limits limits;
  limits.maxPositions = maxStates;
  return Solve(limits);
}
