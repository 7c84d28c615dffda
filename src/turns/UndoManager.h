/*
 * Holds the history as two stacks of turns, each turn storing both ends of its moves so that it
 * can be played either way. An impulse fills CurrentTurn through the Register functions,
 * TurnCompleted stores and performs it, and Undo and Redo then pass turns between past and future.
 * UndoInput calls these two at a quickening pace while a key is held.
 */
#pragma once
// Turns: every successful impulse is recorded, performed, and can be undone, redone and
// restarted (the restart itself is an undoable turn).

#include <vector>

#include "core/Records.h"

struct UndoManager {
  struct Move {
    Block* block = nullptr;
    Level* fromLevel = nullptr;
    int fromX = 0, fromY = 0;
    bool fromFlipH = false;
    Level* toLevel = nullptr;
    int toX = 0, toY = 0;
    bool toFlipH = false;
    // The step's direction, used for eyes, bumps and squishes; the destination comes from toX and
    // toY.
    int dx = 0, dy = 0;
    bool Nudge = false;
    float AnimXOffset = 0, AnimYOffset = 0, AnimXScale = 1, AnimYScale = 1;
    // The block's flag from before the move, put back by DoUndo.
    bool MovedSinceRestart = false;
  };
  struct PlayerSwitch {
    Block* from = nullptr;
    Block* to = nullptr;
    int order = 0, orderBackup = 0;
    int dx = 0, dy = 0;
  };
  struct Turn {
    std::vector<Move> moves;
    std::vector<PlayerSwitch> playerSwitches;
    bool FromCameraFlipH = false, ToCameraFlipH = false;
    float AnimLength = 0;
    float CamX = 0, CamY = 0, CamXS = 1, CamYS = 1;
    bool WentToInfZoneChanged = false;
    bool IsRestart = false;
    // Turns next to each other with the same number are undone and redone as one.
    int MoveCount = 0;
    bool PushSound = false;
  };

  static Turn CurrentTurn;
  static std::vector<Turn> past, future;

  // Recording, during an impulse.
  static void RegisterMove(const Move& m);
  static void RegisterPlayerSwitch(Block* from, Block* to, int dx, int dy);
  static void RegisterAnimLength(float length);
  static void RegisterWentToInfZone();

  // Turn completion.
  static void TurnCompleted();
  static void TurnCompletedDontPerform();

  // History.
  static bool Undo();
  static bool Redo();
  static void RestartLevel();
  static void Clear();
  static int GetUndoStackSize() { return (int)past.size(); }
  static void StopAnimations();
  static void DoUndo(const Turn& t, bool additionalTurn);
  static void DoRedo(const Turn& t, bool doAnim, bool additionalTurn);
  static void UpdateIndexAreaName();
  static void CheckWinCondition();
};

struct UndoInput {
  static float nextUndoTime;
  static float spacing;
  static bool undo;
  static constexpr float spacingMax = 0.15f, spacingMin = 0.04f, speedup = 0.005f;

  static void Update();
  static void CancelJumpIn();
  static void SetNextTimeMax();
};
