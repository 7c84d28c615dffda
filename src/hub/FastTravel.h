#pragma once
// Travel between the hub's stations.
struct FastTravel {
  static int FTIndex;
  static float moveT;  // progress of the trip's glide, 0 .. 1
  // The player block's on-screen rectangle when fast travel began (recorded by the renderer).
  static float blockXFrom, blockYFrom, blockWFrom, blockHFrom;
  static void Start();
  static void Update();
};
