#pragma once
// Travel between the hub's stations.
struct FastTravel {
  static int FTIndex;
  static void Start();
  static void Update();
};
