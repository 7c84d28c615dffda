// The void: a field of slowly drifting grey squares over the black behind the world,
// in screen coordinates. They wander, turn, pulse in size and wrap around the screen.

#include <algorithm>
#include <cmath>
#include <random>

#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "extras/Break.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "platform/Platform.h"
#include "ui/Prefs.h"

// Keeps the squares as records in pixel coordinates: InitVoid scatters them, UpdateVoid steps them
// by the frame time, and DrawVoid paints them without moving them. Text drawn once the void is
// behind it reports its box through KeepVoidFromText into voidKeepOutNext, while UpdateVoid fades
// squares by the boxes in voidKeepOut. The quick-animation style bypasses the records and works
// out its field afresh from the world's seed and the clock.
std::vector<Draw::VoidParticle> Draw::voidParticles;
int Draw::screenWidthLast = 0, Draw::screenHeightLast = 0;
bool Draw::recordedResolution = false;
std::vector<Draw::Rect> Draw::voidKeepOut, Draw::voidKeepOutNext;
bool Draw::voidDrawn = false;

// Estimates the area of the ink from the current draw rect and alignment. The cap of 256 boxes
// bounds the work in UnderText, which tests every square against the list.
void Draw::KeepVoidFromText(const std::string& text, float size, bool wrap) {
  if (!voidDrawn || text.empty() || !(size > 0) || voidKeepOutNext.size() >= 256) return;
  PlatformText t;
  t.text = text;
  t.size = size;
  t.language = textLanguage.empty() ? Prefs::Language : textLanguage;
  const Rect& box = drawRect;
  double width = Platform::MeasureText(t);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (wrap && width > box.width && box.width > 0) {
    // Text 250 wide in a box of 100 adds two lines, so one line becomes three, each taken as the
    // full 100 wide.
    lines += (int)(width / box.width);
    width = box.width;
  }
  double height = 1.25 * size * lines;
  // Alignments count row by row from the top left, three to a row: 4 gives column 1 and row 1, the
  // centre.
  int column = (int)textguiStyle.alignment % 3, row = (int)textguiStyle.alignment / 3;
  double x = column == 0 ? box.x : column == 1 ? box.x + (box.width - width) / 2 : box.xMax() - width;
  double y = row == 0 ? box.y : row == 1 ? box.y + (box.height - height) / 2 : box.yMax() - height;
  voidKeepOutNext.push_back({(float)x, (float)y, (float)width, (float)height});
}

float Draw::RandomDDirection() {
  float magnitude = Random::Range(0.3f, 0.6f);
  return Random::Range(0, 2) == 0 ? -magnitude : magnitude;
}

float Draw::RandomDSizeT() { return Random::Range(0.1f, 0.2f); }

float Draw::RandomChangeTime() { return (float)Time::time + Random::Range(5.0f, 10.0f); }

void Draw::InitVoid() {
  voidParticles.clear();
  voidParticles.reserve(numVoidParticles);
  for (int i = 0; i < numVoidParticles; ++i) {
    VoidParticle v;
    v.x = Random::Range(0.0f, (float)screenWidth);
    v.y = Random::Range(0.0f, (float)screenHeight);
    v.direction = Random::Range(0.0f, 6.2831855f);
    v.speed = Random::Range(0.01f, 0.04f);
    v.dDirection = RandomDDirection();
    // A random phase keeps the squares from pulsing in step.
    v.sizeT = Random::Range(0.0f, 1000.0f);
    v.dSizeT = RandomDSizeT();
    v.maxSizeScale = Random::Range(0.5f, 1.0f);
    v.nextChange = Random::Range(0.0f, 10.0f);
    voidParticles.push_back(v);
  }
  // The loop leaves size and colour unset; this first update fills them in before anything is
  // drawn.
  UpdateVoid();
}

// Under text, with a margin so that the fade is done before the square reaches the ink.
static bool UnderText(const Draw::VoidParticle& v, const std::vector<Draw::Rect>& keepOut) {
  const float m = (float)std::min(Draw::screenWidth, Draw::screenHeight);
  // Size is a fraction of the shorter screen side: 0.04 on 1000 pixels gives a half side of 20,
  // plus a margin of 12.
  const float half = v.size * m / 2 + 0.012f * m;
  for (const Draw::Rect& r : keepOut)
    if (v.x + half > r.x && v.x - half < r.xMax() && v.y + half > r.y && v.y - half < r.yMax()) return true;
  return false;
}

// Snaps squares to hidden or shown by the newly collected boxes, without the gradual fade of
// UpdateVoid.
void Draw::SettleVoidUnderText() {
  for (VoidParticle& v : voidParticles) v.hidden = UnderText(v, voidKeepOutNext) ? 1.0f : 0.0f;
}

void Draw::UpdateVoid() {
  const float dt = Time::deltaTime;
  const float sw = (float)screenWidth, sh = (float)screenHeight;
  const float m = std::min(sw, sh);
  // A resized window keeps every square at the same place relative to the screen.
  if (recordedResolution && (screenWidth != screenWidthLast || screenHeight != screenHeightLast) &&
      screenWidthLast > 0 && screenHeightLast > 0) {
    float kx = sw / (float)screenWidthLast, ky = sh / (float)screenHeightLast;
    for (VoidParticle& v : voidParticles) {
      v.x *= kx;
      v.y *= ky;
    }
  }
  for (VoidParticle& v : voidParticles) {
    // Hiding takes a fifth of a second and coming back about two thirds; the clamp stops both at
    // the ends.
    v.hidden = std::clamp(v.hidden + (UnderText(v, voidKeepOut) ? 5.0f : -1.5f) * dt, 0.0f, 1.0f);
    v.direction += v.dDirection * dt;
    v.sizeT += dt * v.dSizeT;
    // One value drives both size and grey, so a square brightens as it grows.
    float q = Util::QuadOscillate(v.sizeT) * v.maxSizeScale;
    v.size = Util::Lerp(0.018f, 0.04f, q);
    float g = Util::Lerp(0.23f, 0.38f, q) * 0.5f;
    v.color = {g, g, g, 1};
    if ((float)Time::time > v.nextChange || v.nextChange == 0) {
      v.dDirection = RandomDDirection();
      v.dSizeT = RandomDSizeT();
      v.nextChange = RandomChangeTime();
    }
    v.x += std::cos(v.direction) * v.speed * m * dt;
    v.y += std::sin(v.direction) * v.speed * m * dt;
    float s = v.size * m;
    // Wrapping over the screen plus one side hides the jump: with side 40 and width 1000, x = 1021
    // becomes -19, just peeping in at the left.
    v.x = Util::ModPositive(v.x + s / 2, s + sw) - s / 2;
    v.y = Util::ModPositive(v.y + s / 2, s + sh) - s / 2;
  }
  screenWidthLast = screenWidth;
  screenHeightLast = screenHeight;
  recordedResolution = true;
}

void Draw::DrawVoid() {
  if (Prefs::DisableParticles) return;
  // Lets KeepVoidFromText start collecting; with particles disabled the return above leaves the
  // flag alone.
  voidDrawn = true;
  if (DrawStyle == DS::QUICK_ANIM) {
    DrawVoidOld();
    return;
  }
  const double m = std::min(screenWidth, screenHeight);
  for (const VoidParticle& v : voidParticles) {
    double s = v.size * m;
    SetDrawRect(v.x - s / 2, v.y - s / 2, s, s);
    const float k = 1 - v.hidden;  // over the black, darker is fainter
    DrawTexture(Textures::FullWhiteTex, Color{v.color.r * k, v.color.g * k, v.color.b * k, v.color.a});
  }
}

// The void of the quick-animation style: fifty squares on straight paths, the same ones
// on every repaint for a world. Its own generator keeps the game's sequence untouched.
void Draw::DrawVoidOld() {
  // Reseeding on each call repeats the same draws, so only the clock and camera move the squares.
  // Changing the order of the draws below changes the field.
  std::mt19937 rng((uint32_t)World::RandomSeed);
  auto range = [&rng](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  // The distribution includes both ends, so b - 1 makes the upper bound exclusive; callers keep b
  // above a.
  auto rangeInt = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b - 1)(rng); };
  const float sw = (float)screenWidth, sh = (float)screenHeight;
  const float m = std::min(sw, sh);
  const float t = (float)Time::time;
  const Color color{0.25f, 0.25f, 0.25f, 0.5f};
  // In the break scene the field moves with its camera.
  float shiftX = 0, shiftY = 0;
  if (World::State == World::WS::Break && Break::transitionT > 0.5f) {
    shiftX = -Break::camX * m * Break::blockSize;
    shiftY = -Break::camY * m * Break::blockSize;
  }
  for (int i = 0; i < 50; ++i) {
    float x = (float)rangeInt(0, std::max(1, screenWidth));
    float y = (float)rangeInt(0, std::max(1, screenHeight));
    float vx = range(-50, 50) * m / 800, vy = range(-50, 50) * m / 800;
    float side = m * (float)rangeInt(7, 30) / 800;
    // The position comes straight from start, speed and time, with nothing stored. A wrapped x of
    // 0 is drawn one side further left, just out of sight.
    x = Util::ModPositive(x + vx * t + shiftX, sw + side);
    y = Util::ModPositive(y + vy * t + shiftY, sh + side);
    SetDrawRect(x - side, y - side, side, side);
    DrawTexture(Textures::FullWhiteTex, color);
  }
}
