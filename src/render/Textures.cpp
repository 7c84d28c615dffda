// The game's pictures, drawn from distance functions: each pixel's coverage comes from
// its distance to the shape's edge, which gives clean anti-aliased edges at any size
// without supersampling. Everything is packed into a few atlas pages with a margin of
// repeated edge pixels around each picture, so filtering and the smaller mipmap levels
// never bleed one picture into the next.

#include "render/Textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "core/Log.h"
#include "core/Util.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "render/DistanceShapes.h"

int Textures::FullWhiteTex = 0, Textures::CenterGradientTex = 0;
int Textures::QuickAnimBlockTex = 0, Textures::QuickAnimButtonTex = 0, Textures::QuickAnimPlayerButtonTex = 0;
std::array<int, 48> Textures::WallTiles{}, Textures::WallTilesFlip{};
std::vector<int> Textures::WallBig, Textures::WallBigFlip;
int Textures::InfParticleTex = 0, Textures::InfParticleOutlineTex = 0;
int Textures::EyeOpen = 0, Textures::EyeOpenSmall = 0, Textures::EyeClosed = 0, Textures::EyeClosedSmall = 0,
    Textures::PossessEye = 0, Textures::PossessEyeSmall = 0;
int Textures::FrownyMouth = 0, Textures::FrownyMouthFlip = 0, Textures::FlatMouth = 0, Textures::FlatMouthFlip = 0,
    Textures::OpenMouth = 0, Textures::OpenMouthFlip = 0;
int Textures::VMouth = 0, Textures::VMouthFlip = 0, Textures::MehMouth = 0, Textures::MehMouthFlip = 0,
    Textures::SmileMouth = 0, Textures::SmileMouthFlip = 0;
int Textures::SquareMouth = 0, Textures::SquareMouthFlip = 0;
int Textures::Order = 0, Textures::Shed = 0, Textures::InnerPush = 0;
int Textures::AttemptPush = 0, Textures::AttemptEnter = 0, Textures::AttemptEat = 0, Textures::AttemptPossess = 0;
int Textures::PlayerButtonOnlyEyesTex = 0, Textures::PlayerButtonOnlyEyesSmallTex = 0, Textures::InfoFloorTex = 0,
    Textures::SmileFloorTex = 0;
int Textures::UpArrow = 0, Textures::DownArrow = 0, Textures::LeftArrow = 0, Textures::RightArrow = 0,
    Textures::BackArrow = 0;
int Textures::CheckedTex = 0, Textures::UncheckedTex = 0;
int Textures::UndoTex = 0, Textures::UndoPressTex = 0, Textures::RedoTex = 0, Textures::RedoPressTex = 0;
int Textures::ResetTex = 0, Textures::ResetPressTex = 0, Textures::LeaveTex = 0, Textures::LeavePressTex = 0;
int Textures::OkTex = 0, Textures::OkPressTex = 0;
bool Textures::initialized = false;

namespace {

std::vector<Textures::Region> regions(1);  // id 0 is "none"

// ---------------------------------------------------------------------------------------
// Distance functions. Coordinates are in picture units: (0, 0) top-left, (1, 1)
// bottom-right, y down. Negative inside.

using namespace shapes;

// An axis-aligned ellipse (radii rx, ry); a close approximation of the true distance.
float Ellipse(P p, P c, float rx, float ry) {
  P q = p - c;
  float k0 = std::sqrt(q.x * q.x / (rx * rx) + q.y * q.y / (ry * ry));
  float k1 = std::sqrt(q.x * q.x / (rx * rx * rx * rx) + q.y * q.y / (ry * ry * ry * ry));
  if (k1 < 1e-9f) return -std::min(rx, ry);
  return k0 * (k0 - 1) / k1;
}

// A stroke along a polyline.
float Stroke(P p, const std::vector<P>& pts, float r) {
  float d = 1e9f;
  for (size_t i = 1; i < pts.size(); ++i) d = std::min(d, Capsule(p, pts[i - 1], pts[i], r));
  return d;
}

// Points along a circular arc; angles in degrees, 0 to the right, 90 downward.
std::vector<P> Arc(P c, float rx, float ry, float fromDeg, float toDeg, int n = 32) {
  std::vector<P> pts;
  for (int i = 0; i <= n; ++i) {
    float a = (fromDeg + (toDeg - fromDeg) * (float)i / (float)n) * Util::PI / 180;
    pts.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  return pts;
}

// A convex polygon, points in either winding order.
float Polygon(P p, const std::vector<P>& v) {
  float d = 1e9f;
  bool inside = true;
  float sign = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    P a = v[i], b = v[(i + 1) % v.size()];
    d = std::min(d, Capsule(p, a, b, 0));
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (sign == 0) sign = cross >= 0 ? 1.f : -1.f;
    else if ((cross >= 0 ? 1.f : -1.f) != sign) inside = false;
  }
  return inside ? -d : d;
}

float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float b) { return std::max(a, -b); }
float Ring(float d, float thickness) { return std::fabs(d + thickness / 2) - thickness / 2; }

using Shape = std::function<float(P)>;

// Coverage of a shape at a pixel: the distance in pixels, turned into a one-pixel ramp.
uint8_t Coverage(float d, float pixel) {
  float a = std::clamp(0.5f - d / pixel, 0.f, 1.f);
  return (uint8_t)std::lround(a * 255);
}

Textures::Image Blank(int w, int h) {
  Textures::Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign((size_t)w * (size_t)h * 4, 255);
  return img;
}

// A white picture whose alpha is the shape's coverage.
Textures::Image Mask(int w, int h, const Shape& shape, bool mirror = false) {
  Textures::Image img = Blank(w, h);
  float pixel = 1.0f / (float)std::max(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float u = ((float)x + 0.5f) / (float)w, v = ((float)y + 0.5f) / (float)h;
      if (mirror) u = 1 - u;
      img.rgba[((size_t)y * (size_t)w + (size_t)x) * 4 + 3] = Coverage(shape({u, v}), pixel);
    }
  return img;
}

// ---------------------------------------------------------------------------------------
// Walls. A wall cell is four quarters; each quarter knows whether the wall goes on beside
// its corner horizontally, vertically and across the corner. Connected walls read as one
// shape with rounded outer corners, a soft lighter band along the outline and a thin inner
// line that follows it, turning round the inside corners.

constexpr float kCornerRadius = 0.22f;  // cell units

// Distance from a point of a quarter to the wall's outline, in cell units. (x, y) run from
// the cell's corner (0) toward its centre (0.5).
float QuarterEdgeDistance(bool side, bool vertical, bool diagonal, float x, float y) {
  if (!side && !vertical) {
    float r = kCornerRadius;
    if (x < r && y < r) return r - Len(P{x - r, y - r});
    return std::min(x, y);
  }
  if (side && !vertical) return y;
  if (!side && vertical) return x;
  if (!diagonal) return Len(P{x, y});
  return 1;
}

void WallPixel(float d, float pixel, uint8_t* out) {
  float alpha = std::clamp(d / pixel + 0.5f, 0.f, 1.f);
  auto band = [&](float from, float to) {
    float a = std::clamp((d - from) / pixel + 0.5f, 0.f, 1.f);
    float b = std::clamp((to - d) / pixel + 0.5f, 0.f, 1.f);
    return std::min(a, b);
  };
  // Lighter rim, then a darker inner line, then the flat face.
  float shade = 1.0f;
  shade -= 0.07f * band(-1.f, 0.075f);
  shade -= 0.17f * band(0.075f, 0.105f);
  uint8_t s = (uint8_t)std::lround(std::clamp(shade, 0.f, 1.f) * 255);
  out[0] = out[1] = out[2] = s;
  out[3] = (uint8_t)std::lround(alpha * 255);
}

struct QuarterShape {
  bool side = false, vertical = false, diagonal = false;
  bool operator<(const QuarterShape& o) const {
    return std::tie(side, vertical, diagonal) < std::tie(o.side, o.vertical, o.diagonal);
  }
  bool operator==(const QuarterShape& o) const {
    return side == o.side && vertical == o.vertical && diagonal == o.diagonal;
  }
};

// The quarter shapes of a tile mask, corners in the order top-left, top-right,
// bottom-left, bottom-right.
std::array<QuarterShape, 4> QuartersOfMask(int m) {
  bool tl = m & 1, up = m & 2, tr = m & 4, left = m & 8, right = m & 16, bl = m & 32, down = m & 64,
       br = m & 128;
  return {QuarterShape{left, up, tl && left && up}, QuarterShape{right, up, tr && right && up},
          QuarterShape{left, down, bl && left && down}, QuarterShape{right, down, br && right && down}};
}

// Canonical quarter coordinates of a point of the cell (u, v in 0..1, y down).
void QuarterLocal(int corner, float u, float v, float& x, float& y) {
  x = (corner == 1 || corner == 3) ? 1 - u : u;
  y = (corner == 2 || corner == 3) ? 1 - v : v;
}

// ---------------------------------------------------------------------------------------
// The atlas.

struct Job {
  int* target;        // where the id goes (may be null when only `id` is read)
  int w, h;
  std::function<Textures::Image()> draw;
  int id = 0;
};

constexpr int kPage = 2048;
constexpr int kMargin = 16;  // matches the deepest mipmap level the pages use

int RegisterRegion(int page, int x, int y, int w, int h, int pageW, int pageH) {
  Textures::Region r;
  r.page = page;
  r.u0 = (float)x / (float)pageW;
  r.u1 = (float)(x + w) / (float)pageW;
  // Rows run downward in the page image; v runs upward.
  r.v1 = 1 - (float)y / (float)pageH;
  r.v0 = 1 - (float)(y + h) / (float)pageH;
  r.width = w;
  r.height = h;
  regions.push_back(r);
  return (int)regions.size() - 1;
}

// Copies a picture into a page with its edge pixels repeated into the margin.
void Blit(std::vector<uint8_t>& page, int pageW, const Textures::Image& img, int x0, int y0) {
  for (int y = -kMargin; y < img.height + kMargin; ++y)
    for (int x = -kMargin; x < img.width + kMargin; ++x) {
      int sx = std::clamp(x, 0, img.width - 1), sy = std::clamp(y, 0, img.height - 1);
      const uint8_t* src = &img.rgba[((size_t)sy * (size_t)img.width + (size_t)sx) * 4];
      uint8_t* dst = &page[((size_t)(y0 + y) * (size_t)pageW + (size_t)(x0 + x)) * 4];
      std::copy(src, src + 4, dst);
    }
}

// Shelf packing, tallest first; one platform texture per filled page.
void PackAndUpload(std::vector<Job>& jobs) {
  bool pixels = Platform::RendersPixels();
  std::vector<size_t> order(jobs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return jobs[a].h > jobs[b].h; });

  struct Placed {
    size_t job;
    int x, y;
  };
  std::vector<std::vector<Placed>> pages(1);
  int shelfX = 0, shelfY = 0, shelfH = 0;
  for (size_t i : order) {
    int w = jobs[i].w + 2 * kMargin, h = jobs[i].h + 2 * kMargin;
    if (shelfX + w > kPage) {
      shelfY += shelfH;
      shelfX = 0;
      shelfH = 0;
    }
    if (shelfY + h > kPage) {
      pages.emplace_back();
      shelfX = shelfY = shelfH = 0;
    }
    pages.back().push_back({i, shelfX + kMargin, shelfY + kMargin});
    shelfX += w;
    shelfH = std::max(shelfH, h);
  }

  for (auto& placed : pages) {
    if (placed.empty()) continue;
    int used = 0;
    for (auto& p : placed) used = std::max(used, p.y + jobs[p.job].h + kMargin);
    int pageH = 1;
    while (pageH < used) pageH *= 2;
    std::vector<uint8_t> page;
    if (pixels) {
      page.assign((size_t)kPage * (size_t)pageH * 4, 0);
      for (auto& p : placed) {
        Textures::Image img = jobs[p.job].draw();
        Blit(page, kPage, img, p.x, p.y);
      }
    }
    int tex = Platform::CreateTexture(kPage, pageH, pixels ? page.data() : nullptr, true);
    for (auto& p : placed) {
      Job& j = jobs[p.job];
      j.id = RegisterRegion(tex, p.x, p.y, j.w, j.h, kPage, pageH);
      if (j.target) *j.target = j.id;
    }
  }
}

// The wall table's quarter numbers, learned from the table itself: quarter q of tile n
// shows the corner of n's neighbourhood where the table puts it.
std::map<int, std::pair<int, QuarterShape>> QuarterNumbersFromTable() {
  std::map<int, std::pair<int, QuarterShape>> found;
  std::string text;
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  if (!Files::ReadResource("wall_big_data", text)) return found;
  int tile = 0;
  for (const std::string& line : Util::SplitLines(text)) {
    if (line.empty()) continue;
    if (tile >= 48) break;
    std::vector<std::string> f = Util::SplitFields(line);
    if (f.size() < 4) break;
    std::array<QuarterShape, 4> shapes = QuartersOfMask(Textures::TileMask(tile));
    for (int corner = 0; corner < 4; ++corner) {
      int q;
      try {
        q = Util::ParseInt(f[(size_t)corner]);
      } catch (const std::exception&) {
        return {};
      }
      if (q < 0 || q >= 4096) return {};
      if (tile == 0) continue;  // tile 0 is never chosen; its line says nothing about shapes
      auto it = found.find(q);
      if (it == found.end()) found[q] = {corner, shapes[(size_t)corner]};
      else if (!(it->second.second == shapes[(size_t)corner]) || it->second.first != corner) {
        // A number shared by corners of different shape: the first use wins.
        if (!(it->second.second == shapes[(size_t)corner]))
          Log::Warning("wall quarter " + std::to_string(q) + " stands for different shapes");
      }
    }
    ++tile;
  }
  return found;
}

// ---------------------------------------------------------------------------------------
// The pictures of faces, floors and symbols.

Shape EyeOval(float rx, float ry) {
  return [=](P p) { return Ellipse(p, {0.5f, 0.5f}, rx, ry); };
}

// Two eyes as a player's face shows them, for the player-button mark.
Shape TwoEyes(float rx, float ry, float dx, float cy) {
  return [=](P p) { return Union(Ellipse(p, {0.5f - dx, cy}, rx, ry), Ellipse(p, {0.5f + dx, cy}, rx, ry)); };
}

float Infinity(P p) {
  // The lemniscate (x² + y²)² = a² (x² − y²), as a stroke: implicit value over gradient.
  float x = (p.x - 0.5f) / 0.42f, y = (p.y - 0.5f) / 0.42f;
  float r2 = x * x + y * y;
  float f = r2 * r2 - (x * x - y * y);
  float gx = 4 * x * r2 - 2 * x, gy = 4 * y * r2 + 2 * y;
  float g = std::sqrt(gx * gx + gy * gy);
  float d = std::fabs(f) / std::max(g, 1e-3f);
  return d * 0.42f - 0.075f;
}

Shape Arrow(float angleDeg) {
  // A rounded triangle pointing to the right, turned by angleDeg (90 points down).
  return [=](P p) {
    float a = -angleDeg * Util::PI / 180;
    float cx = p.x - 0.5f, cy = p.y - 0.5f;
    P q{0.5f + cx * std::cos(a) - cy * std::sin(a), 0.5f + cx * std::sin(a) + cy * std::cos(a)};
    return Polygon(q, {{0.3f, 0.18f}, {0.78f, 0.5f}, {0.3f, 0.82f}}) - 0.07f;
  };
}

void AddJob(std::vector<Job>& jobs, int* target, int w, int h, std::function<Textures::Image()> draw) {
  jobs.push_back({target, w, h, std::move(draw)});
}

void AddMask(std::vector<Job>& jobs, int* target, int size, Shape shape, bool mirror = false) {
  AddJob(jobs, target, size, size, [shape, size, mirror] { return Mask(size, size, shape, mirror); });
}

}  // namespace

// ---------------------------------------------------------------------------------------

int Textures::TileMask(int tile) {
  static const int thresholds[46] = {2,   8,   10,  11,  16,  18,  22,  24,  26,  27,  30,  31,  64,  66,  72,  74,
                                     75,  80,  82,  86,  88,  90,  91,  94,  95,  104, 106, 107, 120, 122, 123, 126,
                                     127, 208, 210, 214, 216, 218, 219, 222, 223, 248, 250, 251, 254, 255};
  if (tile >= 1 && tile <= 46) return thresholds[tile - 1];
  return 0;
}

Textures::Image Textures::WallQuarterImage(int corner, bool side, bool vertical, bool diagonal, int size) {
  Image img = Blank(size, size);
  float pixel = 0.5f / (float)size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The quarter's pixel as a point of the whole cell.
      float u = ((float)x + 0.5f) / (float)size * 0.5f, v = ((float)y + 0.5f) / (float)size * 0.5f;
      if (corner == 1 || corner == 3) u += 0.5f;
      if (corner == 2 || corner == 3) v += 0.5f;
      float lx, ly;
      QuarterLocal(corner, u, v, lx, ly);
      WallPixel(QuarterEdgeDistance(side, vertical, diagonal, lx, ly), pixel,
                &img.rgba[((size_t)y * (size_t)size + (size_t)x) * 4]);
    }
  return img;
}

Textures::Image Textures::WallTileImage(int mask, int size) {
  Image img = Blank(size, size);
  std::array<QuarterShape, 4> q = QuartersOfMask(mask);
  float pixel = 1.0f / (float)size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = ((float)x + 0.5f) / (float)size, v = ((float)y + 0.5f) / (float)size;
      int corner = (u < 0.5f ? 0 : 1) + (v < 0.5f ? 0 : 2);
      float lx, ly;
      QuarterLocal(corner, u, v, lx, ly);
      const QuarterShape& s = q[(size_t)corner];
      WallPixel(QuarterEdgeDistance(s.side, s.vertical, s.diagonal, lx, ly), pixel,
                &img.rgba[((size_t)y * (size_t)size + (size_t)x) * 4]);
    }
  return img;
}

const Textures::Region* Textures::Find(int id) {
  if (id <= 0 || id >= (int)regions.size()) return nullptr;
  return &regions[(size_t)id];
}

int Textures::AddImage(const Image& image, bool smooth) {
  if (image.width <= 0 || image.height <= 0) return 0;
  bool pixels = Platform::RendersPixels() && image.rgba.size() == (size_t)image.width * (size_t)image.height * 4;
  int tex = Platform::CreateTexture(image.width, image.height, pixels ? image.rgba.data() : nullptr, smooth);
  Region r;
  r.page = tex;
  r.width = image.width;
  r.height = image.height;
  regions.push_back(r);
  return (int)regions.size() - 1;
}

void Textures::ReplaceImage(int id, const Image& image) {
  const Region* r = Find(id);
  if (!r || r->width != image.width || r->height != image.height) return;
  if (!Platform::RendersPixels() || image.rgba.size() != (size_t)image.width * (size_t)image.height * 4) return;
  Platform::ReplaceTexture(r->page, image.rgba.data());
}

void Textures::Init() {
  if (initialized) return;
  initialized = true;
  std::vector<Job> jobs;

  // Plain fills.
  AddJob(jobs, &FullWhiteTex, 4, 4, [] { return Blank(4, 4); });
  AddJob(jobs, &CenterGradientTex, 128, 128, [] {
    Image img = Blank(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        float u = ((float)x + 0.5f) / 128 - 0.5f, v = ((float)y + 0.5f) / 128 - 0.5f;
        float d = std::sqrt(u * u + v * v) / 0.7071f;
        float a = std::clamp((d - 0.15f) / 0.85f, 0.f, 1.f);
        a = a * a * (3 - 2 * a);
        img.rgba[((size_t)y * 128 + (size_t)x) * 4 + 3] = (uint8_t)std::lround(a * 255);
      }
    return img;
  });

  // Walls: whole tiles for every tile number, and the big quarters the table names.
  std::map<int, int> tileOfMask;
  for (int n = 0; n < 48; ++n) {
    int mask = TileMask(n);
    if (tileOfMask.count(mask)) continue;
    tileOfMask[mask] = (int)jobs.size();
    AddJob(jobs, nullptr, 128, 128, [mask] { return WallTileImage(mask, 128); });
  }
  std::map<int, std::pair<int, QuarterShape>> numbers = QuarterNumbersFromTable();
  if (numbers.empty()) {
    // No table yet: number the quarters corner × 5 + shape, in the order outer corner,
    // horizontal edge, vertical edge, inside corner, inside.
    const QuarterShape kinds[5] = {{false, false, false}, {true, false, false}, {false, true, false},
                                   {true, true, false}, {true, true, true}};
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 5; ++k) numbers[c * 5 + k] = {c, kinds[k]};
  }
  std::map<int, size_t> quarterJob;
  for (auto& [q, cs] : numbers) {
    int corner = cs.first;
    QuarterShape s = cs.second;
    quarterJob[q] = jobs.size();
    AddJob(jobs, nullptr, 256, 256,
           [corner, s] { return WallQuarterImage(corner, s.side, s.vertical, s.diagonal, 256); });
  }

  // Faces.
  AddMask(jobs, &EyeOpen, 128, EyeOval(0.3f, 0.46f));
  AddMask(jobs, &EyeOpenSmall, 48, EyeOval(0.36f, 0.48f));
  AddMask(jobs, &EyeClosed, 128,
          [arc = Arc({0.5f, 0.2f}, 0.38f, 0.42f, 25, 155)](P p) { return Stroke(p, arc, 0.085f); });
  AddMask(jobs, &EyeClosedSmall, 48, [](P p) { return Capsule(p, {0.16f, 0.55f}, {0.84f, 0.55f}, 0.16f); });
  AddMask(jobs, &PossessEye, 128, [](P p) { return Ring(Ellipse(p, {0.5f, 0.5f}, 0.3f, 0.44f), 0.15f); });
  AddMask(jobs, &PossessEyeSmall, 48, [](P p) { return Ring(Ellipse(p, {0.5f, 0.5f}, 0.35f, 0.47f), 0.24f); });

  Shape smile = [arc = Arc({0.5f, 0.2f}, 0.36f, 0.36f, 22, 150)](P p) { return Stroke(p, arc, 0.1f); };
  Shape frown = [arc = Arc({0.5f, 0.82f}, 0.34f, 0.3f, 207, 333)](P p) { return Stroke(p, arc, 0.1f); };
  Shape flat = [](P p) { return Capsule(p, {0.2f, 0.5f}, {0.8f, 0.5f}, 0.1f); };
  Shape open = [](P p) {
    // A wide open grin: flat top, round bottom.
    return Subtract(Ellipse(p, {0.5f, 0.36f}, 0.32f, 0.34f), RoundBox(p, {0.5f, 0.12f}, 0.5f, 0.24f, 0));
  };
  Shape vee = [](P p) { return Stroke(p, {{0.22f, 0.3f}, {0.46f, 0.7f}, {0.8f, 0.26f}}, 0.1f); };
  std::vector<P> wave;
  for (int i = 0; i <= 24; ++i) {
    float t = (float)i / 24;
    wave.push_back({0.16f + 0.68f * t, 0.5f + 0.1f * std::sin(t * 2 * Util::PI) - 0.06f * t});
  }
  Shape meh = [wave](P p) { return Stroke(p, wave, 0.095f); };
  Shape square = [](P p) { return RoundBox(p, {0.5f, 0.5f}, 0.3f, 0.26f, 0.09f); };
  AddMask(jobs, &SmileMouth, 192, smile);
  AddMask(jobs, &SmileMouthFlip, 192, smile, true);
  AddMask(jobs, &FrownyMouth, 192, frown);
  AddMask(jobs, &FrownyMouthFlip, 192, frown, true);
  AddMask(jobs, &FlatMouth, 192, flat);
  AddMask(jobs, &OpenMouth, 192, open);
  AddMask(jobs, &VMouth, 192, vee);
  AddMask(jobs, &VMouthFlip, 192, vee, true);
  AddMask(jobs, &MehMouth, 192, meh);
  AddMask(jobs, &MehMouthFlip, 192, meh, true);
  AddMask(jobs, &SquareMouth, 192, square);

  // Rule glyphs.
  AddMask(jobs, &Order, 128, [](P p) {
    float d = 1e9f;
    for (int i = 0; i < 3; ++i) {
      float y = 0.27f + 0.23f * (float)i;
      d = Union(d, Circle(p, {0.22f, y}, 0.07f));
      d = Union(d, Capsule(p, {0.4f, y}, {0.82f - 0.1f * (float)i, y}, 0.055f));
    }
    return d;
  });
  AddMask(jobs, &Shed, 128, [](P p) {
    float box = Ring(RoundBox(p, {0.36f, 0.5f}, 0.26f, 0.26f, 0.07f), 0.09f);
    float gap = RoundBox(p, {0.62f, 0.5f}, 0.07f, 0.13f, 0);
    float piece = RoundBox(p, {0.8f, 0.5f}, 0.12f, 0.12f, 0.03f);
    return Union(Subtract(box, gap), piece);
  });
  AddMask(jobs, &InnerPush, 128, [](P p) {
    float box = Ring(RoundBox(p, {0.5f, 0.5f}, 0.36f, 0.36f, 0.08f), 0.08f);
    float shaft = Capsule(p, {0.3f, 0.5f}, {0.56f, 0.5f}, 0.05f);
    float head = Polygon(p, {{0.52f, 0.34f}, {0.72f, 0.5f}, {0.52f, 0.66f}}) - 0.02f;
    return Union(box, Union(shaft, head));
  });

  // Attempt icons. Push: an arrow against a solid box. Enter: an arrow going into a box open
  // on its near side. Eat: a box open on its far side with a piece in its mouth. Possess:
  // the hollow eyes of a body one can take over.
  AddMask(jobs, &AttemptPush, 128, [](P p) {
    float box = RoundBox(p, {0.68f, 0.5f}, 0.22f, 0.22f, 0.05f);
    float shaft = Capsule(p, {0.1f, 0.5f}, {0.3f, 0.5f}, 0.06f);
    float head = Polygon(p, {{0.28f, 0.32f}, {0.42f, 0.5f}, {0.28f, 0.68f}}) - 0.015f;
    return Union(box, Union(shaft, head));
  });
  AddMask(jobs, &AttemptEnter, 128, [](P p) {
    float box = Ring(RoundBox(p, {0.6f, 0.5f}, 0.3f, 0.3f, 0.06f), 0.09f);
    float door = RoundBox(p, {0.3f, 0.5f}, 0.08f, 0.15f, 0);
    float shaft = Capsule(p, {0.06f, 0.5f}, {0.5f, 0.5f}, 0.055f);
    float head = Polygon(p, {{0.48f, 0.35f}, {0.64f, 0.5f}, {0.48f, 0.65f}}) - 0.015f;
    return Union(Subtract(box, door), Union(shaft, head));
  });
  AddMask(jobs, &AttemptEat, 128, [](P p) {
    float box = Ring(RoundBox(p, {0.42f, 0.5f}, 0.3f, 0.3f, 0.06f), 0.09f);
    float mouth = RoundBox(p, {0.72f, 0.5f}, 0.08f, 0.17f, 0);
    float piece = RoundBox(p, {0.62f, 0.5f}, 0.12f, 0.12f, 0.03f);
    float speed = Union(Capsule(p, {0.0f, 0.4f}, {0.06f, 0.4f}, 0.035f), Capsule(p, {0.0f, 0.6f}, {0.06f, 0.6f}, 0.035f));
    return Union(Union(Subtract(box, mouth), piece), speed);
  });
  AddMask(jobs, &AttemptPossess, 128, [](P p) {
    float left = Ring(Ellipse(p, {0.33f, 0.5f}, 0.13f, 0.22f), 0.08f);
    float right = Ring(Ellipse(p, {0.67f, 0.5f}, 0.13f, 0.22f), 0.08f);
    return Union(left, right);
  });

  // Infinity symbols: filled and outlined.
  AddMask(jobs, &InfParticleTex, 192, [](P p) { return Infinity(p); });
  AddMask(jobs, &InfParticleOutlineTex, 192, [](P p) { return Ring(Infinity(p) - 0.02f, 0.05f); });

  // Floor marks.
  AddMask(jobs, &PlayerButtonOnlyEyesTex, 256, TwoEyes(0.07f, 0.1f, 0.2f, 0.48f));
  AddMask(jobs, &PlayerButtonOnlyEyesSmallTex, 128, TwoEyes(0.09f, 0.12f, 0.2f, 0.48f));
  AddMask(jobs, &InfoFloorTex, 256, [](P p) {
    return Union(Circle(p, {0.5f, 0.31f}, 0.07f), Capsule(p, {0.5f, 0.47f}, {0.5f, 0.7f}, 0.055f));
  });
  AddMask(jobs, &SmileFloorTex, 256, [arc = Arc({0.5f, 0.5f}, 0.2f, 0.18f, 25, 155)](P p) {
    float face = Ring(Circle(p, {0.5f, 0.5f}, 0.42f), 0.07f);
    float eyes = Union(Ellipse(p, {0.37f, 0.4f}, 0.05f, 0.075f), Ellipse(p, {0.63f, 0.4f}, 0.05f, 0.075f));
    float mouth = Stroke(p, arc, 0.045f);
    return Union(face, Union(eyes, mouth));
  });
  AddMask(jobs, &QuickAnimButtonTex, 64, [](P p) { return Ring(RoundBox(p, {0.5f, 0.5f}, 0.4f, 0.4f, 0.04f), 0.1f); });
  AddMask(jobs, &QuickAnimPlayerButtonTex, 64, [](P p) {
    return Union(Ring(RoundBox(p, {0.5f, 0.5f}, 0.4f, 0.4f, 0.04f), 0.1f),
                 Union(RoundBox(p, {0.38f, 0.46f}, 0.05f, 0.08f, 0.01f), RoundBox(p, {0.62f, 0.46f}, 0.05f, 0.08f, 0.01f)));
  });
  AddJob(jobs, &QuickAnimBlockTex, 64, 64, [] {
    // A flat square with a darker rim, for the quick style.
    Image img = Blank(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        bool rim = x < 4 || y < 4 || x >= 60 || y >= 60;
        uint8_t s = rim ? 190 : 255;
        uint8_t* px = &img.rgba[((size_t)y * 64 + (size_t)x) * 4];
        px[0] = px[1] = px[2] = s;
      }
    return img;
  });

  // Arrows and menu marks.
  AddMask(jobs, &RightArrow, 128, Arrow(0));
  AddMask(jobs, &DownArrow, 128, Arrow(90));
  AddMask(jobs, &LeftArrow, 128, Arrow(180));
  AddMask(jobs, &UpArrow, 128, Arrow(270));
  AddMask(jobs, &BackArrow, 128, [arc = Arc({0.5f, 0.52f}, 0.27f, 0.25f, 180, 450, 40)](P p) {
    float shaft = Stroke(p, arc, 0.06f);
    float cut = RoundBox(p, {0.23f, 0.62f}, 0.1f, 0.14f, 0);
    float head = Polygon(p, {{0.1f, 0.5f}, {0.36f, 0.5f}, {0.23f, 0.7f}}) - 0.02f;
    return Union(Subtract(shaft, cut), head);
  });
  AddMask(jobs, &UncheckedTex, 64, [](P p) { return Ring(RoundBox(p, {0.5f, 0.5f}, 0.4f, 0.4f, 0.1f), 0.09f); });
  AddMask(jobs, &CheckedTex, 64, [](P p) {
    return Union(Ring(RoundBox(p, {0.5f, 0.5f}, 0.4f, 0.4f, 0.1f), 0.09f),
                 Stroke(p, {{0.28f, 0.52f}, {0.44f, 0.68f}, {0.74f, 0.32f}}, 0.065f));
  });

  // Touch buttons: a rounded frame with the symbol; pressed, a filled plate with the
  // symbol cut out of it.
  auto undoSymbol = [arc = Arc({0.5f, 0.54f}, 0.2f, 0.19f, 200, 470, 40)](P p) {
    float shaft = Stroke(p, arc, 0.045f);
    float head = Polygon(p, {{0.22f, 0.36f}, {0.42f, 0.46f}, {0.24f, 0.58f}}) - 0.015f;
    return Union(shaft, head);
  };
  auto resetSymbol = [arc = Arc({0.5f, 0.5f}, 0.19f, 0.19f, -60, 230, 40)](P p) {
    float shaft = Stroke(p, arc, 0.045f);
    float head = Polygon(p, {{0.56f, 0.24f}, {0.72f, 0.29f}, {0.6f, 0.42f}}) - 0.015f;
    return Union(shaft, head);
  };
  auto leaveSymbol = [](P p) {
    float door = Subtract(Ring(RoundBox(p, {0.42f, 0.5f}, 0.15f, 0.22f, 0.03f), 0.05f),
                          RoundBox(p, {0.57f, 0.5f}, 0.06f, 0.09f, 0));
    float shaft = Capsule(p, {0.45f, 0.5f}, {0.7f, 0.5f}, 0.04f);
    float head = Polygon(p, {{0.68f, 0.39f}, {0.8f, 0.5f}, {0.68f, 0.61f}}) - 0.015f;
    return Union(door, Union(shaft, head));
  };
  auto okSymbol = [](P p) { return Stroke(p, {{0.31f, 0.52f}, {0.45f, 0.66f}, {0.71f, 0.35f}}, 0.05f); };
  auto frame = [](P p) { return Ring(RoundBox(p, {0.5f, 0.5f}, 0.44f, 0.44f, 0.12f), 0.035f); };
  auto plate = [](P p) { return RoundBox(p, {0.5f, 0.5f}, 0.44f, 0.44f, 0.12f); };
  auto button = [frame](Shape symbol) { return Shape([=](P p) { return Union(frame(p), symbol(p)); }); };
  auto pressed = [plate](Shape symbol) { return Shape([=](P p) { return Subtract(plate(p), symbol(p)); }); };
  AddMask(jobs, &UndoTex, 192, button(undoSymbol));
  AddMask(jobs, &UndoPressTex, 192, pressed(undoSymbol));
  AddMask(jobs, &RedoTex, 192, button(undoSymbol), true);
  AddMask(jobs, &RedoPressTex, 192, pressed(undoSymbol), true);
  AddMask(jobs, &ResetTex, 192, button(resetSymbol));
  AddMask(jobs, &ResetPressTex, 192, pressed(resetSymbol));
  AddMask(jobs, &LeaveTex, 192, button(leaveSymbol));
  AddMask(jobs, &LeavePressTex, 192, pressed(leaveSymbol));
  AddMask(jobs, &OkTex, 192, button(okSymbol));
  AddMask(jobs, &OkPressTex, 192, pressed(okSymbol));

  PackAndUpload(jobs);
  InitMenuTextures();

  // Symmetric pictures are their own mirror twins; walls are lit evenly, so a mirrored
  // wall uses the same pictures as a plain one.
  FlatMouthFlip = FlatMouth;
  OpenMouthFlip = OpenMouth;
  SquareMouthFlip = SquareMouth;
  for (int n = 0; n < 48; ++n) WallTiles[(size_t)n] = WallTilesFlip[(size_t)n] = jobs[(size_t)tileOfMask[TileMask(n)]].id;
  int maxQuarter = quarterJob.empty() ? -1 : quarterJob.rbegin()->first;
  WallBig.assign((size_t)(maxQuarter + 1), 0);
  for (auto& [q, j] : quarterJob) WallBig[(size_t)q] = jobs[j].id;
  WallBigFlip = WallBig;
}
