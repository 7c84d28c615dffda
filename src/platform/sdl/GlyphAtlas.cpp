/*
 * Keeps glyph bitmaps in a map by key and packs their pixels into fixed-size texture pages, from
 * which they are drawn as tinted sprites. The intended path is RasterFor for the size, Find for a
 * stored glyph, Add when there is none, then Draw. The map and the shelves describe the same
 * pages, so Reset empties them together. Add can reach Reset through Place when the pages are
 * full, so a pointer from Find holds only until the next Add, BeginFrame, Reset or Clear.
 */
#include "platform/sdl/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/sdl/Renderer.h"

namespace GlyphAtlas {
namespace {

struct Key {
  const void* face;
  unsigned index;
  int size;
  bool operator<(const Key& o) const { return std::tie(face, index, size) < std::tie(o.face, o.index, o.size); }
};
std::map<Key, Glyph> glyphs;

constexpr int kPageSize = 1024;
constexpr int kMaxPages = 6;
struct Page {
  int texture = 0;
  // The free spot on the open shelf. Starting at 1 and stepping by w + 1 leaves a one-pixel gap
  // between neighbours for linear filtering.
  int shelfX = 1, shelfY = 1, shelfH = 0;
};
std::vector<Page> pages;

// Tries the open shelf of each page, then adds a page, and with all six full resets the cache and
// tries once more. A 30-pixel glyph at shelfX 1000 would need 1031 columns, so that shelf closes
// and the next starts below it.
bool Place(int w, int h, int& page, int& x, int& y) {
  if (w > kPageSize - 2 || h > kPageSize - 2) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (size_t i = 0; i < pages.size(); ++i) {
      Page& p = pages[i];
      if (p.shelfX + w + 1 > kPageSize) {
        p.shelfY += p.shelfH + 1;
        p.shelfX = 1;
        p.shelfH = 0;
      }
      if (p.shelfY + h + 1 > kPageSize) continue;
      page = (int)i;
      x = p.shelfX;
      y = p.shelfY;
      p.shelfX += w + 1;
      p.shelfH = std::max(p.shelfH, h);
      return true;
    }
    if ((int)pages.size() < kMaxPages) {
      Page p;
      p.texture = Renderer::CreateTexture(kPageSize, kPageSize, nullptr, TextureFilter::Linear);
      std::vector<uint8_t> clear((size_t)kPageSize * kPageSize * 4, 0);
      // White with zero alpha: filtering at a glyph's edge then fades the alpha without darkening
      // the colour.
      for (size_t k = 0; k < clear.size(); k += 4) clear[k] = clear[k + 1] = clear[k + 2] = 255;
      Renderer::UpdateTexture(p.texture, 0, 0, kPageSize, kPageSize, clear.data());
      pages.push_back(p);
      --attempt;  // try the new page before giving up
      continue;
    }
    Reset();
  }
  return false;
}

}  // namespace

bool RasterFor(const PlatformText& t, Raster& r) {
  if (t.text.empty() || !(t.size > 0) || !(t.size < 4096)) return false;
  // Size 500 gives raster size 200 and scale 2.5; size 0.3 rounds to 0 and is raised to 1.
  int size = std::max(1, (int)std::lround(t.size));
  r.size = std::min(size, kMaxRasterSize);
  r.scale = (float)size / (float)r.size;
  return true;
}

const Glyph* Find(const void* face, unsigned index, int size) {
  auto it = glyphs.find(Key{face, index, size});
  return it == glyphs.end() ? nullptr : &it->second;
}

const Glyph& Add(const void* face, unsigned index, int size, Glyph g, const uint8_t* coverage, int pitch) {
  g.page = -1;
  int page, x, y;
  if (g.w > 0 && g.h > 0 && Place(g.w, g.h, page, x, y)) {
    std::vector<uint8_t> rgba((size_t)g.w * (size_t)g.h * 4, 255);
    for (int r = 0; r < g.h; ++r)
      for (int c = 0; c < g.w; ++c) rgba[((size_t)r * (size_t)g.w + (size_t)c) * 4 + 3] = coverage[r * pitch + c];
    Renderer::UpdateTexture(pages[(size_t)page].texture, x, y, g.w, g.h, rgba.data());
    g.page = page;
    g.x = x;
    g.y = y;
  }
  return glyphs[Key{face, index, size}] = g;
}

void Draw(const Glyph& g, float penX, float baseline, float scale, const PlatformText& t) {
  if (g.page < 0) return;
  float x0 = penX + (float)g.left * scale;
  float y0 = baseline - (float)g.top * scale;
  float x1 = x0 + (float)g.w * scale, y1 = y0 + (float)g.h * scale;
  float inv = 1.0f / kPageSize;
  Renderer::Sprite(pages[(size_t)g.page].texture, x0, y0, x1, y1, (float)g.x * inv, (float)g.y * inv,
                   (float)(g.x + g.w) * inv, (float)(g.y + g.h) * inv, t.r, t.g, t.b, t.a);
}

void BeginFrame() {
  // Here no batched quad still needs the old glyphs.
  if ((int)pages.size() >= kMaxPages - 1 && pages.back().shelfY > kPageSize / 2) Reset();
}

void Reset() {
  Renderer::Flush();  // quads already batched still read the old pages
  glyphs.clear();
  for (Page& p : pages) p.shelfX = p.shelfY = 1, p.shelfH = 0;
}

void Clear() {
  glyphs.clear();
  pages.clear();
}

}  // namespace GlyphAtlas
