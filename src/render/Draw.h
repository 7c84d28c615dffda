#pragma once
// The renderer: draw surface, camera, the recursive scene of nested levels and the
// overlays. One class of static state, defined across the files of this folder.

#include <string>
#include <vector>

#include "core/Records.h"

struct Draw {
  enum class DS { NORMAL = 0, TUI, TUI_COLOR, QUICK_ANIM, GRID };
  enum class CM { Synced = 0, Gradual, PerpetualZoomOut, Title, SpecificBlock };

  // A preview of where an endless exit leads, drawn at the edge of the player's level:
  // leaving that level in direction (dx, dy) passes through exitBlocks, in order, the last
  // one being the infinite-exit block the repetition leads into.
  struct InfExitPreview {
    int dx = 0, dy = 0;
    std::vector<Block*> exitBlocks;
  };

  // Focus and camera.
  static Block* FocusBlock;
  static Block* MultiplePlayerFocusBlock;
  static Block* ZoomOutAnimFocusBlock;
  static CM CameraMode;
  static bool FlipH;
  static bool CameraMovedThisTurn;
  static bool cameraMoving, cameraUnpause, cameraUnpauseIgnoreOneDelta;
  static float cameraUnpauseLastY;
  static bool PerpetualZoomIn;
  static int NumZoomOuts;
  static float ZoomOutAnimT, ZoomOutAnimDT, ZoomOutAnimDDT;
  static bool TitleStuck;
  static float TitleT;
  static float endZoomRedoHoldT;

  // Style and colour.
  static DS DrawStyle;
  static int Palette;
  static bool HueShift;
  static float hueOffsetT;

  // Special cases of particular levels.
  static bool infPossessableHack, receptionPerformanceHack, infEnterVoidBandaid;
  static std::vector<InfExitPreview> infExitPreviews;

  static void Init();
  static void Update(bool moveCamera);
  static void DrawEverything();
  static void UpdateCameraMode();
  static void PerpetualZoomOutPickNewBlock();
  static void ResetCameraOffset();
  // Starts the camera's glide of a turn from offset (x, y) and scale (xs, ys) over length
  // seconds; flip: the view mirrors during the glide.
  static void SetCameraOffset(float x, float y, float xs, float ys, float length, bool flip);
  // The camera offset of a move in the quick-animation style.
  static void QuickAnimCamOff(float x, float y, float xs, float ys);
  static void UpdateHueShift();
  static void ShowStart();

  // Tint from hue, saturation and value (0..1) with alpha, in half scale.
  static Color HSVToRGBGUI(float h, float s, float v, float a);
  // Localized text by key; the empty language means the current one.
  static std::string _(const std::string& key, const std::string& language = "");
};
