#pragma once
// Animation lengths, the projections that make a moved block appear where it was before
// the move, and the starters of the move animations.

#include "core/Records.h"

struct Projection {
  static constexpr float SlideLength = 0.1f;
  static constexpr float EnterLengths[4] = {0.5f, 1.0f / 3.0f, 0.25f, 0.75f};
  static constexpr const char* EnterSpeedNames[4] = {"1x", "1.5x", "2x", "0.66x"};
  static constexpr int EnterSpeedUIOptions[4] = {3, 0, 1, 2};
  static constexpr float BumpLengthNormal = 0.22f, BumpLengthMulti = 0.11f;
  static constexpr float UndoSquishLength = 0.125f;
  static constexpr float QuickAnimSquishLength = 0.6f;

  static float ComputeAnimLength();
  static float GetEnterLength();
  static float GetPossessLength() { return GetEnterLength(); }
  static float GetBumpLength();

  // Where b's present position and size appear, measured in its destination cell, from
  // b's records on the move stack.
  static void ComputeProjection(Block* b, float& xscale, float& yscale, float& dx, float& dy);
  // The matching camera start when the player changes level.
  static void ComputeProjectionParent(Block* b, float& xscale, float& yscale, float& dx, float& dy);

  static void DoAnim(Block* b, float x, float y, float xs, float ys, float animLength);
  static void DoNudgeAnim(Block* b, bool horiz, float length);
  static void DoBumpAnim(Block* b, int dx, int dy, bool halt);
  static void DoSquishInPlace(Block* b, bool horiz, float length);
  static void DoStillPossessAnim(Block* b);
};
