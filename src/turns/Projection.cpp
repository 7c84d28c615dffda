// Where a moved block appeared before its move, seen from its destination cell. A block may
// leave a level and enter another of a different size in one move, so the start is carried
// through the whole chain of its exits and enters as an offset and a scale.

#include "turns/Projection.h"

#include <algorithm>

#include "core/Log.h"
#include "core/World.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "ui/Prefs.h"

namespace {

using MoveType = Movement::MoveType;

// b's records on the move stack with the slides dropped, oldest first; true when b has
// exactly one record and it is a slide.
bool RecordsWithoutSlides(const Block* b, std::vector<const Movement::Move*>& out) {
  // The pointers lead into Movement::moves and hold only until that stack changes. A block with no
  // record, or with several slides, gives an empty list and false.
  out.clear();
  int count = 0;
  bool onlySlide = false;
  for (const Movement::Move& r : Movement::moves) {
    if (r.block != b) continue;
    ++count;
    onlySlide = r.moveType == MoveType::Slide;
    if (r.moveType != MoveType::Slide) out.push_back(&r);
  }
  return count == 1 && onlySlide;
}

// Returns the block's first record of whatever type; it is surely a slide, and not null, only
// after RecordsWithoutSlides returned true.
const Movement::Move* OnlySlide(const Block* b) {
  for (const Movement::Move& r : Movement::moves)
    if (r.block == b) return &r;
  return nullptr;
}

// Scratch reused by every projection: a solver runs many of them.
std::vector<const Movement::Move*> scratch;

}  // namespace

// One enter or exit by any block sets the length for the whole move, so the sliding blocks can
// keep pace with the one that changes level.
float Projection::ComputeAnimLength() {
  for (const Movement::Move& r : Movement::moves)
    if (r.moveType == MoveType::Enter || r.moveType == MoveType::Exit) return GetEnterLength();
  return SlideLength;
}

float Projection::GetEnterLength() {
  if (Draw::DrawStyle == Draw::DS::TUI || Draw::DrawStyle == Draw::DS::TUI_COLOR) return 0.1f;
  // The mode is brought up to date before it is read just below. The player's speed setting counts
  // only with a synced camera, and is clamped so that a stored 7 picks the last of the four
  // lengths.
  Draw::UpdateCameraMode();
  if (Draw::CameraMode != Draw::CM::Synced) return EnterLengths[0];
  int i = std::clamp(Prefs::EnterSpeedIndex, 0, 3);
  return EnterLengths[i];
}

float Projection::GetBumpLength() {
  if (Draw::DrawStyle == Draw::DS::TUI || Draw::DrawStyle == Draw::DS::TUI_COLOR) return 0;
  return World::playerBlocks.size() > 3 ? BumpLengthMulti : BumpLengthNormal;
}

// Gives the start as an offset and scale in cells of the destination. Records are taken newest
// first, stepping back from the destination, and `s` turns to -1 whenever an odd number of
// mirrored blocks lies between. A lone slide right gives dx = -1 and scale 1.
void Projection::ComputeProjection(Block* b, float& xscale, float& yscale, float& dx, float& dy) {
  xscale = yscale = 1;
  dx = dy = 0;
  if (RecordsWithoutSlides(b, scratch)) {
    const Movement::Move* r = OnlySlide(b);
    dx = (float)-r->dx;
    dy = (float)r->dy;
    return;
  }
  float s = 1;
  for (int i = (int)scratch.size() - 1; i >= 0; --i) {
    const Movement::Move& r = *scratch[(size_t)i];
    // The walk relies on all exits coming before all enters. When that fails it stops with what
    // the newer records have given so far.
    if (r.moveType == MoveType::Exit && i > 0 && scratch[(size_t)i - 1]->moveType == MoveType::Enter) {
      Log::Warning("No Exits after Enters assumption failed");
      return;
    }
    const float m = (float)r.dx, n = (float)r.dy;
    if (r.moveType == MoveType::Enter) {
      if (!r.toLevel) continue;
      const float W = (float)r.toLevel->width, H = (float)r.toLevel->height;
      const bool flip = r.toLevelBlock && r.toLevelBlock->FlipH;
      if (r.dx != 0) {
        // Along the move the offset is set afresh, as half the block's size plus half a cell;
        // across it, offsets add up. Entering a 5 by 5 level rightwards at row 0 gives dx = -(5 +
        // 1) / 2 = -3, dy = 0 - 2 = -2 and scale 5.
        dx = s * (xscale * W + 1) / 2 * -m;
        if (flip) s = -s;
        dy += yscale * ((float)r.toY - (H - 1) / 2);
      } else {
        dy = (yscale * H + 1) / 2 * n;
        // toX is counted inside the entered level, so it takes the sign from before the flip; only
        // older records lie beyond the mirror.
        dx += s * xscale * ((W - 1) / 2 - (float)r.toX);
        if (flip) s = -s;
      }
      xscale *= W;
      yscale *= H;
    } else if (r.moveType == MoveType::Exit) {
      if (!r.fromLevel || r.fromLevel->width <= 0 || r.fromLevel->height <= 0) continue;
      const float W = (float)r.fromLevel->width, H = (float)r.fromLevel->height;
      const bool flip = r.fromLevelBlock && r.fromLevelBlock->FlipH;
      xscale /= W;
      yscale /= H;
      // Leaving a 5 wide level rightwards gives scale 0.2 and dx = -(0.1 + 0.5) = -0.6, just
      // outside the cell's left edge. A shed block starts inside the cell instead, at +0.4,
      // touching the edge it moves towards.
      const float half = r.shed ? -0.5f : 0.5f;
      if (r.dx != 0) {
        dx = s * (xscale / 2 + half) * -m;
        if (flip) s = -s;
        dy += yscale * ((H - 1) / 2 - (float)r.fromY);
      } else {
        dy = (yscale / 2 + half) * n;
        // Here the flip comes first: fromX is counted inside the level that was left, which lies
        // behind the mirror.
        if (flip) s = -s;
        dx += s * xscale * ((float)r.fromX - (W - 1) / 2);
      }
    }
  }
}

// Like ComputeProjection, but follows the levels instead of the block: offsets come from where the
// left or entered blocks stand, measured from their level's centre, as they are at the time of the
// call. A lone slide changes no level and returns the identity, without the camera zoom.
void Projection::ComputeProjectionParent(Block* b, float& xscale, float& yscale, float& dx, float& dy) {
  xscale = yscale = 1;
  dx = dy = 0;
  if (RecordsWithoutSlides(b, scratch)) return;
  float s = 1;
  for (int i = (int)scratch.size() - 1; i >= 0; --i) {
    const Movement::Move& r = *scratch[(size_t)i];
    if (r.moveType == MoveType::Exit && i > 0 && scratch[(size_t)i - 1]->moveType == MoveType::Enter) {
      Log::Warning("No Exits after Enters assumption failed");
      return;
    }
    if (r.moveType == MoveType::Exit) {
      if (!r.toLevel || !r.fromLevelBlock) continue;
      const float W = (float)r.toLevel->width, H = (float)r.toLevel->height;
      xscale *= W;
      yscale *= H;
      const Block* X = r.fromLevelBlock;
      // The scale is multiplied before the offset is divided by it: leaving a block at x = 4 into
      // a 5 wide level gives scale 5 and dx = -(4 - 2) / 5 = -0.4.
      if (xscale != 0) dx -= s * ((float)X->xpos - (W - 1) / 2) / xscale;
      if (yscale != 0) dy += ((float)X->ypos - (H - 1) / 2) / yscale;
      const Block* e = r.fromLevel ? r.fromLevel->GetExitBlock() : nullptr;
      if (e && e->FlipH) s = -s;
    } else if (r.moveType == MoveType::Enter) {
      if (!r.fromLevel || r.fromLevel->width <= 0 || r.fromLevel->height <= 0) continue;
      const Block* E = r.toLevelBlock;
      if (r.infEnterNum != -1 && r.toLevel) {
        const Block* exit = r.toLevel->GetExitBlock();
        // For an infinite enter whose exit block stands in an infinite zone, the source block's
        // place is measured instead of the entered block's.
        if (exit && World::LevelIsInfZone(exit->OuterLevel) && r.infEnterSourceBlock) E = r.infEnterSourceBlock;
      }
      if (!E) continue;
      const float W = (float)r.fromLevel->width, H = (float)r.fromLevel->height;
      if (E->FlipH) s = -s;
      // Here the offset is taken before the scale shrinks: entering a block at x = 4 of a 5 wide
      // level gives dx = 2, then scale 0.2.
      dx += s * ((float)E->xpos - (W - 1) / 2) / xscale;
      dy -= ((float)E->ypos - (H - 1) / 2) / yscale;
      xscale /= W;
      yscale /= H;
    }
  }
  // The block's oldest record names the level it started from; only that level's zoom is applied,
  // once.
  for (const Movement::Move& r : Movement::moves)
    if (r.block == b && r.fromLevel) {
      xscale *= r.fromLevel->CamZoomFactor;
      yscale *= r.fromLevel->CamZoomFactor;
      break;
    }
}

void Projection::DoAnim(Block* b, float x, float y, float xs, float ys, float animLength) {
  b->DrawXOffsetStart = x;
  b->DrawYOffsetStart = y;
  b->DrawXScaleStart = xs;
  b->DrawYScaleStart = ys;
  // The scale alone decides: leaving one 5 by 5 level and entering another gives 5 / 5 = 1 and
  // plays as a plain slide.
  b->Anim = (xs != 1 || ys != 1) ? Block::AnimType::ENTER_EXIT : Block::AnimType::NORMAL;
  b->AnimLength = animLength;
  b->AnimT = 0;
  b->Moving = true;
  // Puts the block at its start at once; otherwise it could be drawn in its destination cell until
  // the next tick.
  b->UpdateAnimation(false, false);
}

void Projection::DoNudgeAnim(Block* b, bool horiz, float length) {
  b->AnimT = 0;
  b->AnimLength = length;
  b->DrawXOffsetStart = b->DrawYOffsetStart = 0;
  b->DrawXScaleStart = b->DrawYScaleStart = 1;
  b->Moving = true;
  b->Anim = Block::AnimType::NUDGE;
  b->DrawNudgeHoriz = horiz;
}

// Only sets the bump up; a halting one is sized by SmallBumpHalt, which the caller must set
// beforehand. The offsets hold a direction, with y negated because drawn y runs against grid y.
void Projection::DoBumpAnim(Block* b, int dx, int dy, bool halt) {
  if (Draw::DrawStyle == Draw::DS::QUICK_ANIM) {
    DoSquishInPlace(b, dx != 0, QuickAnimSquishLength);
    return;
  }
  b->Moving = true;
  b->AnimT = 0;
  b->Anim = halt ? Block::AnimType::BUMP_HALT : Block::AnimType::BUMP;
  b->AnimLength = GetBumpLength();
  b->DrawXOffsetStart = (float)dx;
  b->DrawYOffsetStart = (float)-dy;
  b->DrawXScaleStart = b->DrawYScaleStart = 1;
}

void Projection::DoSquishInPlace(Block* b, bool horiz, float length) {
  b->AnimLength = length;
  b->AnimT = 0;
  b->Anim = Block::AnimType::SQUISH_IN_PLACE;
  b->DrawXScaleStart = b->DrawYScaleStart = 1;
  // The 1 marks the axis to stretch; the block itself does not shift.
  b->DrawXOffsetStart = horiz ? 1.0f : 0.0f;
  b->DrawYOffsetStart = horiz ? 0.0f : 1.0f;
  b->Moving = true;
  b->UpdateAnimation(false, false);
}

// The start offsets and scales may stay stale, as a still animation ignores them.
void Projection::DoStillPossessAnim(Block* b) {
  b->AnimT = 0;
  b->Moving = true;
  b->Anim = Block::AnimType::STILL;
  b->AnimLength = GetPossessLength();
}
