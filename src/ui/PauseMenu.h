#pragma once
// The menu system: the pause menu and its sub-menus (settings, save slots, extras, links,
// controls and rebinding, movement and display options, custom levels, language), the
// first-run language choice, the menus of the break and show modes, the break-music list
// and the tips.
//
// A flat state machine: the current sub-menu `Menu`, its option identifiers `OptionNames`
// (fixed English strings, rebuilt whenever the sub-menu changes) and the selected row
// `Select`. What the player reads is looked up by the drawing (render/PauseDrawing.cpp).

#include <array>
#include <string>
#include <vector>

#include "ui/SaveFile.h"

struct PauseMenu {
  enum class M {
    Pause = 0,
    Settings,
    SaveSlot,
    EraseChoose,
    EraseConfirm,
    EraseConfirm2,
    Extras,
    Links,
    DemoLinks,
    Bonus,
    Controls,
    KeyboardControls,
    GamepadControls,
    Movement,
    Display,
    CustomLevels,
    LanguageStartup,
    Language,
    Break,
    BreakMusic,
    Show,
    Tips
  };
  using MenuType = M;

  static constexpr int NUM_SAVE_SLOTS = 4;
  static constexpr int NUM_TIPS = 5;
  // The identifier of the second storefront's forum row of the links menu.
  static constexpr const char* ItchForumOption = "Itch forum";

  static std::vector<std::string> OptionNames;
  static int Select;
  static M Menu;
  static float autofireT;
  static float zoomT;
  static float controlsZoomT;
  static float rebindT;
  static int rebindIgnoreCancel;
  static int resolutionIndex;
  static std::array<SaveFile::SaveData, NUM_SAVE_SLOTS> slotData;
  static int slotToErase;
  static bool savePrefsNext;
  static int breakMusicPrevSelect;
  static int recurseDepth;
  static int tipIndex;
  static const std::array<const char*, NUM_TIPS> Tips;
  static std::string prevLanguage;
  // Custom levels browser state (its file owns them).
  static double CLErrorT;
  static float CLRefreshT;

  static const char* MenuName(M menu);
  static void UpdateOptionNames();
  static void Update();
  static void Return();
  static void Resume();
  static void IncrementZoomT();

  static void ToggleGrid();
  static void ToggleVsync();
  static void ToggleFullscreen();
  static void ToggleParticles();
  static void ToggleDisableInspect();
  static void ToggleEyeMovement();
  static void ToggleAllowSkippingAnimation();
  static void ToggleUnlock();
  static void ToggleRandom();
  static void ToggleRandomMusic();

  static bool LangExpandMenu();
  // Sideways shift of the whole menu while the wider layout is in use, and the vertical
  // shift of the first-run language screen (true) or of the title behind it (false), in pixels.
  static float GetControlsOffset();
  static float GetLanguageStartupOffset(bool language);
  static bool InBreakMenu();
  static bool InShowMenu();
  static void OpenSteamStorePage();

  // The selected identifier, or "" when the list is empty.
  static std::string SelectedOption();
  // Opens the pause menu on a sub-menu with the first row selected (break and show modes).
  static void OpenOn(M menu);

  // Web links. Every address is a setting of the shipped resource "links" (one "key address"
  // line each); an empty address means no page is set and the row opens nothing.
  static std::string LinkKey(const std::string& option);
  static std::string LinkAddress(const std::string& key);
  static bool OpenLink(const std::string& key);

  // Value steps of the slider rows, exposed for the drawing's arrows.
  static int EnterSpeedPosition();
  static int MoveDelayStep(int value, int d);

  // ---- Custom levels browser (ui/CustomLevels.cpp) -------------------------------------
  // One row of the list, told apart by its kind (never by its text: a file may be called
  // "Back"): a file or folder, the parent row (its path is ".." and the separator), the
  // web-page row of an empty folder, or the "Back" row. Only files and folders have a path.
  struct CustomLevelItem {
    enum class Kind { File, Folder, Parent, Webpage, Back };
    std::string path;
    bool hasPath = false;
    bool isdir = false;
    Kind kind = Kind::Back;
  };
  static std::vector<std::string> CustomLevelSubdirs;  // from the root down to the folder browsed
  static std::string CustomLevelDirDisplay;             // that folder as shown under the title
  static std::vector<CustomLevelItem> CustomLevelItems;  // one per row of OptionNames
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
  // The picture of the selected file row (the game's own drawing of the level), 0 for none
  // (a file that does not load has none). Pictures are kept for the last few files only.
  static int CustomLevelThumbnail();
  static constexpr size_t maxCustomLevelThumbnails = 8;
  // The row at `i` of the open list (null past its end), and whether it holds a file or
  // folder name rather than one of the menu's own rows.
  static const CustomLevelItem* CustomLevelRow(int i);
  static bool CustomLevelRowIsName(int i);
  // A name row as the player reads it: the name without its extension (a folder's with the
  // separator), control characters and broken UTF-8 shown as '?', and a file that is known
  // not to load marked as such.
  static std::string CustomLevelRowText(int i);
  static bool CustomLevelRowBroken(int i);
  // The custom-levels root holds nothing: the menu explains where levels go.
  static bool CustomLevelsRootEmpty();
  // `text` cut at a character boundary, with an ellipsis, to fit `width` pixels at `size`.
  static std::string CutToWidth(const std::string& text, int size, double width);
  // The level played was chosen in the browser (not given on the command line): winning it
  // reloads it and brings the browser back over it, on its row.
  static bool CLFromBrowser;
  static void ReturnToCustomLevels();
};
