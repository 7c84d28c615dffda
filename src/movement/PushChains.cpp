// One player impulse: a recursive chain of tentative moves on the move stack. Nothing on
// the grid changes while the chain is tried; a chain that succeeds is resolved, block by
// block from its far end back to the player, into the current turn.

#include <cstdio>

#include "audio/AudioDirector.h"
#include "core/Log.h"
#include "core/World.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "turns/Projection.h"
#include "turns/UndoManager.h"
#include "ui/Achievements.h"

namespace {

const char* MoveTypeName(Movement::MoveType t) {
  switch (t) {
    case Movement::MoveType::Slide: return "Slide";
    case Movement::MoveType::Enter: return "Enter";
    case Movement::MoveType::Exit: return "Exit";
  }
  return "?";
}

int DebugIDOf(const Block* b) { return b ? b->DebugID : -1; }

// Pops the record of the step that failed.
bool Fail() {
  Movement::PopMove();
  return false;
}

bool AnyEarlierRecordOfOtherBlock(const Block* block) {
  const auto& moves = Movement::moves;
  for (size_t i = 0; i + 1 < moves.size(); ++i)
    if (moves[i].block != block) return true;
  return false;
}

// The far end of a chain: the move is possible. The animation length is fixed once, from
// the whole chain, and the mover is resolved into the turn.
bool EndOfChainSuccess(Block* block, Level* targetLevel, int targetX, int targetY, int dx, int dy) {
  if (!Movement::InfExitPreviewMode) UndoManager::RegisterAnimLength(Projection::ComputeAnimLength());
  Movement::ResolveMove(block, targetLevel, targetX, targetY, dx, dy);
  return true;
}

// In a cycle pushed into from outside, the block that pushed into it only nudges.
void FindInterloper(Block* blockAtTarget) {
  const auto& moves = Movement::moves;
  bool passed = false;
  for (int i = (int)moves.size() - 1; i >= 0; --i) {
    Block* b = moves[(size_t)i].block;
    if (b == blockAtTarget) {
      passed = true;
    } else if (passed) {
      Movement::Interloper = b;
      return;
    }
  }
  if (moves.empty() || moves[0].block != blockAtTarget) Log::Warning("interloper not found, this should never happen!");
}

// A wall in the way of a chain inside its level may push the whole level's block.
bool AttemptInnerPush(Block* wall, int dx, int dy) {
  if (!World::innerPushEnabled || Movement::InfExitPreviewMode) return Fail();
  Block* container = wall->OuterLevel ? wall->OuterLevel->GetExitBlock() : nullptr;
  if (!container || !container->OuterLevel) return Fail();
  const auto& moves = Movement::moves;
  for (int i = (int)moves.size() - 1; i >= 0; --i) {
    const Movement::Move& r = moves[(size_t)i];
    if (r.block == wall) continue;
    // A block that has just entered this level cannot push it from inside.
    if (r.moveType == Movement::MoveType::Enter) return Fail();
    break;
  }
  for (size_t i = 0; i + 1 < moves.size(); ++i)
    if (moves[i].block == container) return Fail();
  wall->TempInnerPush = true;
  if (Movement::AttemptToSlide(container, container->FlipH ? -dx : dx, dy)) {
    Movement::Nudge = true;
    return true;
  }
  wall->TempInnerPush = false;
  return Fail();
}

bool AttemptPush(Block* block, Block* blockAtTarget, Level* targetLevel, int targetX, int targetY, int dx, int dy,
                 bool withinInnerPushChain) {
  if (withinInnerPushChain || Movement::InfEnterUnwinding) return false;
  if (!Movement::AttemptToSlide(blockAtTarget, dx, dy)) return false;
  Movement::ResolveMove(block, targetLevel, targetX, targetY, dx, dy);
  return true;
}

bool AttemptEnterAttempt(Block* block, Block* blockAtTarget, int dx, int dy) {
  if (!blockAtTarget->SubLevel) return false;
  if (Movement::AttemptToEnter(block, blockAtTarget, -1, false, nullptr, dx, dy)) {
    if (!Movement::InfExitPreviewMode && !block->hasJustEnteredArray) Movement::SetJustEnteredArray(block);
    return true;
  }
  return Movement::AttemptInfEnter(block, blockAtTarget, dx, dy);
}

// A block that already moves in this chain cannot be eaten on top of that (see the
// slide rule in AttemptToMoveToSpot).
bool AttemptEat(Block* block, Block* blockAtTarget, Level* targetLevel, int targetX, int targetY, int dx, int dy,
                bool alreadyMoving) {
  if (Movement::InfEnterUnwinding || !blockAtTarget->SubLevel || !block->SubLevel || alreadyMoving) return false;
  if (Movement::AttemptToEnter(blockAtTarget, block, -1, false, nullptr, -dx, -dy)) {
    if (!Movement::InfExitPreviewMode && !blockAtTarget->hasJustEnteredArray)
      Movement::SetJustEnteredArray(blockAtTarget);
  } else if (!Movement::AttemptInfEat(block, blockAtTarget, dx, dy)) {
    return false;
  }
  Movement::ResolveMove(block, targetLevel, targetX, targetY, dx, dy);
  return true;
}

float SignOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// The player takes over the block in its way as its new body; nothing moves.
bool AttemptPossess(Block* block, Block* blockAtTarget, int dx, int dy) {
  if (Movement::InfEnterUnwinding) return false;
  if (blockAtTarget->OuterLevel && blockAtTarget->OuterLevel->InfZone) return false;
  if (!block->IsPlayer) return false;
  if (!blockAtTarget->Possessable || blockAtTarget->IsPlayer) return false;
  if (AnyEarlierRecordOfOtherBlock(block)) return false;

  Movement::Nudge = true;
  Movement::Possess = true;
  UndoManager::RegisterPlayerSwitch(block, blockAtTarget, dx, dy);
  if (!blockAtTarget->SubLevel) Achievements::Achieve("ACH_SOLID");
  if (!Movement::InfExitPreviewMode && !block->hasJustEnteredArray) Movement::SetJustEnteredArray(block);

  float xs, ys, px, py;
  Projection::ComputeProjection(block, xs, ys, px, py);
  float length = Projection::GetPossessLength();
  if (blockAtTarget->OuterLevel) {
    Phantom ph;
    ph.block = blockAtTarget;
    ph.faceBlockForJustEnteredArray = block;
    ph.xpos = blockAtTarget->xpos;
    ph.ypos = blockAtTarget->ypos;
    ph.outerLevel = blockAtTarget->OuterLevel;
    ph.face = true;
    ph.x = ph.xFrom = px;
    ph.y = ph.yFrom = py;
    ph.xScale = ph.xScaleFrom = xs;
    ph.yScale = ph.yScaleFrom = ys;
    ph.animLength = length;
    blockAtTarget->OuterLevel->phantoms.push_back(ph);
  }

  bool exited = false;
  for (const Movement::Move& r : Movement::moves)
    if (r.block == block && r.moveType == Movement::MoveType::Exit) exited = true;
  if (exited && block->OuterLevel) {
    Phantom ph;
    ph.block = blockAtTarget;
    ph.xpos = block->xpos;
    ph.ypos = block->ypos;
    ph.outerLevel = block->OuterLevel;
    ph.exitedFrom = Movement::ExitedFromBlock(block);
    ph.face = true;
    ph.exiting = true;
    ph.exitingDX = dx;
    ph.exitingDY = dy;
    if (dx != 0) {
      ph.xTo = -SignOf(px);
      Block* e = block->OuterLevel->GetExitBlock();
      if (e && e->FlipH) ph.xTo = -ph.xTo;
    }
    if (dy != 0) ph.yTo = -SignOf(py);
    ph.animLength = length;
    block->OuterLevel->phantoms.push_back(ph);
  }

  if (blockAtTarget->OuterLevel != block->OuterLevel) {
    Draw::CameraMovedThisTurn = true;
    UndoManager::Turn& t = UndoManager::CurrentTurn;
    Projection::ComputeProjectionParent(block, t.CamXS, t.CamYS, t.CamX, t.CamY);
  }
  UndoManager::RegisterAnimLength(length);
  return true;
}

}  // namespace

bool Movement::IsMovable(const Block* b) { return b->SubLevel || b->IsPlayer || b == World::dummyBlock; }

Block* Movement::ExitedFromBlock(Block* b) {
  if (!b->OuterLevel) return nullptr;
  int infExitNum = -1;
  for (const Move& r : moves)
    if (r.block == b && r.moveType == MoveType::Exit && r.infExitNum != -1) infExitNum = r.infExitNum;
  return infExitNum >= 0 ? b->OuterLevel->GetInfExitBlock(infExitNum) : b->OuterLevel->GetExitBlock();
}

namespace {
// The blocks whose per-move state a move starts by clearing (see Movement::searchBlocks).
template <class F>
void ForEachResetBlock(F&& f) {
  if (Movement::Searching && Movement::searchBlocks) {
    for (Block* b : *Movement::searchBlocks) f(b);
    for (size_t i = Movement::searchBlocksFrom; i < World::blocks.size(); ++i) f(World::blocks[i]);
  } else {
    for (Block* b : World::blocks) f(b);
  }
}
}  // namespace

void Movement::ResetAttemptState() {
  moves.clear();
  Interloper = nullptr;
  Nudge = Possess = false;
  InfExitUnwinding = InfEnterUnwinding = false;
  InfExitPreviewMode = InfExitDetected = false;
  CancelAllMovement = false;
  InfExitUnwindTo = InfEnterUnwindTo = -1;
  attemptSteps = 0;
  ForEachResetBlock([](Block* b) {
    b->TempFlipH = b->FlipH;
    b->TempInnerPush = false;
  });
  // The probe is in no list after a load; its mirror state must not carry over either.
  if (Block* probe = World::dummyBlock) {
    probe->TempFlipH = probe->FlipH;
    probe->TempInnerPush = false;
  }
  for (Level* l : World::levels) l->firstInfExitDX = 0;
}

bool Movement::Impulse(Block* playerBlock, int dx, int dy) {
  moveDelayCounter = Draw::DrawStyle == Draw::DS::QUICK_ANIM ? -0.1f : 0.0f;
  if (!Searching) World::ResetInspect();
  Draw::infEnterVoidBandaid = false;

  bool playerFlipBefore = playerBlock->FlipH;
  bool cameraFlipBefore = Draw::FlipH;
  UndoManager::CurrentTurn.FromCameraFlipH = Draw::FlipH;
  UndoManager::CurrentTurn.ToCameraFlipH = Draw::FlipH;

  ResetAttemptState();

  ForEachResetBlock([](Block* b) {
    b->ClearJustEntered();
    b->justInfEntered = false;
    b->DrawIsPlayer = b->IsPlayer;
  });
  Draw::CameraMovedThisTurn = false;
  for (Level* l : World::levels) l->phantoms.clear();

  bool moved = AttemptToSlide(playerBlock, dx, dy);

  if (!moved) {
    for (Level* l : World::levels) l->phantoms.clear();
    Projection::DoBumpAnim(playerBlock, dx, dy, false);
    if (!World::MultiplePlayers()) WaitForMoveDirChange = true;
    playerBlock->eyeXOffsetTo = dx * Block::moveEyeOffset;
    playerBlock->eyeYOffsetTo = -dy * Block::moveEyeOffset;
    playerBlock->LookAnimT = 0;
    playerBlock->FaceAnimT = 0;
    if (!SkipSounds) AudioDirector::PlayBump();
    return false;
  }

  if (World::Transitioning) {
    // The player hops into a portal and no turn is stored; blocks the chain pushed on the
    // way must not be carried into the next turn.
    UndoManager::CurrentTurn = UndoManager::Turn{};
    return true;
  }

  for (const Move& r : moves) {
    bool player = r.block && r.block->IsPlayer;
    bool enterOrExit = r.moveType == MoveType::Enter || r.moveType == MoveType::Exit;
    if (enterOrExit && player && r.toLevel == r.fromLevel) Achievements::Achieve("ACH_RECURSE");
    if (r.moveType == MoveType::Enter && player && r.toLevelBlock && r.toLevelBlock->SubLevel &&
        r.toLevelBlock != r.toLevelBlock->SubLevel->GetExitBlock())
      Achievements::Achieve("ACH_DOUBLE");
    if (r.moveType == MoveType::Exit && r.infExitNum >= 0) Achievements::Achieve("ACH_INFINITY");
    if (r.moveType == MoveType::Enter && r.infEnterNum >= 0) Achievements::Achieve("ACH_EPSILON");
    if ((r.moveType == MoveType::Enter && r.infEnterNum > 0) || (r.moveType == MoveType::Exit && r.infExitNum > 0))
      Achievements::Achieve("ACH_PARADOX_PARADOX");
  }

  if (!SkipSounds) AudioDirector::DoImpulseMovedSounds(playerBlock, UndoManager::CurrentTurn.AnimLength);
  UndoManager::TurnCompleted();

  Block* p = World::FindPlayerBlock();
  if (p && p->SubLevel && p->OuterLevel == p->SubLevel && p->SubLevel->GetExitBlock() == p)
    Achievements::Achieve("ACH_OH_DEAR");

  // Holding the same key after the view mirrored must not count as a new direction.
  if (Draw::DrawStyle == Draw::DS::NORMAL && Draw::FlipH != cameraFlipBefore) dxLast = -dxLast;
  if (Draw::DrawStyle == Draw::DS::QUICK_ANIM && p && p->FlipH != playerFlipBefore) dxLast = -dxLast;
  return true;
}

bool Movement::AttemptToSlide(Block* block, int dx, int dy) {
  if (CancelAllMovement) return false;
  if (dx == 0 && dy == 0) {
    Log::Warning("Block.AttemptToSlide() called with dx=0 and dy=0");
    return true;
  }
  Move m;
  m.block = block;
  m.moveType = MoveType::Slide;
  m.fromLevel = block->OuterLevel;
  m.fromLevelBlock = block->OuterLevel ? block->OuterLevel->GetExitBlock() : nullptr;
  m.fromX = block->xpos;
  m.fromY = block->ypos;
  m.toLevel = block->OuterLevel;
  m.toLevelBlock = m.fromLevelBlock;
  m.toX = block->xpos + dx;
  m.toY = block->ypos + dy;
  m.dx = dx;
  m.dy = dy;
  PushMove(m);
  return AttemptToMoveToSpot(block, block->OuterLevel, block->xpos + dx, block->ypos + dy, dx, dy, MoveType::Slide);
}

bool Movement::AttemptToMoveToSpot(Block* block, Level* targetLevel, int targetX, int targetY, int dx, int dy,
                                   MoveType moveType) {
  if (moves.size() > (size_t)MaxStackSize) {
    Log::Warning("Temp infinite loop detected (stack is large)");
    CancelAllMovement = true;
    return false;
  }
  if (CancelAllMovement) return false;
  if (++attemptSteps > MaxAttemptSteps) {
    Log::Warning("Too many move attempts, returning to hopefully prevent freezing. This should not happen!");
    CancelAllMovement = true;
    return false;
  }
  // A block in no level (the probe once detached) has nowhere to go.
  if (!targetLevel || moves.empty()) return Fail();

  const size_t top = moves.size() - 1;
  const Move m = moves[top];

  if (m.moveType == MoveType::Exit) {
    for (size_t i = 0; i < top; ++i) {
      const Move& r = moves[i];
      if (r.block == block && r.moveType == MoveType::Exit && r.fromLevel == m.fromLevel && r.dx == m.dx &&
          m.fromLevel && (r.dx == m.fromLevel->firstInfExitDX || m.fromLevel->width == 1)) {
        InfExitUnwinding = true;
        InfExitUnwindTo = (int)i - 1;
        return Fail();
      }
    }
  }
  if (m.moveType == MoveType::Enter) {
    for (size_t i = 0; i < top; ++i) {
      const Move& r = moves[i];
      if (r.block == block && r.moveType == MoveType::Enter && r.toLevel == m.toLevel && r.toX == m.toX &&
          r.toY == m.toY) {
        InfEnterUnwinding = true;
        InfEnterUnwindTo = (int)i - 1;
        return Fail();
      }
    }
  }
  if (m.moveType == MoveType::Slide) {
    // A block cannot be pushed both ways in one chain; nor can a block that already moves
    // in it start a second move at all (pushed again after it was eaten, or pushed back by
    // a block leaving it): moved twice in one turn, it would leave a second block standing
    // in its old cell.
    for (size_t i = 0; i < top; ++i)
      if (moves[i].block == block) return Fail();
  }
  for (size_t i = 0; i < top; ++i) {
    if (moves[i] == m) {
      Log::Warning(std::string("Unexpected foundCycle=true. Move type: ") + MoveTypeName(moveType) +
                   ". This should never happen - the cycle detection should have caught this.");
      Log::Warning(MoveToString(moves[i]));
      CancelAllMovement = true;
      return Fail();
    }
  }
  // Players without an interior are never pushed by other blocks.
  if (!block->SubLevel && block->IsPlayer && AnyEarlierRecordOfOtherBlock(block)) return Fail();

  if (!IsMovable(block)) return AttemptInnerPush(block, dx, dy);

  if (!targetLevel->InBounds(targetX, targetY)) {
    if (targetLevel->firstInfExitDX == 0) targetLevel->firstInfExitDX = dx;
    if (AttemptExitLoop(block, targetLevel, targetX, targetY, dx, dy)) return true;
    return Fail();
  }

  if (InfExitPreviewMode && InfExitDetected && !CancelAllMovement) {
    MarkInfExitPreview();
    CancelAllMovement = true;
    return Fail();
  }

  Block* blockAtTarget = targetLevel->BlockAt(targetX, targetY);
  if (!blockAtTarget) {
    Floor* f = targetLevel->FloorAt(targetX, targetY);
    if (!f || f->Type != Floor::FloorType::LevelPortal || (block->IsPlayer && f->Unlocked))
      return EndOfChainSuccess(block, targetLevel, targetX, targetY, dx, dy);
    return Fail();
  }

  bool withinInnerPushChain = false;
  int earliest = -1, newest = -1;
  for (size_t i = 0; i < moves.size(); ++i)
    if (moves[i].block == blockAtTarget) {
      if (earliest < 0) earliest = (int)i;
      newest = (int)i;
    }
  if (earliest >= 0) {
    for (int i = (int)moves.size() - 1; i >= newest; --i)
      if (moves[(size_t)i].block && moves[(size_t)i].block->TempInnerPush) withinInnerPushChain = true;
    int ldx = moves[(size_t)earliest].dx, ldy = moves[(size_t)earliest].dy;
    bool same = (ldx == dx && dx != 0) || (ldy == dy && dy != 0);
    bool opposite = (ldx == -dx && dx != 0) || (ldy == -dy && dy != 0);
    if (same && !withinInnerPushChain) {
      if (blockAtTarget->TempInnerPush) return Fail();
      // The chain has closed on itself: every block of the cycle moves at once.
      FindInterloper(blockAtTarget);
      if (!InfExitPreviewMode) Achievements::Achieve("ACH_CYCLIC");
      return EndOfChainSuccess(block, targetLevel, targetX, targetY, dx, dy);
    }
    if (!same && opposite) {
      if (!InfExitPreviewMode) Achievements::Achieve("ACH_HELLO_THERE");
      return Fail();
    }
  }

  for (World::Attempt attempt : World::attemptOrder) {
    bool ok = false;
    switch (attempt) {
      case World::Attempt::Push:
        ok = AttemptPush(block, blockAtTarget, targetLevel, targetX, targetY, dx, dy, withinInnerPushChain);
        break;
      case World::Attempt::Enter:
        ok = AttemptEnterAttempt(block, blockAtTarget, dx, dy);
        break;
      case World::Attempt::Eat:
        ok = AttemptEat(block, blockAtTarget, targetLevel, targetX, targetY, dx, dy, earliest >= 0);
        break;
      case World::Attempt::Possess:
        ok = AttemptPossess(block, blockAtTarget, dx, dy);
        break;
    }
    if (ok) return true;
  }
  return Fail();
}

std::string Movement::MoveToString(const Move& move) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "block=%d, moveType=%s, fromLevel=%s, fromLevelBlock=%d, fromX=%d, fromY=%d, toLevel=%s, "
                "toLevelBlock=%d, toX=%d, toY=%d, dx=%d, dy=%d, infExitNum=%d",
                DebugIDOf(move.block), MoveTypeName(move.moveType), move.fromLevel ? "Level" : "",
                DebugIDOf(move.fromLevelBlock), move.fromX, move.fromY, move.toLevel ? "Level" : "", DebugIDOf(move.toLevelBlock), move.toX, move.toY, move.dx, move.dy,
                move.infExitNum);
  return buf;
}
