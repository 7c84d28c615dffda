/*
 * Moves the player block between the entries of World::fastTravelFloors while the game is in fast
 * travel. FTIndex must hold the current station before Start runs, because Start derives both
 * neighbours from it. Update then runs once a frame: leaving and undo are handled first and return
 * early, so a held direction is looked at only while travel goes on. After each jump the
 * neighbours are computed again for the new FTIndex.
 */
#include "hub/FastTravel.h"

#include <algorithm>

#include "audio/AudioDirector.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "input/Controls.h"
#include "movement/Movement.h"
#include "turns/UndoManager.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

float FastTravel::moveT = 0;
int FastTravel::FTIndex = 0;
int FastTravel::upIndex = -1, FastTravel::downIndex = -1;
float FastTravel::inputT = 0;
std::vector<FastTravel::Dir> FastTravel::dirs;
float FastTravel::blockXFrom = 0, FastTravel::blockYFrom = 0, FastTravel::blockWFrom = 0, FastTravel::blockHFrom = 0;
float FastTravel::eyeXOffsetFrom = 0, FastTravel::eyeYOffsetFrom = 0;
float FastTravel::eyeXOffsetTo = 0, FastTravel::eyeYOffsetTo = 0;

// A Prefs::MoveDelay of 100 gives (100 + 100) * 1.5 / 1000 = 0.3 seconds.
float FastTravel::RepeatPeriod() { return (float)(Prefs::MoveDelay + 100) * 1.5f / 1000.0f; }

void FastTravel::Start() {
  moveT = 0;
  // A direction already held when travel starts waits one repeat period before acting.
  inputT = 0.0001f;
  dirs.clear();
  ComputeNextAndPrevious();
  Block* p = World::FindPlayerBlock();
  eyeXOffsetFrom = p ? p->eyeXOffset : 0;
  eyeYOffsetFrom = p ? p->eyeYOffset : 0;
  eyeXOffsetTo = 0.08f;
  eyeYOffsetTo = 0;
}

// With 3 stations and FTIndex 0, downIndex is 1 and upIndex is 2 when wrapping, otherwise -1. A
// single station that wraps is its own neighbour both ways.
void FastTravel::ComputeNextAndPrevious() {
  int n = (int)World::fastTravelFloors.size();
  bool wrap = SaveFile::Current.NexusUnlocked;
  upIndex = FTIndex - 1;
  if (upIndex < 0) upIndex = wrap && n > 0 ? n - 1 : -1;
  downIndex = FTIndex + 1;
  if (downIndex >= n) downIndex = wrap && n > 0 ? 0 : -1;
}

void FastTravel::MovePlayerToFTIndex() {
  Block* p = World::FindPlayerBlock();
  if (!p || FTIndex < 0 || FTIndex >= (int)World::fastTravelFloors.size()) return;
  Floor* station = World::fastTravelFloors[(size_t)FTIndex];
  Movement::MoveBlock(p, station->OuterLevel, station->xpos, station->ypos);
  World::ComputeBlockLists();
}

// A station that some other block stands on cannot take the player.
static bool StationFree(int index, Block* player) {
  if (index < 0 || index >= (int)World::fastTravelFloors.size()) return false;
  Floor* s = World::fastTravelFloors[(size_t)index];
  if (!s->OuterLevel) return false;
  Block* there = s->OuterLevel->GetBlock(s->xpos, s->ypos);
  return !there || there == player;
}

static void SetEyes(Block* p, float x, float y) {
  p->eyeXOffset = p->eyeXOffsetTo = x;
  p->eyeYOffset = p->eyeYOffsetTo = y;
}

// Keeps dirs in order of pressing, without duplicates, so the newest held direction is at the
// back. Holding up and then adding down travels down; letting go of down falls back to up.
static void TrackHeld(FastTravel::Dir d, bool held) {
  auto& dirs = FastTravel::dirs;
  auto it = std::find(dirs.begin(), dirs.end(), d);
  if (held && it == dirs.end()) dirs.push_back(d);
  if (!held && it != dirs.end()) dirs.erase(it);
}

void FastTravel::Update() {
  float dt = Time::deltaTime;
  Block* player = World::FindPlayerBlock();

  // The eyes turn to the right within the first second.
  moveT = std::min(moveT + dt, 1.0f);
  if (player)
    SetEyes(player, Util::Lerp(eyeXOffsetFrom, eyeXOffsetTo, moveT), Util::Lerp(eyeYOffsetFrom, eyeYOffsetTo, moveT));

  // Leave where we are; right also walks on out of the station.
  if (Controls::confirmPressed || Controls::rightPressed) {
    if (Controls::rightPressed) {
      Movement::dxLast = 1;
      Movement::dyLast = 0;
      Movement::moveDelayCounter = 0;
    }
    AudioDirector::PlayMenuSelect();
    // The state changes before the player check, so travel ends even when there is no player
    // block.
    World::State = World::WS::Playing;
    if (!player) return;
    SetEyes(player, 0, 0);
    if (player->OuterLevel) {
      player->OuterLevel->hubAreaNameT = 0;
      player->OuterLevel->hubAreaNameTAtFull = 1000;
    }
    // A trip that changed the area becomes a turn of its own, so undo brings the player back.
    if (!UndoManager::past.empty() && !UndoManager::past.back().moves.empty()) {
      // Taken by value because RegisterMove below may change the undo lists. Its target cell is
      // where the trip's own move begins, and a trip ending in that same level adds no turn.
      const UndoManager::Move first = UndoManager::past.back().moves[0];
      if (player->OuterLevel != first.toLevel) {
        UndoManager::Move m;
        m.block = player;
        m.fromLevel = first.toLevel;
        m.fromX = first.toX;
        m.fromY = first.toY;
        m.fromFlipH = first.toFlipH;
        m.toLevel = player->OuterLevel;
        m.toX = player->xpos;
        m.toY = player->ypos;
        m.toFlipH = player->FlipH;
        m.dx = m.dy = 0;
        m.Nudge = true;
        m.AnimXOffset = m.AnimYOffset = 0;
        m.AnimXScale = m.AnimYScale = 1;
        m.MovedSinceRestart = player->MovedSinceRestart;
        UndoManager::RegisterMove(m);
        World::MoveCount += 1;
        UndoManager::TurnCompletedDontPerform();
      }
    }
    return;
  }

  // Undo steps back off the station onto the cell the player came from.
  if (Controls::undo || Controls::escapePressed || Controls::cancelPressed) {
    AudioDirector::PlayUndo(false);
    World::State = World::WS::Playing;
    UndoManager::Undo();
    UndoInput::SetNextTimeMax();
    return;
  }

  TrackHeld(Dir::Up, Controls::up);
  TrackHeld(Dir::Down, Controls::down);
  int dir = dirs.empty() ? 0 : (dirs.back() == Dir::Down ? 1 : -1);
  if (dir == 0) inputT = 0;

  bool acts = dir != 0;
  // A fresh press finds the clock at 0 and acts at once. After that a step needs a full period,
  // and the remainder is kept: at a period of 0.3, a clock of 0.31 steps and goes on from 0.01, so
  // the rate doesn't drift with the frame time.
  if (inputT > 0) {
    float period = RepeatPeriod();
    if (inputT >= period)
      inputT -= period;
    else
      acts = false;
  }
  if (dir != 0) inputT += dt;

  if (!acts) return;
  int target = dir > 0 ? downIndex : upIndex;
  // An occupied station isn't skipped over: the step is dropped, FTIndex stays, and a held key
  // tries again one period later.
  if (target == -1 || !StationFree(target, player)) return;
  FTIndex = target;
  MovePlayerToFTIndex();
  if (dir > 0)
    AudioDirector::PlayMenuDown();
  else
    AudioDirector::PlayMenuUp();
  ComputeNextAndPrevious();
  if (player && player->OuterLevel) {
    SaveFile::Current.RecentArea = player->OuterLevel->hubAreaName;
    SaveFile::Current.hasRecentArea = true;
  }
}
