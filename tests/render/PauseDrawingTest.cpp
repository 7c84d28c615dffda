// What the pause menu shows: slot and play-time labels, the slider arrows at their ends,
// languages named in themselves, long lists scrolled; and the number-key shortcuts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "hub/Hub.h"
#include "input/Controls.h"
#include "input/TouchControls.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/headless/Headless.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/Localization.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

namespace {

using M = PauseMenu::M;

// Starts each test in a settled first puzzle, with helpers that open a menu, paint it and search
// the recorded quads and texts. Tests set the game's static state directly and read back what was
// painted.
class PauseDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::echo = false;
    ScriptedRun::Begin("");
    std::string err;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its level.
    ASSERT_TRUE(ScriptedRun::Open("first_puzzle", err)) << err;
    ScriptedRun::Settle();
  }
  // gtest calls this even when an ASSERT ends the body early, so language, preferences, draw style
  // and time scale do not leak into the next test. Other statics that a test changes have to be
  // put back by the test.
  void TearDown() override {
    Prefs::Language = "EN";
    Prefs::DefaultPrefs();
    Draw::DrawStyle = Draw::DS::NORMAL;
    Time::timeScale = 1;
  }
  // Jumps straight to a menu without key presses. The row names are rebuilt here, so a test that
  // wants its own rows must fill them in after this call.
  void Open(M menu) {
    World::State = World::WS::Paused;
    PauseMenu::Menu = menu;
    PauseMenu::UpdateOptionNames();
    PauseMenu::Select = 0;
  }
  // Paints one frame without running a game update, so values a test has just set are drawn as
  // they stand. The results stay in Headless::quads and Headless::texts until they are recorded
  // anew.
  void Repaint() {
    Platform::BeginFrame();
    Draw::DrawEverything();
    Platform::EndFrame();
  }
  int QuadsOf(int texture) {
    int n = 0;
    for (const auto& q : Headless::quads) n += q.image == texture;
    return n;
  }
  // Matches the whole string, including the leading line break that key hints carry, and gives the
  // first match or null. The pointer leads into Headless::texts, so it must not be used after the
  // next Repaint; copy the value if it is needed later.
  const PlatformText* TextOf(const std::string& s) {
    for (const auto& t : Headless::texts)
      if (t.text == s) return &t;
    return nullptr;
  }
  // The key is down for one frame and up for one. The frame after the release lets a second Press
  // of the same key count as a new one.
  void Press(Key key) {
    Input::SetKey(key, true);
    ScriptedRun::Frame();
    Input::SetKey(key, false);
    ScriptedRun::Frame();
  }
};

TEST_F(PauseDrawingTest, PlayTimeAndSlotLabels) {
  // Seconds are dropped, not rounded: 3725.9 s is 1 h 2 min 5.9 s and reads 01:02, and 123:59
  // stays so one second before 124 hours. Hours grow past two digits instead of wrapping.
  const std::pair<float, const char*> times[] = {
      {0, "00:00"}, {3725.9f, "01:02"}, {3600 * 100, "100:00"}, {123 * 3600 + 59 * 60 + 59, "123:59"}};
  for (auto [seconds, text] : times) EXPECT_EQ(Draw::PlaytimeString(seconds), text) << seconds;

  // Each save builds on the one before. The slot number is counted from 0 but shown from 1, and 65
  // * 60 s reads 01:05. In the last save the hub is still unlocked, yet "all" takes the place of
  // the "hub solved" ending.
  SaveFile::SaveData empty, normal, clear, all;
  normal.LevelWon["first_puzzle"] = true;
  normal.Playtime = 65 * 60;
  clear = normal;
  clear.NexusUnlocked = true;
  all = clear;
  all.AllWonComputedForMenu = true;
  EXPECT_EQ(Draw::SlotString(empty, 0), "File 1 · empty");
  EXPECT_EQ(Draw::SlotString(normal, 1), "File 2 · 1 solved · 01:05");
  EXPECT_EQ(Draw::SlotString(clear, 2), "File 3 · 1 solved · 01:05 · hub solved");
  EXPECT_EQ(Draw::SlotString(all, 3), "File 4 · all 1 solved · 01:05");
}

// Counts take the singular where the language says one ("1 resuelto", "0 résolue").
TEST_F(PauseDrawingTest, CountsOfSolvedPuzzlesAgreeWithTheirNumber) {
  // One save and its two labels: menu is expected from NumWonString and slot from SlotString, with
  // null where the slot label is not compared. With finished set, the menu label also gives the
  // total, written as {1} in the table.
  struct Case {
    const char* language;
    int won;
    bool finished;
    const char* menu;
    const char* slot;
  };
  const Case cases[] = {
      {"EN", 1, false, "1 solved", "File 1 · 1 solved · 00:00"},
      {"ES", 1, false, "1 resuelto", "Partida 1 · 1 resuelto · 00:00"},
      {"ES", 2, false, "2 resueltos", "Partida 1 · 2 resueltos · 00:00"},
      {"ES", 1, true, "1 de {1} resuelto", "Partida 1 · 1 resuelto · 00:00 · vestíbulo resuelto"},
      {"FR", 0, true, "0 sur {1} résolue", nullptr},
      {"FR", 2, false, "2 résolues", "Sauvegarde 1 · 2 résolues · 00:00"},
      {"IT", 1, false, "1 risolto", "Salvataggio 1 · 1 risolto · 00:00"},
      {"PTBR", 1, false, "1 resolvido", "Jogo 1 · 1 resolvido · 00:00"},
      {"PTBR", 3, false, "3 resolvidos", "Jogo 1 · 3 resolvidos · 00:00"},
      {"DE", 1, false, "1 gelöst", "Spielstand 1 · 1 gelöst · 00:00"},
  };
  // Taken from the puzzle table, so the expected texts stay right when puzzles are added or
  // removed.
  const std::string total = std::to_string(Hub::puzzleData.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.won));
    Prefs::Language = c.language;
    // Starting from an empty save keeps the wins of earlier cases out of the count.
    SaveFile::Current = SaveFile::SaveData{};
    SaveFile::Current.NexusUnlocked = c.finished;
    // Real puzzle names serve as keys, and at() throws if a case asks for more wins than there are
    // puzzles.
    for (int i = 0; i < c.won; ++i) SaveFile::Current.LevelWon[Hub::puzzleNamesSorted.at((size_t)i)] = true;
    std::string menu = c.menu;
    if (menu.find("{1}") != std::string::npos) menu.replace(menu.find("{1}"), 3, total);
    EXPECT_EQ(Draw::NumWonString(), menu);
    if (c.slot) EXPECT_EQ(Draw::SlotString(SaveFile::Current, 0), c.slot);
  }
  SaveFile::Current = SaveFile::SaveData{};
}

// The title and the credits name the team in each language's own words and grammar.
TEST_F(PauseDrawingTest, TheTeamIsNamedInEveryLanguage) {
  const std::pair<const char*, const char*> titles[] = {{"EN", "A game by the Nestbox team"},
                                                        {"DE", "Ein Spiel vom Nestbox-Team"},
                                                        {"ES", "Un juego del equipo de Nestbox"},
                                                        {"FR", "Un jeu de l'équipe Nestbox"}};
  for (auto [language, title] : titles) {
    Prefs::Language = language;
    EXPECT_EQ(Draw::TitleLine("Startup_AGameBy", Draw::_("Startup_Team")), title);
  }
  // Covers the languages that have no exact wording above. For these it is enough that the English
  // phrase does not show through in the credits or in either title line.
  for (const std::string& language : Localization::languageOrder) {
    Prefs::Language = language;
    const std::string credits = Draw::CreditsText(language);
    // English is left out only after its credits have been built, so that call is still exercised.
    // The search is exact about capitals and hyphens, which is why the German compound does not
    // count as English.
    if (language == "EN") continue;
    EXPECT_EQ(credits.find("Nestbox team"), std::string::npos) << language << " credits speak English";
    EXPECT_EQ(Draw::TitleLine("Startup_AGameBy", Draw::_("Startup_Team")).find("Nestbox team"), std::string::npos)
        << language;
    EXPECT_EQ(Draw::TitleLine("Startup_WithSoundBy", Draw::_("Startup_Team")).find("Nestbox team"), std::string::npos)
        << language;
  }
}

TEST_F(PauseDrawingTest, SliderArrowsShowOnlyWhereTheValueCanStillMove) {
  Open(M::Settings);
  struct Case {
    int volume;
    bool left, right;
  };
  // The two ends and a value between them: at 0 only the right arrow may show, at 100 only the
  // left one.
  for (Case c : {Case{0, false, true}, Case{50, true, true}, Case{100, true, false}}) {
    Prefs::MusicVolume = c.volume;
    Repaint();
    // Counts arrows in the whole picture, so the check also relies on no other row drawing one
    // while this row is selected.
    EXPECT_EQ(QuadsOf(Textures::LeftArrow) > 0, c.left) << c.volume;
    EXPECT_EQ(QuadsOf(Textures::RightArrow) > 0, c.right) << c.volume;
  }
  // Makes sure the volume row itself was painted, and that the arrows were not counted on some
  // other screen.
  ASSERT_NE(TextOf(Localization::Localize("Setting_MusicVolume", "EN")), nullptr);
}

TEST_F(PauseDrawingTest, TheScreenSizeSitsInTheValueColumnAtTheMenusOwnSize) {
  const int w = Headless::screenWidth, h = Headless::screenHeight;
  // Same width with two heights, because the shorter side changes and the room for the text may
  // change with it.
  for (auto [sw, sh] : {std::pair{1280, 720}, std::pair{1280, 800}}) {
    Headless::screenWidth = sw;
    Headless::screenHeight = sh;
    Open(M::Display);
    PauseMenu::resolutionIndex = 1;  // 1280 x 800 of the four, so both arrows show
    Repaint();
    const PlatformText* value = TextOf("1280 x 800");
    const PlatformText* label = TextOf(Localization::Localize("Setting_Resolution", "EN"));
    ASSERT_NE(value, nullptr) << sw << "x" << sh;
    ASSERT_NE(label, nullptr);
    // The menu's own size, narrowed only as far as the room before the arrow needs.
    EXPECT_GE(value->size, 0.8f * label->size);
    EXPECT_LE(value->size, label->size);
    EXPECT_EQ(value->y, label->y);
    const PlatformQuad* tick = nullptr;
    const PlatformQuad* right = nullptr;
    // In drawing order, this keeps the first tick box but the last right arrow. A further right
    // arrow painted after the one for this row would be measured in its place.
    for (const auto& q : Headless::quads) {
      if (!tick && (q.image == Textures::CheckedTex || q.image == Textures::UncheckedTex)) tick = &q;
      if (q.image == Textures::RightArrow) right = &q;
    }
    ASSERT_NE(tick, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(value->x, tick->x) << "the size starts where the boxes of the rows below start";
    // The width is measured from the text as drawn, so narrowing it moves the limit for the arrow
    // too.
    EXPECT_GT(right->x, value->x + Platform::MeasureText(*value)) << "the arrow follows the text";
    EXPECT_LE(right->x + right->w, (float)sw) << "and stays on the screen";
  }
  // The window size is global and TearDown does not restore it.
  Headless::screenWidth = w;
  Headless::screenHeight = h;
}

// A newcomer's first sign opens over the band of the key hints beside the room: the hints
// make way while it is read and come back once the player walks on.
TEST(SignOverHints, TheKeyHintsMakeWayForAnOpenSign) {
  Log::echo = false;
  std::string dir = testing::TempDir() + "nestbox_sign_hints/";
  // The hints checked first depend on a save with no history, so files from an earlier run must be
  // gone before Begin. The removal at the end is not enough, as a failed ASSERT returns before
  // reaching it.
  std::filesystem::remove_all(dir);
  ScriptedRun::Begin(dir);
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open("hub", err)) << err;
  ScriptedRun::Settle();
  // Paints a frame and gives the opacity of the movement hint. A hint that is not drawn gives 0 as
  // well, so fully faded and absent count as the same.
  auto moveHintAlpha = [] {
    Platform::BeginFrame();
    Draw::DrawEverything();
    Platform::EndFrame();
    for (const auto& t : Headless::texts)
      if (t.text == "\n" + Localization::Localize("Control_Move", "EN")) return t.a;
    return 0.0f;
  };
  EXPECT_FLOAT_EQ(moveHintAlpha(), 1) << "a fresh save shows how to move";
  ASSERT_TRUE(ScriptedRun::Play("LLL__", err)) << err;  // onto the sign left of the start
  EXPECT_FLOAT_EQ(moveHintAlpha(), 0);
  // Asks for the sign's own text at nearly full opacity. Without this, hints that had vanished for
  // some other reason would pass the test.
  bool signShown = false;
  for (const auto& t : Headless::texts)
    signShown |= t.text == Localization::Localize("Sign_Intro", "EN") && t.a > 0.99f;
  EXPECT_TRUE(signShown);
  ASSERT_TRUE(ScriptedRun::Play("R__", err)) << err;
  EXPECT_FLOAT_EQ(moveHintAlpha(), 1);
  std::filesystem::remove_all(dir);
}

TEST_F(PauseDrawingTest, LanguageRowsNameThemselvesAndBackIsAnArrow) {
  Open(M::Language);
  Repaint();
  for (const std::string& code : Localization::languageOrder) {
    // The name is looked up in the row's own language while the menu is in English, so a list
    // translated into the current language would fail.
    const PlatformText* t = TextOf(Localization::Localize("Menu_ThisLanguageName", code));
    ASSERT_NE(t, nullptr) << code;
    EXPECT_EQ(t->language, code) << "drawn with its own glyph forms";
  }
  EXPECT_EQ(QuadsOf(Textures::BackArrow), 1);
  EXPECT_EQ(TextOf("Back"), nullptr);
}

TEST_F(PauseDrawingTest, ALongCustomLevelListScrollsTheTitle) {
  Open(M::Pause);
  Repaint();
  // The number is copied at once because the next Repaint replaces the text it comes from.
  const float top = TextOf("Paused")->y;
  Open(M::CustomLevels);
  // Replaces the rows that Open has just built with 24 files and a last row, 25 in all, so that
  // index 24 selects the end of the list.
  PauseMenu::OptionNames.clear();
  for (int i = 0; i < 24; ++i) PauseMenu::OptionNames.push_back("level" + std::to_string(i) + ".txt");
  PauseMenu::OptionNames.push_back("Back");
  PauseMenu::CustomLevelDirDisplay = "custom_levels/";
  PauseMenu::Select = 24;
  Repaint();
  const double S = std::min(Headless::screenWidth, Headless::screenHeight);
  // The height of one menu row in pixels, worked out from the shorter screen side as the expected
  // scroll is counted in rows.
  const double m = 0.075 * Draw::GetFocusFractPause() * S;
  const PlatformText* title = TextOf("Custom levels");
  ASSERT_NE(title, nullptr);
  // The title ends up 17 rows above its place in the short pause menu: 18 rows of scrolling, less
  // one row. The tolerance of one pixel leaves room for rounding.
  EXPECT_NEAR(title->y, top - 18 * m + m, 1.0);
  PauseMenu::CustomLevelDirDisplay.clear();
}

TEST_F(PauseDrawingTest, ControlsMenusShowBindingsAndTheRebindPrompt) {
  Open(M::KeyboardControls);
  Repaint();
  EXPECT_NE(TextOf("W"), nullptr);
  EXPECT_NE(TextOf(Controls::UpNRDisplayString), nullptr);
  EXPECT_NE(TextOf("\nReset to default"), nullptr) << "the reset hint, under its key's picture";
  // Picks a row and confirms it through the script, so the rebind starts the way it does in play.
  // The frame that follows gives the menu time to act before rebindOp is read.
  PauseMenu::Select = 4;
  std::string err;
  ScriptedRun::Press('c', err);
  ScriptedRun::Frame();
  ASSERT_NE(Controls::rebindOp, nullptr);
  // Set by hand so that the opacity checked below does not depend on how many frames have run.
  PauseMenu::rebindT = 0.5f;  // the blink at its brightest
  Repaint();
  const PlatformText* prompt = TextOf("Press a key");
  ASSERT_NE(prompt, nullptr);
  EXPECT_GT(prompt->a, 0.9f);
  // The pending rebind is static; left open, it could take the first key press of a later test.
  Controls::CancelRebind();
}

TEST_F(PauseDrawingTest, NumberKeysCycleStylePaletteAndSlowMotion) {
  // 7: normal, grid, coloured text, normal.
  const Draw::DS styles[] = {Draw::DS::GRID, Draw::DS::TUI_COLOR, Draw::DS::NORMAL};
  for (Draw::DS s : styles) {
    Press(Key::Num7);
    EXPECT_EQ(Draw::DrawStyle, s);
  }
  // 8: every palette but 5, back to 0.
  LoadLevel::ApplyPalette(0);
  std::vector<int> seen;
  // Nine presses visit 1, 2, 3, 4, 6, 7, 8, 9 and return to 0. Starting from palette 0 is what
  // makes this sequence predictable.
  for (int i = 0; i < 9; ++i) {
    Press(Key::Num8);
    seen.push_back(Draw::Palette);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 0}));
  // 9 held: a tenth of the speed, restored on release.
  Input::SetKey(Key::Num9, true);
  ScriptedRun::Frame();
  EXPECT_FLOAT_EQ(Time::timeScale, 0.1f);
  Input::SetKey(Key::Num9, false);
  ScriptedRun::Frame();
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);

  // The hub keeps its own colours.
  World::GoToHub();
  // Read after the move to the hub, so that a change of palette on arrival is not mistaken for an
  // effect of the key.
  int palette = Draw::Palette;
  Press(Key::Num8);
  EXPECT_EQ(Draw::Palette, palette);
}

}  // namespace

// In the text style the level picture is the whole screen; once the pause menu has opened it
// must sit beside the menu, as the nested picture does, and not under its rows.
TEST(PauseDrawingFlatStyle, TheTextPictureMovesBesideThePauseMenu) {
  // Nothing in this test sets the draw style, so the count of text cells at the end also shows
  // that the text style was on after opening the fixture.
  Log::echo = false;
  ScriptedRun::Begin("");
  std::string error;
  ASSERT_TRUE(ScriptedRun::Open(NESTBOX_FIXTURE_DIR "/tui_box_in_box.txt", error)) << error;
  ASSERT_TRUE(ScriptedRun::Play("e __", error)) << error;
  ASSERT_EQ(World::State, World::WS::Paused);
  Platform::BeginFrame();
  Draw::DrawEverything();
  Platform::EndFrame();
  // Stays negative if the title is missing, which the check after the loop reports instead of
  // comparing cells with a meaningless edge.
  float menuLeft = -1;
  for (const auto& t : Headless::texts)
    if (t.text == "Paused") menuLeft = t.x;
  ASSERT_GT(menuLeft, 0) << "the menu title is drawn";
  int cells = 0;
  for (const auto& t : Headless::texts) {
    if (!t.monospace) continue;
    ++cells;
    // Compares the right end of each cell, not its start, with the left end of the title: a cell
    // that begins beside the menu may still reach into it.
    EXPECT_LT(t.x + t.w, menuLeft) << "'" << t.text << "' reaches under the menu";
  }
  // If no monospace text were drawn, the loop would check nothing and pass, so at least one cell
  // is required.
  EXPECT_GT(cells, 0) << "the text picture is drawn";
  Draw::DrawStyle = Draw::DS::NORMAL;
}

// A desktop with a touch screen: once a finger has brought up the on-screen buttons, the key
// hints beside the first puzzle give way to them instead of lying over the left column.
TEST_F(PauseDrawingTest, KeyHintsGiveWayToTheTouchButtons) {
  World::State = World::WS::Playing;
  Repaint();
  ASSERT_NE(TextOf("\nMove"), nullptr) << "the first puzzle shows its key hints";
  // Fills the button list directly, standing in for the finger that would bring the buttons up.
  // The list is static and is emptied again at the end, or later tests would paint without key
  // hints.
  TouchControls::ClearAndReloadButtons();
  Repaint();
  EXPECT_EQ(TextOf("\nMove"), nullptr);
  TouchControls::buttons.clear();
}

// Beside the shipped puzzles whose boxes hide small rooms worth a look the key hints show
// how to zoom in; beside other puzzles they do not.
TEST_F(PauseDrawingTest, TheZoomHintShowsBesideThePuzzlesWhereLookingInsideHelps) {
  // An empty list would leave only the two cases without a hint, and the test would pass without
  // once seeing the hint shown.
  ASSERT_FALSE(Draw::zoomHintPuzzles.empty());
  // Begins with two puzzles that must not show the hint, so that showing it everywhere fails as
  // well.
  std::vector<std::pair<std::string, bool>> cases = {{"side_door", false}, {"swallow", false}};
  for (const std::string& name : Draw::zoomHintPuzzles) {
    // Catches a misspelt or removed name here, with a clear message, before the attempt to open
    // it.
    EXPECT_TRUE(Hub::puzzleData.count(name)) << name << " is not a shipped puzzle";
    cases.push_back({name, true});
  }
  const std::string zoom = "\n" + Localization::Localize("Control_ZoomInOut", "EN");
  for (const auto& [name, shown] : cases) {
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open(name, err)) << err;
    ScriptedRun::Settle();
    World::State = World::WS::Playing;
    Repaint();
    EXPECT_EQ(TextOf(zoom) != nullptr, shown) << name;
  }
}

// The break menu opens over the break scene: in the text style it must not swap the
// drifting field for the text picture of the level.
TEST(PauseDrawingFlatStyle, TheBreakMenuKeepsTheBreakSceneInTheTextStyle) {
  Log::echo = false;
  ScriptedRun::Begin("");
  std::string error;
  ASSERT_TRUE(ScriptedRun::Open(NESTBOX_FIXTURE_DIR "/extras_floors.txt", error)) << error;
  ScriptedRun::Settle();
  // Set after the level is open, so that opening it cannot override the style chosen here.
  Draw::DrawStyle = Draw::DS::TUI_COLOR;
  // Paints a frame and counts its monospace texts, which are the cells of the text picture.
  auto monospaceTexts = [] {
    Platform::BeginFrame();
    Draw::DrawEverything();
    Platform::EndFrame();
    int n = 0;
    for (const auto& t : Headless::texts) n += t.monospace;
    return n;
  };
  // The count before the break must be above zero; otherwise the zero expected later would prove
  // nothing.
  ASSERT_GT(monospaceTexts(), 0) << "the level is drawn as text";
  ASSERT_TRUE(ScriptedRun::Play("R ____________ e", error)) << error;
  ASSERT_TRUE(PauseMenu::InBreakMenu());
  EXPECT_EQ(monospaceTexts(), 0);
  // Leaving the menu has to lead back to the break scene and not to the level.
  ASSERT_TRUE(ScriptedRun::Play("c", error)) << error;
  EXPECT_EQ(World::State, World::WS::Break);
  Draw::DrawStyle = Draw::DS::NORMAL;
}
