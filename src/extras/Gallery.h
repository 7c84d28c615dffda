#pragma once
// The gallery: a column of pictures from the making of the game, each with a caption,
// beside the player's level. Up and down move through it; the puzzle is not touched.

#include <array>
#include <string>

struct Gallery {
  struct Image {
    int index = -1;           // picture in Draw's gallery list, -1: a caption alone
    std::string description;  // localization key of the caption
  };
  static constexpr int numImages = 13;

  static float galleryT;     // slide of the gallery, 0 .. 1
  static int index;          // picture shown; kept between visits
  static bool leaving;
  static float indexOffset;  // scroll offset in screen heights, easing to 0
  static const std::array<Image, numImages> images;

  static void Start();
  static void Update();
};
