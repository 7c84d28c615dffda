#include "movement/Movement.h"

bool Movement::Impulse(Block* playerBlock, int dx, int dy) { return false; }
void Movement::ResetAttemptState() {}
bool Movement::AttemptToSlide(Block* block, int dx, int dy) { return false; }
bool Movement::AttemptToMoveToSpot(Block* block, Level* targetLevel, int targetX, int targetY, int dx, int dy,
                                   MoveType moveType) {
  return false;
}
std::string Movement::MoveToString(const Move& move) { return ""; }
