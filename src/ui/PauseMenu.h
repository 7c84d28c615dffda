#pragma once
// The pause menu tree: settings, save slots, extras and controls.

#include <string>
#include <vector>

struct PauseMenu {
  enum class MenuType { Pause = 0, LanguageStartup, Break, BreakMusic, Show };

  static MenuType Menu;
  static int Select;
  static std::vector<std::string> OptionNames;
  static int recurseDepth;
  static float zoomT, controlsZoomT;
  static double CLErrorT;
  static int rebindIgnoreCancel;

  static void Update();
  static void UpdateOptionNames();
  static void IncrementZoomT();
  static bool InBreakMenu();
  static bool InShowMenu();
  static int breakMusicPrevSelect;  // the music row chosen last in this run
  static std::string RootCustomLevelsDir();
  // Sideways shift of the paused scene while the controls menu is open, and the vertical
  // shift of the first-run language screen, in pixels.
  static float GetControlsOffset();
  static float GetLanguageStartupOffset(bool menu);
};
