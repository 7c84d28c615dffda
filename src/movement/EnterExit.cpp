// Crossing level boundaries: entering the interior of the block in the way, leaving a level
// through its edge, mirroring, and shedding a container that cannot be left.

#include <cmath>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/World.h"
#include "movement/Movement.h"

namespace {

float Clamp01(float v) {
  if (!(v >= 0)) return 0;  // NaN too
  return v > 1 ? 1 : v;
}
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) {
  // An empty range has no width to divide by, so it counts as fraction 0.
  if (a == b) return 0;
  return Clamp01((v - a) / (b - a));
}

// The cell along an edge of `size` cells that lies at fraction a of it.
int CellAt(float a, int size) { return (int)std::floor(Clamp01(a) * (float)size); }

}  // namespace

// Pushes an Enter record, then lets AttemptToMoveToSpot carry the chain on from the arrival cell.
// An infEnterNum of -1 is the ordinary enter; 0 and up is a retry through an infinite-enter block.
bool Movement::AttemptToEnter(Block* block, Block* toEnter, int infEnterNum, bool infEaten,
                              Block* infEnterSourceBlock, int dx, int dy) {
  if (CancelAllMovement) return false;
  if (!toEnter->SubLevel) return false;
  // The block in the middle of an infinite zone takes a mover only under an infinite index.
  if (infEnterNum == -1 && World::LevelIsInfZone(toEnter->OuterLevel)) return false;
  if (toEnter->IsSomeInfExitBlock) return false;

  bool mirrored = false;
  if (toEnter->TempFlipH) {
    // The mover's mirror state and dx flip together. A failed attempt flips the state back below,
    // or the next kind of attempt would start mirrored.
    block->TempFlipH = !block->TempFlipH;
    dx = -dx;
    mirrored = true;
  }

  int tx = 0, ty = 0;
  // Must run before PushMove: it replays the records made so far and adds this enter itself.
  ComputeEnterTargetPos(block, toEnter, dx, dy, tx, ty);

  Level* fromLevel = nullptr;
  if (infEnterNum == -1) {
    fromLevel = toEnter->OuterLevel;
  } else {
    // toEnter lies in a zone here, so the level left is the one the mover's newest record led to;
    // without a record it stays null.
    for (int i = (int)moves.size() - 1; i >= 0; --i)
      if (moves[(size_t)i].block == block) {
        fromLevel = moves[(size_t)i].toLevel;
        break;
      }
  }

  Move m;
  m.block = block;
  m.moveType = MoveType::Enter;
  m.fromLevel = fromLevel;
  m.fromLevelBlock = fromLevel ? fromLevel->GetExitBlock() : nullptr;
  m.fromX = toEnter->xpos - dx;
  m.fromY = toEnter->ypos - dy;
  m.toLevel = toEnter->SubLevel;
  m.toLevelBlock = toEnter;
  m.toX = tx;
  m.toY = ty;
  m.dx = dx;
  m.dy = dy;
  m.infExitNum = 0;
  m.infEnterNum = infEnterNum;
  m.infEaten = infEaten;
  m.infEnterSourceBlock = infEnterSourceBlock;
  PushMove(m);

  bool ok = AttemptToMoveToSpot(block, toEnter->SubLevel, tx, ty, dx, dy, MoveType::Enter);
  if (mirrored && !ok) block->TempFlipH = !block->TempFlipH;
  return ok;
}

// The mover's place across its direction of motion is carried through every exit and
// enter of the chain as a fraction of the edge, so that a block entering a level of
// another size arrives where it came from.
void Movement::ComputeEnterTargetPos(Block* block, Block* toEnter, int dx, int dy, int& targetX, int& targetY) {
  // With no earlier exit or enter the mover comes in at the middle: 0.5 of 5 cells is cell 2.
  float a = 0.5f;
  bool first = true;
  for (const Move& r : moves) {
    if (r.block != block) continue;
    if (r.moveType == MoveType::Exit && r.fromLevel) {
      if (r.dx != 0) {
        float H = (float)r.fromLevel->height;
        if (H <= 0) continue;
        // The first exit starts from the middle of its cell; a later one nests the fraction inside
        // the next cell. Row 1 of 5 gives 1.5 / 5 = 0.3, and row 2 of 4 after that gives (2 + 0.3)
        // / 4 = 0.575.
        a = first ? ((float)r.fromY + 0.5f) / H : Lerp((float)r.fromY / H, (float)(r.fromY + 1) / H, a);
        first = false;
      } else {
        float W = (float)r.fromLevel->width;
        if (W <= 0) continue;
        a = first ? ((float)r.fromX + 0.5f) / W : Lerp((float)r.fromX / W, (float)(r.fromX + 1) / W, a);
        first = false;
        if (r.fromLevelBlock && r.fromLevelBlock->FlipH) a = 1 - a;
      }
    } else if (r.moveType == MoveType::Enter && r.toLevel) {
      // Mirroring swaps only x, so it matters only to vertical moves. It comes before the
      // narrowing because toX is counted inside the mirrored level.
      if (r.dx == 0 && r.toLevelBlock && r.toLevelBlock->TempFlipH) a = 1 - a;
      if (r.dx != 0) {
        float H = (float)r.toLevel->height;
        // The reverse of an exit: 0.575 of 3 rows lies in row 1, at 0.725 of that row.
        if (H > 0) a = InverseLerp((float)r.toY / H, (float)(r.toY + 1) / H, a);
      } else {
        float W = (float)r.toLevel->width;
        if (W > 0) a = InverseLerp((float)r.toX / W, (float)(r.toX + 1) / W, a);
      }
    }
  }
  // This enter has no record yet, so the loop could not mirror it.
  if (dy != 0 && toEnter->TempFlipH) a = 1 - a;

  const Level* L = toEnter->SubLevel;
  if (dx != 0) {
    targetX = dx < 0 ? L->width - 1 : 0;
    targetY = CellAt(a, L->height);
  } else {
    // y grows upward, so a block moving down comes in at the top row.
    targetY = dy < 0 ? L->height - 1 : 0;
    targetX = CellAt(a, L->width);
  }
}

// Aims for the cell beyond the block that holds toExit. AttemptExitLoop passes -1 for the ordinary
// exit, then 0 and up each time a repeated exit unwinds to it.
bool Movement::AttemptToExit(Block* block, Level* toExit, int infExitNum, int dx, int dy, int oobX, int oobY) {
  if (CancelAllMovement) return false;

  Block* through = nullptr;
  if (infExitNum == -1) {
    through = toExit->GetExitBlock();
    if (!through) return false;
  } else {
    through = toExit->GetInfExitBlock(infExitNum);
    if (!through) {
      if (InfExitPreviewMode && InfExitDetected && !CancelAllMovement) {
        // The probe only has to learn that more infinity is needed, so it stops here without
        // making a zone.
        MarkInfExitPreview();
        CancelAllMovement = true;
        return false;
      }
      LoadLevel::CreateInfExitZone(toExit, infExitNum);
      through = toExit->GetInfExitBlock(infExitNum);
      if (!through) {
        Log::Warning("created new inf exit zone, but then GetInfExitBlock still returned null. This should not happen.");
        return false;
      }
    }
  }
  if (!through->OuterLevel) return false;

  bool mirrored = false;
  if (through->FlipH) {
    block->TempFlipH = !block->TempFlipH;
    dx = -dx;
    mirrored = true;
  }

  Level* outer = through->OuterLevel;
  int tx = through->xpos + dx, ty = through->ypos + dy;

  Move m;
  m.block = block;
  m.moveType = MoveType::Exit;
  m.fromLevel = toExit;
  m.fromLevelBlock = through;
  m.fromX = oobX - dx;
  m.fromY = oobY - dy;
  m.toLevel = outer;
  m.toLevelBlock = outer->GetExitBlock();
  m.toX = tx;
  m.toY = ty;
  m.dx = dx;
  m.dy = dy;
  m.infExitNum = infExitNum;
  m.infEnterNum = 0;
  PushMove(m);

  bool ok = AttemptToMoveToSpot(block, outer, tx, ty, dx, dy, MoveType::Exit);

  // Shed: a block that cannot leave pushes its container backward off itself and takes
  // the container's old cell.
  if (!ok && World::shedEnabled && !InfExitUnwinding && !InfExitPreviewMode) {
    // With dx 1 and the container at x 3, cell 4 was refused: the container slides to 2 and the
    // block takes 3.
    m.shed = true;
    PushMove(m);
    // Read before the slide, because a slide that succeeds has already resolved the container.
    int sx = through->xpos, sy = through->ypos;
    if (AttemptToSlide(through, -dx, -dy)) {
      ResolveMove(block, outer, sx, sy, dx, dy);
      ok = true;
    } else {
      // The caller must find its own record on top again.
      PopMove();
    }
  }

  if (mirrored && !ok) block->TempFlipH = !block->TempFlipH;
  return ok;
}

void Movement::SetJustEnteredArray(Block* block) {
  std::vector<Block*> entered;
  // Newest first, since MarkJustInfEntered overwrites entry 0 with the block really entered.
  for (int i = (int)moves.size() - 1; i >= 0; --i) {
    const Move& r = moves[(size_t)i];
    if (r.block == block && r.moveType == MoveType::Enter) entered.push_back(r.toLevelBlock);
  }
  if (entered.empty()) block->ClearJustEntered();
  else block->SetJustEntered(std::move(entered));
}
