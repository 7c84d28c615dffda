// The pictures of the menus and control hints: the title art, the control icons of the hints
// (arrow keys, WASD, enter and space, stick, d-pad, mouse wheel) and the button icons of
// every pad style. Like the other pictures they are white shapes whose alpha is the
// coverage of a distance function; letters come from a small stroke font of our own.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "input/Controls.h"
#include "platform/Platform.h"
#include "render/DistanceShapes.h"
#include "render/Textures.h"

int Textures::LeftStick = 0, Textures::ArrowKeys = 0, Textures::WASD = 0, Textures::EnterSpace = 0,
    Textures::MouseZoom = 0, Textures::Dpad = 0, Textures::TitleTex = 0;

namespace {

using namespace shapes;

float Ring(float d, float t) { return std::fabs(d + t / 2) - t / 2; }
float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float b) { return std::max(a, -b); }
float Triangle(P p, P a, P b, P c) {
  const P v[3] = {a, b, c};
  float d = 1e9f;
  bool inside = true;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    P s = v[i], e = v[(i + 1) % 3];
    d = std::min(d, Capsule(p, s, e, 0));
    float cross = (e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x);
    float sg = cross >= 0 ? 1.f : -1.f;
    if (sign == 0) sign = sg;
    else if (sg != sign) inside = false;
  }
  return inside ? -d : d;
}

// ---------------------------------------------------------------------------------------
// A stroke font: each glyph a few polylines in a unit box (x right, y down).

using Line = std::vector<P>;
using Glyph = std::vector<Line>;

const Glyph* GlyphOf(char c) {
  static const std::vector<std::pair<char, Glyph>> font = {
      {'A', {{{0, 1}, {0.5f, 0}, {1, 1}}, {{0.2f, 0.62f}, {0.8f, 0.62f}}}},
      {'B', {{{0, 0}, {0, 1}},
             {{0, 0}, {0.62f, 0}, {0.85f, 0.12f}, {0.85f, 0.38f}, {0.62f, 0.5f}, {0, 0.5f}},
             {{0.62f, 0.5f}, {0.92f, 0.62f}, {0.92f, 0.88f}, {0.68f, 1}, {0, 1}}}},
      {'C', {{{0.95f, 0.15f}, {0.72f, 0}, {0.3f, 0}, {0, 0.25f}, {0, 0.75f}, {0.3f, 1}, {0.72f, 1}, {0.95f, 0.85f}}}},
      {'D', {{{0, 0}, {0, 1}, {0.55f, 1}, {0.92f, 0.72f}, {0.92f, 0.28f}, {0.55f, 0}, {0, 0}}}},
      {'E', {{{0.9f, 0}, {0, 0}, {0, 1}, {0.9f, 1}}, {{0, 0.5f}, {0.7f, 0.5f}}}},
      {'F', {{{0.9f, 0}, {0, 0}, {0, 1}}, {{0, 0.5f}, {0.7f, 0.5f}}}},
      {'H', {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{0, 0.5f}, {1, 0.5f}}}},
      {'I', {{{0.5f, 0}, {0.5f, 1}}, {{0.2f, 0}, {0.8f, 0}}, {{0.2f, 1}, {0.8f, 1}}}},
      {'L', {{{0, 0}, {0, 1}, {0.85f, 1}}}},
      {'M', {{{0, 1}, {0, 0}, {0.5f, 0.55f}, {1, 0}, {1, 1}}}},
      {'N', {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}}},
      {'O', {{{0.3f, 0}, {0.7f, 0}, {1, 0.3f}, {1, 0.7f}, {0.7f, 1}, {0.3f, 1}, {0, 0.7f}, {0, 0.3f}, {0.3f, 0}}}},
      {'P', {{{0, 1}, {0, 0}, {0.7f, 0}, {0.95f, 0.15f}, {0.95f, 0.4f}, {0.7f, 0.55f}, {0, 0.55f}}}},
      {'R', {{{0, 1}, {0, 0}, {0.7f, 0}, {0.95f, 0.15f}, {0.95f, 0.4f}, {0.7f, 0.55f}, {0, 0.55f}},
             {{0.5f, 0.55f}, {0.95f, 1}}}},
      {'S', {{{0.95f, 0.12f}, {0.75f, 0}, {0.25f, 0}, {0.02f, 0.15f}, {0.02f, 0.36f}, {0.25f, 0.5f}, {0.75f, 0.5f},
              {0.98f, 0.64f}, {0.98f, 0.85f}, {0.75f, 1}, {0.25f, 1}, {0.02f, 0.88f}}}},
      {'T', {{{0, 0}, {1, 0}}, {{0.5f, 0}, {0.5f, 1}}}},
      {'U', {{{0, 0}, {0, 0.75f}, {0.25f, 1}, {0.75f, 1}, {1, 0.75f}, {1, 0}}}},
      {'V', {{{0, 0}, {0.5f, 1}, {1, 0}}}},
      {'W', {{{0, 0}, {0.22f, 1}, {0.5f, 0.3f}, {0.78f, 1}, {1, 0}}}},
      {'X', {{{0, 0}, {1, 1}}, {{1, 0}, {0, 1}}}},
      {'Y', {{{0, 0}, {0.5f, 0.5f}, {1, 0}}, {{0.5f, 0.5f}, {0.5f, 1}}}},
      {'Z', {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},
      {'1', {{{0.25f, 0.2f}, {0.55f, 0}, {0.55f, 1}}, {{0.25f, 1}, {0.85f, 1}}}},
      {'2', {{{0.05f, 0.2f}, {0.3f, 0}, {0.7f, 0}, {0.95f, 0.2f}, {0.95f, 0.4f}, {0.05f, 1}, {0.95f, 1}}}},
      {'3', {{{0.05f, 0.1f}, {0.3f, 0}, {0.7f, 0}, {0.95f, 0.15f}, {0.95f, 0.35f}, {0.7f, 0.5f}, {0.35f, 0.5f}},
             {{0.7f, 0.5f}, {0.95f, 0.65f}, {0.95f, 0.85f}, {0.7f, 1}, {0.3f, 1}, {0.05f, 0.9f}}}},
      {'+', {{{0.5f, 0.1f}, {0.5f, 0.9f}}, {{0.1f, 0.5f}, {0.9f, 0.5f}}}},
      {'-', {{{0.1f, 0.5f}, {0.9f, 0.5f}}}},
  };
  for (const auto& [ch, g] : font)
    if (ch == c) return &g;
  return nullptr;
}

// Distance to a word written with its centre at c, letters `h` high, strokes of radius r.
float Word(P p, const std::string& text, P c, float h, float r) {
  const float w = 0.58f * h, gap = 0.3f * h;
  const float total = (float)text.size() * w + (float)(text.size() - 1) * gap;
  float x0 = c.x - total / 2, y0 = c.y - h / 2;
  float d = 1e9f;
  for (size_t i = 0; i < text.size(); ++i) {
    float gx = x0 + (float)i * (w + gap);
    // Only the letter whose box is near the point matters.
    if (p.x < gx - 2 * r - h * 0.1f || p.x > gx + w + 2 * r + h * 0.1f) continue;
    const Glyph* g = GlyphOf(text[i]);
    if (!g) continue;
    for (const Line& line : *g)
      for (size_t k = 1; k < line.size(); ++k)
        d = std::min(d, Capsule(p, {gx + line[k - 1].x * w, y0 + line[k - 1].y * h},
                                {gx + line[k].x * w, y0 + line[k].y * h}, r));
  }
  return d;
}

// ---------------------------------------------------------------------------------------

using Shape = std::function<float(P)>;

// A white picture whose alpha is the coverage of the shape; coordinates in pixels.
int MakeTexture(int w, int h, const Shape& shape, bool smooth = true) {
  Textures::Image img;
  img.width = w;
  img.height = h;
  if (Platform::RendersPixels()) {
    img.rgba.assign((size_t)w * (size_t)h * 4, 255);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float d = shape(P{(float)x + 0.5f, (float)y + 0.5f});
        float a = std::clamp(0.5f - d, 0.f, 1.f);
        img.rgba[((size_t)y * (size_t)w + (size_t)x) * 4 + 3] = (uint8_t)std::lround(a * 255);
      }
  }
  return Textures::AddImage(img, smooth);
}

// A square icon drawn in unit coordinates.
int Icon(const Shape& unitShape, int size = 128) {
  float s = (float)size;
  return MakeTexture(size, size, [=](P p) { return unitShape(P{p.x / s, p.y / s}) * s; });
}

// A key cap: a rounded outline with something inside.
float KeyCap(P p, P c, float hx, float hy, float t) { return Ring(RoundBox(p, c, hx, hy, 0.05f), t); }

float ArrowHead(P p, P c, float size, int dir) {  // 0 up, 1 down, 2 left, 3 right
  float s = size;
  switch (dir) {
    case 0: return Triangle(p, {c.x, c.y - s}, {c.x - s, c.y + s * 0.7f}, {c.x + s, c.y + s * 0.7f});
    case 1: return Triangle(p, {c.x, c.y + s}, {c.x - s, c.y - s * 0.7f}, {c.x + s, c.y - s * 0.7f});
    case 2: return Triangle(p, {c.x - s, c.y}, {c.x + s * 0.7f, c.y - s}, {c.x + s * 0.7f, c.y + s});
    default: return Triangle(p, {c.x + s, c.y}, {c.x - s * 0.7f, c.y - s}, {c.x - s * 0.7f, c.y + s});
  }
}

// Four keys in an inverted T, each with its mark.
float KeyCross(P p, const std::function<float(P, P, int)>& mark) {
  const P centres[4] = {{0.5f, 0.3f}, {0.5f, 0.72f}, {0.18f, 0.72f}, {0.82f, 0.72f}};
  float d = 1e9f;
  for (int i = 0; i < 4; ++i) {
    d = Union(d, KeyCap(p, centres[i], 0.145f, 0.17f, 0.035f));
    d = Union(d, mark(p, centres[i], i));
  }
  return d;
}

float DpadShape(P p, int filled) {
  // A plus of two rounded bars; with a direction given, that arm is filled solid and the
  // rest drawn in outline, so the picture still reads at the size of a menu row.
  float arm1 = RoundBox(p, {0.5f, 0.5f}, 0.16f, 0.44f, 0.06f);
  float arm2 = RoundBox(p, {0.5f, 0.5f}, 0.44f, 0.16f, 0.06f);
  float cross = Union(arm1, arm2);
  const P tips[4] = {{0.5f, 0.22f}, {0.5f, 0.78f}, {0.22f, 0.5f}, {0.78f, 0.5f}};
  if (filled < 0) {
    float d = Ring(cross, 0.06f);
    for (int i = 0; i < 4; ++i) d = Union(d, ArrowHead(p, tips[i], 0.07f, i));
    return d;
  }
  float d = Ring(cross, 0.09f);
  const P c = tips[filled];
  float arm = RoundBox(p, {0.5f + (c.x - 0.5f) * 1.05f, 0.5f + (c.y - 0.5f) * 1.05f}, 0.16f, 0.16f, 0.05f);
  return Union(d, std::max(arm, cross));
}

// A round face button with a letter or a symbol.
int FaceButton(const std::function<float(P)>& inner) {
  return Icon([=](P p) { return Union(Ring(Circle(p, {0.5f, 0.5f}, 0.44f), 0.06f), inner(p)); });
}
int LetterButton(const std::string& letters) {
  return FaceButton([=](P p) { return Word(p, letters, {0.5f, 0.5f}, 0.4f, 0.045f); });
}
// A shoulder or trigger: a wide rounded shape with letters.
int ShoulderButton(const std::string& letters, bool trigger) {
  return Icon([=](P p) {
    float outline = trigger ? Ring(RoundBox(p, {0.5f, 0.52f}, 0.36f, 0.4f, 0.18f), 0.06f)
                            : Ring(RoundBox(p, {0.5f, 0.5f}, 0.44f, 0.26f, 0.12f), 0.06f);
    float h = letters.size() > 1 ? 0.3f : 0.36f;
    return Union(outline, Word(p, letters, {0.5f, 0.5f}, h, 0.04f));
  });
}
int StickPress(const std::string& letters) {
  return Icon([=](P p) {
    return Union(Ring(Circle(p, {0.5f, 0.5f}, 0.44f), 0.05f),
                 Union(Ring(Circle(p, {0.5f, 0.5f}, 0.3f), 0.04f), Word(p, letters, {0.5f, 0.5f}, 0.24f, 0.035f)));
  });
}
// Small buttons in the middle of a pad.
int MenuButton(int kind) {  // 0 three lines, 1 two squares, 2 plus, 3 minus
  return Icon([=](P p) {
    float outline = Ring(RoundBox(p, {0.5f, 0.5f}, 0.4f, 0.3f, 0.14f), 0.055f);
    float inner = 1e9f;
    if (kind == 0)
      for (int i = 0; i < 3; ++i) inner = Union(inner, Capsule(p, {0.34f, 0.38f + 0.12f * i}, {0.66f, 0.38f + 0.12f * i}, 0.03f));
    else if (kind == 1)
      inner = Union(Ring(RoundBox(p, {0.42f, 0.45f}, 0.11f, 0.09f, 0.02f), 0.035f),
                    Ring(RoundBox(p, {0.58f, 0.56f}, 0.11f, 0.09f, 0.02f), 0.035f));
    else
      inner = Word(p, kind == 2 ? "+" : "-", {0.5f, 0.5f}, 0.34f, 0.045f);
    return Union(outline, inner);
  });
}

std::vector<Controls::ControlIconEntry> Set(std::initializer_list<std::pair<const char*, int>> list) {
  std::vector<Controls::ControlIconEntry> out;
  for (auto& [name, tex] : list) out.push_back({name, tex});
  return out;
}

}  // namespace

void Textures::InitMenuTextures() {
  LeftStick = Icon([](P p) {
    return Union(Ring(Circle(p, {0.5f, 0.5f}, 0.44f), 0.05f), Circle(p, {0.5f, 0.5f}, 0.22f));
  });
  Dpad = Icon([](P p) { return DpadShape(p, -1); });
  ArrowKeys = Icon([](P p) {
    return KeyCross(p, [](P q, P c, int i) { return ArrowHead(q, c, 0.075f, i); });
  });
  WASD = Icon([](P p) {
    static const char* letters[4] = {"W", "S", "A", "D"};
    return KeyCross(p, [](P q, P c, int i) { return Word(q, letters[i], c, 0.19f, 0.026f); });
  });
  EnterSpace = Icon([](P p) {
    // The return key with its bent arrow above a long space bar.
    float enter = KeyCap(p, {0.5f, 0.32f}, 0.3f, 0.2f, 0.035f);
    float bend = Union(Capsule(p, {0.64f, 0.22f}, {0.64f, 0.38f}, 0.025f), Capsule(p, {0.64f, 0.38f}, {0.4f, 0.38f}, 0.025f));
    float head = ArrowHead(p, {0.38f, 0.38f}, 0.06f, 2);
    float space = KeyCap(p, {0.5f, 0.76f}, 0.44f, 0.12f, 0.035f);
    return Union(Union(enter, bend), Union(head, space));
  });
  MouseZoom = Icon([](P p) {
    float body = Ring(RoundBox(p, {0.5f, 0.56f}, 0.25f, 0.36f, 0.22f), 0.045f);
    float split = Capsule(p, {0.5f, 0.2f}, {0.5f, 0.46f}, 0.02f);
    float wheel = RoundBox(p, {0.5f, 0.33f}, 0.045f, 0.08f, 0.04f);
    float up = ArrowHead(p, {0.5f, 0.12f}, 0.05f, 0), down = ArrowHead(p, {0.5f, 0.56f}, 0.04f, 1);
    return Union(Union(body, Subtract(split, wheel - 0.02f)), Union(wheel, Union(up, down)));
  });

  // The title: "NESTB", the world's own box as the O, then "X". The picture is laid over
  // the title camera's focus square, which takes the middle right of the picture.
  {
    const int w = 1000, h = 400;
    TitleTex = MakeTexture(w, h, [](P p) {
      // The focus square spans x 640 .. 845 and y 160 .. 368 of the picture.
      const float letterH = 140, r = 12, space = 34;
      const float wordW = 5 * 0.58f * letterH + 4 * 0.3f * letterH;
      float d = Word(p, "NESTB", {640 - space - wordW / 2, 264}, letterH, r);
      d = Union(d, Word(p, "X", {845 + space + 0.29f * letterH, 264}, letterH, r));
      return d;
    });
  }

  // Pad buttons by style, under the names the bindings read as.
  int dpad[4];
  for (int i = 0; i < 4; ++i) dpad[i] = Icon([i](P p) { return DpadShape(p, i); });
  int a = LetterButton("A"), b = LetterButton("B"), x = LetterButton("X"), y = LetterButton("Y");
  int cross = FaceButton([](P p) {
    return Union(Capsule(p, {0.33f, 0.33f}, {0.67f, 0.67f}, 0.045f), Capsule(p, {0.67f, 0.33f}, {0.33f, 0.67f}, 0.045f));
  });
  int circle = FaceButton([](P p) { return Ring(Circle(p, {0.5f, 0.5f}, 0.2f), 0.07f); });
  int square = FaceButton([](P p) { return Ring(RoundBox(p, {0.5f, 0.5f}, 0.18f, 0.18f, 0.02f), 0.07f); });
  int triangle = FaceButton([](P p) {
    return std::fabs(Triangle(p, {0.5f, 0.28f}, {0.29f, 0.64f}, {0.71f, 0.64f}) + 0.035f) - 0.035f;
  });
  int lb = ShoulderButton("LB", false), rb = ShoulderButton("RB", false);
  int lt = ShoulderButton("LT", true), rt = ShoulderButton("RT", true);
  int l1 = ShoulderButton("L1", false), r1 = ShoulderButton("R1", false);
  int l2 = ShoulderButton("L2", true), r2 = ShoulderButton("R2", true);
  int l = ShoulderButton("L", false), r = ShoulderButton("R", false);
  int zl = ShoulderButton("ZL", true), zr = ShoulderButton("ZR", true);
  int ls = StickPress("LS"), rs = StickPress("RS"), l3 = StickPress("L3"), r3 = StickPress("R3");
  int menu = MenuButton(0), view = MenuButton(1), plus = MenuButton(2), minus = MenuButton(3);
  auto dpads = [&](std::vector<Controls::ControlIconEntry> v) {
    const char* names[4] = {"D-Pad/Up", "D-Pad/Down", "D-Pad/Left", "D-Pad/Right"};
    for (int i = 0; i < 4; ++i) v.push_back({names[i], dpad[i]});
    v.push_back({"Left Stick", LeftStick});
    return v;
  };
  Controls::XboxControls = dpads(Set({{"A", a}, {"B", b}, {"X", x}, {"Y", y}, {"LB", lb}, {"RB", rb}, {"LT", lt},
                                      {"RT", rt}, {"LS", ls}, {"RS", rs}, {"Menu", menu}, {"View", view}}));
  Controls::PSControls = dpads(Set({{"Cross", cross}, {"Circle", circle}, {"Square", square}, {"Triangle", triangle},
                                    {"L1", l1}, {"R1", r1}, {"L2", l2}, {"R2", r2}, {"L3", l3}, {"R3", r3},
                                    {"Options", menu}, {"Share", view}}));
  Controls::SwitchControls = dpads(Set({{"A", a}, {"B", b}, {"X", x}, {"Y", y}, {"L", l}, {"R", r}, {"ZL", zl},
                                        {"ZR", zr}, {"LS", ls}, {"RS", rs}, {"+", plus}, {"-", minus}}));
  // The keyboard shows its bindings as text; only the keys of the hints have pictures.
  int esc = Icon([](P p) { return Union(KeyCap(p, {0.5f, 0.5f}, 0.4f, 0.3f, 0.05f), Word(p, "ESC", {0.5f, 0.5f}, 0.2f, 0.03f)); });
  int del = Icon([](P p) { return Union(KeyCap(p, {0.5f, 0.5f}, 0.4f, 0.3f, 0.05f), Word(p, "DEL", {0.5f, 0.5f}, 0.2f, 0.03f)); });
  Controls::KeyboardControls = Set({{"Escape", esc}, {"Delete", del}});
}
