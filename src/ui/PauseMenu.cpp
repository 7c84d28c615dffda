/*
 * Runs the menus of the paused game as a state machine: Menu says which list is open, OptionNames
 * holds its rows and Select is the row under the cursor. On each frame Update advances the timers,
 * moves the cursor and passes the input on to Return, Confirm or SliderStep. Rows are plain
 * strings that also serve as identifiers, so a row renamed in UpdateOptionNames must be renamed
 * wherever it is compared. After Menu changes, OptionNames has to be rebuilt before a row is
 * looked up in it.
 */
#include "ui/PauseMenu.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioDirector.h"
#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "editor/Editor.h"
#include "extras/Break.h"
#include "input/Controls.h"
#include "movement/Movement.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "turns/Projection.h"
#include "ui/Localization.h"
#include "ui/Prefs.h"

// Rebuilt by UpdateOptionNames whenever Menu changes. A list left over from the previous menu
// would make Confirm act on the wrong row.
std::vector<std::string> PauseMenu::OptionNames;
// May be out of range for a moment after the list changes. SelectedOption then returns an empty
// string, and Update brings the index back into range.
int PauseMenu::Select = 0;
PauseMenu::M PauseMenu::Menu = PauseMenu::M::Pause;
// Seconds until a held left or right steps the slider again; 0 means the next press acts at once.
float PauseMenu::autofireT = 0;
float PauseMenu::zoomT = 0;
// Progress from 0 to 1 of the sideways shift that GetControlsOffset turns into pixels.
float PauseMenu::controlsZoomT = 0;
// Counts up in Update and is set to 0.5 when a rebind starts.
float PauseMenu::rebindT = 0;
// Two frames are ignored after a rebind ends; at start no rebind has just ended.
int PauseMenu::rebindIgnoreCancel = 2;
int PauseMenu::resolutionIndex = 0;
// A snapshot, not live data: it is read again when the slot menus open and after an erase.
// EraseChoose relies on it to refuse empty slots.
std::array<SaveFile::SaveData, PauseMenu::NUM_SAVE_SLOTS> PauseMenu::slotData;
int PauseMenu::slotToErase = 0;
// Set by ToggleFullscreen; the next Update clears it and writes the preferences.
bool PauseMenu::savePrefsNext = false;
int PauseMenu::breakMusicPrevSelect = 0;
// How many pause menus lie beneath this one through "Recurse". Return takes off one level at a
// time before it leaves the pause.
int PauseMenu::recurseDepth = 0;
int PauseMenu::tipIndex = 0;
const std::array<const char*, PauseMenu::NUM_TIPS> PauseMenu::Tips = {
    "Tip_Undo", "Tip_WorkBackwards", "Tip_NarrowOptions", "Tip_TryAnotherPuzzle", "Tip_Challenging"};
// The language that Return puts back when the Language menu closes, so a confirmed choice must be
// stored here first.
std::string PauseMenu::prevLanguage;
double PauseMenu::CLErrorT = -100;

namespace {

using M = PauseMenu::M;

// Indexed by the numeric value of M, so the order must follow the enum; an entry out of place
// gives wrong names without any error.
const char* const kMenuNames[] = {"Pause", "Settings", "SaveSlot", "EraseChoose", "EraseConfirm", "EraseConfirm2",
                                  "Extras", "Links", "DemoLinks", "Bonus", "Controls", "KeyboardControls",
                                  "GamepadControls", "Movement", "Display", "CustomLevels", "LanguageStartup",
                                  "Language", "Break", "BreakMusic", "Show", "Tips"};

// The area musics of the break-music list, in order; each is also a text key and a key of
// the audio director's area-to-music map.
const char* const kBreakMusicAreas[] = {
    "Area_Intro", "Area_Enter", "Area_Empty", "Area_Eat", "Area_Reference", "Area_Swap", "Area_Center",
    "Area_Clone", "Area_Transfer", "Area_Open", "Area_Flip", "Area_Cycle", "Area_Player", "Area_Possess",
    "Area_Wall", "Area_InfiniteExit", "Area_InfiniteEnter", "Area_MultiInfinite", "Area_Appendix",
    "Area_Reception", "Menu_Credits", "Menu_Paused"};

// The action rows are passed unchanged to Controls as action names for binding and unbinding, so
// their spelling matters beyond this menu.
const char* const kControlRows[] = {"Up", "Down", "Left", "Right", "Undo", "Redo", "Hint", "Restart",
                                    "Zoom In", "Enable zoom in", "Reset controls", "Back"};

// Row index and slot number are the same, since these rows come first in their lists: "Slot 1" is
// slot 0. Confirm uses Select directly as the slot.
std::vector<std::string> SlotRows() {
  std::vector<std::string> rows;
  for (int i = 0; i < PauseMenu::NUM_SAVE_SLOTS; ++i) rows.push_back("Slot " + std::to_string(i + 1));
  return rows;
}

void Erase(std::vector<std::string>& v, const std::string& s) { v.erase(std::remove(v.begin(), v.end(), s), v.end()); }

// Returns -1 when the text is absent; callers that need a valid row clamp that to 0.
int IndexOf(const std::vector<std::string>& v, const std::string& s) {
  auto it = std::find(v.begin(), v.end(), s);
  return it == v.end() ? -1 : (int)(it - v.begin());
}

bool IsControlsMenu(M m) { return m == M::KeyboardControls || m == M::GamepadControls; }
// Anything but GamepadControls yields the keyboard group, so callers check IsControlsMenu first.
const char* GroupOf(M m) { return m == M::GamepadControls ? Controls::GamepadGroup : Controls::KeyboardGroup; }

// Goes to a sub-menu with its first row selected.
void GoTo(M menu) {
  PauseMenu::Menu = menu;
  PauseMenu::UpdateOptionNames();
  PauseMenu::Select = 0;
}

// Back to a parent menu, selecting the row that leads where the player came from.
void BackTo(M menu, const std::string& row) {
  PauseMenu::Menu = menu;
  PauseMenu::UpdateOptionNames();
  // Searches the parent's list, so it must follow UpdateOptionNames. A row the parent doesn't have
  // selects the first one.
  PauseMenu::Select = std::max(0, IndexOf(PauseMenu::OptionNames, row));
}

// Turns an area name into its music number, or -1 if neither the map nor the list knows it.
int AreaMusicIndex(const std::string& area) {
  auto it = AudioDirector::AreaNameToMusicIndex.find(area);
  if (it != AudioDirector::AreaNameToMusicIndex.end()) return it->second;
  // Without the audio director's map, the list order is the music order.
  for (int i = 0; i < (int)std::size(kBreakMusicAreas); ++i)
    if (area == kBreakMusicAreas[i]) return i;
  return -1;
}

}  // namespace

const char* PauseMenu::MenuName(M menu) {
  int i = (int)menu;
  return i >= 0 && i < (int)std::size(kMenuNames) ? kMenuNames[i] : "?";
}

std::string PauseMenu::SelectedOption() {
  // Covers an empty list as well. Callers treat the empty string as no row at all.
  if (Select < 0 || Select >= (int)OptionNames.size()) return "";
  return OptionNames[(size_t)Select];
}

// Pauses the game and opens the given menu at its first row, whatever menu was open before.
void PauseMenu::OpenOn(M menu) {
  World::State = World::WS::Paused;
  Menu = menu;
  UpdateOptionNames();
  Select = 0;
}

// ---------------------------------------------------------------------------------------
// Option lists

void PauseMenu::UpdateOptionNames() {
  // Depends on Menu, the platform, recurseDepth and whether the player is in the hub, so it has to
  // run again when one of these changes. It leaves Select alone; the caller places the cursor.
  std::vector<std::string> o;
  const bool mobile = World::OnMobilePlatform();
  switch (Menu) {
    case M::Pause:
      o = {"Resume", "Leave puzzle", "Settings", "Extras", "Save slot", "Quit"};
      if (mobile) Erase(o, "Quit");
      if (recurseDepth > 0) o.push_back("Back");
      if (World::InHub()) {
        Erase(o, "Leave puzzle");
        // Takes the place of "Leave puzzle" right below "Resume", so the rows after it keep their
        // positions in the hub.
        o.insert(o.begin() + 1, "Return to title");
      }
      break;
    case M::Settings:
      o = {"Music Volume", "Sound Volume", "Grid", "Movement", "Left-handed", "Display",
           "Controls", "Bonus", "Language", "Unlock all puzzles", "Back"};
      if (mobile) {
        Erase(o, "Display");
        Erase(o, "Controls");
      } else {
        Erase(o, "Left-handed");
      }
      break;
    case M::SaveSlot:
      o = SlotRows();
      o.push_back("Erase a save file");
      o.push_back("Back");
      break;
    case M::EraseChoose:
      o = SlotRows();
      o.push_back("Back");
      break;
    case M::EraseConfirm:
    case M::EraseConfirm2:
      o = {"No", "Yes"};
      break;
    case M::Extras:
      o = {"Custom levels", "Tips", "Credits", "Links", "Recurse", "Level editor", "Back"};
      break;
    case M::Links:
      o = {"Game website", "Dev website", "Dev mailing list", "Composer website", "Buy soundtrack",
           ItchForumOption, "Steam forum", "Back"};
      break;
    case M::DemoLinks:
      // Leaves the list empty. Stepping then does nothing and confirming only plays a sound, while
      // escape still resumes the game.
      break;
    case M::Bonus:
      o = {"Random orientation", "Random music", "Back"};
      break;
    case M::Controls:
      o = {"Keyboard controls", "Gamepad controls", "Back"};
      break;
    case M::KeyboardControls:
    case M::GamepadControls:
      o.assign(std::begin(kControlRows), std::end(kControlRows));
      break;
    case M::Movement:
      o = {"Enter Speed", "Allow skipping animation", "Move Delay", "Instant zoom", "Back"};
      break;
    case M::Display:
      o = {"Resolution", "Fullscreen", "Vsync", "Disable particles", "Disable eye movement", "Back"};
      break;
    case M::CustomLevels:
      o = BuildCustomLevelsOptions();
      break;
    case M::LanguageStartup:
      // Has no "Back" row, and Return does nothing in this menu, so the player gets past it by
      // confirming a language.
      o = Localization::languageOrder;
      break;
    case M::Language:
      o = Localization::languageOrder;
      o.push_back("Back");
      break;
    case M::Break:
      o = {"Resume", "Leave break", "Break Music"};
      break;
    case M::BreakMusic:
      o.assign(std::begin(kBreakMusicAreas), std::end(kBreakMusicAreas));
      // The one row here that is no area music; Update and Confirm both test for it by name.
      o.push_back("Buy soundtrack");
      break;
    case M::Show:
      o = {"Resume", "Leave show"};
      break;
    case M::Tips:
      o = {"Tip", "Back"};
      break;
  }
  OptionNames = std::move(o);
}

// ---------------------------------------------------------------------------------------
// One menu frame

namespace {

// Wraps from the last row to the first and passes over "Zoom In". In the controls list, one step
// from "Restart" (row 7) lands on row 8, "Zoom In", and goes on to row 9.
void StepDown() {
  int n = (int)PauseMenu::OptionNames.size();
  if (n == 0) return;
  PauseMenu::Select = (PauseMenu::Select + 1) % n;
  if (PauseMenu::SelectedOption() == "Zoom In") PauseMenu::Select = (PauseMenu::Select + 1) % n;
  AudioDirector::PlayMenuDown();
}

void StepUp() {
  int n = (int)PauseMenu::OptionNames.size();
  if (n == 0) return;
  // Adding n keeps the remainder from going negative: from row 0 of 12, (0 - 1 + 12) % 12 gives
  // 11.
  PauseMenu::Select = (PauseMenu::Select - 1 + n) % n;
  if (PauseMenu::SelectedOption() == "Zoom In") PauseMenu::Select = (PauseMenu::Select - 1 + n) % n;
  AudioDirector::PlayMenuUp();
}

void Navigate() {
  if (PauseMenu::Menu == M::CustomLevels) {
    PauseMenu::CustomLevelsNavigate();
    return;
  }
  // Once a startup language is confirmed the cursor must stay put, since Update copies the
  // selected row into the language on every frame.
  if (World::LanguageStartupAnim) return;
  if (Controls::downPressed) StepDown();
  else if (Controls::upPressed) StepUp();
}

// Declared ahead because Update calls them, while their bodies follow in later blocks of the same
// unnamed namespace.
void Confirm();
void SliderStep(int d);

}  // namespace

void PauseMenu::Update() {
  const float dt = Time::deltaTime;
  // Comes before the early returns below, so a pending save is written even when the quit fade
  // takes over this frame.
  if (savePrefsNext) {
    savePrefsNext = false;
    Prefs::Save();
  }
  // While the fade runs nothing else in the menu responds. QuitExecuted makes sure the quit is
  // requested once, though the timer stays past its limit on later frames.
  if (World::QuitFadeOut) {
    World::QuitFadeOutT += dt;
    if (World::QuitFadeOutT > World::QuitFadeOutLength2 && !World::QuitExecuted) {
      World::QuitExecuted = true;
      Platform::RequestQuit();
    }
    return;
  }
  IncrementZoomT();
  rebindT += dt;
  // Moves at 2 per second in either direction, so a full slide takes half a second and can turn
  // back midway.
  controlsZoomT = std::clamp(controlsZoomT + (LangExpandMenu() ? 2 : -2) * dt, 0.0f, 1.0f);
  if (World::LanguageStartupAnim) {
    // At 0.3 per second the animation takes about 3.3 seconds, after which play begins.
    World::LanguageStartupAnimT += 0.3f * dt;
    if (World::LanguageStartupAnimT > 1) {
      World::State = World::WS::Playing;
      World::LanguageStartupAnim = false;
    }
  }
  // Set to 0, the counter goes to 1 and then 2, and each of those frames returns here, so their
  // key presses reach neither the cursor nor Confirm nor Return.
  if (rebindIgnoreCancel < 2) {
    rebindIgnoreCancel += 1;
    return;
  }

  // The reset-control key removes the player's binding of the selected action.
  if (Controls::unbindPressed && IsControlsMenu(Menu)) {
    std::string row = SelectedOption();
    // These rows are no actions and have no binding to remove; on them the key falls through to
    // the normal handling.
    if (!row.empty() && row != "Enable zoom in" && row != "Back" && row != "Reset controls") {
      Controls::Unbind(row, GroupOf(Menu));
      Prefs::Save();
      AudioDirector::PlayMenuSelect();
      // Stops here so that no other input of the same frame acts on the row as well.
      return;
    }
  }

  // A running rebind waits for its key: the menu does not move under the prompt.
  const bool rebinding = Controls::rebindOp != nullptr;
  if (!rebinding) Navigate();
  int n = (int)OptionNames.size();
  if (n > 0) {
    // The list may have become shorter since the last frame. An index below 0 goes to the last
    // row, one past the end to the first.
    if (Select < 0) Select = n - 1;
    if (Select >= n) Select = 0;
  } else {
    Select = 0;
  }

  // Applies the language under the cursor right away as a preview. It is written to the
  // preferences only when Confirm runs.
  if (Menu == M::LanguageStartup && n > 0) Prefs::Language = OptionNames[(size_t)Select];

  // Moving over an area is enough to choose its music; confirming merely closes the list. The row
  // is remembered for the next opening, but "Buy soundtrack" is not.
  if (Menu == M::BreakMusic && SelectedOption() != "Buy soundtrack" && !SelectedOption().empty()) {
    int music = AreaMusicIndex(SelectedOption());
    if (music != Break::breakMusic) Break::breakMusic = music;
    Break::UpdateVisibility();
    breakMusicPrevSelect = Select;
  }

  const bool escape = Controls::escapePressed || Controls::cancelPressed;
  // The startup language menu has no parent to go back to. The Controls flag keeps a press that
  // belongs to a rebind from also closing the menu.
  if (escape && Menu != M::LanguageStartup && !Controls::rebindingIgnoreMenuControls) {
    if (Menu == M::Pause || Menu == M::Break) AudioDirector::PlayMenuClose();
    else AudioDirector::PlayMenuSelect();
    Return();
  } else if (rebinding) {
    // Nothing but the rebind itself, which the input layer finishes or cancels.
  } else if (Controls::confirmPressed) {
    Confirm();
  } else if (Controls::right || Controls::left) {
    // The first press steps at once because the timer is 0. Held down, the direction waits for the
    // timer to run out and then steps again.
    if (autofireT != 0) {
      autofireT = std::max(0.0f, autofireT - dt);
    } else {
      // Must be set before SliderStep, which shortens the delay for the volume rows.
      autofireT = 0.2f;
      SliderStep(Controls::right ? 1 : -1);
    }
  }
  // Letting go clears the wait, so quick taps each count.
  if (!Controls::left && !Controls::right) autofireT = 0;
  // Cleared at the end of the frame, after the escape check above, so the press that ended a
  // rebind is still ignored in this frame.
  if (!Controls::rebindOp) Controls::rebindingIgnoreMenuControls = false;
}

// ---------------------------------------------------------------------------------------
// Confirm actions

namespace {

// True while the title is still on screen before the first level is entered; "Return to title" is
// refused then.
bool TitleShowing() { return Draw::TitleStuck && World::FirstLevelSinceStartup; }

// The rows that open a sub-menu with its first row selected.
bool OpensSubMenu(const std::string& row, M& to) {
  // Holds just the rows that need nothing beyond GoTo. Menus that also prepare data or place the
  // cursor, such as "Display" or "Language", have their own branch in Confirm.
  static const std::pair<const char*, M> table[] = {
      {"Settings", M::Settings}, {"Extras", M::Extras},     {"Links", M::Links},
      {"Bonus", M::Bonus},       {"Controls", M::Controls}, {"Keyboard controls", M::KeyboardControls},
      {"Gamepad controls", M::GamepadControls},             {"Movement", M::Movement}};
  for (auto& [name, menu] : table)
    if (row == name) {
      to = menu;
      return true;
    }
  return false;
}

// The order matters: the progress is saved while Slot still names the old slot, and the new file
// is loaded only after Slot has changed. Swapping these would put one slot's progress into
// another.
void SwitchSlot(int slot) {
  SaveFile::Save();
  SaveFile::Slot = slot;
  Prefs::Save();
  SaveFile::Load();
  World::hubLoaded = false;
  World::GoToSaveFilesStartupLevel();
  World::FirstLevelSinceStartup = true;
}

// Branches tied to a certain menu come first, then those chosen by the row's name alone. Whatever
// reaches the end plays the select sound, so a branch with another sound, or one that has already
// played it, returns early.
void Confirm() {
  using PM = PauseMenu;
  const std::string row = PM::SelectedOption();
  const M menu = PM::Menu;
  M to;

  if (row.empty()) {
    AudioDirector::PlayMenuSelect();
    return;
  }

  // Rows whose meaning depends on the sub-menu come first where they share a name.
  if (menu == M::LanguageStartup) {
    // A second press must not restart the running animation.
    if (World::LanguageStartupAnim) return;
    Prefs::Language = row;
    Prefs::Save();
    World::LanguageStartupAnim = true;
    World::LanguageStartupAnimT = 0;
    AudioDirector::PlayMenuSelect();
    return;
  }
  if (menu == M::Language && row != "Back") {
    Prefs::Language = row;
    Prefs::Save();
    // Return restores prevLanguage, so without this line it would undo the choice just made.
    PM::prevLanguage = row;
    PM::Return();
    AudioDirector::PlayMenuSelect();
    return;
  }
  if (menu == M::BreakMusic && row != "Buy soundtrack") {
    PM::Return();
    AudioDirector::PlayMenuSelect();
    return;
  }
  if (menu == M::CustomLevels) {
    // Every row of the list, "Back" too: a file may bear any row's name.
    PM::CustomLevelsConfirm(row);
    return;
  }
  // "Back" and "Enable zoom in" are left to the general branches below. The other rows start a
  // rebind, apart from "Reset controls", which clears the whole group, and "Zoom In", which only
  // makes a sound.
  if (IsControlsMenu(menu) && row != "Back" && row != "Enable zoom in") {
    if (row == "Reset controls") {
      Controls::UnbindGroup(GroupOf(menu));
      Prefs::Save();
    } else if (row != "Zoom In") {
      Controls::StartRebind(row, GroupOf(menu));
      PM::rebindT = 0.5f;
    }
    AudioDirector::PlayMenuSelect();
    return;
  }
  if (menu == M::EraseChoose && row != "Back") {
    int slot = PM::Select;
    // An empty slot has nothing to erase, so choosing it plays the sound and stays in the list.
    if (slot >= 0 && slot < PM::NUM_SAVE_SLOTS && !SaveFile::IsEmpty(PM::slotData[(size_t)slot])) {
      PM::slotToErase = slot;
      GoTo(M::EraseConfirm);
    }
    AudioDirector::PlayMenuSelect();
    return;
  }
  if (menu == M::EraseConfirm || menu == M::EraseConfirm2) {
    if (row == "No") {
      PM::Return();
    } else if (menu == M::EraseConfirm) {
      // Erasing takes two confirmations. GoTo puts the cursor on row 0, "No", so pressing confirm
      // twice in a row does not erase anything.
      GoTo(M::EraseConfirm2);
    } else {
      SaveFile::Erase(PM::slotToErase);
      // If the slot in use was erased, its progress is still in memory. Loading again replaces it,
      // and the game starts over from that slot's startup level.
      if (PM::slotToErase == SaveFile::Slot) {
        SaveFile::Load();
        World::GoToSaveFilesStartupLevel();
      }
      BackTo(M::SaveSlot, "Erase a save file");
      PM::slotData = SaveFile::ReadSlots();
    }
    AudioDirector::PlayMenuSelect();
    return;
  }
  if (menu == M::SaveSlot && row.find("Slot") != std::string::npos) {
    // Picking the slot already in use just goes back to the pause menu; no save or load happens.
    if (PM::Select == SaveFile::Slot) PM::Return();
    else SwitchSlot(PM::Select);
    AudioDirector::PlayMenuSelect();
    return;
  }

  if (row == "Resume") {
    bool show = menu == M::Show;
    PM::Resume();
    if (show) AudioDirector::PlayMenuSelect();
    else AudioDirector::PlayMenuClose();
    return;
  }
  if (row == "Leave puzzle") {
    // The hub's list has no such row, but a list built before the player entered the hub could
    // still show it.
    if (World::InHub()) {
      AudioDirector::PlayBump();
      return;
    }
    World::State = World::WS::Playing;
    World::doJumpOut = true;
    Movement::WaitForMoveDirChange = true;
    Movement::dxLast = 0;
    // Records the vertical direction held at this moment as the last one: 1 for up, -1 for down, 0
    // for neither.
    Movement::dyLast = Controls::up ? 1 : Controls::down ? -1 : 0;
    if (World::currentLevelName == "custom_level") AudioDirector::PlayMenuClose();
    World::GoToHub();
    World::SetCameraUnpause(true);
    return;
  }
  if (row == "Return to title") {
    if (TitleShowing()) {
      AudioDirector::PlayBump();
      return;
    }
    World::hubLoaded = false;
    World::RecentPuzzle.clear();
    World::GoToSaveFilesStartupLevel();
    World::FirstLevelSinceStartup = true;
    World::State = World::WS::Playing;
    AudioDirector::PlayMenuSelect();
    return;
  }
  if (row == "Quit") {
    // Only starts the fade; Update counts its time and then asks the platform to quit.
    World::QuitFadeOut = true;
    AudioDirector::PlayMenuSelect();
    return;
  }
  if (row == "Back") {
    PM::Return();
    AudioDirector::PlayMenuSelect();
    return;
  }
  if (OpensSubMenu(row, to)) {
    GoTo(to);
    AudioDirector::PlayMenuSelect();
    return;
  }

  if (row == "Save slot") {
    PM::Menu = M::SaveSlot;
    PM::UpdateOptionNames();
    // The cursor starts on the slot in use, whose number equals its row.
    PM::Select = SaveFile::Slot;
    // Saved before the slots are read, so the list shows the current progress and not that of the
    // last save.
    SaveFile::Save();
    PM::slotData = SaveFile::ReadSlots();
  } else if (row == "Erase a save file") {
    GoTo(M::EraseChoose);
    PM::slotData = SaveFile::ReadSlots();
  } else if (row == "Credits") {
    World::State = World::WS::Credits;
    Draw::creditsT = 0;
    Draw::creditsDownReleased = Draw::creditsUpReleased = false;
    World::CreditsFromPause = true;
    Draw::ConstructCreditsString();
    if (Draw::DrawStyle == Draw::DS::QUICK_ANIM) Draw::DrawStyle = Draw::DS::NORMAL;
  } else if (row == "Recurse") {
    PM::Menu = M::Pause;
    // Raised before the list is rebuilt, because a depth above 0 is what adds the "Back" row.
    PM::recurseDepth += 1;
    PM::UpdateOptionNames();
    PM::Select = 0;
  } else if (row == "Custom levels") {
    GoTo(M::CustomLevels);
    PM::CLRefreshT = 0;
  } else if (row == "Level editor") {
    AudioDirector::PlayMenuSelect();
    Editor::OpenFromMenu();
  } else if (row == "Tips") {
    GoTo(M::Tips);
    PM::tipIndex = 0;
  } else if (row == "Display") {
    GoTo(M::Display);
    PM::resolutionIndex = 0;
    auto list = Platform::Resolutions();
    // Ends on the last listed mode that is neither wider nor higher than the screen, or stays at 0
    // if none fits. On a 1280 by 720 screen with modes 800x600, 1280x720 and 1920x1080, the result
    // is 1.
    for (int i = 0; i < (int)list.size(); ++i)
      if (list[(size_t)i].width <= Platform::ScreenWidth() && list[(size_t)i].height <= Platform::ScreenHeight())
        PM::resolutionIndex = i;
  } else if (row == "Language") {
    PM::Menu = M::Language;
    PM::UpdateOptionNames();
    PM::Select = std::max(0, IndexOf(PM::OptionNames, Prefs::Language));
    // Kept so that leaving the menu without a choice brings back the same language.
    PM::prevLanguage = Prefs::Language;
  } else if (row == "Grid") {
    PM::ToggleGrid();
  } else if (row == "Left-handed") {
    Prefs::LeftHand = !Prefs::LeftHand;
    Prefs::Save();
  } else if (row == "Unlock all puzzles") {
    PM::ToggleUnlock();
  } else if (row == "Instant zoom") {
    Prefs::InstantZoom = !Prefs::InstantZoom;
    Prefs::Save();
  } else if (row == "Allow skipping animation") {
    PM::ToggleAllowSkippingAnimation();
  } else if (row == "Fullscreen") {
    PM::ToggleFullscreen();
  } else if (row == "Vsync") {
    PM::ToggleVsync();
  } else if (row == "Disable particles") {
    PM::ToggleParticles();
  } else if (row == "Disable eye movement") {
    PM::ToggleEyeMovement();
  } else if (row == "Enable zoom in") {
    PM::ToggleDisableInspect();
  } else if (row == "Random orientation") {
    PM::ToggleRandom();
  } else if (row == "Random music") {
    PM::ToggleRandomMusic();
  } else if (row == "Leave break") {
    // Goes back to the break scene with a flag raised; no level is changed here.
    World::State = World::WS::Break;
    Break::leaving = true;
  } else if (row == "Leave show") {
    World::State = World::WS::Show;
    Draw::showLeaving = true;
  } else if (row == "Break Music") {
    PM::Menu = M::BreakMusic;
    PM::UpdateOptionNames();
    // Only the first opening resets the music to the intro area, which is row 0. Later openings
    // keep what was chosen and return to its row.
    if (!Break::openedBreakMusicMenu) {
      Break::openedBreakMusicMenu = true;
      if (Break::breakMusic != 0) {
        Break::breakMusic = AreaMusicIndex("Area_Intro");
        PM::breakMusicPrevSelect = 0;
        Break::UpdateVisibility();
      }
    }
    PM::Select = PM::breakMusicPrevSelect;
  } else if (!PM::LinkKey(row).empty()) {
    // A link with no address set opens nothing; the row says so.
    if (!PM::OpenLink(PM::LinkKey(row))) {
      // Returns so that the select sound at the end does not play over the bump.
      AudioDirector::PlayBump();
      return;
    }
  }
  AudioDirector::PlayMenuSelect();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Slider steps

int PauseMenu::EnterSpeedPosition() {
  // The preference holds a value from EnterSpeedUIOptions, not the slider's position, so the
  // position is found by searching. A value outside the four options gives -1.
  for (int i = 0; i < 4; ++i)
    if (Projection::EnterSpeedUIOptions[i] == Prefs::EnterSpeedIndex) return i;
  return -1;
}

// Steps the delay by one notch in the direction of d. The value one above the maximum is a
// separate last notch, reached from the maximum alone or by a step that overshoots it.
int PauseMenu::MoveDelayStep(int v, int d) {
  const int off = Prefs::MAX_MOVE_DELAY + 1;
  int next;
  // Steps are 10 below 200 and 50 from there on: 190 goes to 200, then to 250 if the maximum
  // allows it.
  if (d > 0) next = v == Prefs::MAX_MOVE_DELAY ? v + 1 : v < 200 ? v + 10 : v + 50;
  else next = v > Prefs::MAX_MOVE_DELAY ? Prefs::MAX_MOVE_DELAY : v < 250 ? v - 10 : v - 50;
  return std::clamp(next, 0, off);
}

namespace {

// Here d is 1 for right and -1 for left. Rows that are no sliders match no branch and stay silent.
void SliderStep(int d) {
  using PM = PauseMenu;
  if (PM::Menu == M::CustomLevels) return;  // file names are no settings
  const std::string row = PM::SelectedOption();
  if (row == "Music Volume" || row == "Sound Volume") {
    int& v = row == "Music Volume" ? Prefs::MusicVolume : Prefs::SoundVolume;
    // Clamping happens after the step, so 98 goes up to 100 and 3 goes down to 0.
    v = std::clamp(v + 5 * d, 0, 100);
    Prefs::Save();
    // Overrides the 0.2 seconds Update has just set, so a held volume slider moves about twice as
    // fast as the others.
    PM::autofireT = 0.1f;
    if (row == "Music Volume") AudioDirector::PlayMenuMusicVolumeSlider();
    else AudioDirector::PlayMenuVolumeSlider();
  } else if (row == "Resolution") {
    auto list = Platform::Resolutions();
    // With no modes the upper bound below would be -1, and std::clamp requires that it not lie
    // under the lower bound.
    if (list.empty()) return;
    PM::resolutionIndex = std::clamp(PM::resolutionIndex + d, 0, (int)list.size() - 1);
    const auto& r = list[(size_t)PM::resolutionIndex];
    Platform::SetResolution(r.width, r.height, Platform::FullScreen(), r.refreshRate);
    Platform::SetTargetFrameRate(r.refreshRate);
    AudioDirector::PlayMenuSelect();
  } else if (row == "Enter Speed") {
    int p = PM::EnterSpeedPosition();
    // From an unknown setting (-1), right goes to position 1 and left to position 0.
    int np = p < 0 ? std::clamp(d, 0, 3) : std::clamp(p + d, 0, 3);
    Prefs::EnterSpeedIndex = Projection::EnterSpeedUIOptions[np];
    Prefs::Save();
    AudioDirector::PlayMenuVolumeSlider();
  } else if (row == "Move Delay") {
    Prefs::MoveDelay = PM::MoveDelayStep(Prefs::MoveDelay, d);
    Prefs::Save();
    AudioDirector::PlayMenuVolumeSlider();
  } else if (row == "Tip") {
    PM::tipIndex = std::clamp(PM::tipIndex + d, 0, PM::NUM_TIPS - 1);
    AudioDirector::PlayMenuVolumeSlider();
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Going back and leaving

void PauseMenu::Return() {
  // Sends each menu to its parent. The row named in BackTo must be spelled as in the parent's
  // list, or the cursor falls back to the first row.
  switch (Menu) {
    case M::Pause:
      // A pause menu opened through "Recurse" goes back to the Extras menu it came from; only the
      // outermost one resumes the game.
      if (recurseDepth >= 1) {
        recurseDepth -= 1;
        BackTo(M::Extras, "Recurse");
      } else {
        Resume();
      }
      break;
    case M::Settings: BackTo(M::Pause, "Settings"); break;
    case M::SaveSlot: BackTo(M::Pause, "Save slot"); break;
    case M::EraseChoose:
    case M::EraseConfirm:
    case M::EraseConfirm2:
      BackTo(M::SaveSlot, "Erase a save file");
      slotData = SaveFile::ReadSlots();
      break;
    case M::Extras: BackTo(M::Pause, "Extras"); break;
    case M::Links: BackTo(M::Extras, "Links"); break;
    case M::DemoLinks: Resume(); break;
    case M::Bonus: BackTo(M::Settings, "Bonus"); break;
    case M::Controls: BackTo(M::Settings, "Controls"); break;
    case M::Movement: BackTo(M::Settings, "Movement"); break;
    case M::Display: BackTo(M::Settings, "Display"); break;
    case M::KeyboardControls: BackTo(M::Controls, "Keyboard controls"); break;
    case M::GamepadControls: BackTo(M::Controls, "Gamepad controls"); break;
    case M::CustomLevels: BackTo(M::Extras, "Custom levels"); break;
    case M::Language:
      // Comes before BackTo so that the language is already restored when the Settings menu is
      // rebuilt.
      Prefs::Language = prevLanguage;
      BackTo(M::Settings, "Language");
      break;
    case M::LanguageStartup: break;
    case M::Break: World::State = World::WS::Break; break;
    case M::BreakMusic: BackTo(M::Break, "Break Music"); break;
    case M::Show:
      World::State = World::WS::Show;
      // Clears the press so that code running later in this frame does not take it as a second
      // escape.
      Controls::escapePressed = false;
      break;
    case M::Tips: BackTo(M::Extras, "Tips"); break;
  }
}

void PauseMenu::Resume() {
  // The show and break menus open over scenes of their own, so they go back to those states and
  // the camera call for normal play is left out. Menu itself keeps its value.
  if (Menu == M::Show) {
    World::State = World::WS::Show;
  } else if (Menu == M::Break) {
    World::State = World::WS::Break;
  } else {
    World::State = World::WS::Playing;
    World::SetCameraUnpause(false);
  }
}

// Rises to 1 within a second and stays there; nothing in this function brings it down again.
void PauseMenu::IncrementZoomT() { zoomT = std::min(zoomT + Time::deltaTime, 1.0f); }

// ---------------------------------------------------------------------------------------
// Toggles

void PauseMenu::ToggleGrid() {
  Prefs::Grid = !Prefs::Grid;
  Prefs::Save();
}

void PauseMenu::ToggleVsync() {
  // Starts from the platform's real setting, not from the stored one. If the two differ, the first
  // press still changes what the player sees.
  Prefs::VSyncCount = Platform::VSyncCount() == 0 ? 1 : 0;
  Platform::SetVSyncCount(Prefs::VSyncCount);
  Prefs::Save();
}

void PauseMenu::ToggleFullscreen() {
  Prefs::FullScreen = !Platform::FullScreen();
  Platform::SetFullScreen(Prefs::FullScreen);
  // Puts the write off to the next Update, unlike the other toggles, which save at once.
  savePrefsNext = true;
}

void PauseMenu::ToggleParticles() {
  Prefs::DisableParticles = !Prefs::DisableParticles;
  Prefs::Save();
}

void PauseMenu::ToggleDisableInspect() {
  Prefs::DisableInspect = !Prefs::DisableInspect;
  Prefs::Save();
}

void PauseMenu::ToggleEyeMovement() {
  Prefs::DisableEyeMovement = !Prefs::DisableEyeMovement;
  Prefs::Save();
  for (Block* p : World::playerBlocks) {
    // Clears the targets along with the current offsets, so the eyes are centred and have no shift
    // left to move toward.
    if (Prefs::DisableEyeMovement) p->eyeXOffset = p->eyeYOffset = p->eyeXOffsetTo = p->eyeYOffsetTo = 0;
    else p->LookAnimT = 10;
  }
}

void PauseMenu::ToggleAllowSkippingAnimation() {
  Prefs::AllowSkippingAnimation = !Prefs::AllowSkippingAnimation;
  Prefs::Save();
}

void PauseMenu::ToggleUnlock() {
  SaveFile::Current.UnlockPuzzles = !SaveFile::Current.UnlockPuzzles;
  SaveFile::Save();
  // Outside the hub the saved flag is enough; in it, the hub is loaded again below.
  if (!World::InHub()) return;
  // Notes the player's area and position before GoToHub runs, while the block still exists. A
  // player without an outer level gets an empty area name.
  if (Block* p = World::FindPlayerBlock()) {
    World::UnlockAllRepositionAreaName = p->OuterLevel ? p->OuterLevel->hubAreaName : "";
    World::UnlockAllRepositionX = p->xpos;
    World::UnlockAllRepositionY = p->ypos;
  }
  // Remembers whether the title was showing, so that reloading the hub does not change that; the
  // flag is put back right after.
  bool t = World::FirstLevelSinceStartup && Draw::TitleStuck;
  World::GoToHub();
  World::FirstLevelSinceStartup = t;
}

void PauseMenu::ToggleRandom() {
  SaveFile::Current.Randomize = !SaveFile::Current.Randomize;
  SaveFile::Save();
  // The hub is not reloaded for this setting. A puzzle is, so that the new setting applies to it
  // right away.
  if (World::InHub()) return;
  if (World::currentLevelName == "custom_level") {
    // A custom level is no shipped level: it is read again from its file.
    std::string text, error;
    // If the file can no longer be read, the error is logged and the level in play stays as it is.
    if (LoadLevel::ReadFile(World::lastLoadedCustomLevelPath, text, error)) LoadLevel::LoadWithFailsafe(text);
    else Log::Error("Exception when loading level: " + error);
    return;
  }
  World::GoToLevel(World::currentLevelName);
}

void PauseMenu::ToggleRandomMusic() {
  SaveFile::Current.RandomizeMusic = !SaveFile::Current.RandomizeMusic;
  SaveFile::Save();
  int n = (int)AudioDirector::AreaRefs.size();
  // With fewer than two musics there is nothing to choose between, so the index is 0.
  World::randomMusic = n >= 2 ? Random::Range(0, n - 1) : 0;
}

// ---------------------------------------------------------------------------------------
// Layout helpers

bool PauseMenu::LangExpandMenu() {
  // Tells whether the open menu needs extra width, which drives controlsZoomT in Update. The
  // controls menus do in any language; the others depend on the language, as with Display, which
  // expands for "FR" but not for "KO".
  if (IsControlsMenu(Menu)) return true;
  const std::string& l = Prefs::Language;
  auto in = [](std::initializer_list<M> list) { return std::find(list.begin(), list.end(), Menu) != list.end(); };
  if (l == "DE") return in({M::Movement, M::CustomLevels});
  if (l == "ES")
    return in({M::Settings, M::SaveSlot, M::EraseChoose, M::EraseConfirm, M::EraseConfirm2, M::Bonus, M::Controls,
               M::Movement, M::Display, M::CustomLevels, M::Language});
  if (l == "FR" || l == "IT" || l == "RU")
    return in({M::Settings, M::EraseChoose, M::EraseConfirm, M::EraseConfirm2, M::Bonus, M::Controls, M::Movement,
               M::Display, M::CustomLevels, M::Language});
  if (l == "KO") return in({M::EraseChoose, M::EraseConfirm, M::EraseConfirm2});
  if (l == "JA") return in({M::EraseChoose, M::EraseConfirm, M::EraseConfirm2, M::CustomLevels});
  if (l == "PTBR")
    return in({M::Settings, M::Bonus, M::Controls, M::Movement, M::Display, M::CustomLevels, M::Language});
  if (l == "ZHCN") return in({M::SaveSlot, M::EraseChoose, M::EraseConfirm, M::EraseConfirm2, M::Links});
  // Languages without a list above, English among them, expand just the controls menus.
  return false;
}

float PauseMenu::GetControlsOffset() {
  if (World::State != World::WS::Paused) return 0;
  // Stacked under the scene the menu has the width already: nothing slides aside.
  if (Draw::StackedPauseLayout()) return 0;
  // Negative means to the left, by up to a quarter of the screen height: 270 pixels at a height of
  // 1080.
  return Util::Lerp(0, -0.25f * (float)Platform::ScreenHeight(), Util::QuadInOut(controlsZoomT));
}

float PauseMenu::GetLanguageStartupOffset(bool language) {
  if (!World::LanguageStartupAnim) return 0;
  float x = Util::QuadInOut(std::clamp(World::LanguageStartupAnimT, 0.0f, 1.0f));
  float h = (float)Platform::ScreenHeight();
  // Both parts use the same progress and so stay one screen height apart: at a height of 1080 and
  // x = 0.5 they are at -540 and 540.
  return language ? Util::Lerp(0, -h, x) : Util::Lerp(h, 0, x);
}

bool PauseMenu::InBreakMenu() {
  // Menu keeps its last value after the game resumes, so the state has to be tested too.
  return World::State == World::WS::Paused && (Menu == M::Break || Menu == M::BreakMusic);
}

bool PauseMenu::InShowMenu() { return World::State == World::WS::Paused && Menu == M::Show; }

// ---------------------------------------------------------------------------------------
// Links

std::string PauseMenu::LinkKey(const std::string& option) {
  // Maps a row to its key in the links resource. The empty result is how Confirm learns that a row
  // is no link.
  static const std::pair<const char*, const char*> table[] = {
      {"Game website", "game_website"},         {"Dev website", "dev_website"},
      {"Dev mailing list", "dev_mailing_list"}, {"Composer website", "composer_website"},
      {"Buy soundtrack", "buy_soundtrack"},     {ItchForumOption, "itch_forum"},
      {"Steam forum", "steam_forum"},           {"CustomLevelsWebpage", "custom_levels_webpage"}};
  for (auto& [name, key] : table)
    if (option == name) return key;
  return "";
}

std::string PauseMenu::LinkAddress(const std::string& key) {
  std::string text;
  // The resource is read again on each call. If it is missing, the link counts as not set.
  if (key.empty() || !Files::ReadResource("links", text)) return "";
  for (const std::string& line : Util::SplitLines(text)) {
    size_t sp = line.find(' ');
    // The text before the first space must equal the whole key, so a key that merely begins
    // another one does not match. The first matching line decides, even if its address is then
    // rejected.
    if (sp == std::string::npos || line.compare(0, sp, key) != 0 || sp != key.size()) continue;
    std::string address = line.substr(sp + 1);
    // Only web pages are opened; anything else in the setting is not a page.
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return "";
    // An address with a space, tab or quote in it, even at the end, counts as not set.
    if (address.find_first_of(" \t\"'") != std::string::npos) return "";
    return address;
  }
  return "";
}

bool PauseMenu::OpenLink(const std::string& key) {
  std::string address = LinkAddress(key);
  // False means there was no usable address and nothing was opened; Confirm answers that with the
  // bump sound.
  if (address.empty()) return false;
  Platform::OpenURL(address);
  return true;
}

// Passes its key directly, as no row in LinkKey's table leads to it. Without an address it does
// nothing.
void PauseMenu::OpenSteamStorePage() { OpenLink("store_page"); }
