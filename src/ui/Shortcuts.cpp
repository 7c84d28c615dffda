#include "core/World.h"

void World::KeyboardShortcuts() {}
