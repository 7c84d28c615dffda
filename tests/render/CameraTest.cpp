#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "platform/Input.h"

using scene::Box;
using scene::NewLevel;

namespace {

// A 5 x 5 level A holding box b at (1, 2) whose 3 x 3 interior holds the player; b is
// the exit block of its interior, so the camera focuses on b.
struct EnteredBox {
  Level* A;
  Block* b;
  Block* player;
};

EnteredBox BuildEnteredBox() {
  scene::Fresh();
  EnteredBox w;
  w.A = NewLevel(5, 5);
  Level* B = NewLevel(3, 3, 0.3f);
  w.b = Box(w.A, 1, 2, B, true);
  w.player = scene::Wall(B, 1, 1);
  w.player->IsPlayer = w.player->DrawIsPlayer = true;
  scene::Finish();
  return w;
}

double BaseSize() { return Draw::focusFractNormal * std::min(Draw::screenWidth, Draw::screenHeight); }

void Frame(float dt) {
  Time::deltaTime = dt;
  Draw::Update(true);
}

}  // namespace

TEST(Camera, AGlideStartsWhereTheOldPictureShowedTheNewFocusAndIsLinearInInverseScale) {
  EnteredBox w = BuildEnteredBox();
  // The player has just entered b: b's centre lies one b-width left of A's, at a fifth of
  // A's size.
  Draw::SetCameraOffset(-1, 0, 0.2f, 0.2f, 0.5f, false);
  Draw::Focus f;
  Draw::ComputeFocus(f);
  ASSERT_EQ(f.block, w.b);
  double t = BaseSize();
  EXPECT_NEAR(f.width, t / 5, 1e-3);
  EXPECT_NEAR(f.x, 960 - t / 5, 1e-3);
  EXPECT_NEAR(f.y, 540, 1e-3);
  // Going out from the new focus gives the rectangle the old focus had at rest.
  double x = f.x, y = f.y, fw = f.width, fh = f.height;
  bool flip = f.flipH;
  Draw::GoOutOneLevel(w.b, x, y, fw, fh, flip);
  EXPECT_NEAR(x, 960, 1e-3);
  EXPECT_NEAR(y, 540, 1e-3);
  EXPECT_NEAR(fw, t, 1e-3);

  Frame(0.25f);  // half way: the inverse scale and the offset are half way
  Draw::ComputeFocus(f);
  EXPECT_NEAR(f.width, t / 3, 1e-3);
  EXPECT_NEAR(f.x, 960 - 0.5 * t / 3, 1e-3);
  Frame(0.25f);
  Draw::ComputeFocus(f);
  EXPECT_NEAR(f.width, t, 1e-3);
  EXPECT_NEAR(f.x, 960, 1e-3);
  EXPECT_FALSE(Draw::cameraMoving);
}

TEST(Camera, ASecondMoveDuringAGlideStartsFromThePoseLastDrawn) {
  for (bool skipping : {false, true}) {
    BuildEnteredBox();
    Prefs::AllowSkippingAnimation = skipping;
    Draw::SetCameraOffset(-1, 0, 0.2f, 0.2f, 0.5f, false);
    Frame(0.25f);
    Draw::Focus before;
    Draw::ComputeFocus(before);
    // The next focus lies one focus width to the right, at the same size.
    Draw::SetCameraOffset(1, 0, 1, 1, 0.5f, false);
    Draw::Focus after;
    Draw::ComputeFocus(after);
    EXPECT_NEAR(after.width, before.width, 1e-3);
    EXPECT_NEAR(after.x, before.x + before.width, 1e-3);
    EXPECT_FLOAT_EQ(Draw::AnimLength, skipping ? 0.25f : 0.5f);
  }
  Prefs::AllowSkippingAnimation = false;
}

TEST(Camera, AMoveWithinTheLevelKeepsTheGlideButRestartsItsClock) {
  BuildEnteredBox();
  Draw::SetCameraOffset(-1, 0, 0.2f, 0.2f, 0.5f, false);
  Frame(0.2f);
  float k = Draw::newCamT;
  Draw::SetCameraOffset(0, 0, 1, 1, 0.1f, false);
  EXPECT_FLOAT_EQ(Draw::newCamT, k);
  EXPECT_FLOAT_EQ(Draw::AnimT, 0);
  EXPECT_FLOAT_EQ(Draw::AnimLength, 0.1f);
  EXPECT_TRUE(Draw::cameraMoving);
}

TEST(Camera, InstantZoomDrawsTheFocusAtRestAtOnce) {
  BuildEnteredBox();
  Prefs::InstantZoom = true;
  Draw::SetCameraOffset(-1, 0, 0.2f, 0.2f, 0.5f, false);
  Draw::Focus f;
  Draw::ComputeFocus(f);
  Prefs::InstantZoom = false;
  EXPECT_NEAR(f.width, BaseSize(), 1e-3);
  EXPECT_NEAR(f.x, 960, 1e-3);
}

TEST(Camera, MirroredViewMirrorsTheGlideOffsetAndFollowsTheFocusFlip) {
  BuildEnteredBox();
  Draw::SetCameraOffset(-1, 0, 0.2f, 0.2f, 0.5f, false);
  Draw::FlipH = true;
  Draw::Focus f;
  Draw::ComputeFocus(f);
  EXPECT_NEAR(f.x, 960 + BaseSize() / 5, 1e-3);
  EXPECT_TRUE(f.flipH);
}

TEST(Camera, PauseFractionFollowsTheScreenShape) {
  struct Case {
    int w, h;
    float fraction;
  };
  for (Case c : {Case{1920, 1080, 0.6f}, Case{1024, 768, 0.6f + (0.335f - 0.6f) * 4.0f / 7.0f}, Case{800, 800, 0.335f}}) {
    scene::Fresh(c.w, c.h);
    EXPECT_NEAR(Draw::GetFocusFractPause(), c.fraction, 1e-4) << c.w << " x " << c.h;
  }
}

TEST(Camera, ModeFollowsLevelAndStyle) {
  struct Case {
    const char* level;
    bool endZoom;
    Draw::DS style;
    Draw::CM mode;
  };
  for (Case c : {Case{"custom_level", false, Draw::DS::NORMAL, Draw::CM::Synced},
                 Case{"custom_level", false, Draw::DS::QUICK_ANIM, Draw::CM::Gradual},
                 Case{"zoom_in_anim", false, Draw::DS::NORMAL, Draw::CM::PerpetualZoomOut},
                 Case{"static_focus_block", false, Draw::DS::NORMAL, Draw::CM::SpecificBlock},
                 Case{"static_focus_block", true, Draw::DS::NORMAL, Draw::CM::PerpetualZoomOut}}) {
    scene::Fresh();
    World::currentLevelName = c.level;
    World::EndZoom = c.endZoom;
    Draw::DrawStyle = c.style;
    Draw::UpdateCameraMode();
    EXPECT_EQ(Draw::CameraMode, c.mode) << c.level;
  }
  World::EndZoom = false;
  Draw::DrawStyle = Draw::DS::NORMAL;
}

TEST(Camera, TitleModeIgnoresMovesAndFocusesOnThePlayersLevel) {
  EnteredBox w = BuildEnteredBox();
  World::currentLevelName = "hub";
  World::FirstLevelSinceStartup = true;
  Draw::TitleT = 0.2f;
  Draw::SetCameraOffset(-1, 0, 0.2f, 0.2f, 0.5f, false);
  EXPECT_EQ(Draw::CameraMode, Draw::CM::Title);
  EXPECT_FALSE(Draw::cameraMoving);
  Draw::Focus f;
  Draw::ComputeFocus(f);
  EXPECT_EQ(f.block, w.b);
  EXPECT_TRUE(f.hasCloneFade) << "the title draws the focus again above the darkening";
  World::FirstLevelSinceStartup = false;
  Draw::TitleT = 0;
}

TEST(Camera, PerpetualZoomStepsOutwardAndStopsAtTheTop) {
  EnteredBox w = BuildEnteredBox();
  World::currentLevelName = "zoom_out_anim";
  Draw::UpdateCameraMode();
  Draw::ZoomOutAnimFocusBlock = w.b;
  Draw::NumZoomOuts = 0;
  Draw::PerpetualZoomOutPickNewBlock();
  EXPECT_EQ(Draw::ZoomOutAnimFocusBlock, w.A->GetExitBlock());
  EXPECT_EQ(Draw::NumZoomOuts, 1);
  // A's holder lies in no level: outside the end zoom the zoom stays on it.
  Draw::PerpetualZoomOutPickNewBlock();
  EXPECT_EQ(Draw::ZoomOutAnimFocusBlock, w.A->GetExitBlock());
  EXPECT_EQ(Draw::NumZoomOuts, 1);
  EXPECT_EQ(World::State, World::WS::Playing);
}

TEST(Camera, HueShiftRunsOnlyOnItsLevel) {
  scene::Fresh();
  Draw::HueShift = true;
  Draw::hueOffsetT = 20;
  Draw::UpdateHueShift();
  EXPECT_NEAR(Draw::hueOffset, 0.2f, 1e-5);
  Draw::HueShift = false;
  Draw::UpdateHueShift();
  EXPECT_EQ(Draw::hueOffset, 0);
}

TEST(Camera, EnteringABoxInPlayStartsTheGlideWhereTheBoxWasDrawn) {
  // The player stands left of a box that cannot be pushed (a wall behind it), so moving
  // right enters it: a box with a level of its own, and a box that is the player's own
  // level (the same Level, one step deeper).
  const char* texts[] = {R"(version 4
#
Block 0 0 0 7 7 0.6 0.8 1 1 0 0 0 0 0 0 0
	Wall 5 3 0 0 0
	Block 4 3 1 5 5 0.1 0.8 1 1 0 0 0 0 0 0 0
	Block 3 3 2 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
)",
                         R"(version 4
#
Block 0 0 0 7 7 0.6 0.8 1 1 0 0 0 0 0 0 0
	Wall 5 3 0 0 0
	Ref 4 3 0 1 0 0 0 0 0 0 0 0 0 0 0
	Block 3 3 2 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
)"};
  for (const char* text : texts) {
    ScriptedRun::Begin("");
    World::currentLevelName = "custom_level";
    LoadLevel::Load(text);
    World::PostInitializingT = 10;
    ScriptedRun::Settle();
    Headless::screenWidth = 1920;
    Headless::screenHeight = 1080;
    Draw::DrawBlocks();
    double t = BaseSize();
    Block* box = World::FindPlayerBlock()->OuterLevel->GetBlock(4, 3);
    Log::Clear();
    Input::SetKey(Key::Right, true);
    ScriptedRun::Frame();
    Input::SetKey(Key::Right, false);
    ASSERT_TRUE(World::FindPlayerBlock()->OuterLevel == box->SubLevel) << "the player went in";
    Draw::DrawBlocks();
    // One frame of a half-second glide has passed: within a few per cent of the old cell.
    EXPECT_NEAR(Draw::blockWLast, t / 7, t / 7 * 0.04);
    EXPECT_NEAR(Draw::blockXLast, 960 + t / 7, t / 7 * 0.04);
    EXPECT_NEAR(Draw::blockYLast, 540, 1);
    ScriptedRun::Settle();
    for (int i = 0; i < 40; ++i) ScriptedRun::Frame();
    Draw::DrawBlocks();
    EXPECT_NEAR(Draw::blockWLast, t, 0.5);
    EXPECT_NEAR(Draw::blockXLast, 960, 0.5);
    EXPECT_FALSE(Log::Contains("", 1)) << "no warnings";
  }
}

TEST(Camera, EnteringACopyOfTheLevelFocusesOnTheCopyThenCrossFadesToTheMainOne) {
  ScriptedRun::Begin("");
  World::currentLevelName = "custom_level";
  // The box right of the player shows the player's own level, but is not its exit block.
  LoadLevel::Load(R"(version 4
#
Block 0 0 0 7 7 0.6 0.8 1 1 0 0 0 0 0 0 0
	Wall 5 3 0 0 0
	Ref 4 3 0 0 0 0 0 0 0 0 0 0 0 0 0
	Block 3 3 2 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0
)");
  World::PostInitializingT = 10;
  ScriptedRun::Settle();
  Level* A = World::FindPlayerBlock()->OuterLevel;
  Block* copy = A->GetBlock(4, 3);
  ASSERT_TRUE(copy && copy->SubLevel == A && copy != A->GetExitBlock());
  Input::SetKey(Key::Right, true);
  ScriptedRun::Frame();
  Input::SetKey(Key::Right, false);
  Headless::quads.clear();
  Draw::DrawBlocks();
  EXPECT_EQ(Draw::FocusBlock, copy) << "first half of the glide: the copy that was entered";
  // The darkening of the cross-fade covers the screen, and the copy is drawn over it.
  int shades = 0;
  for (const auto& q : Headless::quads)
    if (q.w == 1920 && q.h == 1080 && q.r == 0 && q.a > 0 && q.a < 0.5f) ++shades;
  EXPECT_EQ(shades, 1);
  while (Draw::AnimLength > 0 && Draw::AnimT / Draw::AnimLength < 0.6f && Draw::cameraMoving) ScriptedRun::Frame();
  Draw::DrawBlocks();
  EXPECT_EQ(Draw::FocusBlock, A->GetExitBlock()) << "second half: the main copy";
}
