#pragma once
// TEMPORARY: the texture ids of the window backend's procedural textures, declared as that
// backend declares them (render/Textures.h), until it lands. Deleted at the merge.

#include <array>
#include <cstdint>
#include <vector>

struct Textures {
  struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
  };
  static int FullWhiteTex, CenterGradientTex;
  static int QuickAnimBlockTex, QuickAnimButtonTex, QuickAnimPlayerButtonTex;
  static std::array<int, 48> WallTiles, WallTilesFlip;
  static std::vector<int> WallBig, WallBigFlip;
  static int InfParticleTex, InfParticleOutlineTex;
  static int EyeOpen, EyeOpenSmall, EyeClosed, EyeClosedSmall, PossessEye, PossessEyeSmall;
  static int FrownyMouth, FrownyMouthFlip, FlatMouth, FlatMouthFlip, OpenMouth, OpenMouthFlip;
  static int VMouth, VMouthFlip, MehMouth, MehMouthFlip, SmileMouth, SmileMouthFlip;
  static int SquareMouth, SquareMouthFlip;
  static int Order, Shed, InnerPush;
  static int PlayerButtonOnlyEyesTex, PlayerButtonOnlyEyesSmallTex, InfoFloorTex, SmileFloorTex;
  static int UpArrow, DownArrow, LeftArrow, RightArrow, BackArrow;
  static int CheckedTex, UncheckedTex;
  static void Init();
  static bool initialized;
  static int AddImage(const Image& image, bool smooth);
};
