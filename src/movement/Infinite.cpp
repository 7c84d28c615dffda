// Endless recursion: a move that repeats itself (leaving a level into itself, entering a
// block that leads into itself) is unwound back to the step that started it, and that
// step retries through one more level of infinity: an infinite-exit block (the level seen
// from infinitely far outside) or an infinite-enter block (infinitely far inside).

#include <exception>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/World.h"
#include "movement/Movement.h"
#include "render/Draw.h"

namespace {

// True when the unwinding of a detected repetition has come back to the step whose record
// is on top of the stack: that step retries with the next infinite index.
bool IsUnwindTarget(bool& unwinding, int& unwindTo) {
  if (!unwinding || (int)Movement::moves.size() - 1 != unwindTo) return false;
  unwinding = false;
  unwindTo = -1;
  return true;
}

void MarkJustInfEntered(Block* mover, Block* reallyEntered) {
  if (!mover->hasJustEnteredArray) {
    Movement::SetJustEnteredArray(mover);
    if (!mover->justEnteredArray.empty()) mover->justEnteredArray[0] = reallyEntered;
  }
  mover->justInfEntered = true;
}

// Infinite-enter block n of a level, made on demand.
Block* InfEnterBlock(Level* inner, int n, const char* warningWhenMissing) {
  Block* e = inner->GetInfEnterBlock(n);
  if (!e) {
    LoadLevel::CreateInfEnterZone(inner, n);
    e = inner->GetInfEnterBlock(n);
    if (!e) Log::Warning(warningWhenMissing);
  }
  return e;
}

}  // namespace

bool Movement::AttemptExitLoop(Block* block, Level* targetLevel, int targetX, int targetY, int dx, int dy) {
  for (int infExitNum = -1; infExitNum <= MaxInfExitNum; ++infExitNum) {
    if (AttemptToExit(block, targetLevel, infExitNum, dx, dy, targetX, targetY)) return true;
    if (InfExitPreviewMode) InfExitDetected = true;
    if (!IsUnwindTarget(InfExitUnwinding, InfExitUnwindTo)) return false;
    if (NoInfinity) return false;
  }
  Log::Warning("Many inf exit attempt loops detected, returning to hopefully prevent freezing. This should not happen!");
  CancelAllMovement = true;
  return false;
}

bool Movement::AttemptInfEnter(Block* block, Block* blockAtTarget, int dx, int dy) {
  Level* inner = blockAtTarget->SubLevel;
  for (int n = 0; n <= MaxInfEnterNum; ++n) {
    if (!IsUnwindTarget(InfEnterUnwinding, InfEnterUnwindTo) || NoInfinity) return false;
    Block* e = InfEnterBlock(
        inner, n, "Created new inf enter zone, but then GetInfExitBlock still returned null. This should not happen.");
    if (!e) return false;
    if (AttemptToEnter(block, e, n, false, blockAtTarget, dx, dy)) {
      if (InfExitPreviewMode) return true;
      MarkJustInfEntered(block, blockAtTarget);
      // Two levels show the void behind an infinite enter; the renderer needs to know.
      if ((World::currentLevelName == "ienter_ref_enter_see_void" ||
           World::currentLevelName == "iexit_and_ienter_hard") &&
          block->SubLevel && block->SubLevel->width >= 2)
        Draw::infEnterVoidBandaid = true;
      return true;
    }
  }
  Log::Warning("Many inf enter attempt loops detected, returning to hopefully prevent freezing. This should not happen!");
  CancelAllMovement = true;
  return false;
}

bool Movement::AttemptInfEat(Block* block, Block* blockAtTarget, int dx, int dy) {
  Level* inner = block->SubLevel;
  for (int n = 0; n <= MaxInfEnterNum; ++n) {
    if (!IsUnwindTarget(InfEnterUnwinding, InfEnterUnwindTo) || NoInfinity) return false;
    Block* e = InfEnterBlock(
        inner, n, "Created new inf eat zone, but then GetInfExitBlock still returned null. This should not happen.");
    if (!e) return false;
    if (AttemptToEnter(blockAtTarget, e, n, true, block, -dx, -dy)) {
      if (!InfExitPreviewMode) MarkJustInfEntered(blockAtTarget, block);
      return true;
    }
  }
  Log::Warning("Many inf enter attempt loops detected, returning to hopefully prevent freezing. This should not happen!");
  CancelAllMovement = true;
  return false;
}

void Movement::DetectInfExitPreviews(Block* player) {
  Draw::infExitPreviews.clear();
  Block* probe = World::dummyBlock;
  if (!probe) return;
  probe->OuterLevel = player ? player->OuterLevel : nullptr;
  static const int dirs[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
  for (const auto& d : dirs) {
    int dx = d[0], dy = d[1];
    if (Level* l = probe->OuterLevel) {
      probe->xpos = dx == 1 ? l->width - 1 : 0;
      probe->ypos = dy == 1 ? l->height - 1 : 0;
    }
    ResetAttemptState();
    InfExitPreviewMode = true;
    try {
      AttemptToSlide(probe, dx, dy);
    } catch (const std::exception& e) {
      probe->OuterLevel = nullptr;
      probe->xpos = probe->ypos = 0;
      Log::Warning(std::string("Caught exception when AttemptToSlide(dummyBlock)\n: ") + e.what());
    }
  }
  probe->OuterLevel = nullptr;
  probe->xpos = probe->ypos = 0;
}

void Movement::MarkInfExitPreview() {
  if (moves.empty()) return;
  Block* probe = World::dummyBlock;
  Draw::InfExitPreview preview;
  preview.dx = moves[0].dx;
  preview.dy = moves[0].dy;
  for (const Move& r : moves)
    if (r.block == probe && r.moveType == MoveType::Exit) preview.exitBlocks.push_back(r.fromLevelBlock);
  if (!preview.exitBlocks.empty()) Draw::infExitPreviews.push_back(std::move(preview));
}
