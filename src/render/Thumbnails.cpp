// Portal thumbnails: a small picture of each puzzle, painted by the game from the puzzle's
// own level text the first time its portal is seen, then kept for the whole run. The text
// is read into a private sketch of its levels (the loaded world is not touched) and the
// level the player starts in is painted flat, with boxes showing their interiors a few
// levels deep, in the colours the scene gives them at portal size.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/Util.h"
#include "hub/Hub.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "render/Textures.h"

namespace {

constexpr int thumbnailSize = 96;
constexpr int maxSketchCells = 4096;  // a level larger than this is not sketched
constexpr int maxSketchLevels = 512;

struct SketchCell {
  enum Kind { Empty, Wall, Box } kind = Empty;
  int sub = -1;  // interior level (index into Sketch::levels) of a box
  bool player = false;
  int floor = -1;  // Floor::FloorType, -1 for none
};

struct SketchLevel {
  int width = 0, height = 0;
  float hue = 0, sat = 0, val = 0.5f;  // colour of the level's box
  float startHue = 0, startSat = 0;
  bool colourSet = false;
  std::vector<SketchCell> cells;
  SketchCell* At(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return &cells[(size_t)(x * height + y)];
  }
};

struct Sketch {
  std::vector<SketchLevel> levels;
  std::map<int, int> ids;  // level id of the text -> index
  int playerLevel = -1;
  int firstTopLevel = -1;
};

bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  out = (int)std::clamp(v, -1000000L, 1000000L);
  return true;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseTrue(const std::string& s) { return s == "1" || s == "True"; }

int FloorTypeOf(const std::string& name) {
  using T = Floor::FloorType;
  if (name == "Button") return (int)T::Button;
  if (name == "PlayerButton") return (int)T::PlayerButton;
  if (name == "Portal") return (int)T::LevelPortal;
  if (name == "Info") return (int)T::Info;
  return -1;
}

// Reads what a picture needs and skips anything it does not understand: a thumbnail is
// never worth failing for.
void ReadSketch(const std::string& text, Sketch& sk) {
  std::vector<std::string> lines = Util::SplitLines(text);
  bool body = false;
  std::vector<int> stack;  // open levels by depth
  struct PendingRef {
    int parent, x, y, id;
    bool player;
  };
  std::vector<PendingRef> refs;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '@') continue;
    std::vector<std::string> f = Util::SplitFields(line);
    if (f.empty()) continue;
    if (!body) {
      if (f[0] == "#") body = true;
      continue;
    }
    size_t tabs = 0;
    while (tabs < f[0].size() && f[0][tabs] == '\t') ++tabs;
    std::string kind = f[0].substr(tabs);
    while (stack.size() > tabs) stack.pop_back();
    int parent = stack.empty() ? -1 : stack.back();
    if (kind == "Block" && f.size() >= 17) {
      int x, y, id, w, h;
      float hue, sat, val;
      if (!ParseInt(f[1], x) || !ParseInt(f[2], y) || !ParseInt(f[3], id) || !ParseInt(f[4], w) ||
          !ParseInt(f[5], h) || !ParseFloat(f[6], hue) || !ParseFloat(f[7], sat) || !ParseFloat(f[8], val))
        continue;
      if (w <= 0 || h <= 0 || (long)w * h > maxSketchCells || (int)sk.levels.size() >= maxSketchLevels) continue;
      SketchLevel lv;
      lv.width = w;
      lv.height = h;
      lv.hue = lv.startHue = hue;
      lv.sat = lv.startSat = sat;
      lv.val = val;
      lv.colourSet = true;
      if (ParseTrue(f[10])) {  // filled with walls
        lv.width = lv.height = 1;
      }
      lv.cells.assign((size_t)lv.width * lv.height, SketchCell{});
      if (ParseTrue(f[10])) lv.cells[0].kind = SketchCell::Wall;
      int index = (int)sk.levels.size();
      sk.levels.push_back(std::move(lv));
      sk.ids[id] = index;
      bool player = ParseTrue(f[11]);
      if (parent < 0) {
        if (sk.firstTopLevel < 0) sk.firstTopLevel = index;
      } else if (SketchCell* c = sk.levels[(size_t)parent].At(x, y)) {
        c->kind = SketchCell::Box;
        c->sub = index;
        c->player = player;
        if (player && sk.playerLevel < 0) sk.playerLevel = parent;
      }
      stack.push_back(index);
    } else if (kind == "Wall" && f.size() >= 3 && parent >= 0) {
      int x, y;
      if (!ParseInt(f[1], x) || !ParseInt(f[2], y)) continue;
      if (SketchCell* c = sk.levels[(size_t)parent].At(x, y)) {
        c->kind = SketchCell::Wall;
        c->sub = -1;
        c->player = f.size() >= 4 && ParseTrue(f[3]);
        if (c->player && sk.playerLevel < 0) sk.playerLevel = parent;
      }
    } else if (kind == "Floor" && f.size() >= 4 && parent >= 0) {
      int x, y;
      if (!ParseInt(f[1], x) || !ParseInt(f[2], y)) continue;
      if (SketchCell* c = sk.levels[(size_t)parent].At(x, y)) c->floor = FloorTypeOf(f[3]);
    } else if (kind == "Ref" && f.size() >= 4 && parent >= 0) {
      PendingRef r;
      if (!ParseInt(f[1], r.x) || !ParseInt(f[2], r.y) || !ParseInt(f[3], r.id)) continue;
      r.parent = parent;
      r.player = f.size() >= 11 && ParseTrue(f[10]);
      bool floating = f.size() >= 15 && ParseTrue(f[14]);
      if (!floating) refs.push_back(r);
    }
  }
  for (const PendingRef& r : refs) {
    auto it = sk.ids.find(r.id);
    if (it == sk.ids.end()) continue;
    if (SketchCell* c = sk.levels[(size_t)r.parent].At(r.x, r.y)) {
      c->kind = SketchCell::Box;
      c->sub = it->second;
      c->player = r.player;
      if (r.player && sk.playerLevel < 0) sk.playerLevel = r.parent;
    }
  }
}

// The puzzle's palette, chosen by the colour written in the text as the loader does.
void ApplySketchPalette(Sketch& sk, const std::string& sceneName) {
  if (Hub::palettes.empty()) return;
  int p = Hub::GetScenePalette(sceneName);
  if (p < 0 || p >= (int)Hub::palettes.size()) return;
  const Hub::Palette& pal = Hub::palettes[(size_t)p];
  for (SketchLevel& lv : sk.levels) {
    const Hub::HSV* c = nullptr;
    if (lv.startSat == 0) c = &pal.root;
    else if (lv.startHue == 0.6f) c = &pal.blue;
    else if (lv.startHue == 0.4f) c = &pal.green;
    else if (lv.startHue == 0.1f) c = &pal.orange;
    else if (lv.startHue == 0.9f) c = &pal.player;
    else if (lv.startHue == 0.55f) c = &pal.teal;
    if (c) {
      lv.hue = c->hue;
      lv.sat = c->sat;
      lv.val = c->val;
    }
  }
}

struct Canvas {
  int size;
  std::vector<uint8_t>& px;
  void Fill(double x0, double y0, double x1, double y1, Color c) {
    // c is a half-scale tint on white: the painted colour is twice the tint. Edges snap to
    // whole pixels so that neighbouring cells meet without a seam.
    int ix0 = std::max(0, (int)std::lround(x0)), iy0 = std::max(0, (int)std::lround(y0));
    int ix1 = std::min(size, (int)std::lround(x1)), iy1 = std::min(size, (int)std::lround(y1));
    if (ix1 <= ix0 && x1 > x0 && ix0 < size) ix1 = ix0 + 1;  // a sliver still shows
    if (iy1 <= iy0 && y1 > y0 && iy0 < size) iy1 = iy0 + 1;
    float k = std::clamp(c.a * 2, 0.0f, 1.0f);
    float r = std::clamp(c.r * 2, 0.0f, 1.0f), g = std::clamp(c.g * 2, 0.0f, 1.0f), b = std::clamp(c.b * 2, 0.0f, 1.0f);
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        uint8_t* p = &px[(size_t)(y * size + x) * 4];
        p[0] = (uint8_t)std::lround(p[0] * (1 - k) + 255 * r * k);
        p[1] = (uint8_t)std::lround(p[1] * (1 - k) + 255 * g * k);
        p[2] = (uint8_t)std::lround(p[2] * (1 - k) + 255 * b * k);
      }
  }
};

float Log20(float x) { return std::log(x) / std::log(20.0f); }

// Box and wall colours at a given screen fraction, as the scene computes them.
Color BoxColor(const SketchLevel& lv, float f) {
  float v = lv.val * (0.5f - 0.25f * Log20(f + 0.005f)) * 0.9f;
  return Draw::HSVToRGBGUI(lv.hue, lv.sat, v, 1);
}
Color WallColor(const SketchLevel& lv, float f) {
  float v = lv.val * (0.5f - 0.25f * Log20(f + 0.005f)) * 2;
  return Draw::HSVToRGBGUI(lv.hue, lv.sat, v, 1);
}

// A portal is drawn about a twentieth of the screen high; the picture is lit like one.
constexpr float portalFraction = 0.05f;

void PaintLevel(Canvas& cv, Sketch& sk, int index, double x0, double y0, double w, double h, int depth) {
  SketchLevel& lv = sk.levels[(size_t)index];
  float f = portalFraction * (float)(w / cv.size);
  cv.Fill(x0, y0, x0 + w, y0 + h, BoxColor(lv, f));
  if (w < 2 || depth > 3) return;
  double cw = w / lv.width, ch = h / lv.height;
  float fc = portalFraction * (float)(cw / cv.size);
  Color wall = WallColor(lv, fc);
  for (int i = 0; i < lv.width; ++i)
    for (int j = 0; j < lv.height; ++j) {
      const SketchCell& c = lv.cells[(size_t)(i * lv.height + j)];
      double cx = x0 + cw * i, cy = y0 + ch * (lv.height - 1 - j);
      if (c.floor == (int)Floor::FloorType::Button || c.floor == (int)Floor::FloorType::PlayerButton) {
        double t = std::max(1.0, cw * 0.09);
        Color btn{0.5f, 0.5f, 0.5f, 0.35f};
        cv.Fill(cx + cw * 0.07, cy + ch * 0.07, cx + cw * 0.93, cy + ch * 0.07 + t, btn);
        cv.Fill(cx + cw * 0.07, cy + ch * 0.93 - t, cx + cw * 0.93, cy + ch * 0.93, btn);
        cv.Fill(cx + cw * 0.07, cy + ch * 0.07, cx + cw * 0.07 + t, cy + ch * 0.93, btn);
        cv.Fill(cx + cw * 0.93 - t, cy + ch * 0.07, cx + cw * 0.93, cy + ch * 0.93, btn);
      }
      if (c.kind == SketchCell::Wall) {
        cv.Fill(cx, cy, cx + cw, cy + ch, wall);
      } else if (c.kind == SketchCell::Box && c.sub >= 0) {
        // Shadow, then the box and what it holds.
        double s = std::max(0.5, cw * 0.06);
        cv.Fill(cx + s, cy + s, cx + cw + s, cy + ch + s, Color{0, 0, 0, 0.15f});
        PaintLevel(cv, sk, c.sub, cx, cy, cw, ch, depth + 1);
      }
      if (c.player && cw >= 4) {
        double e = cw * 0.2;
        Color eye{0, 0, 0, 0.45f};
        cv.Fill(cx + cw * 0.25 - e / 2, cy + ch * 0.45 - e / 2, cx + cw * 0.25 + e / 2, cy + ch * 0.45 + e / 2, eye);
        cv.Fill(cx + cw * 0.75 - e / 2, cy + ch * 0.45 - e / 2, cx + cw * 0.75 + e / 2, cy + ch * 0.45 + e / 2, eye);
      }
    }
}

struct ThumbCache {
  std::map<std::string, int> textures;  // scenes outside the puzzle data; -1: none
};
ThumbCache& Cache() {
  static ThumbCache c;
  return c;
}

}  // namespace

bool Draw::RenderThumbnail(const std::string& levelText, const std::string& sceneName, int size,
                           std::vector<uint8_t>& rgba) {
  Sketch sk;
  ReadSketch(levelText, sk);
  int root = sk.playerLevel >= 0 ? sk.playerLevel : sk.firstTopLevel;
  if (root < 0 || size <= 0) return false;
  ApplySketchPalette(sk, sceneName);
  rgba.assign((size_t)size * size * 4, 0);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  Canvas cv{size, rgba};
  // Every level fills its square, as the scene draws it.
  PaintLevel(cv, sk, root, 0, 0, size, size, 0);
  return true;
}

int Draw::PortalThumbnail(const std::string& sceneName) {
  auto pd = Hub::puzzleData.find(sceneName);
  int* slot = pd != Hub::puzzleData.end() ? &pd->second.thumbnail : &Cache().textures[sceneName];
  if (*slot != 0) return *slot;
  if (numPortalTexLoaded >= maxPortalTexLoadsPerRepaint) return 0;
  numPortalTexLoaded += 1;
  std::string text;
  Textures::Image image;
  if (!sceneName.empty() && Files::ReadResource("levels/" + sceneName, text) &&
      RenderThumbnail(text, sceneName, thumbnailSize, image.rgba)) {
    image.width = image.height = thumbnailSize;
    *slot = Textures::AddImage(image, true);
  }
  if (*slot <= 0) *slot = -1;  // remembered as missing: a plain square from now on
  return *slot;
}

void Draw::ClearThumbnailCache() {
  Cache().textures.clear();
  for (auto& [name, data] : Hub::puzzleData) data.thumbnail = 0;
}
