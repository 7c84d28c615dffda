/*
 * Feeds scripted key strings to the game and checks how it moves between play, the pause menu, the
 * first-run language screen and the title. Each test prepares global state, sends input through
 * Play, then reads World, PauseMenu, Prefs and Draw directly. That state belongs to the process
 * and outlives a test: the first two tests start with ScriptedRun::Begin, while the last calls
 * World::Start itself and is skipped once the world has started.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/headless/Headless.h"
#include "render/Draw.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"

namespace {

// A failed ASSERT in here returns from this helper only; the calling test is marked failed but
// runs on to its next line.
void Play(const std::string& seq) {
  std::string error;
  ASSERT_TRUE(ScriptedRun::Play(seq, error)) << error;
}

}  // namespace

TEST(Pause, EscapePausesWithoutMovingAndEscapeAgainPlaysOn) {
  ScriptedRun::Begin("");
  Log::echo = false;
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open("first_puzzle", err)) << err;
  ScriptedRun::Settle();
  Play("e");
  EXPECT_EQ(World::State, World::WS::Paused);
  Play("R");  // a direction while paused moves nothing
  EXPECT_EQ(World::MoveCount, 0);
  Play("e");
  EXPECT_EQ(World::State, World::WS::Playing);
  // The same key now counts as one move, so the zero above came from the pause and not from a
  // blocked direction.
  Play("R");
  EXPECT_EQ(World::MoveCount, 1);
}

TEST(Pause, FirstRunLanguageScreenTakesTheChosenLanguageAndFadesIntoPlay) {
  ScriptedRun::Begin("");
  Log::echo = false;
  World::State = World::WS::Paused;
  PauseMenu::Menu = PauseMenu::MenuType::LanguageStartup;
  PauseMenu::UpdateOptionNames();
  ASSERT_FALSE(PauseMenu::OptionNames.empty());
  PauseMenu::Select = 1;
  // Index 1 matches Select, so this is the name that confirming must store in Prefs::Language.
  std::string chosen = PauseMenu::OptionNames[1];

  // Each language is offered in its own words.
  Platform::BeginFrame();
  Draw::DrawEverything();
  Platform::EndFrame();
  auto shows = [](const std::string& text) {
    for (const auto& t : Headless::texts)
      if (t.text == text) return true;
    return false;
  };
  EXPECT_TRUE(shows("English"));
  EXPECT_TRUE(shows("Français"));
  EXPECT_TRUE(shows("日本語"));

  Play("c");
  EXPECT_EQ(Prefs::Language, chosen);
  EXPECT_EQ(World::State, World::WS::Paused) << "the screen animates away first";
  Play("______");  // 3 s: not yet
  EXPECT_EQ(World::State, World::WS::Paused);
  // Each underscore is half a second: six make the 3 s above, and these two bring the wait to 4 s,
  // when the fade must be over.
  Play("__");
  EXPECT_EQ(World::State, World::WS::Playing);
  EXPECT_FALSE(World::LanguageStartupAnim);
}

// The real first start, which scripted runs skip: a fresh user folder opens on the language
// screen over the title; escape does nothing there, choosing a language fades into the
// title, the title gives way to play, and the pause menu opens and closes as usual.
TEST(Pause, TheRealFirstStartLeadsFromTheLanguageScreenIntoPlay) {
  if (World::started) GTEST_SKIP() << "needs a process of its own (ctest runs it so)";
  Log::echo = false;
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  Files::userDir = Files::MakeTempUserDir();
  if (Files::userDir.back() != '/') Files::userDir += '/';
  World::skipLanguageStartup = false;
  World::Start();
  ASSERT_EQ(World::State, World::WS::Paused);
  ASSERT_EQ(PauseMenu::Menu, PauseMenu::M::LanguageStartup);
  EXPECT_EQ(World::currentLevelName, "hub");
  auto paint = [] {
    Platform::BeginFrame();
    World::OnRepaint();
    Platform::EndFrame();
  };
  paint();
  Play("e e");
  EXPECT_EQ(PauseMenu::Menu, PauseMenu::M::LanguageStartup) << "escape does nothing on the language screen";
  Play("DD");
  std::string chosen = PauseMenu::SelectedOption();
  EXPECT_EQ(Prefs::Language, chosen) << "the language under the cursor applies at once";
  Play("c ________");
  EXPECT_EQ(World::State, World::WS::Playing);
  EXPECT_EQ(Prefs::Language, chosen);
  EXPECT_EQ(Draw::CameraMode, Draw::CM::Title) << "the title follows the language screen";
  paint();
  Play("c ____________");
  EXPECT_NE(Draw::CameraMode, Draw::CM::Title) << "confirm releases the title";
  Play("e");
  EXPECT_EQ(World::State, World::WS::Paused);
  EXPECT_EQ(PauseMenu::Menu, PauseMenu::M::Pause);
  Play("e");
  EXPECT_EQ(World::State, World::WS::Playing);
  // A single direction may be blocked, so all four are tried and one move is enough.
  Play("L R U D");
  EXPECT_GT(World::MoveCount, 0) << "the player moves";
  // Prefs::Language is global and would otherwise keep the language chosen above after the test
  // ends.
  Prefs::Language = "EN";
}
