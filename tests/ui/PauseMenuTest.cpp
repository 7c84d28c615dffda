// The menu tree driven the way a player drives it: scripted key presses through the real
// frame loop, with a user folder of its own so every write can be read back.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "input/Controls.h"
#include "input/InputActions.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/headless/Headless.h"
#include "ui/Localization.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

namespace {

using M = PauseMenu::M;
using Rows = std::vector<std::string>;

// Each test runs in a temporary user folder of its own with save writing switched on, and the
// folder is deleted afterwards. The helpers build on each other: Open loads a level and lets it
// settle, Play feeds key letters through the frame loop, and Choose uses Play to walk to a row and
// confirm it.
class MenuTest : public ::testing::Test {
 protected:
  // Ends in a slash. SetUp creates the folder and TearDown removes it with everything written
  // inside.
  std::string dir;

  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/nestbox-menu-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = std::string(tmpl) + "/";
    Headless::mobile = false;
    Log::echo = false;
    ScriptedRun::Begin(dir);
    SaveFile::writesEnabled = true;
  }
  void TearDown() override {
    Headless::mobile = false;
    // Writing is switched off before the run begins again without the folder, so the later suites
    // start with saves disabled.
    SaveFile::writesEnabled = false;
    ScriptedRun::Begin("");
    // With an error_code, remove_all reports a failure through ec instead of throwing, so a failed
    // cleanup does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A failed ASSERT inside a void helper leaves only the helper. The failure is recorded, but the
  // calling test carries on with its next line.
  void Open(const std::string& level) {
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open(level, err)) << err;
    ScriptedRun::Settle();
  }
  // In the menus U, D, L and R move the cursor or step a value, c confirms and e is escape. A
  // string such as "ee" plays its letters in order.
  void Play(const std::string& seq) {
    std::string err;
    ASSERT_TRUE(ScriptedRun::Play(seq, err)) << err;
  }
  // Moves the cursor onto a row of the current menu (down only), then confirms.
  void Choose(const std::string& row) {
    // The list wraps, so going down also reaches rows above the cursor. The bound of one press
    // more than the row count ends the loop when the row does not exist, and the ASSERT below then
    // names it.
    for (size_t i = 0; i <= PauseMenu::OptionNames.size() && PauseMenu::SelectedOption() != row; ++i) Play("D");
    ASSERT_EQ(PauseMenu::SelectedOption(), row) << "in menu " << PauseMenu::MenuName(PauseMenu::Menu);
    Play("c");
  }
  // The preferences as the next start reads them.
  void ReloadPrefs() {
    // Going back to the defaults first matters: a value that was never written then comes back as
    // its default instead of surviving in memory and looking saved.
    Prefs::DefaultPrefs();
    Prefs::Load();
  }
};

// The rows are rebuilt from static state alone: the menu, the level name, the mobile flag and the
// recurse depth. No key is pressed and no level is opened here.
TEST_F(MenuTest, OptionListsFollowTheirContext) {
  struct Case {
    M menu;
    bool hub, mobile;
    int depth;
    Rows rows;
  };
  // The contexts that change a list: in the hub "Return to title" replaces "Leave puzzle", mobile
  // has no "Quit", and a nested pause menu ends in "Back". On mobile, Settings trades "Display"
  // and "Controls" for "Left-handed".
  const Case cases[] = {
      {M::Pause, false, false, 0, {"Resume", "Leave puzzle", "Settings", "Extras", "Save slot", "Quit"}},
      {M::Pause, true, false, 0, {"Resume", "Return to title", "Settings", "Extras", "Save slot", "Quit"}},
      {M::Pause, true, true, 0, {"Resume", "Return to title", "Settings", "Extras", "Save slot"}},
      {M::Pause, false, true, 2, {"Resume", "Leave puzzle", "Settings", "Extras", "Save slot", "Back"}},
      {M::Settings, false, false, 0,
       {"Music Volume", "Sound Volume", "Grid", "Movement", "Display", "Controls", "Bonus", "Language",
        "Unlock all puzzles", "Back"}},
      {M::Settings, false, true, 0,
       {"Music Volume", "Sound Volume", "Grid", "Movement", "Left-handed", "Bonus", "Language",
        "Unlock all puzzles", "Back"}},
      {M::SaveSlot, false, false, 0, {"Slot 1", "Slot 2", "Slot 3", "Slot 4", "Erase a save file", "Back"}},
      {M::EraseChoose, false, false, 0, {"Slot 1", "Slot 2", "Slot 3", "Slot 4", "Back"}},
      {M::EraseConfirm2, false, false, 0, {"No", "Yes"}},
      {M::Extras, false, false, 0, {"Custom levels", "Tips", "Credits", "Links", "Recurse", "Level editor", "Back"}},
      {M::Links, false, false, 0,
       {"Game website", "Dev website", "Dev mailing list", "Composer website", "Buy soundtrack",
        PauseMenu::ItchForumOption, "Steam forum", "Back"}},
      {M::Bonus, false, false, 0, {"Random orientation", "Random music", "Back"}},
      {M::GamepadControls, false, false, 0,
       {"Up", "Down", "Left", "Right", "Undo", "Redo", "Hint", "Restart", "Zoom In", "Enable zoom in", "Reset controls",
        "Back"}},
      {M::Movement, false, false, 0, {"Enter Speed", "Allow skipping animation", "Move Delay", "Instant zoom", "Back"}},
      {M::Display, false, false, 0,
       {"Resolution", "Fullscreen", "Vsync", "Disable particles", "Disable eye movement", "Back"}},
      {M::Break, false, false, 0, {"Resume", "Leave break", "Break Music"}},
      {M::Show, false, false, 0, {"Resume", "Leave show"}},
      {M::Tips, false, false, 0, {"Tip", "Back"}},
  };
  for (const Case& c : cases) {
    // Setting the name is enough for the hub rows to appear, so the world itself can stay as it
    // is.
    World::currentLevelName = c.hub ? "hub" : "first_puzzle";
    Headless::mobile = c.mobile;
    PauseMenu::recurseDepth = c.depth;
    PauseMenu::Menu = c.menu;
    PauseMenu::UpdateOptionNames();
    EXPECT_EQ(PauseMenu::OptionNames, c.rows) << PauseMenu::MenuName(c.menu) << " hub " << c.hub << " mobile "
                                              << c.mobile;
  }
  // The depth is static and would otherwise carry over into whatever builds a pause menu next.
  PauseMenu::recurseDepth = 0;

  // The language rows come from the loaded text table in its column order, so a new language
  // column changes the count of 10 as well as this list.
  PauseMenu::Menu = M::Language;
  PauseMenu::UpdateOptionNames();
  Rows languages = Localization::languageOrder;
  ASSERT_EQ(languages.size(), 10u);
  languages.push_back("Back");
  EXPECT_EQ(PauseMenu::OptionNames, languages);
  PauseMenu::Menu = M::BreakMusic;
  PauseMenu::UpdateOptionNames();
  ASSERT_EQ(PauseMenu::OptionNames.size(), 23u);
  EXPECT_EQ(PauseMenu::OptionNames.front(), "Area_Intro");
  EXPECT_EQ(PauseMenu::OptionNames.back(), "Buy soundtrack");
}

// Escape has to restore the cursor as well as the menu: each further Choose starts from the row
// that the previous escape selected.
TEST_F(MenuTest, EveryRowOfThePauseTreeLeadsWhereItSaysAndBackSelectsIt) {
  Open("first_puzzle");
  Play("e");
  // 46 is the length of the two expected lines with their line feeds: 28 for "current first_puzzle
  // Paused" and 18 for "menu Pause Resume". Changing either text means changing the number too.
  EXPECT_EQ(ScriptedRun::Dump().substr(0, 46), "current first_puzzle Paused\nmenu Pause Resume\n");
  struct Step {
    std::string row;
    M opens;
    std::string first;
  };
  const Step steps[] = {{"Settings", M::Settings, "Music Volume"}, {"Extras", M::Extras, "Custom levels"},
                        {"Save slot", M::SaveSlot, "Slot 1"}};
  for (const Step& s : steps) {
    Choose(s.row);
    EXPECT_EQ(PauseMenu::Menu, s.opens) << s.row;
    EXPECT_EQ(PauseMenu::SelectedOption(), s.first) << s.row;
    Play("e");
    EXPECT_EQ(PauseMenu::Menu, M::Pause);
    EXPECT_EQ(PauseMenu::SelectedOption(), s.row) << "back selects the row that led there";
  }
  // Settings' own sub-menus and the controls menus.
  const std::pair<std::string, M> settings[] = {{"Movement", M::Movement}, {"Display", M::Display},
                                                {"Controls", M::Controls}, {"Bonus", M::Bonus},
                                                {"Language", M::Language}};
  Choose("Settings");
  for (auto& [row, menu] : settings) {
    Choose(row);
    EXPECT_EQ(PauseMenu::Menu, menu) << row;
    Play("e");
    EXPECT_EQ(PauseMenu::SelectedOption(), row);
  }
  Choose("Controls");
  Choose("Gamepad controls");
  EXPECT_EQ(PauseMenu::Menu, M::GamepadControls);
  // Two levels up: the first escape leads from the gamepad list to Controls, the second to
  // Settings.
  Play("ee");
  EXPECT_EQ(PauseMenu::Menu, M::Settings);
  EXPECT_EQ(PauseMenu::SelectedOption(), "Controls");
  // From Settings the first escape reaches Pause and the second leaves the menu.
  Play("ee");
  EXPECT_EQ(World::State, World::WS::Playing) << "escape at the top resumes";
}

TEST_F(MenuTest, NavigationWrapsAndSkipsTheDisplayOnlyRow) {
  Open("first_puzzle");
  Play("e");
  // The cursor starts on "Resume", the first row, so one step up wraps to the last and one step
  // down wraps back.
  Play("U");
  EXPECT_EQ(PauseMenu::SelectedOption(), "Quit");
  Play("D");
  EXPECT_EQ(PauseMenu::SelectedOption(), "Resume");

  Choose("Settings");
  Choose("Controls");
  Choose("Keyboard controls");
  // Seven steps down from "Up" at index 0 pass Down, Left, Right, Undo, Redo and Hint and end on
  // "Restart" at index 7. The next step skips the display-only "Zoom In" in both directions.
  for (int i = 0; i < 7; ++i) Play("D");
  EXPECT_EQ(PauseMenu::SelectedOption(), "Restart");
  Play("D");
  EXPECT_EQ(PauseMenu::SelectedOption(), "Enable zoom in");
  Play("U");
  EXPECT_EQ(PauseMenu::SelectedOption(), "Restart");
}

TEST_F(MenuTest, RecurseNestsThePauseMenuAndBacksOutThroughExtras) {
  Open("first_puzzle");
  Play("e");
  Choose("Extras");
  Choose("Recurse");
  Choose("Extras");
  Choose("Recurse");
  EXPECT_EQ(PauseMenu::recurseDepth, 2);
  EXPECT_EQ(PauseMenu::OptionNames.back(), "Back");
  // Each nested level takes two escapes: one from Pause to the Extras menu that opened it, which
  // lowers the depth by one, and one from Extras to the Pause menu around it. Starting at depth 2,
  // the rounds see 1 and then 0.
  for (int depth = 1; depth >= 0; --depth) {
    Play("e");
    EXPECT_EQ(PauseMenu::Menu, M::Extras);
    EXPECT_EQ(PauseMenu::SelectedOption(), "Recurse");
    EXPECT_EQ(PauseMenu::recurseDepth, depth);
    Play("e");
    EXPECT_EQ(PauseMenu::Menu, M::Pause);
  }
  // At depth 0 the pause menu is the outermost again, so its last row is "Quit" and the next
  // escape resumes play.
  EXPECT_EQ(PauseMenu::OptionNames.back(), "Quit");
  Play("e");
  EXPECT_EQ(World::State, World::WS::Playing);
}

TEST_F(MenuTest, EachToggleFlipsItsSettingAndTheNextStartSeesIt) {
  struct Case {
    std::vector<std::string> path;
    std::string row;
    // A lambda without captures converts to this plain function pointer. It reads the static
    // preference afresh on each call, so the same case serves before the toggle, after it and
    // after the reload.
    bool (*value)();
  };
  // "Enable zoom in" is backed by DisableInspect, which has the opposite sense. That does no harm
  // here, because the test only compares the value with its own earlier reading.
  const Case cases[] = {
      {{"Settings"}, "Grid", [] { return Prefs::Grid; }},
      {{"Settings", "Movement"}, "Allow skipping animation", [] { return Prefs::AllowSkippingAnimation; }},
      {{"Settings", "Movement"}, "Instant zoom", [] { return Prefs::InstantZoom; }},
      {{"Settings", "Display"}, "Vsync", [] { return Prefs::VSyncCount != 0; }},
      {{"Settings", "Display"}, "Fullscreen", [] { return Prefs::FullScreen; }},
      {{"Settings", "Display"}, "Disable particles", [] { return Prefs::DisableParticles; }},
      {{"Settings", "Display"}, "Disable eye movement", [] { return Prefs::DisableEyeMovement; }},
      {{"Settings", "Controls", "Keyboard controls"}, "Enable zoom in", [] { return Prefs::DisableInspect; }},
  };
  Open("first_puzzle");
  Platform::SetFullScreen(Prefs::FullScreen);  // as the game does at start
  // Each round opens the pause menu from play and escapes all the way out at the end, so every
  // path can start from the top menu.
  for (const Case& c : cases) {
    Play("e");
    for (const auto& step : c.path) Choose(step);
    bool before = c.value();
    Choose(c.row);
    EXPECT_NE(c.value(), before) << c.row << " in " << PauseMenu::MenuName(PauseMenu::Menu);
    if (c.row == "Fullscreen") {
      EXPECT_EQ(Platform::FullScreen(), c.value());
      Play("D");  // written at the start of the next menu frame
    }
    // Read before the reload, since ReloadPrefs overwrites the value in memory with what the file
    // holds.
    bool after = c.value();
    ReloadPrefs();
    EXPECT_EQ(c.value(), after) << c.row << " was not written";
    while (World::State == World::WS::Paused) Play("e");
  }
}

TEST_F(MenuTest, SaveToggleRowsWriteTheSlot) {
  Open("first_puzzle");
  SaveFile::WinLevel("first_puzzle");  // a slot with progress is written
  Play("e");
  Choose("Settings");
  Choose("Bonus");
  Choose("Random music");
  EXPECT_TRUE(SaveFile::Current.RandomizeMusic);
  // One row up from "Random music" is "Random orientation", which the next confirm toggles on.
  Play("U");
  Play("c");
  EXPECT_TRUE(SaveFile::Current.Randomize);
  EXPECT_EQ(World::currentLevelName, "first_puzzle") << "the puzzle is reloaded in its new orientation";
  // A custom level is reloaded from its own file, not looked up among the shipped levels.
  while (World::State == World::WS::Paused) Play("e");
  Open(NESTBOX_FIXTURE_DIR "/check_good.txt");
  // The level count is compared after the toggle to show that the reload brought back the same
  // custom level.
  int levels = (int)World::levels.size();
  Play("e");
  Choose("Settings");
  Choose("Bonus");
  // Bonus opens on its first row, "Random orientation". It was switched on above, so this confirm
  // switches it off and the one further down switches it on again.
  Play("c");
  EXPECT_FALSE(SaveFile::Current.Randomize);
  EXPECT_EQ(World::currentLevelName, "custom_level") << "the player stays in the custom level";
  EXPECT_EQ((int)World::levels.size(), levels);
  EXPECT_EQ(Log::Count("Couldn't load level text asset", 1), 0);
  Play("c");
  // Read from the slot's file and not from SaveFile::Current, so this shows that the toggles were
  // written. Slots count from 0 here, while the menu calls this one "Slot 1".
  SaveFile::SaveData read = SaveFile::ReadSlot(0);
  EXPECT_TRUE(read.Randomize);
  EXPECT_TRUE(read.RandomizeMusic);

  // Unlocking everything in the hub rebuilds it around the player.
  while (World::State == World::WS::Paused) Play("e");
  World::GoToHub();
  ScriptedRun::Settle();
  Play("e");
  Choose("Settings");
  Choose("Unlock all puzzles");
  EXPECT_TRUE(SaveFile::ReadSlot(0).UnlockPuzzles);
  EXPECT_EQ(World::currentLevelName, "hub");
  // The hub is rebuilt while the menu is open, and the game must stay paused through it.
  EXPECT_EQ(World::State, World::WS::Paused);
}

TEST_F(MenuTest, SlidersStepWithinTheirRangesAndWrite) {
  Open("first_puzzle");
  Play("e");
  Choose("Settings");
  // Values are set directly to land near the end of a range, so a single press shows the clamp: 95
  // goes to 100, and a second press stays there.
  Prefs::MusicVolume = 95;
  Play("R");
  EXPECT_EQ(Prefs::MusicVolume, 100);
  Play("R");
  EXPECT_EQ(Prefs::MusicVolume, 100);
  Play("D");
  Prefs::SoundVolume = 5;
  Play("LL");
  EXPECT_EQ(Prefs::SoundVolume, 0);
  ReloadPrefs();
  EXPECT_EQ(Prefs::MusicVolume, 100);
  EXPECT_EQ(Prefs::SoundVolume, 0);

  // Move delay: 10s up to 200, then 50s, then one step to "never repeat".
  const std::pair<int, int> right[] = {{70, 80}, {190, 200}, {200, 250}, {450, 500}, {500, 501}, {501, 501}};
  // Going down, 501 drops by one to 500, steps of 50 last until 200 (250 to 200), steps of 10
  // follow (80 to 70), and 0 is the floor.
  const std::pair<int, int> left[] = {{501, 500}, {250, 200}, {300, 250}, {80, 70}, {0, 0}};
  // The second argument is the direction, 1 for up and -1 for down.
  for (auto [from, to] : right) EXPECT_EQ(PauseMenu::MoveDelayStep(from, 1), to) << from;
  for (auto [from, to] : left) EXPECT_EQ(PauseMenu::MoveDelayStep(from, -1), to) << from;

  Choose("Movement");
  // The index is not the position in the menu: 3 is the first choice and 2 the last. So L leaves 3
  // alone, and four presses of R stop at 2.
  Prefs::EnterSpeedIndex = 3;  // 0.66x, the first in the menu
  Play("L");
  EXPECT_EQ(Prefs::EnterSpeedIndex, 3);
  Play("RRRR");
  EXPECT_EQ(Prefs::EnterSpeedIndex, 2) << "2x is the last";
  // Two rows down, past "Allow skipping animation", is "Move Delay". From 190 one press gives 200,
  // and the second takes the larger step to 250.
  Play("DD");
  Prefs::MoveDelay = 190;
  Play("RR");
  EXPECT_EQ(Prefs::MoveDelay, 250);
  ReloadPrefs();
  EXPECT_EQ(Prefs::EnterSpeedIndex, 2);
  EXPECT_EQ(Prefs::MoveDelay, 250);
}

TEST_F(MenuTest, ErasingTakesTwoYesAnswersAndAFreshSlotForTheCurrentOne) {
  Open("first_puzzle");
  SaveFile::WinLevel("first_puzzle");
  SaveFile::Save();
  ASSERT_TRUE(Files::Exists(SaveFile::GetSaveFilePath(0)));
  // Erasing starts from the hub, and the last check expects the player to be there still.
  World::GoToHub();
  Play("e");
  Choose("Save slot");
  Choose("Erase a save file");
  EXPECT_EQ(PauseMenu::Menu, M::EraseChoose);
  Play("D");
  Play("c");  // slot 2 is empty: nothing happens
  EXPECT_EQ(PauseMenu::Menu, M::EraseChoose);
  Play("U");
  Play("c");
  EXPECT_EQ(PauseMenu::Menu, M::EraseConfirm);
  EXPECT_EQ(PauseMenu::SelectedOption(), "No");
  Play("c");  // "No" goes back, nothing erased
  EXPECT_EQ(PauseMenu::Menu, M::SaveSlot);
  EXPECT_EQ(PauseMenu::SelectedOption(), "Erase a save file");
  EXPECT_TRUE(Files::Exists(SaveFile::GetSaveFilePath(0)));

  // From "Erase a save file", these four inputs open the slot list, pick slot 1, move from "No" to
  // "Yes" and confirm. That leads only to the second question, so the file must still exist.
  Play("c");
  Play("c");
  Play("D");
  Play("c");
  EXPECT_EQ(PauseMenu::Menu, M::EraseConfirm2);
  EXPECT_EQ(PauseMenu::SelectedOption(), "No") << "the second question starts on No again";
  EXPECT_TRUE(Files::Exists(SaveFile::GetSaveFilePath(0)));
  Play("D");
  Play("c");
  EXPECT_FALSE(Files::Exists(SaveFile::GetSaveFilePath(0)));
  // Removing the file is not enough: the progress held in memory must be emptied too, because the
  // erased slot is the one in use.
  EXPECT_TRUE(SaveFile::IsEmpty(SaveFile::Current));
  EXPECT_EQ(PauseMenu::Menu, M::SaveSlot);
  EXPECT_EQ(PauseMenu::SelectedOption(), "Erase a save file");
  EXPECT_EQ(World::currentLevelName, "hub");
}

TEST_F(MenuTest, ChoosingAnotherSlotSwitchesAndTheCurrentOneGoesBack) {
  Open("first_puzzle");
  SaveFile::WinLevel("first_puzzle");
  Play("e");
  Choose("Save slot");
  EXPECT_EQ(PauseMenu::SelectedOption(), "Slot 1");
  // Confirming the slot already in use switches nothing and goes back to Pause.
  Play("c");
  EXPECT_EQ(PauseMenu::Menu, M::Pause);
  Choose("Save slot");
  // Two rows below "Slot 1" is "Slot 3", which is index 2 in SaveFile::Slot.
  Play("DD");
  Play("c");
  EXPECT_EQ(SaveFile::Slot, 2);
  EXPECT_EQ(PauseMenu::Menu, M::SaveSlot);
  EXPECT_EQ(World::currentLevelName, "hub");
  ReloadPrefs();
  EXPECT_EQ(SaveFile::Slot, 2) << "the slot is a preference";
  EXPECT_TRUE(SaveFile::ReadSlot(0).LevelWon.count("first_puzzle")) << "the old slot was saved";
}

TEST_F(MenuTest, RebindingThroughTheMenuIsKeptAndResetRemovesIt) {
  Open("first_puzzle");
  Play("e");
  Choose("Settings");
  Choose("Controls");
  Choose("Keyboard controls");
  // Four steps down from "Up" pass Down, Left and Right and reach "Undo".
  Play("DDDD");
  ASSERT_EQ(PauseMenu::SelectedOption(), "Undo");
  Play("c");
  // rebindOp is non-null exactly while the prompt waits for a key in this test, so it tells a
  // pending rebind from a cancelled or finished one.
  ASSERT_NE(Controls::rebindOp, nullptr);
  Play("D");  // the arrows are no binding; the cursor stays on the prompt's row
  EXPECT_EQ(PauseMenu::SelectedOption(), "Undo");
  ASSERT_NE(Controls::rebindOp, nullptr);
  Play("e");  // escape cancels the rebind and does not leave the menu
  EXPECT_EQ(Controls::rebindOp, nullptr);
  EXPECT_EQ(PauseMenu::Menu, M::KeyboardControls);
  Play("c");
  ASSERT_NE(Controls::rebindOp, nullptr);
  // Hands over the chosen key's path directly instead of pressing the key. The input played next
  // lets the menu run on before the binding is read.
  Controls::CompleteRebind("<Keyboard>/u");
  Play("_");
  EXPECT_EQ(Controls::BindingDisplay("Undo", Controls::KeyboardGroup), "U");
  ReloadPrefs();
  EXPECT_EQ(Controls::BindingDisplay("Undo", Controls::KeyboardGroup), "U") << "kept in prefs.txt";
  EXPECT_EQ(PauseMenu::Menu, M::KeyboardControls);

  Choose("Reset controls");
  EXPECT_NE(Controls::BindingDisplay("Undo", Controls::KeyboardGroup), "U");
  // Reloading once more shows that the stored binding is gone as well; if the file still held it,
  // U would return.
  ReloadPrefs();
  EXPECT_NE(Controls::BindingDisplay("Undo", Controls::KeyboardGroup), "U");
}

TEST_F(MenuTest, LanguageSwitchesLiveIsWrittenAndEscapeKeepsTheOldOne) {
  Open("first_puzzle");
  Play("e");
  Choose("Settings");
  Choose("Language");
  EXPECT_EQ(PauseMenu::SelectedOption(), "EN");
  Choose("DE");
  EXPECT_EQ(Prefs::Language, "DE");
  EXPECT_EQ(PauseMenu::Menu, M::Settings);
  EXPECT_EQ(Localization::Localize("Menu_Paused", ""), "Pause");
  ReloadPrefs();
  EXPECT_EQ(Prefs::Language, "DE");

  Choose("Language");
  EXPECT_EQ(PauseMenu::SelectedOption(), "DE");
  // The cursor moves from DE to ES and escape leaves without confirming. In this menu moving the
  // cursor applies nothing, unlike on the first-run screen tested below.
  Play("D");
  Play("e");
  EXPECT_EQ(Prefs::Language, "DE");
}

TEST_F(MenuTest, FirstRunLanguageScreenAppliesTheCursorAndIgnoresEscape) {
  // The screen is set up by hand instead of through the menu tree. Menu has to be set before
  // UpdateOptionNames, which builds the rows from it.
  World::State = World::WS::Paused;
  PauseMenu::Menu = M::LanguageStartup;
  PauseMenu::UpdateOptionNames();
  PauseMenu::Select = 0;
  Play("D");
  EXPECT_EQ(Prefs::Language, PauseMenu::OptionNames[1]) << "the language under the cursor applies at once";
  Play("e");
  EXPECT_EQ(PauseMenu::Menu, M::LanguageStartup);
  EXPECT_EQ(World::State, World::WS::Paused);
  // Only a confirm gets past this screen: it starts the startup animation, and the reload below
  // finds the chosen language written.
  Play("c");
  EXPECT_TRUE(World::LanguageStartupAnim);
  ReloadPrefs();
  EXPECT_EQ(Prefs::Language, Localization::languageOrder[1]);
}

TEST_F(MenuTest, LeavePuzzleReturnsToTheHubAndIsRefusedInTheHub) {
  Open("first_puzzle");
  Play("e");
  Choose("Leave puzzle");
  EXPECT_EQ(World::State, World::WS::Playing);
  EXPECT_EQ(World::currentLevelName, "hub");
  // Pausing again, now in the hub, shows the second row as "Return to title", so there is no
  // puzzle left to leave.
  Play("e");
  EXPECT_EQ(PauseMenu::OptionNames[1], "Return to title");
}

TEST_F(MenuTest, QuitFadesOutThenEndsTheRunWithTheSaveWritten) {
  Open("first_puzzle");
  SaveFile::Current.LevelWon["first_puzzle"] = true;  // won, but not yet written
  Play("e");
  Choose("Quit");
  EXPECT_TRUE(World::QuitExecuted);
  Play("R");  // inputs after the quit reach nothing
  EXPECT_EQ(World::State, World::WS::Paused);
  // Called by hand to stand in for the end of the program. The save file is checked only after it.
  World::OnQuit();
  EXPECT_TRUE(Files::Exists(SaveFile::GetSaveFilePath(0)));
}

TEST_F(MenuTest, ResolutionStepsThroughTheScreenModesFromTheOneThatFits) {
  Open("first_puzzle");
  // The size is set before Display is opened, because the test expects the starting index to be
  // derived from it.
  Headless::screenWidth = 1600;
  Headless::screenHeight = 900;
  Play("e");
  Choose("Settings");
  Choose("Display");
  EXPECT_EQ(PauseMenu::resolutionIndex, 2) << "the largest mode that fits 1600 x 900";
  Play("L");
  EXPECT_EQ(Platform::ScreenWidth(), 1280);
  EXPECT_EQ(Platform::ScreenHeight(), 800);
  // The modes do not wrap: three presses from index 1 stop at 0, and six presses from there stop
  // at 3.
  Play("LLL");
  EXPECT_EQ(PauseMenu::resolutionIndex, 0);
  Play("RRRRRR");
  EXPECT_EQ(PauseMenu::resolutionIndex, 3);
  EXPECT_EQ(Platform::ScreenWidth(), 1920);
  // The screen size is static and the fixture's own TearDown does not set it, so the test puts
  // back 1920 x 1080 itself.
  Headless::screenWidth = 1920;
  Headless::screenHeight = 1080;
}

TEST_F(MenuTest, TheResetKeyUnbindsTheSelectedActionOnlyOnActionRows) {
  Open("first_puzzle");
  Play("e");
  Choose("Settings");
  Choose("Controls");
  Choose("Keyboard controls");
  Play("DDDDc");  // Undo
  Controls::CompleteRebind("<Keyboard>/u");
  Play("_");
  ASSERT_EQ(Controls::BindingDisplay("Undo", Controls::KeyboardGroup), "U");
  // The key is held for one frame and released for another, so that a second call counts as a new
  // press.
  auto pressDelete = [this] {
    Input::SetKey(Key::Delete, true);
    ScriptedRun::Frame();
    Input::SetKey(Key::Delete, false);
    ScriptedRun::Frame();
  };
  // "Undo" is at index 4: four steps up reach the first row and the fifth wraps to "Back". The
  // five steps down later retrace the same way.
  Play("UUUUU");  // past the first row to Back, at the end of the list
  ASSERT_EQ(PauseMenu::SelectedOption(), "Back");
  pressDelete();
  EXPECT_EQ(Controls::BindingDisplay("Undo", Controls::KeyboardGroup), "U");
  EXPECT_EQ(PauseMenu::Menu, M::KeyboardControls);
  Play("DDDDD");
  ASSERT_EQ(PauseMenu::SelectedOption(), "Undo");
  pressDelete();
  // Z is the default binding. The key brings it back instead of leaving the action without a key,
  // and the reload below shows that the change was written.
  EXPECT_EQ(Controls::BindingDisplay("Undo", Controls::KeyboardGroup), "Z");
  ReloadPrefs();
  EXPECT_EQ(Controls::BindingDisplay("Undo", Controls::KeyboardGroup), "Z");
}

TEST_F(MenuTest, LinksWithoutAnAddressOpenNothing) {
  Open("first_puzzle");
  // The list is static, so addresses opened by an earlier test must be cleared before checking
  // that it stays empty.
  Headless::openedURLs.clear();
  Play("e");
  Choose("Extras");
  Choose("Links");
  // Seven link rows stand before "Back". Each round confirms one and steps down, so the cursor
  // ends on "Back" without confirming it and the menu stays open.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(PauseMenu::LinkAddress(PauseMenu::LinkKey(PauseMenu::SelectedOption())), "");
    Play("cD");
  }
  EXPECT_TRUE(Headless::openedURLs.empty());
  EXPECT_EQ(PauseMenu::Menu, M::Links);
}

}  // namespace
