#pragma once
// Frame time, set by the host loop before every frame.

#include <cstdint>
#include <random>

struct Time {
  static float deltaTime;          // seconds of this frame, scaled by timeScale
  static float unscaledDeltaTime;  // seconds of this frame
  static float timeScale;          // slow motion (keyboard shortcut) and pauses
  static double time;              // scaled seconds since start
  static double realtimeSinceStartup;
  static int frameCount;

  // Advances the clocks by one frame of `seconds` real time.
  static void Advance(float seconds);
  static void Reset();
};

// Uniform random numbers for the game (seeded once; tools seed it fixed).
struct Random {
  static std::mt19937 rng;
  static void Seed(uint32_t seed) { rng.seed(seed); }
  static float Value();                          // 0 .. 1 inclusive
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
};
