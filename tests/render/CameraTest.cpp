#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/Time.h"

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
