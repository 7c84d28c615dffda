#include "extras/Break.h"

Floor* Break::floorToMove = nullptr;
float Break::transitionT = 0, Break::breakT = 0;
float Break::blockXFrom = 0, Break::blockYFrom = 0, Break::blockWFrom = 0, Break::blockHFrom = 0;
bool Break::leaving = false, Break::openedBreakMusicMenu = false;
int Break::breakMusic = 0;
void Break::Start() {}
void Break::UpdateVisibility() {}
void Break::Update() {}
void Break::UpdateBreakBlocks(int dx, int dy) {}
