// Floor items under the blocks: buttons, player buttons, portals with their thumbnails,
// markers, shadows and unlock lines, info signs, the hub's symbols, area names and the
// inspect highlight. Sizes are relative to the cell, so floors look alike at every depth.

#include <algorithm>
#include <cmath>

#include "core/Util.h"
#include "core/World.h"
#include "extras/Break.h"
#include "hub/Hub.h"
#include "hub/FastTravel.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"

// DrawPortal tints the thumbnail with one of these two. Both have the same alpha, so an open and a
// locked portal differ in brightness alone.
const Color Draw::wonPortalColor{0.5f, 0.5f, 0.5f, 0.5f};
const Color Draw::lockedPortalColor{0.08f, 0.08f, 0.08f, 0.5f};
int Draw::numPortalTexLoaded = 0;

// Rounds down rather than toward zero, so a negative hue wraps too: -0.25 gives 0.75.
static float Frac(float x) { return x - std::floor(x); }
// Alpha is kept and nothing is clamped, so a channel of 0.8 scaled by 1.75 leaves here as 1.4.
static Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// x and y are the top left corner. The rectangle has to be set first, since DrawTexture is given
// only a texture and a tint.
static void PaintRect(double x, double y, double w, double h, int texture, Color tint) {
  Draw::SetDrawRect(x, y, w, h);
  Draw::DrawTexture(texture, tint);
}

static void PaintCentered(double cx, double cy, double w, double h, int texture, Color tint) {
  PaintRect(cx - w / 2, cy - h / 2, w, h, texture, tint);
}

// Button frame lines: a hairline stays one pixel wide instead of vanishing or blurring.
static float FrameLine(float v) {
  // At w = 6 the line would be 0.435 pixels and round to 0; here it becomes 1. At 0.2 or below it
  // does round to 0, and DrawButton then leaves out the frame.
  if (v > 0.2f && v <= 1) return 1;
  return std::nearbyint(v);
}

// The floor may be null only in the QUICK_ANIM style, which returns before reading it. For the
// tint infoButton wins over playerButton; for the picture it is the other way round.
void Draw::DrawButton(float cx, float cy, float w, float h, const Floor* floor, bool playerButton, bool infoButton,
                      Color infoColor) {
  if (DrawStyle == DS::QUICK_ANIM) {
    PaintCentered(cx, cy, w, h, playerButton ? Textures::QuickAnimPlayerButtonTex : Textures::QuickAnimButtonTex,
                  neutralColor);
    return;
  }
  const Level* L = floor->OuterLevel;
  // Without an outer level or an exit block, the button keeps the neutral tint unless it is an
  // info button.
  const Block* exit = L ? L->GetExitBlock() : nullptr;
  Color tint = neutralColor;
  if (infoButton) {
    tint = floor->hundredPercent ? Scaled(infoColor, 1.75f) : infoColor;
  } else if (exit) {
    if (playerButton && World::InHub() && !World::ButtonsSatisfied) {
      // The last argument is the level's mean drawn size as a share of the screen height: 9 by 9
      // cells of 60 pixels on a 1080 pixel screen give 0.5.
      tint = LineColor(exit, false, (L->width * w + L->height * h) / 2 / screenHeight);
    } else {
      // Player buttons look at ButtonsSatisfied and the others at FinishesSatisfied, so a button
      // pulses once the other kind is done and otherwise holds a steady 0.6.
      bool otherDone = playerButton ? World::ButtonsSatisfied : World::FinishesSatisfied;
      float g = otherDone ? Util::Lerp(0.2f, 0.6f, Util::QuadOscillate(floor->AnimT + 0.5f)) : 0.6f;
      tint = HSVToRGBGUI(Frac(exit->hue + hueOffset), exit->sat * 0.75f, 1, g);
    }
  }
  float tx = FrameLine(w * 0.0725f), ty = FrameLine(h * 0.0725f);
  float ix = w * 0.0664f, iy = h * 0.0664f;
  float L0 = cx - w / 2, T0 = cy - h / 2;
  const int white = Textures::FullWhiteTex;
  if (tx > 0 && ty > 0) {
    PaintRect(L0 + ix, T0 + iy, w - 2 * ix, ty, white, tint);
    PaintRect(L0 + ix, T0 + h - iy - ty, w - 2 * ix, ty, white, tint);
    // The side bars start below the top bar and end above the bottom one. Overlapping corners
    // would be blended twice and stand out, as the tint can be translucent.
    PaintRect(L0 + ix, T0 + iy + ty, tx, h - 2 * iy - 2 * ty, white, tint);
    PaintRect(L0 + w - ix - tx, T0 + iy + ty, tx, h - 2 * iy - 2 * ty, white, tint);
  }
  if (playerButton)
    PaintCentered(cx, cy, w, h, w <= 200 ? Textures::PlayerButtonOnlyEyesSmallTex : Textures::PlayerButtonOnlyEyesTex,
                  tint);
  else if (infoButton)
    PaintCentered(cx, cy, w, h, Textures::InfoFloorTex, tint);
}

// Backing squares of hard portals (the same tints the particles of such portals use).
static Color HardPortalColor() { return Draw::HSVToRGBGUI(0, 0.9f, 0.8f, 1); }
static Color VisualPortalColor() { return Draw::HSVToRGBGUI(0.53f, 1, 1, 1); }

void Draw::DrawPortal(float cx, float cy, float w, float h, Floor* floor) {
  if (!floor) return;
  // The factor is 1.5 just above zero, 1.125 at 0.25 and exactly 1 from 0.5 on, so the portal has
  // its normal size for the whole second half. Zero means no celebration.
  if (floor->celebrationSizeT > 0) {
    float q = std::min(2 * floor->celebrationSizeT, 1.0f) - 1;
    float s = 1 + q * q / 2;
    w *= s;
    h *= s;
  }
  int thumb = PortalThumbnail(floor->SceneName);
  // Without a thumbnail a plain square takes the same tint, so open and locked can still be told
  // apart.
  if (thumb <= 0) thumb = Textures::FullWhiteTex;
  float size = 1;
  // The backing fills the cell and the thumbnail shrinks to 80 percent, which leaves a coloured
  // rim of 10 pixels on each side of a 100 pixel portal.
  if (floor->Hard != 0) {
    PaintCentered(cx, cy, w, h, Textures::FullWhiteTex, floor->Hard == 2 ? VisualPortalColor() : HardPortalColor());
    size = 0.8f;
  }
  // An unlocked portal with Hard 2 stays dark while World::unlocking is set, unless it is won.
  // Past the middle of the Break transition every portal counts as open.
  bool open = floor->Won || (floor->Unlocked && !(floor->Hard == 2 && World::unlocking)) || Break::transitionT > 0.5f;
  PaintCentered(cx, cy, w * size, h * size, thumb, open ? wonPortalColor : lockedPortalColor);

  if (World::State == World::WS::Paused && !PauseMenu::InBreakMenu() && floor->Unlocked && w > 10 && h > 10) {
    auto it = Hub::puzzleData.find(floor->SceneName);
    if (it == Hub::puzzleData.end() || it->second.referenceName.empty()) return;
    int fontSize = (int)(0.55f * h);
    // The text box is two cells wide and high around the portal, giving a name room beyond its own
    // cell. The black copy goes first, shifted by 6 percent, so the white one lies on top.
    SetDrawRect(cx - w + 0.06 * w, cy - h + 0.06 * h, 2 * w, 2 * h);
    DrawText(it->second.referenceName, Color{0, 0, 0, 1}, TextAnchor::MiddleCenter, fontSize, SquareFont::Main);
    SetDrawRect(cx - w, cy - h, 2 * w, 2 * h);
    DrawText(it->second.referenceName, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter, fontSize, SquareFont::Main);
  }
}

// Marks portals that are unlocked but not yet won. The Hard 2 test matches the one in DrawPortal,
// so a portal still shown dark gets no marker.
void Draw::DrawPortalMarker(float cx, float cy, float w, float h, const Floor* floor) {
  if (!floor || !floor->Unlocked || floor->Won || (floor->Hard == 2 && World::unlocking)) return;
  float s = Util::Lerp(0.25f * w, 0.42f * w, Util::QuadOscillate(portalFlashT * 0.5f));
  // The centre sits near the top left corner, so at its largest the square sticks out: for a 100
  // pixel cell it is 42 wide and reaches 13 pixels past the edge. Both sides come from w, which
  // keeps it square.
  PaintCentered(cx - 0.42f * w, cy - 0.42f * h, s, s, Textures::FullWhiteTex, Color{1, 1, 1, 1});
}

void Draw::DrawPortalShadow(float cx, float cy, float w, float h, const Floor* floor, bool flipH, float staticWidth,
                            float staticHeight) {
  if (receptionPerformanceHack && floor->OuterLevel) {
    const std::string& area = floor->OuterLevel->hubAreaName;
    if (area == "Area_Priority" || area == "Area_Extrude" || area == "Area_Push") return;
  }
  // The offset comes from the static size, not from w and h, so scaling the drawn size alone does
  // not move the shadow.
  float d = 2 * ComputeBorderThickness(staticWidth, staticHeight);
  if (floor->Unlocked && !floor->Won) {
    // Snaps the centre to a fixed fraction of a pixel, so 100.7 becomes 100.25, and movement
    // within one pixel does not change the shadow's edges.
    cx = std::floor(cx) + 0.25f;
    cy = std::floor(cy) + 0.25f;
  }
  PaintCentered(cx + (flipH ? -d : d), cy + d, w, h, Textures::FullWhiteTex, shadowColor);
}

// Meant for horizontal or vertical runs; a slanted pair would fill its whole bounding box. The
// ends may come in either order. They are extended like the sides, which fills the corner where
// two runs meet: x 10 to 50 with sm 2 and sp 3 covers 8 to 53.
void Draw::DrawPortalLine(float fromX, float fromY, float toX, float toY, int sm, int sp, Color lineColor) {
  double x0 = std::min(fromX, toX) - sm, y0 = std::min(fromY, toY) - sm;
  double x1 = std::max(fromX, toX) + sp, y1 = std::max(fromY, toY) + sp;
  PaintRect(x0, y0, x1 - x0, y1 - y0, Textures::FullWhiteTex, lineColor);
}

void Draw::DrawPortalLines(const Floor* floor, float childX, float childY, float cw, float ch, Color active,
                           Color inactive) {
  float ox = childX, oy = childY;
  for (const Floor::UnlockLine& line : floor->UnlockLines) {
    float sx = ox, sy = oy;
    // This moves the shared origin itself, so the lines after it in the list start from there too
    // and the order of UnlockLines matters.
    if (line.finishToReception) {
      ox += 3 * cw;
      oy += 2 * cw;
      sx = ox + 0.57f * cw;
      sy = oy;
    }
    // dy counts upward while screen y grows downward, hence the minus. A last portal's line stops
    // 0.57 cells short in x, just outside the half cell the portal takes up.
    float tx = ox + line.dx * cw, ty = oy - line.dy * ch;
    if (line.lastPortal) tx -= 0.57f * cw;
    // With 50 pixel cells a thin line is 6 pixels and a thick one 16. Tiny cells still get one
    // pixel. An odd width puts the extra pixel on the sp side, so 5 splits into 2 and 3.
    int n = (int)((line.thick ? 0.32f : 0.12f) * cw);
    if (n < 2) n = 1;
    int sm = n / 2, sp = n - sm;
    Color c = line.lit ? active : inactive;
    switch (line.shape) {
      case Floor::LS::Straight: DrawPortalLine(sx, sy, tx, ty, sm, sp, c); break;
      case Floor::LS::HorizFirstL:
        DrawPortalLine(sx, sy, tx, sy, sm, sp, c);
        DrawPortalLine(tx, sy, tx, ty, sm, sp, c);
        break;
      case Floor::LS::VertFirstL:
        DrawPortalLine(sx, sy, sx, ty, sm, sp, c);
        DrawPortalLine(sx, ty, tx, ty, sm, sp, c);
        break;
      case Floor::LS::HorizFirstS: {
        // The bend comes one cell from the origin toward the target: with dx 3 and dy 2 the line
        // runs one cell across, two up, then two across. With dy 0 the two horizontal runs already
        // meet, so the upright is left out.
        float m = ox + (line.dx > 0 ? 1 : (line.dx < 0 ? -1 : 0)) * cw;
        DrawPortalLine(sx, sy, m, sy, sm, sp, c);
        DrawPortalLine(m, ty, tx, ty, sm, sp, c);
        if (line.dy != 0) DrawPortalLine(m, sy, m, ty, sm, sp, c);
        break;
      }
      case Floor::LS::VertFirstS: {
        // The same S turned on its side: one cell vertically, then across, then the rest. With dx
        // 0 there is nothing to cross.
        float m = oy - (line.dy > 0 ? 1 : (line.dy < 0 ? -1 : 0)) * ch;
        DrawPortalLine(sx, sy, sx, m, sm, sp, c);
        DrawPortalLine(tx, m, tx, ty, sm, sp, c);
        if (line.dx != 0) DrawPortalLine(sx, m, tx, m, sm, sp, c);
        break;
      }
    }
  }
}

void Draw::DrawSmileFloor(float cx, float cy, float w, float h, const Floor* floor, Color color) {
  PaintCentered(cx, cy, 0.9 * w, 0.9 * h, Textures::SmileFloorTex, Scaled(color, 1.75f));
}

void Draw::DrawFastTravel(float cx, float cy, float w, float h, const Floor* floor, Color color) {
  PaintRect(cx - 0.225 * w, cy - 0.45 * h, 0.45 * w, 0.45 * h, Textures::UpArrow, color);
  PaintRect(cx - 0.225 * w, cy, 0.45 * w, 0.45 * h, Textures::DownArrow, color);
}

void Draw::DrawBreakFloor(float cx, float cy, float w, float h, const Floor* floor, Color color) {
  if (floor && floor->Type == Floor::FloorType::Show) color = Scaled(color, 1.75f);
  double aw = 0.65 * w, ah = 0.65 * h;
  double gx = 0.13 * aw, gy = 0.13 * ah;
  // Three tiles and two gaps fill 65 percent of the cell: at 100 pixels, tiles of about 16 with
  // gaps of 8.45.
  double sw = (aw - 2 * gx) / 3, sh = (ah - 2 * gy) / 3;
  double left = cx - aw / 2, top = cy - ah / 2;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      PaintRect(left + c * (sw + gx), top + r * (sh + gy), sw, sh, Textures::FullWhiteTex, color);
}

void Draw::DrawGalleryFloor(float cx, float cy, float w, float h, const Floor* floor, Color color) {
  double w2 = 0.7 * w, h2 = 0.7 * h;
  // The upper panel and the wider bar below it together span exactly h2 around the centre. For h =
  // 100 they cover -35 to 14 and 24.5 to 35.
  PaintRect(cx - w2 / 2, cy - 0.35 * h2 - 0.15 * h2, w2, 0.7 * h2, Textures::FullWhiteTex, color);
  PaintRect(cx - 0.6 * w2, cy + 0.35 * h2, 1.2 * w2, 0.15 * h2, Textures::FullWhiteTex, color);
}

void Draw::DrawInfo(float cx, float cy, float w, float h, const Floor* floor) {
  if (!floor || World::State != World::WS::Playing || floor->info == "_" || !floor->OuterLevel) return;
  float k = Util::QuadOut(std::clamp(floor->AnimT, 0.0f, 1.0f));
  if (k <= 0) return;  // closed: nothing would show
  const Level* L = floor->OuterLevel;
  // Scales the sign with the level, so it covers the same share of any level's width: 8 cells in a
  // level 9 wide, 16 in one 18 wide.
  double scale = L->width / 9.0;
  double bw = 8 * w * scale, bh = 3 * h * scale;
  // While it fades in, the sign slides from 3.75 cells away to 3, toward its floor.
  double offset = Util::Lerp(3.75f, 3, k) * h;
  double by = floor->ypos <= L->height / 2 ? cy - offset : cy + offset;
  PaintCentered(cx, by, bw, bh, Textures::FullWhiteTex, Color{0, 0, 0, 0.5f * k});
  SetDrawRect(cx - bw * 0.93 / 2, by - bh * 0.93 / 2, bw * 0.93, bh * 0.93);
  DrawText(floor->localizeInfo ? _(floor->info) : floor->info, Color{1, 1, 1, k}, TextAnchor::MiddleCenter,
           (int)(0.12 * bh), SquareFont::Main);
}

bool Draw::ShouldDisplayAreaName(const std::string& area) {
  if (area.empty() || area[0] == '_') return false;
  if (area == "Area_Reception" && World::State != World::WS::FastTravel) return false;
  return area != "Area_Index";
}

void Draw::DrawAreaName(const DrawTicket& t) {
  if (World::State == World::WS::Paused || !t.block || !t.block->SubLevel) return;
  const Level* L = t.block->SubLevel;
  // Index areas are replaced by their display name before the check below, which would otherwise
  // reject them.
  const std::string& name = L->hubAreaName == "Area_Index" ? L->indexDisplayName : L->hubAreaName;
  if (!ShouldDisplayAreaName(name)) return;
  float a = Util::SmoothStep(L->hubAreaNameT);
  // In fast travel the outermost block shows its name at half strength, whatever its own fade has
  // reached.
  if (t.depth == 0 && World::State == World::WS::FastTravel) a = 0.5f;
  if (a <= 0) return;
  double h = t.height, w = t.width;
  auto write = [&](const std::string& text, double dy, int size) {
    SetDrawRect(t.x - w / 2 + 0.01 * h, t.y - h / 2 + dy + 0.01 * h, w, h);
    DrawText(text, Color{0, 0, 0, a / 2}, TextAnchor::MiddleCenter, size, SquareFont::Main);
    SetDrawRect(t.x - w / 2, t.y - h / 2 + dy, w, h);
    DrawText(text, Color{1, 1, 1, a}, TextAnchor::MiddleCenter, size, SquareFont::Main);
  };
  write(_(name), 0, (int)(0.15 * h));
  // Other languages get the English name as a smaller second line: at h = 400 the sizes are 60 and
  // 40, and the second line sits 140 pixels lower.
  if (Prefs::Language != "EN") write(_(name, "EN"), 0.35 * h, (int)(0.1 * h));
}

void Draw::DrawInspectHover(float cx, float cy, float w, float h) {
  // Cells wider than half of blockWLast get no highlight.
  if (w > blockWLast / 2) return;
  // The sine is mapped to 0 to 1 first, so alpha stays between 0.1 and 0.2 and repeats about every
  // 1.26 units of InspectAnimT.
  float alpha = Util::Lerp(0.1f, 0.2f, std::sin(5 * World::InspectAnimT) * 0.5f + 0.5f);
  PaintCentered(cx, cy, w, h, Textures::FullWhiteTex, Color{1, 1, 1, alpha});
}
