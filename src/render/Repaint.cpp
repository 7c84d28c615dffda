// A whole repaint, drawn from scratch in painter's order: background, void, the scene pass
// (the focus level, the levels around it and everything inside), menus, fades and the
// touch buttons. The scene pass walks outward from the focus level to a few enclosing
// levels and starts the recursive drawing on the outermost one.

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "editor/Editor.h"
#include "extras/Break.h"
#include "hub/FastTravel.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/Hint.h"
#include "ui/Notice.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

// Paints one frame as a strict sequence of calls, so a later call covers an earlier one.
// DrawEverything is the entry: it rotates the void lists, clears the screen and hands the scene to
// DrawBlocks. DrawBlocks takes a focus, lets ComputeNumLevelsUp choose how far to walk out, queues
// one root ticket and drains it completely before the overlays. Previews, the travelling block and
// the clone fade go through the same Enqueue and Drain pair, so they share the ticket budget that
// DrawBlocks resets at its start.
int Draw::numLevelsUp = 3;
bool Draw::firstRepaintDone = false;
bool World::RenderedFirstFrame = false;

static void PaintScreen(Color tint) {
  Draw::SetDrawRect(0, 0, Draw::screenWidth, Draw::screenHeight);
  Draw::DrawTexture(Textures::FullWhiteTex, tint);
}

void Draw::DrawEverything() {
  ReadScreenSize();
  // What was gathered in voidKeepOutNext since the last call becomes current, and the emptied list
  // gathers for the next call. Readers of voidKeepOut therefore see entries that are one repaint
  // old.
  voidKeepOut.swap(voidKeepOutNext);
  voidKeepOutNext.clear();
  voidDrawn = false;
  // Leaves before the two first-frame flags at the end are set, so a repaint during initialization
  // does not count as the first one.
  if (World::State == World::WS::Initializing) return;
  if (!textguiStyleCreated) CreateTextStyle();
  PaintScreen(blackColor);

  // The same 0.5 threshold hides the root ticket in DrawBlocks, so void and levels vanish in the
  // same frame.
  bool breakPastHalf = World::State == World::WS::Break && Break::transitionT > 0.5f;
  if (!breakPastHalf) {
    bool flatStyle = (DrawStyle != DS::NORMAL && DrawStyle != DS::QUICK_ANIM) && UseGridOrTUIDrawStyle();
    if (!flatStyle && !PauseMenu::InBreakMenu() && !PauseMenu::InShowMenu() &&
        !(receptionPerformanceHack && CameraMode != CM::Title))
      DrawVoid();
  }

  // Both conditions are needed: an empty world without an error message still goes to DrawBlocks,
  // which copes with having no focus block.
  if (World::levels.empty() && !World::levelLoadError.empty()) {
    DrawLoadError();
  } else {
    DrawBlocks();
    Hint::DrawOverlay();
    Editor::DrawOverlay();
  }

  if (World::State == World::WS::Paused) {
    DrawPauseMenu();
    bool languageMenu = PauseMenu::Menu == PauseMenu::M::LanguageStartup;
    bool titleNothingWon = CameraMode == CM::Title && SaveFile::NumWon(SaveFile::Current) == 0;
    if (!languageMenu && !titleNothingWon && World::currentLevelName != "custom_level") DrawNumWon();
  }

  float fade = 0;
  // Quitting darkens up to alpha 0.5 when the timer reaches its length. Otherwise the start-up
  // fade runs down from 0.55: at half of initFadeLength it is 0.275, and once the timer reaches
  // the full length it is zero or less and nothing is painted.
  if (World::QuitFadeOut)
    fade = World::QuitFadeOutT / World::QuitFadeOutLength * 0.5f;
  else
    fade = (1 - World::PostInitializingT / World::initFadeLength) * 0.5f * 1.1f;
  // Replaces whichever fade was computed above instead of adding to it.
  if (World::PostCreditsFading || World::PostCreditsFadeT > 0) fade = World::PostCreditsFadeT * 0.5f;
  if (fade > 0) PaintScreen(Color{0, 0, 0, fade});

  DrawButtons();
  Notice::Draw();

  if (!World::RenderedFirstFrame) {
    // Asks the text renderer for the language's glyphs once, out of sight.
    SetDrawRect(0, screenHeight, screenWidth, 0.05 * screenHeight);
    DrawText(Prefs::Language, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter, (int)(0.05 * screenHeight),
             SquareFont::Main);
  }
  World::RenderedFirstFrame = true;
  firstRepaintDone = true;
}

// The world is empty because the hub failed to load: say so, in the player's language,
// with the loader's own (English) message under it.
void Draw::DrawLoadError() {
  // Text sizes follow the shorter side, so they suit upright and wide screens alike. At 1920 by
  // 1080 the title gets 54 pixels and the message 32.
  double m = std::min(screenWidth, screenHeight);
  SetDrawRect(0.1 * screenWidth, 0.3 * screenHeight, 0.8 * screenWidth, 0.1 * screenHeight);
  DrawText(_("Error_HubLoad"), Color{1, 1, 1, 1}, TextAnchor::MiddleCenter, (int)(0.05 * m), SquareFont::Main);
  SetDrawRect(0.1 * screenWidth, 0.42 * screenHeight, 0.8 * screenWidth, 0.2 * screenHeight);
  DrawText(World::levelLoadError, Color{1, 0.75f, 0.7f, 1}, TextAnchor::UpperCenter, (int)(0.03 * m),
           SquareFont::FixedWidth);
  SetDrawRect(0.1 * screenWidth, 0.7 * screenHeight, 0.8 * screenWidth, 0.1 * screenHeight);
  DrawText(_("Error_HubLoadHint"), Color{1, 1, 1, 0.7f}, TextAnchor::MiddleCenter, (int)(0.03 * m),
           SquareFont::Main);
}

// The tests run from general to special and a later one overrides an earlier one, so their order
// matters. In "1by1_stack" the result is 10 while playing, but 0 while paused, because the last
// test no longer applies.
static void ComputeNumLevelsUp() {
  using WS = World::WS;
  const std::string& name = World::currentLevelName;
  Draw::numLevelsUp = 3;
  Block* p = World::FindPlayerBlock();
  if (World::InHub() && p && p->OuterLevel &&
      (p->OuterLevel->hubAreaName == "Area_Reception" || p->OuterLevel->hubAreaName == "Area_MultiInfinite"))
    Draw::numLevelsUp = 4;
  bool busy = World::State == WS::Paused || World::State == WS::Credits ||
              (Draw::CameraMode == Draw::CM::Title && Draw::TitleT < 0.5f);
  // QUICK_ANIM is exempt here and keeps its outer levels while paused or in the credits.
  if (busy && Draw::DrawStyle != Draw::DS::QUICK_ANIM) Draw::numLevelsUp = 0;
  if (World::State == WS::FastTravel || World::State == WS::Gallery) Draw::numLevelsUp = 0;
  if ((name == "rescue" || name == "zoom_out_anim" || name == "zoom_in_anim") && World::State != WS::Paused)
    Draw::numLevelsUp = 4;
  if (name == "1by1_stack" && World::State == WS::Playing) Draw::numLevelsUp = 10;
}

namespace {
// x and y are the centre, not a corner, as in the tickets.
struct Rect4 {
  double x, y, w, h;
};

// The part of the screen beyond the outermost drawn level on the side a preview leads to.
bool PreviewRegion(const Draw::InfExitPreview& pv, const Rect4& outer, bool viewFlip, double& x0, double& y0,
                   double& x1, double& y1) {
  double sw = Draw::screenWidth, sh = Draw::screenHeight;
  double left = outer.x - outer.w / 2, right = outer.x + outer.w / 2;
  double top = outer.y - outer.h / 2, bottom = outer.y + outer.h / 2;
  x0 = 0;
  y0 = 0;
  x1 = sw;
  y1 = sh;
  // The vertical direction is tested first, so dx counts only when dy is neither 1 nor -1. With
  // the outer level centred at 540 and 800 high on a screen of 1080, dy == -1 gives the strip from
  // 940 to 1080. If the level reaches past the screen edge the strip comes out empty, which the
  // caller checks before dimming it.
  if (pv.dy == -1) {
    y0 = bottom;
  } else if (pv.dy == 1) {
    y1 = top;
  } else {
    // In a mirrored view an exit to the right leads off the left side of the picture.
    int dx = viewFlip ? -pv.dx : pv.dx;
    if (dx == -1)
      x1 = left;
    else if (dx == 1)
      x0 = right;
    else
      return false;
  }
  return true;
}
}  // namespace

void Draw::DrawBlocks() {
  numDrawBlockCalls = 0;
  numDrawTextureCalls = 0;
  numPortalTexLoaded = 0;
  numTicketsThisRepaint = 0;
  numCellVisitsThisRepaint = 0;
  using WS = World::WS;
  if (World::State == WS::Paused && PauseMenu::Menu == PauseMenu::M::LanguageStartup &&
      !World::LanguageStartupAnim)
    return;
  if ((DrawStyle == DS::TUI || DrawStyle == DS::TUI_COLOR) && UseGridOrTUIDrawStyle()) {
    DrawTUI();
    return;
  }
  // Must come before the first drain, because ProcessTicket skips cells and blocks by the limits
  // set here.
  SetDrawLimits();
  ComputeNumLevelsUp();

  if (DrawStyle == DS::GRID && UseGridOrTUIDrawStyle()) {
    DrawGridStyle();
    if (World::State == WS::Paused) PaintScreen(Color{0, 0, 0, 0.32f});
    return;
  }

  Focus focus;
  ComputeFocus(focus);
  if (!focus.block) return;

  // Outward walk: from the focus level to the levels that hold it.
  Block* b = focus.block;
  double x = focus.x, y = focus.y, w = focus.width, h = focus.height;
  bool flip = focus.flipH;
  // The focus level is depth 0 and each step outward subtracts one. After three steps the root has
  // depth -3, and counting up again while drawing brings the focus back to 0 and the blocks inside
  // it to 1.
  int depth = 0;
  Block* passed[16];
  int numPassed = 0;
  Block* player = World::FindPlayerBlock();
  const bool secondHalf = SecondHalfOfGlide();
  // The bound of 16 protects the passed array, whatever numLevelsUp is set to.
  for (int s = 0; s < numLevelsUp && s < 16; ++s) {
    Level* L = b->OuterLevel;
    if (!L) break;
    if (World::EndZoom && b->SubLevel && b->SubLevel->hubAreaName == "Area_Intro") break;
    passed[numPassed++] = b;
    // From here x, y, w and h describe L, while b is still the block inside it until it is set to
    // next below.
    GoOutOneLevel(b, x, y, w, h, flip);
    depth -= 1;
    Block* exit = L->GetExitBlock();
    Block* next = nullptr;
    // Keeps the first copy found in the walk and ignores later ones. The ticket is taken with the
    // rectangle of the current step, so the copy lies exactly over the place where L is drawn.
    auto cloneFrom = [&](Block* e) {
      if (focus.hasCloneFade) return;
      focus.hasCloneFade = true;
      focus.cloneFadeTicket = BackingTicket(e, x, y, w, h, flip, depth);
      focus.cloneFadeTicket.cloneFade = true;
    };
    // A block that has just entered a copy of this level, not its main one, is seen
    // through that copy until the glide is half done.
    for (int i = 0; i < numPassed; ++i) {
      Block* pb = passed[i];
      // passed[i] was left at step i, so at step s the level L lies s - i entries along its list.
      // At s = 2 the block passed first is asked for entry 2 and the one passed last for entry 0.
      int idx = s - i;
      if (!pb->hasJustEnteredArray || idx < 0 || idx >= (int)pb->justEnteredArray.size()) continue;
      Block* e = pb->justEnteredArray[(size_t)idx];
      if (e && e->SubLevel == L && e != exit) {
        next = secondHalf ? exit : e;
        cloneFrom(e);
      }
    }
    // When no passed block decides, the player's own list is asked. Its entry 0 is skipped: entry
    // 1 is compared with the level just outside the focus.
    if (!next && World::AnyBlockMoving && CameraMovedThisTurn && !Prefs::InstantZoom && player &&
        player->hasJustEnteredArray && s + 1 < (int)player->justEnteredArray.size()) {
      Block* e = player->justEnteredArray[(size_t)(s + 1)];
      if (e && e->SubLevel == L && e != exit) {
        next = secondHalf ? exit : e;
        cloneFrom(e);
      }
    }
    if (!next) next = exit;
    if (!next) break;
    b = next;
  }
  const Rect4 outer{x, y, w, h};

  bool cloneActive = focus.hasCloneFade &&
                     (World::AnyBlockMoving || (CameraMode == CM::Title && !SaveFile::IsEmpty(SaveFile::Current))) &&
                     World::State == WS::Playing && !Prefs::InstantZoom;
  float glide = CameraMode == CM::Title ? TitleT : CameraGlideFraction();

  // Previews wait until the clone fade is past its middle, since before that the walk may lead
  // through the copy and not the exit.
  bool previews = World::State != WS::Paused && World::State != WS::Credits && !(cloneActive && glide < 0.5f) &&
                  DrawStyle != DS::QUICK_ANIM;
  if (previews) {
    for (const InfExitPreview& pv : infExitPreviews) {
      if (pv.exitBlocks.empty() || !pv.exitBlocks[0]) continue;
      // Each preview walks out again from the focus on its own variables. The blocks listed in
      // exitBlocks set the route, and once the list is used up the walk follows the ordinary exit
      // blocks. A mismatch is logged but does not stop it.
      double px = focus.x, py = focus.y, pw = focus.width, ph = focus.height;
      bool pflip = focus.flipH;
      int pdepth = 0;
      Block* pb = pv.exitBlocks[0];
      for (int s = 0; s < numLevelsUp; ++s) {
        Level* L = pb->OuterLevel;
        if (!L) break;
        GoOutOneLevel(pb, px, py, pw, ph, pflip);
        pdepth -= 1;
        Block* next;
        if ((size_t)s + 1 < pv.exitBlocks.size()) {
          next = pv.exitBlocks[(size_t)s + 1];
          if (!next || next->SubLevel != L)
            Log::Warning("Inf exit preview outward traversal SubLevels didn't match. This should not happen.");
        } else {
          next = L->GetExitBlock();
        }
        if (!next) break;
        pb = next;
      }
      double x0, y0, x1, y1;
      if (!PreviewRegion(pv, outer, focus.flipH, x0, y0, x1, y1)) continue;
      DrawTicket t = BackingTicket(pb, px, py, pw, ph, pflip, pdepth);
      ClampTicketMinMax(t, x0, y0, x1, y1);
      Enqueue(qStill, t);
      // Drained now so that the preview is finished before the dimming quad goes over it.
      Drain();
      if (x1 > x0 && y1 > y0) {
        SetDrawRect(x0, y0, x1 - x0, y1 - y0);
        DrawTexture(Textures::FullWhiteTex, Color{0, 0, 0, 0.2f});
      }
    }
  }

  bool breakHides = (World::State == WS::Break || PauseMenu::InBreakMenu()) && Break::transitionT > 0.5f;
  DrawTicket root = BackingTicket(b, x, y, w, h, flip, depth);
  bool showHides = (World::State == WS::Show && showTransitionT > 0.5f) || PauseMenu::InShowMenu();
  if (!breakHides && !showHides) {
    if (World::State == WS::Paused || World::State == WS::Credits || World::State == WS::Break)
      ClampTicketSelfBounds(root);
    Enqueue(qStill, root);
    Drain();
  }

  if (World::State == WS::Gallery) DrawGalleryOverlay(focus);
  ShowDraw();
  if (World::State == WS::FastTravel) DrawFastTravelOverlay(focus, root);
  if (World::State == WS::Break || PauseMenu::InBreakMenu()) DrawBreakOverlay(root);
  if (focus.titleAlpha > 0) DrawTitleOverlay(focus);
  if (World::State == WS::Playing) {
    float f = World::currentLevelName == "static_focus_block" ? 0.6f : focusFractNormal;
    if (DrawStyle == DS::QUICK_ANIM) f = focusFractQuickAnim;
    DrawControlsText(focus.x, focus.y, focus.width, focus.height, f * std::min(screenWidth, screenHeight));
  }

  if (cloneActive) {
    // F rises to 1, holds and falls again: 0.5 at c = 0.225, 1 from 0.45 to 0.55, and 0.5 again at
    // 0.775. The black quad thus peaks at alpha 0.5 around the moment when the walk switches from
    // the copy to the exit.
    float c = glide, F = 0;
    if (c < 0)
      F = 0;
    else if (c < 0.45f)
      F = c / 0.45f;
    else if (c < 0.55f)
      F = 1;
    else if (c < 1)
      F = 1 - (c - 0.55f) / 0.45f;
    PaintScreen(Color{0, 0, 0, 0.5f * F});
    Enqueue(qStill, focus.cloneFadeTicket);
    Drain();
  }

  if (DrawStyle == DS::QUICK_ANIM && World::State == WS::Paused) PaintScreen(Color{0, 0, 0, 0.32f});
}

void Draw::DrawGridStyle() {
  std::vector<Level*> levels = ComputeTUILevels();
  int n = (int)levels.size();
  if (n == 0) return;
  double cx0 = 0, cy0 = 0, aw = 0, ah = 0;
  FlatStyleArea(0.95, cx0, cy0, aw, ah);
  int bestC = 1;
  double best = -1;
  // Tries every column count and keeps the one with the largest square cell; on a tie the smaller
  // count stays. Seven levels in 1600 by 900 give 300 pixels with 3 columns, 400 with 4 and 320
  // with 5, so 4 columns in 2 rows win.
  for (int c = 1; c <= n; ++c) {
    int r = (n + c - 1) / c;
    double size = std::min(aw / c, ah / r);
    if (size > best) {
      best = size;
      bestC = c;
    }
  }
  int cols = bestC, rows = (n + cols - 1) / cols;
  double left = cx0 - cols * best / 2, top = cy0 - rows * best / 2;
  for (int k = 0; k < n; ++k) {
    Block* exit = levels[(size_t)k]->GetExitBlock();
    // A level without an exit block leaves its place in the grid empty; the others do not move up.
    if (!exit) continue;
    double cx = left + best * (k % cols + 0.5), cy = top + best * (k / cols + 0.5);
    DrawTicket t = BackingTicket(exit, cx, cy, 0.8 * best, 0.8 * best, false, 0);
    ClampTicketSelfBounds(t);
    Enqueue(qStill, t);
    Drain();
  }
}

void Draw::DrawFastTravelOverlay(const Focus& focus, const DrawTicket& root) {
  Block* p = World::FindPlayerBlock();
  if (!p || !p->SubLevel) return;
  double m = std::min(screenWidth, screenHeight);
  float M = Util::SmoothStep(FastTravel::moveT);
  double s = 0.07 * m;
  // One quarter of the width left over is the middle of the left margin when the focus is centred:
  // (1920 - 1080) * 0.25 = 210. The starting values were stored by ProcessTicket while the root
  // ticket was drained, so this overlay has to come after that.
  double x = Util::LerpDouble(FastTravel::blockXFrom, (screenWidth - focus.width) * 0.25, M);
  double y = Util::LerpDouble(FastTravel::blockYFrom, screenHeight / 2.0, M);
  double w = Util::LerpDouble(FastTravel::blockWFrom, s, M), h = Util::LerpDouble(FastTravel::blockHFrom, s, M);
  // The root's depth is normally 0 in this state. At depth 1 ProcessTicket would take the player
  // for the one inside the scene and return without drawing it.
  DrawTicket t = BackingTicket(p, x, y, w, h, false, root.depth);
  ClampTicketSelfBounds(t);
  Enqueue(qStill, t);
  Drain();
  // Arrows to the stations above and below bob beside the travelling block.
  double a = Util::LerpDouble(h, 1.15 * h, Util::QuadOscillate((float)Time::time * 0.5f));
  if (FastTravel::upIndex >= 0) {
    SetDrawRect(x - 0.35 * w, y - a - 0.35 * h, 0.7 * w, 0.7 * h);
    DrawTexture(Textures::UpArrow, neutralColor);
  }
  if (FastTravel::downIndex >= 0) {
    SetDrawRect(x - 0.35 * w, y + a - 0.35 * h, 0.7 * w, 0.7 * h);
    DrawTexture(Textures::DownArrow, neutralColor);
  }
}
