#pragma once
// The solver's parts, shared with its pruning and its tests: packed positions, the store
// they live in, and the snapshot of the game's world taken around a slice of search.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Records.h"
#include "render/Draw.h"
#include "turns/UndoManager.h"

namespace SolverInternal {

// Writes the world's position as bytes and reads it back. Blocks that may move are
// written in a fixed order (level, x, y, and mirror, player and order flags as small
// varints, usually four bytes a block); any other block only when it is away from its
// start, after its number. Equal positions give equal bytes.
//
// Boxes that no rule can tell apart (solid, alike, not players, not possessable) form a
// group, written as the sorted list of its members' places: a position where two of them
// swapped places is the same position. Reading such a list back hands the places to the
// group's members in order.
struct Codec {
  size_t baseCount = 0;
  std::vector<uint32_t> movers, others;
  std::vector<uint32_t> groupEnd;  // for each place in `movers`: where its group ends
  std::vector<uint8_t> isMover;
  size_t grouped = 0;  // movers that share their group with another
  mutable std::vector<std::array<int64_t, 4>> keys;
  mutable std::vector<std::pair<uint64_t, const Block*>> order;
  void Init();
  void Encode(std::vector<uint8_t>& buf) const;  // the first encodedSize bytes of buf
  mutable size_t encodedSize = 0;
  void Decode(const uint8_t* p, size_t n);  // and makes the world's lists agree
  std::vector<Block*> touched;
  // The position read last, while the world still shows it (nothing else moved a block
  // since): the next read moves only the blocks that stand elsewhere.
  std::vector<uint8_t> shown;
  bool showing = false;
  void Forget() { showing = false; }
  std::vector<uint32_t> starts;  // where each mover's place starts in `shown`, and where they end
  // While the world shows `shown` but for `walker`, which walked (nothing else moved):
  // writes the new position from the one read, as Encode would. False: use Encode.
  bool EncodeAfterWalk(std::vector<uint8_t>& buf, const Block* walker) const;
  mutable size_t walkerAt = SIZE_MAX;
};

uint64_t Hash(const uint8_t* p, size_t n);

// A block whose interior is plain walls in every cell and nothing else: nothing can enter
// it, so it can eat nothing, and nothing inside it can ever change.
bool HoldsNothing(const Block* b);

// Asks the memory for the line holding `p`, ahead of its use. Written out where it can be:
// the compiler drops some builtin prefetches made under a condition.
inline void PrefetchLine(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// An open-addressing table of 32-bit slots (0: empty), in room the store hands it. A slot
// holds a position's number + 1 in its low bits and a few bits of the position's hash above
// them (so most probes never touch the arena); a position's home is the top bits of its hash.
// A table holds fewer positions than it has slots, so the smaller it is the more bits of
// the hash its slots keep.
struct SlotTable {
  uint32_t* slots = nullptr;
  size_t size = 0, mask = 0;
  int bits = 0;  // size == 1 << bits
  uint32_t idMask = 0;  // the bits of a slot that hold a number + 1
  size_t Home(uint64_t h) const { return (size_t)(h >> (64 - bits)); }
};

// Address space taken from the system at once, handed out front to back. The system gives
// its pages zeroed and only when first written, so reserving room for the largest search
// costs nothing until it is used. Shared room stays shared with processes forked later:
// they see every later write.
struct Room {
  uint8_t* base = nullptr;
  size_t size = 0, used = 0;
  bool shared = false;
  Room() = default;
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;
  Room(Room&& o) noexcept : base(o.base), size(o.size), used(o.used), shared(o.shared), releasing(std::move(o.releasing)) {
    o.base = nullptr;
  }
  Room& operator=(Room&& o) noexcept {
    if (this != &o) {
      Free();
      base = o.base, size = o.size, used = o.used, shared = o.shared;
      releasing = std::move(o.releasing);
      o.base = nullptr;
      o.size = o.used = 0;
    }
    return *this;
  }
  ~Room() { Free(); }
  bool Reserve(size_t bytes, bool shared);
  void* Take(size_t bytes);        // null when the room is used up
  // Gives the pages back (the address range stays taken). `soon`: many pages may go on a
  // thread of their own, for a range that is never written again.
  void Release(void* p, size_t bytes, bool soon = false);
  // From now on the room's pages come small: clearing a large page when it is first
  // written can take longer than a frame.
  void SmallPages();
  void Free();
  // Pages being given back on threads of their own: the room is unmapped after them.
  std::shared_ptr<std::atomic<int>> releasing;
};

// Positions numbered in the order they were found: bytes one after another in an arena,
// parent and move in `links`, and an open-addressing table of position numbers. While every
// position has the same length (a room whose blocks never leave it), a position's bytes
// start at its number times that length; once one differs, each one's start is kept in
// `starts` (it ends where the next one starts). All of it lives in room reserved for the
// largest search allowed, so nothing ever moves and growing never copies (but the table,
// which doubles). Every growth is checked against the byte bound first.
struct Store {
  Room arenaRoom, listRoom, tableRoom;
  uint8_t* arena = nullptr;
  size_t arenaUsed = 0;
  uint32_t step = 0;          // the length of every position, or 0: see `starts`
  uint32_t* starts = nullptr;
  uint32_t* links = nullptr;  // parent << 2 | move
  uint64_t* dead = nullptr;   // positions that can never be won, one bit each
  size_t capacity = 0;        // positions there is room for
  int idBits = 0;             // the most bits a slot needs for a number + 1
  SlotTable table;
  SlotTable old;          // while the table grows: the previous one, whose positions move over
  uint32_t migrated = 0;  // positions moved so far
  uint32_t migrateEnd = 0;  // the positions `old` holds: those below this number
  uint32_t count = 0;
  long long maxBytes = 0;

  // Room for up to `positions` positions within `bytes`; shared with processes forked later.
  bool Reserve(long long positions, long long bytes, bool shared);
  void Clear();
  void SmallPages() { arenaRoom.SmallPages(), listRoom.SmallPages(), tableRoom.SmallPages(); }
  long long Bytes() const;
  const uint8_t* Data(uint32_t id) const { return arena + (step ? (size_t)id * step : starts[id]); }
  size_t Size(uint32_t id) const {
    return step ? step : (id + 1 < count ? starts[id + 1] : arenaUsed) - starts[id];
  }
  uint32_t Parent(uint32_t id) const { return links[id] >> 2; }
  uint32_t Dir(uint32_t id) const { return links[id] & 3; }
  bool IsDead(uint32_t id) const { return dead[id >> 6] >> (id & 63) & 1; }
  void MarkDead(uint32_t id) { dead[id >> 6] |= 1ull << (id & 63); }
  int64_t Find(const uint8_t* p, size_t n, uint64_t h) const;
  void Prefetch(uint64_t h) const {
    if (table.size) PrefetchLine(&table.slots[table.Home(h)]);
    if (old.size) PrefetchLine(&old.slots[old.Home(h)]);
  }
  // Once the slot is at hand: asks for the bytes of the position it probably holds.
  void PrefetchData(uint64_t h) const {
    if (!table.size) return;
    const uint32_t tag = Tag(table, h), idMask = table.idMask;
    for (size_t s = table.Home(h), probes = 0; probes < 8; s = (s + 1) & table.mask, ++probes) {
      const uint32_t e = table.slots[s];
      if (!e) return;
      if ((e & ~idMask) == tag) {
        PrefetchLine(Data((e & idMask) - 1));
        return;
      }
    }
  }
  int64_t Add(const uint8_t* p, size_t n, uint64_t h, uint32_t parent, uint32_t dir);  // -1: full
  // For positions several processes store at once: puts a number in the table, however
  // many others put theirs at the same time.
  void InsertShared(SlotTable& t, uint64_t h, uint32_t id);
  // Grows the table as storing position `at` would (the positions below it stay in `old`
  // until they have moved over); false when there is no room for it.
  bool GrowAt(uint32_t at);
  // Counts in `fresh` positions of `bytes` bytes stored that way, and the positions below
  // `migratedTo` moved over to the table meanwhile.
  void TookOver(uint32_t fresh, uint64_t bytes, uint32_t migratedTo);

 private:
  static uint32_t Tag(const SlotTable& t, uint64_t h) { return (uint32_t)h & ~t.idMask; }
  static uint32_t Slot(const SlotTable& t, uint64_t h, uint32_t id) { return Tag(t, h) | (id + 1); }
  bool Grow();             // starts moving to a table twice the size
  void Migrate(size_t n);  // moves n more positions over to the new table
  void Insert(SlotTable& t, uint64_t h, uint32_t id);
  int64_t Lookup(const SlotTable& t, const uint8_t* p, size_t n, uint64_t h) const;
};

// Everything a step of the rules may touch that is not the position itself, so a search
// slice can run between the game's frames and leave no trace.
struct GameSnapshot {
  struct LevelPart {
    std::vector<Block*> grid, list;
    std::vector<Phantom> phantoms;
  };
  size_t blockCount = 0, levelCount = 0;
  std::vector<Block> blocks;
  std::vector<Floor> floors;
  std::vector<LevelPart> levels;
  std::vector<Block*> playerBlocks;
  std::vector<UndoManager::Turn> past, future;
  UndoManager::Turn currentTurn;
  int moveCount = 0;
  bool winning = false, buttons = false, finishes = false, anyMoving = false, wentToInfZone = false;
  float winCount = 0;
  bool mpQueued = false, mpAnyMoved = false;
  int mpIndex = 0, mpDX = 0, mpDY = 0;
  bool flipH = false, camMoved = false, camMoving = false, camUnpause = false;
  std::array<float, 15> cam{};
  Block* focus = nullptr;
  Block* multiFocus = nullptr;
  std::vector<Draw::InfExitPreview> infExitPreviews;
  bool voidBandaid = false;
  bool writes = false;
  void Save();
  void Restore();
};

// The commonest move, played without the full rules: the one player walks, or pushes a
// row of plain boxes (solid, their interiors walls in every cell) one cell on inside its
// own room. Anything else the move touches (another room's edge, a portal, an infinite
// zone, a block that may be entered, eaten or taken over where that would be tried) and
// the move is left to the full rules. The result is what the full rules give: the same
// places, the same win check.
struct PlainMoves {
  enum Result { Unknown, Blocked, Moved };
  static constexpr int kLongestRow = 64;
  bool enabled = false;
  bool pushFirst = false;          // pushing is the first way tried
  std::vector<uint8_t> sealed;     // by level: every cell a plain wall, in every position
  std::vector<const Floor*> boxTargets, playerTargets;
  size_t floorCount = 0;           // the targets above are every one while there are this many floors
  bool hub = false;
  void Init();                     // for the loaded level, before a search
  // Plays the key for the one player. Moved: the world shows the new position (the win
  // check made) until Undo; Blocked: nothing moves; Unknown: nothing was changed.
  Result Try(int keyDx, int keyDy);
  void Undo();                     // the world shows the position before the last Moved
  bool Pushed() const { return count > 1; }  // the last Moved moved boxes too
  const Block* Mover() const { return row[0]; }  // the player of the last Moved

 private:
  void CheckWin() const;  // as the turn's win check decides it
  bool Sealed(const Block* b) const {
    return b->SubLevel && (size_t)b->SubLevel->index < sealed.size() && sealed[(size_t)b->SubLevel->index];
  }
  Block* row[kLongestRow + 1] = {};  // the player, then the boxes it pushes
  int count = 0, dx = 0, dy = 0;
  Level* level = nullptr;
};

// Recognises positions that can never be won because boxes are stuck (see Prune.cpp).
struct Pruner {
  bool applies = false;                // the loaded level's rules let stuck boxes be recognised
  std::vector<const Block*> holders;   // blocks that can never cover any box target
  std::vector<const Block*> boxes;     // the blocks that may
  std::vector<const Floor*> buttons;   // box targets
  size_t baseBlocks = 0;               // blocks of the level text; later ones were made in play
  bool playersCount = false;           // a player may leave its body (possession)
  bool eating = false;                 // eating is in the attempt order
  std::vector<const Block*> eaters;    // then: the blocks that can hold something
  void Init();                         // for the loaded level
  bool Dead() const;                   // for the world's position
  // Without possession: for each level (from cornerStart[index]), each cell in grid order,
  // whether a box standing there is stuck. Empty: asked of the grid each time.
  std::vector<uint8_t> corners;
  std::vector<uint32_t> cornerStart;
  bool StuckHere(const Block* b) const;
};

}  // namespace SolverInternal
