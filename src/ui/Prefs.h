#pragma once
// The player's settings, with their defaults; kept in prefs.txt in the user folder.

#include <string>

struct Prefs {
  static constexpr int MAX_MOVE_DELAY = 500;

  static bool Grid;
  static int MusicVolume;
  static int SoundVolume;
  static bool LeftHand;
  static int EnterSpeedIndex;
  static int MoveDelay;
  static bool AllowSkippingAnimation;
  static bool InstantZoom;
  static bool DisableParticles;
  static bool DisableInspect;
  static bool DisableEyeMovement;
  static std::string Language;
  static int VSyncCount;
  static bool FullScreen;

  static void ResetToDefaults();
  static void Load();
  static void Save();
};
