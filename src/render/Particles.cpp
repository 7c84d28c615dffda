#include "core/Records.h"

Level* Particle::lastFrameFocusLevel = nullptr;
Level* Particle::lastFocusLevel = nullptr;

void Particle::Init() {}
void Particle::Update() {}
void Particle::PreWarm() {}
void Particle::SpawnCelebrationEdgeParticles(Level* level) {}
