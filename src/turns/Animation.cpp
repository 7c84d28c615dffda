#include "core/Records.h"

void Block::UpdateAnimation(bool increment, bool incrementNonMovement) {}
void Block::StopMoving() { Moving = false; }
bool Phantom::UpdateAnim() { return true; }
