#pragma once
// The gallery of pictures.
struct Gallery {
  static float galleryT;  // slide of the gallery, 0 .. 1
  static void Start();
  static void Update();
};
