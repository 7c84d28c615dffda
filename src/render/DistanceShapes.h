#pragma once
// The distance functions the generated pictures share. Coordinates are in picture units:
// (0, 0) top-left, (1, 1) bottom-right, y down. Negative inside.

#include <algorithm>
#include <cmath>

namespace shapes {

struct P {
  float x, y;
};
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline float Len(P p) { return std::sqrt(p.x * p.x + p.y * p.y); }

inline float Circle(P p, P c, float r) { return Len(p - c) - r; }

// A rectangle of half size (hx, hy) with corners rounded by r.
inline float RoundBox(P p, P c, float hx, float hy, float r) {
  float qx = std::fabs(p.x - c.x) - hx + r, qy = std::fabs(p.y - c.y) - hy + r;
  float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// A stroke of radius r along the segment a-b (round caps).
inline float Capsule(P p, P a, P b, float r) {
  P pa = p - a, ba = b - a;
  float dd = ba.x * ba.x + ba.y * ba.y;
  float h = dd > 0 ? std::clamp((pa.x * ba.x + pa.y * ba.y) / dd, 0.f, 1.f) : 0.f;
  return Len(P{pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

}  // namespace shapes
