#pragma once
// The rules of one player move: push chains, entering and exiting, infinite recursion,
// move resolution into the turn, and the player's held-direction control.

#include <string>
#include <vector>

#include "core/Records.h"

struct Movement {
  enum class MoveType { Slide = 0, Enter = 1, Exit = 2 };
  enum class Dir { Up = 0, Down = 1, Left = 2, Right = 3 };

  // One tentative step of a chain.
  struct Move {
    Block* block = nullptr;
    MoveType moveType = MoveType::Slide;
    Level* fromLevel = nullptr;
    Block* fromLevelBlock = nullptr;
    int fromX = 0, fromY = 0;
    Level* toLevel = nullptr;
    Block* toLevelBlock = nullptr;
    int toX = 0, toY = 0;
    int dx = 0, dy = 0;
    int infExitNum = 0;
    bool shed = false;
    int infEnterNum = 0;
    bool infEaten = false;
    Block* infEnterSourceBlock = nullptr;
    bool operator==(const Move&) const = default;
  };

  static std::vector<Move> moves;
  static Block* Interloper;
  static bool Nudge, Possess;
  static bool InfExitUnwinding, InfEnterUnwinding;
  static int InfExitUnwindTo, InfEnterUnwindTo;
  static bool InfExitPreviewMode, InfExitDetected;
  static bool CancelAllMovement;
  static bool SkipSounds;
  // A search is stepping the rules (solver, hint): moves are made and checked for the win,
  // and nothing else happens (no animation, camera, sound, achievement or inspect reset).
  static bool Searching;
  // Infinity switched off (the designers' check asks whether a puzzle needs it): a repeated
  // exit or enter that would go on through an infinite-exit or infinite-enter block fails
  // instead, as a move into a wall does. Never set in play.
  static bool NoInfinity;
  // While searching, the blocks a move's reset has to visit may be narrowed down: the ones
  // listed here and every block from number `searchBlocksFrom` of World::blocks on (made in
  // play). The blocks left out are plain walls, whose per-move state never changes. Null:
  // every block.
  static const std::vector<Block*>* searchBlocks;
  static size_t searchBlocksFrom;

  // Held-direction timing.
  static std::vector<Dir> dirs;
  static int dxLast, dyLast;
  static float moveDelayCounter;
  static bool WaitForMoveDirChange;

  // Push chains (movement/PushChains.cpp).
  static bool Impulse(Block* playerBlock, int dx, int dy);
  static void ResetAttemptState();
  static bool AttemptToSlide(Block* block, int dx, int dy);
  static bool AttemptToMoveToSpot(Block* block, Level* targetLevel, int targetX, int targetY, int dx, int dy,
                                  MoveType moveType);
  static void PushMove(const Move& move) { moves.push_back(move); }
  static void PopMove() {
    if (!moves.empty()) moves.pop_back();
  }
  static std::string MoveToString(const Move& move);

  // Entering and exiting (movement/EnterExit.cpp).
  static bool AttemptToEnter(Block* block, Block* toEnter, int infEnterNum, bool infEaten,
                             Block* infEnterSourceBlock, int dx, int dy);
  static void ComputeEnterTargetPos(Block* block, Block* toEnter, int dx, int dy, int& targetX, int& targetY);
  static bool AttemptToExit(Block* block, Level* toExit, int infExitNum, int dx, int dy, int oobX, int oobY);
  static void SetJustEnteredArray(Block* block);

  // Infinite recursion and exit previews (movement/Infinite.cpp).
  static constexpr int MaxInfExitNum = 18;   // exit tries: the ordinary exit, then 0..18
  static constexpr int MaxInfEnterNum = 9;   // infinite enter and eat tries: 0..9
  static constexpr int MaxStackSize = 200;
  // Failed branches are retried as the chain unwinds, so a level of nested rows can make
  // the search grow exponentially; one attempt never takes more steps than this.
  static constexpr int MaxAttemptSteps = 20000;
  static int attemptSteps;
  // The exit loop of a move whose target lies outside targetLevel.
  static bool AttemptExitLoop(Block* block, Level* targetLevel, int targetX, int targetY, int dx, int dy);
  // After an ordinary enter (or eat) failed: retry through the infinite-enter blocks.
  static bool AttemptInfEnter(Block* block, Block* blockAtTarget, int dx, int dy);
  static bool AttemptInfEat(Block* block, Block* blockAtTarget, int dx, int dy);
  static void DetectInfExitPreviews(Block* player);
  static void MarkInfExitPreview();

  // Resolution and player control (movement/Resolve.cpp, movement/PlayerControl.cpp).
  static void PlayerMovementLogic(Block* playerBlock);
  static void ResolveMove(Block* block, Level* toLevel, int toX, int toY, int dx, int dy);
  static bool HandleMovedOnPortal(Block* block, Level* toLevel, int toX, int toY, int dx, int dy);
  static void MoveBlock(Block* block, Level* toLevel, int toX, int toY);

  // A block the rules can move: a box with an interior, a player, or the preview probe.
  static bool IsMovable(const Block* b);
  // The block exited through by the last infinite exit of b on the stack (or the exit
  // block of b's level when b made no infinite exit).
  static Block* ExitedFromBlock(Block* b);
};
