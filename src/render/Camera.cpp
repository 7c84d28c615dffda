// The camera: which block is in focus, where its interior is drawn, and the glides that
// keep the picture from jumping when the player moves into or out of a block.

#include <algorithm>
#include <cmath>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "extras/Gallery.h"
#include "input/Controls.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/Achievements.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

// Turns game state into the focus block and its rectangle on screen. Update advances the clocks
// and picks the camera mode, SetCameraOffset and QuickAnimCamOff start glides, and ComputeFocus
// works out the rectangle that DrawTitleOverlay then follows. The state they share is a pair of
// poses: new* is where a glide starts, used* is what ComputeFocus last drew in its ordinary glide
// branch. A new glide is built from used*, so a repaint has to record that pose before the next
// move, or the picture would jump.
float Draw::AnimT = 0, Draw::AnimLength = 0;
// Progress of the glide from the new* pose to rest: 0 at the start, 1 once the focus block sits
// centred at its normal size.
float Draw::newCamT = 0;
// Offsets are counted in widths and heights of the drawn focus square, measured from the screen
// centre; scales multiply its normal size.
float Draw::newX = 0, Draw::newY = 0, Draw::newXS = 1, Draw::newYS = 1;
float Draw::usedX = 0, Draw::usedY = 0, Draw::usedXS = 0, Draw::usedYS = 0;
float Draw::drawOffsetXStart = 0, Draw::drawOffsetYStart = 0, Draw::drawOffsetXScaleStart = 1,
      Draw::drawOffsetYScaleStart = 1;
// Fractions of the shorter screen side. The quick style's is small because it focuses on the
// player's block rather than the room around it.
float Draw::focusFractNormal = 0.82f, Draw::focusFractQuickAnim = 0.105f, Draw::focusFractPause = 0.6f;
double Draw::blockXLast = 0, Draw::blockYLast = 0, Draw::blockWLast = 0, Draw::blockHLast = 0;
float Draw::hueOffset = 0;
float Draw::portalFlashT = 0;
float Draw::tuiAnimT = 0;
float Draw::creditsT = 0;
int Draw::TitleTex = 0;
// Each turns true once its key has been seen up. Until then a key still held from before does not
// scroll the credits.
bool Draw::creditsUpReleased = false, Draw::creditsDownReleased = false;

static Block* ExitBlockOf(const Level* level) { return level ? level->GetExitBlock() : nullptr; }

void Draw::UpdateCameraMode() {
  const std::string& name = World::currentLevelName;
  // The order is a priority: a running end zoom wins over the title, and the title over the
  // level's name.
  if (World::EndZoom || name == "zoom_out_anim" || name == "zoom_in_anim")
    CameraMode = CM::PerpetualZoomOut;
  else if ((World::InHub() && World::FirstLevelSinceStartup && TitleT < 1) || World::LanguageStartupAnim)
    CameraMode = CM::Title;
  else if (name == "static_focus_block")
    CameraMode = CM::SpecificBlock;
  else
    CameraMode = DrawStyle == DS::QUICK_ANIM ? CM::Gradual : CM::Synced;
}

// Keeps the fraction of the product, so the hue wraps within 0..1: at 20 seconds 1.2 becomes 0.2.
// The clock itself keeps running while the shift is switched off.
void Draw::UpdateHueShift() { hueOffset = HueShift ? (hueOffsetT * 0.06f) - std::floor(hueOffsetT * 0.06f) : 0; }

float Draw::CameraGlideFraction() {
  // A glide of no length has no fraction to divide out, so it counts as finished while the camera
  // is marked moving and as not begun otherwise.
  if (AnimLength <= 0) return cameraMoving ? 1.0f : 0.0f;
  return std::clamp(AnimT / AnimLength, 0.0f, 1.0f);
}

bool Draw::SecondHalfOfGlide() { return AnimLength <= 0 || AnimT / AnimLength >= 0.5f; }

bool Draw::UseGridOrTUIDrawStyle() {
  // The break and show menus belong to their scenes, which the flat styles do not draw.
  if (PauseMenu::InBreakMenu() || PauseMenu::InShowMenu()) return false;
  return (World::State == World::WS::Playing || World::State == World::WS::Paused) && !World::EndZoom;
}

bool Draw::StackedPauseLayout() { return !World::OnMobilePlatform() && screenWidth < screenHeight; }

double Draw::PauseSceneCenterY() {
  if (!StackedPauseLayout()) return screenHeight / 2;
  // A margin of 4% of the height, then half the square. At 900 x 1600 the fraction is about 0.604,
  // so the centre is 64 + 272 = 336 and the square's top edge lies at 64.
  return 0.04 * screenHeight + 0.5 * GetFocusFractPause() * std::min(screenWidth, screenHeight);
}

float Draw::GetFocusFractPause() {
  // Stacked, the square takes most of the width but leaves the lower part of the screen
  // to the menu's rows.
  if (StackedPauseLayout())
    return std::min(0.62f, 0.34f * (float)screenHeight / (float)std::max(1, screenWidth));
  float q = 0.335f;
  if (World::OnMobilePlatform()) q = screenHeight >= screenWidth ? 0.5f : 0.335f;
  float aspect = screenHeight > 0 ? (float)screenWidth / (float)screenHeight : 1.7777778f;
  // 0 at 16:9 or wider, 1 at a square screen or narrower. A 4:3 desktop window gives about 0.57,
  // which brings the fraction down from 0.6 to about 0.45.
  float k = std::clamp(Util::InverseLerp(1.7777778f, 1.0f, aspect), 0.0f, 1.0f);
  return focusFractPause + (q - focusFractPause) * k;
}

// The perpetual zoom's clock; a step is taken once a period has run and nothing moves.
static void AdvancePerpetualZoom(float dt) {
  // ComputeFocus repeats these two periods to turn the clock into a zoom fraction. Change them
  // together, or the picture jumps when the focus block changes.
  float period = World::EndZoom ? 3.25f : 11.0f;
  if (!World::EndZoom) {
    Draw::ZoomOutAnimT += dt;
  } else {
    bool redo = Controls::redo;
    // Redo speeds up the end zoom, but during the first end zoom it must be held for five seconds
    // first; letting go sets that count back to zero.
    bool slow = !redo || (World::FirstEndZoom && Draw::endZoomRedoHoldT < 5);
    if (slow) {
      // The speed itself is eased in: the acceleration grows to 0.15, the speed to 1, and the
      // clock advances by that speed.
      Draw::ZoomOutAnimDDT = std::min(Draw::ZoomOutAnimDDT + 0.04f * dt, 0.15f);
      Draw::ZoomOutAnimDT = std::min(Draw::ZoomOutAnimDT + dt * Draw::ZoomOutAnimDDT, 1.0f);
      Draw::ZoomOutAnimT += dt * Draw::ZoomOutAnimDT;
      Draw::endZoomRedoHoldT = redo ? Draw::endZoomRedoHoldT + dt : 0;
    } else {
      Draw::ZoomOutAnimT += 5 * dt;
      // Leaves the slow path at its full speed, so releasing redo drops to normal pace instead of
      // easing in from a standstill.
      Draw::ZoomOutAnimDDT = 0.15f;
      Draw::ZoomOutAnimDT = 1;
    }
  }
  if (Draw::ZoomOutAnimT > period && !World::AnyBlockMoving) {
    // Subtracting the period keeps the overshoot, so the zoom holds its pace across the change of
    // block.
    Draw::ZoomOutAnimT -= period;
    Draw::PerpetualZoomOutPickNewBlock();
  }
}

void Draw::Update(bool updateCamera) {
  float dt = Time::deltaTime;
  ReadScreenSize();
  tuiAnimT += dt;
  hueOffsetT += dt;
  UpdateHueShift();
  UpdateVoid();
  ShowUpdate();
  portalFlashT += dt;

  if (!Controls::up) creditsUpReleased = true;
  if (!Controls::down) creditsDownReleased = true;
  if (World::State == World::WS::Credits) {
    if (Controls::undo || (Controls::up && creditsUpReleased)) {
      creditsT -= 7 * dt;
      // Rewinding past the start closes credits opened from the pause menu; after the end zoom it
      // just holds at zero.
      if (creditsT < 0) {
        creditsT = 0;
        if (World::CreditsFromPause) World::State = World::WS::Paused;
      }
    } else if (Controls::redo || (Controls::down && creditsDownReleased)) {
      creditsT += 7 * dt;
    } else {
      creditsT += dt;
    }
    // The roll's end is noticed here as well as in the repaint, so that it ends on time
    // however rarely the screen is painted (a hidden window, a scripted run).
    CheckCreditsEnd();
  }

  UpdateCameraMode();
  // Without updateCamera the general clocks, the credits and the mode still advance, while glides,
  // title and zoom stand still.
  if (!updateCamera) return;

  if (CameraMode == CM::PerpetualZoomOut) {
    AdvancePerpetualZoom(dt);
  } else if (CameraMode == CM::Title) {
    // The title takes 5 seconds on an empty save and 2.5 otherwise, and does not start while
    // TitleStuck is set.
    if (!TitleStuck) TitleT = std::min(TitleT + dt * (SaveFile::IsEmpty(SaveFile::Current) ? 0.2f : 0.4f), 1.0f);
  } else if (cameraMoving) {
    AnimT += dt;
    if (AnimT >= AnimLength) {
      cameraMoving = false;
      AnimT = AnimLength;
    }
  }

  // Synced glides last as long as the move's animation. Gradual mode counts over three seconds,
  // but ComputeFocus ignores that count, because the start pose itself is moved below.
  if (CameraMode == CM::Synced)
    newCamT = AnimLength > 0 ? std::min(newCamT + dt / AnimLength, 1.0f) : 1.0f;
  else if (CameraMode == CM::Gradual)
    newCamT = std::min(newCamT + dt / 3, 1.0f);

  if (DrawStyle == DS::QUICK_ANIM && World::State != World::WS::Paused) {
    float r = dt * 1.65f;
    // Closes a share of the remaining distance per frame, about 2.75% at 60 frames a second.
    // Scales are blended as reciprocals, that is by how much of the world fits in view.
    newXS = 1 / Util::Lerp(1 / newXS, 1, r);
    newYS = 1 / Util::Lerp(1 / newYS, 1, r);
    newX = Util::Lerp(newX, 0, r);
    newY = Util::Lerp(newY, 0, r);
  }

  if (cameraUnpause) {
    // The first update after unpausing clears the flag and leaves zoomT alone, so that frame's
    // time does not push the transition forward.
    if (cameraUnpauseIgnoreOneDelta)
      cameraUnpauseIgnoreOneDelta = false;
    else
      PauseMenu::zoomT = std::min(PauseMenu::zoomT + 2 * dt, 1.0f);
  }
}

// Starts a glide after the focus has changed. The offset and scale place the new focus relative to
// the old one, in the new one's units.
void Draw::SetCameraOffset(float dX, float dY, float dXScale, float dYScale, float animLength, bool changedFlipH) {
  UpdateCameraMode();
  if (CameraMode == CM::Title) return;
  cameraMoving = true;
  // Read before newCamT is reset below, since it tells whether an earlier glide was cut off
  // midway; if so, and the preference allows it, the new one is cut to a quarter second.
  float k0 = newCamT;
  AnimT = 0;
  AnimLength = animLength;
  if (World::MultiplePlayers() && World::InspectMouseIdle) return;
  // These modes keep the raw offset and leave the glide pose alone; the perpetual zoom in
  // ComputeFocus works from these start values.
  if (CameraMode == CM::PerpetualZoomOut || CameraMode == CM::SpecificBlock) {
    drawOffsetXStart = dX;
    drawOffsetYStart = dY;
    drawOffsetXScaleStart = dXScale;
    drawOffsetYScaleStart = dYScale;
    return;
  }
  // An identity offset restarts the animation clock but leaves the pose and its progress alone, so
  // nothing on screen is displaced.
  if (!(dX == 0 && dY == 0 && dXScale == 1 && dYScale == 1)) {
    newCamT = 0;
    if (changedFlipH) usedX = -usedX;
    // The new glide starts from the pose last drawn, expressed in the new focus's units.
    usedX = usedX / dXScale + dX;
    usedY = usedY / dYScale + dY;
    usedXS *= dXScale;
    usedYS *= dYScale;
    newX = usedX;
    newY = usedY;
    newXS = usedXS;
    newYS = usedYS;
    // An unfinished unpause transition would keep ComputeFocus in its pause branch, where the
    // glide's pose is not used.
    cameraUnpause = false;
  }
  if (k0 > 0 && k0 < 1 && Prefs::AllowSkippingAnimation) AnimLength = 0.25f;
}

// Converts the opposite way to SetCameraOffset: offsets are multiplied and scales divided. With
// dXScale 2 and dX 0.5, an offset of 1 becomes 2.5 and a scale of 1 becomes 0.5. AnimT and
// AnimLength keep their values.
void Draw::QuickAnimCamOff(float dX, float dY, float dXScale, float dYScale) {
  UpdateCameraMode();
  if (CameraMode == CM::PerpetualZoomOut || CameraMode == CM::Title || CameraMode == CM::SpecificBlock) return;
  Block* p = World::FindPlayerBlock();
  if (DrawStyle == DS::QUICK_ANIM && p && p->FlipH) dX = -dX;
  usedX = usedX * dXScale + dX;
  usedY = usedY * dYScale + dY;
  usedXS /= dXScale;
  usedYS /= dYScale;
  newX = usedX;
  newY = usedY;
  newXS = usedXS;
  newYS = usedYS;
  cameraMoving = true;
  newCamT = 0;
  cameraUnpause = false;
}

// Puts both poses at rest and marks the glide done, so the next repaint shows the focus centred.
// Modes that place the camera themselves are left untouched.
void Draw::ResetCameraOffset() {
  UpdateCameraMode();
  if (CameraMode == CM::PerpetualZoomOut || CameraMode == CM::Title || CameraMode == CM::SpecificBlock) return;
  cameraMoving = false;
  cameraUnpause = false;
  drawOffsetXStart = drawOffsetYStart = 0;
  drawOffsetXScaleStart = drawOffsetYScaleStart = 1;
  newX = newY = 0;
  newXS = newYS = 1;
  usedX = usedY = 0;
  usedXS = usedYS = 1;
  newCamT = 1;
}

void Draw::PerpetualZoomOutPickNewBlock() {
  Block* b = ZoomOutAnimFocusBlock;
  // The walk outward stops at a block with no outer level or with effect 6. Outside the end zoom
  // that means the same block stays in focus.
  if (b && b->OuterLevel && b->SpecialEffect != 6) {
    Block* next = b->OuterLevel->GetExitBlock();
    ZoomOutAnimFocusBlock = next;
    if (PerpetualZoomIn)
      World::DoInspectZoomIn(next);
    else
      World::DoInspectZoomOut(b, next);
    // Leaving a mirrored block toggles the view's own flip, so the picture keeps its handedness
    // across the change.
    if (b->FlipH) FlipH = !FlipH;
    NumZoomOuts += 1;
    return;
  }
  if (!World::EndZoom) return;
  // The zoom has reached the outermost level: the game is complete.
  World::EndZoom = false;
  World::State = World::WS::Credits;
  creditsT = 0;
  World::CreditsFromPause = false;
  ConstructCreditsString();
  // In the quick style ChooseFocusBlock would pick the player before it reached the credits case,
  // losing the block the zoom ended on.
  if (DrawStyle == DS::QUICK_ANIM) DrawStyle = DS::NORMAL;
  if (!SaveFile::Current.NexusUnlocked) {
    SaveFile::Current.NexusUnlocked = true;
    SaveFile::Save();
  }
  Achievements::Achieve("ACH_GAME_CLEAR");
}

// ---------------------------------------------------------------------------------------
// Focus block and focus rectangle, once per repaint.

// A level without a player is shown from its root: the block of the first level its text
// made. Null when the text made none.
static Block* RootBlock() {
  if (World::levels.empty()) return nullptr;
  Level* root = World::levels[0];
  if (Block* exit = ExitBlockOf(root)) return exit;
  for (Block* b : World::blocks)
    if (b->SubLevel == root) return b;
  return nullptr;
}

// The first match wins, so the order of the tests is the priority. The result may be null, and the
// two clone outputs are set just when the player has entered a block other than its room's exit
// block.
static Block* ChooseFocusBlock(Draw::Focus& focus, bool& cloneEntry, Block*& cloneBlock) {
  cloneEntry = false;
  cloneBlock = nullptr;
  Block* p = World::FindPlayerBlock();
  if (World::InspectBlock) return World::InspectBlock;
  if (Draw::CameraMode == Draw::CM::PerpetualZoomOut) return Draw::ZoomOutAnimFocusBlock;
  if (Draw::CameraMode == Draw::CM::Title) return p ? ExitBlockOf(p->OuterLevel) : nullptr;
  if (Draw::CameraMode == Draw::CM::SpecificBlock) {
    for (Block* b : World::blocks)
      if (b->SpecialEffect == 1) return b;
    return nullptr;
  }
  if (World::MultiplePlayers()) return Draw::MultiplePlayerFocusBlock;
  if (!p) return RootBlock();
  if (Draw::DrawStyle == Draw::DS::QUICK_ANIM) return p;
  if (World::State == World::WS::Credits && !World::CreditsFromPause) return Draw::ZoomOutAnimFocusBlock;
  if (World::AnyBlockMoving && Draw::CameraMovedThisTurn && !Prefs::InstantZoom && p->hasJustEnteredArray &&
      !p->justEnteredArray.empty()) {
    Block* c = p->justEnteredArray[0];
    // The entered block shows the room the player now stands in but is not that room's exit block.
    // The view follows the entered block for the first half of the glide and the exit block after
    // it; cloneEntry is set in both halves so the fade can be drawn.
    if (c && c->SubLevel == p->OuterLevel && c != ExitBlockOf(p->OuterLevel)) {
      cloneEntry = true;
      cloneBlock = c;
      if (World::State == World::WS::Playing && !Draw::SecondHalfOfGlide()) return c;
      return ExitBlockOf(p->OuterLevel);
    }
  }
  return ExitBlockOf(p->OuterLevel);
}

// Besides filling focus, this records the drawn pose for the next glide, and during the credits it
// draws their text and raises the flags that end them.
void Draw::ComputeFocus(Focus& focus) {
  focus = Focus{};
  bool cloneEntry = false;
  Block* cloneBlock = nullptr;
  Block* fb = ChooseFocusBlock(focus, cloneEntry, cloneBlock);
  FocusBlock = fb;
  if (!fb || !fb->SubLevel) {
    // Said once for each world loaded, not at every repaint.
    static unsigned long long warnedWorld = ~0ull;
    if (!fb && warnedWorld != LoadLevel::worldsDropped) {
      warnedWorld = LoadLevel::worldsDropped;
      Log::Warning("FocusBlock is null");
    }
    focus.block = nullptr;
    return;
  }
  focus.block = fb;

  float f = focusFractNormal;
  if (World::currentLevelName == "static_focus_block") f = 0.6f;
  if (DrawStyle == DS::QUICK_ANIM) f = focusFractQuickAnim;
  double m = std::min(screenWidth, screenHeight);
  double t = f * m;
  double halfW = screenWidth / 2, halfH = screenHeight / 2;
  float zf = fb->SubLevel->CamZoomFactor;
  double W = t, H = t, cx = halfW, cy = halfH;
  bool viewFlip = FlipH;
  float a = 0;
  bool paused = World::State == World::WS::Paused;

  if (World::State == World::WS::Credits) {
    // The block shrinks into its place beside the text in 2 seconds from the pause menu, or 6
    // after the end zoom. At the end it is 0.15 of the shorter side, exactly where the scrolling
    // branch starts.
    double L = World::CreditsFromPause ? 2 : 6;
    int fontSize = PauseMenuFontSize();
    if (creditsT < L) {
      float M = Util::QuadOut(Util::QuadOut(std::min(creditsT / (float)L, 1.0f)));
      float f0 = World::CreditsFromPause ? GetFocusFractPause() : f;
      W = H = Util::Lerp(f0, 0.15f, M) * m;
      cx = halfW + Util::Lerp(0, 1.19f, M) * m * 0.15;
      cy = halfH + 0.3 * M * m * 0.15;
      // From the pause square, wherever the menu had put it.
      if (World::CreditsFromPause) cy += Util::LerpDouble(PauseSceneCenterY() - halfH, 0, M);
      // Stays negative, and so undrawn, for the first 40% of the time, then rises to 0.5 at about
      // 84%.
      a = std::min(0.5f, (creditsT / (float)L * 2.25f - 0.9f) * 0.5f);
    } else {
      W = H = 0.15 * m;
      cx = halfW + 1.19 * W;
      double c = creditsT - L;
      // Speeds up for one second, then runs steadily. Both forms give 0.5 with a slope of 1 at c =
      // 1, so the scroll has no jerk.
      double g = c < 1 ? c * c / 2 : c - 0.5;
      cy = halfH + 0.3 * W - g * fontSize * 2.25;
      a = 0.5f;
    }
    if (cy < -(screenHeight * 0.36 + fontSize * creditsLines * 1.5)) {
      if (World::CreditsFromPause)
        World::ShouldExitCreditsFromPauseWrap = true;
      else if (!World::PostCreditsFading)
        World::PostCreditsFading = true;
    }
    DrawCreditsText(cy);
  } else if (CameraMode == CM::Title && TitleT < 1) {
    float c = Util::QuadInOut(TitleT);
    float s = Util::Lerp(5, 1, c);
    W = H = t / s;
    cx = halfW + Util::Lerp(1.19f, 0, c) * W;
    cy = halfH + Util::Lerp(-0.1f, 0, c) * H;
    a = 0.5f;
    // On an empty save the title picture holds at 0.5 until TitleT 0.3 and fades out by 0.8.
    // Otherwise it vanishes at the halfway point.
    bool empty = SaveFile::IsEmpty(SaveFile::Current);
    if (empty)
      a = std::min(0.5f, Util::Lerp(0.8f, -0.2f, TitleT));
    else if (TitleT >= 0.5f)
      a = 0;
    if (paused && !World::LanguageStartupAnim) {
      float z = Util::QuadOut(Util::QuadOut(Util::QuadOut(PauseMenu::zoomT)));
      if (StackedPauseLayout()) cy += Util::LerpDouble(0, PauseSceneCenterY() - halfH, z);
      else cx += -Util::Lerp(0, 0.15f * (float)m, z) + PauseMenu::GetControlsOffset();
      cy += PauseMenu::GetLanguageStartupOffset(false);
    }
  } else if ((paused || (cameraUnpause && World::State == World::WS::Playing)) &&
             CameraMode != CM::PerpetualZoomOut && DrawStyle != DS::QUICK_ANIM) {
    float K = Util::QuadOut(Util::QuadOut(Util::QuadOut(PauseMenu::zoomT)));
    // zoomT climbs to 1 in both directions, so unpausing reverses it. At K = 0 the square equals
    // the resting one, so the flag may stay set after the transition.
    if (cameraUnpause) K = 1 - K;
    cameraUnpauseLastY = K;
    W = H = Util::Lerp(f, GetFocusFractPause(), K) * m * zf;
    cx = halfW + PauseMenu::GetControlsOffset();
    cy = Util::LerpDouble(halfH, PauseSceneCenterY(), K);
    if (World::OnMobilePlatform() && screenHeight >= screenWidth)
      cx = Util::Lerp((float)screenWidth / 2, 0.3f * screenWidth, K);
  } else if (CameraMode == CM::PerpetualZoomOut) {
    float P = World::EndZoom ? 3.25f : 11.0f;
    float e = 1 - ZoomOutAnimT / P;
    // A power gives a constant rate of zoom: the scale runs from its start value to 1 as e falls
    // from 1 to 0. From 5, halfway is about 2.24, not 3.
    double Sx = std::pow((double)drawOffsetXScaleStart, (double)e);
    double Sy = std::pow((double)drawOffsetYScaleStart, (double)e);
    // Ties the offset to the scale so the zoom closes in on one fixed point: from 5, halfway gives
    // K of about 0.31. A start scale of 1 would divide by zero, so K is then 1 and the offset is
    // dropped.
    double K = drawOffsetXScaleStart != 1 ? (drawOffsetXScaleStart / Sx - 1) / (drawOffsetXScaleStart - 1) : 1;
    double b = World::EndZoom ? t : t * 0.1;
    W = b * Sx;
    H = b * Sy;
    cx = halfW + W * Util::LerpDouble(drawOffsetXStart, 0, K);
    cy = halfH + H * Util::LerpDouble(drawOffsetYStart, 0, K);
    if (paused) {
      if (PerpetualZoomIn) GoOutOneLevel(fb, cx, cy, W, H, viewFlip);
      float M = Util::QuadOut(Util::QuadOut(Util::QuadOut(PauseMenu::zoomT)));
      double z = Util::Lerp(f, GetFocusFractPause(), M) * m;
      // Shrinks a square larger than the pause size and leaves a smaller one alone. From 100 to
      // 50, halfway is about 67.
      if (W > z) W = 1 / Util::LerpDouble(1 / W, 1 / z, M);
      if (H > z) H = 1 / Util::LerpDouble(1 / H, 1 / z, M);
      cx = Util::LerpDouble(cx, halfW, M);
      cy = Util::LerpDouble(cy, PauseSceneCenterY(), M);
    }
  } else {
    float k = Prefs::InstantZoom ? 1.0f : newCamT;
    // Update already moves the new* pose towards rest in this mode, so blending here too would
    // apply the motion twice.
    if (CameraMode == CM::Gradual) k = 0;
    // Reciprocal blending again: from 0.2 to 1, halfway is 1/3 rather than 0.6, so the zoom does
    // not rush at its start.
    float xs = 1 / Util::Lerp(1 / newXS, 1 / zf, k);
    float ys = 1 / Util::Lerp(1 / newYS, 1 / zf, k);
    float x = Util::Lerp(newX, 0, k);
    float y = Util::Lerp(newY, 0, k);
    if (FlipH) x = -x;
    if (World::State == World::WS::Gallery) x = Util::Lerp(x, -2.25f, Util::SmoothStep(Gallery::galleryT));
    W = t * xs;
    H = t * ys;
    cx = halfW + W * x;
    cy = halfH + H * y;
    // Takes the room's zoom factor back out, so a camera at rest records offset 0 and scale 1, the
    // same pose ResetCameraOffset sets. The other branches leave this record as it was.
    usedXS = xs / zf;
    usedYS = ys / zf;
    usedX = zf * x;
    usedY = zf * y;
  }

  if (DrawStyle == DS::QUICK_ANIM) {
    // Applied after the pose is recorded, so the block's own stretch does not leak into the next
    // glide.
    W *= fb->DrawXScale;
    H *= fb->DrawYScale;
  }
  blockXLast = cx;
  blockYLast = cy;
  blockWLast = W;
  blockHLast = H;
  if (World::InspectBlock && World::InspectFlipH) viewFlip = !viewFlip;

  focus.x = cx;
  focus.y = cy;
  focus.width = W;
  focus.height = H;
  focus.flipH = viewFlip;
  focus.titleAlpha = a;

  DrawTicket& ct = focus.cloneFadeTicket;
  if (cloneEntry && cloneBlock) {
    focus.hasCloneFade = true;
    ct = BackingTicket(cloneBlock, cx, cy, W, H, viewFlip, 0);
    ct.cloneFade = true;
  } else if (CameraMode == CM::Title) {
    // The title borrows the same ticket for the focus block's backing, without marking it as a
    // clone fade.
    focus.hasCloneFade = true;
    ct = BackingTicket(fb, cx, cy, W, H, viewFlip, 0);
  }
}

void Draw::DrawTitleOverlay(const Focus& focus) {
  float a = focus.titleAlpha;
  if (a <= 0) return;
  double x = focus.x, y = focus.y;
  // The picture is sized and placed from the focus square, so it moves and grows with it. A square
  // of 100 gives about 489 x 196, with its left edge 363 left of the centre and its top 130 above.
  double width = focus.width * 800.0 / 409.0 * 2.5, height = focus.height * 800.0 / 409.0;
  double left = x - width / 2 - width * 485.0 / 2000.0;
  double top = y - height / 2 - height * 129.0 / 800.0 - 1;
  SetDrawRect(left, top, width, height);
  DrawTexture(TitleTex, Color{1, 1, 1, a});
  if (World::State == World::WS::Credits) return;
  double m = std::min(screenWidth, screenHeight);
  // Fully opaque until the initial fade time has passed; after that the text is gone by TitleT
  // 1/11.
  float textAlpha = World::PostInitializingT < World::initFadeLength ? 1.0f : Util::Lerp(1, -10, TitleT);
  // Lerp clamps, so the fade ends at zero alpha well before the title finishes.
  Color white{1, 1, 1, textAlpha};
  int fontSize = PauseMenuFontSize();
  double langOffset = PauseMenu::GetLanguageStartupOffset(false);
  // Centres a screen-wide text box on the title picture, so the lines slide sideways with it.
  double textLeft = (left + width / 2) - screenWidth / 2.0;
  double y0 = 0.62 * screenHeight + langOffset;
  if (textAlpha > 0) {
    SetDrawRect(textLeft, y0, screenWidth, 0.12 * m);
    DrawText(TitleLine("Startup_AGameBy", _("Startup_Team")), white, TextAnchor::MiddleCenter, fontSize,
             SquareFont::Main);
    SetDrawRect(textLeft, y0 + 0.06 * screenHeight, screenWidth, 0.12 * m);
    DrawText(TitleLine("Startup_WithSoundBy", _("Startup_Team")), white, TextAnchor::MiddleCenter, fontSize,
             SquareFont::Main);
  }
  if ((World::State == World::WS::Playing || World::LanguageStartupAnim) && CameraMode == CM::Title) {
    double hy = 0.89 * screenHeight + langOffset;
    DrawControl("Submit", _("Control_StartGame"), "", screenWidth / 2.0 - 0.12 * m, hy, fontSize, white);
    DrawControl("Pause", _("Control_Menu"), "", screenWidth / 2.0 + 0.12 * m, hy, fontSize, white);
  }
}
