// The text style: every level of the world side by side as text, one fixed-width
// character per cell. Walls are "#", empty floor ".", a box shows the index character of
// the level inside it, and floors their own symbols; clones are drawn inverted.

#include <algorithm>
#include <cmath>

#include "core/Util.h"
#include "core/World.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/PauseMenu.h"

// Paints one frame of the text view. DrawTUI stores the levels to show in tuiLevels, TUILayout
// finds the largest font and the row limit that fit the area, and TUIDrawLevel then writes each
// level with the characters and colours TUICell chooses. A level's index character comes from its
// place in tuiLevels, so that list is filled before any cell is drawn and dropped at the end of
// the frame. FlatStyleArea supplies the area, and CycleDrawStyle steps between drawing styles.
std::vector<Level*> Draw::tuiLevels;
bool Draw::tuiLevelsSet = false;
Color Draw::flashingPortalTUIColor{0.3f, 0.3f, 0.3f, 1};

namespace {
// Gives -1 both when no list is set and when the level isn't in it.
int ListIndex(const Level* level) {
  if (!Draw::tuiLevelsSet) return -1;
  for (size_t i = 0; i < Draw::tuiLevels.size(); ++i)
    if (Draw::tuiLevels[i] == level) return (int)i;
  return -1;
}

bool Listed(const Level* level) { return level && ListIndex(level) >= 0; }

void PaintScreen(Color tint) {
  Draw::SetDrawRect(0, 0, Draw::screenWidth, Draw::screenHeight);
  Draw::DrawTexture(Textures::FullWhiteTex, tint);
}

bool IsInfExitOf(const Block* b, const Level* L) {
  for (const Block* e : L->infExitBlocks)
    if (e == b) return true;
  return false;
}
}  // namespace

std::string Draw::levelChar(const Level* level) {
  // Tested before the list, so an infinite zone shows "i" even when it has a place there.
  if (World::LevelIsInfZone(level)) return "i";
  int k = ListIndex(level);
  if (k < 0) return "b";
  const std::string chars = indexCharacters;
  return std::string(1, k < (int)chars.size() ? chars[(size_t)k] : indexCharacterOverflow);
}

Color Draw::TUILevelColor(const Level* level) {
  const Block* exit = level ? level->GetExitBlock() : nullptr;
  if (!exit) return whiteColor;
  float v = exit->val;
  if (World::Winning) v = Util::Lerp(v, 1.5f * v, World::WinAnimT);
  Color c = HSVToRGBGUI(exit->hue, exit->sat, v, 1);
  // Doubling can push a component above 1: 0.8 becomes 1.6. TUIDrawLevel halves it again for the
  // background of inverted cells.
  return {c.r * 2, c.g * 2, c.b * 2, 1};
}

void Draw::TUICell(const Level* L, int x, int y, char& ch, Color& color, bool& inverted) {
  const bool colored = DrawStyle == DS::TUI_COLOR;
  const Color levelColor = colored ? TUILevelColor(L) : whiteColor;
  inverted = false;
  const Block* b = L->GetBlock(x, y);
  if (!b) {
    ch = '.';
    color = levelColor;
    const Floor* f = L->GetFloor(x, y);
    if (!f) return;
    switch (f->Type) {
      case Floor::FloorType::Button: ch = '_'; color = whiteColor; break;
      case Floor::FloorType::PlayerButton: ch = '='; color = whiteColor; break;
      case Floor::FloorType::LevelPortal:
        ch = 'O';
        color = !f->Unlocked ? lockedPortalTUIColor : (f->Won ? whiteColor : flashingPortalTUIColor);
        break;
      case Floor::FloorType::Info: ch = 'i'; color = whiteColor; break;
      case Floor::FloorType::BreakFloor: ch = '['; color = whiteColor; break;
      case Floor::FloorType::FastTravel: ch = 'v'; color = whiteColor; break;
      default: break;
    }
    return;
  }
  // A block hides the floor under it, and one without a level inside is a wall.
  if (!b->SubLevel) {
    ch = '#';
    color = levelColor;
    return;
  }
  const Level* S = b->SubLevel;
  const bool listed = Listed(S);
  ch = listed ? levelChar(S)[0] : (b->IsPlayer ? 'p' : 'b');
  color = levelColor;
  if (colored) color = CoveringButton(b) ? whiteColor : TUILevelColor(S);
  // Four steps, each lasting 0.5 of tuiAnimT; step 0 shows the plain character and the others may
  // swap in a hint. At 1.6, floor(3.2) gives step 3. The added 4 keeps negative times in range:
  // -0.3 gives -1, then 3.
  const int step = ((int)std::floor(tuiAnimT * 2) % 4 + 4) % 4;
  if (step == 3 && b->FlipH && listed) ch = '/';
  if (step == 2 && listed && (b->IsSomeInfEnterBlock || IsInfExitOf(b, S))) ch = 'i';
  if (step == 1 && b->Possessable && !b->IsPlayer) ch = ':';
  inverted = S->GetExitBlock() != b;
}

void Draw::TUIDrawLevel(Level* L, float leftX, float topY, int fontSize) {
  if (!L || fontSize <= 0) return;
  const float cw = cellYToX * (float)fontSize, lh = cellYToH * (float)fontSize;
  const int W = L->width, H = L->height;
  char text[2] = {0, 0};
  auto write = [&](int column, int line, char ch, Color color) {
    text[0] = ch;
    SetDrawRect(leftX + cw * (float)column, topY + lh * (float)(line - 1), cw, 2 * lh);
    DrawText(text, color, TextAnchor::LowerCenter, fontSize, SquareFont::FixedWidth);
  };
  for (int i = 0; i < W; ++i) {
    for (int j = 0; j < H; ++j) {
      char ch;
      Color color;
      bool inverted;
      TUICell(L, i, j, ch, color, inverted);
      int column = i + 2, line = H - 1 - j;
      if (inverted) {
        SetDrawRect(leftX + cw * (float)column, topY + lh * (float)line, cw, lh);
        DrawTexture(Textures::FullWhiteTex, Color{color.r / 2, color.g / 2, color.b / 2, color.a / 2});
        color = {0, 0, 0, 1};
      }
      write(column, line, ch, color);
    }
  }
  Color own = DrawStyle == DS::TUI_COLOR ? TUILevelColor(L) : whiteColor;
  write(0, H / 2, levelChar(L)[0], own);
}

// Tries every row limit from all levels on one row down to 1. Each level takes its width plus 3
// columns and its height plus 1 line, and the last gap is not counted. Two 5 by 5 levels give N
// 16: limits 16 to 9 make one row of 15 columns by 5 lines, 8 and below make two rows, 7 by 11.
void Draw::TUILayout(const std::vector<Level*>& levels, float areaW, float areaH, int& fontSize, int& rowLimit,
                     int& columns, int& lines) {
  fontSize = 0;
  rowLimit = 0;
  columns = lines = 0;
  long N = 0;
  for (const Level* l : levels) N += l->width + 3;
  if (levels.empty() || N < 1) return;
  for (long n = N; n >= 1; --n) {
    long u = 0, rowTop = 0, rowTall = 0, o = 0, r = 0;
    for (const Level* l : levels) {
      long w = l->width, h = l->height;
      o = std::max(o, u + w + 2);
      rowTall = std::max(rowTall, h + 1);
      if (w + u + 3 >= n) {
        r = std::max(r, rowTop + rowTall);
        rowTop += rowTall;
        rowTall = 0;
        u = 0;
      } else {
        u += w + 3;
      }
    }
    if (rowTall > 0) r = std::max(r, rowTop + rowTall);
    r -= 1;
    if (o < 1 || r < 1) continue;
    int best = -1;
    // E is the size that fills the height and F the one that fills the width; each counts only if
    // the other direction fits too.
    int E = (int)std::floor(areaH / (float)r);
    if (cellYToX * (float)o * (float)E <= areaW) best = E;
    int F = (int)(std::floor(areaW / (float)o) / cellYToX);
    if ((float)r * (float)F <= areaH) best = std::max(best, F);
    // On a tie the later, smaller row limit wins.
    if (best >= 0 && best >= fontSize) {
      fontSize = best;
      rowLimit = (int)n;
      columns = (int)o;
      lines = (int)r;
    }
  }
}

void Draw::DrawTUI() {
  float x = Util::Lerp(0.3f, 0.95f, Util::QuadOscillate(tuiAnimT * 0.5f));
  flashingPortalTUIColor = {x, x, x, 1};
  // Painted before the levels so it lies behind them; the pause tint comes after and covers them.
  if (World::Winning) PaintScreen(Color{1, 1, 1, Util::Lerp(0, 0.07f, World::WinAnimT)});

  tuiLevels = ComputeTUILevels();
  tuiLevelsSet = true;

  double cx = 0, cy = 0, aw = 0, ah = 0;
  FlatStyleArea(World::InHub() ? 1.0 : 0.75, cx, cy, aw, ah);
  int s = 0, n = 0, o = 0, r = 0;
  TUILayout(tuiLevels, (float)aw, (float)ah, s, n, o, r);
  if (s > 0) {
    const float cw = cellYToX * (float)s;
    const float left = (float)cx - cw * (float)o / 2, top = (float)cy - (float)s * (float)r / 2;
    int u = 0, rowTop = 0, rowTall = 0;
    for (Level* l : tuiLevels) {
      TUIDrawLevel(l, left + cw * (float)u, top + (float)s * (float)rowTop, s);
      rowTall = std::max(rowTall, l->height + 1);
      // Must stay the same test as in TUILayout, or the rows would no longer match the measured
      // columns and lines.
      if (l->width + u + 3 >= n) {
        rowTop += rowTall;
        rowTall = 0;
        u = 0;
      } else {
        u += l->width + 3;
      }
    }
  }

  if (World::State == World::WS::Paused) PaintScreen(Color{0, 0, 0, 0.32f});
  tuiLevels.clear();
  tuiLevelsSet = false;
}

// Gives a centred share of the screen, which slides toward a square beside the pause menu as K
// goes from 0 to 1. A 1600 by 900 screen at share 0.75 gives 1200 by 675; with a pause fraction of
// 0.5 it ends as a 450 square.
void Draw::FlatStyleArea(double share, double& centerX, double& centerY, double& width, double& height) {
  const double sw = screenWidth, sh = screenHeight;
  centerX = sw / 2;
  centerY = sh / 2;
  width = share * sw;
  height = share * sh;
  if (World::State != World::WS::Paused || PauseMenu::Menu == PauseMenu::M::LanguageStartup) return;
  const float K = Util::QuadOut(Util::QuadOut(Util::QuadOut(PauseMenu::zoomT)));
  const double side = GetFocusFractPause() * std::min(sw, sh);
  centerX = Util::Lerp((float)centerX, (float)(sw / 2 + PauseMenu::GetControlsOffset()), K);
  centerY = Util::LerpDouble(centerY, PauseSceneCenterY(), K);
  width = Util::Lerp((float)width, (float)side, K);
  height = Util::Lerp((float)height, (float)side, K);
}

void Draw::CycleDrawStyle() {
  switch (DrawStyle) {
    case DS::NORMAL: DrawStyle = DS::GRID; break;
    case DS::GRID: DrawStyle = DS::TUI_COLOR; break;
    case DS::TUI_COLOR:
      // rfind from position 0 can match only at the start, so this is a prefix test. Other levels
      // skip QUICK_ANIM.
      DrawStyle = World::currentLevelName.rfind("oldstyle_", 0) == 0 ? DS::QUICK_ANIM : DS::NORMAL;
      break;
    case DS::QUICK_ANIM:
      DrawStyle = DS::NORMAL;
      ResetCameraOffset();
      break;
    default: break;
  }
}
