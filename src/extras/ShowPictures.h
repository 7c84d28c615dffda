#pragma once
// The pictures of show mode, painted by code: the atlas of 46 x 46 block pictures, the
// player drawn large and the title mask.

#include <cstdint>
#include <vector>

#include "render/Textures.h"

struct ShowPictures {
  struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> alphaRowsFromBottom;
  };
  // Hue, saturation and value of atlas tile i (0 .. 2076), as painted.
  static void TileColor(int i, float& h, float& s, float& v);
  // The tiles sorted by colour: entry j is the cell tile j takes in the colour shuffle.
  static std::vector<int> ColorOrder();
  static Textures::Image Atlas(int cellPixels);
  static Textures::Image Player(int size);
  // The word of the title in blocky letters, with exactly 2077 opaque pixels.
  static Mask TitleMask();
};
