// The per-frame animation of blocks and phantoms: offsets and scales that ease a moved
// block into its cell, bumps, nudges and squashes, and the player's eyes.

#include <cmath>

#include "audio/AudioDirector.h"
#include "core/Records.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "turns/Projection.h"
#include "ui/Prefs.h"

namespace {

float SignOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Offsets run to 0 and scales to 1, so a time of 1 always means the block rests exactly in its
// cell at full size, whatever start it was given.
void DoLerp(Block* b, float x, float y, float xs, float ys, float time) {
  b->DrawXOffset = Util::Lerp(x, 0, time);
  b->DrawYOffset = Util::Lerp(y, 0, time);
  b->DrawXScale = Util::Lerp(xs, 1, time);
  b->DrawYScale = Util::Lerp(ys, 1, time);
}

void DoSquishLerp(Block* b, float time, bool inPlace) {
  float p, a;
  if (inPlace) {
    b->DrawXOffset = b->DrawYOffset = 0;
    if (Draw::DrawStyle == Draw::DS::QUICK_ANIM) {
      p = Util::QuartIn(1 - time);
      a = 0.5f;
    } else {
      p = Util::QuadIn(1 - time);
      a = 0.3f;
    }
  } else {
    b->DrawXOffset = Util::Lerp(b->DrawXOffsetStart, 0, time);
    b->DrawYOffset = Util::Lerp(b->DrawYOffsetStart, 0, time);
    p = Util::QuadParabola(time);
    a = 0.2f;
  }
  float q = Util::Lerp(1, 1 - a, p), r = Util::Lerp(1, 1 + a / 2, p);
  b->DrawXScale = Util::Lerp(b->DrawXScaleStart, 1, time);
  b->DrawYScale = Util::Lerp(b->DrawYScaleStart, 1, time);
  // A nudge starts with both offsets at 0, so its axis has to come from the flag. For the rest, a
  // start that is off on both axes, or on neither, is not squashed at all.
  bool nudge = b->Anim == Block::AnimType::NUDGE;
  bool horiz = nudge ? b->DrawNudgeHoriz : (b->DrawXOffsetStart != 0 && b->DrawYOffsetStart == 0);
  bool vert = nudge ? !b->DrawNudgeHoriz : (b->DrawYOffsetStart != 0 && b->DrawXOffsetStart == 0);
  if (horiz) {
    b->DrawXScale *= r;
    b->DrawYScale *= q;
  } else if (vert) {
    b->DrawXScale *= q;
    b->DrawYScale *= r;
  }
}

void ResetDrawn(Block* b) {
  b->DrawXOffset = b->DrawYOffset = 0;
  b->DrawXScale = b->DrawYScale = 1;
}

}  // namespace

// Cuts the animation short: no landing sound, no action floor and no halting bump, which only the
// natural end in UpdateAnimation brings.
void Block::StopMoving() {
  ResetDrawn(this);
  Moving = false;
  FadeFlipH = false;
}

// Ends a finished animation first, then moves the eyes, then draws the current one, so a bump
// started by the ending is already drawn in the same call. With `increment` false the movement
// clock stands still, which lets a new animation show its start before any time has passed.
void Block::UpdateAnimation(bool increment, bool incrementNonMovement) {
  const float dt = Time::deltaTime;
  if (Moving && increment) AnimT += dt;

  // A hop into a portal never ends by itself: the portal's level is loaded first.
  if (Moving && AnimT > AnimLength && Anim != AnimType::JUMP_IN) {
    AnimType ended = Anim;
    if (ended == AnimType::JUMP_OUT) {
      Movement::WaitForMoveDirChange = false;
      AudioDirector::PlayLanding(-1);
    }
    ResetDrawn(this);
    Moving = false;
    FadeFlipH = false;
    bool travelled = ended == AnimType::NORMAL || ended == AnimType::ENTER_EXIT || ended == AnimType::JUMP_OUT;
    // Bumps, nudges and squashes are not travel; if they were, each halting bump would end by
    // starting another. The action floor is asked before the draw style, so it is handled in the
    // quick style too, and when it returns true there is no bump.
    if (travelled && IsPlayer && !HandleActionFloor() && Draw::DrawStyle != Draw::DS::QUICK_ANIM) {
      // The player halts with a small bump in the direction it travelled.
      int bx = 0, by = 0;
      // The start offset points back to where the block came from, so travel is its opposite: a
      // step right starts at x = -1 and gives bx = 1. Drawn y runs against grid y, so there the
      // sign is kept. This must be read before DoBumpAnim overwrites the offsets.
      if (std::fabs(DrawXOffsetStart) > std::fabs(DrawYOffsetStart)) bx = (int)-SignOf(DrawXOffsetStart);
      else by = (int)SignOf(DrawYOffsetStart);
      SmallBumpHalt = ended == AnimType::ENTER_EXIT;
      Projection::DoBumpAnim(this, bx, by, true);
    }
  }

  if (!Prefs::DisableEyeMovement) {
    if (Moving || World::State == World::WS::FastTravel) {
      LookAnimT = 0;
    } else if (LookAnimT > 10) {
      // Idle glances: the first after ten seconds, later ones every three to five.
      LookAnimT = Random::Range(5.0f, 7.0f);
      // Eyes that are off centre return to it half of the time; otherwise they pick a new spot at
      // least 0.04 away on both axes, with a random sign for each.
      if ((eyeXOffsetTo != 0 || eyeYOffsetTo != 0) && Random::Value() < 0.5f) {
        eyeXOffsetTo = eyeYOffsetTo = 0;
      } else {
        float gx = Random::Range(0.04f, randomEyeOffset), gy = Random::Range(0.04f, randomEyeOffset);
        eyeXOffsetTo = Random::Value() < 0.5f ? -gx : gx;
        eyeYOffsetTo = Random::Value() < 0.5f ? -gy : gy;
      }
    }
  }
  // This goes by the drawn role, which lags behind IsPlayer until the animation ends, so the eyes
  // keep their target as long as the block still looks like a player.
  if (!DrawIsPlayer) eyeXOffsetTo = eyeYOffsetTo = 0;
  if (IsPlayer || Possessable) {
    // Each frame closes a share of the remaining gap, about 22% at 60 frames a second (13 / 60),
    // so the eyes start fast and settle slowly.
    eyeXOffset = Util::Lerp(eyeXOffset, eyeXOffsetTo, dt * 13);
    eyeYOffset = Util::Lerp(eyeYOffset, eyeYOffsetTo, dt * 13);
  }

  if (Moving) {
    // A length of 0 counts as finished instead of dividing by zero; the block then shows its end
    // pose until the next tick ends it.
    float t = AnimLength > 0 ? AnimT / AnimLength : 1;
    switch (Anim) {
      case AnimType::ENTER_EXIT: {
        float x = DrawXOffsetStart, y = DrawYOffsetStart, xs = DrawXScaleStart, ys = DrawYScaleStart;
        Block* into = justEnteredArray.empty() ? nullptr : justEnteredArray[0];
        if (into && into->Moving && into->Anim == AnimType::ENTER_EXIT && into->SubLevel) {
          // Follow the block being entered while it animates too.
          if (into->DrawXScale != 0) xs /= into->DrawXScale;
          if (into->DrawYScale != 0) ys /= into->DrawYScale;
          if (DrawXOffsetStart != 0) x += SignOf(x) * (xs / 2 - (float)into->SubLevel->width / 2);
          else y += SignOf(y) * (ys / 2 - (float)into->SubLevel->height / 2);
        }
        DoLerp(this, x, y, xs, ys, t);
        break;
      }
      case AnimType::BUMP:
      case AnimType::BUMP_HALT: {
        float a = Util::SmoothStepInOut(t);
        float size = Anim == AnimType::BUMP ? 0.2f : (SmallBumpHalt ? 0.05f : 0.1f);
        // The offset is half of what the block loses in length, so its front face stays on the
        // cell's edge: at full strength a plain bump is 0.8 long and shifted by 0.1, and 0.1 + 0.4
        // = 0.5. The start offset serves only as a direction here.
        float along = Util::Lerp(1, 1 - size, a), across = Util::Lerp(1, 1 + size / 2, a);
        float off = Util::Lerp(0, size / 2, a);
        if (DrawXOffsetStart != 0) {
          DrawXOffset = off * DrawXOffsetStart;
          DrawYOffset = 0;
          DrawXScale = along;
          DrawYScale = across;
        } else {
          DrawYOffset = off * DrawYOffsetStart;
          DrawXOffset = 0;
          DrawYScale = along;
          DrawXScale = across;
        }
        break;
      }
      case AnimType::STILL:
        // Time 1 draws the block at rest; this animation only keeps it Moving for its length.
        DoLerp(this, DrawXOffsetStart, DrawYOffsetStart, DrawXScaleStart, DrawYScaleStart, 1);
        break;
      case AnimType::JUMP_IN: {
        // Since this hop outlives its length, the clamp holds the block at the portal while it
        // waits. The start fields are the end of the path here, and the last term adds an arc one
        // cell high at u = 0.5 and 0 at both ends.
        float u = std::fmin(t, 1);
        DrawXOffset = Util::Lerp(0, DrawXOffsetStart, u);
        DrawYOffset = Util::Lerp(0, DrawYOffsetStart, u) - (1 - (2 * u - 1) * (2 * u - 1));
        DrawXScale = Util::Lerp(1, DrawXScaleStart, u);
        DrawYScale = Util::Lerp(1, DrawYScaleStart, u);
        break;
      }
      case AnimType::JUMP_OUT: {
        // The same path run backwards, from the start offset into the cell, growing from a fixed
        // 0.15; the start scales are not used.
        float v = 1 - t;
        DrawXOffset = Util::Lerp(0, DrawXOffsetStart, v);
        DrawYOffset = Util::Lerp(0, DrawYOffsetStart, v) - (1 - (2 * t - 1) * (2 * t - 1));
        DrawXScale = DrawYScale = Util::Lerp(1, 0.15f, v);
        break;
      }
      case AnimType::SQUISH_IN_PLACE:
        DoSquishLerp(this, t, true);
        break;
      case AnimType::NORMAL:
      case AnimType::NUDGE:
        DoSquishLerp(this, t, false);
        break;
    }
  }

  if (incrementNonMovement) {
    FaceAnimT += dt;
    MiscAnimT += dt;
    if (IsPlayer && !World::AnyBlockMoving && Draw::CameraMode != Draw::CM::Title) LookAnimT += dt;
  }
  // A change of player shows only once the block has stopped.
  if (!Moving) DrawIsPlayer = IsPlayer;
}

// True while the phantom runs. On false it has been erased from its list: the pointer now refers
// to the next phantom or past the end, so a caller walking the list must not touch it or step over
// its successor.
bool Phantom::UpdateAnim() {
  animT += Time::deltaTime;
  float t = animLength > 0 ? std::fmin(animT / animLength, 1.0f) : 1.0f;
  x = Util::Lerp(xFrom, xTo, t);
  y = Util::Lerp(yFrom, yTo, t);
  xScale = Util::Lerp(xScaleFrom, xScaleTo, t);
  yScale = Util::Lerp(yScaleFrom, yScaleTo, t);
  if (animT < animLength) return true;

  // The phantom ends: take it out of the list that holds it.
  bool landing = jumpOut;
  std::vector<Phantom>* list = nullptr;
  // Finds the holder by address, since phantoms are stored by value and erasing needs the position
  // in that very vector.
  auto holds = [this](std::vector<Phantom>& v) { return !v.empty() && this >= v.data() && this < v.data() + v.size(); };
  if (outerLevel && holds(outerLevel->phantoms)) list = &outerLevel->phantoms;
  for (size_t i = 0; !list && i < World::levels.size(); ++i)
    if (holds(World::levels[i]->phantoms)) list = &World::levels[i]->phantoms;
  if (list) list->erase(list->begin() + (this - list->data()));
  // Uses the copy taken before the erase, because the members may by now belong to another
  // phantom.
  if (landing) AudioDirector::PlayLanding(-1);
  return false;
}
