// TEMPORARY: a stand-in for the draw surface until the window backend's surface lands on
// main. It follows the surface's rules (truncated rectangles, software clip that crops the
// texture coordinates) so the scene can be drawn and tested meanwhile. Deleted at the merge.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Platform.h"
#include "render/Draw.h"
#include "render/SurfaceShim.h"

// Draws textured quads and text through the platform layer, working from shared static state. A
// caller sets drawRect, perhaps a clip, then calls DrawTexture or DrawText, so the rectangle set
// last is the one that applies. A clip lives either in clampRect or in a DrawTicket, and the
// ticket functions carry it from one to the other; both hold a top-left corner and a size, and
// stacking means intersecting. The Textures half creates the ids that DrawTexture takes, so
// Textures::Init must run before those names are used.
Draw::Rect Draw::drawRect;
Draw::Rect Draw::sourceRect{0, 0, 1, 1};
const Draw::Rect Draw::sourceRectFull{0, 0, 1, 1};
bool Draw::clamp = false;
Draw::Rect Draw::clampRect;
int Draw::screenWidth = 0, Draw::screenHeight = 0;
int Draw::numDrawTextureCalls = 0;
bool Draw::textguiStyleCreated = false;

void Draw::CreateTextStyle() { textguiStyleCreated = true; }

void Draw::Init() {
  ReadScreenSize();
  Textures::Init();
  InitVoid();
  ShowInit();
}

// Until this has run both sizes are 0, and DrawRectOnScreen turns away a rectangle whose left or
// top edge is at 0 or beyond.
void Draw::ReadScreenSize() {
  screenWidth = Platform::ScreenWidth();
  screenHeight = Platform::ScreenHeight();
}

// Truncates both edges, not the size, so neighbours that share an edge meet without a gap. With x
// 10.6 and width 5.6 the edges 10.6 and 16.2 become 10 and 16, width 6; a neighbour starting at
// 16.2 also starts at 16.
void Draw::SetDrawRect(double x, double y, double width, double height) {
  int left = (int)x, top = (int)y;
  drawRect.x = (float)left;
  drawRect.y = (float)top;
  drawRect.width = (float)((int)(x + width) - left);
  drawRect.height = (float)((int)(y + height) - top);
}

// Takes two opposite corners in either order.
void Draw::SetDrawRectBounds(double x, double y, double x2, double y2) {
  SetDrawRect(std::min(x, x2), std::min(y, y2), std::fabs(x2 - x), std::fabs(y2 - y));
}

// Takes a centre and size, unlike drawRect. The comparisons are strict, so a rectangle that only
// touches the screen's edge counts as off it.
bool Draw::RectOnScreen(double xCenter, double yCenter, double width, double height) {
  return xCenter + width / 2 > 0 && xCenter - width / 2 < screenWidth && yCenter - height / 2 < screenHeight &&
         yCenter + height / 2 > 0;
}

bool Draw::DrawRectOnScreen() {
  return drawRect.x < screenWidth && drawRect.x + drawRect.width > 0 && drawRect.y < screenHeight &&
         drawRect.y + drawRect.height > 0;
}

static void PaintQuad(int texture, const Draw::Rect& r, const Draw::Rect& s, Color c) {
  PlatformQuad q;
  q.texture = texture;
  q.x = r.x;
  q.y = r.y;
  q.w = r.width;
  q.h = r.height;
  q.u0 = s.x;
  q.v0 = s.y;
  q.u1 = s.x + s.width;
  q.v1 = s.y + s.height;
  q.r = c.r;
  q.g = c.g;
  q.b = c.b;
  q.a = c.a;
  Platform::DrawQuad(q);
}

// Only draws that pass the screen test are counted, including those the clip then rejects. With a
// clip on, the quad is cut down to the overlap and its texture coordinates are cut in proportion.
void Draw::DrawTexture(int texture, Color color) {
  if (!DrawRectOnScreen()) return;
  numDrawTextureCalls += 1;
  if (!clamp) {
    PaintQuad(texture, drawRect, sourceRect, color);
    return;
  }
  float cl = clampRect.x, ct = clampRect.y, cr = clampRect.x + clampRect.width, cb = clampRect.y + clampRect.height;
  // Stacking clips that don't overlap gives a negative size: 0 to 10 with 20 to 30 becomes left
  // 20, width -10. Such a clip hides everything.
  if (ct > cb || cl > cr) return;
  float L = drawRect.x, T = drawRect.y, W = drawRect.width, H = drawRect.height;
  if (!(T + H > ct && L + W > cl && cr > L && cb > T)) return;
  Rect old = drawRect;
  float nl = std::max(L, cl), nt = std::max(T, ct), nr = std::min(L + W, cr), nb = std::min(T + H, cb);
  drawRect = {nl, nt, nr - nl, nb - nt};
  float u = (nl - L) / W;
  // v runs upward while y runs down, hence the 1 minus. With T 0, H 100 and a clip from 0 to 25,
  // nb is 25, so v starts at 0.75 with height 0.25: the top quarter of the picture.
  float v = 1 - (nb - T) / H;
  sourceRect = {u, v, (nr - L) / W - u, 1 - (nt - T) / H - v};
  PaintQuad(texture, drawRect, sourceRect, color);
  // The crop belongs to this one draw. The caller's drawRect comes back as it was, so it can be
  // drawn with again.
  sourceRect = sourceRectFull;
  drawRect = old;
}

void Draw::DrawText(const std::string& text, Color color, TextAnchor alignment, int fontSize,
                    SquareFont font) {
  PlatformText t;
  t.text = text;
  t.x = drawRect.x;
  t.y = drawRect.y;
  t.w = drawRect.width;
  t.h = drawRect.height;
  t.size = (float)fontSize;
  t.monospace = font == SquareFont::FixedWidth;
  // Cast by number, so TextAnchor and PlatformTextAnchor must list their values in the same order.
  t.anchor = (PlatformTextAnchor)(int)alignment;
  t.r = color.r;
  t.g = color.g;
  t.b = color.b;
  t.a = color.a;
  Platform::DrawText(t);
}

void Draw::EnableClamp(float x, float y, float width, float height) {
  clamp = true;
  // Floors the edges, not the size, so clips that share an edge still share it after rounding.
  float l = std::floor(x), t = std::floor(y), r = std::floor(x + width), b = std::floor(y + height);
  clampRect = {l, t, r - l, b - t};
}

// A ticket without a clip switches off the one in force, while EnableClampAndStackTicket leaves it
// alone.
void Draw::EnableTicketClamp(const DrawTicket& ticket) {
  if (ticket.clamp)
    EnableClamp((float)ticket.clampX, (float)ticket.clampY, (float)ticket.clampWidth, (float)ticket.clampHeight);
  else
    DisableClamp();
}

void Draw::EnableClampAndStack(float x, float y, float width, float height) {
  if (!clamp) {
    EnableClamp(x, y, width, height);
    return;
  }
  // The larger of the near edges and the smaller of the far edges give the overlap. The size may
  // come out negative, which DrawTexture relies on to draw nothing.
  float l = std::max(clampRect.x, x), t = std::max(clampRect.y, y);
  float r = std::min(clampRect.x + clampRect.width, x + width), b = std::min(clampRect.y + clampRect.height, y + height);
  clampRect = {l, t, r - l, b - t};
}

void Draw::EnableClampAndStackTicket(const DrawTicket& ticket) {
  if (ticket.clamp)
    EnableClampAndStack((float)ticket.clampX, (float)ticket.clampY, (float)ticket.clampWidth,
                        (float)ticket.clampHeight);
}

// clampRect keeps its old numbers; they don't matter while clamp is false.
void Draw::DisableClamp() { clamp = false; }

// Replaces the ticket's clip, turning a centre into a corner: centre 50 with width 20 gives clampX
// 40.
void Draw::ClampTicket(DrawTicket& ticket, double centerX, double centerY, double width, double height) {
  ticket.clamp = true;
  ticket.clampX = centerX - width / 2;
  ticket.clampY = centerY - height / 2;
  ticket.clampWidth = width;
  ticket.clampHeight = height;
}

void Draw::ClampTicketSelfBounds(DrawTicket& ticket) {
  ClampTicket(ticket, ticket.x, ticket.y, ticket.width, ticket.height);
}

void Draw::StackClampTicket(DrawTicket& ticket, double centerX, double centerY, double width, double height) {
  if (!ticket.clamp) {
    ClampTicket(ticket, centerX, centerY, width, height);
    return;
  }
  // Worked out in locals because the far edges still need the ticket's old corner and size. A clip
  // from 0 to 10 stacked with centre 20, width 10 gives nx 15 and nw -5, an empty clip.
  double nx = std::max(ticket.clampX, centerX - width / 2);
  double ny = std::max(ticket.clampY, centerY - height / 2);
  double nw = std::min(ticket.clampX + ticket.clampWidth, centerX + width / 2) - nx;
  double nh = std::min(ticket.clampY + ticket.clampHeight, centerY + height / 2) - ny;
  ticket.clampX = nx;
  ticket.clampY = ny;
  ticket.clampWidth = nw;
  ticket.clampHeight = nh;
}

void Draw::ClampTicketMinMax(DrawTicket& ticket, double xMin, double yMin, double xMax, double yMax) {
  ticket.clamp = true;
  ticket.clampX = xMin;
  ticket.clampY = yMin;
  ticket.clampWidth = xMax - xMin;
  ticket.clampHeight = yMax - yMin;
}

// Distinct plain textures so the headless recording can tell the scene's pictures apart.
int Textures::FullWhiteTex, Textures::CenterGradientTex;
int Textures::QuickAnimBlockTex, Textures::QuickAnimButtonTex, Textures::QuickAnimPlayerButtonTex;
std::array<int, 48> Textures::WallTiles, Textures::WallTilesFlip;
std::vector<int> Textures::WallBig, Textures::WallBigFlip;
int Textures::InfParticleTex, Textures::InfParticleOutlineTex;
int Textures::EyeOpen, Textures::EyeOpenSmall, Textures::EyeClosed, Textures::EyeClosedSmall, Textures::PossessEye,
    Textures::PossessEyeSmall;
int Textures::FrownyMouth, Textures::FrownyMouthFlip, Textures::FlatMouth, Textures::FlatMouthFlip,
    Textures::OpenMouth, Textures::OpenMouthFlip;
int Textures::VMouth, Textures::VMouthFlip, Textures::MehMouth, Textures::MehMouthFlip, Textures::SmileMouth,
    Textures::SmileMouthFlip;
int Textures::SquareMouth, Textures::SquareMouthFlip;
int Textures::Order, Textures::Shed, Textures::InnerPush;
int Textures::PlayerButtonOnlyEyesTex, Textures::PlayerButtonOnlyEyesSmallTex, Textures::InfoFloorTex,
    Textures::SmileFloorTex;
int Textures::UpArrow, Textures::DownArrow, Textures::LeftArrow, Textures::RightArrow, Textures::BackArrow;
int Textures::CheckedTex, Textures::UncheckedTex;
bool Textures::initialized = false;

int Textures::AddImage(const Image& image, bool smooth) {
  return Platform::CreateTexture(image.width, image.height, image.rgba.data(), smooth);
}

void Textures::Init() {
  // Repeated calls keep the existing ids instead of creating a second set of textures.
  if (initialized) return;
  initialized = true;
  static const uint8_t white[4] = {255, 255, 255, 255};
  auto make = [] { return Platform::CreateTexture(1, 1, white, false); };
  for (int* t : {&FullWhiteTex, &CenterGradientTex, &QuickAnimBlockTex, &QuickAnimButtonTex,
                 &QuickAnimPlayerButtonTex, &InfParticleTex, &InfParticleOutlineTex, &EyeOpen, &EyeOpenSmall,
                 &EyeClosed, &EyeClosedSmall, &PossessEye, &PossessEyeSmall, &FrownyMouth, &FrownyMouthFlip,
                 &FlatMouth, &FlatMouthFlip, &OpenMouth, &OpenMouthFlip, &VMouth, &VMouthFlip, &MehMouth,
                 &MehMouthFlip, &SmileMouth, &SmileMouthFlip, &SquareMouth, &SquareMouthFlip, &Order, &Shed,
                 &InnerPush, &PlayerButtonOnlyEyesTex, &PlayerButtonOnlyEyesSmallTex, &InfoFloorTex,
                 &SmileFloorTex, &UpArrow, &DownArrow, &LeftArrow, &RightArrow, &BackArrow, &CheckedTex,
                 &UncheckedTex})
    *t = make();
  for (auto& t : WallTiles) t = make();
  for (auto& t : WallTilesFlip) t = make();
  WallBig.resize(64);
  WallBigFlip.resize(64);
  for (auto& t : WallBig) t = make();
  for (auto& t : WallBigFlip) t = make();
}
