// Held undo and redo keys: the first step acts at once, then the steps come faster and
// faster, down to a floor; switching between undo and redo starts the rhythm again.

#include <algorithm>

#include "audio/AudioDirector.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "movement/Movement.h"
#include "turns/Projection.h"
#include "turns/UndoManager.h"

// Earliest time at which a held key may act again. Update pulls it up to the present in each frame
// with both keys up, so a fresh press acts on the next frame.
float UndoInput::nextUndoTime = 0;
float UndoInput::spacing = 0.15f;
bool UndoInput::undo = false;

void UndoInput::Update() {
  const float time = (float)Time::time;
  const bool undoHeld = Controls::undo, redoHeld = Controls::redo;
  if ((undoHeld && !UndoManager::past.empty()) || (redoHeld && !UndoManager::future.empty()))
    World::AudioUndoMode = true;

  if (undoHeld && time > nextUndoTime) {
    if (World::Transitioning) {
      AudioDirector::PlayUndo(false);
      CancelJumpIn();
    } else {
      // Read before the call, because Undo moves the turn from past to future and past.back() is
      // then another turn.
      bool push = false, restart = false;
      if (!UndoManager::past.empty()) {
        push = UndoManager::past.back().PushSound;
        restart = UndoManager::past.back().IsRestart;
      }
      if (UndoManager::Undo()) {
        AudioDirector::PlayUndo(push);
        if (restart) AudioDirector::PlayRestart();
        World::ResetInspect();
        World::ResetMultiplePlayersState();
      }
    }
    // A change of direction starts again from the longest gap. The subtraction below still
    // applies, so the first gap is 0.145 s, and the floor of 0.04 s is reached at about the 22nd
    // step.
    if (!undo) spacing = spacingMax;
    undo = true;
  } else if (redoHeld && time > nextUndoTime) {
    bool push = false, restart = false;
    if (!UndoManager::future.empty()) {
      push = UndoManager::future.back().PushSound;
      restart = UndoManager::future.back().IsRestart;
    }
    if (UndoManager::Redo()) {
      AudioDirector::PlayRedo(push);
      if (restart) AudioDirector::PlayRestart();
      World::ResetInspect();
      World::ResetMultiplePlayersState();
    }
    if (undo) spacing = spacingMax;
    undo = false;
  } else {
    // This branch also runs while a held key waits for its time; the rhythm must survive that, so
    // it is reset after both keys are released.
    if (!undoHeld && !redoHeld) {
      nextUndoTime = time;
      spacing = spacingMax;
    }
    return;
  }

  spacing = std::max(spacing - speedup, spacingMin);
  nextUndoTime = time + spacing;
  Movement::WaitForMoveDirChange = false;
}

// The hop into a portal records no turn: the player never left its cell.
void UndoInput::CancelJumpIn() {
  // Stopped before the squish below starts, or the squish would be stopped too.
  UndoManager::StopAnimations();
  for (Level* l : World::levels) l->phantoms.clear();
  if (Block* p = World::FindPlayerBlock())
    Projection::DoSquishInPlace(p, World::TransitionXPosOffset != 0, Projection::UndoSquishLength);
  World::Transitioning = false;
  World::TransitionCounter = 0;
  World::ResetInspect();
  World::ResetMultiplePlayersState();
}

// Holds off the next step for 0.15 s but leaves spacing alone. It matters while a key is held,
// since Update overwrites the time once both are up.
void UndoInput::SetNextTimeMax() { nextUndoTime = (float)Time::time + spacingMax; }
