#include "extras/Break.h"

Floor* Break::floorToMove = nullptr;
void Break::Start() {}
void Break::Update() {}
void Break::UpdateBreakBlocks(int dx, int dy) {}
