#pragma once
// A hint on request: the next move of a shortest solution from the position on screen.
// The search runs on the real rules in small slices between frames, so the game keeps its
// frame rate while it thinks. The answer is a soft arrow on the player that fades after the
// next move, or a short note when the position cannot be won any more or the search ran
// out of its budget. Asking never moves anything and is not recorded in the save.

#include <string>

struct Hint {
  enum class State {
    NotAsked,    // nothing asked since the last move
    Searching,   // asked; the search is running in slices
    Move,        // answered: `move` is the first key of a shortest solution
    Stuck,       // answered: no solution from here (undo to get unstuck)
    OverBudget,  // answered: not solved within the budget
  };

  static State state;
  static char move;           // 'U', 'D', 'L', 'R' when state is Move
  static float shownT;        // seconds since the answer came
  static float fadeT;         // 1 while shown, falls to 0 once the player moved on
  static double sliceSeconds; // longest time one frame may give the search
  static long long maxPositions;  // positions stored before the search gives up
  static long long maxBytes;      // bytes of stored block places before it gives up
  static double longestSlice; // the longest slice so far (benchmarks)
  static double lastSliceOnProcessor;  // the last slice's processor time (benchmarks)

  // The Hint action was pressed (or "h" in a script). Ignored outside a puzzle.
  static void Request();
  // One frame while playing: one slice of the search, and the fading of the answer.
  static void Update();
  // The position changed (a move, undo, redo, restart, level load): the search stops and a
  // shown answer fades away.
  static void PositionChanged();
  // Drops everything at once (a level load).
  static void Reset();
  static bool Searching() { return state == State::Searching; }
  // "-" not asked, "U" "D" "L" "R", "none" (cannot be won), "unknown" (over budget).
  static std::string DumpWord();

  // Drawing, from the repaint: the renderer tells where it drew the player's face (screen
  // pixels, centre and size; the largest copy counts), then the arrow beside the player and
  // the note are painted over the scene.
  static void NotePlayerDrawn(double centerX, double centerY, double width, double height);
  static void DrawOverlay();
  static constexpr float noteLength = 4;  // seconds a note stays up
};
