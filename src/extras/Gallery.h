#pragma once
// The gallery of pictures.
struct Gallery {
  static void Start();
  static void Update();
};
