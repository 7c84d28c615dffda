#pragma once
// The one boundary between the game and the machine.
//
// Two static libraries implement these functions and one is chosen at link time:
//   platform/sdl       the real window: SDL2 events, OpenGL 3.3, FreeType text, SDL audio
//   platform/headless  tests and tools: records quads, texts and sound events, no window
// The game (nestbox_core) never includes SDL, GL or FreeType; it calls only this header
// and the backend-neutral helpers next to it (Files.h, Input.h).

#include <cstdint>
#include <string>
#include <vector>

struct PlatformOptions {
  int width = 1280;
  int height = 720;
  bool window = true;       // false: no window at all (tools)
  bool offscreen = false;   // render into an offscreen surface (screenshots)
  bool vsync = true;
};

// A textured rectangle as the draw surface hands it over: destination in screen pixels
// (origin top-left, y downward), source in texture coordinates (v upward), half-scale tint
// (0.5 leaves the texel unchanged; the shader paints texel x 2 x tint).
struct PlatformQuad {
  int texture = 0;
  float x = 0, y = 0, w = 0, h = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  float r = 0.5f, g = 0.5f, b = 0.5f, a = 0.5f;
  float rotation = 0;            // degrees, about (pivotX, pivotY)
  float pivotX = 0, pivotY = 0;
};

enum class PlatformTextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                                MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct PlatformText {
  std::string text;               // UTF-8
  float x = 0, y = 0, w = 0, h = 0;
  float size = 16;                // pixels
  bool monospace = false;
  bool bold = false;
  bool wrap = true;
  PlatformTextAnchor anchor = PlatformTextAnchor::UpperLeft;
  float r = 1, g = 1, b = 1, a = 1;  // full-scale text colour
};

struct Platform {
  // Life of the backend.
  static bool Init(const PlatformOptions& options, std::string& error);
  static void Shutdown();
  // Reads the machine's events into Input (Input.h). False once the user asked to close.
  static bool PumpEvents();
  static void RequestQuit();
  static bool QuitRequested();

  // Screen and machine.
  static int ScreenWidth();
  static int ScreenHeight();
  static int RefreshRate();
  static bool HasFocus();
  static bool IsMobile();
  static std::string SystemLanguage();   // English name of the system language, e.g. "French"
  static void OpenURL(const std::string& url);
  static std::string DefaultUserDir();   // the preference folder for the game, ends with '/'
  static double Seconds();               // monotonic clock

  // Diagnostics; level 0 info, 1 warning, 2 error.
  static void LogLine(int level, const std::string& text);

  // Drawing. A repaint is BeginFrame, quads and texts in painting order, EndFrame.
  static int CreateTexture(int width, int height, const uint8_t* rgba, bool smooth);
  static void BeginFrame();
  static void DrawQuad(const PlatformQuad& quad);
  static void DrawText(const PlatformText& text);
  static void PushClip(float x, float y, float w, float h);
  static void PopClip();
  static void EndFrame();
  // The last finished frame as RGBA rows from the top; false when nothing can be read.
  static bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);

  // Sound: the audio director's events reach the mixer here.
  static void SoundEvent(const std::string& path, float volume, float pitch);
};
