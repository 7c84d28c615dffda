// Infinite zones, made at load and on demand while moving: a small empty level that no
// block lies in, holding in its middle the block that stands for one more level of
// infinity (seen from infinitely far outside, or infinitely far inside).

#include "core/LoadLevel.h"
#include "core/World.h"

namespace {

constexpr int ZoneSize = 7;
constexpr int InfEnterInteriorSize = 5;

void CopyColor(Block* to, const Level* level) {
  const Block* e = level->GetExitBlock();
  if (!e) return;
  to->hue = to->startHue = e->hue;
  to->sat = to->startSat = e->sat;
  to->val = to->startVal = e->val;
}

void StoreAt(std::vector<Block*>& list, int n, Block* b) {
  if ((int)list.size() < n + 1) list.resize((size_t)n + 1, nullptr);
  list[(size_t)n] = b;
}

}  // namespace

Block* LoadLevel::CreateInfZone() {
  Level* zone = Level::Create();
  zone->Init(ZoneSize, ZoneSize);
  zone->InfZone = true;
  Block* holder = Block::Create();
  holder->Init(0, 0, nullptr, zone);
  holder->hue = 0;
  holder->sat = 0;
  holder->val = 0.3f;
  return holder;
}

void LoadLevel::CreateInfExitZone(Level* level, int infExitNum) {
  if (!level || infExitNum < 0) return;
  Level* zone = CreateInfZone()->SubLevel;
  Block* b = Block::Create();
  b->Init(zone->width / 2, zone->height / 2, zone, level);
  CopyColor(b, level);
  StoreAt(level->infExitBlocks, infExitNum, b);
  b->IsSomeInfExitBlock = true;
  b->GeneratedInf = true;
}

void LoadLevel::CreateInfEnterZone(Level* level, int infEnterNum) {
  if (!level || infEnterNum < 0) return;
  Level* zone = CreateInfZone()->SubLevel;
  Level* inner = Level::Create();
  inner->Init(InfEnterInteriorSize, InfEnterInteriorSize);
  Block* b = Block::Create();
  b->Init(zone->width / 2, zone->height / 2, zone, inner);
  CopyColor(b, level);
  StoreAt(level->infEnterBlocks, infEnterNum, b);
  b->SomeInfEnterNum = infEnterNum;
  b->IsSomeInfEnterBlock = true;
  b->GeneratedInf = true;
}
