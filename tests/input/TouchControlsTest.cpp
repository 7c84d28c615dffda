/*
 * Plays a finger on the screen by editing Input::touches and checks that on-screen buttons and
 * swipes raise the same Controls flags as keys do. Most tests call Controls::Update directly,
 * while the last one runs whole game frames through World::Update. Button places follow from the
 * screen size, the hand preference and World::State, so these must be set before a button is
 * looked up. The demo end screen has its own set of buttons, built from a links file that a helper
 * object puts in a temporary data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "input/TouchControls.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/headless/Headless.h"
#include "render/Draw.h"
#include "ui/Prefs.h"

namespace {

using TC = TouchControls;

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(1600, 900); }
  void TearDown() override {
    Input::ReleaseAll();
    Input::lastDeviceKind = 0;
    Prefs::LeftHand = false;
    World::State = World::WS::Playing;
    TC::buttons.clear();
  }
  // Also called in the middle of a test to start afresh with another case or screen. Draw reads
  // its size from Headless, so the two sizes are set before it, and the buttons are loaded last.
  // World::State goes back to Playing, so a case that needs another state sets it after this call.
  static void Reset(int w, int h) {
    Input::ReleaseAll();
    Input::lastDeviceKind = 0;
    Headless::screenWidth = w;
    Headless::screenHeight = h;
    Draw::ReadScreenSize();
    Prefs::LeftHand = false;
    World::State = World::WS::Playing;
    Controls::Init();
    TC::ClearAndReloadButtons();
  }
  static void Frame() {
    Controls::Update();
    Input::BeginFrame();
  }
  // A finger comes down, moves and lifts, as the backend reports it (screen pixels, y down).
  static void Down(float x, float y) {
    // The finger is added at the back, but Move and Up work on the front one. Tests therefore use
    // one finger at a time and lift it before putting down the next.
    Input::touches.push_back({1, x, y, true, false});
    Input::lastDeviceKind = 2;
    Frame();
  }
  static void Move(float x, float y) {
    Input::touches.front().x = x;
    Input::touches.front().y = y;
    Frame();
  }
  static void Up() {
    Input::touches.front().ended = true;
    Frame();
  }
  // Uses the bounds as they are now, so World::State must already be the one under test. With no
  // such button the test is marked failed and x and y keep their values.
  static void Centre(TC::ButtonType type, float& x, float& y) {
    for (const TC::Button& b : TC::buttons)
      if (b.type == type) {
        float bx, by, bw, bh;
        TC::GetButtonBounds(b, bx, by, bw, bh);
        x = bx + bw / 2;
        y = by + bh / 2;
        return;
      }
    ADD_FAILURE() << "no button of type " << (int)type;
  }
};

TEST_F(TouchTest, ATapOnEachButtonActsOnceOnTheFrameTheFingerComesDown) {
  // OK is tried in the pause menu because its button lies off the screen in play.
  struct Case {
    TC::ButtonType type;
    World::WS state;
    bool* flag;
  } cases[] = {{TC::ButtonType::Reset, World::WS::Playing, &Controls::restartPressed},
               {TC::ButtonType::Leave, World::WS::Playing, &Controls::escapePressed},
               {TC::ButtonType::Ok, World::WS::Paused, &Controls::confirmPressed}};
  for (const Case& c : cases) {
    Reset(1600, 900);
    World::State = c.state;
    float x = 0, y = 0;
    Centre(c.type, x, y);
    int acted = 0;
    Down(x, y);
    acted += *c.flag;
    // Small movements on the button must not fire it again. A flag that stayed up would be counted
    // seven times: once down, five moves and once on lifting.
    for (int i = 0; i < 5; ++i) {
      Move(x + 1, y);
      acted += *c.flag;
    }
    Up();
    acted += *c.flag;
    EXPECT_EQ(acted, 1) << "button " << (int)c.type;
  }
}

TEST_F(TouchTest, UndoAndRedoActWhileHeldAndStopForGoodWhenTheFingerSlidesOff) {
  for (auto [type, flag] : {std::pair{TC::ButtonType::Undo, &Controls::undo}, std::pair{TC::ButtonType::Redo, &Controls::redo}}) {
    Reset(1600, 900);
    float x = 0, y = 0;
    Centre(type, x, y);
    Down(x, y);
    EXPECT_TRUE(*flag);
    Move(x, y + 2);
    EXPECT_TRUE(*flag) << "still held on the button";
    // The button spans 27 to 225 across with its centre at 126, so the finger lands at 1026, far
    // outside.
    Move(x + 900, y);
    EXPECT_FALSE(*flag) << "slid off";
    Move(x, y);
    EXPECT_FALSE(*flag) << "back on the button: does not resume";
    Up();
    EXPECT_FALSE(*flag);
  }
}

TEST_F(TouchTest, ASwipePressesItsDirectionOnceAndHoldsItUntilTheFingerLifts) {
  // With a shorter side of 900 this is 60 + 5 = 65 pixels, a little more than the distance a swipe
  // needs.
  const float step = 900 / 15 + 5;  // past the swipe distance of the shorter side
  Down(800, 450);
  EXPECT_FALSE(Controls::right || Controls::rightPressed) << "a touch alone moves nothing";
  int rightPresses = 0, rightHeld = 0;
  for (int i = 1; i <= 4; ++i) {
    // The finger moves in half steps: 32.5 pixels is too short, 65 is enough, then come 97.5 and
    // 130. That gives one press and three held frames.
    Move(800 + step * (float)i / 2, 450);
    rightPresses += Controls::rightPressed;
    rightHeld += Controls::right;
  }
  EXPECT_EQ(rightPresses, 1);
  EXPECT_EQ(rightHeld, 3) << "held from the frame the swipe passed the distance";
  // Further down without lifting: the swipe turns.
  int downPresses = 0;
  for (int i = 1; i <= 3; ++i) {
    // The x stays at 930 while y goes through 515, 580 and 645. Only the turn counts as a press,
    // and the old direction is let go.
    Move(800 + step * 2, 450 + step * (float)i);
    downPresses += Controls::downPressed;
  }
  EXPECT_EQ(downPresses, 1);
  EXPECT_TRUE(Controls::down);
  EXPECT_FALSE(Controls::right);
  Up();
  EXPECT_FALSE(Controls::down);
  // A new swipe presses again.
  Frame();
  Down(800, 450);
  Move(800 + step, 450);
  EXPECT_TRUE(Controls::rightPressed);
}

TEST_F(TouchTest, ATouchThatStartsOnAButtonNeverSwipes) {
  float x = 0, y = 0;
  Centre(TC::ButtonType::Reset, x, y);
  Down(x, y);
  for (int i = 1; i <= 5; ++i) {
    // The very first move is 100 pixels, past the 60 that would make a swipe from open screen.
    Move(x + 100 * (float)i, y);
    EXPECT_FALSE(Controls::right || Controls::rightPressed);
  }
}

TEST_F(TouchTest, AKeyPressClearsTheButtonsAndTheNextTouchBringsThemBack) {
  ASSERT_FALSE(TC::buttons.empty());
  Input::SetKey(Key::Right, true);
  Frame();
  EXPECT_TRUE(TC::buttons.empty());
  Input::SetKey(Key::Right, false);
  Frame();
  EXPECT_TRUE(TC::buttons.empty()) << "releasing the key does not bring them back";
  Down(800, 450);
  // Undo, redo, reset, leave and OK: the OK button is in the list even in play, only placed out of
  // sight.
  EXPECT_EQ(TC::buttons.size(), 5u);
}

TEST_F(TouchTest, ButtonsFormALeftColumnOrABottomRowAndMirrorForTheLeftHand) {
  // The bounds are worked out anew on each call, so a changed hand or state shows without
  // reloading the buttons. A missing type gives zeros, which the checks for a place beyond the
  // right edge would catch.
  auto bounds = [](TC::ButtonType type) {
    for (const TC::Button& b : TC::buttons)
      if (b.type == type) {
        float x, y, w, h;
        TC::GetButtonBounds(b, x, y, w, h);
        return std::array<float, 4>{x, y, w, h};
      }
    return std::array<float, 4>{};
  };
  // Landscape 1600 x 900: size 198, gap 27, a column at the left edge around the middle.
  auto undo = bounds(TC::ButtonType::Undo), redo = bounds(TC::ButtonType::Redo),
       reset = bounds(TC::ButtonType::Reset), leave = bounds(TC::ButtonType::Leave);
  EXPECT_FLOAT_EQ(undo[2], 198);
  EXPECT_FLOAT_EQ(redo[0], 27);
  // Neighbours lie 198 + 27 = 225 apart. Redo is centred at 450 and starts at 351, with undo at
  // 126 above it and reset at 576 below.
  EXPECT_FLOAT_EQ(redo[1], 450 - 99);
  EXPECT_FLOAT_EQ(undo[1], redo[1] - 225);
  EXPECT_FLOAT_EQ(reset[1], redo[1] + 225);
  EXPECT_FLOAT_EQ(leave[0], 1600 - 225);
  EXPECT_GT(bounds(TC::ButtonType::Ok)[0], 1600) << "OK is hidden outside the pause menu";
  Prefs::LeftHand = true;
  EXPECT_FLOAT_EQ(bounds(TC::ButtonType::Redo)[0], 1600 - 27 - 198);
  // Portrait 900 x 1600: a row along the bottom, centred.
  Reset(900, 1600);
  undo = bounds(TC::ButtonType::Undo), redo = bounds(TC::ButtonType::Redo), reset = bounds(TC::ButtonType::Reset);
  // The shorter side is still 900, so size and gap stay the same; the row has undo at 126, redo at
  // 351 and reset at 576 across, all 1375 down.
  EXPECT_FLOAT_EQ(redo[0], 450 - 99);
  EXPECT_FLOAT_EQ(redo[1], 1600 - 225);
  EXPECT_FLOAT_EQ(undo[0], redo[0] - 225);
  EXPECT_FLOAT_EQ(reset[0], redo[0] + 225);
  World::State = World::WS::Paused;
  EXPECT_GT(bounds(TC::ButtonType::Undo)[0], 900) << "game buttons hide in the pause menu";
  // OK takes the middle place that redo has during play, which is free because the game buttons
  // are moved off the screen.
  EXPECT_FLOAT_EQ(bounds(TC::ButtonType::Ok)[0], 450 - 99);
}

// Link settings of a data folder of its own, for as long as the object lives.
class LinkSettings {
 public:
  explicit LinkSettings(const std::string& text) {
    // mkdtemp writes the final name over the X characters, so this has to be an array that can be
    // changed.
    char tmpl[] = "/tmp/nestbox-links-XXXXXX";
    if (mkdtemp(tmpl)) dir = tmpl;
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // folder is made current.
    std::ofstream(dir + "/links.txt") << text;
    Files::dataDir = dir + "/";
  }
  // Runs on an early return from a failed ASSERT as well, so later tests find the former data
  // folder again.
  ~LinkSettings() {
    Files::dataDir = shipped;
    std::filesystem::remove_all(dir);
  }

 private:
  // Set from Files::dataDir before the constructor's body changes it.
  std::string shipped = Files::dataDir, dir;
};

TEST_F(TouchTest, DemoEndOffersOnlyTheLinksThatHaveAPage) {
  TC::ReloadButtonsDemoEndScreen();
  EXPECT_TRUE(TC::buttons.empty()) << "the shipped settings name no page";
  LinkSettings links("store_page https://example.org/store\ncomposer_website https://example.org/music\n"
                     "dev_website not-a-web-page\n");
  // Links take effect when the buttons are loaded, hence the second call. Of three entries the one
  // that is not a web address gets no button.
  TC::ReloadButtonsDemoEndScreen();
  ASSERT_EQ(TC::buttons.size(), 2u);
  EXPECT_EQ(TC::buttons[0].text, "DemoEnd_Store");
  EXPECT_EQ(TC::buttons[1].text, "Menu_ComposerWebsite");
}

TEST_F(TouchTest, DemoEndLinkButtonsShowOnlyOnceTheFadeHasBegun) {
  LinkSettings links("store_page https://example.org/a\ndev_mailing_list https://example.org/b\n"
                     "dev_website https://example.org/c\ncomposer_website https://example.org/d\n");
  TC::ReloadButtonsDemoEndScreen();
  ASSERT_EQ(TC::buttons.size(), 4u);
  EXPECT_EQ(TC::buttons[0].text, "DemoEnd_Store");
  float x, y, w, h;
  // Hidden buttons stay in the list but are placed beyond the right edge, so the check is on x and
  // not on the count.
  TC::DemoEndAnimT = 0;
  TC::GetButtonBounds(TC::buttons[0], x, y, w, h);
  EXPECT_GT(x, 1600);
  TC::DemoEndAnimT = 0.5f;
  TC::GetButtonBounds(TC::buttons[0], x, y, w, h);
  EXPECT_LT(x, 800) << "the store button sits left of the middle";
  float x3, y3, w3, h3;
  TC::GetButtonBounds(TC::buttons[3], x3, y3, w3, h3);
  EXPECT_GT(x3, 800);
  EXPECT_GT(y3, y) << "the composer's button is on the second row";
  // TearDown does not reset the animation time, so it is done here.
  TC::DemoEndAnimT = 0;
}

}  // namespace

// A touch-only player who walks onto an extras floor must be able to leave again: the
// leave button stays on screen in break, gallery, show, fast travel and the credits, and a
// tap on it brings the gallery back to play through the real frame loop.
TEST(TouchScenario, TheLeaveButtonGetsATouchPlayerOutOfTheExtras) {
  Log::echo = false;
  ScriptedRun::Begin("");
  std::string error;
  ASSERT_TRUE(ScriptedRun::Open(NESTBOX_FIXTURE_DIR "/extras_floors.txt", error)) << error;
  ScriptedRun::Settle();
  TC::ClearAndReloadButtons();
  // Being in the list is not enough, as hidden buttons are kept there too; the whole width must
  // lie on the screen.
  auto leaveShown = [] {
    for (const TC::Button& b : TC::buttons) {
      if (b.type != TC::ButtonType::Leave) continue;
      float x, y, w, h;
      TC::GetButtonBounds(b, x, y, w, h);
      return x >= 0 && x + w <= (float)Draw::screenWidth;
    }
    return false;
  };
  for (World::WS s : {World::WS::Break, World::WS::Gallery, World::WS::Show, World::WS::FastTravel,
                      World::WS::Credits}) {
    World::State = s;
    EXPECT_TRUE(leaveShown()) << "state " << (int)s;
  }
  World::State = World::WS::Playing;
  // Where the player has seen the leave button while playing.
  float x = 0, y = 0, w = 0, h = 0;
  // The type alone is enough to ask for the bounds. They are taken while playing, so the tap later
  // lands where the button was seen before the gallery opened.
  TC::Button leave;
  leave.type = TC::ButtonType::Leave;
  TC::GetButtonBounds(leave, x, y, w, h);

  ASSERT_TRUE(ScriptedRun::Play("L ____", error)) << error;
  ASSERT_EQ(World::State, World::WS::Gallery);
  // One frame of the game as the platform runs it: the finger's events, then the update.
  auto frame = [] {
    Time::Advance(ScriptedRun::frameTime);
    World::Update();
    Input::BeginFrame();
  };
  Input::lastDeviceKind = 2;
  Input::touches.push_back({1, x + w / 2, y + h / 2, true, false});
  frame();
  Input::touches.front().ended = true;
  frame();
  // Leaving may take a while, so up to 600 frames are allowed. If play never resumes the loop
  // still ends and the check below fails.
  for (int i = 0; i < 600 && World::State != World::WS::Playing; ++i) frame();
  EXPECT_EQ(World::State, World::WS::Playing);
  // There is no fixture here, so the touch state is cleared by hand.
  Input::ReleaseAll();
  Input::lastDeviceKind = 0;
}
