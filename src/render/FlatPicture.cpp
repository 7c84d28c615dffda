// A plain picture of the grid the player stands in, drawn straight from the world lists
// through the draw surface: the level's backing, its floors, walls, boxes and faces. With
// nothing loaded it shows every texture and a line of text in each language instead.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Autotile.h"
#include "core/World.h"
#include "render/Draw.h"
#include "render/Textures.h"

namespace {

// The natural logs divide out to base 20, so a fraction of 1 gives 0 and 1/20 gives -1.
float Log20(float x) { return std::log(x) / std::log(20.0f); }

// Lighter the smaller it is drawn, as the nested scene colours boxes.
Color BoxColor(const Block* b, float fraction) {
  // The 0.005 keeps the logarithm finite when the fraction is 0. The brightness factor is about
  // 0.5 for a box as tall as the screen and 0.74 at a twentieth of it, before the final 0.9.
  float val = b->val * (0.5f - 0.25f * Log20(fraction + 0.005f)) * 0.9f;
  return Draw::HSVToRGBGUI(b->hue, b->sat, val, 1);
}

Color WallColor(const Block* parent, float fraction) {
  // With no parent block, v is 0.5 and doubles to full value at zero saturation, a plain white
  // tint. With one, the same size curve as for boxes applies, but doubled, so walls stand out
  // against the backing.
  float v = parent ? parent->val * (0.5f - 0.25f * Log20(fraction + 0.005f)) : 0.5f;
  return Draw::HSVToRGBGUI(parent ? parent->hue : 0, parent ? parent->sat : 0, v * 2, 1);
}

// x and y are the top-left corner. The rectangle goes through the shared drawRect, so each call
// overwrites the last one, and DrawTexture still applies the current clamp and sourceRect.
void Fill(double x, double y, double w, double h, int texture, Color c) {
  Draw::SetDrawRect(x, y, w, h);
  Draw::DrawTexture(texture, c);
}

// cx and cy are the centre of the cell, unlike the corner that Fill takes, hence the half sizes
// subtracted below.
void DrawFace(const Block* b, double cx, double cy, double w, double h) {
  bool player = b->IsPlayer;
  int eye = player ? (w < 50 ? Textures::EyeOpenSmall : Textures::EyeOpen)
                   : (w < 50 ? Textures::PossessEyeSmall : Textures::PossessEye);
  Color ink{0, 0, 0, 0.5f};
  double ex = 0.25 * (b->FlipH ? -1 : 1);
  // Each eye is a fifth of the cell wide, centred a quarter out from the middle and slightly above
  // it. In a 100 pixel cell they span 35 to 15 pixels left of the centre and 15 to 35 right of it.
  for (double sx : {-ex, ex}) Fill(cx + sx * w - 0.1 * w, cy - 0.05 * h - 0.1 * h, 0.2 * w, 0.2 * h, eye, ink);
  // A possessable block that is not a player gets eyes only; the mouth tells players apart by
  // their order.
  if (!player) return;
  bool flip = b->FlipH;
  // 0 means no mouth. It stays 0 for a player of order 0 or less unless World::smile is set.
  int mouth = 0;
  double mw = 0.25, mh = 0.25, my = 0.15;
  switch (b->PlayerOrder) {
    case 1: mouth = flip ? Textures::FrownyMouthFlip : Textures::FrownyMouth; break;
    // This mouth is a plain white quad tinted with the ink, a flat bar that looks the same
    // mirrored and so needs no flipped picture.
    case 2: mouth = Textures::FullWhiteTex, mw = 0.2666, mh = 0.05, my = 0.17; break;
    case 3: mouth = flip ? Textures::VMouthFlip : Textures::VMouth; break;
    case 4: mouth = flip ? Textures::MehMouthFlip : Textures::MehMouth, my = 0.17; break;
    case 5: mouth = flip ? Textures::OpenMouthFlip : Textures::OpenMouth; break;
    default:
      if (b->PlayerOrder >= 6) mouth = flip ? Textures::SquareMouthFlip : Textures::SquareMouth;
      else if (World::smile) mouth = flip ? Textures::SmileMouthFlip : Textures::SmileMouth, mw = mh = 0.27;
      break;
  }
  if (mouth) Fill(cx - mw * w / 2, cy + my * h - mh * h / 2, mw * w, mh * h, mouth, ink);
}

void DrawButtonFrame(double left, double top, double w, double h, Color tint) {
  // Keeps thin lines visible: a thickness above 0.2 and up to 1 becomes one whole pixel, where
  // rounding alone would drop 0.3625 (a 5 pixel cell) to 0. At 0.2 or less the line vanishes; a
  // 100 pixel cell gives 7.25, rounded to 7.
  auto line = [](double v) {
    if (v > 0.2 && v <= 1) return 1.0;
    return std::nearbyint(v);
  };
  double tx = line(w * 0.0725), ty = line(h * 0.0725), ix = w * 0.0664, iy = h * 0.0664;
  // The top and bottom bars take the full width and the side bars fit between them. The tint is
  // translucent, so overlapping corners would show darker or brighter spots.
  Fill(left + ix, top + iy, w - 2 * ix, ty, Textures::FullWhiteTex, tint);
  Fill(left + ix, top + h - iy - ty, w - 2 * ix, ty, Textures::FullWhiteTex, tint);
  Fill(left + ix, top + iy + ty, tx, h - 2 * iy - 2 * ty, Textures::FullWhiteTex, tint);
  Fill(left + w - ix - tx, top + iy + ty, tx, h - 2 * iy - 2 * ty, Textures::FullWhiteTex, tint);
}

void DrawWallCell(const Block* wall, double x, double y, double s, Color tint) {
  // The clamp keeps the index inside the 48 tile shapes, since it is used directly to subscript
  // the tables below.
  int n = std::clamp(wall->WallTileIndex, 0, 47);
  if (s < 256) {
    Fill(x, y, s, s, Textures::WallTiles[(size_t)n], tint);
    return;
  }
  // Big walls come from four quarter pictures, sharp at any size.
  const Autotile::Quad& q = Autotile::quads[(size_t)n];
  int parts[4] = {q.TL, q.TR, q.BL, q.BR};
  // i runs top-left, top-right, bottom-left, bottom-right: i % 2 picks the column and the integer
  // division i / 2 the row, so i = 2 lands at the left of the lower half.
  for (int i = 0; i < 4; ++i) {
    int id = parts[i] >= 0 && parts[i] < (int)Textures::WallBig.size() ? Textures::WallBig[(size_t)parts[i]] : 0;
    if (!id) id = Textures::WallTiles[(size_t)n];
    Fill(x + (i % 2) * s / 2, y + (i / 2) * s / 2, s / 2, s / 2, id, tint);
  }
}

void DrawSheet() {
  int W = Draw::screenWidth, H = Draw::screenHeight;
  Fill(0, 0, W, H, Textures::FullWhiteTex, Draw::HSVToRGBGUI(0.6f, 0.25f, 0.32f, 1));
  std::vector<int> ids = {Textures::FullWhiteTex, Textures::CenterGradientTex, Textures::EyeOpen,
                          Textures::EyeOpenSmall, Textures::EyeClosed, Textures::EyeClosedSmall,
                          Textures::PossessEye, Textures::PossessEyeSmall, Textures::SmileMouth,
                          Textures::SmileMouthFlip, Textures::FrownyMouth, Textures::FlatMouth,
                          Textures::OpenMouth, Textures::VMouth, Textures::MehMouth, Textures::SquareMouth,
                          Textures::Order, Textures::Shed, Textures::InnerPush, Textures::InfParticleTex,
                          Textures::InfParticleOutlineTex, Textures::PlayerButtonOnlyEyesTex,
                          Textures::PlayerButtonOnlyEyesSmallTex, Textures::InfoFloorTex, Textures::SmileFloorTex,
                          Textures::QuickAnimBlockTex, Textures::QuickAnimButtonTex,
                          Textures::QuickAnimPlayerButtonTex, Textures::UpArrow, Textures::DownArrow,
                          Textures::LeftArrow, Textures::RightArrow, Textures::BackArrow, Textures::CheckedTex,
                          Textures::UncheckedTex};
  double s = std::floor(std::min(W, H) / 11.0), pad = s * 0.12;
  // n pictures need n * (s + pad) + pad pixels. On a 1920 x 1080 screen s is 98 and pad 11.76,
  // which gives 17 columns and puts the 35 pictures in 3 rows.
  int cols = std::max(1, (int)((W - pad) / (s + pad)));
  for (size_t i = 0; i < ids.size(); ++i) {
    double x = pad + (double)(i % (size_t)cols) * (s + pad), y = pad + (double)(i / (size_t)cols) * (s + pad);
    // The faint dark square marks the full extent of a picture whose own edges may be transparent.
    Fill(x, y, s, s, Textures::FullWhiteTex, Color{0, 0, 0, 0.12f});
    Fill(x, y, s, s, ids[i], Draw::neutralColor);
  }
  // Every tile shape, tinted as walls are.
  double top = pad + (double)((ids.size() + (size_t)cols - 1) / (size_t)cols) * (s + pad);
  double t = std::floor(s * 0.62);
  Color wall = Draw::HSVToRGBGUI(0.08f, 0.35f, 0.95f, 1);
  for (int n = 0; n < 48; ++n) {
    double x = pad + (n % 24) * (t + 4), y = top + (n / 24) * (t + 4);
    Fill(x, y, t, t, Textures::WallTiles[(size_t)n], wall);
  }
  top += 2 * (t + 4) + pad;
  static const char* lines[] = {"Nestbox: a box in a box in a box", "Français : la boîte dans la boîte",
                                "Deutsch: Kiste in der Kiste", "Español: la caja en la caja",
                                "Italiano: la scatola nella scatola", "Português: a caixa na caixa",
                                "Русский: коробка в коробке", "简体中文：盒子里的盒子",
                                "日本語：箱の中の箱", "한국어: 상자 안의 상자"};
  int size = std::max(8, (int)(s * 0.28));
  // The count must match the number of entries in lines. They fill two columns, left then right,
  // in five rows.
  for (int i = 0; i < 10; ++i) {
    Draw::SetDrawRect(pad + (i % 2) * W / 2.0, top + (i / 2) * size * 1.5, W / 2.0 - pad, size * 1.5);
    Draw::DrawText(lines[i], Color{1, 1, 1, 1}, Draw::TextAnchor::MiddleLeft, size);
  }
}

}  // namespace

// Draws the whole frame back to front: background, level backing, floors, shadows, blocks, then
// the name. Later steps paint over earlier ones, so the order matters.
void Draw::DrawFlatPicture() {
  ReadScreenSize();
  if (!textguiStyleCreated) CreateTextStyle();
  numDrawTextureCalls = 0;
  // The clamp and source rectangle are static state shared with other drawing; values left over
  // from it would crop this picture.
  DisableClamp();
  sourceRect = sourceRectFull;
  int W = screenWidth, H = screenHeight;
  Fill(0, 0, W, H, Textures::FullWhiteTex, blackColor);

  // The player's own level is preferred, then the first level in the world; with neither, the
  // sheet is drawn. The size test also guards the divisions by width and height below.
  Block* player = World::FindPlayerBlock();
  Level* level = player && player->OuterLevel ? player->OuterLevel : (World::levels.empty() ? nullptr : World::levels[0]);
  if (!level || level->width <= 0 || level->height <= 0) {
    DrawSheet();
    return;
  }

  // Whole-pixel cells keep neighbours flush and equal in size. A 7 x 7 level at 1920 x 1080 gets
  // min(235.9, 132.7), so 132 pixel cells and a grid of 924. The minimum of 1 lets a huge level
  // run past the screen edge.
  double cell = std::floor(std::min(W * 0.86 / level->width, H * 0.86 / level->height));
  if (cell < 1) cell = 1;
  double left = std::floor((W - cell * level->width) / 2), top = std::floor((H - cell * level->height) / 2);
  double gridW = cell * level->width, gridH = cell * level->height;
  Block* exit = level->GetExitBlock();
  // The mean side of the grid relative to the screen height, the size measure the colour curve
  // expects; 924 on 1080 gives about 0.86.
  float fraction = (float)((gridW + gridH) / 2 / H);
  Color back = exit ? BoxColor(exit, fraction) : HSVToRGBGUI(0, 0, 0.4f, 1);
  Fill(left, top, gridW, gridH, Textures::FullWhiteTex, back);
  Fill(left, top, gridW, gridH, Textures::CenterGradientTex, Color{0, 0, 0, 0.08f});

  auto cellX = [&](int x) { return left + cell * x; };
  // Level rows count upward while screen y counts downward, so row height - 1 is at the top and
  // row 0 at the bottom.
  auto cellY = [&](int y) { return top + cell * (level->height - 1 - y); };
  float exitHue = exit ? exit->hue : 0, exitSat = exit ? exit->sat : 0;
  Color floorTint = HSVToRGBGUI(exitHue, exitSat * 0.75f, 1, 0.6f);

  for (int x = 0; x < level->width; ++x)
    for (int y = 0; y < level->height; ++y) {
      Floor* f = level->GetFloor(x, y);
      if (!f) continue;
      if (f->Type == Floor::FloorType::Button || f->Type == Floor::FloorType::PlayerButton ||
          f->Type == Floor::FloorType::Info) {
        DrawButtonFrame(cellX(x), cellY(y), cell, cell, floorTint);
        if (f->Type == Floor::FloorType::PlayerButton)
          Fill(cellX(x), cellY(y), cell, cell,
               cell <= 200 ? Textures::PlayerButtonOnlyEyesSmallTex : Textures::PlayerButtonOnlyEyesTex, floorTint);
        if (f->Type == Floor::FloorType::Info) Fill(cellX(x), cellY(y), cell, cell, Textures::InfoFloorTex, floorTint);
      } else if (f->Type == Floor::FloorType::LevelPortal) {
        Fill(cellX(x) + cell * 0.1, cellY(y) + cell * 0.1, cell * 0.8, cell * 0.8, Textures::FullWhiteTex,
             Color{0.08f, 0.08f, 0.08f, 0.5f});
      } else if (f->Type == Floor::FloorType::Smile) {
        Fill(cellX(x) + cell * 0.05, cellY(y) + cell * 0.05, cell * 0.9, cell * 0.9, Textures::SmileFloorTex, floorTint);
      } else if (f->Type == Floor::FloorType::FastTravel) {
        // The two arrows meet at mid-height: up covers 0.05 to 0.5 of the cell and down 0.5 to
        // 0.95, both centred across it.
        Fill(cellX(x) + cell * 0.275, cellY(y) + cell * 0.05, cell * 0.45, cell * 0.45, Textures::UpArrow, floorTint);
        Fill(cellX(x) + cell * 0.275, cellY(y) + cell * 0.5, cell * 0.45, cell * 0.45, Textures::DownArrow, floorTint);
      }
    }

  // Shadows under everything that stands in the grid, then the blocks.
  double t = std::max(1.0, std::min(cell / 30, 0.00508 * std::min(W, H)));
  // Rounds the border to whole pixels. A 132 pixel cell at 1080 high gives min(4.4, 5.49), so 4,
  // and a shadow offset of 8.
  t = std::max(1.0, std::nearbyint(t));
  double shadow = cell < 13 ? 1 : 2 * t;
  Color shadowColor{0, 0, 0, 0.15f};
  Color wallTint = WallColor(exit, fraction);
  // Shadows need their own pass. Each falls right and down into neighbouring cells, and the cell
  // below is visited earlier, so with a single pass a shadow would darken a block already painted.
  for (int x = 0; x < level->width; ++x)
    for (int y = 0; y < level->height; ++y) {
      Block* b = level->GetBlock(x, y);
      // In a 1 x 1 level the block covers the whole grid, so its shadow would show only outside
      // the level.
      if (!b || (level->width == 1 && level->height == 1)) continue;
      // A wall casts the shape of its tile, a box a plain square.
      int tex = b->SubLevel ? Textures::FullWhiteTex : Textures::WallTiles[(size_t)std::clamp(b->WallTileIndex, 0, 47)];
      Fill(cellX(x) + shadow, cellY(y) + shadow, cell, cell, tex, shadowColor);
    }
  for (int x = 0; x < level->width; ++x)
    for (int y = 0; y < level->height; ++y) {
      Block* b = level->GetBlock(x, y);
      if (!b) continue;
      double bx = cellX(x), by = cellY(y);
      // A block without a sublevel is drawn as a wall and gets neither border nor face.
      if (!b->SubLevel) {
        DrawWallCell(b, bx, by, cell, wallTint);
        continue;
      }
      // The fraction here is one cell against the screen height, smaller than the grid's, so a box
      // comes out lighter than a backing of the same val.
      Fill(bx, by, cell, cell, Textures::FullWhiteTex, BoxColor(b, (float)(cell / H)));
      Fill(bx, by, cell, cell, Textures::CenterGradientTex, Color{0, 0, 0, 0.08f});
      // Zero alpha in borderColor means no colour of its own, and a translucent black is used
      // instead.
      Color border = b->borderColor.a > 0 ? b->borderColor : Color{0, 0, 0, 0.3f};
      Fill(bx, by, cell, t, Textures::FullWhiteTex, border);
      Fill(bx, by + cell - t, cell, t, Textures::FullWhiteTex, border);
      Fill(bx, by + t, t, cell - 2 * t, Textures::FullWhiteTex, border);
      Fill(bx + cell - t, by + t, t, cell - 2 * t, Textures::FullWhiteTex, border);
      // Comes after the fill and border so that the face lies on top of them.
      if (b->IsPlayer || b->Possessable) DrawFace(b, bx + cell / 2, by + cell / 2, cell, cell);
    }

  // The name is written last, over whatever part of the level reaches the top edge; its size
  // follows the screen height, 27 at 1080, and never drops below 12.
  SetDrawRect(16, 8, W - 32, 40);
  DrawText(World::currentLevelName, Color{1, 1, 1, 0.6f}, TextAnchor::UpperLeft, std::max(12, H / 40));
}
