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
// (origin top-left, y downward), half-scale tint (0.5 leaves the texel unchanged; the
// shader paints texel x 2 x tint). Texture coordinates have v upward, 0 at the bottom row
// of the platform texture: (u0, v0) lands on the rectangle's lower-left corner, (u1, v1)
// on its upper-right one.
struct PlatformQuad {
  int texture = 0;               // platform texture (CreateTexture); 0 paints nothing
  int image = 0;                 // the game's texture id it came from (tests, debugging)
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
  bool wrap = true;               // break lines at word boundaries inside w
  PlatformTextAnchor anchor = PlatformTextAnchor::UpperLeft;
  float r = 1, g = 1, b = 1, a = 1;  // full-scale text colour
  std::string language;           // language code of the text ("JA", "KO", ...): picks glyph forms
};

// A display mode the screen offers.
struct PlatformResolution {
  int width = 0, height = 0, refreshRate = 60;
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
  // The preference folder for the game, ends with '/'. Without an open window (the tools)
  // it is a fresh temporary folder, so no tool reads or writes the player's own files.
  static std::string DefaultUserDir();
  static double Seconds();               // monotonic clock

  // Display settings the preferences carry.
  static void SetVSyncCount(int count);  // 0 off, 1 every refresh
  static int VSyncCount();
  static void SetFullScreen(bool fullScreen);
  static bool FullScreen();
  // The screen's modes, smallest first; setting one resizes the window (or the full-screen
  // mode) and keeps the full-screen flag given.
  static std::vector<PlatformResolution> Resolutions();
  static void SetResolution(int width, int height, bool fullScreen, int refreshRate);
  // The frame rate the host loop aims for when vsync is off; 0 means as fast as it can.
  static void SetTargetFrameRate(int framesPerSecond);
  static int TargetFrameRate();

  // The system cursor, hidden while the keys are in use and shown when the mouse moves.
  static void SetCursorVisible(bool visible);
  static bool PointerInWindow();

  // Diagnostics; level 0 info, 1 warning, 2 error.
  static void LogLine(int level, const std::string& text);

  // Drawing. A repaint is BeginFrame, quads and texts in painting order, EndFrame.
  // False when nothing is rasterised (headless, or no window yet): textures then need no
  // pixels and CreateTexture may be given none.
  static bool RendersPixels();
  // RGBA rows from the top. Smooth textures are filtered and mipmapped (their images keep
  // a margin, so the levels do not mix neighbours); others are sampled nearest.
  static int CreateTexture(int width, int height, const uint8_t* rgba, bool smooth);
  // New pixels for the whole of a texture made by CreateTexture, of the size it was made
  // with (pictures that take turns in one texture).
  static void ReplaceTexture(int texture, const uint8_t* rgba);
  static void BeginFrame();
  static void DrawQuad(const PlatformQuad& quad);
  static void DrawText(const PlatformText& text);
  // Width in pixels of the widest line of a text as DrawText would write it unwrapped
  // (the headless backend estimates it from the characters).
  static float MeasureText(const PlatformText& text);
  static void PushClip(float x, float y, float w, float h);
  static void PopClip();
  static void EndFrame();
  // Batches the last finished frame was drawn in: a new one starts wherever the texture
  // changes between consecutive quads or texts, or a clip is pushed or popped.
  static int DrawCallsLastFrame();
  // The last finished frame as RGBA rows from the top; false when nothing can be read.
  static bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);
  // Writes RGBA rows from the top as a PNG file; false with a message on failure.
  static bool WritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                       std::string& error);

  // Sound: every event instance the game starts is announced here (the headless backend
  // records them for tests).
  static void SoundEvent(const std::string& path, float volume, float pitch);
  // The sound device: 48 kHz, stereo, float samples, at most 512 frames a callback.
  // `render` fills interleaved frames on the device's own thread. False with the reason
  // when no device can play (no sound card, the dummy driver, or a build without one);
  // true with a line describing the device.
  using AudioRender = void (*)(float* interleaved, int frames);
  static bool OpenAudio(AudioRender render, std::string& message);
  static void CloseAudio();
};
