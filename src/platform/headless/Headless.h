#pragma once
// What the headless backend recorded, for tests and tools.

#include <string>
#include <vector>

#include "platform/Platform.h"

struct Headless {
  struct Sound {
    std::string path;
    float volume, pitch;
  };
  struct Clip {
    float x, y, w, h;
  };
  struct Texture {
    int width, height;
    bool smooth;
  };
  static std::vector<PlatformQuad> quads;   // the quads of the current or last repaint
  static std::vector<PlatformText> texts;
  // Painting order: for each text, how many quads of the repaint came before it.
  static std::vector<size_t> quadsBeforeText;
  static std::vector<Texture> textures;     // every texture created, id - 1 is the index
  static std::vector<Sound> sounds;         // every sound event since the last Clear
  static std::vector<std::string> logLines;
  static int frames;                        // repaints finished
  static bool mobile;                       // report a phone or tablet
  static std::vector<std::string> openedURLs;  // every web page asked for
  static bool printLog;                     // echo log lines to standard error
  static int screenWidth, screenHeight;
  static bool cursorVisible, pointerInWindow, hasFocus;
  static std::string userDir;               // a fresh folder made on first use
  static void Clear();
};
