// The win condition: every box target holds a box that is not a player, and every player
// target holds a player; a level needs at least one player target to be won.

#include "audio/AudioDirector.h"
#include "core/World.h"
#include "turns/UndoManager.h"

bool World::PlayerOutside = false;

namespace {

// Only boxes with an interior cover targets; walls never do.
bool CoveringButton(const Block* b) {
  if (!b->SubLevel || !b->OuterLevel) return false;
  const Floor* f = b->OuterLevel->GetFloor(b->xpos, b->ypos);
  if (!f) return false;
  return b->IsPlayer ? f->Type == Floor::FloorType::PlayerButton : f->Type == Floor::FloorType::Button;
}

// In the hub the player targets also wait for the final puzzle's portal to be won.
bool FinalPortalUnwon(const Level* level) {
  for (const Floor* f : level->floorList)
    if (f->Type == Floor::FloorType::LevelPortal && f->SceneName == World::LastLevelName && !f->Won) return true;
  return false;
}

}  // namespace

void UndoManager::CheckWinCondition() {
  World::ResetWinState();
  World::UpdateButtonsPressed();
  if (World::ButtonsSatisfied && World::FinishesSatisfied && !World::InHub()) {
    World::Winning = true;
    World::WinCount = 0;
    World::WinSoundPlayed = false;
  }
}

void World::ResetWinState() {
  Winning = false;
  WinCount = 0;
  WinAnimT = 0;
  EndZoom = false;
}

void World::UpdateButtonsPressed() {
  const bool buttonsBefore = ButtonsSatisfied, finishesBefore = FinishesSatisfied;
  ButtonsSatisfied = FinishesSatisfied = true;
  bool anyPlayerButton = false;
  const bool hub = InHub();
  for (const Floor* f : floors) {
    const Block* b = f->OuterLevel ? f->OuterLevel->GetBlock(f->xpos, f->ypos) : nullptr;
    if (f->Type == Floor::FloorType::Button) {
      if (!(b && !b->IsPlayer && b->SubLevel)) ButtonsSatisfied = false;
    } else if (f->Type == Floor::FloorType::PlayerButton) {
      anyPlayerButton = true;
      if (!(b && b->IsPlayer && b->SubLevel)) FinishesSatisfied = false;
      if (hub && f->OuterLevel && FinalPortalUnwon(f->OuterLevel)) ButtonsSatisfied = false;
    }
  }
  if (!anyPlayerButton) FinishesSatisfied = false;

  // The other kind of target glows anew when one kind is complete.
  if (!buttonsBefore && ButtonsSatisfied)
    for (Floor* f : floors)
      if (f->Type == Floor::FloorType::PlayerButton) f->AnimT = 0;
  if (!finishesBefore && FinishesSatisfied)
    for (Floor* f : floors)
      if (f->Type == Floor::FloorType::Button) f->AnimT = 0;

  PlayerOutside = false;
  Block* first = FindPlayerBlock();
  Block* e = first && first->OuterLevel ? first->OuterLevel->GetExitBlock() : nullptr;
  if (e && e->OuterLevel) {
    for (int ox = -1; ox <= 1 && !PlayerOutside; ++ox)
      for (int oy = -1; oy <= 1; ++oy)
        if ((ox || oy) && PlayerHere(e->OuterLevel, e->xpos + ox, e->ypos + oy)) {
          PlayerOutside = true;
          break;
        }
  }
}

void World::UpdateCoveringButtonSounds(bool playSounds) {
  const bool hubGate = !InHub() || (ButtonsSatisfied && FinishesSatisfied);
  bool anyOn = false, anyOff = false;
  for (Block* b : blocks) {
    bool covering = hubGate && CoveringButton(b);
    if (covering && !b->CoveringButtonLast) anyOn = true;
    if (!covering && b->CoveringButtonLast) anyOff = true;
    b->CoveringButtonLast = covering;
  }
  if (playSounds) {
    if (anyOn) AudioDirector::PlayBoxOnTarget();
    if (anyOff) AudioDirector::PlayBoxOffTarget();
  }
}
