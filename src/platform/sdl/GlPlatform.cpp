// The drawing calls of the machine boundary on the OpenGL renderer, shared by the window
// and the browser: both hand the same quads and texts to the same batched renderer.
#include "platform/Platform.h"
#include "platform/TextEstimate.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Text.h"

// True while the renderer takes drawing (a minimised window takes none).
static bool Drawing() { return Renderer::ready && !Renderer::suspended; }

bool Platform::RendersPixels() { return Renderer::ready; }

int Platform::CreateTexture(int width, int height, const uint8_t* rgba, bool smooth) {
  if (!Renderer::ready) {
    // Nothing to upload to (the tools): the id only has to be unique.
    static int placeholder = 1 << 20;
    return placeholder++;
  }
  return Renderer::CreateTexture(width, height, rgba, smooth ? TextureFilter::Mipmapped : TextureFilter::Nearest);
}

void Platform::ReplaceTexture(int texture, const uint8_t* rgba) {
  if (Renderer::ready) Renderer::ReplaceTexture(texture, rgba);
}

void Platform::BeginFrame() {
  if (!Drawing()) return;
  Renderer::BeginFrame(ScreenWidth(), ScreenHeight());
  TextRenderer::BeginFrame();
}

void Platform::DrawQuad(const PlatformQuad& quad) {
  if (Drawing()) Renderer::Quad(quad);
}

void Platform::DrawText(const PlatformText& text) {
  if (Drawing()) TextRenderer::Draw(text);
}

float Platform::MeasureText(const PlatformText& text) {
  return Renderer::ready ? TextRenderer::Measure(text) : EstimateTextWidth(text);
}

void Platform::PushClip(float x, float y, float w, float h) {
  if (Drawing()) Renderer::PushClip(x, y, w, h);
}

void Platform::PopClip() {
  if (Drawing()) Renderer::PopClip();
}

int Platform::DrawCallsLastFrame() { return Renderer::drawCallsLastFrame; }
