// Where the player appears when the hub is loaded: at a requested spot, next to the portal
// of the puzzle just left (jumping out of it), or at the top of the area last visited.

#include <cstdlib>

#include "audio/AudioDirector.h"
#include "core/Log.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "movement/Movement.h"
#include "turns/UndoManager.h"
#include "ui/SaveFile.h"

namespace {

void MakeStart(Block* b) {
  b->xposStart = b->xpos;
  b->yposStart = b->ypos;
  b->OuterLevelStart = b->OuterLevel;
}

void ClearRepositionRequest() {
  World::UnlockAllRepositionAreaName.clear();
  World::UnlockAllRepositionX = World::UnlockAllRepositionY = 0;
}

// The player may stand on the cell only when it lies in the level and no other block is
// there; anything else would push a block out of the grid.
bool CanPlace(Block* player, Level* level, int x, int y) {
  if (!level || !level->InBounds(x, y)) return false;
  Block* there = level->GetBlock(x, y);
  return !there || there == player;
}

// The spot asked for by the credits or the unlock switch. True when the arrival is settled.
bool PlaceAtRequestedSpot(Block* player) {
  const std::string wanted = World::UnlockAllRepositionAreaName;
  Block* areaBlock = nullptr;
  for (Block* b : World::blocks)
    if (b->SubLevel && b->SubLevel->hasHubAreaName && b->SubLevel->hubAreaName == wanted) {
      areaBlock = b;
      break;
    }
  if (!areaBlock) {
    Log::Warning("Failed to find block with the wanted area name. This should not happen!");
    ClearRepositionRequest();
    return false;
  }
  Level* area = areaBlock->SubLevel;
  auto& save = SaveFile::Current;

  // An area whose portals are all still locked is no place to start: back to the beginning.
  if (!save.UnlockPuzzles && !save.NexusUnlocked) {
    bool anyPortal = false, anyUnlocked = false;
    for (Floor* f : area->floorList)
      if (f->Type == Floor::FloorType::LevelPortal) {
        anyPortal = true;
        anyUnlocked |= f->Unlocked;
      }
    if (anyPortal && !anyUnlocked) {
      ClearRepositionRequest();
      save.RecentArea = "Area_Intro";
      save.hasRecentArea = true;
      World::RecentPuzzle.clear();
      return true;
    }
  }

  int x = World::UnlockAllRepositionX, y = World::UnlockAllRepositionY;
  ClearRepositionRequest();
  if (!area->InBounds(x, y) || area->GetBlock(x, y)) return false;
  if (Level* old = player->OuterLevel)
    if (old->GetBlock(player->xpos, player->ypos) == player) old->BlockAt(player->xpos, player->ypos) = nullptr;
  player->OuterLevel = area;
  player->xpos = x;
  player->ypos = y;
  MakeStart(player);
  area->BlockAt(x, y) = player;
  UndoManager::UpdateIndexAreaName();
  return true;
}

void JumpOutOfPortal(Block* player) {
  float length = World::GetTransitionLength();
  float fromX = (float)-World::TransitionXPosOffset, fromY = (float)World::TransitionYPosOffset;
  player->Moving = true;
  player->AnimT = 0;
  player->AnimLength = length;
  World::AnyBlockMoving = true;

  auto it = Hub::puzzleData.find(World::RecentPuzzle);
  if (it != Hub::puzzleData.end() && it->second.eyesJump) {
    // Only the eyes fly out of the portal; the body waits in its cell.
    player->Anim = Block::AnimType::STILL;
    player->DrawIsPlayer = false;
    Phantom ph;
    ph.block = player;
    ph.xpos = player->xpos;
    ph.ypos = player->ypos;
    ph.outerLevel = player->OuterLevel;
    ph.face = true;
    ph.jumpOut = true;
    ph.animLength = length;
    ph.x = ph.xFrom = fromX;
    ph.y = ph.yFrom = fromY;
    ph.xTo = ph.yTo = 0;
    ph.xScale = ph.xScaleFrom = ph.yScale = ph.yScaleFrom = 0.15f;
    ph.xScaleTo = ph.yScaleTo = 1;
    player->OuterLevel->phantoms.push_back(ph);
  } else {
    player->Anim = Block::AnimType::JUMP_OUT;
    player->DrawXScale = player->DrawXScaleStart = 1;
    player->DrawYScale = player->DrawYScaleStart = 1;
    player->DrawXOffset = player->DrawXOffsetStart = fromX;
    player->DrawYOffset = player->DrawYOffsetStart = fromY;
  }
  AudioDirector::PlayHopOut();
  Hub::PlayerLookPortalExit();
  player->UpdateAnimation(false, false);
}

void PlaceNextToPortal(Block* player, Floor* floor, bool jumpOut) {
  Hub::ComputeDelta(floor);
  World::TransitionXPosOffset = Hub::dx;
  World::TransitionYPosOffset = Hub::dy;
  Level* level = floor->OuterLevel;
  int x = floor->xpos + Hub::dx, y = floor->ypos + Hub::dy;
  if (!CanPlace(player, level, x, y)) return;  // no free cell around the portal at all
  Movement::MoveBlock(player, level, x, y);
  MakeStart(player);
  if (jumpOut) JumpOutOfPortal(player);
}

void PlaceInRecentArea(Block* player) {
  const auto& save = SaveFile::Current;
  if (!save.hasRecentArea) return;
  Level* area = nullptr;
  for (Level* l : World::levels)
    if (l->hasHubAreaName && l->hubAreaName == save.RecentArea) {
      area = l;
      break;
    }
  if (!area) return;
  int x = area->width / 2, y = area->height - 2;
  if (save.RecentArea == "_Demo_End") y = area->height - 3;
  if (save.RecentArea == "_Area_Tips") y = 1;
  if (!area->InBounds(x, y)) return;
  Block* there = area->GetBlock(x, y);
  if (!there) {
    Movement::MoveBlock(player, area, x, y);
    MakeStart(player);
  } else if (!there->IsPlayer) {
    Log::Warning("RecentArea placement location had a block there. Level design should not have put one here.");
  }
}

}  // namespace

void Hub::PositionPlayerOnHubStart(Block* player) {
  // The jump out belongs to this arrival only, whether or not the portal is found.
  bool jumpOut = World::doJumpOut;
  World::doJumpOut = false;
  if (!player) return;

  if (!World::UnlockAllRepositionAreaName.empty() && PlaceAtRequestedSpot(player)) return;

  if (!World::RecentPuzzle.empty()) {
    for (Floor* f : World::floors)
      if (f->SceneName == World::RecentPuzzle && f->OuterLevel) {
        PlaceNextToPortal(player, f, jumpOut);
        break;
      }
  } else {
    PlaceInRecentArea(player);
  }
  UndoManager::UpdateIndexAreaName();
}

bool Hub::SpaceEmpty(Level* level, int x, int y) {
  return level && level->InBounds(x, y) && !level->GetBlock(x, y) && !level->GetFloor(x, y);
}

void Hub::ComputeDelta(Floor* floor) {
  Level* level = floor->OuterLevel;
  int px = floor->xpos, py = floor->ypos;

  // The side the player jumped in from, when it is still free.
  dx = World::TransitionXPosOffset;
  dy = World::TransitionYPosOffset;
  if (SpaceEmpty(level, px + dx, py + dy)) return;

  // Otherwise a free side across from a taken one, then any free side.
  static const int opposite[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  for (const auto& d : opposite)
    if (SpaceEmpty(level, px + d[0], py + d[1]) && !SpaceEmpty(level, px - d[0], py - d[1])) {
      dx = d[0];
      dy = d[1];
      return;
    }
  static const int any[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (const auto& d : any)
    if (SpaceEmpty(level, px + d[0], py + d[1])) {
      dx = d[0];
      dy = d[1];
      return;
    }
  Log::Warning("Free spot to place player not found");
  dx = 0;
  dy = -1;
}

void Hub::PlayerLookPortalExit() {
  Block* p = World::FindPlayerBlock();
  if (!p) return;
  int tx = World::TransitionXPosOffset, ty = World::TransitionYPosOffset;
  auto sign = [](int v) { return v >= 0 ? 1.0f : -1.0f; };
  p->LookAnimT = 0;
  if (std::abs(ty) < std::abs(tx)) {
    p->eyeXOffsetTo = p->eyeXOffset = sign(tx) * 0.08f;
    p->eyeYOffsetTo = p->eyeYOffset = 0;
  } else {
    p->eyeYOffsetTo = p->eyeYOffset = -sign(ty) * 0.08f;
    p->eyeXOffsetTo = p->eyeXOffset = 0;
  }
}
