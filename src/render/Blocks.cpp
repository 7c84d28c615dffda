// One block at a time: the coloured box with its grid lines and inner border, the outline,
// the shadow, wall tiles, eyes and mouths, the infinite symbols and the mirror shine.
// Colours depend on how large a block is drawn, so a level looks alike at every depth
// except for brightness: the smaller a block is drawn, the lighter it gets.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Autotile.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/Prefs.h"

const Color Draw::shadowColor{0, 0, 0, 0.15f};
const Color Draw::blockGradientColor{0, 0, 0, 0.08f};
// DrawBlockBorder raises this for a won hub shortcut and ComputeBorderThickness reads it to double
// the thickness cap. As it is shared by every block, it has to be lowered again before another
// block is measured.
bool Draw::hubBorderThicknessHack = false;
// Counts the DrawBlock calls that run to their end; the early returns there leave it as it was.
int Draw::numDrawBlockCalls = 0;

// Wraps a hue into 0 up to 1. Because floor rounds down, negative input wraps too: -0.25 gives
// 0.75.
static float Frac(float x) { return x - std::floor(x); }
// Gives 0 at 1 and -1 at 0.05, so in the colour formulas a smaller drawn size turns into added
// brightness. The argument has to be above zero, hence the small offsets and floors at the
// callers.
static float Log20(float x) { return std::log(x) / std::log(20.0f); }
static Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
static Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Takes the top left corner, with y growing downwards. The rectangle must be set before the
// texture is drawn, as DrawTexture is not given a position.
static void PaintRect(double x, double y, double w, double h, int texture, Color tint) {
  Draw::SetDrawRect(x, y, w, h);
  Draw::DrawTexture(texture, tint);
}

static void PaintCentered(double cx, double cy, double w, double h, int texture, Color tint) {
  PaintRect(cx - w / 2, cy - h / 2, w, h, texture, tint);
}

// A level may be shown by several blocks. The one its GetExitBlock returns counts as the original,
// and the colour code treats the others as clones.
static bool IsExitBlock(const Block* b) { return b->SubLevel && b->SubLevel->GetExitBlock() == b; }

// The button must match the block: a player counts only on a PlayerButton, another block only on a
// plain Button. Walls, having no SubLevel, are never covering one.
bool Draw::CoveringButton(const Block* b) {
  if (!b->SubLevel || !b->OuterLevel) return false;
  const Floor* f = b->OuterLevel->GetFloor(b->xpos, b->ypos);
  if (!f) return false;
  return f->Type == (b->IsPlayer ? Floor::FloorType::PlayerButton : Floor::FloorType::Button);
}

// 0 is the look of the exit block, 1 that of a clone. With cloneFade the result slides from 1 to 0
// as the camera glides, whichever block is passed.
float Draw::cloneIntensity(const Block* block, bool cloneFade) {
  if (cloneFade) return 1 - CameraGlideFraction();
  return IsExitBlock(block) ? 0.0f : 1.0f;
}

// Tells how strongly a block shows as mirrored, from 0 to 1; DrawFlipShine multiplies its opacity
// by it. With cloneFade it blends from this block's value to the exit block's. The inner calls
// pass false, so the recursion goes one step deep, and without an exit block both ends are equal
// and nothing changes.
float Draw::flipIntensity(const Block* block, bool cloneFade) {
  if (cloneFade) {
    const Block* exit = block->SubLevel ? block->SubLevel->GetExitBlock() : nullptr;
    float a = flipIntensity(block, false), b = exit ? flipIntensity(exit, false) : a;
    return Util::Lerp(a, b, CameraGlideFraction());
  }
  if (block->SpecialEffect == 2 || block->SpecialEffect == 3) return 1;
  if (block->FadeFlipH) return block->FlipH ? CameraGlideFraction() : 1 - CameraGlideFraction();
  return block->FlipH ? 1.0f : 0.0f;
}

// Here f is the drawn size as a share of the screen height. Before the clone and win changes, val
// is multiplied by about 0.45 at f = 1 and about 0.67 at f = 0.05. The added 0.005 keeps the
// logarithm finite at f = 0, where the factor levels off near 0.85.
void Draw::ComputeBlockColor(const Block* block, float f, bool cloneFade, float& hue, float& sat, float& val) {
  if (!block->SubLevel) Log::Warning("this function should not be called with walls");
  hue = Frac(block->hue + hueOffset);
  sat = block->sat;
  val = block->val * (0.5f - 0.25f * Log20(f + 0.005f)) * 0.9f;
  if (block->IsSomeInfExitBlock) {
    val *= 0.55f;
  } else {
    // Clones come out paler than the exit block: at c = 1 the value gains 0.42 and the saturation
    // drops to 0.76 of itself. At c = 0 both stay as computed.
    float c = block->SubLevel ? cloneIntensity(block, cloneFade) : 0.0f;
    val += Util::Lerp(0, 0.42f, c);
    sat *= Util::Lerp(1, 0.76f, c);
  }
  if (World::Winning) val = Util::Lerp(val, 1.5f * val, World::WinAnimT);
}

// Uses the same size curve as ComputeBlockColor but doubles it, so a wall stands out against the
// floor of the level with the same hue. The win brightening is applied to the finished RGB
// channels here, not to the value before conversion.
Color Draw::ComputeWallColor(const Block* p, float f, bool cloneFade) {
  float hue = Frac(p->hue + hueOffset), sat = p->sat;
  float v = p->val * (0.5f - 0.25f * Log20(f + 0.005f));
  float value;
  if (p->IsSomeInfExitBlock) {
    value = v * 2 * 0.55f;
  } else {
    float c = p->SubLevel ? cloneIntensity(p, cloneFade) : 0.0f;
    value = v * 2 + Util::Lerp(0, 0.4f, c);
    sat *= Util::Lerp(1, 0.82f, c);
  }
  // Replaces all three components, so size, clone state and the block's own colour no longer
  // matter; only the win brightening below still acts.
  if (p->SokobanReferenceColors) {
    hue = 0.85f;
    sat = 0.7f;
    value = 1;
  }
  Color c = HSVToRGBGUI(hue, sat, value, 1);
  if (World::Winning) {
    float w = World::WinAnimT;
    c.r = Util::Lerp(c.r, 1.5f * c.r, w);
    c.g = Util::Lerp(c.g, 1.5f * c.g, w);
    c.b = Util::Lerp(c.b, 1.5f * c.b, w);
  }
  return c;
}

Color Draw::LineColor(const Block* b, bool active, float f) {
  // Log20 of zero would be minus infinity, so a vanishing size is raised to a tiny positive one
  // first.
  f = std::max(f, 1e-6f);
  float k = active ? 0.9f : 0.25f;
  // The floor of 0.4 keeps lines of very dark blocks from sinking to black. For example, val 0.5
  // at f = 1 gives 0.5 * 0.8 * 0.9 = 0.36 when active and 0.1 when not.
  float value = std::max(b->val, 0.4f) * (0.8f - 0.4f * Log20(f)) * k;
  float sat = active ? b->sat * 0.85f : b->sat;
  return HSVToRGBGUI(Frac(b->hue + hueOffset), sat, value, 1);
}

// A thirtieth of the shorter side, capped in proportion to the screen, and a whole number of
// pixels not below 1. With a shorter screen side of 1080 the cap is about 5.49: a 60 pixel block
// gets 2, a 300 pixel block would get 10 but gets 5, and with the doubled cap it does get 10.
float Draw::ComputeBorderThickness(float width, float height) {
  float a = std::min(width, height) / 30;
  float cap = 0.00508f * (float)std::min(screenWidth, screenHeight);
  if (hubBorderThicknessHack) cap *= 2;
  a = std::max(1.0f, std::min(a, cap));
  return std::max(1.0f, std::nearbyint(a));  // halves go to the even neighbour
}

float Draw::ComputeBorderThicknessBlock(float width, float height, const Block* block, float staticWidth,
                                        float staticHeight) {
  using A = Block::AnimType;
  bool drawnSize = !block->Moving || block->Anim == A::ENTER_EXIT || block->Anim == A::JUMP_IN ||
                   block->Anim == A::JUMP_OUT;
  // Bumps and squashes keep the line widths of the cell.
  return drawnSize ? ComputeBorderThickness(width, height) : ComputeBorderThickness(staticWidth, staticHeight);
}

// Paints from back to front: fill, gradient, grid, then the faint inner border. Only blocks with
// an interior are accepted; walls go through DrawWall, and the stronger outline is left to
// DrawBlockBorder.
void Draw::DrawBlock(const DrawTicket& t) {
  const Block* B = t.block;
  if (!B || !B->SubLevel) {
    Log::Warning("DrawBlock called with a block with SubLevel == null.");
    return;
  }
  const Level* L = B->SubLevel;
  const bool quick = DrawStyle == DS::QUICK_ANIM;
  float f = (float)((t.width + t.height) / 2 / screenHeight);
  float hue, sat, val;
  ComputeBlockColor(B, f, t.cloneFade, hue, sat, val);
  double left = t.x - t.width / 2, top = t.y - t.height / 2;
  // A box around an infinite zone is invisible: only its contents show.
  PaintRect(left, top, t.width, t.height, quick ? Textures::QuickAnimBlockTex : Textures::FullWhiteTex,
            HSVToRGBGUI(hue, sat, val, L->InfZone ? 0.0f : 1.0f));
  if (!quick) PaintRect(left, top, t.width, t.height, Textures::CenterGradientTex, blockGradientColor);
  // Leaves after the fill and gradient, so these blocks get no grid or inner border and are not
  // counted.
  if (receptionPerformanceHack && B->OuterLevel && B->OuterLevel->hubAreaName == "Area_Index") return;

  if (Prefs::Grid && (L->width > 1 || L->height > 1)) {
    // Line width is taken from 0.6 of the average cell size, not from the block. A 600 pixel block
    // of 5 by 5 cells gives 72, so the lines are 72 / 30 = 2.4, rounded to 2 pixels.
    float g = (float)(0.6 * ((t.width + t.height) / 2 / ((L->width + L->height) / 2.0)));
    float th = ComputeBorderThickness(g, g);
    float c = cloneIntensity(B, t.cloneFade);
    Color lc = L->InfZone ? Color{1, 1, 1, 0.1f}
                          : HSVToRGBGUI(hue, sat, val * 0.65f - 0.075f + Util::Lerp(0, 0.075f, c), 1);
    // Counting starts at 1 because the outer edges belong to the borders; a level of n rows gets n
    // - 1 lines.
    for (int r = 1; r < L->height; ++r) PaintRect(left, top + t.height * r / L->height, t.width, th, Textures::FullWhiteTex, lc);
    for (int k = 1; k < L->width; ++k) PaintRect(left + t.width * k / L->width, top, th, t.height, Textures::FullWhiteTex, lc);
  }

  if (!quick || L->InfZone) {
    float th = ComputeBorderThicknessBlock((float)t.width, (float)t.height, B, (float)t.staticWidth,
                                           (float)t.staticHeight);
    Color tint = WithAlpha(B->borderColor, 0.12f);
    // A block on its button gets a brighter white border, except the outermost block in the grid
    // style. The next line comes last so that an infinite zone gets white in any case, its fill
    // being invisible.
    if (CoveringButton(B) && !(DrawStyle == DS::GRID && t.depth == 0)) tint = {1, 1, 1, 0.2f};
    if (L->InfZone) tint = {1, 1, 1, 0.2f};
    double right = left + t.width, bottom = top + t.height;
    if (!L->leftWall) PaintRect(left, top, th, t.height, Textures::FullWhiteTex, tint);
    if (!L->rightWall) PaintRect(right - th, top, th, t.height, Textures::FullWhiteTex, tint);
    // The horizontal strips are shortened by th at both ends. The tint is translucent, so corners
    // painted by two strips would show up stronger.
    if (!L->upWall) PaintRect(left + th, top, t.width - 2 * th, th, Textures::FullWhiteTex, tint);
    if (!L->downWall) PaintRect(left + th, bottom - th, t.width - 2 * th, th, Textures::FullWhiteTex, tint);
  }
  numDrawBlockCalls += 1;
}

// Here x and y are the centre of the wall. Since w and h are changed at the start, the counting
// swell enlarges the tile and also the numbers on it, while the centre stays put.
void Draw::DrawWall(float x, float y, float w, float h, const Block* block, bool wallFlipH, Color color) {
  if (block->CountingScaleT != 0) {
    float s = Util::Lerp(1, 1.5f, Util::QuadIn(block->CountingScaleT));
    w *= s;
    h *= s;
  }
  const bool quick = DrawStyle == DS::QUICK_ANIM;
  // Clamped because the index goes straight into the tile tables and the quad table below.
  int n = std::clamp(wallFlipH ? block->WallTileIndexFlipH : block->WallTileIndex, 0, 47);
  int tex = wallFlipH ? Textures::WallTilesFlip[(size_t)n] : Textures::WallTiles[(size_t)n];
  if (quick) {
    bool filled = block->OuterLevel && block->OuterLevel->FilledWithWalls;
    tex = filled ? Textures::QuickAnimBlockTex : Textures::FullWhiteTex;
    color = Scaled(color, 0.8f);
  }
  // A length of zero counts as a finished animation and avoids dividing by zero.
  float unlockT = block->UnlockingLength > 0 ? block->UnlockingT / block->UnlockingLength : 1.0f;
  if (block->Unlocking) color = Scaled(color, Util::Lerp(1, 1.65f, unlockT));

  if ((w < 256 && h < 256) || quick) {
    PaintCentered(x, y, w, h, tex, color);
  } else {
    // Large walls are drawn from quarter pictures so their corners stay crisp.
    const Autotile::Quad& q = Autotile::quads[(size_t)n];
    const auto& big = wallFlipH ? Textures::WallBigFlip : Textures::WallBig;
    // The quad entries are clamped to the size of the picture list, so the lookup stays inside it
    // as long as the list is not empty.
    auto pick = [&](int k) { return big[(size_t)std::clamp(k, 0, (int)big.size() - 1)]; };
    // The four quarters meet at the centre. A 300 wide wall centred at 400 has l = 250 and hw =
    // 150, so the left half ends at 400 where the right half begins.
    double l = x - w / 2.0, t = y - h / 2.0, hw = w / 2.0, hh = h / 2.0;
    PaintRect(l, t, hw, hh, pick(q.TL), color);
    PaintRect(x, t, hw, hh, pick(q.TR), color);
    PaintRect(l, y, hw, hh, pick(q.BL), color);
    PaintRect(x, y, hw, hh, pick(q.BR), color);
  }

  if (block->numRequired != 0 && block->OuterLevel) {
    const Level* L = block->OuterLevel;
    const Block* exit = L->GetExitBlock();
    // The numbers take their colour from the level's exit block, so without one they are left out.
    if (!exit) return;
    // Multiplying the cell by the level's dimensions recovers the drawn size of the whole level:
    // 100 pixel cells in a 5 by 5 level make 500. LineColor thus gets the size of the level, not
    // of the single wall.
    Color c = Scaled(LineColor(exit, false, (w * L->width + h * L->height) / 2 / screenHeight), 1.25f);
    if (block->Unlocking) c = Scaled(c, Util::Lerp(1.5f, 6, unlockT));
    int size = (int)(0.42f * h);
    // While the count is running, the newest gains are held back: with 7 solved and a delta of 1
    // it shows 6 until Counting ends.
    int shown = block->numSolved - (block->Counting ? block->CountingDelta : 0);
    Color text{c.r, c.g, c.b, 1};
    // The text box is twice the wall's size and centred on it, so long numbers have room beyond
    // the tile. Only the shift of 0.26 h, up here and down for the second number, separates the
    // two around the bar.
    SetDrawRect(x - w, y - h - 0.26 * h, 2 * w, 2 * h);
    DrawText(std::to_string(shown), text, TextAnchor::MiddleCenter, size, SquareFont::Main);
    SetDrawRect(x - w, y - h + 0.26 * h, 2 * w, 2 * h);
    DrawText(std::to_string(block->numRequired), text, TextAnchor::MiddleCenter, size, SquareFont::Main);
    PaintCentered(x, y, 0.6 * w, 0.05 * h, Textures::FullWhiteTex, Color{c.r / 2, c.g / 2, c.b / 2, 1});
  }
}

void Draw::DrawBlockShadow(float cx, float cy, float w, float h, const Block* block, bool flipH, float staticWidth,
                           float staticHeight) {
  const Level* L = block->OuterLevel;
  // In a level of a single cell there is no neighbouring cell for a shadow to fall on.
  if (!L || (L->width == 1 && L->height == 1) || DrawStyle == DS::QUICK_ANIM || block->Unlocking) return;
  float t = ComputeBorderThicknessBlock(w, h, block, staticWidth, staticHeight);
  // The usual offset is twice the line width, so at least 2 pixels; blocks under 13 pixels both
  // ways get 1.
  float s = (w < 13 && h < 13) ? 1 : 2 * t;
  float dx = flipH ? -s : s;
  // While the mirroring fades, the shadow slides across from the opposite side. With dx = 4 it
  // starts at -4, is 0 halfway and ends at 4; a zero length goes straight to the end.
  if (block->FadeFlipH) dx = Util::Lerp(-dx, dx, block->AnimLength > 0 ? block->AnimT / block->AnimLength : 1.0f);
  int tex = Textures::FullWhiteTex;
  // Walls cast the shape of their tile, blocks with an interior a full rectangle.
  if (!block->SubLevel) {
    int n = std::clamp(flipH ? block->WallTileIndexFlipH : block->WallTileIndex, 0, 47);
    tex = flipH ? Textures::WallTilesFlip[(size_t)n] : Textures::WallTiles[(size_t)n];
  }
  PaintRect(cx - w / 2 + dx, cy - h / 2 + s, w, h, tex, shadowColor);
}

// A wall in the middle of an ENTER_EXIT move does not count, so the outline is not drawn along a
// cell it is still passing into.
static bool HoldsSolidWall(const Level* L, int x, int y) {
  const Block* b = L->GetBlock(x, y);
  return b && !b->SubLevel && !(b->Moving && b->Anim == Block::AnimType::ENTER_EXIT);
}

// Draws the outline where the interior is closed: along whole sides flagged as walls, and along
// single edge cells that hold a wall. Open edges get no outline here. A pulsing block is the
// exception and gets all four sides.
void Draw::DrawBlockBorder(float cx, float cy, float w, float h, float staticWidth, float staticHeight,
                           const Block* block, bool flipH, int depth) {
  const Level* L = block->SubLevel;
  if (!L) return;
  Color color = block->borderColor;
  bool pulsing = block->IsSomeInfExitBlock ||
                 (World::LevelIsInfZone(block->OuterLevel) && !L->FilledWithWalls && block->SpecialEffect != 12);
  if (pulsing) {
    color = HSVToRGBGUI(0.15f, 1, Util::Lerp(0.65f, 1, Util::QuadOscillate((float)Time::time * 0.3f)), 1);
  } else {
    // The tests run from weakest to strongest, each overwriting the colour before it, so red for a
    // locked block wins over white. In the hub a covered button turns white only once
    // ButtonsSatisfied is set.
    if (CoveringButton(block) && (!World::InHub() || World::ButtonsSatisfied) &&
        !(DrawStyle == DS::GRID && depth == 0))
      color = {1, 1, 1, 1};
    // The white outline waits while this very level is being celebrated.
    bool celebrating = World::celebration && World::celebrationLevel == L;
    if (L->hubShortcutWon && !celebrating) {
      color = {1, 1, 1, 1};
      hubBorderThicknessHack = true;
    }
    if (block->Locked) color = {1, 0, 0, 1};
    if (DrawStyle == DS::QUICK_ANIM) {
      // The flag may have been raised just above, so this early exit has to lower it too, or the
      // next block measured would get the doubled cap.
      hubBorderThicknessHack = false;
      return;
    }
  }
  float t = ComputeBorderThicknessBlock(w, h, block, staticWidth, staticHeight);
  hubBorderThicknessHack = false;
  const int tex = Textures::FullWhiteTex;
  double Lx = cx - w / 2.0, T = cy - h / 2.0, xr = Lx + w - t;
  // In a mirrored view the level's left wall appears on the right, so the two x positions are
  // swapped once here and the code below can speak of the level's own sides.
  double leftX = flipH ? xr : Lx, rightX = flipH ? Lx : xr;
  if (pulsing) {
    PaintRect(leftX, T, t, h, tex, color);
    PaintRect(rightX, T, t, h, tex, color);
    PaintRect(Lx, T, w, t, tex, color);
    PaintRect(Lx, T + h - t, w, t, tex, color);
    return;
  }
  const int W = L->width, H = L->height;
  bool perfCase = receptionPerformanceHack && block->OuterLevel && block->OuterLevel->hubAreaName == "Area_Index";
  // Treating top and bottom as full walls draws each as one strip in place of a strip per cell.
  bool topFull = L->upWall || perfCase, bottomFull = L->downWall || perfCase;
  // Where the interior's edge cells hold walls, the outline follows them cell by cell.
  double rowH = h / H, colW = w / W;
  for (int j = 0; j < H; ++j) {
    // Level rows count upwards while the screen counts downwards. With H = 5 and a height of 500,
    // row 0 starts at T + 400 and row 4 at T.
    double rowTop = T + rowH * (H - 1 - j);
    if (!L->leftWall && HoldsSolidWall(L, 0, j)) PaintRect(leftX, rowTop, t, rowH, tex, color);
    if (!L->rightWall && HoldsSolidWall(L, W - 1, j)) PaintRect(rightX, rowTop, t, rowH, tex, color);
  }
  for (int i = 0; i < W; ++i) {
    double colLeft = Lx + colW * (flipH ? W - 1 - i : i);
    if (!topFull && HoldsSolidWall(L, i, H - 1)) PaintRect(colLeft, T, colW, t, tex, color);
    if (!bottomFull && HoldsSolidWall(L, i, 0)) PaintRect(colLeft, T + h - t, colW, t, tex, color);
  }
  bool won = L->hubShortcutWon;
  if (L->leftWall || won) PaintRect(leftX, T, t, h, tex, color);
  if (L->rightWall || won) PaintRect(rightX, T, t, h, tex, color);
  if (topFull || won) PaintRect(Lx, T, w, t, tex, color);
  if (bottomFull || won) PaintRect(Lx, T + h - t, w, t, tex, color);
}

void Draw::DrawInfEffect(float cx, float cy, float w, float h, const Block* block, bool cloneFade) {
  float f = (w + h) / 2 / screenHeight;
  // Opacity is 0.22 when the block fills half the screen height, rises to about 0.52 for tiny
  // blocks and reaches zero near f = 1.16.
  float alpha = 0.22f - std::log10(f + 0.5f);
  if (cloneFade) alpha *= 1 - CameraGlideFraction();
  Color tint{1, 1, 1, alpha};
  int tex, n;
  if (block->IsSomeInfEnterBlock) {
    tex = Textures::InfParticleOutlineTex;
    // From here n is one less than the number of symbols drawn. For an exit it is the block's
    // place in infExitBlocks, so the first exit shows one symbol; a block not in the list stays at
    // -1 and ends in the warning.
    n = block->SomeInfEnterNum;
  } else {
    tex = Textures::InfParticleTex;
    n = -1;
    if (block->SubLevel) {
      const auto& list = block->SubLevel->infExitBlocks;
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == block) {
          n = (int)i;
          break;
        }
    }
  }
  if (n + 1 <= 0) {
    Log::Warning("numSymbols was <0: " + std::to_string(n + 1) + " this should not happen.");
    return;
  }
  if (n == 0) {
    PaintCentered(cx, cy, 0.9 * w, 0.9 * h, tex, tint);
    return;
  }
  // Spreads n + 1 symbols evenly about cy. For n = 1 and h = 90: b = 3, u = 30, gap = 10, so the
  // first centre lies at cy - 20 and the next, 40 further, at cy + 20. Each picture is drawn at
  // 1.8 times its slot.
  double b = n + 2, u = h / b, gap = (h - u * (n + 1)) / b;
  double y = cy - (u / 2 + gap / 2) * n;
  for (int k = 0; k <= n; ++k, y += u + gap) PaintCentered(cx, y, w * 1.8 / b, 1.8 * u, tex, tint);
}

void Draw::DrawFlipShine(float xc, float yc, float w, float h, const Block* block, bool flipH, bool cloneFade,
                         int depth) {
  if ((block->SubLevel && block->SubLevel->FilledWithWalls) || (DrawStyle == DS::GRID && depth == 0)) return;
  float f = (w + h) / 2 / screenHeight;
  // The size term is capped at 0.22, which applies below about f = 0.41. A block that is not
  // mirrored has flipIntensity 0, so its shine is fully transparent.
  float alpha = std::min(0.18f - std::log10(f + 0.5f), 0.22f) * flipIntensity(block, cloneFade);
  float left = xc - w / 2, top = yc - h / 2;
  // The band is placed by its centre, which starts and ends on the block's edges, so without the
  // clip part of it would spill outside.
  EnableClampAndStack(left, top, w, h);
  // One cycle is 1.3 long: the sweep takes the first 1.0 and the rest is pause. At half speed that
  // is 2 units of MiscAnimT moving and 0.6 waiting. fmod keeps the sign of its input, hence the
  // correction for negatives.
  float p = std::fmod(block->MiscAnimT * 0.5f, 1.3f);
  if (p < 0) p += 1.3f;
  if (p >= 1) return;  // the pause between two sweeps
  if (flipH || block->SpecialEffect == 3) p = 1 - p;
  // Rises to 1 at the middle of the sweep and falls back, so the band swells from nothing to 0.4
  // of the width and shrinks again; at p = 0.25 it is 0.1 of the width.
  float q = p < 0.5f ? 2 * p : 2 - 2 * p;
  double band = 0.4 * w * q * q;
  double centerX = Util::LerpDouble(left, left + w, Util::QuadInOut(Util::QuadInOut(p)));
  PaintRect(centerX - band / 2, top, band, h, Textures::FullWhiteTex, Color{1, 1, 1, alpha});
}

// Draws either a player's face, with blinking eyes and a mouth chosen by PlayerOrder, or just the
// pair of eyes of a possessable block. Both share the opacity e worked out first.
void Draw::DrawFace(float cx, float cy, float w, float h, const Block* block, bool facePhantom, bool flipH,
                    bool cloneFade) {
  if (DrawStyle == DS::QUICK_ANIM) return;
  const bool playerFace = facePhantom || block->DrawIsPlayer;
  float f = (w + h) / 2 / screenHeight;
  // Both curves below start near 0.32 for tiny blocks. On solid ones the face hardly fades, to
  // about 0.30 at f = 1; on blocks with a visible interior it drops to about 0.10 there and is
  // gone near f = 1.66.
  bool solid = !block->SubLevel || block->SubLevel->FilledWithWalls;
  // Faces fade as blocks grow on the screen.
  float e = solid ? 1.5f - std::log10(f + 15) : 0.5f - std::log10(f + 1.5f);
  // During a STILL animation the possession eyes fade out on a block that is the player and fade
  // in on others, unless the hub transition flag asks for a fade in.
  if (!playerFace && block->Moving && block->Anim == Block::AnimType::STILL) {
    float k = block->AnimLength > 0 ? block->AnimT / block->AnimLength : 1.0f;
    e *= (block->IsPlayer && !block->HubTransitionEyesJumpingIn) ? 1 - k : k;
  }
  if (cloneFade) {
    const Block* exit = block->SubLevel ? block->SubLevel->GetExitBlock() : nullptr;
    float a = (block->Possessable || block->IsPlayer) ? 1.0f : 0.0f;
    float b = exit && (exit->Possessable || exit->IsPlayer) ? 1.0f : 0.0f;
    e *= Util::Lerp(a, b, CameraGlideFraction());
  }
  if (e < 0) return;

  const bool small = w < 50;
  int eye;
  double ew = 0.2 * w, eh = 0.2 * h;
  if (playerFace) {
    // The eyes are shut for one step in 26, about 0.14 out of every 3.65 units of FaceAnimT,
    // starting at 0. With eye movement disabled, only that first blink remains.
    bool blink = (int)std::floor(block->FaceAnimT * 7.12f) % 26 == 0;
    if (Prefs::DisableEyeMovement && block->FaceAnimT > 1) blink = false;
    if (blink) {
      eye = small ? Textures::EyeClosedSmall : Textures::EyeClosed;
      ew *= 1.05;
      eh *= 0.95;
    } else {
      eye = small ? Textures::EyeOpenSmall : Textures::EyeOpen;
    }
  } else {
    eye = small ? Textures::PossessEyeSmall : Textures::PossessEye;
  }
  Color tint{0, 0, 0, e};
  // The white version is made stronger than e: 0.3 becomes 1 - 0.7 * 0.7 = 0.51.
  if (infPossessableHack) tint = {1, 1, 1, 1 - (1 - e) * (1 - e)};

  float r = block->eyeXOffset;
  double lx, rx, ey;
  if (block->IsPlayer && !playerFace) {
    lx = -0.25;
    rx = 0.25;
    ey = -0.05;
  } else {
    // The eye trailing the gaze moves 1.5 times as far, which draws the pair together. Looking
    // right with r = 0.1 puts the eyes at -0.10 and 0.35, a gap of 0.45 in place of 0.5.
    lx = (r > 0 ? 1.5 * r : r) - 0.25;
    rx = (r < 0 ? 1.5 * r : r) + 0.25;
    ey = 1.5 * block->eyeYOffset - 0.05;
  }
  if (flipH) {
    lx = -lx;
    rx = -rx;
  }
  PaintCentered(cx + lx * w, cy + ey * h, ew, eh, eye, tint);
  PaintCentered(cx + rx * w, cy + ey * h, ew, eh, eye, tint);
  if (!playerFace) return;

  double E = 1.5 * block->eyeXOffset, F = flipH ? -E : E, G = 1.5 * block->eyeYOffset;
  // A leftward gaze and a mirrored view each call for the mirrored picture, and together they
  // cancel out. The test uses the offset the eyes are heading for, not the current one.
  bool twin = flipH != (block->eyeXOffsetTo < 0);
  int tex;
  double mx = F, my = G + 0.15, mw = 0.25 * w, mh = 0.25 * h;
  int order = block->PlayerOrder;
  if (order <= 0) {
    if (!World::smile) return;
    tex = (flipH != (block->eyeXOffsetTo <= 0)) ? Textures::SmileMouthFlip : Textures::SmileMouth;
    mw = 0.27 * w;
    // With <= a gaze straight ahead counts as leftward, unlike the test for twin.
    mh = 0.27 * h;
  } else if (order == 1) {
    tex = twin ? Textures::FrownyMouthFlip : Textures::FrownyMouth;
    mx = E - 0.01;
  } else if (order == 2) {
    tex = Textures::FullWhiteTex;
    mx = E;
    my = G + 0.17;
    mw = 0.2666 * w;
    mh = 0.05 * h;
  } else if (order == 3) {
    tex = twin ? Textures::VMouthFlip : Textures::VMouth;
  } else if (order == 4) {
    tex = twin ? Textures::MehMouthFlip : Textures::MehMouth;
    mx = block->eyeXOffset;
    my = G + 0.17;
  } else if (order == 5) {
    tex = twin ? Textures::OpenMouthFlip : Textures::OpenMouth;
  } else {
    tex = twin ? Textures::SquareMouthFlip : Textures::SquareMouth;
  }
  PaintCentered(cx + mx * w, cy + my * h, mw, mh, tex, tint);
}

void Draw::DrawGlyphs(const DrawTicket& t) {
  const Level* L = t.block->SubLevel;
  if (!L || L->width <= 0 || L->height <= 0) return;
  double cw = t.width / L->width, ch = t.height / L->height;
  double left = t.x - t.width / 2, top = t.y - t.height / 2;
  // The signs are stacked down the level's first column, which lies at the right edge in a
  // mirrored view.
  int column = t.flipH ? L->width - 1 : 0;
  int row = 0;
  auto glyph = [&](int tex) {
    // Once the rows are used up, further signs are dropped so none is drawn below the block.
    if (row >= L->height) return;
    PaintCentered(left + cw * (column + 0.5), top + ch * (row + 0.5), 0.75 * cw, 0.75 * ch, tex, Color{0, 0, 0, 0.35f});
    row += 1;
  };
  if (World::showAttemptOrder && row < L->height) {
    // The order itself: the first attempt large on top, the others small beneath it, left
    // to right in the order they are tried.
    auto icon = [](World::Attempt a) {
      switch (a) {
        case World::Attempt::Push: return Textures::AttemptPush;
        case World::Attempt::Enter: return Textures::AttemptEnter;
        case World::Attempt::Eat: return Textures::AttemptEat;
        default: return Textures::AttemptPossess;
      }
    };
    const auto& order = World::attemptOrder;
    double x0 = left + cw * column, y0 = top + ch * row;
    Color tint{0, 0, 0, 0.35f};
    if (order.empty()) {
      PaintCentered(x0 + cw / 2, y0 + ch / 2, 0.75 * cw, 0.75 * ch, Textures::Order, tint);
    } else {
      auto at = [&](double u) { return x0 + cw * u; };  // read left to right, mirrored view or not
      PaintCentered(at(0.5), y0 + ch * 0.34, 0.5 * cw, 0.5 * ch, icon(order[0]), tint);
      size_t rest = order.size() - 1;
      // The small icons share at most 0.84 of the cell, each no wider than 0.3. Three get 0.28
      // each, centred at 0.22, 0.5 and 0.78; two get 0.3, centred at 0.35 and 0.65. With none left
      // the zero avoids a division by zero.
      double size = rest ? std::min(0.3, 0.84 / (double)rest) : 0;
      for (size_t i = 1; i < order.size(); ++i) {
        double u = 0.5 + ((double)i - 1 - (double)(rest - 1) / 2) * size;
        PaintCentered(at(u), y0 + ch * 0.77, 0.9 * size * cw, 0.9 * size * ch, icon(order[i]), tint);
      }
    }
    row += 1;
  }
  if (World::shedEnabled) glyph(Textures::Shed);
  if (World::innerPushEnabled) glyph(Textures::InnerPush);
}
