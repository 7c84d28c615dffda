// The scene-pass overlays of break mode and the gallery, and the gallery's pictures.

#include <algorithm>
#include <cmath>

#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "extras/Break.h"
#include "extras/Gallery.h"
#include "platform/Files.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/PauseMenu.h"

namespace {

// Sets the draw rectangle itself and leaves it covering the whole screen, so anything drawn
// afterwards must set its own.
void PaintScreen(Color tint) {
  Draw::SetDrawRect(0, 0, Draw::screenWidth, Draw::screenHeight);
  Draw::DrawTexture(Textures::FullWhiteTex, tint);
}

}  // namespace

std::vector<int> Draw::GalleryTex;

// The gallery's pictures are our own puzzles, painted by the thumbnail renderer from their
// level texts; one per picture slot, made on first use.
const char* const Draw::galleryPuzzles[13] = {
    "first_puzzle", "hungry_box", "packing", "two_doors", "box_in_box", "second_puzzle", "far_away",
    "twin_corners", "mirror_door", "step_inside", "inward", "way_out", "body_double"};

// The cache entry has three states: 0 means not tried yet, a positive number is the texture, and
// -1 records a failed attempt, so a missing or unpaintable level is not read again every frame.
// Callers never see the -1; they get 0 for it, as they do for an index outside 0 to 12.
int Draw::GalleryPicture(int index) {
  if (index < 0 || index >= 13) return 0;
  if (GalleryTex.size() != 13) GalleryTex.assign(13, 0);
  int& tex = GalleryTex[(size_t)index];
  if (tex == 0) {
    std::string text;
    Textures::Image image;
    const int size = 400;  // drawn 0.7 of the shorter screen side high: painted near that size
    if (Files::ReadResource(std::string("levels/") + galleryPuzzles[index], text) &&
        RenderThumbnail(text, galleryPuzzles[index], size, image.rgba)) {
      image.width = image.height = size;
      tex = Textures::AddImage(image, true);
    }
    if (tex <= 0) tex = -1;  // no such puzzle: the caption stands alone
  }
  return tex > 0 ? tex : 0;
}

// Paints in layers: the break blocks once the transition is half done, then the black fade, then
// the player, then the pause dimming. The queue is drained before each later layer so that the
// layer lands on top of what was queued. Only the depth of root is used.
void Draw::DrawBreakOverlay(const DrawTicket& root) {
  double m = std::min(screenWidth, screenHeight);
  double u = Break::blockSize * m;
  double cx = screenWidth / 2.0, cy = screenHeight / 2.0;
  float tr = Break::transitionT;
  if (tr >= 0.5f) {
    for (const Break::BreakBlock& b : Break::breakBlocks) {
      if (!b.visible) continue;
      // Block positions are in grid units relative to the camera, which sits at the middle of the
      // screen. One unit is blockSize times the shorter screen side, so the grid stays square in
      // any window shape.
      double x = u * (b.x - Break::camX) + cx, y = u * (b.y - Break::camY) + cy;
      double w = u * b.w, h = u * b.h;
      if (b.floor) {
        DrawTicket t;
        t.type = DrawTicketType::LevelPortal;
        t.floor = b.floor;
        t.x = x;
        t.y = y;
        t.width = t.staticWidth = w;
        t.height = t.staticHeight = h;
        t.depth = root.depth;
        Enqueue(qStill, t);
      } else if (b.block) {
        DrawTicket t = BackingTicket(b.block, x, y, w, h, false, root.depth);
        ClampTicketSelfBounds(t);
        Enqueue(qStill, t);
      }
    }
    Drain();
  }

  // The fade is fullest between 0.48 and 0.52, which covers the moment at 0.5 when the blocks
  // first appear. At 0.24 and again at 0.76 the input to SmoothStep is 0.5. Outside 0 to 1 there
  // is no fade.
  float F = 0;
  if (tr >= 0 && tr < 0.48f)
    F = Util::SmoothStep(tr / 0.48f);
  else if (tr >= 0.48f && tr <= 0.52f)
    F = 1;
  else if (tr > 0.52f && tr <= 1)
    F = 1 - Util::SmoothStep((tr - 0.52f) / 0.48f);
  if (F > 0) PaintScreen(Color{0, 0, 0, 0.5f * F});

  Block* p = Break::player;
  // A player block without a level of its own is replaced by the exit block of the level around
  // it; that may be null, hence the second check.
  if (p && !p->SubLevel && p->OuterLevel) p = p->OuterLevel->GetExitBlock();
  if (p) {
    // The player glides from its stored start rectangle at 0 to its place in the break grid at 1,
    // drawn after the fade so that it stays bright throughout.
    float g = Util::SmoothStep(tr);
    double k = Break::bigMode ? 2 : 1;
    double tw = u * Break::playerW * k, th = u * Break::playerH * k;
    double tx = cx + u * (Break::playerX - Break::camX), ty = cy + u * (Break::playerY - Break::camY);
    DrawTicket t = BackingTicket(p, Util::LerpDouble(Break::blockXFrom, tx, g), Util::LerpDouble(Break::blockYFrom, ty, g),
                                 Util::LerpDouble(Break::blockWFrom, tw, g), Util::LerpDouble(Break::blockHFrom, th, g),
                                 false, root.depth);
    ClampTicketSelfBounds(t);
    Enqueue(qStill, t);
    Drain();
  }
  if (World::State == World::WS::Paused) PaintScreen(Color{0, 0, 0, 0.2f});
}

void Draw::DrawGalleryOverlay(const Focus& focus) {
  double m = std::min(screenWidth, screenHeight);
  double sh = screenHeight;
  double colX = focus.x + 2.25 * focus.width;
  double base = focus.y - 0.05 * focus.height;
  int fontSize = PauseMenuFontSize();
  // Two neighbours on either side are drawn as well, because they can be on screen while the
  // column scrolls.
  for (int k = -2; k <= 2; ++k) {
    int at = Gallery::index + k;
    if (at < 0 || at >= Gallery::numImages) continue;
    const Gallery::Image& img = Gallery::images[(size_t)at];
    // Entries are one screen height apart. Just after a step down index is one higher and
    // indexOffset is about -1, so the old entry has k = -1 and is still drawn at base; as the
    // offset eases to 0 it moves up and the new one takes its place.
    double c = base - (Gallery::indexOffset - k) * sh;
    int tex = GalleryPicture(img.index);
    if (tex) {
      const Textures::Region* r = Textures::Find(tex);
      double ih = 0.7 * m;
      double iw = r && r->height > 0 ? ih * r->width / r->height : ih;
      SetDrawRect(colX - iw / 2, c - ih / 2, iw, ih);
      DrawTexture(tex, neutralColor);
    }
    if (tex) {
      // The caption box starts at the picture's lower edge, and for an entry at rest its height
      // makes it end exactly at the bottom of the screen.
      SetDrawRect(colX - m / 2, c + 0.35 * m, m, sh - (0.35 * m + base));
    } else {
      // A caption alone stands where its picture would be, not below an empty frame.
      SetDrawRect(colX - m / 2, c - 0.35 * m, m, 0.7 * m);
    }
    DrawText(_(img.description), Color{1, 1, 1, 1}, TextAnchor::MiddleCenter, fontSize, SquareFont::Main);
  }
  double a = 0.07 * m;
  // The arrows drift between 0.075 and 0.09 of the shorter side from the middle, and each is
  // hidden when there is no entry in its direction.
  double off = Util::Lerp(0.075f, 0.09f, Util::QuadOscillate((float)Time::time * 0.5f)) * m;
  double ax = colX + 0.4 * screenWidth - a / 2;
  if (Gallery::index > 0) {
    SetDrawRect(ax, sh / 2 - off - a / 2, a, a);
    DrawTexture(Textures::UpArrow, neutralColor);
  }
  if (Gallery::index < Gallery::numImages - 1) {
    SetDrawRect(ax, sh / 2 + off - a / 2, a, a);
    DrawTexture(Textures::DownArrow, neutralColor);
  }
}
