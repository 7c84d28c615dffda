#include "core/World.h"
#include "movement/Movement.h"

void Movement::PlayerMovementLogic(Block* playerBlock) {}

void World::DoNextMultiPlayerImpulse() {}
void World::ResetMultiplePlayersState() {
  multiPlayerQueued = false;
  multiPlayerQueueIndex = 0;
  multiPlayerDX = multiPlayerDY = 0;
  multiPlayerAnyMoved = false;
}
