#pragma once
// OpenGL drawing for the SDL backend: every rectangle of a frame goes into one vertex
// buffer and is drawn in as few calls as the textures allow (a flush only when the texture
// or the clip changes). One shader paints texel x 2 x tint.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

enum class TextureFilter { Nearest, Linear, Mipmapped };

struct Renderer {
  // With a current OpenGL 3.3 context. False with a message when the context lacks what
  // the renderer needs.
  static bool Init(std::string& error);
  static void Shutdown();
  static bool ready;
  // Set while the window is minimised: frames are not drawn.
  static bool suspended;

  // Textures by the platform's ids; rows from the top. Null pixels leave them undefined.
  static int CreateTexture(int width, int height, const uint8_t* rgba, TextureFilter filter);
  static void UpdateTexture(int id, int x, int y, int width, int height, const uint8_t* rgba);
  // Every pixel of a texture anew (its size as made), its mipmaps made again.
  static void ReplaceTexture(int id, const uint8_t* rgba);

  // An offscreen target of exactly this size (screenshots); 0 x 0 draws to the window.
  static bool SetOffscreenTarget(int width, int height, std::string& error);
  static bool offscreen;

  static void BeginFrame(int width, int height);
  static void Quad(const PlatformQuad& q);
  // A glyph or other sprite in plain GL texture coordinates (t downward), full-scale colour.
  static void Sprite(int texture, float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
                     float r, float g, float b, float a);
  static void PushClip(float x, float y, float w, float h);
  static void PopClip();
  static void Flush();
  static void EndFrame();
  // Turns rows read from GL (bottom first) into rows from the top.
  static void FlipRows(int width, int height, std::vector<uint8_t>& rgba);
  // Rows from the top, of the offscreen target.
  static bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);
  static int drawCalls;           // so far in the frame being drawn
  static int drawCallsLastFrame;  // of the last finished frame
};
