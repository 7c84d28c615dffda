// Level particles: small squares that live in a level's own coordinates and are drawn in
// every picture of that level, so they recurse with the world. Boxes shed squares of their
// colour from their sides, hub levels carry large faint drifting squares, and hub
// celebrations make portals pop and level edges burst.

#include <algorithm>
#include <cmath>

#include "core/Records.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "render/Draw.h"

Level* Particle::lastFrameFocusLevel = nullptr;
Level* Particle::lastFocusLevel = nullptr;
float Particle::particleT = 0;
Color Particle::hardPortalColor{0, 0, 0, 0};
Color Particle::visualPortalColor{0, 0, 0, 0};

namespace {
constexpr float hardH = 0, hardS = 0.9f, hardV = 0.8f, hardA = 1;
constexpr float visH = 0.53f, visS = 1, visV = 1, visA = 1;
// The colour of celebration particles: the neutral tint's colour, a little transparent.
constexpr Color celebrationWhite{0.5f, 0.5f, 0.5f, 0.4f};

float Frac(float x) { return x - std::floor(x); }

// A side other than the last one used (0 bottom, 1 top, 2 right, 3 left).
int NewSide(int& last) {
  int side;
  if (last >= 0 && last < 4) {
    side = Random::Range(0, 3);
    if (side >= last) side += 1;
  } else {
    side = Random::Range(0, 4);
  }
  last = side;
  return side;
}

// Starts a particle on `side` of a rectangle of half extents (ex, ey) around its centre,
// moving outward at `speed` times the extent and drifting along the side.
void PlaceOnSide(Particle& p, int side, float ex, float ey, float speed) {
  float u = Util::SmoothStep(Random::Value()), v = Random::Value();
  switch (side) {
    case 0:  // bottom (y grows downward)
      p.x += Util::Lerp(-ex, ex, u);
      p.y += ey;
      p.deltaX = speed * Util::Lerp(-ex, ex, v);
      p.deltaY = speed * ey;
      break;
    case 1:  // top
      p.x += Util::Lerp(-ex, ex, u);
      p.y -= ey;
      p.deltaX = speed * Util::Lerp(-ex, ex, v);
      p.deltaY = -speed * ey;
      break;
    case 2:  // right
      p.x += ex;
      p.y += Util::Lerp(-ey, ey, u);
      p.deltaX = speed * ex;
      p.deltaY = speed * Util::Lerp(-ey, ey, v);
      break;
    default:  // left
      p.x -= ex;
      p.y += Util::Lerp(-ey, ey, u);
      p.deltaX = -speed * ex;
      p.deltaY = speed * Util::Lerp(-ey, ey, v);
      break;
  }
}

Particle* Add(Level* level, const Particle& p) {
  level->particles.push_back(p);
  return &level->particles.back();
}

void SetColor(Particle& p, float h, float s, float v, float alpha) {
  p.hue = p.hueStart = h;
  p.sat = p.satStart = s;
  p.val = p.valStart = v;
  p.color = Draw::HSVToRGBGUI(h, s, v, alpha);
}

bool Sheds(const Block* b) {
  if (!b->SubLevel) return false;
  bool busy = World::State == World::WS::FastTravel || World::State == World::WS::Break;
  return !(busy && b == World::FindPlayerBlock());
}

// Lets a particle move by `age` seconds at once, as if it had been running.
void Age(Level* level, Particle* p, float age) {
  if (p) Particle::MoveParticle(*p, age);
  (void)level;
}
}  // namespace

void Particle::Init() {
  hardPortalColor = Draw::HSVToRGBGUI(hardH, hardS, hardV, hardA);
  visualPortalColor = Draw::HSVToRGBGUI(visH, visS, visV, visA);
  particleT = 0;
}

void Particle::Update() {
  const float dt = Time::deltaTime;
  float before = particleT;
  particleT += dt;
  bool blockTick = std::floor(before / blockPeriod) != std::floor(particleT / blockPeriod);
  bool levelTick = std::floor(before / levelPeriod) != std::floor(particleT / levelPeriod);
  const bool hub = World::InHub();
  for (Level* level : World::levels) {
    if (blockTick)
      for (Block* b : level->blockList)
        if (Sheds(b)) SpawnParticleBlock(level, b);
    if (levelTick && hub) SpawnParticleLevel(level);
    MoveParticles(level, dt);
  }
}

void Particle::PreWarm() {
  const bool hub = World::InHub();
  for (Level* level : World::levels) {
    for (int pass = 0; pass < 7; ++pass)
      for (Block* b : level->blockList)
        if (Sheds(b)) Age(level, SpawnParticleBlock(level, b), blockPeriod * (float)pass);
    if (hub)
      for (int pass = 0; pass < 10; ++pass) Age(level, SpawnParticleLevel(level), levelPeriod * (float)pass);
    MoveParticles(level, 0);  // drops the ones that are already gone
  }
}

void Particle::MoveParticles(Level* level, float deltaTime) {
  // Last first, as they were made; the survivors keep their order, in one pass however
  // many go (a level of hundreds of boxes loses hundreds at a time).
  auto& list = level->particles;
  for (size_t k = list.size(); k-- > 0;) MoveParticle(list[k], deltaTime);
  auto gone = [](const Particle& p) {
    return p.size < 0 || p.x - p.size > 0.5f || p.x + p.size < -0.5f || p.y - p.size > 0.5f || p.y + p.size < -0.5f;
  };
  list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
}

void Particle::MoveParticle(Particle& p, float t) {
  float k = Util::Lerp(1, p.slowDown, Time::deltaTime * 60);
  p.deltaX *= k;
  p.deltaY *= k;
  p.size += p.deltaSize * t;
  p.x += p.deltaX * t;
  p.y += p.deltaY * t;
  if (Draw::HueShift) {
    p.hue = Frac(p.hueStart + Draw::hueOffset);
    float a = p.color.a;
    p.color = Draw::HSVToRGBGUI(p.hue, p.sat, p.val, 1);
    p.color.a = a;
  }
}

Particle* Particle::SpawnParticleBlock(Level* level, Block* block) {
  if (!level || !block || level->width <= 0 || level->height <= 0) return nullptr;
  const float W = (float)level->width, H = (float)level->height;
  if (level->width == 1 && level->height == 1) return nullptr;
  if (block->Moving && block->Anim == Block::AnimType::ENTER_EXIT &&
      (block->DrawXScale != 1 || block->DrawYScale != 1))
    return nullptr;
  Particle p;
  p.x = ((float)block->xpos - (W - 1) / 2 + block->DrawXOffset) / W;
  p.y = ((H - 1) / 2 - (float)block->ypos + block->DrawYOffset) / H;
  p.size = 0.5f / std::max(W, H);
  if (block->DrawXScale < 1) p.size *= block->DrawXScale;
  SetColor(p, block->hue, block->sat, block->val, 0.25f);
  p.deltaSize = -p.size / 2.5f;
  int side = NewSide(block->lastPartSpawnSide);
  float hx = p.size / 2, hy = p.size / 2;
  if (W > H)
    hy = hx * W / H;
  else if (H > W)
    hx = hy * H / W;
  float ex = 0.5f * block->DrawXScale / W - hx, ey = 0.5f * block->DrawYScale / H - hy;
  PlaceOnSide(p, side, ex, ey, 0.75f);
  return Add(level, p);
}

Particle* Particle::SpawnParticleLevel(Level* level) {
  if (!level) return nullptr;
  Particle p;
  p.size = Random::Range(0.3f, 0.5f);
  const Block* exit = level->GetExitBlock();
  if (exit)
    SetColor(p, exit->hue, exit->sat, exit->val, 0.035f);
  else
    SetColor(p, 0, 0, 1, 0.035f);
  int side = NewSide(level->lastPartSpawnSide);
  float pos = Util::Lerp(-0.5f, 0.5f, Util::SmoothStep(Random::Value()));
  float r = Random::Range(-0.05f, 0.05f);
  switch (side) {
    case 0: p.x = pos; p.y = -p.size / 2 - 0.5f; p.deltaX = r; p.deltaY = 0.05f; break;
    case 1: p.x = pos; p.y = p.size / 2 + 0.5f; p.deltaX = r; p.deltaY = -0.05f; break;
    case 2: p.x = -p.size / 2 - 0.5f; p.y = pos; p.deltaX = 0.05f; p.deltaY = r; break;
    default: p.x = p.size / 2 + 0.5f; p.y = pos; p.deltaX = -0.05f; p.deltaY = r; break;
  }
  return Add(level, p);
}

Particle* Particle::SpawnParticlePortal(Level* level, Floor* floor, bool celebration) {
  if (!level || !floor || level->width <= 0 || level->height <= 0) return nullptr;
  if (!celebration && floor->Hard != 1 && floor->Hard != 2) return nullptr;
  const float W = (float)level->width, H = (float)level->height;
  Particle p;
  p.x = ((float)floor->xpos - (W - 1) / 2) / W;
  p.y = ((H - 1) / 2 - (float)floor->ypos) / H;
  p.size = 0.65f / std::max(W, H);
  p.celebration = celebration;
  if (celebration) {
    p.color = celebrationWhite;
    p.hue = p.hueStart = 0;
    p.sat = p.satStart = 0;
    p.val = p.valStart = 1;
    p.deltaSize = -10 * p.size / 4;
  } else {
    p.color = floor->Hard == 2 ? visualPortalColor : hardPortalColor;
    p.deltaSize = -0.68f * p.size / 4;
  }
  int side = NewSide(floor->lastPartSpawnSide);
  float k = celebration ? 9.0f : 1.0f;
  float ex = std::max(0.0f, 0.75f * 0.5f / W - p.size / 2) * k;
  float ey = std::max(0.0f, 0.75f * 0.5f / H - p.size / 2) * k;
  PlaceOnSide(p, side, ex, ey, celebration ? 6.0f : 2.6f);
  if (celebration) p.size *= 0.8f;
  return Add(level, p);
}

Particle* Particle::CreateCelebrationEdgeParticle(Level* level) {
  Particle p;
  p.color = celebrationWhite;
  p.val = p.valStart = 1;
  p.size = 0.05f;
  p.deltaSize = Random::Range(-0.09f, -0.045f);
  p.slowDown = 0.985f;
  p.celebration = true;
  return Add(level, p);
}

void Particle::SpawnCelebrationEdgeParticles(Level* level) {
  if (!level) return;
  for (int i = 0; i < 4; ++i) {
    float a = ((float)i + 0.5f) * 0.25f - 0.5f;
    // In from the bottom edge, the top edge, the right edge and the left edge.
    Particle* p = CreateCelebrationEdgeParticle(level);
    p->x = a + Random::Range(-0.05f, 0.05f);
    p->y = 0.515f;
    p->deltaX = Random::Range(-0.22f, 0.22f);
    p->deltaY = -Random::Range(0.07f, 0.35f);
    p = CreateCelebrationEdgeParticle(level);
    p->x = a + Random::Range(-0.05f, 0.05f);
    p->y = -0.515f;
    p->deltaX = Random::Range(-0.22f, 0.22f);
    p->deltaY = Random::Range(0.07f, 0.35f);
    p = CreateCelebrationEdgeParticle(level);
    p->x = 0.515f;
    p->y = a + Random::Range(-0.05f, 0.05f);
    p->deltaX = -Random::Range(0.105f, 0.35f);
    p->deltaY = Random::Range(-0.22f, 0.22f);
    p = CreateCelebrationEdgeParticle(level);
    p->x = -0.515f;
    p->y = a + Random::Range(-0.05f, 0.05f);
    p->deltaX = Random::Range(0.105f, 0.35f);
    p->deltaY = Random::Range(-0.22f, 0.22f);
  }
}
