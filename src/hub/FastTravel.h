#pragma once
// Travel between the hub's stations: standing on one, up and down jump to the station above
// or below (wrapping around once the game has been finished); confirm or right leaves, undo
// or escape steps back off the station.

#include <vector>

struct FastTravel {
  enum class Dir { Up = 0, Down = 1 };

  static float moveT;             // seconds since the start, capped at 1
  static int FTIndex;             // the station the player is on, in World::fastTravelFloors
  static int upIndex, downIndex;  // -1 for none
  static float inputT;            // key-repeat clock
  static std::vector<Dir> dirs;   // held directions, oldest first
  // The player block's drawn rectangle when fast travel began (kept by the scene drawing).
  static float blockXFrom, blockYFrom, blockWFrom, blockHFrom;
  static float eyeXOffsetFrom, eyeYOffsetFrom, eyeXOffsetTo, eyeYOffsetTo;

  static void Start();
  static void Update();
  static void ComputeNextAndPrevious();
  static void MovePlayerToFTIndex();
  // Seconds between two repeated steps while a direction is held.
  static float RepeatPeriod();
};
