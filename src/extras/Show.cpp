// Show mode: the atlas of block pictures cut into 46 x 46 tiles, moved, scaled and
// reshuffled through an endless cycle of scenes. The pictures are painted here at start-up
// from our own block styles; nothing is read from image files.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "audio/AudioDirector.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "extras/ShowPictures.h"
#include "hub/Hub.h"
#include "input/Controls.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/PauseMenu.h"

std::vector<Draw::ShowBlock> Draw::showBlocks;
Draw::S Draw::show = Draw::S::FileIn;
float Draw::showT = 0;
int Draw::showIndex = 1;
float Draw::showTransitionT = 0;
// 0..1: how far the picture has moved aside for the show menu (so the menu never lies on it).
static float showMenuT = 0;
bool Draw::showLeaving = false;
Draw::Shuffle Draw::shuffle = Draw::Shuffle::Standard;
std::vector<int> Draw::shuffleFrom, Draw::shuffleTo, Draw::shuffleColorTargets;
std::vector<float> Draw::shuffleOffsets, Draw::fileInOffsets, Draw::titleOffsets;
bool Draw::fileIn = true;
int Draw::fileX = 0, Draw::fileY = 1;
float Draw::fileInLength = 16, Draw::fileInMaxOffset = 12.75f, Draw::fileInMoveLength = 2;
bool Draw::lastFileInWasFast = false;
float Draw::oceanIntensity = 0, Draw::oceanDir = 1;
std::vector<std::pair<int, int>> Draw::titlePos;
std::vector<std::pair<float, float>> Draw::titleFloatPos;
int Draw::titleTexWidth = 1;
bool Draw::pulseReverse = false;
int Draw::AllBlocksShaderTex = 0, Draw::ShowPlayerTex = 0;

namespace {
// Side of one tile as a fraction of the whole picture; tile positions and sizes use the same unit.
constexpr float cell = 1.0f / 46.0f;
}

// Turns the opaque pixels of the title mask into one resting place per tile. Pixels are walked row
// by row and at most numBlocks of them are kept.
void Draw::ReadTitleMask(int width, int height, const std::vector<uint8_t>& alpha) {
  titleTexWidth = std::max(width, 1);
  titlePos.clear();
  int b = 0, r = 0;
  for (int k = 0; k < width * height && k < (int)alpha.size(); ++k) {
    if (alpha[(size_t)k] != 0 && (int)titlePos.size() < numBlocks) titlePos.push_back({b, r});
    if (b + 1 == width) {
      r += 1;
      b = 0;
    } else {
      b += 1;
    }
  }
  titleFloatPos.assign(numBlocks, {0.0f, 0.68f});
  for (int k = 0; k < numBlocks; ++k) {
    // Places are handed out from the back, so the last tile gets the first opaque pixel. Both axes
    // are divided by the width, which keeps the title's proportions, and a higher mask row gives a
    // smaller y, which is higher on the screen.
    int from = numBlocks - 1 - k;
    if (from >= (int)titlePos.size()) continue;  // too few opaque pixels: the rest wait at (0, 0.68)
    const auto& p = titlePos[(size_t)from];
    titleFloatPos[(size_t)k] = {(float)p.first / (float)titleTexWidth, 0.68f - (float)p.second / (float)titleTexWidth};
  }
}

// The colour order: the shipped table when it is a whole permutation, else the tiles' own
// order (the colour shuffle then looks like the standard one). The table is read after the
// renderer starts, so every visit looks again.
static void LoadColorTargets() {
  auto& targets = Draw::shuffleColorTargets;
  // The identity order is filled in first, so each early return below leaves a usable order
  // behind.
  targets.assign(Draw::numBlocks, 0);
  for (int i = 0; i < Draw::numBlocks; ++i) targets[(size_t)i] = i;
  const std::vector<int>& table = Hub::showColorIndices;
  if ((int)table.size() != Draw::numBlocks) return;
  // With exactly numBlocks entries, all in range and none repeated, the table must name every tile
  // once.
  std::vector<bool> seen(Draw::numBlocks, false);
  for (int v : table) {
    if (v < 0 || v >= Draw::numBlocks || seen[(size_t)v]) return;
    seen[(size_t)v] = true;
  }
  targets = table;
}

// Sizes the per-tile arrays and paints the two textures. A nonzero texture id is kept, so running
// this again does not paint them twice.
void Draw::ShowInit() {
  showBlocks.assign(numBlocks, ShowBlock{});
  for (int i = 0; i < numBlocks; ++i) {
    ShowBlock& s = showBlocks[(size_t)i];
    s.w = s.h = s.wStart = s.hStart = cell;
    s.xInt = i % cols;
    s.yInt = i / cols;
  }
  shuffleFrom.assign(numBlocks, 0);
  shuffleTo.assign(numBlocks, 0);
  for (int i = 0; i < numBlocks; ++i) shuffleFrom[(size_t)i] = shuffleTo[(size_t)i] = i;
  shuffleOffsets.assign(numBlocks, 0);
  fileInOffsets.assign(numBlocks, 0);
  titleOffsets.assign(numBlocks, 0);

  LoadColorTargets();

  ShowPictures::Mask mask = ShowPictures::TitleMask();
  ReadTitleMask(mask.width, mask.height, mask.alphaRowsFromBottom);
  if (!AllBlocksShaderTex) AllBlocksShaderTex = Textures::AddImage(ShowPictures::Atlas(16), true);
  if (!ShowPlayerTex) ShowPlayerTex = Textures::AddImage(ShowPictures::Player(128), true);
}

// Each visit starts with the tiles in their own order and a slow file-in from a fixed direction.
// showIndex is 1 because that is the file-in step of PickNextShow, so the ocean follows.
void Draw::ShowStart() {
  showLeaving = false;
  showTransitionT = 0;
  showT = 0;
  showIndex = 1;
  shuffle = Shuffle::Standard;
  if ((int)showBlocks.size() != numBlocks) ShowInit();
  LoadColorTargets();
  for (int i = 0; i < numBlocks; ++i) {
    ShowBlock& s = showBlocks[(size_t)i];
    shuffleFrom[(size_t)i] = shuffleTo[(size_t)i] = i;
    s.xTo = s.xFrom = s.xStart = (float)(i % cols) / 46.0f;
    s.yTo = s.yFrom = s.yStart = (float)(i / cols) / 46.0f;
    s.x = s.xStart;
    s.y = s.yStart;
    s.w = s.h = s.wStart;
  }
  fileIn = true;
  InitFileIn(true, false, true);
  show = S::FileIn;
}

// The show also counts as active under its own pause menu, so its scenes keep moving and being
// drawn there.
bool Draw::ShowActive() {
  return World::State == World::WS::Show || PauseMenu::InShowMenu();
}

// Picks the speed and direction of a file-in or file-out and gives each place on the grid its
// delay. With forceSpeed, forceFast decides; otherwise it is an even chance.
void Draw::InitFileIn(bool forceSpeed, bool forceFast, bool first) {
  bool fast = forceSpeed ? forceFast : Random::Value() < 0.5f;
  if (fast) {
    fileInLength = 6;
    fileInMaxOffset = 2.75f;
  } else {
    fileInLength = 16;
    fileInMaxOffset = 12.75f;
  }
  fileInMoveLength = 2;
  lastFileInWasFast = fast;
  // Each of the four directions has a quarter of the range, and exactly one of fileX and fileY
  // ends up nonzero.
  float r = Random::Value();
  fileX = fileY = 0;
  if (r < 0.25f)
    fileX = 1;
  else if (r < 0.5f)
    fileX = -1;
  else
    fileY = r < 0.75f ? 1 : -1;
  if (first) {
    fileX = 0;
    fileY = 1;
  }
  for (int k = 0; k < numBlocks; ++k) {
    int c = k % cols, w = k / cols;
    int n = 0;
    if (fileY == -1)
      n = 2070 - 46 * w;
    else if (fileY == 1)
      n = 46 * w;
    else if (fileX == -1)
      n = 2070 - 46 * c;
    else
      n = 46 * c;
    // The delay is a fraction later scaled by fileInMaxOffset, plus a little jitter. Moving along
    // y with fileY at 1, the last row has 2070 / 2116, about 0.98, so at slow speed it starts
    // after roughly 12.5 to 13.1 seconds and, with 2 seconds of travel, arrives before the scene
    // ends at 16.
    fileInOffsets[(size_t)k] = Random::Range(0.0f, 0.05f) + (float)n / (float)numBlocks;
  }
}

void Draw::InitTitle() {
  for (float& t : titleOffsets) t = Random::Value();
}

void Draw::InitPulse() {}

void Draw::InitShuffle() {
  // Goes round standard, colour, random. ShowStart sets standard, so the first shuffle of a visit
  // is the colour one.
  shuffle = shuffle == Shuffle::Standard ? Shuffle::Color : shuffle == Shuffle::Color ? Shuffle::Random
                                                                                         : Shuffle::Standard;
  for (int i = 0; i < numBlocks; ++i) {
    ShowBlock& s = showBlocks[(size_t)i];
    // The old targets must be saved as the starting points before shuffleTo is overwritten below.
    shuffleFrom[(size_t)i] = shuffleTo[(size_t)i];
    s.xFrom = s.xTo;
    s.yFrom = s.yTo;
  }
  if (shuffle == Shuffle::Standard) {
    for (int j = 0; j < numBlocks; ++j) shuffleTo[(size_t)j] = j;
  } else if (shuffle == Shuffle::Random) {
    std::vector<int> order(numBlocks);
    for (int j = 0; j < numBlocks; ++j) order[(size_t)j] = j;
    // Seeded from the clock so that the random order differs from one shuffle to the next.
    std::mt19937 rng((uint32_t)std::chrono::steady_clock::now().time_since_epoch().count());
    Util::Shuffle(rng, order);
    shuffleTo = order;
  } else {
    shuffleTo = shuffleColorTargets;
  }
  for (int j = 0; j < numBlocks; ++j) {
    ShowBlock& s = showBlocks[(size_t)j];
    // Tile j moves to place b. Its start position changes along with its target, so the scenes
    // after the shuffle treat the new place as home.
    int b = shuffleTo[(size_t)j];
    s.xTo = s.xStart = ((float)(b % cols) + 0.5f) / 46.0f;
    s.yTo = s.yStart = (float)(b / cols) / 46.0f;
  }
  for (float& o : shuffleOffsets) o = Random::Value();
}

// Steps through a cycle of seven: tiles file out, file in, ocean, title, pulse, reversed pulse,
// shuffle. The file-in always takes the speed that the file-out before it did not have.
void Draw::PickNextShow() {
  showT = 0;
  showIndex = (showIndex + 1) % 7;
  switch (showIndex) {
    case 0:
      show = S::FileIn;
      fileIn = false;
      InitFileIn(false, false, false);
      break;
    case 1:
      show = S::FileIn;
      fileIn = true;
      InitFileIn(true, !lastFileInWasFast, false);
      break;
    case 2:
      show = S::Ocean;
      oceanIntensity = 0;
      oceanDir = Random::Value() < 0.5f ? 1.0f : -1.0f;
      break;
    case 3:
      show = S::Title;
      InitTitle();
      break;
    case 4:
      show = S::Pulse;
      pulseReverse = false;
      InitPulse();
      break;
    case 5:
      show = S::Pulse;
      pulseReverse = true;
      InitPulse();
      break;
    default:
      show = S::Shuffle;
      InitShuffle();
      break;
  }
}

void Draw::ShowOpenMenu() {
  PauseMenu::OpenOn(PauseMenu::M::Show);
  AudioDirector::PlayMenuOpen();
}

// The file-in length varies with the speed InitFileIn chose, so it must be asked for after that
// has run.
static float SceneLength(Draw::S s) {
  switch (s) {
    case Draw::S::FileIn: return Draw::fileInLength;
    case Draw::S::Ocean: return Draw::oceanLength;
    case Draw::S::Shuffle: return Draw::shuffleLength;
    case Draw::S::Title: return Draw::titleLength;
    default: return Draw::pulseLength;
  }
}

// One frame of the show: menu slide, keys, transition, then the current scene's clock and the
// position and size of every tile. ShowDraw only reads the result.
void Draw::ShowUpdate() {
  if (!ShowActive() || (int)showBlocks.size() != numBlocks) return;
  float dt = Time::deltaTime;
  showMenuT = std::clamp(showMenuT + (PauseMenu::InShowMenu() ? 4.0f : -4.0f) * dt, 0.0f, 1.0f);
  // Taken before the transition moves, so scenes wait until it has reached 1 in an earlier frame,
  // yet go on while leaving. The exact comparison works because std::min below stops the value at
  // exactly 1.
  bool advance = showTransitionT == 1 || showLeaving;

  if (World::State == World::WS::Show) {
    // Escape opens the menu only from the middle of the transition on; before that, undo or cancel
    // turns the entry around instead.
    if (Controls::escapePressed && !showLeaving && showTransitionT >= 0.5f) {
      ShowOpenMenu();
    } else if (!showLeaving && showTransitionT < 0.5f && (Controls::undo || Controls::cancelPressed)) {
      AudioDirector::PlayMenuSelect();
      showLeaving = true;
    }
  }

  if (showLeaving) {
    showTransitionT -= 0.35f * dt;
    if (showTransitionT < 0) {
      showTransitionT = 0;
      World::State = World::WS::Playing;
      return;
    }
  } else {
    showTransitionT = std::min(showTransitionT + 0.35f * dt, 1.0f);
  }

  if (!advance) return;
  float speed = Controls::redo ? 4.0f : 1.0f;
  showT += dt * speed;
  if (show == S::Ocean) {
    float d = 0.35f * dt * speed;
    // At 0.35 per second a full swell takes about 2.857 seconds to fade, so starting here brings
    // it to 0 by oceanPause before the end. Both clocks are scaled by speed, so this also holds
    // when running fast.
    if (oceanLength - oceanPause - showT < 2.857143f)
      oceanIntensity -= d;
    else
      oceanIntensity += d;
    oceanIntensity = std::clamp(oceanIntensity, 0.0f, 1.0f);
  }
  // The scene changes before the tiles are placed, so this frame already shows the new scene at
  // time 0.
  if (showT >= SceneLength(show)) PickNextShow();

  for (int i = 0; i < numBlocks; ++i) {
    ShowBlock& s = showBlocks[(size_t)i];
    // Delays and waves follow a, the tile's place on the grid, and not i, its picture, so they
    // sweep evenly across the screen even after a shuffle.
    int a = shuffleTo[(size_t)i];
    switch (show) {
      case S::FileIn: {
        // Progress of this tile's own move. With a delay of 0.5 at slow speed it starts at 6.375
        // seconds and arrives at 8.375.
        float p = std::clamp((showT - fileInOffsets[(size_t)a] * fileInMaxOffset) / fileInMoveLength, 0.0f, 1.0f);
        s.x = s.xStart;
        s.y = s.yStart;
        s.w = s.wStart;
        s.h = s.hStart;
        if (fileIn) {
          float c = Util::QuadOut(Util::QuadOut(p));
          if (fileX != 0) s.x = s.xStart + Util::Lerp((float)fileX * 1.5f, 0, c);
          if (fileY != 0) s.y = s.yStart + Util::Lerp((float)fileY * 1.5f, 0, c);
          // A tile still waiting off to the side gets size 0, which ShowDraw skips; when filing
          // out, the same is done once it has gone.
          if (c == 0) s.w = s.h = 0;
        } else {
          float c = Util::QuadIn(Util::QuadIn(p));
          if (fileX != 0) s.x = s.xStart + Util::Lerp(0, -1.5f * (float)fileX, c);
          if (fileY != 0) s.y = s.yStart + Util::Lerp(0, -1.5f * (float)fileY, c);
          if (c == 1) s.w = s.h = 0;
        }
        break;
      }
      case S::Ocean: {
        float o = Util::QuadOscillate(0.05f * (float)a + 0.5f * showT);
        // At intensity 0 the shift is 0, so the scene begins and ends with the tiles at home.
        // Sizes are not touched here.
        float d = Util::Lerp(0, 0.015f * o, oceanIntensity);
        s.x = s.xStart + d;
        s.y = s.yStart + d * oceanDir;
        break;
      }
      case S::Shuffle: {
        // Starts are spread over the first 6 seconds and each move takes 6, so the last tile
        // settles just before 12.
        float k = Util::QuadInOut(std::clamp((showT - 6.0f * (float)a / (float)numBlocks) / 6.0f, 0.0f, 1.0f));
        s.x = Util::Lerp(s.xFrom, s.xTo, k);
        s.y = Util::Lerp(s.yFrom, s.yTo, k);
        break;
      }
      case S::Title: {
        // The last tile becomes the player picture. Its delay is forced to 1 on the way in and 0
        // on the way out, so it arrives last and leaves first.
        bool last = i == numBlocks - 1;
        float f;
        if (showT < titleInLength) {
          if (last) titleOffsets[(size_t)i] = 1;
          // The divisor leaves room for the longest delay: a tile with offset 1 still reaches 1
          // exactly at titleInLength.
          f = (showT - titleOffsets[(size_t)i] * titleInMaxOffset) / (titleInLength - titleInMaxOffset);
        } else if (showT < titleInLength + titleHoldLength) {
          f = 1;
        } else {
          if (last) titleOffsets[(size_t)i] = 0;
          f = 1 - (showT - (titleInLength + titleHoldLength) - titleOffsets[(size_t)i] * titleInMaxOffset) /
                      (titleOutLength - titleInMaxOffset);
        }
        float g = Util::QuadOut(Util::Smoothstep01(std::clamp(f, 0.0f, 1.0f)));
        float tx, ty, tw;
        if (last) {
          tx = 0.639f;
          ty = 0.444f;
          tw = 0.202f;
        } else {
          tx = titleFloatPos[(size_t)a].first;
          ty = titleFloatPos[(size_t)a].second;
          tw = 0.3f * cell;
        }
        s.x = Util::Lerp(s.xStart, tx, g);
        s.y = Util::Lerp(s.yStart, ty, g);
        s.w = s.h = Util::Lerp(s.wStart, tw, g);
        break;
      }
      case S::Pulse: {
        float u = (float)((a % 46) + 1) / 45.0f - 0.5f;
        float v = ((float)(a / 46) / 45.0f - 0.5f) * 2;
        // Diamond-shaped distance from the middle of the grid, near 0 at the centre and about 1 in
        // the corners. It delays each tile, so the pulse spreads outwards, or inwards when
        // reversed.
        float r = Util::InverseLerp(0, 2, std::fabs(2 * u) + std::fabs(v));
        if (pulseReverse) r = 1 - r;
        // Stays 0 after pulseLengthB, so the tiles rest at full size until the scene ends.
        float e = 0;
        if (showT < pulseLengthA)
          e = (showT - r * pulseMaxOffset) / pulseInLength;
        else if (showT < pulseLengthB)
          e = 1 - (showT - pulseLengthA - r * pulseMaxOffset) / pulseInLength;
        float q = Util::QuadInOut(std::clamp(e, 0.0f, 1.0f));
        float k = Util::Lerp(1, 0.7f, q);
        s.w = s.h = s.wStart * k;
        s.x = s.xStart + Util::Lerp(0, 0.07f * u, q) - (s.w - s.wStart);
        s.y = s.yStart + Util::Lerp(0, 0.035f * v, q) - (s.w - s.wStart);
        break;
      }
    }
  }
}

// The first half of the transition darkens the scene behind; the second half reveals the picture
// by thinning a black veil over it. Leaving plays the same steps backwards.
void Draw::ShowDraw() {
  if (!ShowActive() || (int)showBlocks.size() != numBlocks) return;
  float a = Util::QuadInOut(std::clamp(2 * showTransitionT, 0.0f, 1.0f));
  float b = Util::QuadInOut(std::clamp(2 * (showTransitionT - 0.5f), 0.0f, 1.0f));
  double sw = screenWidth, sh = screenHeight;
  SetDrawRect(0, 0, sw, sh);
  DrawTexture(Textures::FullWhiteTex, Color{0, 0, 0, 0.5f * a});
  if (b > 0) {
    // Beside the show menu the picture takes the pause square, as the scene does for the
    // pause menu.
    float k = Util::QuadInOut(showMenuT);
    // The picture is a square whose side and centre slide together from the middle of the screen
    // to the place beside the menu.
    double d = Util::Lerp((float)(0.92 * std::min(sw, sh)), (float)(GetFocusFractPause() * std::min(sw, sh)), k);
    double cx = Util::Lerp((float)(sw / 2), (float)(sw / 2 + PauseMenu::GetControlsOffset()), k);
    double left = cx - d / 2, top = sh / 2 - d / 2;
    for (int i = 0; i < numBlocks; ++i) {
      const ShowBlock& s = showBlocks[(size_t)i];
      if (s.w <= 0 || s.h <= 0) continue;
      SetDrawRect(left + d * s.x, top + d * s.y, d * s.w, d * s.h);
      if (show == S::Title && i == numBlocks - 1) {
        // The loop leaves sourceRect on a single atlas tile, so the full rectangle must be set
        // before the whole player picture is drawn.
        sourceRect = sourceRectFull;
        DrawTexture(ShowPlayerTex, neutralColor);
        continue;
      }
      // Atlas rows count in the opposite direction to screen rows: tile 0, at the top left of the
      // picture, reads row 45.
      sourceRect = {(float)(i % 46) / 46.0f, (float)(45 - i / 46) / 46.0f, cell, cell};
      DrawTexture(AllBlocksShaderTex, neutralColor);
    }
    // sourceRect is shared by the draw calls, so it is put back before anything else is painted.
    sourceRect = sourceRectFull;
    SetDrawRect(0, 0, sw, sh);
    DrawTexture(Textures::FullWhiteTex, Color{0, 0, 0, 0.5f * (1 - b)});
  }
  if (World::State == World::WS::Paused) {
    SetDrawRect(0, 0, sw, sh);
    DrawTexture(Textures::FullWhiteTex, Color{0, 0, 0, 0.2f});
  }
}
