#pragma once
// The solver's parts, shared with its pruning and its tests: packed positions, the store
// they live in, and the snapshot of the game's world taken around a slice of search.

#include <array>
#include <cstdint>
#include <vector>

#include "core/Records.h"
#include "render/Draw.h"
#include "turns/UndoManager.h"

namespace SolverInternal {

// Writes the world's position as bytes and reads it back. Blocks that may move are
// written in a fixed order (level, x, y, and mirror, player and order flags as small
// varints, usually four bytes a block); any other block only when it is away from its
// start, after its number. Equal positions give equal bytes.
struct Codec {
  size_t baseCount = 0;
  std::vector<uint32_t> movers, others;
  std::vector<uint8_t> isMover;
  void Init();
  void Encode(std::vector<uint8_t>& buf) const;  // the first encodedSize bytes of buf
  mutable size_t encodedSize = 0;
  void Decode(const uint8_t* p, size_t n);  // and makes the world's lists agree
  std::vector<Block*> touched;
};

uint64_t Hash(const uint8_t* p, size_t n);

// Positions numbered in the order they were found: bytes in one arena, their ends in
// `offsets`, parent and move in `links`, and an open-addressing table of numbers + 1.
// Every growth is checked against the byte bound first.
struct Store {
  std::vector<uint8_t> arena;
  std::vector<uint32_t> offsets;  // offsets[i] .. offsets[i + 1]: position i
  std::vector<uint32_t> links;    // parent << 2 | move
  std::vector<uint32_t> table;
  std::vector<uint64_t> dead;     // positions that can never be won, one bit each
  size_t mask = 0;
  uint32_t count = 0;
  long long maxBytes = 0;

  void Clear();
  long long Bytes() const;
  const uint8_t* Data(uint32_t id) const { return arena.data() + offsets[id]; }
  size_t Size(uint32_t id) const { return offsets[id + 1] - offsets[id]; }
  uint32_t Parent(uint32_t id) const { return links[id] >> 2; }
  uint32_t Dir(uint32_t id) const { return links[id] & 3; }
  bool IsDead(uint32_t id) const { return dead[id >> 6] >> (id & 63) & 1; }
  void MarkDead(uint32_t id) { dead[id >> 6] |= 1ull << (id & 63); }
  int64_t Find(const uint8_t* p, size_t n, uint64_t h) const;
  int64_t Add(const uint8_t* p, size_t n, uint64_t h, uint32_t parent, uint32_t dir);  // -1: full

 private:
  template <class T>
  bool Grow(std::vector<T>& v, size_t need);
  bool Rehash(size_t slots);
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

// True when the world's position can never be won (see Prune.cpp).
bool IsDead();

}  // namespace SolverInternal
