#pragma once
// Wall tiles: each wall picks one of 48 tiles from which of its neighbours are walls.

#include <array>

#include "core/Records.h"

struct Autotile {
  struct Quad {
    int TL = 0, TR = 0, BL = 0, BR = 0;
  };
  static std::array<Quad, 48> quads;
  static constexpr bool outsideIsSolid = true;

  static void Init();
  static void DoAutotile();
  static void AutotileWall(Block* block);
  static void DoAutotileAroundPosition(Level* level, int xCenter, int yCenter);
  static bool BlockIsSolid(const Level* level, int x, int y);
  static int ComputeIndex(bool up, bool down, bool left, bool right, bool topright, bool topleft,
                          bool bottomright, bool bottomleft);
};
