#include <gtest/gtest.h>

#include <string>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "platform/Platform.h"
#include "platform/headless/Headless.h"
#include "render/Draw.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"

namespace {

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
  Play("__");
  EXPECT_EQ(World::State, World::WS::Playing);
  EXPECT_FALSE(World::LanguageStartupAnim);
}
