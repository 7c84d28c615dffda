// Turns: recorded during an impulse, then performed; undo plays the records back without
// animation, redo replays them, and restart is itself an undoable turn.

#include "turns/UndoManager.h"

#include <cmath>
#include <utility>

#include "core/Log.h"
#include "core/World.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "turns/Projection.h"
#include "ui/Achievements.h"

// The turn being recorded. The Register functions fill it, and completing a turn moves it into
// past and puts an empty one here.
UndoManager::Turn UndoManager::CurrentTurn;
// Both are stacks with the next turn to take at the back: the latest one done in past, the latest
// one undone in future.
std::vector<UndoManager::Turn> UndoManager::past, UndoManager::future;

namespace {

void ResetEyes(Block* b) {
  b->eyeXOffset = b->eyeYOffset = 0;
  b->eyeXOffsetTo = b->eyeYOffsetTo = 0;
  b->LookAnimT = 0;
}

void ResetPlayerEyes() {
  for (Block* p : World::playerBlocks) ResetEyes(p);
}

// Players standing on a sign (or a few other floors) look straight at it.
bool OnLookStraightFloor(const Block* b) {
  if (!b->OuterLevel) return false;
  const Floor* f = b->OuterLevel->GetFloor(b->xpos, b->ypos);
  return f && (f->Type == Floor::FloorType::Info || f->Type == Floor::FloorType::DemoEnd ||
               f->Type == Floor::FloorType::Smile);
}

void ClearAllPhantoms() {
  for (Level* l : World::levels) l->phantoms.clear();
}

// The player of the given order leaves `from`, if that block still holds the role, and
// takes over `to`: a possession played forwards, or backwards with the blocks swapped.
void PassPlayer(Block* from, Block* to, int order, int orderBackup) {
  // The order is checked because an earlier switch of the same turn may have given `from` a new
  // role. When a restart swaps players 0 and 1, the first switch makes the old player 0 player 1;
  // the second finds order 1 instead of 0 and leaves that role alone.
  if (from->IsPlayer && from->PlayerOrder == order) {
    from->IsPlayer = from->DrawIsPlayer = false;
    from->PlayerOrder = orderBackup;
  }
  to->IsPlayer = to->DrawIsPlayer = true;
  to->PlayerOrder = order;
}

// Runs what is left of a multi-player move at once, silently.
void DrainQueue() {
  Movement::SkipSounds = true;
  while (World::multiPlayerQueued) World::DoNextMultiPlayerImpulse();
  Movement::SkipSounds = false;
}

// The checks that follow every performed, undone or redone turn.
void AfterTurnChange() {
  // The win check comes first: in the hub, the target sounds depend on the satisfied flags it
  // computes.
  UndoManager::CheckWinCondition();
  UndoManager::UpdateIndexAreaName();
  World::UpdateCoveringButtonSounds(true);
  Block* first = World::FindPlayerBlock();
  Movement::DetectInfExitPreviews(first);
  Draw::receptionPerformanceHack = first && first->OuterLevel && first->OuterLevel->hubAreaName == "Area_Reception";
}

}  // namespace

void UndoManager::RegisterMove(const Move& m) { CurrentTurn.moves.push_back(m); }

// Must be called before the possession is performed, as both orders are read from the blocks here.
// orderBackup is what `to` held, so that undo can give it back.
void UndoManager::RegisterPlayerSwitch(Block* from, Block* to, int dx, int dy) {
  PlayerSwitch s;
  s.from = from;
  s.to = to;
  s.order = from->PlayerOrder;
  s.orderBackup = to->PlayerOrder;
  s.dx = dx;
  s.dy = dy;
  CurrentTurn.playerSwitches.push_back(s);
}

void UndoManager::RegisterAnimLength(float length) { CurrentTurn.AnimLength = length; }
void UndoManager::RegisterWentToInfZone() { CurrentTurn.WentToInfZoneChanged = true; }

// Performs the turn from its place in past, animated. It counts as an additional turn so that
// animations already begun by another player's turn of the same move keep running.
void UndoManager::TurnCompleted() {
  TurnCompletedDontPerform();
  DoRedo(past.back(), true, true);
}

// Stamps the turn with the current move number, by which Undo and Redo group turns, and drops the
// redo history, which no longer follows from the new state. The explicit reset is needed because
// moving a Turn empties its vectors but leaves its plain fields as they were.
void UndoManager::TurnCompletedDontPerform() {
  CurrentTurn.MoveCount = World::MoveCount;
  future.clear();
  past.push_back(std::move(CurrentTurn));
  CurrentTurn = Turn{};
}

// Performs a recorded turn forwards, for new moves, redo and restart. doAnim chooses between full
// animation and an instant change; additionalTurn says that an earlier turn of the same move has
// just been performed, so its animations and phantoms must stay.
void UndoManager::DoRedo(const Turn& t, bool doAnim, bool additionalTurn) {
  if (Movement::Searching) {
    // A search needs the places, mirrors and players the turn leaves, and the win check.
    for (const Move& m : t.moves) {
      Movement::MoveBlock(m.block, m.toLevel, m.toX, m.toY);
      m.block->FlipH = m.toFlipH;
    }
    for (const PlayerSwitch& s : t.playerSwitches) PassPlayer(s.from, s.to, s.order, s.orderBackup);
    World::ComputePlayerBlocks(t.playerSwitches.empty());
    Draw::FlipH = t.ToCameraFlipH;
    for (const Move& m : t.moves) m.block->MovedSinceRestart = !t.IsRestart;
    if (t.WentToInfZoneChanged) World::WentToInfZone = !World::WentToInfZone;
    World::MoveCount = t.MoveCount;
    CheckWinCondition();
    return;
  }
  if (!additionalTurn) {
    StopAnimations();
    if (!doAnim) ClearAllPhantoms();
  }
  const bool quick = Draw::DrawStyle == Draw::DS::QUICK_ANIM;
  // With quick animation the camera follows the first player's record; later players in the same
  // turn do not affect it.
  const Move* playerRecord = nullptr;

  for (const Move& m : t.moves) {
    Block* b = m.block;
    Movement::MoveBlock(b, m.toLevel, m.toX, m.toY);
    // Taken before FlipH is overwritten below; the eyes need it as well.
    bool flipChanged = b->FlipH != m.toFlipH;
    if (doAnim && flipChanged && b->SubLevel && !b->SubLevel->FilledWithWalls) Achievements::Achieve("ACH_INVERSE");
    b->FlipH = m.toFlipH;
    if (doAnim) {
      if (quick) {
        Projection::DoSquishInPlace(b, std::abs(m.dx) > std::abs(m.dy), Projection::QuickAnimSquishLength);
        if (b->IsPlayer && !playerRecord) playerRecord = &m;
      } else if (m.Nudge) {
        if (b->IsPlayer) {
          Projection::DoBumpAnim(b, m.dx, m.dy, false);
          // DoBumpAnim takes no length, so the turn's own length is set after it.
          b->AnimLength = t.AnimLength;
        } else {
          Projection::DoNudgeAnim(b, m.dx != 0, t.AnimLength);
        }
      } else {
        Projection::DoAnim(b, m.AnimXOffset, m.AnimYOffset, m.AnimXScale, m.AnimYScale, t.AnimLength);
      }
      if (m.toFlipH != m.fromFlipH) b->FadeFlipH = true;
    }
    if (b->IsPlayer) {
      b->eyeXOffsetTo = m.dx * Block::moveEyeOffset;
      b->eyeYOffsetTo = -m.dy * Block::moveEyeOffset;
      b->LookAnimT = 0;
      // Mirroring the block mirrors its face, so the present eye offset changes sign and the look
      // continues from where it appeared.
      if (flipChanged) b->eyeXOffset = -b->eyeXOffset;
      if (!doAnim) {
        b->eyeXOffset = b->eyeXOffsetTo;
        b->eyeYOffset = b->eyeYOffsetTo;
      }
      if (OnLookStraightFloor(b)) {
        b->eyeXOffsetTo = b->eyeYOffsetTo = 0;
        b->LookAnimT = 0;
      }
    }
  }

  if (!doAnim && !t.IsRestart)
    for (const Move& m : t.moves) Projection::DoSquishInPlace(m.block, m.dx != 0, Projection::UndoSquishLength);

  for (const PlayerSwitch& s : t.playerSwitches) {
    PassPlayer(s.from, s.to, s.order, s.orderBackup);
    if (doAnim) {
      Projection::DoStillPossessAnim(s.from);
      Projection::DoStillPossessAnim(s.to);
      // PassPlayer has just set this to true. An animated possession begins with the new body not
      // yet drawn as a player, but already looking where the old one looked.
      s.to->DrawIsPlayer = false;
      s.to->eyeXOffset = s.from->eyeXOffset;
      s.to->eyeYOffset = s.from->eyeYOffset;
    } else {
      ResetEyes(s.from);
      ResetEyes(s.to);
    }
  }

  // Possession may have changed who is a player, so the lists are rebuilt before the checks at the
  // end use them.
  World::ComputeBlockLists();

  if (doAnim) {
    if (quick) {
      if (playerRecord)
        Draw::QuickAnimCamOff(-playerRecord->AnimXOffset, -playerRecord->AnimYOffset, playerRecord->AnimXScale,
                              playerRecord->AnimYScale);
      else
        Draw::QuickAnimCamOff(0, 0, 1, 1);
    } else if (Draw::CameraMode != Draw::CM::PerpetualZoomOut) {
      // Must run before Draw::FlipH is assigned below, since the last argument compares the old
      // mirroring with the new.
      Draw::SetCameraOffset(t.CamX, t.CamY, t.CamXS, t.CamYS, t.AnimLength, Draw::FlipH != t.ToCameraFlipH);
    }
  } else {
    Draw::ResetCameraOffset();
  }
  Draw::FlipH = t.ToCameraFlipH;

  for (const Move& m : t.moves) m.block->MovedSinceRestart = !t.IsRestart;
  // The turn stores a change, not a value, so the same toggle serves here and in DoUndo: applied
  // twice, it restores the flag.
  if (t.WentToInfZoneChanged) World::WentToInfZone = !World::WentToInfZone;
  World::MoveCount = t.MoveCount;

  AfterTurnChange();
}

// Puts back the state before the turn. The caller must already have taken the turn off past,
// because the eyes and the move count are read from the turn now at its back.
void UndoManager::DoUndo(const Turn& t, bool additionalTurn) {
  if (!additionalTurn) {
    StopAnimations();
    ClearAllPhantoms();
  }
  // Replaying in the performed order restores chains and cycles: a block only clears a
  // cell that still holds it.
  for (const Move& m : t.moves) {
    Movement::MoveBlock(m.block, m.fromLevel, m.fromX, m.fromY);
    m.block->FlipH = m.fromFlipH;
  }
  if (!t.IsRestart)
    for (const Move& m : t.moves) Projection::DoSquishInPlace(m.block, m.dx != 0, Projection::UndoSquishLength);

  for (const PlayerSwitch& s : t.playerSwitches) {
    // The same hand-over with the blocks swapped: `to` gets orderBackup again and `from` gets the
    // order it had.
    PassPlayer(s.to, s.from, s.order, s.orderBackup);
    ResetEyes(s.to);
  }

  World::ComputeBlockLists();

  // Players look where they looked after the turn that is now the last one.
  const Turn* top = past.empty() ? nullptr : &past.back();
  for (Block* p : World::playerBlocks) {
    bool straight = !top || OnLookStraightFloor(p);
    if (!straight) {
      for (const PlayerSwitch& s : top->playerSwitches)
        if (s.to == p) straight = true;
    }
    // A player that has just possessed a block looks straight ahead. One that the last turn did
    // not move keeps its earlier look target.
    if (straight) {
      p->eyeXOffsetTo = p->eyeYOffsetTo = 0;
      p->LookAnimT = 0;
    } else if (top->playerSwitches.empty()) {
      for (const Move& m : top->moves)
        if (m.block == p) {
          p->eyeXOffsetTo = m.dx * Block::moveEyeOffset;
          p->eyeYOffsetTo = -m.dy * Block::moveEyeOffset;
          p->LookAnimT = 0;
        }
    }
    p->eyeXOffset = p->eyeXOffsetTo;
    p->eyeYOffset = p->eyeYOffsetTo;
  }

  Draw::ResetCameraOffset();
  Draw::FlipH = t.FromCameraFlipH;

  // RestartLevel records only blocks that had moved and leaves the move's own flag unset, so
  // undoing a restart has to use true.
  for (const Move& m : t.moves) m.block->MovedSinceRestart = t.IsRestart ? true : m.MovedSinceRestart;
  if (t.WentToInfZoneChanged) World::WentToInfZone = !World::WentToInfZone;
  World::MoveCount = past.empty() ? 0 : past.back().MoveCount;

  AfterTurnChange();
}

// Takes back one whole move and returns false if there was none. With move counts 1, 2, 2 in past,
// one call undoes both turns numbered 2 and leaves World::MoveCount at 1.
bool UndoManager::Undo() {
  if (past.empty()) {
    if (!World::AnyBlockMoving) ResetPlayerEyes();
    return false;
  }
  // Players still waiting to move finish first, so that all turns of the move are in past and go
  // back together.
  DrainQueue();
  if (past.empty()) return false;
  future.push_back(std::move(past.back()));
  past.pop_back();
  const int count = future.back().MoveCount;
  DoUndo(future.back(), false);
  // Every player's turn of one move goes back together.
  while (!past.empty() && past.back().MoveCount == count) {
    future.push_back(std::move(past.back()));
    past.pop_back();
    DoUndo(future.back(), true);
  }
  return true;
}

// Since Undo pushed the turns in reverse, taking them from the back of future performs them in
// their first order. Later turns of the group pass additionalTurn, which keeps the squishes of the
// first.
bool UndoManager::Redo() {
  if (future.empty()) return false;
  past.push_back(std::move(future.back()));
  future.pop_back();
  const int count = past.back().MoveCount;
  DoRedo(past.back(), false, false);
  while (!future.empty() && future.back().MoveCount == count) {
    past.push_back(std::move(future.back()));
    future.pop_back();
    DoRedo(past.back(), false, true);
  }
  return true;
}

void UndoManager::RestartLevel() {
  DrainQueue();
  ResetPlayerEyes();
  // With nothing to take back, or straight after another restart, no turn is added; the eyes have
  // been reset all the same.
  if (past.empty() || past.back().IsRestart) return;

  Turn& t = CurrentTurn;
  t.IsRestart = true;
  t.MoveCount = 0;
  t.WentToInfZoneChanged = World::WentToInfZone;
  t.FromCameraFlipH = Draw::FlipH;
  t.ToCameraFlipH = false;

  // This loop records and changes no block, so each twin is looked up by the roles held before the
  // restart. DoRedo applies the whole turn afterwards.
  for (Block* b : World::blocks) {
    if ((b->IsPlayerStart && !b->IsPlayer) || b->PlayerOrder != b->PlayerOrderStart) {
      Block* twin = nullptr;
      for (Block* other : World::blocks)
        if (other != b && other->IsPlayer && other->PlayerOrder == b->PlayerOrderStart) {
          twin = other;
          break;
        }
      if (!twin) {
        Log::Warning("twin was null. This sould not happen");
      } else {
        PlayerSwitch s;
        s.from = twin;
        s.to = b;
        s.order = b->PlayerOrderStart;
        s.orderBackup = twin->PlayerOrder;
        t.playerSwitches.push_back(s);
      }
    }
    if (b->OuterLevel && b->MovedSinceRestart && (b->SubLevel || b->Possessable || b->IsPlayer || b->IsPlayerStart)) {
      // dx and dy stay 0, which makes DoRedo turn the players' eyes straight.
      Move m;
      m.block = b;
      m.fromLevel = b->OuterLevel;
      m.fromX = b->xpos;
      m.fromY = b->ypos;
      m.fromFlipH = b->FlipH;
      m.toLevel = b->OuterLevelStart;
      m.toX = b->xposStart;
      m.toY = b->yposStart;
      m.toFlipH = b->FlipHStart;
      t.moves.push_back(m);
    }
  }

  // Stored here and not through TurnCompletedDontPerform, which would replace the move count of 0
  // with the current one.
  future.clear();
  past.push_back(std::move(CurrentTurn));
  CurrentTurn = Turn{};
  DoRedo(past.back(), false, false);
  Draw::ResetCameraOffset();
}

// Turns hold plain pointers to blocks and levels, so the history must not be used after those are
// gone.
void UndoManager::Clear() {
  past.clear();
  future.clear();
  CurrentTurn = Turn{};
}

void UndoManager::StopAnimations() {
  if (Draw::DrawStyle == Draw::DS::QUICK_ANIM) return;
  for (Level* l : World::levels)
    for (Block* b : l->blocks)
      if (b) b->StopMoving();
}

// The hub's index area names the area whose block the player stands on.
void UndoManager::UpdateIndexAreaName() {
  Block* p = World::FindPlayerBlock();
  if (!p || !p->OuterLevel) return;
  Level* l = p->OuterLevel;
  // In the bottom row there is no cell below to look at, so the name stays as it is.
  if (l->hubAreaName != "Area_Index" || p->ypos <= 0) return;
  Block* below = l->GetBlock(p->xpos, p->ypos - 1);
  if (below && below->SubLevel) {
    l->indexDisplayName = below->SubLevel->hubAreaName;
    l->hubAreaNameT = 1;
    l->hubAreaNameTAtFull = 0;
  } else if (l->indexDisplayName != "Area_Index") {
    l->indexDisplayName = "";
    l->hubAreaNameT = 0;
    l->hubAreaNameTAtFull = 999;
  }
}
