#include "core/World.h"
#include "turns/UndoManager.h"

void UndoManager::CheckWinCondition() {}

void World::ResetWinState() {
  Winning = false;
  WinCount = 0;
  WinAnimT = 0;
  EndZoom = false;
}
void World::UpdateButtonsPressed() {}
void World::UpdateCoveringButtonSounds(bool playSounds) {}
