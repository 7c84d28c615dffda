#pragma once
// Every picture the renderer paints, drawn by our own code at start-up into atlas pages and
// handed to the platform. A texture is a small integer id (0 = none); the draw surface
// maps it to its place in an atlas page. Pictures are white shapes with anti-aliased
// coverage in alpha, so the tint alone decides their colour; the wall tiles carry a little
// shading of their own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Textures {
  // Where a texture lies: a platform texture and the part of it, v upward as in
  // PlatformQuad (v0 bottom, v1 top).
  struct Region {
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int width = 0, height = 0;  // pixels of the picture
  };

  // A picture to be drawn: RGBA rows from the top.
  struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t Alpha(int x, int y) const { return rgba[((size_t)y * (size_t)width + (size_t)x) * 4 + 3]; }
    uint8_t Red(int x, int y) const { return rgba[((size_t)y * (size_t)width + (size_t)x) * 4]; }
  };

  static int FullWhiteTex, CenterGradientTex;
  static int QuickAnimBlockTex, QuickAnimButtonTex, QuickAnimPlayerButtonTex;
  // Whole wall tiles by tile number, and the quarter pictures by quarter number.
  static std::array<int, 48> WallTiles, WallTilesFlip;
  static std::vector<int> WallBig, WallBigFlip;
  static int InfParticleTex, InfParticleOutlineTex;
  static int EyeOpen, EyeOpenSmall, EyeClosed, EyeClosedSmall, PossessEye, PossessEyeSmall;
  static int FrownyMouth, FrownyMouthFlip, FlatMouth, FlatMouthFlip, OpenMouth, OpenMouthFlip;
  static int VMouth, VMouthFlip, MehMouth, MehMouthFlip, SmileMouth, SmileMouthFlip;
  static int SquareMouth, SquareMouthFlip;
  static int Order, Shed, InnerPush;
  // One icon per attempt a moving block can make, drawn on an order sign in the level's order.
  static int AttemptPush, AttemptEnter, AttemptEat, AttemptPossess;
  static int PlayerButtonOnlyEyesTex, PlayerButtonOnlyEyesSmallTex, InfoFloorTex, SmileFloorTex;
  static int UpArrow, DownArrow, LeftArrow, RightArrow, BackArrow;
  static int CheckedTex, UncheckedTex;
  // Menus and control hints (render/MenuTextures.cpp): the icons of the hints and the title.
  static int LeftStick, ArrowKeys, WASD, EnterSpace, MouseZoom, Dpad, TitleTex;
  // Draws them and fills the control-icon sets of the input layer; run by Init.
  static void InitMenuTextures();
  // The on-screen touch buttons, plain and pressed.
  static int UndoTex, UndoPressTex, RedoTex, RedoPressTex, ResetTex, ResetPressTex, LeaveTex, LeavePressTex, OkTex,
      OkPressTex;

  // Draws every picture and uploads the atlas pages (once; later calls do nothing). On a
  // backend that rasterises nothing the ids and regions exist but no pixels are drawn.
  static void Init();
  static bool initialized;
  // Null for 0 and unknown ids.
  static const Region* Find(int id);
  // A picture of its own platform texture (thumbnails, gallery pictures) as a texture id.
  static int AddImage(const Image& image, bool smooth);
  // A new picture, of the same size, for a texture made by AddImage.
  static void ReplaceImage(int id, const Image& image);

  // The pictures themselves, for the atlas and for tests. Neighbours of a wall cell as the
  // tile mask of the wall table (top-left 1, up 2, top-right 4, left 8, right 16,
  // bottom-left 32, down 64, bottom-right 128).
  static Image WallTileImage(int mask, int size);
  // One quarter of a wall cell: corner 0 top-left, 1 top-right, 2 bottom-left, 3
  // bottom-right; side: the wall goes on horizontally beside that corner; vertical: it goes
  // on up or down; diagonal: the cell across the corner is wall too.
  static Image WallQuarterImage(int corner, bool side, bool vertical, bool diagonal, int size);
  // The mask of a tile number (the tile rule's thresholds; 0 and 47 stand alone).
  static int TileMask(int tile);
};
