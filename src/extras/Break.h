#pragma once
#include "core/Records.h"

// The break scene: a quiet room of drifting blocks.
struct Break {
  static Floor* floorToMove;
  static void Start();
  static void Update();
  static void UpdateBreakBlocks(int dx, int dy);
};
