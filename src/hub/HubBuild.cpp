// Building the hub from the save's progress: which areas are complete, which walls open,
// which counters count up, which portals can be entered, the lines drawn between portals,
// and which fast-travel stations exist. Also the per-frame animations of those effects.

#include <algorithm>
#include <cmath>
#include <set>

#include "audio/AudioDirector.h"
#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/Records.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "input/TouchControls.h"
#include "ui/SaveFile.h"

std::map<std::string, std::vector<UnlockableWall>> LoadLevel::unlockableWalls;

namespace {

// The hub is a resource of the game: one that does not fit the puzzle data stops its load.
[[noreturn]] void HubError(const std::string& message) { throw LevelFormatError(0, message); }

const Hub::PuzzleData& Puzzle(const std::string& name) {
  auto it = Hub::puzzleData.find(name);
  if (it == Hub::puzzleData.end()) HubError("Hub names a puzzle missing from the puzzle data: " + name);
  return it->second;
}

bool IsCore(const std::string& name) { return Puzzle(name).hard == 0; }

const Hub::PuzzleLineRef& LinesOf(const std::string& name) {
  static const Hub::PuzzleLineRef none;
  auto it = Hub::puzzleLineRefs.find(name);
  return it == Hub::puzzleLineRefs.end() ? none : it->second;
}

bool IsPortal(const Floor* f) { return f->Type == Floor::FloorType::LevelPortal; }

bool IsLockWall(const Block* b) { return !b->SubLevel && !b->unlockerScene.empty(); }

// The three areas whose portals unlock more strictly, and which earn the appendix together.
bool IsPriorityArea(const std::string& area) {
  return area == "Area_Priority" || area == "Area_Extrude" || area == "Area_Push";
}

// The portal's place in its area, counted from 1, from the puzzle's reference label. A label
// that is no number is a fault of the puzzle data; the portal then pops first.
int ReferenceNumber(const std::string& puzzle) {
  const std::string& label = Puzzle(puzzle).referenceName;
  try {
    return Util::ParseInt(label);
  } catch (const FormatError&) {
    Log::Error("Reference label of " + puzzle + " is not a number: " + label);
    return 1;
  }
}

template <class T>
void EraseOne(std::vector<T*>& list, const T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

// Takes a block out of the world: its cell, its level's block list and the world's list.
void RemoveBlock(Block* b) {
  if (Level* l = b->OuterLevel) {
    if (l->GetBlock(b->xpos, b->ypos) == b) l->BlockAt(b->xpos, b->ypos) = nullptr;
    EraseOne(l->blockList, b);
  }
  EraseOne(World::blocks, b);
}

// Takes a fast-travel station out of its level and the world (the caller keeps
// World::fastTravelFloors in step).
void RemoveStation(Floor* f) {
  if (Level* l = f->OuterLevel) {
    if (l->GetFloor(f->xpos, f->ypos) == f) l->FloorAt(f->xpos, f->ypos) = nullptr;
    EraseOne(l->floorList, f);
  }
  EraseOne(World::floors, f);
}

// An area can be walked into when the cell above its block is free, or is a wall that is
// opening right now. The intro area is where the game begins, so it always can.
bool AreaReachable(Level* area) {
  if (area->hubAreaName == "Area_Intro") return true;
  Block* e = area->GetExitBlock();
  if (!e || !e->OuterLevel) return false;
  Block* above = e->OuterLevel->GetBlock(e->xpos, e->ypos + 1);
  return !above || above->Unlocking;
}

bool AnyClosedLockWall(Level* level) {
  for (Block* b : level->blockList)
    if (IsLockWall(b) && !b->Unlocking) return true;
  return false;
}

// Walks a core puzzle's chain of first predecessors and counts the unwon puzzles on it
// (the puzzle itself not counted).
int UnwonPredecessors(const std::string& puzzle) {
  int unwon = 0;
  std::set<std::string> seen{puzzle};
  std::string current = puzzle;
  for (;;) {
    const auto& toMe = LinesOf(current).toMe;
    if (toMe.empty()) break;
    current = toMe[0].from;
    if (!seen.insert(current).second) {
      // Lines that lead back into themselves would have us walk forever.
      Log::Warning("Puzzle lines run in a circle through " + current);
      break;
    }
    if (!IsCore(current))
      Log::Warning("Invariant broken: non-core puzzle found as a requirement of core puzzle. " + current);
    if (!SaveFile::IsLevelWon(current)) ++unwon;
  }
  return unwon;
}

int UnwonAllowance(const std::string& area) {
  if (IsPriorityArea(area)) return 1;
  if (area == "Area_Intro") return 0;
  return 2;
}

bool NoUpwardLineArea(const std::string& area) {
  return area == "Area_Challenge" || area == "Area_Gallery" || IsPriorityArea(area);
}

bool PortalUnlocked(Floor* p) {
  const auto& save = SaveFile::Current;
  const auto& lines = LinesOf(p->SceneName);
  if (p->Won || save.UnlockPuzzles) return true;
  if (!lines.toMe.empty() && SaveFile::IsLevelWon(lines.toMe[0].from)) return true;
  Level* level = p->OuterLevel;
  if (!level || !AreaReachable(level)) return false;
  switch (p->Hard) {
    case 2:  // side puzzles open with their area, once no wall of it stands closed
      return lines.toMe.empty() && !AnyClosedLockWall(level);
    case 1:  // challenges open only by their line, or with their area when they have none
      return lines.toMe.empty();
    case 0:
      return UnwonPredecessors(p->SceneName) <= UnwonAllowance(level->hubAreaName);
    default:
      return false;
  }
}

void BuildUnlockLines(Floor* F, const std::map<std::string, Floor*>& portalByPuzzle) {
  F->UnlockLines.clear();
  Level* level = F->OuterLevel;
  if (!level) return;
  const std::string& puzzle = F->SceneName;
  const auto& lines = LinesOf(puzzle);
  auto uwIt = LoadLevel::unlockableWalls.find(puzzle);
  const std::vector<UnlockableWall>* U = uwIt == LoadLevel::unlockableWalls.end() ? nullptr : &uwIt->second;

  // To the portals this puzzle opens: side and challenge ones first, so the thick core lines
  // are drawn over them.
  for (int coreGroup = 0; coreGroup < 2; ++coreGroup) {
    for (const auto& line : lines.fromMe) {
      if (line.immediate) continue;
      bool core = IsCore(line.to);
      if (core != (coreGroup == 1)) continue;
      auto oIt = portalByPuzzle.find(line.to);
      if (oIt == portalByPuzzle.end()) continue;  // a puzzle with no portal of its own
      Floor* O = oIt->second;
      Floor::UnlockLine ul;
      ul.dx = O->xpos - F->xpos;
      ul.dy = O->ypos - F->ypos;
      ul.shape = Floor::ComputeUnlockLineShape(F, O, ul, false, U);
      ul.thick = core;
      ul.lit = O->Unlocked;
      F->UnlockLines.push_back(ul);
    }
  }

  // To the walls it opens: the line ends at a box next to the wall.
  if (U) {
    static const int nx[4] = {-1, 0, 0, 1}, ny[4] = {0, -1, 1, 0};  // left, below, above, right
    for (const UnlockableWall& w : *U) {
      bool found = false;
      for (int k = 0; k < 4 && !found; ++k) {
        int cx = w.wallX + nx[k], cy = w.wallY + ny[k];
        Block* b = level->GetBlock(cx, cy);
        if (!b || !b->SubLevel) continue;
        Floor::UnlockLine ul;
        ul.dx = cx - F->xpos;
        ul.dy = cy - F->ypos;
        ul.shape = Floor::ComputeUnlockLineShape(F, nullptr, ul, true, U);
        ul.lit = w.open;
        ul.thick = true;
        F->UnlockLines.push_back(ul);
        found = true;
      }
      if (!found) Log::Warning("unlockable wall could not find nearby block. this should not happen");
    }
  }

  // A first core puzzle of an area points up, out of the area it opens the way through.
  if (lines.toMe.empty() && IsCore(puzzle) && puzzle != World::FirstLevelName &&
      !NoUpwardLineArea(level->hubAreaName)) {
    Floor::UnlockLine ul;
    ul.dx = 0;
    ul.dy = level->height - F->ypos;
    ul.shape = Floor::ComputeUnlockLineShape(F, nullptr, ul, false, U);
    ul.thick = true;
    ul.lit = F->Unlocked;
    F->UnlockLines.push_back(ul);
  }

  if (puzzle == World::LastLevelName) {
    Floor::UnlockLine last;
    last.dx = 3;
    last.dy = -2;
    last.shape = Floor::LS::VertFirstL;
    last.lastPortal = true;
    last.thick = true;
    last.lit = F->Won;
    F->UnlockLines.push_back(last);
    if (SaveFile::Current.NexusUnlocked) {
      Floor::UnlockLine reception;
      reception.dx = 4;
      reception.dy = -1;
      reception.shape = Floor::LS::HorizFirstL;
      reception.finishToReception = true;
      reception.lit = true;
      reception.thick = true;
      F->UnlockLines.push_back(reception);
    }
  }
}

}  // namespace

void LoadLevel::DoHubModifications() {
  const auto& save = SaveFile::Current;

  Level* appendix = nullptr;
  Level* index = nullptr;
  Level* reception = nullptr;
  for (Level* level : World::levels) {
    if (!level->hasHubAreaName) continue;
    if (level->hubAreaName == "Area_Appendix") appendix = level;
    if (level->hubAreaName == "Area_Index") index = level;
    if (level->hubAreaName == "Area_Reception") reception = level;
  }
  // The hub text must have these; one without them loses only their shortcuts.
  if (!appendix) Log::Error("Hub has no level named Area_Appendix");
  if (!index) Log::Error("Hub has no level named Area_Index");
  if (!reception) Log::Error("Hub has no level named Area_Reception");

  // A build shows animations only for progress made since the previous build.
  bool firstBuild = false;
  if (!World::hubLoaded) {
    World::wallUnlockAnimPlayed.clear();
    World::celebrationPlayed.clear();
    World::hubLoaded = true;
    firstBuild = true;
  }
  // A counter cut short by leaving the hub must not hold back this build's walls forever.
  World::counting = false;
  unlockableWalls.clear();

  std::vector<Floor*> portals;
  std::map<std::string, Floor*> portalByPuzzle;
  for (Floor* f : World::floors) {
    if (!IsPortal(f)) continue;
    Puzzle(f->SceneName);
    portals.push_back(f);
    portalByPuzzle[f->SceneName] = f;
  }

  // Areas: complete ones are marked, and newly complete ones celebrate.
  World::numAreasAllWon = 0;
  bool appendixEarned = true;
  for (Level* level : World::levels) {
    if (!level->hasHubAreaName) continue;
    const std::string& area = level->hubAreaName;
    int numPortals = 0;
    bool areaWon = true;
    for (Floor* f : level->floorList) {
      if (!IsPortal(f)) continue;
      ++numPortals;
      if (!SaveFile::IsLevelWon(f->SceneName)) areaWon = false;
    }
    if (numPortals > 0 && areaWon) {
      level->hubShortcutWon = true;
      World::numAreasAllWon += 1;
      if (!World::celebrationPlayed.count(area) && !firstBuild) {
        World::celebration = true;
        World::celebrationLevel = level;
        for (Floor* f : level->floorList) {
          if (!IsPortal(f)) continue;
          World::celebrationNumLevels += 1;
          f->celebrationIndex = ReferenceNumber(f->SceneName) - 1;
        }
      }
      World::celebrationPlayed[area] = true;
    } else {
      World::celebrationPlayed.erase(area);
      if (IsPriorityArea(area)) appendixEarned = false;
    }
  }

  if (appendixEarned && appendix) appendix->hubShortcutWon = true;
  if (LoadLevel::allWon) {
    if (index) index->hubShortcutWon = true;
    if (reception) reception->hubShortcutWon = true;
  }

  // Lock walls. Within one build only the first opening wall of an area animates; in the
  // centre area every opening wall animates, and only the first one makes a sound.
  bool centreAnimating = false;
  for (int i = (int)World::blocks.size() - 1; i >= 0; --i) {
    Block* wall = World::blocks[(size_t)i];
    if (!IsLockWall(wall) || !wall->OuterLevel) continue;
    Level* level = wall->OuterLevel;
    const std::string area = level->hubAreaName;
    const std::string scene = wall->unlockerScene;

    bool open = false;
    bool special = true;
    if (scene == "*clear") {
      open = save.NexusUnlocked;
    } else if (scene == "*clear_or_unlock_all") {
      open = save.NexusUnlocked || save.UnlockPuzzles;
    } else if (scene == "*all") {
      open = LoadLevel::allWon;
      wall->numRequired = (int)Hub::puzzleData.size();
      wall->numSolved = (int)save.LevelWon.size();
    } else {
      special = false;
      if (save.UnlockPuzzles) {
        open = true;
      } else {
        int solved = 0, required = 0;
        for (Floor* f : level->floorList) {
          if (!IsPortal(f)) continue;
          if (f->Won) ++solved;
          if (f->Hard == 0) ++required;
        }
        if (area == "Area_Swap") required -= 1;
        if (area == "Area_Wall") required -= 1;
        wall->numRequired = required;
        wall->numSolved = std::min(required, solved);
        wall->numSolvedUncapped = solved;
        open = solved >= required;
      }
    }

    if (open) {
      bool played = World::wallUnlockAnimPlayed.count(area) > 0;
      bool centre = area == "Area_Center";
      if ((played && !(centre && centreAnimating)) || save.UnlockPuzzles || special || firstBuild) {
        RemoveBlock(wall);
      } else {
        wall->Unlocking = true;
        World::unlocking = true;
        if (centreAnimating && centre)
          wall->UnlockingSuppressSound = true;
        else if (centre)
          centreAnimating = true;
      }
      World::wallUnlockAnimPlayed[area] = true;
    } else if (World::wallUnlockAnimPlayed.count(area) && scene[0] != '*') {
      World::wallUnlockAnimPlayed.erase(area);  // so it can be shown again once it opens
    }
    unlockableWalls[scene].push_back({wall->xpos, wall->ypos, open});
  }

  // Counters of the area the player came back to count up the puzzles won since.
  if (World::levelsNewlyWon > 0) {
    for (int i = (int)World::blocks.size() - 1; i >= 0; --i) {
      Block* b = World::blocks[(size_t)i];
      if (!IsLockWall(b) || b->unlockerScene[0] == '*' || !b->OuterLevel) continue;
      if (!save.hasRecentArea || !b->OuterLevel->hasHubAreaName || b->OuterLevel->hubAreaName != save.RecentArea)
        continue;
      b->Counting = true;
      b->CountingTotalDelta = b->CountingDelta = b->numSolved + World::levelsNewlyWon - b->numSolvedUncapped;
      World::counting = true;
    }
    World::levelsNewlyWon = 0;
  }

  for (Floor* p : portals) p->Unlocked = PortalUnlocked(p);

  for (Floor* f : portals) BuildUnlockLines(f, portalByPuzzle);

  // Stations: from the top of the hub down. A station serves only an area with an open
  // portal; with two or fewer left there is nowhere worth travelling to.
  auto& stations = World::fastTravelFloors;
  auto rowOf = [](const Floor* f) { return f->OuterLevel ? f->OuterLevel->tempFTYpos : 0; };
  std::stable_sort(stations.begin(), stations.end(),
                   [&](const Floor* a, const Floor* b) { return rowOf(a) < rowOf(b); });
  std::reverse(stations.begin(), stations.end());
  int counted = 0;
  for (int i = (int)stations.size() - 1; i >= 0; --i) {
    Floor* s = stations[(size_t)i];
    Level* level = s->OuterLevel;
    bool anyUnlocked = false;
    if (level)
      for (Floor* f : level->floorList) anyUnlocked |= IsPortal(f) && f->Unlocked;
    if (anyUnlocked) {
      ++counted;
      level->hubShowInTUI = true;
    } else if (level && level->hubAreaName == "Area_Reception" && (save.NexusUnlocked || save.UnlockPuzzles)) {
      level->hubShowInTUI = true;
    } else {
      RemoveStation(s);
      stations.erase(stations.begin() + i);
    }
  }
  if (counted <= 2 && !save.NexusUnlocked) {
    for (Floor* s : stations) RemoveStation(s);
    stations.clear();
  }

  unlockableWalls.clear();

  // Levels from the top row of the hub down, and within a row from left to right.
  auto key = [](const Level* l) { return l->tempFTYpos * 100 - l->tempFTXpos; };
  std::stable_sort(World::levels.begin(), World::levels.end(),
                   [&](const Level* a, const Level* b) { return key(a) < key(b); });
  std::reverse(World::levels.begin(), World::levels.end());
  for (size_t i = 0; i < World::levels.size(); ++i) World::levels[i]->index = (int)i;
}

Floor::LS Floor::ComputeUnlockLineShape(Floor* floor, Floor* otherFloor, const UnlockLine& line, bool unlockWall,
                                        const std::vector<UnlockableWall>* uws) {
  Level* level = floor->OuterLevel;
  int x0 = floor->xpos, y0 = floor->ypos;
  int dx = line.dx, dy = line.dy;
  int x1 = x0 + dx, y1 = y0 + dy;
  int sx = Util::SignInt(dx), sy = Util::SignInt(dy);

  auto blocked = [&](int x, int y) {
    if (!level) return false;
    if (level->GetFloor(x, y)) return true;
    Block* b = level->GetBlock(x, y);
    if (b && !b->SubLevel && b->unlockerScene.empty()) return true;
    if (!unlockWall && uws)
      for (const UnlockableWall& w : *uws)
        if (w.wallX == x && w.wallY == y) return true;
    return false;
  };

  if (dx == 0 || dy == 0) {
    if (otherFloor) {
      otherFloor->SinglePortalExitDX = sx;
      otherFloor->SinglePortalExitDY = sy;
    }
    return LS::Straight;
  }

  // Along x to the target's column, then along y up to the target.
  auto horizontalFirstClear = [&] {
    for (int x = x0 + sx; x != x1; x += sx)
      if (blocked(x, y0)) return false;
    for (int y = y0; y != y1; y += sy)
      if (blocked(x1, y)) return false;
    return true;
  };
  auto verticalFirstClear = [&] {
    for (int y = y0 + sy; y != y1; y += sy)
      if (blocked(x0, y)) return false;
    for (int x = x0; x != x1; x += sx)
      if (blocked(x, y1)) return false;
    return true;
  };
  auto horizontal = [&] {
    if (otherFloor) otherFloor->SinglePortalExitDY = sy;
    return LS::HorizFirstL;
  };
  auto vertical = [&] {
    if (otherFloor) otherFloor->SinglePortalExitDX = sx;
    return LS::VertFirstL;
  };

  if (std::abs(dx) >= std::abs(dy)) {
    if (horizontalFirstClear()) return horizontal();
    if (verticalFirstClear()) return vertical();
  } else {
    if (verticalFirstClear()) return vertical();
    if (horizontalFirstClear()) return horizontal();
  }

  if (blocked(x0, y0 + sy)) {
    if (otherFloor) otherFloor->SinglePortalExitDX = sx;
    return LS::HorizFirstS;
  }
  if (otherFloor) otherFloor->SinglePortalExitDY = sy;
  return LS::VertFirstS;
}

// ---------------------------------------------------------------------------------------
// Per-frame animations

void Block::UpdateUnlocking() {
  if (!Unlocking || World::counting) return;  // the counter shows the last win first
  UnlockingT += Time::deltaTime;
  if (UnlockingT < UnlockingLength) return;
  Level* level = OuterLevel;
  RemoveBlock(this);
  Unlocking = false;
  World::unlocking = false;
  for (int i = 0; i < 12; ++i) Particle::SpawnParticleBlock(level, this);
  if (!UnlockingSuppressSound) AudioDirector::PlayHubWallPop();
}

void Block::UpdateCounting() {
  float dt = Time::deltaTime;
  if (Counting) {
    float old = CountingT;
    CountingT += dt / 0.3f;
    if (CountingT >= 1 && std::floor(old) != std::floor(CountingT)) {
      if (!UnlockingSuppressSound) {
        float progress = numRequired == 1 ? 1.0f : (float)(numSolved - CountingDelta) / (float)(numRequired - 1);
        AudioDirector::PlayCelebrationPop(progress);
      }
      CountingDelta -= 1;
      CountingScaleT = 1;
      for (int i = 0; i < 3; ++i) Particle::SpawnParticleBlock(OuterLevel, this);
    }
    if (CountingT > CountingTotalDelta) {
      Counting = false;
      World::counting = false;
    }
  }
  if (CountingScaleT > 0) CountingScaleT = std::max(0.0f, CountingScaleT - dt / 0.2f);
}

void Floor::UpdateAnimation() {
  float dt = Time::deltaTime;
  switch (Type) {
    case FloorType::Button:
    case FloorType::PlayerButton:
    case FloorType::Item:
      AnimT += dt;
      break;
    case FloorType::LevelPortal:
      if (OuterLevel && OuterLevel == World::celebrationLevel) {
        int others = World::celebrationNumLevels - 1;
        // The portals pop in the order of their numbers, after the lead-in; an area of one
        // portal pops it as soon as the lead-in is over.
        if (!celebrationPopped && World::celebrationT >= 0 &&
            World::celebrationT / World::celebrationLength * (float)others >= (float)celebrationIndex) {
          celebrationPopped = true;
          for (int i = 0; i < 3; ++i) Particle::SpawnParticlePortal(OuterLevel, this, true);
          AudioDirector::PlayCelebrationPop(others > 0 ? (float)celebrationIndex / (float)others : 1.0f);
        }
        if (celebrationPopped) celebrationSizeT += dt;
      }
      break;
    case FloorType::Info:
    case FloorType::DemoEnd: {
      float before = AnimT;
      Block* on = OuterLevel ? OuterLevel->GetBlock(xpos, ypos) : nullptr;
      if (on && on->IsPlayer) {
        AnimT = std::min(AnimT + ThumbnailAnimDeltaT * dt, 1.0f);
        if (TouchControls::buttons.empty()) TouchControls::ReloadButtonsDemoEndScreen();
      } else {
        AnimT = std::max(AnimT - ThumbnailAnimDeltaT * dt, 0.0f);
      }
      if (World::State == World::WS::Paused) AnimT = -0.4f;
      if (Type == FloorType::DemoEnd && AnimT != before) TouchControls::DemoEndAnimT = AnimT;
      break;
    }
    default:
      break;
  }
}

void Level::UpdateAreaNameAnim() {
  if (!World::InHub()) return;
  float dt = Time::deltaTime;
  bool inside = World::tempLevelPlayerIn == this;
  bool isIndex = hubAreaName == "Area_Index";

  // Leaving the index area puts its own name back for the next visit.
  if (!inside && isIndex && indexDisplayName != "Area_Index") {
    hubAreaNameT = hubAreaNameTAtFull = 0;
    indexDisplayName = "Area_Index";
  }
  if (inside) World::NexusAreaCameFrom = hubAreaName;

  auto grow = [&] {
    hubAreaNameT += dt;
    if (hubAreaNameT > 1) {
      hubAreaNameT = 1;
      hubAreaNameTAtFull += dt;
    } else {
      hubAreaNameTAtFull = 0;
    }
  };

  if ((World::EndZoom && World::State != World::WS::Credits) || (isIndex && indexDisplayName != "Area_Index")) {
    hubAreaNameTAtFull = 0;
    grow();
  } else if (!inside) {
    hubAreaNameT = std::max(hubAreaNameT - dt, 0.0f);
    hubAreaNameTAtFull = 0;
  } else if (hubAreaNameTAtFull < 1.8f) {
    grow();
  } else {
    hubAreaNameT = std::max(hubAreaNameT - dt, 0.0f);
  }
}
