// What a level text leaves implicit, derived after it has been read: infinite zones,
// levels that collapse into one wall, closed borders, palette colours and design checks.

#include <algorithm>
#include <string>
#include <unordered_set>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "render/Draw.h"

namespace {

// Blocks dropped from a level's grid when it collapses into a wall. While every level of
// a load is tested for a donut they are gathered and taken out of World::blocks in one
// pass, so thousands of small donuts do not cost a scan of the world each.
std::vector<Block*> droppedBlocks;
bool gatherDropped = false;

// Takes only the pointers out of World::blocks. The records stay in World::ownedBlocks, so a
// pointer held elsewhere does not dangle.
void RemoveDroppedBlocks() {
  if (droppedBlocks.empty()) return;
  std::unordered_set<Block*> dropped(droppedBlocks.begin(), droppedBlocks.end());
  auto& list = World::blocks;
  list.erase(std::remove_if(list.begin(), list.end(), [&](Block* b) { return dropped.count(b) > 0; }), list.end());
  droppedBlocks.clear();
}

// The start colour is set along with the current one because ApplyPalette chooses its palette
// entry by startHue and startSat. A null source leaves the target as it was.
void CopyColour(Block* to, const Block* from) {
  if (!from) return;
  to->hue = to->startHue = from->hue;
  to->sat = to->startSat = from->sat;
  to->val = to->startVal = from->val;
}

}  // namespace

// The holder has no outer level and sits in no grid. As the first block registered with the zone,
// it becomes the zone's exit block, which is how a caller can later get from the zone to a block.
Block* LoadLevel::CreateInfZone() {
  Level* zone = Level::Create();
  zone->Init(zoneSize, zoneSize);
  zone->InfZone = true;
  Block* holder = Block::Create();
  holder->Init(0, 0, nullptr, zone);
  holder->hue = 0;
  holder->sat = 0;
  holder->val = 0.3f;
  return holder;
}

// Places one more block with `level` as its interior at the zone's centre, cell (3, 3) since 7 / 2
// is 3. Init appends it to the level's list, so an exit block already there stays in front.
void LoadLevel::CreateInfExitZone(Level* level, int infExitNum) {
  if (!level || infExitNum < 0) return;
  Level* zone = CreateInfZone()->SubLevel;
  Block* b = Block::Create();
  b->Init(zone->width / 2, zone->height / 2, zone, level);
  // If the level had no exit block, Init has just made b that block, and this copies b's colour
  // onto itself.
  CopyColour(b, level->GetExitBlock());
  // The number is used as an index: number 2 on an empty list makes three slots, with 0 and 1 null
  // until they are created.
  if ((int)level->infExitBlocks.size() < infExitNum + 1) level->infExitBlocks.resize((size_t)infExitNum + 1, nullptr);
  level->infExitBlocks[(size_t)infExitNum] = b;
  b->IsSomeInfExitBlock = true;
  b->GeneratedInf = true;
}

void LoadLevel::CreateInfExitZones() {
  // Loop over a copy, because every zone created is appended to World::levels and could invalidate
  // the iterators of a loop running over that list.
  std::vector<Level*> existing = World::levels;
  for (Level* level : existing)
    if (!level->infExitBlockSet && !level->FilledWithWalls && !level->InfZone) CreateInfExitZone(level, 0);
}

// Unlike the exit zone, the block placed here does not lead into `level` but into a new empty 5 by
// 5 level, and it is that level's exit block, as CheckDesignMistakes expects. `level` supplies the
// colour and keeps the block in infEnterBlocks.
void LoadLevel::CreateInfEnterZone(Level* level, int infEnterNum) {
  if (!level || infEnterNum < 0) return;
  Level* zone = CreateInfZone()->SubLevel;
  Level* inner = Level::Create();
  inner->Init(5, 5);
  Block* b = Block::Create();
  b->Init(zone->width / 2, zone->height / 2, zone, inner);
  CopyColour(b, level->GetExitBlock());
  if ((int)level->infEnterBlocks.size() < infEnterNum + 1)
    level->infEnterBlocks.resize((size_t)infEnterNum + 1, nullptr);
  level->infEnterBlocks[(size_t)infEnterNum] = b;
  b->SomeInfEnterNum = infEnterNum;
  b->IsSomeInfEnterBlock = true;
  b->GeneratedInf = true;
}

void LoadLevel::FillLevelWithWalls(Level* level) {
  // What the grid held is gone with it: those records must not go on claiming cells of a
  // grid that no longer has them.
  std::vector<Block*> dropped;
  std::vector<Floor*> droppedFloors;
  // A grid entry whose block names another outer level is not dropped, so a block that belongs
  // elsewhere keeps its place in the world.
  for (Block* b : level->blocks)
    if (b && b->OuterLevel == level) dropped.push_back(b);
  for (Floor* f : level->floors)
    if (f && f->OuterLevel == level) droppedFloors.push_back(f);
  for (Block* b : dropped) b->OuterLevel = b->OuterLevelStart = nullptr;
  if (!droppedFloors.empty()) {
    std::unordered_set<Floor*> set(droppedFloors.begin(), droppedFloors.end());
    auto gone = [&](Floor* f) { return set.count(f) > 0; };
    World::floors.erase(std::remove_if(World::floors.begin(), World::floors.end(), gone), World::floors.end());
    // Fast travel floors are listed a second time here, so they must leave both lists.
    auto& ft = World::fastTravelFloors;
    ft.erase(std::remove_if(ft.begin(), ft.end(), gone), ft.end());
    for (Floor* f : droppedFloors) f->OuterLevel = nullptr;
  }
  droppedBlocks.insert(droppedBlocks.end(), dropped.begin(), dropped.end());
  // During a gathering pass the blocks stay queued for MaybeFillDonuts; otherwise the queue is
  // emptied at once.
  if (!gatherDropped) RemoveDroppedBlocks();

  level->ResizeAndClear(1, 1);
  Block* wall = Block::Create();
  wall->Init(0, 0, level, nullptr);
  // Set only after Init, which logs a warning when a block is placed in a level already marked as
  // filled.
  level->FilledWithWalls = true;
  // Keep the level's derived lists true to its new grid for the steps that still read them.
  level->blockList.assign(1, wall);
  level->floorList.clear();
}

bool LoadLevel::keepEmptyRooms = false;

// A level collapses when plain walls close its whole border and nothing is inside. A 3 by 3 level
// with eight walls round an empty centre is filled; a gap in the ring, a floor item or a block in
// the centre prevents it. blockList and floorList must already match the grid.
void LoadLevel::MaybeFillDonut(Level* level) {
  if (keepEmptyRooms) return;
  if (level->FilledWithWalls || level->InfZone || !level->floorList.empty()) return;
  int w = level->width, h = level->height;
  for (int i = (int)level->blockList.size() - 1; i >= 0; --i) {
    const Block* b = level->blockList[(size_t)i];
    bool onBorder = b->xpos == 0 || b->ypos == 0 || b->xpos == w - 1 || b->ypos == h - 1;
    // One block off the border, or one on it that can be entered, possessed or played, keeps the
    // level open.
    if (!onBorder || b->SubLevel || b->Possessable || b->IsPlayer) return;
  }
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      // Only gaps matter here, since the loop above has already ruled out border blocks that are
      // not plain walls.
      if (border && !level->GetBlock(x, y)) return;
    }
  FillLevelWithWalls(level);
}

void LoadLevel::MaybeFillDonuts() {
  gatherDropped = true;
  for (size_t i = 0; i < World::levels.size(); ++i) MaybeFillDonut(World::levels[i]);
  // Lowered before returning, or a later single fill would leave its dropped blocks in
  // World::blocks.
  gatherDropped = false;
  RemoveDroppedBlocks();
}

// A side counts as a wall only if each of its cells holds a block without an interior. Row 0 is
// the bottom one, and a corner belongs to two sides: a gap at (0, 0) clears both leftWall and
// downWall.
void LoadLevel::ComputeLevelBorders(Level* level) {
  level->leftWall = level->rightWall = level->upWall = level->downWall = true;
  auto open = [&](int x, int y) {
    const Block* b = level->GetBlock(x, y);
    return !b || b->SubLevel;
  };
  for (int y = 0; y < level->height; ++y) {
    if (open(0, y)) level->leftWall = false;
    if (open(level->width - 1, y)) level->rightWall = false;
  }
  for (int x = 0; x < level->width; ++x) {
    if (open(x, 0)) level->downWall = false;
    if (open(x, level->height - 1)) level->upWall = false;
  }
}

// Works from the current colours, so it has to run again after they change. Saturation 0.5 and
// value 0.5 go in as 0.6 and 0.09.
void LoadLevel::ComputeBorderColors() {
  for (Block* b : World::blocks) b->borderColor = Draw::HSVToRGBGUI(b->hue, b->sat * 1.2f, b->val * 0.18f, 1);
}

void LoadLevel::ApplyPalette(int paletteIndex) {
  // Checked before anything is changed, so a refused index leaves the palette and colours as they
  // were.
  if (paletteIndex < 0 || paletteIndex >= (int)Hub::palettes.size())
    throw LevelFormatError(0, "Palette " + std::to_string(paletteIndex) + " does not exist; there are " +
                                  std::to_string(Hub::palettes.size()) + " palettes");
  Draw::Palette = paletteIndex;
  const Hub::Palette& P = Hub::palettes[(size_t)paletteIndex];
  // Blocks in the hub keep their own colours; only their borders are computed again.
  if (!World::InHub()) {
    for (Block* b : World::blocks) {
      if (!b->SubLevel || b->SubLevel->InfZone) continue;
      // Exact comparisons: a level text follows the palette only with these very values.
      const Hub::HSV* c = nullptr;
      // Saturation is tested first, so a grey block with startHue 0.6 takes the root colour, not
      // blue. Matching on start values lets a second palette find the same entries after the first
      // has overwritten hue, sat and val.
      if (b->startSat == 0) c = &P.root;
      else if (b->startHue == 0.6f) c = &P.blue;
      else if (b->startHue == 0.4f) c = &P.green;
      else if (b->startHue == 0.1f) c = &P.orange;
      else if (b->startHue == 0.9f) c = &P.player;
      else if (b->startHue == 0.55f) c = &P.teal;
      if (!c) continue;
      b->hue = c->hue;
      b->sat = c->sat;
      b->val = c->val;
    }
  }
  ComputeBorderColors();
}

// Only logs; no mistake found here stops the load.
void LoadLevel::CheckDesignMistakes(const std::vector<Block*>& players) {
  for (const Block* b : World::blocks)
    if (b->IsSomeInfEnterBlock && b->SubLevel && b->SubLevel->GetExitBlock() != b)
      Log::Warning("Non-exit block marked as inf enter block");
  if (players.empty())
    Log::Warning(World::levels.empty()
                     ? "No player found: the level has no Block line, so there is nothing to show or play"
                     : "No player found: the level cannot be played (no Block, Wall or Ref line has its player "
                       "field set)");
  if (players.size() > 1 && !Draw::MultiplePlayerFocusBlock)
    Log::Warning("Multiple players, but multiple players focus block special effect not set");
  // Compares neighbours only, so it relies on `players` being sorted by PlayerOrder.
  for (size_t i = 1; i < players.size(); ++i)
    if (players[i - 1]->PlayerOrder == players[i]->PlayerOrder) Log::Warning("Multiple players with the same PlayerOrder");
  if (World::InHub()) {
    for (const Level* level : World::levels) {
      const Block* exit = level->GetExitBlock();
      if (!exit || !exit->OuterLevel || exit->IsPlayer) continue;
      // An empty name and "_" both count as unset. The width and exit position logged below help
      // to find the level.
      if (!level->hubAreaName.empty() && level->hubAreaName != "_") continue;
      Log::Warning("Level has improperly set hub area name: " + level->hubAreaName);
      Log::Info(std::to_string(level->width));
      Log::Info(std::to_string(exit->xpos));
      Log::Info(std::to_string(exit->ypos));
    }
  }
}

// Pieces are matched by substring, so spaces round a word do no harm: "enter, push" gives Enter,
// then Push. Repeated words are kept. One unknown piece, including the empty one after a trailing
// comma, gives up the whole text for the default order.
void LoadLevel::ParseAttemptOrderStr(const std::string& order) {
  World::attemptOrder.clear();
  size_t start = 0;
  while (true) {
    size_t comma = order.find(',', start);
    std::string piece = order.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    World::Attempt a;
    if (piece.find("push") != std::string::npos) a = World::Attempt::Push;
    else if (piece.find("enter") != std::string::npos) a = World::Attempt::Enter;
    else if (piece.find("eat") != std::string::npos) a = World::Attempt::Eat;
    else if (piece.find("possess") != std::string::npos) a = World::Attempt::Possess;
    else {
      Log::Warning("Unrecognized attempt " + piece + " in here: " + order + ". Setting to default attempt order.");
      World::DefaultAttemptOrder();
      return;
    }
    World::attemptOrder.push_back(a);
    if (comma == std::string::npos) return;
    start = comma + 1;
  }
}
