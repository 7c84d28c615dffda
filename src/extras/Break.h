#pragma once
#include "core/Records.h"

// The break scene: a quiet room of drifting blocks.
struct Break {
  static Floor* floorToMove;
  static float transitionT;  // fade of the scene, 0 .. 1
  static float breakT;       // seconds since the scene began; 0 on its first frame
  // The player block's on-screen rectangle when the scene began (recorded by the renderer).
  static float blockXFrom, blockYFrom, blockWFrom, blockHFrom;
  static bool leaving;               // the scene is fading out
  static bool openedBreakMusicMenu;  // the music menu was opened during this visit
  static int breakMusic;             // index of the chosen area music
  static void Start();
  // The music choice of the pause menu changed: show the blocks of the chosen area.
  static void UpdateVisibility();
  static void Update();
  static void UpdateBreakBlocks(int dx, int dy);
};
