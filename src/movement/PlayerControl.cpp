// Player control: held direction keys become at most one move request per frame, with a
// repeat delay; a request is queued as one impulse per player, taken in player order.

#include <algorithm>

#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "turns/UndoManager.h"
#include "ui/Prefs.h"

namespace {

void UpdateHeld(Movement::Dir dir, bool held) {
  auto& dirs = Movement::dirs;
  auto it = std::find(dirs.begin(), dirs.end(), dir);
  if (held && it == dirs.end()) dirs.push_back(dir);
  if (!held && it != dirs.end()) dirs.erase(it);
}

bool OnMenuFloor(const Block* b) {
  if (!b || !b->OuterLevel) return false;
  const Floor* f = b->OuterLevel->GetFloor(b->xpos, b->ypos);
  if (!f) return false;
  return f->Type == Floor::FloorType::BreakFloor || f->Type == Floor::FloorType::FastTravel ||
         f->Type == Floor::FloorType::GalleryFloor;
}

}  // namespace

void Movement::PlayerMovementLogic(Block* playerBlock) {
  if (Controls::undo || Controls::redo) return;

  UpdateHeld(Dir::Up, Controls::up);
  UpdateHeld(Dir::Down, Controls::down);
  UpdateHeld(Dir::Left, Controls::left);
  UpdateHeld(Dir::Right, Controls::right);

  int dx = 0, dy = 0;
  if (!dirs.empty()) {
    switch (dirs.back()) {
      case Dir::Up: dy = 1; break;
      case Dir::Down: dy = -1; break;
      case Dir::Left: dx = -1; break;
      case Dir::Right: dx = 1; break;
    }
  }
  // Keys are screen directions; the world may be shown mirrored.
  if (Draw::DrawStyle == Draw::DS::NORMAL && Draw::FlipH) dx = -dx;
  if (Draw::DrawStyle == Draw::DS::QUICK_ANIM && playerBlock->FlipH) dx = -dx;

  if (Prefs::MoveDelay > Prefs::MAX_MOVE_DELAY) moveDelayCounter = 0;
  if (dx != dxLast || dy != dyLast) {
    WaitForMoveDirChange = false;
    moveDelayCounter = 1000;
  }
  dxLast = dx;
  dyLast = dy;
  if (!World::AnyBlockMoving) moveDelayCounter += Time::deltaTime;

  if (dx == 0 && dy == 0) return;
  if (WaitForMoveDirChange) return;
  if (!(moveDelayCounter > Prefs::MoveDelay * 0.001f)) return;

  if (World::State != World::WS::Playing) return;
  if (World::Winning || World::EndZoom || World::unlocking || World::celebrationLevel) return;
  if (World::multiPlayerQueued && (!Prefs::AllowSkippingAnimation || OnMenuFloor(playerBlock))) return;
  if (World::Transitioning) return;
  if (World::InHub() && World::FirstLevelSinceStartup && Draw::TitleT < 1) return;

  bool actionFloorActed = false;
  if (Prefs::AllowSkippingAnimation) {
    // A new move cuts the running one short: finish the queue at once, then stop every
    // animation where it would have ended.
    // The key is a screen direction: when the finished moves mirror the view (a player
    // going into or out of a mirrored box), read it in the view they leave, as it would
    // have been read had the player waited for them.
    const bool mirroredBefore = Draw::DrawStyle == Draw::DS::QUICK_ANIM ? playerBlock->FlipH : Draw::FlipH;
    SkipSounds = true;
    while (World::multiPlayerQueued) World::DoNextMultiPlayerImpulse();
    SkipSounds = false;
    const bool mirroredAfter = Draw::DrawStyle == Draw::DS::QUICK_ANIM ? playerBlock->FlipH : Draw::FlipH;
    if (mirroredAfter != mirroredBefore) dx = -dx;
    bool anyMoving = false;
    for (Block* b : World::blocks)
      if ((b->SubLevel || b->IsPlayer || b->Possessable) && b->Moving && b->Anim != Block::AnimType::BUMP_HALT &&
          b->Anim != Block::AnimType::SQUISH_IN_PLACE)
        anyMoving = true;
    if (anyMoving) {
      UndoManager::StopAnimations();
      for (Level* l : World::levels) l->phantoms.clear();
      for (Block* p : World::playerBlocks) {
        p->eyeXOffset = p->eyeXOffsetTo;
        p->eyeYOffset = p->eyeYOffsetTo;
        p->LookAnimT = 0;
      }
      World::AnyBlockMoving = false;
      if (Block* first = World::FindPlayerBlock()) actionFloorActed = first->HandleActionFloor();
    }
  }

  UndoManager::CheckWinCondition();
  if (actionFloorActed || World::Winning) return;

  World::MoveCount += 1;
  World::multiPlayerQueued = true;
  World::multiPlayerQueueIndex = 0;
  World::multiPlayerDX = dx;
  World::multiPlayerDY = dy;
  World::multiPlayerAnyMoved = false;
}

void World::DoNextMultiPlayerImpulse() {
  if (multiPlayerQueueIndex < 0 || multiPlayerQueueIndex >= (int)playerBlocks.size()) {
    // The players changed under the queue (a load, a possession): nothing left to move.
    if (!multiPlayerAnyMoved && multiPlayerQueued) MoveCount -= 1;
    ResetMultiplePlayersState();
    return;
  }
  Block* p = playerBlocks[(size_t)multiPlayerQueueIndex];
  if (Movement::Impulse(p, multiPlayerDX, multiPlayerDY)) multiPlayerAnyMoved = true;
  multiPlayerQueueIndex += 1;
  if (multiPlayerQueueIndex >= (int)playerBlocks.size()) {
    // A move in which every player bumped does not count.
    if (!multiPlayerAnyMoved) MoveCount -= 1;
    ResetMultiplePlayersState();
  }
}

void World::ResetMultiplePlayersState() {
  multiPlayerQueued = false;
  multiPlayerQueueIndex = 0;
  multiPlayerDX = multiPlayerDY = 0;
  multiPlayerAnyMoved = false;
}
