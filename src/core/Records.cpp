/*
 * Creates the world's records and keeps their links to each other. Create gives a record to World
 * and lists it; Init then sets its position and enters it in the outer level's grid. A block with
 * an interior is also listed with that interior, where the front entry is the exit block. Init
 * does not clear a cell the record held before.
 */
#include "core/Records.h"

#include <algorithm>
#include <iterator>

#include "core/Log.h"
#include "core/World.h"

int Block::DebugIDCounter = 0;

Level* Level::Create() {
  World::ownedLevels.push_back(std::make_unique<Level>());
  Level* l = World::ownedLevels.back().get();
  // Read before the append, so it equals the new level's position: the fourth level gets 3.
  l->index = (int)World::levels.size();
  World::levels.push_back(l);
  return l;
}

// Negative sizes become 0, which leaves no cell in bounds. Only the grids are reset: blockList,
// floorList and the records that name this level as outer keep their old content.
void Level::Init(int w, int h) {
  width = w < 0 ? 0 : w;
  height = h < 0 ? 0 : h;
  blocks.assign((size_t)width * (size_t)height, nullptr);
  floors.assign((size_t)width * (size_t)height, nullptr);
}

void Level::ResizeAndClear(int w, int h) { Init(w, h); }

Block* Level::GetExitBlock() const {
  return BlocksWithThisAsTheirSubLevel.empty() ? nullptr : BlocksWithThisAsTheirSubLevel[0];
}

void Level::SetExitBlock(Block* block) {
  auto& list = BlocksWithThisAsTheirSubLevel;
  // The block is most often the one registered last: look from the back.
  auto it = std::find(list.rbegin(), list.rend(), block);
  // A reverse iterator's base lies one past its element, so it is advanced first. With A, B, C
  // listed, setting C erases C itself and gives C, A, B. A block not listed yet is simply put in
  // front.
  if (it != list.rend()) list.erase(std::next(it).base());
  list.push_front(block);
}

Block* Level::GetInfExitBlock(int i) const {
  return i >= 0 && i < (int)infExitBlocks.size() ? infExitBlocks[(size_t)i] : nullptr;
}

Block* Level::GetInfEnterBlock(int i) const {
  return i >= 0 && i < (int)infEnterBlocks.size() ? infEnterBlocks[(size_t)i] : nullptr;
}

Block* Block::Create() {
  World::ownedBlocks.push_back(std::make_unique<Block>());
  Block* b = World::ownedBlocks.back().get();
  b->DebugID = DebugIDCounter++;
  World::blocks.push_back(b);
  return b;
}

void Block::Init(int x, int y, Level* outerLevel, Level* subLevel) {
  xpos = x;
  ypos = y;
  OuterLevel = outerLevel;
  SubLevel = subLevel;
  xposStart = x;
  yposStart = y;
  OuterLevelStart = outerLevel;
  if (outerLevel) {
    if (outerLevel->FilledWithWalls) Log::Warning("Trying to init block in a level that's FilledWithWalls");
    // Out of bounds, the block keeps its position and outer level but no cell points to it.
    if (outerLevel->InBounds(x, y)) {
      if (outerLevel->BlockAt(x, y)) Log::Warning("Trying to init block where there already is one");
      // The newcomer takes an occupied cell; the earlier block still names this level and
      // position, but the grid no longer finds it.
      outerLevel->BlockAt(x, y) = this;
    }
  }
  if (subLevel) {
    // Only a block initialized before can be listed already; a new one is not looked for,
    // or every block of a level referenced a hundred thousand times would scan the list.
    auto& list = subLevel->BlocksWithThisAsTheirSubLevel;
    if (!listedAsInterior || std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    listedAsInterior = true;
  }
}

Floor* Floor::Create() {
  World::ownedFloors.push_back(std::make_unique<Floor>());
  Floor* f = World::ownedFloors.back().get();
  World::floors.push_back(f);
  return f;
}

void Floor::Init(int x, int y, Level* outerLevel, FloorType type) {
  xpos = x;
  ypos = y;
  OuterLevel = outerLevel;
  Type = type;
  if (!outerLevel) return;
  if (outerLevel->FilledWithWalls) Log::Warning("Trying to init floor in a level that's FilledWithWalls");
  if (outerLevel->InBounds(x, y)) {
    if (outerLevel->FloorAt(x, y)) Log::Warning("Trying to init floor where there already is one");
    outerLevel->FloorAt(x, y) = this;
  }
}

const char* FloorTypeName(Floor::FloorType t) {
  // The names must stay in the order of the enum's values, and the limit of 12 below must grow
  // with them. A value out of range gives "?" instead of reading past the table.
  static const char* names[] = {"Button", "PlayerButton", "LevelPortal", "Info", "Item", "Label",
                                "BreakFloor", "FastTravel", "GalleryFloor", "DemoEnd", "Smile", "Show"};
  int i = (int)t;
  return i >= 0 && i < 12 ? names[i] : "?";
}

const char* AnimTypeName(Block::AnimType t) {
  static const char* names[] = {"NORMAL", "ENTER_EXIT", "BUMP", "BUMP_HALT", "NUDGE",
                                "STILL", "JUMP_IN", "JUMP_OUT", "SQUISH_IN_PLACE"};
  int i = (int)t;
  return i >= 0 && i < 9 ? names[i] : "?";
}
