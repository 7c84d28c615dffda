#include "core/World.h"
#include "render/Draw.h"
#include "turns/Projection.h"

Block* World::InspectBlock = nullptr;
bool World::InspectFlipH = false;
float World::InspectAnimT = 0;

void World::ResetInspect() {}
void World::InspectUpdate() {}

void World::DoInspectZoomIn(Block* block) {
  if (!block || !block->OuterLevel) return;
  const Level* L = block->OuterLevel;
  float w = (float)L->width, h = (float)L->height;
  float s = (block->FlipH != InspectFlipH) ? -1.0f : 1.0f;
  float dX = s * (block->xpos - (w - 1) / 2);
  float dY = (h - 1) / 2 - block->ypos;
  Draw::SetCameraOffset(dX, dY, L->CamZoomFactor / w, L->CamZoomFactor / h, Projection::GetEnterLength(), false);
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
  Draw::SetCameraOffset(dX, dY, z * w, z * h, Projection::GetEnterLength(), false);
}
