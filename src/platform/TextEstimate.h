#pragma once
// A text's width when no font is at hand (the test backend, or before the renderer is up).

#include <cstddef>

#include "platform/Platform.h"

// A rough width without fonts: Latin letters about 0.58 of the size, CJK ones a full size.
inline float EstimateTextWidth(const PlatformText& t) {
  float pen = 0, widest = 0;
  for (size_t i = 0; i < t.text.size();) {
    unsigned char c = (unsigned char)t.text[i];
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (c == '\n') {
      pen = 0;
    } else {
      pen += t.size * (len >= 3 ? 1.0f : 0.58f);
      widest = pen > widest ? pen : widest;
    }
    i += (size_t)len;
  }
  return widest;
}
