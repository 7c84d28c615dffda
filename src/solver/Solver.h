#pragma once
// Breadth-first search over the real rules: every step is the same impulse and turn code
// the game runs. Positions are compared canonically (every block's level, cell, mirror
// state and player flags), so equal positions reached by different paths meet.

#include <cstdint>
#include <string>
#include <vector>

struct Solver {
  struct Result {
    bool solved = false;
    std::string solution;   // U D L R
    std::string reason;     // why not, when unsolved
    long long statesExplored = 0;
    long long statesSeen = 0;
    double seconds = 0;
  };

  // One block's place in a position.
  struct BlockState {
    int32_t index;  // position in World::blocks
    int32_t level;  // index into World::levels, -1 for none
    int32_t x, y;
    uint8_t flipH, isPlayer;
    int16_t playerOrder;
    bool operator==(const BlockState&) const = default;
  };
  // A position: every block's place, and whether the view is mirrored (which decides
  // what the left and right keys do).
  struct State {
    std::vector<BlockState> blocks;
    bool cameraFlipH = false;
    bool operator==(const State&) const = default;
  };

  // Solves the level loaded in the world now; the world is left in its start position.
  static Result Solve(long long maxStates);

  // Reading and restoring positions of the loaded world.
  static State Capture();
  static void Restore(const State& state);
  // Plays one key press for every player (key directions are screen directions: the view
  // may be mirrored); true when the position changed.
  static bool Step(int keyDx, int keyDy);
  static bool Won();
};
