#pragma once
// The glyph cache both text renderers share: rasterised glyphs packed on shelves into a few
// texture pages, found again by face, glyph index and raster size, and drawn as sprites.
// Each renderer keeps its own font library and only hands over the coverage bitmaps.

#include <cstdint>

#include "platform/Platform.h"

namespace GlyphAtlas {

constexpr int kMaxRasterSize = 200;  // larger text is drawn from glyphs of this size, scaled

// The size a text's glyphs are rasterised at, and the scale from it to the text's own size.
struct Raster {
  int size = 0;
  float scale = 1;
};
// False for text that draws nothing: empty, or a size out of range.
bool RasterFor(const PlatformText& t, Raster& r);

struct Glyph {
  int page = -1;                   // -1: nothing to draw (a space, or no room)
  int x = 0, y = 0, w = 0, h = 0;  // in the page
  int left = 0, top = 0;           // bearing, pixels
  float advance = 0;               // pixels
};

// The glyph stored for this face, index and size, or null.
const Glyph* Find(const void* face, unsigned index, int size);
// Stores a glyph whose metrics are filled in; its coverage (w x h bytes, `pitch` bytes a row)
// goes into a page when there is room. Returns the stored glyph.
const Glyph& Add(const void* face, unsigned index, int size, Glyph glyph, const uint8_t* coverage, int pitch);
// Draws a stored glyph with its origin at (penX, baseline), scaled from its raster size.
void Draw(const Glyph& g, float penX, float baseline, float scale, const PlatformText& t);
// At a frame boundary: a cache that grew past most of its pages starts again.
void BeginFrame();
// Forgets every glyph (the pages stay, empty); quads already batched are flushed first.
void Reset();
// Forgets glyphs and pages, at shutdown.
void Clear();

}  // namespace GlyphAtlas
