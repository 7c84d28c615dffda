/*
 * Gives World's two inspect functions empty bodies, so calling them changes nothing.
 */
#include "core/World.h"

void World::ResetInspect() {}
void World::InspectUpdate() {}
