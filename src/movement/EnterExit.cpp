#include "movement/Movement.h"

bool Movement::AttemptToEnter(Block* block, Block* toEnter, int infEnterNum, bool infEaten,
                              Block* infEnterSourceBlock, int dx, int dy) {
  return false;
}
void Movement::ComputeEnterTargetPos(Block* block, Block* toEnter, int dx, int dy, int& targetX, int& targetY) {}
bool Movement::AttemptToExit(Block* block, Level* toExit, int infExitNum, int dx, int dy, int oobX, int oobY) {
  return false;
}
void Movement::SetJustEnteredArray(Block* block) {}
