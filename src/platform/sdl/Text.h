#pragma once
// Text for the SDL backend: fonts found through fontconfig, glyphs rasterised by FreeType
// into atlas pages on first use, laid out with word wrap and the nine anchors.

#include <string>

#include "platform/Platform.h"

struct TextRenderer {
  static bool Init(std::string& error);
  static void Shutdown();
  static void BeginFrame();
  static void Draw(const PlatformText& text);
  // Width in pixels of the widest line of the text, unwrapped.
  static float Measure(const PlatformText& text);
};
