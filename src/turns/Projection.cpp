#include "turns/Projection.h"

float Projection::ComputeAnimLength() { return SlideLength; }
float Projection::GetEnterLength() { return EnterLengths[0]; }
float Projection::GetBumpLength() { return BumpLengthNormal; }
void Projection::ComputeProjection(Block* b, float& xscale, float& yscale, float& dx, float& dy) {
  xscale = yscale = 1;
  dx = dy = 0;
}
void Projection::ComputeProjectionParent(Block* b, float& xscale, float& yscale, float& dx, float& dy) {
  xscale = yscale = 1;
  dx = dy = 0;
}
void Projection::DoAnim(Block* b, float x, float y, float xs, float ys, float animLength) {}
void Projection::DoNudgeAnim(Block* b, bool horiz, float length) {}
void Projection::DoBumpAnim(Block* b, int dx, int dy, bool halt) {}
void Projection::DoSquishInPlace(Block* b, bool horiz, float length) {}
void Projection::DoStillPossessAnim(Block* b) {}
