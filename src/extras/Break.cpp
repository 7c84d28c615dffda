/*
 * Runs a scene of blocks drifting around the player, with all state held in static members. Start
 * fills the list from the world's portals or boxes, then Update runs once a frame: it handles
 * leaving and the fade, turns the controls into a direction and hands that to UpdateBreakBlocks
 * for the motion. UpdateVisibility picks out blocks by the option selected in the pause menu. The
 * drifting blocks only point at the world's floors and blocks, so those must outlive the list.
 */
#include "extras/Break.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioDirector.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "input/Controls.h"
#include "render/Draw.h"
#include "ui/PauseMenu.h"

Floor* Break::floorToMove = nullptr;
float Break::transitionT = 0, Break::breakT = 0;
bool Break::leaving = false;
float Break::blockXFrom = 0, Break::blockYFrom = 0, Break::blockWFrom = 0, Break::blockHFrom = 0;
Block* Break::player = nullptr;
float Break::playerX = 0, Break::playerY = 0, Break::playerW = 1, Break::playerH = 1;
float Break::playerXSpeed = 0, Break::playerYSpeed = 0;
float Break::camX = 0, Break::camY = 0;
float Break::blockSize = 0.08f;
float Break::xMax = 1, Break::yMax = 1;
std::vector<Break::BreakBlock> Break::breakBlocks;
bool Break::openedBreakMusicMenu = false;
int Break::breakMusic = 0;
bool Break::bigMode = false;

int Break::MusicIndexOf(const std::string& area) { return AudioDirector::MusicIndexForArea(area); }

float Break::DistSquared(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1, dy = y2 - y1;
  return dx * dx + dy * dy;
}

float Break::Direction(float x1, float y1, float x2, float y2) { return std::atan2(y2 - y1, x2 - x1); }

// The sign of delta is ignored and the result stops at the target: from 0.9 towards 1 by 0.2 gives
// 1.
float Break::Approach(float n, float target, float delta) {
  delta = std::fabs(delta);
  if (n < target) return std::min(n + delta, target);
  return std::max(n - delta, target);
}

// Worked out again each frame, so a resized window or a change of bigMode takes effect at once. At
// 1920 x 1080 outside the hub, half is 0.5 / 0.08 = 6.25, so xMax is about 11.61 and yMax 6.75.
// The extra 0.5 covers half of the largest block (size 1), so blocks wrap out of sight.
void Break::UpdateBounds() {
  blockSize = World::InHub() ? 0.05f : 0.08f;
  float sw = (float)std::max(Draw::screenWidth, 1), sh = (float)std::max(Draw::screenHeight, 1);
  float shortSide = std::min(sw, sh), longSide = std::max(sw, sh);
  float half = 0.5f / blockSize;
  float halfLong = half * (longSide / shortSide);
  xMax = (sw >= sh ? halfLong : half) + 0.5f;
  yMax = (sw >= sh ? half : halfLong) + 0.5f;
  // Enlarged blocks are up to 2 units wide, so the margin beyond the screen edge grows to 1.
  if (bigMode) {
    xMax += 0.5f;
    yMax += 0.5f;
  }
}

Break::BreakBlock Break::CreateRandomBreakBlock() {
  BreakBlock b;
  float r = Random::Range(0.75f, 1.0f);
  b.w = b.h = b.baseW = b.baseH = r;
  b.x = Random::Range(-xMax, xMax);
  b.y = Random::Range(-yMax, yMax);
  b.xSpeed = Random::Range(-0.05f, 0.05f);
  b.ySpeed = Random::Range(-0.05f, 0.05f);
  b.idleXSpeed = Random::Range(-0.4f, 0.4f);
  b.idleYSpeed = Random::Range(-0.4f, 0.4f);
  b.visible = true;
  return b;
}

void Break::Start() {
  transitionT = 0;
  leaving = false;
  breakT = 0;
  breakMusic = MusicIndexOf("Area_Reception");
  bigMode = false;
  openedBreakMusicMenu = false;
  player = World::FindPlayerBlock();
  playerX = playerY = 0;
  playerW = playerH = 1;
  playerXSpeed = playerYSpeed = 0;
  camX = camY = 0;
  breakBlocks.clear();
  // Must come after bigMode is reset and before any block is created, since random positions are
  // drawn from xMax and yMax.
  UpdateBounds();
  if (World::InHub()) {
    for (Floor* f : World::floors) {
      if (f->Type != Floor::FloorType::LevelPortal) continue;
      BreakBlock b = CreateRandomBreakBlock();
      b.floor = f;
      breakBlocks.push_back(b);
    }
  } else {
    for (Block* k : World::blocks) {
      if (!k->SubLevel || World::LevelIsInfZone(k->SubLevel) || k->IsPlayer) continue;
      if (World::LevelIsInfZone(k->OuterLevel)) continue;
      // Of several blocks sharing one SubLevel, only its exit block is shown, so a room does not
      // drift by twice.
      if (k->SubLevel->GetExitBlock() != k) continue;
      BreakBlock b = CreateRandomBreakBlock();
      b.block = k;
      breakBlocks.push_back(b);
    }
  }
}

void Break::Stop() { breakBlocks.clear(); }

void Break::OpenMenu() {
  PauseMenu::OpenOn(PauseMenu::M::Break);
  AudioDirector::PlayMenuOpen();
}

void Break::Update() {
  float dt = Time::deltaTime;
  // Comparing with exactly 1 works because the fade-in below is clamped to 1.0f.
  if (Controls::escapePressed && !leaving && transitionT == 1) {
    OpenMenu();
  } else if ((Controls::undo || Controls::cancelPressed) && !leaving && transitionT < 0.5f) {
    leaving = true;
    AudioDirector::PlayMenuSelect();
  }

  if (leaving) {
    transitionT -= 0.33f * dt;
    if (transitionT <= 0) {
      transitionT = 0;
      World::State = World::WS::Playing;
      Stop();
    }
  } else {
    transitionT = std::min(transitionT + 0.33f * dt, 1.0f);
  }

  // Leaving within the first 20 seconds freezes this clock; after that it runs on through the
  // fade-out.
  if (!leaving || breakT >= 20) breakT += dt;

  int dx = 0, dy = 0;
  if (Controls::up)
    dy = -1;
  else if (Controls::down)
    dy = 1;
  if (Controls::right)
    dx = 1;
  else if (Controls::left)
    dx = -1;
  // Input is ignored for the first half of the fade-in, about 1.5 seconds, and while leaving; the
  // player then just glides.
  if (transitionT < 0.5f || leaving) dx = dy = 0;
  UpdateBreakBlocks(dx, dy);
}

void Break::UpdateBreakBlocks(int dx, int dy) {
  float t = Time::deltaTime;
  UpdateBounds();
  if (player) {
    player->eyeXOffsetTo = 0.08f * (float)dx;
    player->eyeYOffsetTo = 0.08f * (float)dy;
  }

  auto axis = [t](float& speed, int dir) {
    // Top speed is reached from rest in about 0.7 seconds (9 / 13). Without input the speed decays
    // slowly instead of stopping.
    speed = std::clamp(speed + 13.0f * (float)dir * t, -9.0f, 9.0f);
    if (dir == 0) speed = Util::Lerp(speed, 0, 0.3f * t);
  };
  axis(playerXSpeed, dx);
  axis(playerYSpeed, dy);
  playerX += playerXSpeed * t;
  playerY += playerYSpeed * t;
  playerW = Util::Lerp(playerW, 0.85f + 0.15f * (float)std::abs(dx), 5 * t);
  playerH = Util::Lerp(playerH, 0.85f + 0.15f * (float)std::abs(dy), 5 * t);
  camX = playerX;
  camY = playerY;

  for (BreakBlock& b : breakBlocks) {
    float c = std::sqrt(DistSquared(b.x, b.y, playerX, playerY));
    // Blocks are pushed the way the player steers, not away from the player, and less with
    // distance: at 4.5 units the push is half of 12.
    if (c < 9) {
      b.xSpeed += (float)dx * (1 - c / 9) * 12 * t;
      b.ySpeed += (float)dy * (1 - c / 9) * 12 * t;
    }
    b.xSpeed = Util::Lerp(b.xSpeed, 0, 0.3f * t);
    b.ySpeed = Util::Lerp(b.ySpeed, 0, 0.3f * t);
    // Friction alone would bring a block to rest; below its idle speed it is nudged back towards
    // its own drift direction.
    if (std::fabs(b.xSpeed) < std::fabs(b.idleXSpeed)) b.xSpeed += 0.15f * b.idleXSpeed;
    if (std::fabs(b.ySpeed) < std::fabs(b.idleYSpeed)) b.ySpeed += 0.15f * b.idleYSpeed;
    b.x += b.xSpeed * t;
    b.y += b.ySpeed * t;
    // A block leaving one edge re-enters at the opposite one, keeping its overshoot: with camX 0
    // and xMax 11.61, x = -11.7 becomes 11.52.
    if (b.x < camX - xMax) b.x += 2 * xMax;
    if (b.x > camX + xMax) b.x -= 2 * xMax;
    if (b.y < camY - yMax) b.y += 2 * yMax;
    if (b.y > camY + yMax) b.y -= 2 * yMax;
  }
}

// Which drifting blocks the chosen music belongs to. A puzzle break's boxes belong to no
// area: the filter leaves them all shown (and enlarges them with the rest).
void Break::UpdateVisibility() {
  std::string option;
  // A selection outside the list leaves the option empty, which counts as no area and restores
  // sizes and visibility.
  if (PauseMenu::Select >= 0 && PauseMenu::Select < (int)PauseMenu::OptionNames.size())
    option = PauseMenu::OptionNames[(size_t)PauseMenu::Select];
  bool area = option.rfind("Area_", 0) == 0 || option == "Music_Challenge";
  if (!area) {
    for (BreakBlock& b : breakBlocks) {
      b.visible = true;
      b.w = b.baseW;
      b.h = b.baseH;
    }
    bigMode = false;
    return;
  }
  std::vector<std::string> areas;
  if (option == "Area_Appendix")
    areas = {"Area_Priority", "Area_Extrude", "Area_Push"};
  else if (option == "Music_Challenge" || option == "Area_Reception")
    areas = {"Area_Challenge"};
  else
    areas = {option};
  for (BreakBlock& b : breakBlocks) {
    if (b.floor) {
      // A portal with no OuterLevel gets an empty name, which matches no area, so it is hidden.
      const std::string name = b.floor->OuterLevel ? b.floor->OuterLevel->hubAreaName : "";
      b.visible = std::find(areas.begin(), areas.end(), name) != areas.end();
    } else {
      b.visible = true;
    }
    b.w = 2 * b.baseW;
    b.h = 2 * b.baseH;
  }
  bigMode = true;
}
