/*
 * Keeps the frame clocks that Advance moves on, and the one random generator behind Value and both
 * Range functions, so a fixed seed and the same order of draws repeat the same numbers.
 */
#include "core/Time.h"

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::timeScale = 1;
double Time::time = 0;
double Time::realtimeSinceStartup = 0;
int Time::frameCount = 0;

void Time::Advance(float seconds) {
  unscaledDeltaTime = seconds;
  // With timeScale 0 the scaled clock stands still while realtimeSinceStartup and frameCount go
  // on.
  deltaTime = seconds * timeScale;
  time += deltaTime;
  realtimeSinceStartup += seconds;
  frameCount += 1;
}

void Time::Reset() {
  deltaTime = unscaledDeltaTime = 0;
  timeScale = 1;
  time = realtimeSinceStartup = 0;
  frameCount = 0;
}

std::mt19937 Random::rng(12345u);

float Random::Value() { return std::uniform_real_distribution<float>(0.f, 1.f)(rng); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range gives its lower end and takes nothing from the generator.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(rng);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(rng);
}
