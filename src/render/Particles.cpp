#include "core/Records.h"

Level* Particle::lastFrameFocusLevel = nullptr;
Level* Particle::lastFocusLevel = nullptr;

void Particle::Init() {}
void Particle::Update() {}
void Particle::PreWarm() {}
Particle* Particle::SpawnParticleBlock(Level* level, Block* block) { return nullptr; }
Particle* Particle::SpawnParticlePortal(Level* level, Floor* floor, bool celebration) { return nullptr; }
void Particle::SpawnCelebrationEdgeParticles(Level* level) {}
