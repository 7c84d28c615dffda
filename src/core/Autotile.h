#pragma once
// Wall tiles: each wall picks one of 48 tiles from which of its neighbours are walls, so
// that connected walls draw as one smooth shape. A tile is drawn as four quarter pictures.
//
// Quarter pictures are numbered kind * 4 + corner. The corner says which quarter of the
// cell the picture fills: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. The kind
// says what the quarter shows, judged by the quarter's two side neighbours (the cell above
// or below, and the cell left or right, on the quarter's side) and its diagonal neighbour:
//   0 outer corner     neither side neighbour is wall: a rounded outside corner
//   1 horizontal edge  only the left/right neighbour is wall: an edge along the top/bottom
//   2 vertical edge    only the above/below neighbour is wall: an edge along the left/right
//   3 inner corner     both side neighbours are walls, the diagonal is not: a notch
//   4 full             both sides and the diagonal are walls: solid inside
// So there are 20 quarter pictures, 0..19. "wall_big_data" lists, for tiles 0..47, the
// numbers TL TR BL BR; tile 0 is never chosen and repeats the lone-wall tile 47.

#include <array>
#include <string>

#include "core/Records.h"

struct Autotile {
  struct Quad {
    int TL = 0, TR = 0, BL = 0, BR = 0;
  };
  enum QuarterKind { OuterCorner = 0, HorizontalEdge = 1, VerticalEdge = 2, InnerCorner = 3, Full = 4 };
  static constexpr int numTiles = 48;
  static constexpr int numQuarterPictures = 20;

  static std::array<Quad, numTiles> quads;
  static constexpr bool outsideIsSolid = true;

  // Loads "wall_big_data"; a missing resource or a malformed line throws std::runtime_error.
  static void Init();
  // Fills `quads` from the text of the table (the same rules as Init).
  static void ParseTable(const std::string& text);
  static void DoAutotile();
  static void AutotileWall(Block* block);
  static void DoAutotileAroundPosition(Level* level, int xCenter, int yCenter);
  static bool BlockIsSolid(const Level* level, int x, int y);
  static int ComputeIndex(bool up, bool down, bool left, bool right, bool topright, bool topleft,
                          bool bottomright, bool bottomleft);
};
