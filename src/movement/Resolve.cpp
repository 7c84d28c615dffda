#include "movement/Movement.h"

void Movement::ResolveMove(Block* block, Level* toLevel, int toX, int toY, int dx, int dy) {}
bool Movement::HandleMovedOnPortal(Block* block, Level* toLevel, int toX, int toY, int dx, int dy) {
  return false;
}
void Movement::MoveBlock(Block* block, Level* toLevel, int toX, int toY) {}
