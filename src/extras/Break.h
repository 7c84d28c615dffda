#pragma once
#include "core/Records.h"

// The break scene: a quiet room of drifting blocks.
struct Break {
  static Floor* floorToMove;
  static float transitionT;  // fade of the scene, 0 .. 1
  static bool leaving;       // the scene is fading out back to play
  static int breakMusic;     // music index the scene plays
  static float breakT;       // seconds since the scene began; 0 on its first frame
  // The player block's on-screen rectangle when the scene began (recorded by the renderer).
  static float blockXFrom, blockYFrom, blockWFrom, blockHFrom;
  static void Start();
  static void Update();
  static void UpdateBreakBlocks(int dx, int dy);
};
