#pragma once
// The break scene: a quiet room where the player's block floats over an endless field of
// drifting blocks (the hub's portals, or the puzzle's boxes) and pushes them aside, while
// music of the player's choice plays. The puzzle itself is never touched.

#include <string>
#include <vector>

#include "core/Records.h"

struct Break {
  struct BreakBlock {
    float x = 0, y = 0;          // centre, in break units
    float w = 1, h = 1;          // current size
    float baseW = 1, baseH = 1;  // size at creation
    float xSpeed = 0, ySpeed = 0;
    float idleXSpeed = 0, idleYSpeed = 0;  // the least drift it keeps
    Block* block = nullptr;  // a puzzle break shows a box
    Floor* floor = nullptr;  // a hub break shows a portal
    bool visible = true;
  };

  static Floor* floorToMove;
  static float transitionT;  // fade of the scene, 0 .. 1
  static bool leaving;
  static float breakT;  // seconds since the scene began; 0 on its first frame
  // The player block's on-screen rectangle when the scene began (recorded by the renderer).
  static float blockXFrom, blockYFrom, blockWFrom, blockHFrom;
  static Block* player;
  static float playerX, playerY, playerW, playerH, playerXSpeed, playerYSpeed;
  static float camX, camY;
  static float blockSize;  // one unit as a fraction of the shorter screen side
  static float xMax, yMax;  // half extent of the wrapping field
  static std::vector<BreakBlock> breakBlocks;
  static bool openedBreakMusicMenu;
  static int breakMusic;
  static bool bigMode;

  static void Start();
  static void Update();
  static void UpdateBreakBlocks(int dx, int dy);
  static void UpdateVisibility();
  static void Stop();
  static void UpdateBounds();
  static BreakBlock CreateRandomBreakBlock();
  static float DistSquared(float x1, float y1, float x2, float y2);
  static float Direction(float x1, float y1, float x2, float y2);
  static float Approach(float n, float target, float delta);

  // The music index of an area name (the audio director's map); -1 when it has none.
  static int MusicIndexOf(const std::string& area);

  // Escape in the scene: the pause menu on its break page.
  static void OpenMenu();
};
