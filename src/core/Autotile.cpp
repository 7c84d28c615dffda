#include "core/Autotile.h"

std::array<Autotile::Quad, 48> Autotile::quads;

void Autotile::Init() {}
void Autotile::DoAutotile() {}
void Autotile::AutotileWall(Block* block) {}
void Autotile::DoAutotileAroundPosition(Level* level, int xCenter, int yCenter) {}
bool Autotile::BlockIsSolid(const Level* level, int x, int y) { return true; }
int Autotile::ComputeIndex(bool, bool, bool, bool, bool, bool, bool, bool) { return 47; }
