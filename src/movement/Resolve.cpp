// Resolution: every block that moves in a successful chain becomes an undo record of the
// current turn, with the animation start that makes it appear to slide in from where it
// was. The grid itself changes only when the turn is performed (MoveBlock).

#include <cmath>

#include "audio/AudioDirector.h"
#include "core/Autotile.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "turns/Projection.h"
#include "turns/UndoManager.h"

namespace {

float SignOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

bool TurnHoldsRecordFor(const Block* block) {
  for (const UndoManager::Move& r : UndoManager::CurrentTurn.moves)
    if (r.block == block) return true;
  return false;
}

}  // namespace

void Movement::ResolveMove(Block* block, Level* toLevel, int toX, int toY, int dx, int dy) {
  if (InfExitPreviewMode) return;
  if (HandleMovedOnPortal(block, toLevel, toX, toY, dx, dy)) return;
  if (block == Interloper) Nudge = true;

  // The block's own records on the stack: the first direction, exits, infinite moves.
  const Move* earliest = nullptr;
  bool exits = false, infEnter = false, infEaten = false, entersOrExits = false;
  for (const Move& r : moves) {
    if (r.block != block) continue;
    if (!earliest) earliest = &r;
    if (r.moveType != MoveType::Slide) entersOrExits = true;
    if (r.moveType == MoveType::Exit) exits = true;
    if (r.moveType == MoveType::Enter && r.infEnterNum != -1) infEnter = true;
    if (r.moveType == MoveType::Enter && r.infEaten) infEaten = true;
  }

  if (Nudge) {
    if (TurnHoldsRecordFor(block)) return;
    block->ClearJustEntered();
    UndoManager::Move u;
    u.block = block;
    u.fromLevel = u.toLevel = block->OuterLevel;
    u.fromX = u.toX = block->xpos;
    u.fromY = u.toY = block->ypos;
    u.fromFlipH = u.toFlipH = block->FlipH;
    u.dx = earliest ? earliest->dx : 0;
    u.dy = earliest ? earliest->dy : 0;
    u.Nudge = true;
    u.AnimXOffset = u.AnimYOffset = 0;
    u.AnimXScale = u.AnimYScale = 1;
    u.MovedSinceRestart = block->MovedSinceRestart;
    UndoManager::RegisterMove(u);
    return;
  }

  UndoManager::Move u;
  u.block = block;
  u.fromLevel = block->OuterLevel;
  u.fromX = block->xpos;
  u.fromY = block->ypos;
  u.fromFlipH = block->FlipH;
  u.toLevel = toLevel;
  u.toX = toX;
  u.toY = toY;
  u.toFlipH = block->TempFlipH;
  u.dx = dx;
  u.dy = dy;
  u.Nudge = false;
  u.MovedSinceRestart = block->MovedSinceRestart;
  Projection::ComputeProjection(block, u.AnimXScale, u.AnimYScale, u.AnimXOffset, u.AnimYOffset);
  UndoManager::RegisterMove(u);

  UndoManager::Turn& turn = UndoManager::CurrentTurn;
  // Entering a box that shows the player's own level (or leaving it for a copy of it) is a
  // change of level too, though the Level is the same: the camera must follow.
  if (block->IsPlayer && (toLevel != block->OuterLevel || entersOrExits)) {
    // The camera follows the player into the other level.
    Projection::ComputeProjectionParent(block, turn.CamXS, turn.CamYS, turn.CamX, turn.CamY);
    if (block->TempFlipH != block->FlipH) turn.ToCameraFlipH = !Draw::FlipH;
    Draw::CameraMovedThisTurn = true;
  }

  Level* here = block->OuterLevel;
  if (exits && here && !here->BlocksWithThisAsTheirSubLevel.empty()) {
    // Drawn leaving through the level's edge while the block animates in the outer level.
    Phantom ph;
    ph.block = block;
    ph.xpos = block->xpos;
    ph.ypos = block->ypos;
    ph.outerLevel = here;
    ph.exitedFrom = ExitedFromBlock(block);
    ph.exiting = true;
    ph.exitingDX = dx;
    ph.exitingDY = dy;
    if (dx != 0) ph.xTo = (float)earliest->dx;
    if (dy != 0) ph.yTo = (float)-earliest->dy;
    ph.animLength = turn.AnimLength;
    here->phantoms.push_back(ph);
  }
  if (infEnter && here) {
    // Shrinks away into the infinitely small while the block appears inside.
    Phantom ph;
    ph.block = block;
    ph.xpos = block->xpos;
    ph.ypos = block->ypos;
    ph.outerLevel = here;
    ph.animLength = turn.AnimLength;
    ph.xScaleTo = ph.yScaleTo = 0;
    float s = infEaten ? 0.5f : -0.5f;
    if (dx != 0) ph.xTo = s * SignOf(u.AnimXOffset);
    if (dy != 0) ph.yTo = s * SignOf(u.AnimYOffset);
    here->phantoms.push_back(ph);
  }

  if (!World::WentToInfZone && World::LevelIsInfZone(toLevel)) UndoManager::RegisterWentToInfZone();
}

bool Movement::HandleMovedOnPortal(Block* block, Level* toLevel, int toX, int toY, int dx, int dy) {
  if (!block->IsPlayer || !toLevel || !toLevel->InBounds(toX, toY)) return false;
  Floor* f = toLevel->FloorAt(toX, toY);
  if (!f || f->Type != Floor::FloorType::LevelPortal || !f->Unlocked) return false;

  World::Transitioning = true;
  World::TransitionCounter = 0;
  World::TransitionSceneName = f->SceneName;
  World::TransitionXPosOffset = block->xpos - toX;
  World::TransitionYPosOffset = block->ypos - toY;

  bool eyesJump = false;
  int hard = 0;
  auto it = Hub::puzzleData.find(f->SceneName);
  if (it != Hub::puzzleData.end()) {
    eyesJump = it->second.eyesJump;
    hard = it->second.hard;
  }
  AudioDirector::PlayHopIn(hard);
  block->Moving = true;
  float length = World::GetTransitionLength();

  if (eyesJump) {
    // Only the eyes jump; the block stays.
    block->Anim = Block::AnimType::STILL;
    block->AnimT = 0;
    block->AnimLength = length;
    block->DrawIsPlayer = false;
    block->HubTransitionEyesJumpingIn = true;
    if (block->OuterLevel) {
      Phantom ph;
      ph.block = block;
      ph.xpos = block->xpos;
      ph.ypos = block->ypos;
      ph.outerLevel = block->OuterLevel;
      ph.face = true;
      ph.jumpIn = true;
      ph.xTo = (float)(toX - block->xpos);
      ph.yTo = (float)(block->ypos - toY);
      ph.xScaleTo = ph.yScaleTo = 0.15f;
      ph.animLength = length;
      block->OuterLevel->phantoms.push_back(ph);
    }
  } else {
    block->Anim = Block::AnimType::JUMP_IN;
    block->AnimT = 0;
    block->AnimLength = length;
    block->DrawXScaleStart = block->DrawYScaleStart = 1.0f / 9.0f;
    block->eyeXOffsetTo = dx * Block::moveEyeOffset;
    block->eyeYOffsetTo = -dy * Block::moveEyeOffset;
    block->LookAnimT = 0;
    block->DrawXOffsetStart = (float)(toX - block->xpos);
    block->DrawYOffsetStart = (float)(block->ypos - toY);
  }
  return true;
}

void Movement::MoveBlock(Block* block, Level* toLevel, int toX, int toY) {
  Level* oldLevel = block->OuterLevel;
  int oldX = block->xpos, oldY = block->ypos;
  // In a chain or cycle the block that moved in first may already stand in the old cell.
  if (oldLevel && oldLevel->InBounds(oldX, oldY) && oldLevel->BlockAt(oldX, oldY) == block)
    oldLevel->BlockAt(oldX, oldY) = nullptr;
  block->OuterLevel = toLevel;
  block->xpos = toX;
  block->ypos = toY;
  if (toLevel && toLevel->InBounds(toX, toY)) toLevel->BlockAt(toX, toY) = block;
  block->StopMoving();
  if (!block->SubLevel) {
    if (oldLevel) Autotile::DoAutotileAroundPosition(oldLevel, oldX, oldY);
    if (toLevel) Autotile::DoAutotileAroundPosition(toLevel, toX, toY);
  }
}
