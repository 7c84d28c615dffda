#pragma once
// Laying text out in lines, shared by the window's FreeType text and the browser's
// stb_truetype text: UTF-8 decoding, break opportunities (after spaces, around the CJK
// scripts), wrapping and the placing of each line in its rectangle. The backends only say
// which glyph a character takes and how far it advances.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace TextLayout {

// One glyph placed on its line.
struct Laid {
  int face;        // index into the backend's font chain, -1 none
  unsigned index;  // glyph index in that face
  float x;         // pen position from the line start
  float advance;
  uint32_t c;
};

// What a backend says of one character: its glyph, its advance and the kerning against the
// glyph before it (both in screen pixels).
struct Shaped {
  int face;
  unsigned index;
  float advance;
  float kern;
};

// Code points of a UTF-8 text; a broken sequence reads as U+FFFD.
inline std::vector<uint32_t> Decode(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = (unsigned char)s[i];
    uint32_t cp;
    size_t n;
    if (c < 0x80) cp = c, n = 0;
    else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, n = 1;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, n = 2;
    else if ((c & 0xF8) == 0xF0) cp = c & 0x07, n = 3;
    else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = i + n < s.size();
    for (size_t k = 1; ok && k <= n; ++k) {
      unsigned char d = (unsigned char)s[i + k];
      if ((d & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (d & 0x3F);
    }
    static const uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n + 1;
  }
  return out;
}

inline bool IsCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that may not begin a line.
inline bool NoLineStart(uint32_t c) {
  switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01: case 0xFF1F:
    case 0x300D: case 0x300F: case 0xFF09: case 0x3011: case 0x30FC: case ',': case '.': case '!': case '?':
    case ':': case ';': case ')':
      return true;
    default:
      return false;
  }
}

// The lines of a text wrapped at wrapWidth (a huge width for none). shape(c, prevFace,
// prevIndex) gives a Shaped for character c after the glyph prevIndex of face prevFace (-1
// at a line's start).
template <class ShapeFn>
std::vector<std::vector<Laid>> Lines(const std::string& text, float wrapWidth, ShapeFn shape) {
  std::vector<std::vector<Laid>> lines(1);
  float pen = 0;
  int prevFace = -1;
  unsigned prevIndex = 0;
  size_t lastBreak = 0;  // in the current line: index after which a break may go, 0 none
  for (uint32_t c : Decode(text)) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.emplace_back();
      pen = 0;
      prevFace = -1;
      lastBreak = 0;
      continue;
    }
    if (c == '\t') c = ' ';
    const Shaped s = shape(c, prevFace, prevIndex);
    std::vector<Laid>* line = &lines.back();
    // Break opportunities: after a space, and around characters of the CJK scripts.
    if (!line->empty()) {
      uint32_t prev = line->back().c;
      if (prev == ' ' || ((IsCjk(c) || IsCjk(prev)) && !NoLineStart(c) && c != ' ')) lastBreak = line->size();
    }
    float x = pen + s.kern;
    if (c != ' ' && x + s.advance > wrapWidth && !line->empty()) {
      std::vector<Laid> carry;
      if (lastBreak > 0) {
        carry.assign(line->begin() + (long)lastBreak, line->end());
        line->resize(lastBreak);
      }
      lines.emplace_back();
      line = &lines.back();
      float shift = carry.empty() ? 0 : carry.front().x;
      for (Laid& l : carry) {
        l.x -= shift;
        line->push_back(l);
      }
      while (!line->empty() && line->front().c == ' ') {
        float sp = line->front().advance;
        line->erase(line->begin());
        for (Laid& l : *line) l.x -= sp;
      }
      x = line->empty() ? 0 : line->back().x + line->back().advance;
      lastBreak = 0;
    }
    line->push_back({s.face, s.index, x, s.advance, c});
    pen = x + s.advance;
    prevFace = s.face;
    prevIndex = s.index;
  }
  return lines;
}

// The width of the widest line, without wrapping or kerning (as the menus measure labels).
template <class ShapeFn>
float Widest(const std::string& text, ShapeFn shape) {
  float pen = 0, widest = 0;
  for (uint32_t c : Decode(text)) {
    if (c == '\r') continue;
    if (c == '\n') {
      pen = 0;
      continue;
    }
    if (c == '\t') c = ' ';
    pen += shape(c, -1, 0u).advance;
    widest = std::max(widest, pen);
  }
  return widest;
}

// Places the lines in the text's rectangle by its anchor and calls paint(laid, left,
// baseline) for every glyph that is not a space; whole pixels keep small text crisp.
template <class PaintFn>
void Place(const PlatformText& t, const std::vector<std::vector<Laid>>& lines, float lineHeight, float ascender,
           PaintFn paint) {
  float totalHeight = lineHeight * (float)lines.size();
  int anchor = (int)t.anchor;
  int column = anchor % 3, row = anchor / 3;
  float top = t.y;
  if (row == 1) top = t.y + (t.h - totalHeight) / 2;
  if (row == 2) top = t.y + t.h - totalHeight;
  for (size_t li = 0; li < lines.size(); ++li) {
    const std::vector<Laid>& line = lines[li];
    float width = 0;
    for (const Laid& l : line)
      if (l.c != ' ') width = std::max(width, l.x + l.advance);
    float left = t.x;
    if (column == 1) left = t.x + (t.w - width) / 2;
    if (column == 2) left = t.x + t.w - width;
    float baseline = std::round(top + lineHeight * (float)li + ascender);
    left = std::round(left);
    for (const Laid& l : line)
      if (l.c != ' ') paint(l, left, baseline);
  }
}

}  // namespace TextLayout
