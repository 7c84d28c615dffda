#include "movement/Movement.h"

void Movement::DetectInfExitPreviews(Block* player) {}
void Movement::MarkInfExitPreview() {}
