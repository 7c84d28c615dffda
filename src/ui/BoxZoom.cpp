// Looking inside boxes without moving: the camera zooms into the box under the pointer (or
// a tap), box by box, and back out one level at a time, even past the level being played.
// Nothing in the world changes; only the camera's focus does.

#include <cmath>

#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "turns/Projection.h"
#include "ui/Prefs.h"

Block* World::InspectBlock = nullptr;
bool World::InspectFlipH = false;
Block* World::HoverBlockLast = nullptr;
float World::InspectAnimT = 0;

// Moving as the frame loop counts it: a block held at the end of a bump, or squashed in
// place, is at rest.
static bool MovingNow(const Block* b) {
  return b->Moving && (b->SubLevel || b->IsPlayer || b->Possessable) && b->Anim != Block::AnimType::BUMP_HALT &&
         b->Anim != Block::AnimType::SQUISH_IN_PLACE;
}

static void ClearHover() {
  for (Block* b : World::blocks) b->InspectHover = false;
}

void World::ResetInspect() {
  if (InspectBlock) Draw::ResetCameraOffset();
  InspectBlock = nullptr;
  InspectFlipH = false;
  InspectMouseIdle = true;
  InspectMovedSinceTouch = false;
  // The hovered block may belong to a world that is being dropped.
  if (HoverBlockLast) ClearHover();
  HoverBlockLast = nullptr;
}

float World::GetInspectZoomLength() { return Projection::GetEnterLength(); }

void World::ComputeMousePosition(int& x, int& y, const Block* block) {
  x = y = -1;
  if (!block || !block->SubLevel || Draw::blockWLast <= 0 || Draw::blockHLast <= 0) return;
  const Level* L = block->SubLevel;
  double w = L->width, h = L->height;
  double left = Draw::blockXLast - Draw::blockWLast / 2;
  double bottom = Platform::ScreenHeight() - Draw::blockYLast - Draw::blockHLast / 2;
  x = (int)std::floor((Controls::mouseX - left) / Draw::blockWLast * w);
  y = (int)std::floor((Controls::mouseY - bottom) / Draw::blockHLast * h);
  if (Draw::FlipH != InspectFlipH) x = L->width - 1 - x;
}

void World::PushInspect(Block* hoverBlock) {
  if (!hoverBlock) return;
  InspectBlock = hoverBlock;
  hoverBlock->InspectHover = false;
  if (hoverBlock->FlipH) InspectFlipH = !InspectFlipH;
  DoInspectZoomIn(hoverBlock);
}

void World::PopInspect() {
  if (!InspectBlock) InspectBlock = Draw::FocusBlock;
  Block* from = InspectBlock;
  if (!from || !from->OuterLevel) return;  // the outermost level is in view
  Block* to = from->OuterLevel->GetExitBlock();
  if (from->FlipH) InspectFlipH = !InspectFlipH;
  InspectBlock = to;
  DoInspectZoomOut(from, to);
}

void World::InspectUpdate() {
  // A highlight left from before the feature was switched off goes too.
  if (HoverBlockLast) ClearHover();
  if (Prefs::DisableInspect || Draw::DrawStyle != Draw::DS::NORMAL) {
    HoverBlockLast = nullptr;
    return;
  }
  InspectAnimT += Time::deltaTime;

  if (Draw::cameraMoving || InHub() || Winning || Draw::CameraMode == Draw::CM::SpecificBlock) return;
  for (const Block* b : blocks)
    if (MovingNow(b)) return;

  Block* b = InspectBlock ? InspectBlock : Draw::FocusBlock;
  if (!b || !b->SubLevel) return;

  // Fingers (a phone, a tablet, or a touch screen on a desktop) tap; a mouse clicks.
  bool mobile = OnMobilePlatform() || Controls::pointerIsFinger;
  bool click = mobile ? Controls::lmbReleased : Controls::lmbPressed;
  int x = 0, y = 0;
  ComputeMousePosition(x, y, b);

  // Keyboard and pad play never inspects, and a swipe is not a tap.
  if (mobile ? InspectMovedSinceTouch : InspectMouseIdle) return;

  const Level* L = b->SubLevel;
  if (L->InBounds(x, y)) {
    Block* c = L->GetBlock(x, y);
    if (c && c->SubLevel && !c->SubLevel->FilledWithWalls && !MovingNow(c)) {
      if (!mobile || Controls::lmb) c->InspectHover = true;
      if (click || (!mobile && Controls::scrollY > 0)) PushInspect(c);
    }
    if (c != HoverBlockLast) InspectAnimT = 0;
    HoverBlockLast = c;
  } else if (click) {
    PopInspect();
  }

  if (!mobile && (Controls::rmbPressed || Controls::scrollY < 0)) PopInspect();
}

void World::DoInspectZoomIn(Block* block) {
  if (!block || !block->OuterLevel) return;
  const Level* L = block->OuterLevel;
  float w = (float)L->width, h = (float)L->height;
  float s = (block->FlipH != InspectFlipH) ? -1.0f : 1.0f;
  float dX = s * (block->xpos - (w - 1) / 2);
  float dY = (h - 1) / 2 - block->ypos;
  Draw::SetCameraOffset(dX, dY, L->CamZoomFactor / w, L->CamZoomFactor / h, GetInspectZoomLength(), false);
}

void World::DoInspectZoomOut(Block* from, Block* to) {
  if (!from || !from->SubLevel) return;
  Block* q = to;
  if (!q) {
    if (MultiplePlayers()) q = Draw::MultiplePlayerFocusBlock;
    else if (Block* p = FindPlayerBlock(); p && p->OuterLevel) q = p->OuterLevel->GetExitBlock();
  }
  if (!q || !q->SubLevel) return;
  float w = (float)q->SubLevel->width, h = (float)q->SubLevel->height;
  float s = InspectFlipH ? -1.0f : 1.0f;
  float dX = s * ((w - 1) / 2 - from->xpos) / w;
  float dY = (from->ypos - (h - 1) / 2) / h;
  float z = from->SubLevel->CamZoomFactor;
  Draw::SetCameraOffset(dX, dY, z * w, z * h, GetInspectZoomLength(), false);
}
