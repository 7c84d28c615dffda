#pragma once
// The pause menu tree: settings, save slots, extras and controls.

#include <string>
#include <vector>

struct PauseMenu {
  enum class MenuType { Pause = 0, LanguageStartup };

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

  // ---- Custom levels browser (ui/CustomLevels.cpp) -------------------------------------
  // One row of the list: a file or folder (the parent row's path is ".." and the
  // separator), or the "Back" row, which has no path.
  struct CustomLevelItem {
    std::string path;
    bool hasPath = false;
    bool isdir = false;
  };
  static std::vector<std::string> CustomLevelSubdirs;  // from the root down to the folder browsed
  static std::string CustomLevelDirDisplay;             // that folder as shown under the title
  static std::vector<CustomLevelItem> CustomLevelItems;
  static float CLRefreshT;
  static float autofireTVert;
  static bool autofireTVertFirstDone;
  // Why the last chosen file failed, as `nestbox check` words it ("FILE:LINE: error: ..."),
  // shown while the clock is before CLErrorT.
  static std::string CLErrorText;
  static std::string RootCustomLevelsDir();
  static std::string GetCustomLevelSubdir();
  // The rows of the `CustomLevels` menu, "Back" last.
  static std::vector<std::string> BuildCustomLevelsOptions();
  // One menu frame in the `CustomLevels` menu: the refresh and the held up/down repeat.
  static void CustomLevelsNavigate();
  // Confirm on a folder or file row of the `CustomLevels` menu.
  static void CustomLevelsConfirm(const std::string& option);
  // The picture of the selected file row (the game's own drawing of the level), 0 for none.
  static int CustomLevelThumbnail();
  // Sideways shift of the paused scene while the controls menu is open, and the vertical
  // shift of the first-run language screen, in pixels.
  static float GetControlsOffset();
  static float GetLanguageStartupOffset(bool menu);
};
