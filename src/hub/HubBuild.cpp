#include "core/LoadLevel.h"
#include "core/Records.h"

void LoadLevel::DoHubModifications() {}
void Block::UpdateUnlocking() {}
void Block::UpdateCounting() {}
void Floor::UpdateAnimation() {}
void Level::UpdateAreaNameAnim() {}
