// The recursive picture: every box with an interior becomes a ticket that knows where it
// lies on the screen; processing a ticket draws the box and its interior and turns the
// boxes inside into tickets one level deeper. Sixteen queues drained by priority give the
// layering: still things first, then bumps, moves, phantoms, faces, effects and labels.

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Util.h"
#include "core/World.h"
#include "extras/Break.h"
#include "hub/FastTravel.h"
#include "render/Draw.h"
#include "ui/Hint.h"
#include "render/Textures.h"
#include "ui/Prefs.h"

// Turns one queued box into a whole nested picture without recursive calls. Drain takes tickets
// from Dequeue and passes them to ProcessTicket, which paints floors, shadows, walls and tiny
// boxes at once and queues larger, moving or overlaid things for their layer. Tickets refer to
// their enclosing boxes through indices into parentLinks, and cached colours and level summaries
// are tied to drainEpoch; both expire when the queues run empty. SetDrawLimits has to run before a
// drain, and two counters, reset once per repaint, bound the work.
Draw::TicketQueue Draw::qHighFloor, Draw::qStill, Draw::qBump, Draw::qPhant, Draw::qPhantMove, Draw::qPhantFace,
    Draw::qMove, Draw::qMoveSmall, Draw::qPortalMarker, Draw::qPossessable, Draw::qFace, Draw::qInfEffect,
    Draw::qShine, Draw::qLev, Draw::qInfo, Draw::qQuickAnimButtons;
// A pool of linked nodes: a ticket holds the index of its nearest enclosing box, and each node
// points to the next box outward, so siblings share the rest of the chain. Indices are valid until
// Dequeue clears the pool.
std::vector<Draw::ParentLink> Draw::parentLinks;
float Draw::minDrawSize = 1, Draw::minDrawSizeParticles = 0.5f;
// -1 means no limit.
int Draw::maxDepthMovingBlocks = -1;
bool Draw::iii = false;

// Depth starts at the root's value, which is negative after an outward walk. A root at -3 can
// therefore show 18 nested levels, from -3 to 14. This also ends boxes that contain themselves.
static constexpr int maxTicketDepth = 14;

// Drain order: the first non-empty queue in this list gives the next ticket.
static Draw::TicketQueue* const queuesInOrder[] = {
    &Draw::qHighFloor, &Draw::qStill,     &Draw::qBump,          &Draw::qPhant,
    &Draw::qPhantMove, &Draw::qPhantFace, &Draw::qMove,          &Draw::qMoveSmall,
    &Draw::qPortalMarker, &Draw::qPossessable, &Draw::qFace,     &Draw::qInfEffect,
    &Draw::qShine,     &Draw::qLev,       &Draw::qInfo,          &Draw::qQuickAnimButtons};

int Draw::numTicketsThisRepaint = 0;
// Grows by the number of blocks and floors, plus one, for each interior opened, so it measures
// loop work that tickets alone would not show.
long Draw::numCellVisitsThisRepaint = 0;
// Starts at 1 so that untouched cache entries, whose epoch is 0, do not match.
unsigned Draw::drainEpoch = 1;

// Logs once per program run, whichever of the two budgets is hit first.
static void WarnBudget() {
  static bool warned = false;
  if (!warned) Log::Warning("Too many draw tickets in one repaint; the deepest levels are left out");
  warned = true;
}

// Over budget the ticket is dropped and the caller is not told, so nothing may depend on a queued
// ticket being drawn.
void Draw::Enqueue(TicketQueue& queue, const DrawTicket& ticket) {
  if (numTicketsThisRepaint >= maxTicketsPerRepaint) {
    WarnBudget();
    return;
  }
  numTicketsThisRepaint += 1;
  queue.items.push_back(ticket);
}

// The search restarts at the first queue on each call. A moving box that queues still contents
// therefore has those drawn before the next moving box is taken.
bool Draw::Dequeue(DrawTicket& out) {
  for (TicketQueue* q : queuesInOrder) {
    if (!q->Empty()) {
      // Copied out rather than referenced, because ProcessTicket adds to these queues and may make
      // the storage move.
      out = q->items[q->head++];
      return true;
    }
  }
  // Everything is drawn: keep the storage for the next drain.
  drainEpoch += 1;
  for (TicketQueue* q : queuesInOrder) {
    q->items.clear();
    q->head = 0;
  }
  parentLinks.clear();
  return false;
}

void Draw::Drain() {
  DrawTicket t;
  while (Dequeue(t)) {
    ProcessTicket(t);
    // Clears the clip left by this ticket, so that whatever is drawn after the last one is not cut
    // off.
    DisableClamp();
  }
}

// Returns an index and not a pointer, since the pool may be reallocated as it grows.
int Draw::PushParent(Block* block, int next) {
  parentLinks.push_back({block, next});
  return (int)parentLinks.size() - 1;
}

// k = 0 is the box directly around ticket.block, k = 1 the one around that. A chain that ends too
// early gives null.
Block* Draw::TicketParent(const DrawTicket& ticket, int k) {
  int link = ticket.parents;
  for (int i = 0; i < k && link >= 0; ++i) link = parentLinks[(size_t)link].next;
  return link >= 0 ? parentLinks[(size_t)link].block : nullptr;
}

void Draw::SetDrawLimits() {
  double m = std::min(screenWidth, screenHeight);
  const std::string& name = World::currentLevelName;
  // With a shorter side of 1080 the general limit is 0.54 pixels, raised to 1 below;
  // "3by3_fun_clone_heist" gets about 14. The particle limit is not raised and may stay under one
  // pixel.
  double size = 0.0005 * m, particles = 0.0005 * m;
  maxDepthMovingBlocks = -1;
  iii = false;
  if (name == "3by3_fun_clone_heist") {
    size = 0.013 * m;
    particles = 0.01 * m;
    maxDepthMovingBlocks = 2;
  } else if (name == "infenter_zone_v2") {
    size = 0.009 * m;
  } else if (name == "iii") {
    size = 0.003 * m;
    particles = 0.003 * m;
    iii = true;
  }
  minDrawSize = (float)std::max(size, 1.0);
  minDrawSizeParticles = (float)particles;
}

static bool HoldsWall(const Level* level, int x, int y) {
  const Block* b = level->GetBlock(x, y);
  return b && !b->SubLevel;
}

// True when the neighbours to the right, below and diagonally between them are all walls, so that
// nothing of the shadow would show. Row 0 is the bottom row. A neighbour outside the level counts
// as covered: in the bottom right corner no test is left and the shadow is dropped.
bool Draw::WallShadowCull(const Block* block) {
  const Level* L = block->OuterLevel;
  if (!L) return false;
  int i = block->xpos, j = block->ypos;
  bool cellRight = i + 1 < L->width;
  if (cellRight && !HoldsWall(L, i + 1, j)) return false;
  if (j == 0) return true;
  if (!HoldsWall(L, i, j - 1)) return false;
  if (!cellRight) return true;
  return HoldsWall(L, i + 1, j - 1);
}

// At q = 1 the box is 1.1 cells long in the direction of travel and 0.8 across; at q = 0 it is a
// plain cell.
void Draw::SquishySlideX(double& xs, double& ys, float time) {
  float q = Util::QuadParabola(time);
  xs = Util::Lerp(1, 1.1f, q);
  ys = Util::Lerp(1, 0.8f, q);
}

void Draw::SquishySlideY(double& xs, double& ys, float time) {
  float q = Util::QuadParabola(time);
  xs = Util::Lerp(1, 0.8f, q);
  ys = Util::Lerp(1, 1.1f, q);
}

// Tells whether this picture of the level is another one than the block really came in through.
// The drawn box is compared with entry 0 of the block's list, and the boxes around it with entries
// 1, 2 and so on. The first difference means another copy, where the true offsets do not fit and
// the short edge slide is used.
bool Draw::ShouldSimpleSlide(const DrawTicket& ticket, const Block* c) {
  if (infEnterVoidBandaid && ticket.depth <= 0) return false;
  if (!c->hasJustEnteredArray || c->justEnteredArray.empty() || !c->Moving) return false;
  if (c->Anim != Block::AnimType::NORMAL && c->Anim != Block::AnimType::ENTER_EXIT) return false;
  if (ticket.block->SubLevel && ticket.block->SubLevel->InfZone) return false;
  const auto& entered = c->justEnteredArray;
  if (ticket.block != entered[0]) return true;
  bool grid = DrawStyle == DS::GRID;
  // A ticket without parents gives no chain to compare, so only grid style slides here.
  if (ticket.parents < 0) return grid;
  for (size_t k = 1; k < entered.size(); ++k) {
    Block* parent = TicketParent(ticket, (int)k - 1);
    if (!parent || parent != entered[k]) return true;
  }
  return grid && ticket.depth < (int)entered.size();
}

// The inverse of placing a block in its level: given the block's rectangle, finds that of the
// level around it. With 9 columns, xpos 6 and an unscaled width of 100, the centre moves left by
// 100 * (6 - 4) = 200 and the width becomes 900. The scales are divisors, so they must not be
// zero.
void Draw::GoOutOneLevel(const Block* block, double& x, double& y, double& width, double& height, bool& flipH) {
  const Level* L = block->OuterLevel;
  if (!L) return;
  width /= block->DrawXScale;
  height /= block->DrawYScale;
  // A child's flip is its own FlipH combined with its parent's by "not equal"; applying FlipH once
  // more gives the parent's flip back.
  bool flip = flipH != block->FlipH;
  double i = block->xpos, xOffset = block->DrawXOffset;
  if (flip) {
    // In a mirrored level column 6 of 9 is seen as column 2, so the same block moves the centre
    // right by 200.
    i = L->width - 1 - i;
    xOffset = -xOffset;
  }
  x -= width * (xOffset + i - (L->width - 1) / 2.0);
  // Rows count upward while screen y grows downward, hence the opposite sign to x.
  y += height * (block->ypos - (L->height - 1) / 2.0 - block->DrawYOffset);
  width *= L->width;
  height *= L->height;
  flipH = flip;
}

// The geometry of one ticket's interior: cell size and the centre of a cell.
namespace {
// left and bottom are edges on the screen, and row 0 lies at the bottom. With left 100, cells 50
// wide and 5 columns, column 1 has its centre at 175, or at 275 when flipped.
struct Interior {
  double left, bottom, cw, ch;
  int W, H;
  bool flip;
  double CellX(int i) const { return left + cw * ((flip ? W - 1 - i : i) + 0.5); }
  double CellY(int j) const { return bottom - ch * (j + 0.5); }
};

// Where a block of the interior is drawn this frame: its cell plus its move offset and
// squash, or the simple edge slide.
struct Placement {
  double x, y, w, h;
  // Set when the edge slide replaced the block's own offsets. Drawing code then adds the box's
  // rectangle to the clip, because the slide begins outside the box.
  bool sliding;
};

// Expects p to be filled by PlaceBlock first: if neither axis applies, the centre stays as it was
// and only the size returns to a plain cell.
void ApplySimpleSlide(const Interior& in, const Block* c, Placement& p) {
  bool edgeX = c->xpos == 0 || c->xpos == in.W - 1;
  bool edgeY = c->ypos == 0 || c->ypos == in.H - 1;
  // In a corner both edges qualify, so the axis with the larger current offset decides; on a tie
  // it is the vertical one.
  if (edgeX && edgeY) {
    if (std::fabs(c->DrawXOffset) > std::fabs(c->DrawYOffset))
      edgeY = false;
    else
      edgeX = false;
  }
  double xs = 1, ys = 1;
  float t = c->AnimLength > 0 ? c->AnimT / c->AnimLength : 1.0f;
  float glide = Draw::CameraGlideFraction();
  double cx = in.CellX(c->xpos), cy = in.CellY(c->ypos);
  if (edgeX && c->DrawXOffset != 0) {
    float sgn = c->DrawXOffsetStart > 0 ? 1.0f : (c->DrawXOffsetStart < 0 ? -1.0f : 0.0f);
    // Starts one whole cell outside the edge, however large the real offset was, and ends in the
    // cell. With a start offset of -3 and t = 0.25, s is -0.75.
    double s = Util::Lerp(sgn, 0, t);
    p.x = cx + in.cw * (in.flip ? -s : s);
    p.y = cy;
    // The position follows the block's own animation, the squash follows the camera glide.
    Draw::SquishySlideX(xs, ys, glide);
  } else if (edgeY && c->DrawYOffset != 0) {
    float sgn = c->DrawYOffsetStart > 0 ? 1.0f : (c->DrawYOffsetStart < 0 ? -1.0f : 0.0f);
    double s = Util::Lerp(sgn, 0, t);
    p.x = cx;
    p.y = cy + in.ch * s;
    Draw::SquishySlideY(xs, ys, glide);
  }
  p.w = in.cw * xs;
  p.h = in.ch * ys;
  p.sliding = true;
}

void PlaceBlock(const Interior& in, const Block* c, Placement& p) {
  p.w = in.cw * c->DrawXScale;
  p.h = in.ch * c->DrawYScale;
  double ox = in.cw * c->DrawXOffset;
  p.x = in.CellX(c->xpos) + (in.flip ? -ox : ox);
  // A positive DrawYOffset moves the block down the screen, although ypos counts upward.
  p.y = in.CellY(c->ypos) + in.ch * c->DrawYOffset;
  p.sliding = false;
}

bool OverlapsWidenedClamp(double x, double y, double w, double h) {
  if (!Draw::clamp) return true;
  const Draw::Rect& c = Draw::clampRect;
  // Two pixels of slack on each side, so that rounding does not drop a block that just touches the
  // clip.
  double l = c.x - 2, t = c.y - 2, r = c.x + c.width + 2, b = c.y + c.height + 2;
  return x + w / 2 > l && x - w / 2 < r && y + h / 2 > t && y - h / 2 < b;
}

bool InHubArea(const Level* level, const char* area) { return level && level->hubAreaName == area; }

void DrawParticles(const Draw::DrawTicket& ticket, const Level* L, bool celebration) {
  // Where the level is drawn far larger than the screen, most of its particles are off it.
  const double sw = Draw::screenWidth, sh = Draw::screenHeight;
  for (const Particle& part : L->particles) {
    if (part.celebration != celebration) continue;
    // Particle positions and sizes are fractions of the box, measured from its centre, so 0.5 is
    // the edge. They scale with the box at any depth.
    double pw = part.size * ticket.width, ph = part.size * ticket.height;
    if (pw < Draw::minDrawSizeParticles && ph < Draw::minDrawSizeParticles) continue;
    double px = ticket.flipH ? -part.x : part.x;
    double cx = ticket.x + ticket.width * px, cy = ticket.y + ticket.height * part.y;
    if (cx + pw / 2 <= 0 || cx - pw / 2 >= sw || cy + ph / 2 <= 0 || cy - ph / 2 >= sh) continue;
    Draw::SetDrawRect(ticket.x + ticket.width * px - pw / 2, ticket.y + ticket.height * part.y - ph / 2, pw, ph);
    Draw::DrawTexture(Textures::FullWhiteTex, part.color);
  }
}

// A ticket drawn inside `parent`: one level deeper, under the parent's clip, for `block`
// centred at (x, y) with the given size.
Draw::DrawTicket ChildTicket(const Draw::DrawTicket& parent, Draw::DrawTicketType type, Block* block, double x,
                             double y, double width, double height) {
  // Flip, flat, phantom, parents and static size keep their defaults here; callers set the ones
  // they need.
  Draw::DrawTicket t;
  t.type = type;
  t.block = block;
  t.x = x;
  t.y = y;
  t.width = width;
  t.height = height;
  t.depth = parent.depth + 1;
  t.clamp = parent.clamp;
  t.clampX = parent.clampX;
  t.clampY = parent.clampY;
  t.clampWidth = parent.clampWidth;
  t.clampHeight = parent.clampHeight;
  return t;
}

// A wall of the interior, drawn at once (walls are never tickets).
void DrawWallNow(const Draw::DrawTicket& ticket, const Block* c, const Placement& p, Color wallColor) {
  // The extra clip keeps the wall from showing outside the box it slides into. The ticket's own
  // clip has to be restored below, or the next blocks would be cut as well.
  if (p.sliding)
    Draw::EnableClampAndStack((float)(ticket.x - ticket.width / 2), (float)(ticket.y - ticket.height / 2),
                              (float)ticket.width, (float)ticket.height);
  Draw::DrawWall((float)p.x, (float)p.y, (float)p.w, (float)p.h, c, ticket.flipH, wallColor);
  if (c->Possessable || c->IsPlayer)
    Draw::DrawFace((float)p.x, (float)p.y, (float)p.w, (float)p.h, c, false, ticket.flipH, false);
  if (p.sliding) Draw::EnableTicketClamp(ticket);
}

void DrawPhantoms(const Draw::DrawTicket& ticket, const Interior& in, Level* L, Color wallColor) {
  Block* B = ticket.block;
  for (const Phantom& ph : L->phantoms) {
    if (!ph.block) continue;
    // The box a phantom came out of does not show it in its own interior, except in grid style.
    if (ph.exitedFrom == B && Draw::DrawStyle != Draw::DS::GRID) continue;
    Placement p;
    p.w = in.cw * ph.xScale;
    p.h = in.ch * ph.yScale;
    if (p.w < Draw::minDrawSize && p.h < Draw::minDrawSize) continue;
    double ox = in.cw * ph.x;
    p.x = in.CellX(ph.xpos) + (in.flip ? -ox : ox);
    p.y = in.CellY(ph.ypos) + in.ch * ph.y;
    p.sliding = false;
    // Three times the size leaves room for what is drawn around the shape and for the slide, which
    // is worked out later.
    if (!Draw::RectOnScreen(p.x, p.y, 3 * p.w, 3 * p.h)) continue;
    if (!OverlapsWidenedClamp(p.x, p.y, p.w, p.h)) continue;

    const Block* fb = ph.faceBlockForJustEnteredArray;
    bool unchanged = (!ph.exiting && !ph.face) ||
                     (ph.face && (!fb || !fb->hasJustEnteredArray || fb->justEnteredArray.empty() ||
                                  fb->justEnteredArray[0] == B));
    // Here the phantom is seen in a copy other than the one its real path belongs to, or it is
    // exiting. It gets a plain slide from its cell to one cell away on the exiting axis, in the
    // direction of its target; at t = 0.5 it is half a cell out.
    if (!unchanged) {
      double xs = 1, ys = 1;
      float t = ph.animLength > 0 ? ph.animT / ph.animLength : 1.0f;
      float glide = Draw::CameraGlideFraction();
      double cx = in.CellX(ph.xpos), cy = in.CellY(ph.ypos);
      if (ph.exitingDX != 0) {
        double s = in.cw * Util::Lerp(0, ph.xTo > 0 ? 1.0f : (ph.xTo < 0 ? -1.0f : 0.0f), t);
        p.x = cx + (in.flip ? -s : s);
        p.y = cy;
        Draw::SquishySlideX(xs, ys, glide);
      }
      if (ph.exitingDY != 0) {
        p.x = cx;
        p.y = cy + in.ch * Util::Lerp(0, ph.yTo > 0 ? 1.0f : (ph.yTo < 0 ? -1.0f : 0.0f), t);
        Draw::SquishySlideY(xs, ys, glide);
      }
      p.w = in.cw * xs;
      p.h = in.ch * ys;
      p.sliding = true;
    }

    // A face phantom queues a face alone, a box becomes a phantom ticket with an interior of its
    // own, and a wall is painted at once.
    if (ph.face) {
      Draw::DrawTicket t = ChildTicket(ticket, Draw::DrawTicketType::Face, ph.block, p.x, p.y, p.w, p.h);
      t.facePhantom = true;
      t.flipH = ticket.flipH;
      if (p.sliding) Draw::StackClampTicket(t, ticket.x, ticket.y, ticket.width, ticket.height);
      Draw::Enqueue(Draw::qFace, t);
    } else if (ph.block->SubLevel) {
      Draw::DrawTicket t = ChildTicket(ticket, Draw::DrawTicketType::BlockBacking, ph.block, p.x, p.y, p.w, p.h);
      t.phantom = true;
      const Level* S = ph.block->SubLevel;
      t.flat = Draw::DrawStyle != Draw::DS::QUICK_ANIM && S->width > 0 && S->height > 0 &&
               p.w / S->width < Draw::flatCellSize && p.h / S->height < Draw::flatCellSize;
      // The static size is the unscaled cell, kept beside the current size, which may be squashed.
      t.staticWidth = in.cw;
      t.staticHeight = in.ch;
      // FadeFlipH turns the phantom's own flip around before it is combined with the flip of the
      // box.
      t.flipH = (ph.block->FadeFlipH != ph.block->FlipH) != ticket.flipH;
      t.parents = Draw::PushParent(B, ticket.parents);
      if (p.sliding) Draw::StackClampTicket(t, ticket.x, ticket.y, ticket.width, ticket.height);
      Draw::Enqueue(Draw::qPhant, t);
    } else {
      DrawWallNow(ticket, ph.block, p, wallColor);
    }
  }
}
}  // namespace

void Draw::ProcessTicket(const DrawTicket& ticket) {
  if (ticket.depth > maxTicketDepth) return;
  Block* B = ticket.block;
  if (ticket.type == DrawTicketType::BlockBacking && ticket.depth == 1 && B && B == World::FindPlayerBlock()) {
    // These two states draw the player themselves, starting from where it was last seen.
    if (World::State == World::WS::Break) {
      // The rectangle is stored only while the timer is still zero, so it stays fixed once the
      // movement has started. Returning here also skips the player's interior and face.
      if (Break::breakT == 0) {
        Break::blockXFrom = (float)ticket.x;
        Break::blockYFrom = (float)ticket.y;
        Break::blockWFrom = (float)ticket.width;
        Break::blockHFrom = (float)ticket.height;
      }
      return;
    }
    if (World::State == World::WS::FastTravel) {
      if (FastTravel::moveT == 0) {
        FastTravel::blockXFrom = (float)ticket.x;
        FastTravel::blockYFrom = (float)ticket.y;
        FastTravel::blockWFrom = (float)ticket.width;
        FastTravel::blockHFrom = (float)ticket.height;
      }
      return;
    }
  }

  EnableTicketClamp(ticket);
  // A flat ticket ends here: its contents are already mixed into one colour. The face still goes
  // through a queue, so that it lands above the boxes painted meanwhile.
  if (ticket.flat) {
    DrawFlatBox(ticket);
    if (B && (B->IsPlayer || B->DrawIsPlayer || B->Possessable) && ticket.type == DrawTicketType::BlockBacking) {
      DrawTicket face = ticket;
      face.type = DrawTicketType::Face;
      face.flat = false;
      Enqueue(ticket.phantom ? qPhantFace : (B->DrawIsPlayer ? qFace : qPossessable), face);
    }
    return;
  }
  // A box off the screen is not drawn, but its interior is still walked, with tests of its own for
  // each block. Portals are passed on without the test.
  if (RectOnScreen(ticket.x, ticket.y, ticket.width, ticket.height) || ticket.type == DrawTicketType::LevelPortal)
    DrawThisTicket(ticket);
  if (ticket.type != DrawTicketType::BlockBacking || !B || !B->SubLevel) return;

  Level* L = B->SubLevel;
  // Tested before this interior is added, so the one that crosses the limit is still drawn in full
  // and later ones become flat.
  if (numCellVisitsThisRepaint > maxCellVisitsPerRepaint) {
    // Out of budget: the box still shows what it looks like, never a hole.
    WarnBudget();
    DrawFlatBox(ticket);
    return;
  }
  numCellVisitsThisRepaint += (long)(L->blockList.size() + L->floorList.size() + 1);
  const int d = ticket.depth;
  Interior in;
  in.W = L->width;
  in.H = L->height;
  // Guards the divisions for the cell size.
  if (in.W <= 0 || in.H <= 0) return;
  in.cw = ticket.width / in.W;
  in.ch = ticket.height / in.H;
  in.left = ticket.x - ticket.width / 2;
  in.bottom = ticket.y + ticket.height / 2;
  in.flip = ticket.flipH;
  const bool deepMovingCut = maxDepthMovingBlocks != -1 && d > maxDepthMovingBlocks;
  const bool specialCut = iii && d > 0 && B->SpecialEffect == 13;
  const bool quick = DrawStyle == DS::QUICK_ANIM;
  const bool hub = World::InHub();
  const float sh = (float)screenHeight;

  // Holds floors, ambient particles and shadows inside the box. It lasts until the ticket's own
  // clip is restored before the blocks.
  EnableClampAndStack((float)in.left, (float)(ticket.y - ticket.height / 2), (float)ticket.width,
                      (float)ticket.height);

  float f = (float)((ticket.width + ticket.height) / 2 / sh);
  Color lineActive = blackColor, lineInactive = blackColor;
  if (hub) {
    lineActive = LineColor(B, true, f);
    lineInactive = LineColor(B, false, f);
  }

  if (!(in.cw < minDrawSize && in.ch < minDrawSize)) {
    for (Floor* fl : L->floorList)
      if (fl->Type == Floor::FloorType::LevelPortal && !fl->UnlockLines.empty())
        DrawPortalLines(fl, (float)in.CellX(fl->xpos), (float)in.CellY(fl->ypos), (float)in.cw, (float)in.ch,
                        lineActive, lineInactive);
    // Open portals that still wait to be won lie on top of everything else on the floor.
    for (int pass = 0; pass < 2; ++pass) {
      for (Floor* fl : L->floorList) {
        bool portal = fl->Type == Floor::FloorType::LevelPortal;
        bool onTop = portal && fl->Unlocked && !fl->Won;
        if (onTop != (pass == 1)) continue;
        double cx = in.CellX(fl->xpos), cy = in.CellY(fl->ypos);
        // A portal is tested at twice its cell size, since its parts may reach past the cell.
        double k = portal ? 2 : 1;
        if (!RectOnScreen(cx, cy, in.cw * k, in.ch * k)) continue;
        DrawOrEnqueueFloor(fl, cx, cy, in.cw, in.ch, ticket);
      }
    }
  }

  // A level packed with still copies of one box, each too small to show its inside: the
  // whole interior is one quad with seams, however many copies it holds.
  const UniformInterior& uniform = UniformContents(L);
  // Copies that slide are painted over it where they are, and empty cells (the one a
  // slide leaves, too) in the colour of the floor.
  const bool packedFlat = !quick && uniform.uniform && !deepMovingCut && !specialCut && !ticket.phantom &&
                          in.cw / uniform.width < flatCellSize && in.ch / uniform.height < flatCellSize &&
                          !(in.cw < minDrawSize && in.ch < minDrawSize);

  bool particlesHidden = deepMovingCut || specialCut || quick || Prefs::DisableParticles ||
                         (receptionPerformanceHack && (InHubArea(L, "Area_Index") || InHubArea(B->OuterLevel, "Area_Index")));
  // Ambient particles lie under the boxes: in an interior where a box fills every cell
  // they would only be painted over (a moving box opens a gap, worth the specks only where
  // the cells are large), and inside an interior seen as one flat quad they are specks on specks.
  const bool covered = uniform.full && (!uniform.moving || (in.cw < 16 && in.ch < 16));
  // The summary is built even for interiors that are not packed, because its full and moving
  // values decide about the particles here.
  if (!particlesHidden && !packedFlat && !covered) DrawParticles(ticket, L, false);

  // All shadows come before the first block, so that no shadow falls on top of a neighbouring box.
  if (!deepMovingCut && !specialCut && !packedFlat) {
    for (Block* c : L->blockList) {
      if (World::State == World::WS::FastTravel && c == World::FindPlayerBlock()) continue;
      if (!c->SubLevel && WallShadowCull(c)) continue;
      Placement p;
      PlaceBlock(in, c, p);
      if (p.w < minDrawSize && p.h < minDrawSize) continue;
      // A box painted flat is a few pixels across: its shadow would add a quad for a pixel.
      if (c->SubLevel && !quick && p.w / std::max(1, c->SubLevel->width) < flatCellSize &&
          p.h / std::max(1, c->SubLevel->height) < flatCellSize)
        continue;
      if (ShouldSimpleSlide(ticket, c)) ApplySimpleSlide(in, c, p);
      DrawBlockShadow((float)p.x, (float)p.y, (float)p.w, (float)p.h, c, ticket.flipH, (float)in.cw, (float)in.ch);
    }
  }

  // Back to the ticket's own clip, so that a box moving across the edge is not cut off there.
  EnableTicketClamp(ticket);
  Color wallColor = ComputeWallColor(B, (float)((in.cw + in.ch) / 2 / sh), ticket.cloneFade);

  if (packedFlat) DrawPackedFlat(ticket, L, in.left, ticket.y - ticket.height / 2, in.cw, in.ch, uniform);
  for (Block* c : L->blockList) {
    if (packedFlat) break;
    if (deepMovingCut && c->Moving) continue;
    Placement p;
    PlaceBlock(in, c, p);
    if (p.w < minDrawSize && p.h < minDrawSize) continue;
    if (!RectOnScreen(p.x, p.y, 3 * p.w, 3 * p.h)) continue;
    // Blocks just left of and below the middle of an even level are widened by half a
    // pixel so that no seam shows down the middle.
    int iDrawn = in.flip ? in.W - 1 - c->xpos : c->xpos;
    // With 8 columns this widens drawn column 3. Flipping is taken into account first, so it is
    // the column left of the middle as seen on the screen.
    if (in.W % 2 == 0 && iDrawn == in.W / 2 - 1) p.w += 0.5;
    if (in.H % 2 == 0 && c->ypos == in.H / 2 - 1) p.h += 0.5;
    if (!OverlapsWidenedClamp(p.x, p.y, p.w, p.h)) continue;
    if (ShouldSimpleSlide(ticket, c)) ApplySimpleSlide(in, c, p);

    if (c->SubLevel) {
      const Level* S = c->SubLevel;
      // Near the end of the ticket budget every box is painted flat: less detail, no holes.
      const bool budgetLow = numTicketsThisRepaint >= maxTicketsPerRepaint - maxTicketsPerRepaint / 10;
      // Flat when a cell of the inner level would be smaller than flatCellSize both ways, or when
      // less than a tenth of the ticket budget is left. The size test comes first so that nothing
      // is divided by zero.
      bool flat = !quick && S->width > 0 && S->height > 0 &&
                  ((p.w / S->width < flatCellSize && p.h / S->height < flatCellSize) || budgetLow);
      // Moving boxes and those inside a phantom are not painted here even when flat: they go
      // through a queue to keep their layer.
      if (flat && !c->Moving && !ticket.phantom) {
        // Still and tiny: painted now, in the layer of the walls around it.
        DrawTicket t = ChildTicket(ticket, DrawTicketType::BlockBacking, c, p.x, p.y, p.w, p.h);
        t.flipH = c->FlipH != ticket.flipH;
        t.flat = true;
        t.staticWidth = in.cw;
        t.staticHeight = in.ch;
        if (p.sliding) StackClampTicket(t, ticket.x, ticket.y, ticket.width, ticket.height);
        DrawFlatBox(t);
        // StackClampTicket changed only t, but DrawFlatBox may run under the clip set for t, so
        // the clip of the outer ticket is set again.
        if (p.sliding) EnableTicketClamp(ticket);
        if (c->IsPlayer || c->DrawIsPlayer || c->Possessable) {
          DrawTicket face = t;
          face.type = DrawTicketType::Face;
          face.flat = false;
          Enqueue(c->DrawIsPlayer ? qFace : qPossessable, face);
        }
        continue;
      }
      DrawTicket t = ChildTicket(ticket, DrawTicketType::BlockBacking, c, p.x, p.y, p.w, p.h);
      t.flat = flat;
      t.staticWidth = in.cw;
      t.staticHeight = in.ch;
      t.flipH = c->FlipH != ticket.flipH;
      t.phantom = ticket.phantom;
      // Links B in front of the chain of this ticket; ShouldSimpleSlide compares this chain when
      // the inner box is opened.
      t.parents = PushParent(B, ticket.parents);
      if (p.sliding) StackClampTicket(t, ticket.x, ticket.y, ticket.width, ticket.height);
      TicketQueue* q = &qStill;
      // The choice of queue sets the layer: bumps lie under moves, and a box that started narrower
      // than its cell is drawn after the other moving ones.
      if (c->Moving) {
        if (c->Anim == Block::AnimType::BUMP)
          q = &qBump;
        else if (ticket.phantom)
          q = &qPhantMove;
        else if (c->DrawXScaleStart < 1)
          q = &qMoveSmall;
        else
          q = &qMove;
      }
      Enqueue(*q, t);
    } else {
      DrawWallNow(ticket, c, p, wallColor);
    }
  }

  // After the blocks, so walls of phantoms cover them; phantom boxes wait in their own queue.
  if (!deepMovingCut && !quick) DrawPhantoms(ticket, in, L, wallColor);

  if (hub && !Prefs::DisableParticles) {
    EnableClampAndStack((float)in.left, (float)(ticket.y - ticket.height / 2), (float)ticket.width,
                        (float)ticket.height);
    // Celebration particles lie over the blocks painted directly, unlike the ambient ones above.
    DrawParticles(ticket, L, true);
    EnableTicketClamp(ticket);
  }

  if (B->SpecialEffect == 8) DrawGlyphs(ticket);

  // Drawn after the interior, so that walls and flat boxes at the rim do not cover the outline.
  if (!(iii && d >= 2 && B->SpecialEffect == 13))
    DrawBlockBorder((float)ticket.x, (float)ticket.y, (float)ticket.width, (float)ticket.height,
                    (float)ticket.staticWidth, (float)ticket.staticHeight, B, ticket.flipH, d);

  if (!(DrawStyle == DS::GRID && d == 0 && World::State != World::WS::FastTravel)) {
    // Unlike ChildTicket this keeps the depth and the exact place of the box, for things laid over
    // it. The flip is left to the caller, as it differs by kind.
    auto overlay = [&](DrawTicketType type) {
      DrawTicket t;
      t.type = type;
      t.block = B;
      t.x = ticket.x;
      t.y = ticket.y;
      t.width = ticket.width;
      t.height = ticket.height;
      t.staticWidth = ticket.staticWidth;
      t.staticHeight = ticket.staticHeight;
      t.depth = d;
      t.cloneFade = ticket.cloneFade;
      t.clamp = ticket.clamp;
      t.clampX = ticket.clampX;
      t.clampY = ticket.clampY;
      t.clampWidth = ticket.clampWidth;
      t.clampHeight = ticket.clampHeight;
      return t;
    };
    if (B->IsPlayer || B->DrawIsPlayer || B->Possessable) {
      DrawTicket t = overlay(DrawTicketType::Face);
      // ticket.flipH already contains the box's own flip. Combining it with FlipH once more
      // cancels that, so the face follows the orientation of the level around the box.
      t.flipH = B->FlipH != ticket.flipH;
      Enqueue(ticket.phantom ? qPhantFace : (B->DrawIsPlayer ? qFace : qPossessable), t);
    }
    if ((B->IsSomeInfExitBlock || B->IsSomeInfEnterBlock) && !(specialCut && d >= 2)) {
      DrawTicket t = overlay(DrawTicketType::InfEffect);
      t.flipH = B->FlipH != ticket.flipH;
      Enqueue(qInfEffect, t);
    }
    if (B->FlipH || B->FadeFlipH || B->SpecialEffect == 2 || B->SpecialEffect == 3 || ticket.cloneFade) {
      DrawTicket t = overlay(DrawTicketType::FlipShine);
      t.flipH = ticket.flipH;
      // Cuts the shine to the box itself, in addition to any clip it inherits.
      StackClampTicket(t, t.x, t.y, t.width, t.height);
      Enqueue(qShine, t);
    }
  }

  if (B->InspectHover && d == 1 && World::State != World::WS::Paused) {
    DrawTicket t = ChildTicket(ticket, DrawTicketType::InspectHover, B, ticket.x, ticket.y, ticket.width, ticket.height);
    t.depth = d;
    Enqueue(qLev, t);
  }

  if (hub) {
    DrawTicket t = ChildTicket(ticket, DrawTicketType::AreaName, B, ticket.x, ticket.y, ticket.width, ticket.height);
    t.depth = d;
    t.flipH = ticket.flipH;
    StackClampTicket(t, t.x, t.y, t.width, t.height);
    Enqueue(qInfo, t);
  }
}

void Draw::DrawThisTicket(const DrawTicket& t) {
  float x = (float)t.x, y = (float)t.y, w = (float)t.width, h = (float)t.height;
  switch (t.type) {
    case DrawTicketType::BlockBacking: DrawBlock(t); break;
    case DrawTicketType::Face:
      DrawFace(x, y, w, h, t.block, t.facePhantom, t.flipH, t.cloneFade);
      // Phantom faces are left out, so the hint gets the position of the real player.
      if (!t.facePhantom && t.block == World::FindPlayerBlock()) Hint::NotePlayerDrawn(x, y, w, h);
      break;
    case DrawTicketType::InspectHover: DrawInspectHover(x, y, w, h); break;
    case DrawTicketType::LevelPortal: DrawPortal(x, y, w, h, t.floor); break;
    case DrawTicketType::LevelPortalMarker: DrawPortalMarker(x, y, w, h, t.floor); break;
    case DrawTicketType::FlipShine: DrawFlipShine(x, y, w, h, t.block, t.flipH, t.cloneFade, t.depth); break;
    case DrawTicketType::Info: DrawInfo(x, y, w, h, t.floor); break;
    case DrawTicketType::QuickAnimButton:
      DrawButton(x, y, w, h, t.floor, t.floor->Type != Floor::FloorType::Button, false, neutralColor);
      break;
    case DrawTicketType::InfEffect: DrawInfEffect(x, y, w, h, t.block, t.cloneFade); break;
    case DrawTicketType::AreaName: DrawAreaName(t); break;
    case DrawTicketType::DemoEnd: DrawDemoEnd(t.floor->AnimT); break;
    default: break;  // kinds the scene never makes
  }
}

void Draw::DrawOrEnqueueFloor(Floor* floor, double childX, double childY, double cw, double ch,
                              const DrawTicket& ticket) {
  float x = (float)childX, y = (float)childY, w = (float)cw, h = (float)ch;
  float f = (float)((ticket.width + ticket.height) / 2 / screenHeight);
  // Repeats the fields of a block ticket for a floor, which has no block. Without withClip the
  // ticket is not cut by the boxes around it, as used for the buttons in QUICK_ANIM.
  auto floorTicket = [&](DrawTicketType type, bool withClip) {
    DrawTicket t;
    t.type = type;
    t.floor = floor;
    t.x = childX;
    t.y = childY;
    t.width = t.staticWidth = cw;
    t.height = t.staticHeight = ch;
    t.depth = ticket.depth + 1;
    t.flipH = ticket.flipH;
    if (withClip) {
      t.clamp = ticket.clamp;
      t.clampX = ticket.clampX;
      t.clampY = ticket.clampY;
      t.clampWidth = ticket.clampWidth;
      t.clampHeight = ticket.clampHeight;
    }
    return t;
  };
  switch (floor->Type) {
    case Floor::FloorType::Button:
    case Floor::FloorType::PlayerButton: {
      bool player = floor->Type == Floor::FloorType::PlayerButton;
      if (DrawStyle == DS::QUICK_ANIM)
        Enqueue(qQuickAnimButtons, floorTicket(DrawTicketType::QuickAnimButton, false));
      else
        DrawButton(x, y, w, h, floor, player, false, neutralColor);
      break;
    }
    case Floor::FloorType::LevelPortal:
      // A portal is spread over three layers: its shadow is painted now, the portal comes with the
      // still boxes, and the marker follows after the moving ones.
      Enqueue(qStill, floorTicket(DrawTicketType::LevelPortal, true));
      Enqueue(qPortalMarker, floorTicket(DrawTicketType::LevelPortalMarker, true));
      DrawPortalShadow(x, y, w, h, floor, ticket.flipH, w, h);
      break;
    case Floor::FloorType::Info:
      DrawButton(x, y, w, h, floor, false, true, LineColor(ticket.block, true, f));
      Enqueue(qInfo, floorTicket(DrawTicketType::Info, true));
      break;
    case Floor::FloorType::DemoEnd:
      DrawButton(x, y, w, h, floor, false, true, LineColor(ticket.block, true, f));
      // qHighFloor is drained before the still boxes, so this stays beneath them.
      Enqueue(qHighFloor, floorTicket(DrawTicketType::DemoEnd, true));
      break;
    case Floor::FloorType::BreakFloor:
    case Floor::FloorType::Show: DrawBreakFloor(x, y, w, h, floor, LineColor(ticket.block, true, f)); break;
    case Floor::FloorType::FastTravel: DrawFastTravel(x, y, w, h, floor, LineColor(ticket.block, true, f)); break;
    case Floor::FloorType::GalleryFloor:
      DrawGalleryFloor(x, y, w, h, floor, LineColor(ticket.block, true, f));
      break;
    case Floor::FloorType::Smile: DrawSmileFloor(x, y, w, h, floor, LineColor(ticket.block, true, f)); break;
    // These two kinds are not drawn by the scene pass.
    case Floor::FloorType::Item:
    case Floor::FloorType::Label: break;
  }
}

// ---- Boxes painted flat --------------------------------------------------------------
// What a box looks like from far away: its backing with each cell of its interior mixed in
// by area, walls in the wall colour and boxes in their own backing colour at their size.
// Copies of one level drawn at one size share one colour, looked up in a small table that
// lives for one drain, so painting thousands of them costs one quad each.
namespace {
// The fields before color form the key, and all of them must match exactly. Anything new that
// changes the result has to be added both to the comparison and to the store in FlatBoxColor.
struct FlatColorEntry {
  // What a box's flat colour depends on: its interior, its own colour, whether it is a clone.
  const Level* level = nullptr;
  unsigned epoch = 0;  // valid for one drain: levels die with a load
  float hue = 0, sat = 0, val = 0;
  bool exitBlock = false, infExit = false;
  float size = -1;
  bool cloneFade = false;
  float hueOffset = 0;
  bool winning = false;
  float winT = 0;
  float glide = 0;
  Color color;
};
constexpr size_t flatCacheSize = 64;
FlatColorEntry flatCache[flatCacheSize];
// Next slot to overwrite. The slots are reused in a circle, so the oldest entry goes first.
size_t flatCacheNext = 0;

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// Mixes the colours of the contents into the backing by the share of cells they fill. The size is
// rounded to quarter pixels for the lookup, so 10.05 and 10.1 both become 10.
Color Draw::FlatBoxColor(const Block* B, double width, double height, bool cloneFade) {
  const Level* L = B->SubLevel;
  if (!L || L->width <= 0 || L->height <= 0) return blackColor;
  const float sh = (float)std::max(1, screenHeight);
  // Sizes are quantized so that copies a rounding apart share an entry.
  float size = std::round((float)((width + height) / 2) * 4) / 4;
  float glide = cloneFade ? CameraGlideFraction() : 0;
  const bool exitBlock = L->GetExitBlock() == B;
  for (const FlatColorEntry& e : flatCache)
    if (e.epoch == drainEpoch && e.level == L && e.hue == B->hue && e.sat == B->sat && e.val == B->val && e.exitBlock == exitBlock &&
        e.infExit == B->IsSomeInfExitBlock && e.size == size && e.cloneFade == cloneFade && e.hueOffset == hueOffset &&
        e.winning == World::Winning && e.winT == World::WinAnimT && e.glide == glide)
      return e.color;

  float f = size / sh;
  float hue, sat, val;
  ComputeBlockColor(B, f, cloneFade, hue, sat, val);
  Color backing = HSVToRGBGUI(hue, sat, val, 1);
  // An InfZone interior has a black backing, whatever colour the box itself has.
  if (L->InfZone) backing = blackColor;
  const float cells = (float)L->width * (float)L->height;
  const float cellF = f / (float)std::max(L->width, L->height);
  Color wall = ComputeWallColor(B, cellF, cloneFade);
  float r = 0, g = 0, b = 0, covered = 0;
  for (const Block* c : L->blockList) {
    Color cc;
    if (c->SubLevel) {
      float ch, cs, cv;
      // Looks one level deep: an inner box counts with its own colour, not that of its contents. A
      // box that contains itself therefore needs no further work.
      ComputeBlockColor(c, cellF, false, ch, cs, cv);
      cc = HSVToRGBGUI(ch, cs, cv, 1);
    } else {
      cc = wall;
    }
    r += cc.r;
    g += cc.g;
    b += cc.b;
    covered += 1;
  }
  Color avg = backing;
  if (covered > 0) {
    // With 27 blocks in a 9 by 9 level k is 1/3, so the average of the contents counts for a third
    // and the backing for the rest. The cap handles more blocks than cells.
    float k = std::min(1.0f, covered / cells);
    Color contents{r / covered, g / covered, b / covered, 1};
    avg = Mix(backing, contents, k);
  }
  // The gradient and the thin inner border darken a box a little.
  avg = Mix(avg, Color{0, 0, 0, 1}, 0.04f);
  avg.a = 1;

  FlatColorEntry& e = flatCache[flatCacheNext];
  flatCacheNext = (flatCacheNext + 1) % flatCacheSize;
  e.level = L;
  e.epoch = drainEpoch;
  e.hue = B->hue;
  e.sat = B->sat;
  e.val = B->val;
  e.exitBlock = exitBlock;
  e.infExit = B->IsSomeInfExitBlock;
  e.size = size;
  e.cloneFade = cloneFade;
  e.hueOffset = hueOffset;
  e.winning = World::Winning;
  e.winT = World::WinAnimT;
  e.glide = glide;
  e.color = avg;
  return avg;
}

void Draw::DrawFlatBox(const DrawTicket& t) {
  if (!t.block || !t.block->SubLevel) return;
  double left = t.x - t.width / 2, top = t.y - t.height / 2, w = t.width, h = t.height;
  // Where a box is still a few pixels across, its outline and shadow show as a seam of
  // the level behind it along the shadowed sides; a quad left one pixel short keeps it.
  if (w >= 5 && h >= 5) {
    // The gap belongs on the right and at the bottom. In a mirrored level it belongs on the left,
    // so the quad starts one pixel later while getting the same width.
    if (t.flipH) left += 1;
    w -= 1;
    h -= 1;
  }
  SetDrawRect(left, top, w, h);
  // Off the screen it stops before the colour is worked out.
  if (!DrawRectOnScreen()) return;
  DrawTexture(Textures::FullWhiteTex, FlatBoxColor(t.block, t.width, t.height, t.cloneFade));
  numDrawBlockCalls += 1;
  // An outline that tells something (on a button, locked, an endless exit) stays.
  if (OutlineMatters(t.block) && t.width >= 3 && t.height >= 3)
    DrawBlockBorder((float)t.x, (float)t.y, (float)t.width, (float)t.height, (float)t.staticWidth,
                    (float)t.staticHeight, t.block, t.flipH, t.depth);
  if (t.block->InspectHover && t.depth == 1 && World::State != World::WS::Paused) {
    DrawTicket hover = t;
    hover.type = DrawTicketType::InspectHover;
    hover.flat = false;
    Enqueue(qLev, hover);
  }
}

// Boxes for which this is true keep their border when painted flat, and one of them is enough to
// stop a level from being drawn as a single packed quad.
bool Draw::OutlineMatters(const Block* b) {
  if (b->Locked || b->IsSomeInfExitBlock || CoveringButton(b)) return true;
  if (b->SubLevel && b->SubLevel->hubShortcutWon) return true;
  return World::LevelIsInfZone(b->OuterLevel);
}

// ---- Interiors packed with one kind of box ---------------------------------------------
namespace {
struct UniformEntry {
  const Level* level = nullptr;
  unsigned epoch = 0;
  Draw::UniformInterior info;
};
constexpr size_t uniformCacheSize = 32;
UniformEntry uniformCache[uniformCacheSize];
size_t uniformCacheNext = 0;
}  // namespace

// Sums up a level once per drain. An early return means "not uniform", but the values set until
// then still count: holes, full and moving are complete before the stricter tests start, since the
// particles depend on them.
const Draw::UniformInterior& Draw::UniformContents(const Level* L) {
  for (const UniformEntry& e : uniformCache)
    if (e.level == L && e.epoch == drainEpoch) return e.info;
  UniformEntry& e = uniformCache[uniformCacheNext];
  uniformCacheNext = (uniformCacheNext + 1) % uniformCacheSize;
  // The entry is claimed before the tests, so a negative answer is remembered too and the loops do
  // not run again for each copy of the level.
  e.level = L;
  e.epoch = drainEpoch;
  UniformInterior& u = e.info;
  u = UniformInterior{};
  const size_t cells = (size_t)std::max(0, L->width) * (size_t)std::max(0, L->height);
  if (cells == 0 || L->blockList.empty() || L->blockList.size() > cells) return u;
  // Assumes one block per cell. In a 9 by 9 level 61 boxes leave 20 holes, and 20 * 4 = 80 is
  // within the 81 cells, so that is still mostly full; 21 holes are too many.
  u.holes = (int)(cells - L->blockList.size());
  u.full = u.holes == 0;
  // Each empty cell costs a quad of its own: worth it only while the level is mostly full.
  const bool fewHoles = (size_t)u.holes * 4 <= cells;
  for (const Block* c : L->blockList) {
    // full means that boxes hide the whole floor, so a single wall or InfZone box clears it.
    if (!c->SubLevel || c->SubLevel->InfZone) u.full = false;
    if (c->Moving) u.moving = true;
  }
  // An empty cell shows the floor, so it must hold no floor item.
  for (const Floor* f : L->floorList)
    if (!L->GetBlock(f->xpos, f->ypos)) return u;
  const Block* first = L->blockList[0];
  if (!first->SubLevel) return u;
  for (const Block* c : L->blockList) {
    const Level* S = c->SubLevel;
    if (!S || c->CountingScaleT != 0 || c->IsSomeInfExitBlock != first->IsSomeInfExitBlock) return u;
    // A still copy must fill its cell exactly, because it is not drawn on its own but is part of
    // the one quad.
    if (!c->Moving && (c->DrawXScale != 1 || c->DrawYScale != 1 || c->DrawXOffset != 0 || c->DrawYOffset != 0))
      return u;
    // DrawPackedFlat has a queue for these two kinds of movement and no other.
    if (c->Moving && c->Anim != Block::AnimType::NORMAL && c->Anim != Block::AnimType::BUMP) return u;
    if (OutlineMatters(c) || c->InspectHover) return u;
    if (S->width != first->SubLevel->width || S->height != first->SubLevel->height) return u;
    if (c->hue != first->hue || c->sat != first->sat || c->val != first->val) return u;
    if (c->IsPlayer || c->DrawIsPlayer || c->Possessable) u.faces = true;
    // Does not return at once, but makes uniform false below.
    if (c->SubLevel != first->SubLevel) u.sameInterior = false;
  }
  u.uniform = u.sameInterior && fewHoles;
  u.sample = first;
  u.width = std::max(1, first->SubLevel->width);
  u.height = std::max(1, first->SubLevel->height);
  return u;
}

// Paints the interior in steps that cover each other: one quad for all copies, the seams, the
// empty cells, and then tickets for what moves or has a face. The cost depends on rows, columns
// and exceptions, not on the number of still copies.
void Draw::DrawPackedFlat(const DrawTicket& ticket, const Level* L, double left, double top, double cw, double ch,
                          const UniformInterior& u) {
  const int W = L->width, H = L->height;
  const double w = cw * W, h = ch * H;
  // One colour serves for all, because UniformContents accepted only copies with the same interior
  // and the same hue, sat and val.
  const Color fill = FlatBoxColor(u.sample, cw, ch, false);
  SetDrawRect(left, top, w, h);
  DrawTexture(Textures::FullWhiteTex, fill);
  numDrawBlockCalls += (int)L->blockList.size();
  if (cw >= 5 && ch >= 5) {
    // The seams between the copies: their outlines and shadows, a shade darker.
    const Color seam{fill.r * 0.8f, fill.g * 0.8f, fill.b * 0.8f, 1};
    for (int i = 0; i < W; ++i) {
      // A seam is the last pixel column of a cell, or the first in a mirrored level, matching the
      // gap that DrawFlatBox leaves. Below 5 pixels both do without it.
      double x = ticket.flipH ? left + cw * i : left + cw * (i + 1) - 1;
      SetDrawRect(x, top, 1, h);
      DrawTexture(Textures::FullWhiteTex, seam);
    }
    for (int j = 0; j < H; ++j) {
      SetDrawRect(left, top + ch * (j + 1) - 1, w, 1);
      DrawTexture(Textures::FullWhiteTex, seam);
    }
  }
  Interior in{left, top + h, cw, ch, W, H, ticket.flipH};
  // After the seams, so that an empty cell shows plain floor without lines across it.
  if (u.holes > 0) {
    float hue, sat, val;
    ComputeBlockColor(ticket.block, (float)((ticket.width + ticket.height) / 2 / std::max(1, screenHeight)),
                      ticket.cloneFade, hue, sat, val);
    // In an InfZone the alpha is 0, as such a level has no floor colour of its own.
    const Color floor = HSVToRGBGUI(hue, sat, val, L->InfZone ? 0.0f : 1.0f);
    for (int i = 0; i < W; ++i)
      for (int j = 0; j < H; ++j) {
        if (L->GetBlock(i, j)) continue;
        SetDrawRect(in.CellX(i) - cw / 2, in.CellY(j) - ch / 2, cw, ch);
        DrawTexture(Textures::FullWhiteTex, floor);
      }
  }
  // With neither faces nor movement the picture is complete and the blocks need not be walked.
  if (!u.faces && !u.moving) return;
  for (Block* c : L->blockList) {
    bool face = c->IsPlayer || c->DrawIsPlayer || c->Possessable;
    if (!face && !c->Moving) continue;
    Placement p;
    PlaceBlock(in, c, p);
    if (c->Moving) {
      // A sliding copy, one flat quad where it is now, in its layer of the scene.
      if (p.w < minDrawSize && p.h < minDrawSize) continue;
      // The quad already shows this copy in no particular place, so it is painted over it where it
      // is now. If it has a face, ProcessTicket queues that when it handles the flat ticket.
      DrawTicket t = ChildTicket(ticket, DrawTicketType::BlockBacking, c, p.x, p.y, p.w, p.h);
      t.flipH = c->FlipH != ticket.flipH;
      t.flat = true;
      t.staticWidth = cw;
      t.staticHeight = ch;
      Enqueue(c->Anim == Block::AnimType::BUMP ? qBump : qMove, t);
      continue;
    }
    // A still copy needs just its face, since its body is part of the quad.
    DrawTicket t = ChildTicket(ticket, DrawTicketType::Face, c, p.x, p.y, p.w, p.h);
    t.flipH = c->FlipH != ticket.flipH;
    Enqueue(c->DrawIsPlayer ? qFace : qPossessable, t);
  }
}
