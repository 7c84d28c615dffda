#pragma once
// Small hand-built worlds for the renderer's tests, and readers of what the headless
// backend recorded.

#include <cmath>
#include <vector>

#include "core/Autotile.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "platform/headless/Headless.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/Prefs.h"

namespace scene {

// A clean game in the playing state with an empty world and the camera at rest.
inline void Fresh(int width = 1920, int height = 1080) {
  ScriptedRun::Begin("");
  World::ClearWorld();
  World::currentLevelName = "custom_level";
  World::State = World::WS::Playing;
  World::PostInitializingT = 10;
  World::FirstLevelSinceStartup = false;
  World::AnyBlockMoving = false;
  Headless::screenWidth = width;
  Headless::screenHeight = height;
  Draw::ReadScreenSize();
  Draw::DrawStyle = Draw::DS::NORMAL;
  Draw::FlipH = false;
  Draw::infExitPreviews.clear();
  Draw::receptionPerformanceHack = false;
  Draw::MultiplePlayerFocusBlock = nullptr;
  Draw::CameraMovedThisTurn = false;
  Draw::UpdateCameraMode();
  Draw::ResetCameraOffset();
  Draw::DisableClamp();
  Draw::SetDrawLimits();
  Draw::numTicketsThisRepaint = 0;  // a budget test may have spent it outside a repaint
  Prefs::Grid = true;
}

// A level of its own colour, held by a block in no level (its exit block until another
// block is made the exit).
inline Level* NewLevel(int w, int h, float hue = 0.6f, float sat = 0.8f, float val = 0.8f) {
  Level* l = Level::Create();
  l->Init(w, h);
  Block* holder = Block::Create();
  holder->Init(0, 0, nullptr, l);
  holder->hue = hue;
  holder->sat = sat;
  holder->val = val;
  holder->borderColor = Draw::HSVToRGBGUI(hue, sat * 1.2f, val * 0.18f, 1);
  return l;
}

// A box in `outer` showing `sub`; with `exit` it becomes the exit block of `sub`.
inline Block* Box(Level* outer, int x, int y, Level* sub, bool exit = false) {
  Block* b = Block::Create();
  b->Init(x, y, outer, sub);
  Block* e = sub->GetExitBlock();
  b->hue = e->hue;
  b->sat = e->sat;
  b->val = e->val;
  b->borderColor = e->borderColor;
  if (exit) sub->SetExitBlock(b);
  return b;
}

inline Block* Wall(Level* outer, int x, int y) {
  Block* b = Block::Create();
  b->Init(x, y, outer, nullptr);
  return b;
}

inline Floor* Put(Level* outer, int x, int y, Floor::FloorType type) {
  Floor* f = Floor::Create();
  f->Init(x, y, outer, type);
  return f;
}

inline void Finish() { World::ComputeBlockLists(); }

// A root ticket for `block` filling a square of side `size` at the screen's centre.
inline Draw::DrawTicket Root(Block* block, double size, bool flip = false, int depth = 0) {
  Draw::DrawTicket t;
  t.block = block;
  t.x = Draw::screenWidth / 2.0;
  t.y = Draw::screenHeight / 2.0;
  t.width = t.height = t.staticWidth = t.staticHeight = size;
  t.flipH = flip;
  t.depth = depth;
  return t;
}

inline void DrawRoot(const Draw::DrawTicket& t) {
  Headless::quads.clear();
  Headless::texts.clear();
  Draw::numDrawBlockCalls = Draw::numDrawTextureCalls = 0;
  Draw::numTicketsThisRepaint = 0;
  Draw::numCellVisitsThisRepaint = 0;
  Draw::Enqueue(Draw::qStill, t);
  Draw::Drain();
}

inline std::vector<PlatformQuad> WithTexture(int texture) {
  std::vector<PlatformQuad> out;
  for (const PlatformQuad& q : Headless::quads)
    if (q.image == texture) out.push_back(q);
  return out;
}

// The hue of a recorded tint (half scale), or -1 for a grey.
inline float HueOf(const PlatformQuad& q) {
  float mx = std::max({q.r, q.g, q.b}), mn = std::min({q.r, q.g, q.b});
  if (mx - mn < 1e-4f) return -1;
  float d = mx - mn, h;
  if (mx == q.r)
    h = std::fmod((q.g - q.b) / d, 6.0f);
  else if (mx == q.g)
    h = (q.b - q.r) / d + 2;
  else
    h = (q.r - q.g) / d + 4;
  h /= 6;
  return h < 0 ? h + 1 : h;
}

}  // namespace scene
