/*
 * Turns a text request into glyphs on screen. Draw and Measure pick a chain of fonts for the style
 * and language, find for each character the first face that has it, and take the rasterised glyph
 * from the atlas or render it there. TextLayout does the line breaking and placing, calling back
 * into this code for advances and kerning. Faces, chains and the FreeType library are shared state
 * for the whole process, so Init must succeed before any drawing, and Shutdown invalidates every
 * face pointer.
 */
#include "platform/sdl/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/sdl/GlyphAtlas.h"
#include "platform/sdl/TextLayout.h"

namespace {

FT_Library library = nullptr;

struct Face {
  FT_Face face = nullptr;
  // FreeType keeps one current size per face, and a face can serve several chains and text sizes,
  // so SetSize must run before anything that depends on it.
  int size = 0;  // pixel size last set
};
// Owns the faces; chains hold plain pointers into it, which stay valid until Shutdown. A null
// entry marks a file that failed to open.
std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces;  // by file and index

// One chain of faces tried in order for each character.
struct Chain {
  std::vector<Face*> faces;
  std::unordered_map<uint32_t, int> faceOf;  // character -> index into faces, -1 none
};
std::map<std::string, std::unique_ptr<Chain>> chains;  // by style key

using GlyphAtlas::Glyph;

Face* OpenFace(const std::string& file, int index) {
  auto key = std::make_pair(file, index);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second.get();
  FT_Face f = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &f) != 0) {
    // The failure is remembered too, so later requests return null without trying the file again.
    faces[key] = nullptr;
    return nullptr;
  }
  auto face = std::make_unique<Face>();
  face->face = f;
  Face* raw = face.get();
  faces[key] = std::move(face);
  return raw;
}

// The best installed face for a fontconfig pattern such as "DejaVu Sans:bold".
Face* Match(const std::string& pattern, const char* lang = nullptr) {
  FcPattern* p = FcNameParse((const FcChar8*)pattern.c_str());
  if (!p) return nullptr;
  if (lang) FcPatternAddString(p, FC_LANG, (const FcChar8*)lang);
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* m = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  if (!m) return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  Face* face = nullptr;
  // The file string belongs to the pattern m, so the face is opened before m is destroyed.
  if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    face = OpenFace((const char*)file, index);
  }
  FcPatternDestroy(m);
  return face;
}

// A face that has the character, asked of fontconfig when the chain has none.
Face* FaceForChar(uint32_t c, bool mono, bool bold) {
  FcPattern* p = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, c);
  FcPatternAddCharSet(p, FC_CHARSET, cs);
  FcPatternAddString(p, FC_FAMILY, (const FcChar8*)(mono ? "monospace" : "sans-serif"));
  if (bold) FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* m = FcFontMatch(nullptr, p, &result);
  Face* face = nullptr;
  if (m) {
    FcCharSet* have = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // Fontconfig returns its nearest match even when that font lacks the character, so the match's
    // own character set is checked first.
    if (FcPatternGetCharSet(m, FC_CHARSET, 0, &have) == FcResultMatch && FcCharSetHasChar(have, c) &&
        FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(m, FC_INDEX, 0, &index);
      face = OpenFace((const char*)file, index);
    }
    FcPatternDestroy(m);
  }
  FcCharSetDestroy(cs);
  FcPatternDestroy(p);
  return face;
}

// Han characters share code points across languages but differ in regional shape, so the language
// picks the family. Other languages, English included, get the simplified Chinese one. CjkLang
// must keep the same cases.
const char* CjkFamily(const std::string& language) {
  if (language == "JA") return "Noto Sans CJK JP";
  if (language == "KO") return "Noto Sans CJK KR";
  if (language == "ZHTW" || language == "ZHHK") return "Noto Sans CJK TC";
  return "Noto Sans CJK SC";
}

const char* CjkLang(const std::string& language) {
  if (language == "JA") return "ja";
  if (language == "KO") return "ko";
  if (language == "ZHTW" || language == "ZHHK") return "zh-tw";
  return "zh-cn";
}

Chain* ChainFor(bool mono, bool bold, const std::string& language) {
  // Bold sans-serif Japanese gives "sbJA", regular monospace English "mrEN".
  std::string key = std::string(mono ? "m" : "s") + (bold ? "b" : "r") + language;
  auto it = chains.find(key);
  if (it != chains.end()) return it->second.get();
  auto chain = std::make_unique<Chain>();
  std::string main = mono ? "DejaVu Sans Mono" : "DejaVu Sans";
  if (bold) main += ":bold";
  // Chinese, Japanese and Korean text prefers the CJK face even for the Latin letters it
  // mixes in, so the line keeps one look and one height.
  bool cjkFirst = language == "JA" || language == "KO" || language.rfind("ZH", 0) == 0;
  std::string cjk = std::string(CjkFamily(language)) + (bold ? ":bold" : "");
  Face* a = Match(main);
  Face* b = Match(cjk, CjkLang(language));
  // Monospace text keeps the Latin face first even in these languages.
  if (cjkFirst && !mono) std::swap(a, b);
  // Both patterns can resolve to the same file, which OpenFace returns as the same pointer; it is
  // listed once.
  for (Face* f : {a, b})
    if (f && std::find(chain->faces.begin(), chain->faces.end(), f) == chain->faces.end()) chain->faces.push_back(f);
  Chain* raw = chain.get();
  chains[key] = std::move(chain);
  return raw;
}

// Searches the chain in order, then asks fontconfig and appends what it finds. Faces are only ever
// appended, so indices already remembered or laid out stay valid. Returns -1 when no face has the
// character, and remembers that as well.
int FaceIndexFor(Chain* chain, uint32_t c, bool mono, bool bold) {
  auto it = chain->faceOf.find(c);
  if (it != chain->faceOf.end()) return it->second;
  int found = -1;
  for (size_t i = 0; i < chain->faces.size(); ++i)
    if (FT_Get_Char_Index(chain->faces[i]->face, c) != 0) {
      found = (int)i;
      break;
    }
  // Space and control characters are not worth a fontconfig search.
  if (found < 0 && c > 32) {
    if (Face* f = FaceForChar(c, mono, bold)) {
      if (FT_Get_Char_Index(f->face, c) != 0) {
        auto pos = std::find(chain->faces.begin(), chain->faces.end(), f);
        if (pos == chain->faces.end()) {
          chain->faces.push_back(f);
          found = (int)chain->faces.size() - 1;
        } else {
          found = (int)(pos - chain->faces.begin());
        }
      }
    }
  }
  // Past this many characters, new ones are looked up afresh each time, which bounds the map's
  // memory.
  if (chain->faceOf.size() < 65536) chain->faceOf[c] = found;
  return found;
}

void SetSize(Face* f, int size) {
  if (f->size == size) return;
  FT_Set_Pixel_Sizes(f->face, 0, (FT_UInt)size);
  f->size = size;
}

const Glyph& GetGlyph(Face* f, unsigned index, int size) {
  if (const Glyph* known = GlyphAtlas::Find(f, index, size)) return *known;
  Glyph g;
  const uint8_t* coverage = nullptr;
  int pitch = 0;
  SetSize(f, size);
  if (FT_Load_Glyph(f->face, index, FT_LOAD_TARGET_LIGHT) == 0 &&
      FT_Render_Glyph(f->face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    FT_GlyphSlot slot = f->face->glyph;
    // FreeType advances are in 1/64 pixel: 640 becomes 10.
    g.advance = (float)slot->advance.x / 64.0f;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    const FT_Bitmap& bm = slot->bitmap;
    // A bitmap in another format, such as 1-bit mono, keeps its advance but supplies no coverage.
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      g.w = (int)bm.width, g.h = (int)bm.rows;
      coverage = bm.buffer;
      pitch = bm.pitch;
    }
  }
  // The coverage points into the face's glyph slot, which the next load on that face overwrites,
  // so it is handed over at once.
  return GlyphAtlas::Add(f, index, size, g, coverage, pitch);
}

using TextLayout::Laid;

}  // namespace

bool TextRenderer::Init(std::string& error) {
  if (FT_Init_FreeType(&library) != 0) {
    error = "FreeType does not start";
    return false;
  }
  if (!FcInit()) {
    error = "fontconfig does not start";
    return false;
  }
  // The first call builds and caches the chain; the second only looks it up.
  if (!ChainFor(false, false, "EN") || ChainFor(false, false, "EN")->faces.empty()) {
    error = "no font found (install fonts-dejavu-core)";
    return false;
  }
  return true;
}

void TextRenderer::Shutdown() {
  // Order matters: chains point at faces, and faces must be closed while the library that owns
  // them still exists.
  chains.clear();
  GlyphAtlas::Clear();
  for (auto& [key, f] : faces)
    if (f && f->face) FT_Done_Face(f->face);
  faces.clear();
  if (library) FT_Done_FreeType(library);
  library = nullptr;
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
  // The metrics below describe the size last set, which other text may have changed. This first
  // face sets the line height even where fallback faces supply glyphs.
  SetSize(primary, raster);
  float ascender = (float)primary->face->size->metrics.ascender / 64.0f * scale;
  float lineHeight = (float)primary->face->size->metrics.height / 64.0f * scale;

  float wrapWidth = t.wrap && t.w > 0 ? t.w : 1e30f;
  auto lines = TextLayout::Lines(t.text, wrapWidth, [&](uint32_t c, int prevFace, unsigned prevIndex) {
    int fi = FaceIndexFor(chain, c, t.monospace, t.bold);
    // With no face found, the primary's glyph 0, its missing-glyph shape, is used while the layout
    // keeps -1.
    Face* f = fi >= 0 ? chain->faces[(size_t)fi] : primary;
    unsigned gi = FT_Get_Char_Index(f->face, c);
    const Glyph& g = GetGlyph(f, gi, raster);
    float kern = 0;
    // Glyph indices mean something only within one face. Two missing characters would compare
    // equal at -1, hence the second test.
    if (fi == prevFace && fi >= 0 && FT_HAS_KERNING(f->face)) {
      FT_Vector k;
      // GetGlyph returns early for a known glyph without setting the size, and kerning is scaled
      // to the current one.
      SetSize(f, raster);
      if (FT_Get_Kerning(f->face, prevIndex, gi, FT_KERNING_DEFAULT, &k) == 0) kern = (float)k.x / 64.0f;
    }
    return TextLayout::Shaped{fi, gi, g.advance * scale, kern * scale};
  });
  TextLayout::Place(t, lines, lineHeight, ascender, [&](const Laid& l, float left, float baseline) {
    Face* f = l.face >= 0 ? chain->faces[(size_t)l.face] : primary;
    // Place has rounded left and baseline; rounding the pen position as well puts each glyph's
    // origin on a whole pixel.
    GlyphAtlas::Draw(GetGlyph(f, l.index, raster), left + std::round(l.x), baseline, scale, t);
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
    int fi = FaceIndexFor(chain, c, t.monospace, t.bold);
    Face* f = fi >= 0 ? chain->faces[(size_t)fi] : primary;
    const Glyph& g = GetGlyph(f, FT_Get_Char_Index(f->face, c), raster);
    // Widest reads only the advance, so index and kerning stay 0; a kerned line can therefore be
    // drawn narrower or wider than measured.
    return TextLayout::Shaped{fi, 0, g.advance * scale, 0};
  });
}
