/*
 * Chooses the picture index for each wall from its eight neighbours and loads the table that
 * splits a tile into quarters. Init fills quads through ParseTable; DoAutotile then indexes the
 * walls among World::blocks, and DoAutotileAroundPosition refreshes the cells around one position.
 * Both go through AutotileWall, which stores a normal and a mirrored index. A block with a
 * SubLevel is not a wall.
 */
#include "core/Autotile.h"

#include <algorithm>
#include <stdexcept>

#include "core/LoadLevel.h"
#include "core/Util.h"
#include "core/World.h"
#include "platform/Files.h"

std::array<Autotile::Quad, Autotile::numTiles> Autotile::quads;

namespace {

// Every neighbourhood a wall can have once a corner counts only with both its sides; the
// tile index is the position of the mask in this list, counting from 1.
constexpr int thresholds[46] = {2,   8,   10,  11,  16,  18,  22,  24,  26,  27,  30,  31,  64,  66,  72,  74,
                                75,  80,  82,  86,  88,  90,  91,  94,  95,  104, 106, 107, 120, 122, 123, 126,
                                127, 208, 210, 214, 216, 218, 219, 222, 223, 248, 250, 251, 254, 255};

}  // namespace

void Autotile::Init() {
  std::string text;
  if (!Files::ReadResource("wall_big_data", text)) throw std::runtime_error("Missing resource wall_big_data");
  ParseTable(text);
}

// Builds a local table and copies it to quads only at the end, so a bad line throws and leaves the
// earlier table in place.
void Autotile::ParseTable(const std::string& text) {
  std::array<Quad, numTiles> table{};
  int k = 0;
  int lineNumber = 0;
  for (const std::string& line : Util::SplitLines(text)) {
    // Blank lines count here but not in k, so messages give the true line of the text.
    ++lineNumber;
    if (line.empty()) continue;
    auto fail = [&](const std::string& message) {
      throw std::runtime_error("wall_big_data:" + std::to_string(lineNumber) + ": " + message);
    };
    if (k >= numTiles) fail("more than " + std::to_string(numTiles) + " tiles");
    std::vector<std::string> f = Util::SplitFields(line);
    if (f.size() != 4) fail("expected four quarter numbers TL TR BL BR");
    int v[4];
    for (int i = 0; i < 4; ++i) {
      try {
        v[i] = Util::ParseInt(f[(size_t)i]);
      } catch (const FormatError& e) {
        fail(e.what());
      }
      if (v[i] < 0 || v[i] >= numQuarterPictures) fail("quarter number " + f[(size_t)i] + " is outside 0..19");
    }
    table[(size_t)k++] = {v[0], v[1], v[2], v[3]};
  }
  if (k < numTiles)
    throw std::runtime_error("wall_big_data: " + std::to_string(k) + " tiles, expected " + std::to_string(numTiles));
  quads = table;
}

void Autotile::DoAutotile() {
  for (Block* b : World::blocks)
    if (!b->SubLevel) AutotileWall(b);
}

void Autotile::AutotileWall(Block* block) {
  const Level* L = block->OuterLevel;
  int x = block->xpos, y = block->ypos;
  bool up = BlockIsSolid(L, x, y + 1), down = BlockIsSolid(L, x, y - 1);
  bool right = BlockIsSolid(L, x + 1, y), left = BlockIsSolid(L, x - 1, y);
  // A corner counts only when both sides next to it are solid, which reduces the masks to 0 and
  // the 46 thresholds.
  bool topright = up && right && BlockIsSolid(L, x + 1, y + 1);
  bool topleft = up && left && BlockIsSolid(L, x - 1, y + 1);
  bool bottomright = down && right && BlockIsSolid(L, x + 1, y - 1);
  bool bottomleft = down && left && BlockIsSolid(L, x - 1, y - 1);
  block->WallTileIndex = ComputeIndex(up, down, left, right, topright, topleft, bottomright, bottomleft);
  // The mirrored index swaps left with right, and each corner with the one across from it.
  block->WallTileIndexFlipH = ComputeIndex(up, down, right, left, topleft, topright, bottomleft, bottomright);
}

void Autotile::DoAutotileAroundPosition(Level* level, int xCenter, int yCenter) {
  if (!level) return;
  // A cell's index depends only on its direct neighbours, so a change reaches no further than this
  // 3 by 3 square.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      Block* b = level->GetBlock(xCenter + dx, yCenter + dy);
      if (b && !b->SubLevel) AutotileWall(b);
    }
  if (xCenter == 0 || yCenter == 0 || xCenter == level->width - 1 || yCenter == level->height - 1)
    LoadLevel::ComputeLevelBorders(level);
}

bool Autotile::BlockIsSolid(const Level* level, int x, int y) {
  if (!level) return true;
  // Counting the outside as solid lets walls at the level's edge join it and draw no border there.
  if (!level->InBounds(x, y)) return outsideIsSolid;
  const Block* b = level->GetBlock(x, y);
  return b && !b->SubLevel;
}

int Autotile::ComputeIndex(bool up, bool down, bool left, bool right, bool topright, bool topleft,
                           bool bottomright, bool bottomleft) {
  int mask = topleft * 1 + up * 2 + topright * 4 + left * 8 + right * 16 + bottomleft * 32 + down * 64 +
             bottomright * 128;
  // No side neighbour is solid, so the lone-wall tile is used.
  if (mask < 2) return 47;
  const int* end = thresholds + 46;
  // Up, left and top-left give 2 + 8 + 1 = 11, the fourth threshold, so tile 4; all eight give 255
  // and tile 46.
  const int* it = std::upper_bound(thresholds, end, mask);
  return (int)(it - thresholds);  // position, from 1, of the largest threshold <= mask
}
