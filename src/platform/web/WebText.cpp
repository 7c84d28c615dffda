// Text for the browser: the same fonts as the window (DejaVu Sans and Sans Mono, Noto Sans
// CJK), rasterised by stb_truetype into atlas pages on first use, laid out with word wrap and
// the nine anchors as the window lays them out. The CJK font is fetched only when asked for
// (a CJK language chosen); until it arrives those characters are left out.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"

#include "platform/sdl/GlyphAtlas.h"
#include "platform/sdl/Text.h"
#include "platform/sdl/TextLayout.h"
#include "platform/web/Web.h"

namespace {

struct Face {
  stbtt_fontinfo info{};
  float ascent = 0, descent = 0, lineGap = 0;  // font units
};

std::vector<std::vector<unsigned char>> fontFiles;  // kept alive for the faces
std::map<std::string, std::unique_ptr<Face>> faces;  // by file path and index
std::vector<unsigned char> cjkFile;
bool cjkRequested = false, cjkReady = false;
Face* cjkFaces[5] = {};  // JP, KR, SC, TC, HK

struct Chain {
  std::vector<Face*> faces;
  std::unordered_map<uint32_t, int> faceOf;
};
std::map<std::string, std::unique_ptr<Chain>> chains;

using GlyphAtlas::Glyph;

Face* MakeFace(const unsigned char* data, int index) {
  int offset = stbtt_GetFontOffsetForIndex(data, index);
  if (offset < 0) return nullptr;
  auto face = std::make_unique<Face>();
  if (!stbtt_InitFont(&face->info, data, offset)) return nullptr;
  int a, d, g;
  stbtt_GetFontVMetrics(&face->info, &a, &d, &g);
  face->ascent = (float)a;
  face->descent = (float)d;
  face->lineGap = (float)g;
  Face* raw = face.get();
  faces[std::to_string((uintptr_t)data) + ":" + std::to_string(index)] = std::move(face);
  return raw;
}

Face* OpenFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::vector<unsigned char> bytes;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  if (bytes.empty()) return nullptr;
  fontFiles.push_back(std::move(bytes));
  return MakeFace(fontFiles.back().data(), 0);
}

Face* sans = nullptr;
Face* sansBold = nullptr;
Face* mono = nullptr;
Face* monoBold = nullptr;

using TextLayout::IsCjk;

bool IsCjkLanguage(const std::string& language) {
  return language == "JA" || language == "KO" || language.rfind("ZH", 0) == 0;
}

int CjkIndex(const std::string& language) {
  if (language == "JA") return 0;
  if (language == "KO") return 1;
  if (language == "ZHTW") return 3;
  if (language == "ZHHK") return 4;
  return 2;
}

}  // namespace

void Web::RequestCjkFont() {
  if (cjkRequested) return;
  cjkRequested = true;
  EM_ASM({
    fetch("NotoSansCJK-Regular.ttc").then(function(r) {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.arrayBuffer();
    }).then(function(buf) {
      var bytes = new Uint8Array(buf);
      var ptr = Module._malloc(bytes.length);
      HEAPU8.set(bytes, ptr);
      Module._nestbox_cjk_font(ptr, bytes.length);
    }).catch(function(e) { console.warn("nestbox: the CJK font did not load: " + e); });
  });
}

namespace {

Chain* ChainFor(bool isMono, bool bold, const std::string& language) {
  std::string key = std::string(isMono ? "m" : "s") + (bold ? "b" : "r") + language;
  auto it = chains.find(key);
  if (it != chains.end()) return it->second.get();
  auto chain = std::make_unique<Chain>();
  Face* a = isMono ? (bold && monoBold ? monoBold : mono) : (bold && sansBold ? sansBold : sans);
  Face* other = isMono ? sans : mono;
  Face* cjk = cjkReady ? cjkFaces[CjkIndex(language)] : nullptr;
  // CJK text takes the CJK face even for the Latin letters it mixes in, as the window does.
  std::vector<Face*> order = IsCjkLanguage(language) && !isMono && cjk ? std::vector<Face*>{cjk, a, other}
                                                                        : std::vector<Face*>{a, cjk, other};
  for (Face* f : order)
    if (f && std::find(chain->faces.begin(), chain->faces.end(), f) == chain->faces.end()) chain->faces.push_back(f);
  Chain* raw = chain.get();
  chains[key] = std::move(chain);
  return raw;
}

int FaceIndexFor(Chain* chain, uint32_t c) {
  auto it = chain->faceOf.find(c);
  if (it != chain->faceOf.end()) return it->second;
  int found = -1;
  for (size_t i = 0; i < chain->faces.size(); ++i)
    if (stbtt_FindGlyphIndex(&chain->faces[i]->info, (int)c) != 0) {
      found = (int)i;
      break;
    }
  // A miss is not remembered while the CJK font may still come.
  if ((found >= 0 || cjkReady || !IsCjk(c)) && chain->faceOf.size() < 65536) chain->faceOf[c] = found;
  return found;
}

// The em mapped to the pixel size, as FreeType sets a pixel size.
float ScaleOf(const Face* f, int size) { return stbtt_ScaleForMappingEmToPixels(&f->info, (float)size); }

const Glyph& GetGlyph(Face* f, int index, int size) {
  if (const Glyph* known = GlyphAtlas::Find(f, (unsigned)index, size)) return *known;
  Glyph g;
  float scale = ScaleOf(f, size);
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&f->info, index, &advance, &bearing);
  g.advance = std::round((float)advance * scale);  // whole pixels, as hinted advances are
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&f->info, index, scale, scale, &x0, &y0, &x1, &y1);
  g.w = std::max(0, x1 - x0), g.h = std::max(0, y1 - y0);
  g.left = x0;
  g.top = -y0;
  std::vector<unsigned char> coverage((size_t)g.w * (size_t)g.h);
  if (!coverage.empty()) stbtt_MakeGlyphBitmap(&f->info, coverage.data(), g.w, g.h, g.w, scale, scale, index);
  return GlyphAtlas::Add(f, (unsigned)index, size, g, coverage.data(), g.w);
}

using TextLayout::Laid;

}  // namespace

// Called by the page once the CJK font has arrived (the bytes are the module's from now on).
extern "C" EMSCRIPTEN_KEEPALIVE void nestbox_cjk_font(unsigned char* bytes, int length) {
  cjkFile.assign(bytes, bytes + length);
  std::free(bytes);
  for (int i = 0; i < 5; ++i) cjkFaces[i] = MakeFace(cjkFile.data(), i);
  cjkReady = cjkFaces[0] != nullptr;
  chains.clear();  // every chain is made again with the new face
  EM_ASM({ Module.nestboxCjk = $0 != 0; }, cjkReady ? 1 : 0);
}

bool TextRenderer::Init(std::string& error) {
  sans = OpenFile("/fonts/DejaVuSans.ttf");
  sansBold = OpenFile("/fonts/DejaVuSans-Bold.ttf");
  mono = OpenFile("/fonts/DejaVuSansMono.ttf");
  monoBold = OpenFile("/fonts/DejaVuSansMono-Bold.ttf");
  if (!sans || !mono) {
    error = "the page's fonts are missing";
    return false;
  }
  return true;
}

void TextRenderer::Shutdown() {
  chains.clear();
  GlyphAtlas::Clear();
  faces.clear();
  fontFiles.clear();
}

void TextRenderer::BeginFrame() { GlyphAtlas::BeginFrame(); }

void TextRenderer::Draw(const PlatformText& t) {
  GlyphAtlas::Raster r;
  if (t.a <= 0 || !GlyphAtlas::RasterFor(t, r)) return;
  const int raster = r.size;
  const float scale = r.scale;
  Chain* chain = ChainFor(t.monospace, t.bold, t.language);
  if (chain->faces.empty()) return;
  Face* primary = chain->faces[0];
  float fs = ScaleOf(primary, raster);
  float ascender = std::ceil(primary->ascent * fs) * scale;
  float lineHeight = std::round((primary->ascent - primary->descent + primary->lineGap) * fs) * scale;

  float wrapWidth = t.wrap && t.w > 0 ? t.w : 1e30f;
  auto lines = TextLayout::Lines(t.text, wrapWidth, [&](uint32_t c, int prevFace, unsigned prevIndex) {
    int fi = FaceIndexFor(chain, c);
    Face* f = fi >= 0 ? chain->faces[(size_t)fi] : primary;
    int gi = stbtt_FindGlyphIndex(&f->info, (int)c);
    const Glyph& g = GetGlyph(f, gi, raster);
    float kern = 0;
    if (fi == prevFace && fi >= 0)
      kern = std::round((float)stbtt_GetGlyphKernAdvance(&f->info, (int)prevIndex, gi) * ScaleOf(f, raster));
    return TextLayout::Shaped{fi, (unsigned)gi, g.advance * scale, kern * scale};
  });
  TextLayout::Place(t, lines, lineHeight, ascender, [&](const Laid& l, float left, float baseline) {
    Face* f = l.face >= 0 ? chain->faces[(size_t)l.face] : primary;
    if (l.face < 0 && IsCjk(l.c)) return;  // its font is not here yet
    GlyphAtlas::Draw(GetGlyph(f, (int)l.index, raster), left + std::round(l.x), baseline, scale, t);
  });
}

float TextRenderer::Measure(const PlatformText& t) {
  GlyphAtlas::Raster r;
  if (!GlyphAtlas::RasterFor(t, r)) return 0;
  const int raster = r.size;
  const float scale = r.scale;
  Chain* chain = ChainFor(t.monospace, t.bold, t.language);
  if (chain->faces.empty()) return 0;
  Face* primary = chain->faces[0];
  return TextLayout::Widest(t.text, [&](uint32_t c, int, unsigned) {
    int fi = FaceIndexFor(chain, c);
    Face* f = fi >= 0 ? chain->faces[(size_t)fi] : primary;
    const Glyph& g = GetGlyph(f, stbtt_FindGlyphIndex(&f->info, (int)c), raster);
    return TextLayout::Shaped{fi, 0, g.advance * scale, 0};
  });
}
