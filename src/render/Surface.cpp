// The draw surface: the destination rectangle, textured rectangles cropped by the clamp,
// text, lines, and the clip helpers of the scene's tickets.

#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/Platform.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/Prefs.h"

Draw::Rect Draw::drawRect;
Draw::Rect Draw::sourceRect{0, 0, 1, 1};
const Draw::Rect Draw::sourceRectFull{0, 0, 1, 1};
bool Draw::clamp = false;
Draw::Rect Draw::clampRect;
Draw::TextStyle Draw::textguiStyle;
bool Draw::textguiStyleCreated = false;
int Draw::screenWidth = 0, Draw::screenHeight = 0;
int Draw::numDrawTextureCalls = 0;

void Draw::ReadScreenSize() {
  screenWidth = Platform::ScreenWidth();
  screenHeight = Platform::ScreenHeight();
}

void Draw::CreateTextStyle() {
  textguiStyle = TextStyle{};
  textguiStyle.font = SquareFont::Main;
  textguiStyle.fontSize = 20;
  textguiStyle.bold = true;
  textguiStyleCreated = true;
}

// Truncation toward zero into 32 bits. Values beyond the range saturate and NaN becomes 0,
// so a runaway coordinate gives a rectangle far off the screen rather than undefined maths.
static int64_t Trunc32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return (int64_t)(int32_t)v;
}

// An edge a hair below a whole pixel is that pixel. Cells are placed by their centres in
// single precision, so the edge two neighbours share can come out as 195.99998 on one side
// and 196.00002 on the other; truncated as they are, that leaves a one-pixel seam across a
// level at some window sizes.
static int64_t EdgePixel(double v) {
  if (!(std::fabs(v) < 2147483647.0)) return Trunc32(v);
  // Truncated, then moved to the neighbour a hair away (no library rounding: this runs
  // for every rectangle of a repaint).
  int64_t t = (int64_t)v;
  double f = v - (double)t;
  if (f > 1 - 1e-3) t += 1;
  else if (f < -(1 - 1e-3)) t -= 1;
  return Trunc32((double)t);
}

void Draw::SetDrawRect(double x, double y, double width, double height) {
  int64_t left = EdgePixel(x), top = EdgePixel(y);
  int64_t right = EdgePixel(x + width), bottom = EdgePixel(y + height);
  drawRect = {(float)left, (float)top, (float)(right - left), (float)(bottom - top)};
}

void Draw::SetDrawRectBounds(double x, double y, double x2, double y2) {
  SetDrawRect(std::fmin(x, x2), std::fmin(y, y2), std::fabs(x2 - x), std::fabs(y2 - y));
}

bool Draw::RectOnScreen(double xCenter, double yCenter, double width, double height) {
  return xCenter + width / 2 > 0 && xCenter - width / 2 < screenWidth && yCenter - height / 2 < screenHeight &&
         yCenter + height / 2 > 0;
}

bool Draw::DrawRectOnScreen() {
  return drawRect.x < screenWidth && drawRect.xMax() > 0 && drawRect.y < screenHeight && drawRect.yMax() > 0;
}

// Hands one rectangle to the platform, mapping the texture's normalized source rectangle
// into its place in the atlas page.
static void Paint(int texture, const Draw::Rect& dst, const Draw::Rect& src, Color color, float rotation = 0,
                  float pivotX = 0, float pivotY = 0) {
  PlatformQuad q;
  q.image = texture;
  q.x = dst.x;
  q.y = dst.y;
  q.w = dst.width;
  q.h = dst.height;
  float u0 = src.x, v0 = src.y, u1 = src.x + src.width, v1 = src.y + src.height;
  if (const Textures::Region* r = Textures::Find(texture)) {
    q.texture = r->page;
    float du = r->u1 - r->u0, dv = r->v1 - r->v0;
    q.u0 = r->u0 + u0 * du;
    q.u1 = r->u0 + u1 * du;
    q.v0 = r->v0 + v0 * dv;
    q.v1 = r->v0 + v1 * dv;
  } else {
    // An unknown texture is passed on as it is; the platform paints nothing for it.
    q.texture = 0;
    q.u0 = u0;
    q.u1 = u1;
    q.v0 = v0;
    q.v1 = v1;
  }
  q.r = color.r;
  q.g = color.g;
  q.b = color.b;
  q.a = color.a;
  q.rotation = rotation;
  q.pivotX = pivotX;
  q.pivotY = pivotY;
  Platform::DrawQuad(q);
}

void Draw::DrawTexture(int texture, Color color) {
  if (!DrawRectOnScreen()) return;
  numDrawTextureCalls += 1;
  if (!clamp) {
    Paint(texture, drawRect, sourceRect, color);
    return;
  }
  const Rect& c = clampRect;
  if (c.y > c.yMax() || c.x > c.xMax()) return;  // an emptied clamp hides everything
  if (!(drawRect.yMax() > c.y && drawRect.xMax() > c.x && c.xMax() > drawRect.x && c.yMax() > drawRect.y)) return;

  Rect old = drawRect;
  float left = std::fmax(old.x, c.x), top = std::fmax(old.y, c.y);
  float right = std::fmin(old.xMax(), c.xMax()), bottom = std::fmin(old.yMax(), c.yMax());
  drawRect = {left, top, right - left, bottom - top};
  // The texture's v grows upward: the bottom of the cropped rectangle sets v.
  float u = (left - old.x) / old.width;
  float v = 1 - (bottom - old.y) / old.height;
  sourceRect = {u, v, (right - old.x) / old.width - u, 1 - (top - old.y) / old.height - v};
  Paint(texture, drawRect, sourceRect, color);
  sourceRect = sourceRectFull;
  drawRect = old;
}

std::string Draw::textLanguage;

void Draw::DrawText(const std::string& text, Color color, TextAnchor alignment, int fontSize, SquareFont font) {
  if (!textguiStyleCreated) CreateTextStyle();
  textguiStyle.textColor = color;
  textguiStyle.alignment = alignment;
  textguiStyle.fontSize = fontSize;
  textguiStyle.font = font == SquareFont::FixedWidth ? SquareFont::FixedWidth : SquareFont::Main;
  textguiStyle.bold = false;

  PlatformText t;
  t.text = text;
  t.x = drawRect.x;
  t.y = drawRect.y;
  t.w = drawRect.width;
  t.h = drawRect.height;
  t.size = (float)textguiStyle.fontSize;
  t.monospace = textguiStyle.font == SquareFont::FixedWidth;
  t.bold = textguiStyle.bold;
  t.wrap = textguiStyle.wordWrap;
  t.anchor = (PlatformTextAnchor)(int)textguiStyle.alignment;
  t.r = color.r;
  t.g = color.g;
  t.b = color.b;
  t.a = color.a;
  t.language = textLanguage.empty() ? Prefs::Language : textLanguage;
  Platform::DrawText(t);
  if (voidDrawn) KeepVoidFromText(text, t.size, t.wrap);
}

void Draw::DrawLine(Vector2 start, Vector2 end, float width, Color color) {
  Vector2 d{end.x - start.x, end.y - start.y};
  float angle = std::atan(d.y / d.x) * 57.29578f;
  if (d.x < 0) angle += 180;
  if (!(angle == angle)) angle = 0;  // a line of no length has no direction
  float length = std::sqrt(d.x * d.x + d.y * d.y);
  SetDrawRect(start.x, start.y - (double)(Trunc32(width) / 2), length, width);
  Paint(Textures::FullWhiteTex, drawRect, sourceRect, color, angle, start.x, start.y);
}

void Draw::DrawLine(float x1, float y1, float x2, float y2, float width, Color color) {
  DrawLine(Vector2{x1, y1}, Vector2{x2, y2}, width, color);
}

void Draw::EnableClamp(float x, float y, float width, float height) {
  clamp = true;
  float left = std::floor(x), top = std::floor(y);
  float right = std::floor(x + width), bottom = std::floor(y + height);
  clampRect = {left, top, right - left, bottom - top};
}

void Draw::EnableTicketClamp(const DrawTicket& t) {
  if (t.clamp) EnableClamp((float)t.clampX, (float)t.clampY, (float)t.clampWidth, (float)t.clampHeight);
  else DisableClamp();
}

void Draw::EnableClampAndStack(float x, float y, float width, float height) {
  if (!clamp) {
    EnableClamp(x, y, width, height);
    return;
  }
  float left = std::fmax(clampRect.x, x), top = std::fmax(clampRect.y, y);
  float right = std::fmin(clampRect.xMax(), x + width), bottom = std::fmin(clampRect.yMax(), y + height);
  clampRect = {left, top, right - left, bottom - top};
}

void Draw::EnableClampAndStackTicket(const DrawTicket& t) {
  if (t.clamp) EnableClampAndStack((float)t.clampX, (float)t.clampY, (float)t.clampWidth, (float)t.clampHeight);
}

void Draw::DisableClamp() { clamp = false; }

void Draw::ClampTicket(DrawTicket& t, double centerX, double centerY, double width, double height) {
  t.clamp = true;
  t.clampX = centerX - width / 2;
  t.clampY = centerY - height / 2;
  t.clampWidth = width;
  t.clampHeight = height;
}

void Draw::ClampTicketSelfBounds(DrawTicket& t) { ClampTicket(t, t.x, t.y, t.width, t.height); }

void Draw::StackClampTicket(DrawTicket& t, double centerX, double centerY, double width, double height) {
  if (!t.clamp) {
    ClampTicket(t, centerX, centerY, width, height);
    return;
  }
  double x = std::fmax(t.clampX, centerX - width / 2);
  double y = std::fmax(t.clampY, centerY - height / 2);
  t.clampWidth = std::fmin(t.clampX + t.clampWidth, centerX + width / 2) - x;
  t.clampHeight = std::fmin(t.clampY + t.clampHeight, centerY + height / 2) - y;
  t.clampX = x;
  t.clampY = y;
}

void Draw::ClampTicketMinMax(DrawTicket& t, double xMin, double yMin, double xMax, double yMax) {
  t.clamp = true;
  t.clampX = xMin;
  t.clampY = yMin;
  t.clampWidth = xMax - xMin;
  t.clampHeight = yMax - yMin;
}
