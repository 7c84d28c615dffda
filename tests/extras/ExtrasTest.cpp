// Break mode, the gallery, show mode, the credits text and the demo end screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../hub/HubBuildFixture.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "extras/Break.h"
#include "extras/Gallery.h"
#include "extras/ShowPictures.h"
#include "input/Controls.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/headless/Headless.h"
#include "render/Draw.h"
#include "ui/Localization.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

namespace {

const std::string kFloors = std::string(NESTBOX_FIXTURE_DIR) + "/extras_floors.txt";

void Play(const std::string& seq) {
  std::string error;
  ASSERT_TRUE(ScriptedRun::Play(seq, error)) << error;
}

std::string State() { return StateName(World::State); }

// The fixture room: break right of the player, gallery left, show above, demo end below.
class ExtrasRoom : public ::testing::Test {
 protected:
  void SetUp() override { Open(false); }
  void TearDown() override {
    SaveFile::Current = SaveFile::SaveData{};
    Draw::screenWidth = Headless::screenWidth;
    Draw::screenHeight = Headless::screenHeight;
  }
  static void Open(bool allWon) {
    Log::echo = false;
    ScriptedRun::Begin("");
    SaveFile::writesEnabled = false;
    if (allWon)
      for (const auto& [name, d] : Hub::puzzleData) SaveFile::Current.LevelWon[name] = true;
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open(kFloors, err)) << err;
    ScriptedRun::Settle();
    Gallery::index = 0;
    Gallery::galleryT = 0;
  }
  static Block* P() { return World::FindPlayerBlock(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) ScriptedRun::Frame();
  }
};

// Each mode can be entered from its floor and left again, back where the player stood and
// with the puzzle untouched.
TEST_F(ExtrasRoom, EveryModeIsLeftBackIntoPlayWhereThePlayerStood) {
  struct Case {
    const char* name;
    bool allWon;
    const char* enter;
    const char* mode;
    const char* inside;  // moves while in the mode, then the way out
    int x, y;            // where the player stands afterwards
  } cases[] = {
      {"break", false, "R", "Break", "____ ____ ____ R+++ U++ e D c ____ ____ ____ ____", 5, 2},
      {"break, cancel early", false, "R", "Break", "z ____ ____ ____ ____", 5, 2},
      {"gallery", false, "L", "Gallery", "____ ____ D D U e ____ ____ ____", 3, 2},
      {"show", true, "U", "Show", "____ ____ ____ e D c ____ ____ ____", 4, 3},
      {"show, cancel early", true, "U", "Show", "z ____ ____ ____", 4, 3},
  };
  for (const Case& c : cases) {
    Open(c.allWon);
    int moves = World::MoveCount;
    Play(c.enter);
    EXPECT_EQ(State(), c.mode) << c.name;
    Play(c.inside);
    EXPECT_EQ(State(), "Playing") << c.name;
    ASSERT_TRUE(P());
    EXPECT_EQ(P()->xpos, c.x) << c.name;
    EXPECT_EQ(P()->ypos, c.y) << c.name;
    EXPECT_EQ(World::MoveCount, moves + 1) << c.name << ": only the step onto the floor counts";
    Play("z");
    EXPECT_EQ(P()->xpos, 4) << c.name << ": undo takes the step back";
  }
}

// The first report of the trap: a custom level with a break floor could never be left.
TEST_F(ExtrasRoom, TheBreakFloorNoLongerTrapsThePlayer) {
  Play("R e c e z z ____ L L U");
  EXPECT_NE(State(), "Break");
}

TEST_F(ExtrasRoom, EscapeInBreakOpensItsMenuOnlyOnceFadedInAndTheMusicMenuFiltersAndRestores) {
  Play("R");
  EXPECT_EQ(State(), "Break");
  Break::transitionT = 0.6f;
  std::string err;
  ASSERT_TRUE(ScriptedRun::Press('e', err));
  EXPECT_EQ(State(), "Break") << "escape before the fade is complete does nothing";
  EXPECT_FALSE(Break::leaving) << "and past half of it, it does not leave";
  Play("____ ____ ____");
  ASSERT_EQ(Break::transitionT, 1);
  Play("e");
  ASSERT_EQ(State(), "Paused");
  EXPECT_TRUE(PauseMenu::InBreakMenu());
  EXPECT_EQ(PauseMenu::OptionNames, (std::vector<std::string>{"Resume", "Leave break", "Break Music"}));
  Play("DD c");
  ASSERT_EQ(PauseMenu::Menu, PauseMenu::MenuType::BreakMusic);
  EXPECT_EQ(Break::breakMusic, 0) << "the music list starts on the first area";
  Play("D");
  EXPECT_EQ(Break::breakMusic, Break::MusicIndexOf("Area_Enter")) << "the music follows the cursor";
  EXPECT_TRUE(Break::bigMode);
  for (const auto& b : Break::breakBlocks) EXPECT_EQ(b.w, 2 * b.baseW);
  Play("UU");  // wraps to "Buy soundtrack", which changes nothing
  EXPECT_EQ(PauseMenu::OptionNames[(size_t)PauseMenu::Select], "Buy soundtrack");
  EXPECT_TRUE(Break::bigMode);
  Play("U");  // "Menu_Paused": not an area
  EXPECT_FALSE(Break::bigMode);
  for (const auto& b : Break::breakBlocks) {
    EXPECT_EQ(b.w, b.baseW);
    EXPECT_TRUE(b.visible);
  }
  Play("e");
  EXPECT_EQ(PauseMenu::Menu, PauseMenu::MenuType::Break);
  Play("e");
  EXPECT_EQ(State(), "Break");
}

TEST_F(ExtrasRoom, APuzzleBreakDriftsOneBlockPerExitBlockAndNeverThePlayer) {
  Play("R");
  ASSERT_EQ(State(), "Break");
  // The room itself, four boxes in it and the box inside the big box.
  EXPECT_EQ(Break::breakBlocks.size(), 6u);
  int inZones = 0;
  for (Block* b : World::blocks) inZones += World::LevelIsInfZone(b->OuterLevel) || World::LevelIsInfZone(b->SubLevel);
  EXPECT_GT(inZones, 0) << "the fixture's endless zones hold blocks, and none of them drifts";
  for (const auto& b : Break::breakBlocks) {
    ASSERT_TRUE(b.block);
    EXPECT_FALSE(b.block->IsPlayer);
    EXPECT_FALSE(World::LevelIsInfZone(b.block->OuterLevel) || World::LevelIsInfZone(b.block->SubLevel));
    EXPECT_EQ(b.block->SubLevel->GetExitBlock(), b.block);
    EXPECT_TRUE(b.baseW >= 0.75f && b.baseW <= 1 && b.baseW == b.baseH);
  }
}

// The movement step on a fixed seed: the player accelerates at 13 units/s² up to 9, blocks
// near it are pushed along, far ones keep their drift, and the field wraps around the camera.
TEST_F(ExtrasRoom, BreakMotionPushesNearbyBlocksAndWrapsTheField) {
  Random::Seed(7);
  Play("R");
  ASSERT_EQ(State(), "Break");
  Break::breakBlocks.resize(2);
  Break::BreakBlock& nearBlock = Break::breakBlocks[0];
  Break::BreakBlock& farBlock = Break::breakBlocks[1];
  nearBlock.x = 1;
  nearBlock.y = 0;
  farBlock.x = 0;
  farBlock.y = 6;
  nearBlock.xSpeed = nearBlock.ySpeed = farBlock.xSpeed = farBlock.ySpeed = 0;
  nearBlock.idleXSpeed = farBlock.idleXSpeed = 0.1f;
  nearBlock.idleYSpeed = farBlock.idleYSpeed = 0;
  float t = ScriptedRun::frameTime;
  Time::deltaTime = t;
  for (int i = 0; i < 60; ++i) Break::UpdateBreakBlocks(1, 0);
  EXPECT_NEAR(Break::playerXSpeed, 9, 1e-4) << "13 per second, capped at 9";
  EXPECT_EQ(Break::camX, Break::playerX);
  EXPECT_GT(Break::playerX, 3.5f);
  EXPECT_GT(nearBlock.xSpeed, 1.0f) << "pushed by the passing player";
  EXPECT_GT(nearBlock.xSpeed, 2 * farBlock.xSpeed) << "the push fades with the distance";
  EXPECT_LT(Break::playerH, 0.9f) << "the block narrows across the axis it does not move along";
  // Let go: the speed decays without a direction.
  for (int i = 0; i < 60; ++i) Break::UpdateBreakBlocks(0, 0);
  EXPECT_LT(Break::playerXSpeed, 9 * 0.75f);

  farBlock.x = Break::camX + Break::xMax + 0.5f;
  Break::UpdateBreakBlocks(0, 0);
  EXPECT_LT(farBlock.x, Break::camX) << "a block past the right edge comes back on the left";
}

TEST_F(ExtrasRoom, BreakBoundsFollowTheScreensShapeAndCancelOnlyLeavesEarly) {
  Play("R");
  Draw::screenWidth = 720;
  Draw::screenHeight = 1280;
  Break::UpdateBounds();
  EXPECT_NEAR(Break::xMax, 0.5f / 0.08f + 0.5f, 1e-4);
  EXPECT_NEAR(Break::yMax, 0.5f / 0.08f * (1280.0f / 720.0f) + 0.5f, 1e-3) << "a tall screen wraps vertically further";
  Draw::screenWidth = 1280;
  Draw::screenHeight = 720;
  Break::UpdateBounds();
  EXPECT_NEAR(Break::yMax, 0.5f / 0.08f + 0.5f, 1e-4);

  Break::transitionT = 0.6f;
  Controls::cancelPressed = true;
  Break::Update();
  EXPECT_FALSE(Break::leaving) << "past half of the fade, leaving goes through the menu";
  Break::transitionT = 0.3f;
  Break::Update();
  EXPECT_TRUE(Break::leaving);
  Controls::cancelPressed = false;
}

// The hub break shows the portals; the music menu shows those of the chosen area only.
class HubBreak : public HubWorld {};

TEST_F(HubBreak, TheMusicFilterShowsThePortalsOfTheChosenArea) {
  RequiredAreas();
  Level* intro = Area("Area_Intro", 2, 2);
  Level* enter = Area("Area_Enter", 5, 2);
  Level* prio = Area("Area_Priority", 8, 2);
  Portal(intro, 1, 1, "a");
  Portal(intro, 2, 1, "b");
  Portal(enter, 1, 1, "c");
  Portal(prio, 1, 1, "d");
  Player(intro, 3, 3);
  World::ComputeBlockLists();
  Break::Start();
  ASSERT_EQ(Break::breakBlocks.size(), 4u);
  EXPECT_NEAR(Break::blockSize, 0.05f, 1e-6);
  World::State = World::WS::Paused;
  PauseMenu::Menu = PauseMenu::MenuType::BreakMusic;
  PauseMenu::UpdateOptionNames();
  struct Case {
    const char* option;
    int shown;
  } cases[] = {{"Area_Intro", 2}, {"Area_Enter", 1}, {"Area_Appendix", 1}, {"Area_Reception", 0}, {"Menu_Credits", 4}};
  for (const Case& c : cases) {
    auto& rows = PauseMenu::OptionNames;
    PauseMenu::Select = (int)(std::find(rows.begin(), rows.end(), c.option) - rows.begin());
    Break::UpdateVisibility();
    int shown = 0;
    for (const auto& b : Break::breakBlocks) shown += b.visible ? 1 : 0;
    EXPECT_EQ(shown, c.shown) << c.option;
  }

  // Drawn, the hub break paints the portals of its drifting blocks around the player.
  World::State = World::WS::Break;
  Break::transitionT = 1;
  PauseMenu::Select = 0;
  Break::UpdateVisibility();
  Headless::quads.clear();
  Draw::DrawTicket root;
  Draw::DrawBreakOverlay(root);
  EXPECT_GT(Headless::quads.size(), 4u);
  World::State = World::WS::Playing;
  PauseMenu::Menu = PauseMenu::MenuType::Pause;
  Break::Stop();
}

TEST_F(ExtrasRoom, GalleryNavigationStopsAtItsEndsAndRemembersThePicture) {
  Play("L");
  ASSERT_EQ(State(), "Gallery");
  Play("D");
  EXPECT_EQ(Gallery::index, 0) << "input waits for the slide's midpoint";
  Play("____ ____");
  Headless::sounds.clear();
  Play("U");
  EXPECT_EQ(Gallery::index, 0);
  EXPECT_TRUE(Headless::sounds.empty()) << "up at the first picture is silent";
  for (int i = 0; i < 15; ++i) Play("D");
  EXPECT_EQ(Gallery::index, Gallery::numImages - 1);
  Headless::sounds.clear();
  Play("D");
  EXPECT_TRUE(Headless::sounds.empty()) << "down at the last picture is silent";
  Play("____ ____ UU");
  EXPECT_EQ(Gallery::index, 10);
  EXPECT_GT(Gallery::indexOffset, 0.5f) << "the column scrolls from where it was";
  Play("e ____ ____ ____");
  ASSERT_EQ(State(), "Playing");
  Play("R L");
  ASSERT_EQ(State(), "Gallery");
  EXPECT_EQ(Gallery::index, 10) << "the gallery opens on the picture last seen";
  EXPECT_EQ(Gallery::images[0].index, -1) << "the first entry is a caption alone";
}

TEST_F(ExtrasRoom, TheGalleryIsDrawnBesideThePlayersLevelWithItsCaption) {
  Play("L ____ ____ ____ D");
  Headless::texts.clear();
  World::OnRepaint();
  bool caption = false;
  for (const auto& t : Headless::texts) caption |= t.text == Draw::_(Gallery::images[1].description);
  EXPECT_TRUE(caption);
  EXPECT_GT(Draw::GalleryPicture(Gallery::images[1].index), 0) << "painted from one of our puzzles";
}

// Show mode: cancel only leaves early, escape later opens its menu; the title scene brings
// the player picture in last and out first; a shuffle's rest grid is shifted half a cell.
TEST_F(ExtrasRoom, ShowModeScenesAndItsWayOut) {
  Open(true);
  Play("U");
  ASSERT_EQ(State(), "Show");
  EXPECT_EQ(Draw::show, Draw::S::FileIn);
  EXPECT_TRUE(Draw::fileIn);
  EXPECT_EQ(Draw::fileY, 1);
  Play("____ ____");  // past the fade's midpoint
  ASSERT_GE(Draw::showTransitionT, 0.5f);
  Controls::cancelPressed = true;
  Draw::ShowUpdate();
  Controls::cancelPressed = false;
  EXPECT_FALSE(Draw::showLeaving);
  Play("e");
  ASSERT_EQ(State(), "Paused");
  EXPECT_TRUE(PauseMenu::InShowMenu());
  EXPECT_TRUE(Draw::ShowActive());
  Play("e");
  EXPECT_EQ(State(), "Show") << "escape closes the show's menu without opening it again";

  Draw::showIndex = 2;
  Draw::PickNextShow();
  ASSERT_EQ(Draw::show, Draw::S::Title);
  Draw::showTransitionT = 1;
  Time::deltaTime = 0.5f;
  // How far each tile has come towards its title size: the player picture (the last tile)
  // is the least advanced both while arriving and once leaving has begun.
  auto playerIsBehind = [] {
    auto progress = [](int i) {
      const Draw::ShowBlock& b = Draw::showBlocks[(size_t)i];
      float target = i == Draw::numBlocks - 1 ? 0.202f : 0.3f / 46.0f;
      return (b.w - b.wStart) / (target - b.wStart);
    };
    float least = 2;
    for (int i = 0; i < Draw::numBlocks - 1; ++i) least = std::min(least, progress(i));
    return progress(Draw::numBlocks - 1) <= least + 1e-5f && progress(Draw::numBlocks - 1) < 1;
  };
  for (float t : {8.0f, 11.5f}) {
    Draw::showT = t - Time::deltaTime;
    Draw::ShowUpdate();
    EXPECT_TRUE(playerIsBehind()) << t;
  }
  EXPECT_EQ(Draw::titleOffsets.back(), 0);

  Draw::showIndex = 5;
  Draw::PickNextShow();
  ASSERT_EQ(Draw::show, Draw::S::Shuffle);
  for (int j : {0, 47, 2076}) {
    int b = Draw::shuffleTo[(size_t)j];
    EXPECT_NEAR(Draw::showBlocks[(size_t)j].xStart, ((b % 46) + 0.5f) / 46.0f, 1e-6);
  }
  Play("e");
  ASSERT_TRUE(PauseMenu::InShowMenu());
  Play("D c ____ ____ ____ ____");
  EXPECT_EQ(State(), "Playing");
}

TEST(ShowPictures, TheTitleMaskAndTheColourTableFitTheTiles) {
  ShowPictures::Mask m = ShowPictures::TitleMask();
  EXPECT_EQ(std::count_if(m.alphaRowsFromBottom.begin(), m.alphaRowsFromBottom.end(), [](uint8_t a) { return a; }),
            Draw::numBlocks)
      << "every tile has a place in the title";
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  std::string text;
  ASSERT_TRUE(Files::ReadResource("show_color_indices", text));
  std::vector<int> shipped;
  for (const std::string& line : Util::SplitLines(text)) shipped.push_back(Util::ParseInt(line));
  EXPECT_EQ(shipped, ShowPictures::ColorOrder()) << "the shipped table sorts the atlas we paint by colour";

  // Too many opaque pixels: the first 2077 met count; too few: the rest wait at (0, 0.68).
  std::vector<uint8_t> full(50 * 50, 255);
  Draw::ReadTitleMask(50, 50, full);
  EXPECT_EQ(Draw::titlePos.size(), (size_t)Draw::numBlocks);
  EXPECT_EQ(Draw::titlePos.back(), std::make_pair(26, 41));
  std::vector<uint8_t> few(10 * 10, 0);
  few[0] = few[11] = 255;
  Draw::ReadTitleMask(10, 10, few);
  EXPECT_EQ(Draw::titleFloatPos[Draw::numBlocks - 1], std::make_pair(0.0f, 0.68f)) << "the first pixel, back to front";
  EXPECT_EQ(Draw::titleFloatPos[Draw::numBlocks - 2], std::make_pair(0.1f, 0.68f - 0.1f));
  EXPECT_EQ(Draw::titleFloatPos[0], std::make_pair(0.0f, 0.68f));
  ShowPictures::Mask again = ShowPictures::TitleMask();
  Draw::ReadTitleMask(again.width, again.height, again.alphaRowsFromBottom);
}

// The credits: nine headings in the player's language, CR LF line ends, and a roll as long
// as the text's line feeds.
TEST(Credits, TheRollCountsItsLinesInEveryLanguageAndAHeadingOfTwoLines) {
  Log::echo = false;
  ScriptedRun::Begin("");
  for (const char* lang : {"EN", "JA"}) {
    Prefs::Language = lang;
    Draw::ConstructCreditsString();
    const std::string& s = Draw::creditsString;
    EXPECT_EQ(Draw::creditsLines, 121) << lang;
    EXPECT_EQ(Draw::creditsLines, (int)std::count(s.begin(), s.end(), '\n'));
    EXPECT_EQ(s.substr(s.size() - 2), "\r\n");
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] == '\n') ASSERT_TRUE(i > 0 && s[i - 1] == '\r') << lang << " at " << i;
    EXPECT_EQ(s.rfind(Draw::_("Credits_AGameBy") + "\r\n", 0), 0u) << lang;
    EXPECT_NE(s.find(Draw::_("Credits_Fonts") + "\r\nDejaVu Sans\r\n"), std::string::npos) << lang;
  }
  // A translation that breaks its heading over two lines lengthens the roll by one.
  Localization::LoadText("key,EN\nCredits_ThanksEveryone,\"Thank you\nfor playing!\"\n");
  Prefs::Language = "EN";
  Draw::ConstructCreditsString();
  EXPECT_EQ(Draw::creditsLines, 122);
  EXPECT_NE(Draw::creditsString.find("Thank you\r\nfor playing!\r\n"), std::string::npos);
  Localization::Load();
  Prefs::Language = "EN";
}

TEST(Credits, ThePauseMenusCreditsRollAndReturnToTheMenu) {
  Log::echo = false;
  ScriptedRun::Begin("");
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open("first_puzzle", err)) << err;
  ScriptedRun::Settle();
  Play("e");
  ASSERT_EQ(State(), "Paused");
  Prefs::Language = "DE";
  Play("DDD c");
  ASSERT_EQ(PauseMenu::Menu, PauseMenu::M::Extras);
  Play("DD");
  ASSERT_EQ(PauseMenu::SelectedOption(), "Credits");
  Play("c");
  EXPECT_EQ(State(), "Credits");
  EXPECT_NE(Draw::creditsString.find(Draw::_("Credits_SpecialThanks", "DE")), std::string::npos);
  // Rolled to the end (held redo runs it fast), the credits hand back to the menu.
  for (int i = 0; i < 60 * 120 && World::State == World::WS::Credits; ++i) {
    Input::SetKey(Key::Y, true);
    ScriptedRun::Frame();
    World::OnRepaint();
  }
  Input::SetKey(Key::Y, false);
  EXPECT_EQ(State(), "Paused");
  EXPECT_GT(Draw::creditsT, 60) << "only once the whole text has rolled by";
  Prefs::Language = "EN";
}

// The first ending cannot be skipped: its credits roll to the end, fade out and hand over
// to the hub on their own, however long the player played before them.
TEST(Credits, TheEndingsCreditsLeaveForTheHubAfterALongSession) {
  Log::echo = false;
  ScriptedRun::Begin("");
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open("hub", err)) << err;
  ScriptedRun::Settle();
  for (int i = 0; i < 60 * 90; ++i) ScriptedRun::Frame();  // a minute and a half in the hub
  World::State = World::WS::Credits;
  World::FirstEndZoom = true;
  World::CreditsFromPause = false;
  Draw::creditsT = 0;
  Draw::ConstructCreditsString();
  Play("c");
  EXPECT_EQ(State(), "Credits") << "a press does not cut the first ending short";
  int frames = 0;
  for (; frames < 60 * 60 && World::State == World::WS::Credits; ++frames) {
    Input::SetKey(Key::Y, true);  // held redo rolls the text seven times as fast
    ScriptedRun::Frame();
  }
  Input::SetKey(Key::Y, false);
  EXPECT_EQ(State(), "Playing");
  EXPECT_EQ(World::currentLevelName, "hub");
  // The roll is some 15 s at that speed; the fade after it takes 1.2 s.
  EXPECT_LT(frames, 60 * 30) << "the fade waited out the time played before the credits";
  World::FirstEndZoom = false;
}

// The demo end: the cover fades in to opaque at 0.65, the void shows from there and its
// cover thins to half at 1; the text fades in with it; nothing is drawn while paused.
TEST(DemoEnd, TheCoverAndTheTextFollowTheFloorsAnimationAtItsCorners) {
  Log::echo = false;
  ScriptedRun::Begin("");
  struct Case {
    float at;
    std::vector<float> covers;  // alphas of the full-screen tints, in order
    float textAlpha;
  } cases[] = {{0, {0}, 0}, {0.65f, {0.5f, 0.5f}, 1}, {1, {0.5f, 0.25f}, 1}};
  for (const Case& c : cases) {
    Headless::quads.clear();
    Headless::texts.clear();
    Draw::DrawDemoEnd(c.at);
    std::vector<float> covers;
    for (const auto& q : Headless::quads)
      if (q.w == Draw::screenWidth && q.h == Draw::screenHeight && q.r == 0) covers.push_back(q.a);
    ASSERT_EQ(covers.size(), c.covers.size()) << c.at;
    for (size_t i = 0; i < covers.size(); ++i) EXPECT_NEAR(covers[i], c.covers[i], 1e-5) << c.at;
    ASSERT_EQ(Headless::texts.size(), 1u);
    EXPECT_NEAR(Headless::texts[0].a, c.textAlpha, 1e-5) << c.at;
    EXPECT_NE(Headless::texts[0].text.find(Draw::_("DemoEnd_FullGame")), std::string::npos);
  }
  World::State = World::WS::Paused;
  Headless::quads.clear();
  Headless::texts.clear();
  Draw::DrawDemoEnd(1);
  EXPECT_TRUE(Headless::quads.empty() && Headless::texts.empty());
  World::State = World::WS::Playing;
}

}  // namespace

// The show's menu opens over the show: the picture moves into the pause square beside the
// menu instead of lying under its rows, and takes the whole view again once play resumes.
TEST_F(ExtrasRoom, TheShowPictureMovesBesideItsMenu) {
  Open(true);
  Play("U ____ ____ ____ ____");
  ASSERT_EQ(State(), "Show");
  auto rightmostTile = [] {
    Platform::BeginFrame();
    World::OnRepaint();
    Platform::EndFrame();
    float right = 0;
    for (const auto& q : Headless::quads)
      if (q.image == Draw::AllBlocksShaderTex) right = std::max(right, q.x + q.w);
    return right;
  };
  float wide = rightmostTile();
  Play("e __");
  ASSERT_TRUE(PauseMenu::InShowMenu());
  float beside = rightmostTile();
  float menuLeft = 0;
  for (const auto& t : Headless::texts)
    if (t.text == Draw::_("Menu_Resume")) menuLeft = t.x;
  ASSERT_GT(menuLeft, 0) << "the menu is drawn";
  EXPECT_LT(beside, menuLeft - 0.02f * (float)std::min(Draw::screenWidth, Draw::screenHeight));
  Play("e __");
  EXPECT_EQ(State(), "Show");
  EXPECT_FLOAT_EQ(rightmostTile(), wide);
}
