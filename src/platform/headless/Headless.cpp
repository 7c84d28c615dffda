/*
 * Stands in for the machine without window, graphics or sound: quads, texts, textures, sounds, log
 * lines and web pages become entries in the static lists of Headless for callers to read. Other
 * fields there work the opposite way and decide what Platform reports for focus, pointer, mobile
 * and screen size. A repaint starts with BeginFrame, which empties the previous one's lists, and
 * ends with EndFrame, which publishes its batch count.
 */
#include "platform/headless/Headless.h"

#include "platform/Files.h"
#include "platform/TextEstimate.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

std::vector<PlatformQuad> Headless::quads;
std::vector<PlatformText> Headless::texts;
std::vector<size_t> Headless::quadsBeforeText;
std::vector<Headless::Texture> Headless::textures;
std::vector<Headless::Sound> Headless::sounds;
std::vector<std::string> Headless::logLines;
int Headless::frames = 0;
bool Headless::printLog = false;
bool Headless::mobile = false;
std::vector<std::string> Headless::openedURLs;
int Headless::screenWidth = 1920, Headless::screenHeight = 1080;
std::string Headless::userDir;
bool Headless::cursorVisible = true, Headless::pointerInWindow = true, Headless::hasFocus = true;

// Nothing here sets this back to false, so after one RequestQuit PumpEvents returns false for the
// rest of the process, even after another Init.
static bool quitRequested = false;
static int vsyncCount = 1;
static bool fullScreen = false;

// Batches counted as the window backend forms them: a new one wherever the texture changes
// between consecutive drawn rectangles, or a clip is pushed or popped. Texts stand for one
// glyph texture of their own.
constexpr int kTextBatch = -1;
static int batchTexture = 0;  // 0: no batch open
static int drawCalls = 0, drawCallsLastFrame = 0;
static int clipDepth = 0;

// Counts a batch only when the texture differs from the open one. Textures 3, 3, 5, then two
// texts, then 3 again give four batches: 3, 5, the texts, 3.
static void Batch(int texture) {
  if (texture == batchTexture) return;
  batchTexture = texture;
  drawCalls += 1;
}

// Textures are kept because an id is a position in that list: emptying it would hand out ids that
// are already in use. The frame count and openedURLs also stay.
void Headless::Clear() {
  quads.clear();
  texts.clear();
  quadsBeforeText.clear();
  sounds.clear();
  logLines.clear();
}

// Refuses a visible window, which is what default options ask for, so a caller sets window to
// false or offscreen to true. On refusal the screen size stays as it was.
bool Platform::Init(const PlatformOptions& options, std::string& error) {
  if (options.window && !options.offscreen) {
    error = "no display: this build of nestbox has no window backend";
    return false;
  }
  Headless::screenWidth = options.width;
  Headless::screenHeight = options.height;
  return true;
}
void Platform::Shutdown() {}
bool Platform::PumpEvents() { return !quitRequested; }
void Platform::RequestQuit() { quitRequested = true; }
bool Platform::QuitRequested() { return quitRequested; }

int Platform::ScreenWidth() { return Headless::screenWidth; }
int Platform::ScreenHeight() { return Headless::screenHeight; }
int Platform::RefreshRate() { return 60; }
bool Platform::HasFocus() { return Headless::hasFocus; }
bool Platform::IsMobile() { return Headless::mobile; }
std::string Platform::SystemLanguage() { return "English"; }
void Platform::OpenURL(const std::string& url) { Headless::openedURLs.push_back(url); }

// The path is kept in Headless::userDir, so later calls return the same folder, and a path put
// there beforehand is used as it is. If no folder could be made the string stays empty and the
// next call tries again.
std::string Platform::DefaultUserDir() {
  // A fresh folder of its own, removed when the process exits.
  if (Headless::userDir.empty()) Headless::userDir = Files::MakeTempUserDir();
  return Headless::userDir;
}

double Platform::Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Platform::SetVSyncCount(int count) { vsyncCount = count; }
int Platform::VSyncCount() { return vsyncCount; }
void Platform::SetFullScreen(bool f) { fullScreen = f; }
bool Platform::FullScreen() { return fullScreen; }
std::vector<PlatformResolution> Platform::Resolutions() {
  return {{1280, 720, 60}, {1280, 800, 60}, {1600, 900, 60}, {1920, 1080, 60}};
}
// Takes any size, also one that Resolutions does not list; the refresh rate is dropped, as
// RefreshRate reports 60 regardless.
void Platform::SetResolution(int width, int height, bool f, int) {
  Headless::screenWidth = width;
  Headless::screenHeight = height;
  fullScreen = f;
}
static int targetFrameRate = 0;
void Platform::SetTargetFrameRate(int fps) { targetFrameRate = fps; }
int Platform::TargetFrameRate() { return targetFrameRate; }
void Platform::SetCursorVisible(bool visible) { Headless::cursorVisible = visible; }
bool Platform::PointerInWindow() { return Headless::pointerInWindow; }

void Platform::LogLine(int level, const std::string& text) {
  static const char* tags[] = {"info", "warning", "error"};
  // The cap bounds memory in long runs. It stops the recording but not the echo below, which
  // prints a level outside 0 to 2 as info.
  if (Headless::logLines.size() < 100000) Headless::logLines.push_back(text);
  if (Headless::printLog) std::fprintf(stderr, "%s: %s\n", tags[level < 0 || level > 2 ? 0 : level], text.c_str());
}

bool Platform::RendersPixels() { return false; }
int Platform::CreateTexture(int width, int height, const uint8_t*, bool smooth) {
  // The id is the new length of the list, so the first one is 1 and 0 stays free to mean no
  // texture, which DrawQuad and Batch rely on.
  Headless::textures.push_back({width, height, smooth});
  return (int)Headless::textures.size();
}
void Platform::ReplaceTexture(int, const uint8_t*) {}
void Platform::BeginFrame() {
  Headless::quads.clear();
  Headless::texts.clear();
  Headless::quadsBeforeText.clear();
  batchTexture = 0;
  drawCalls = 0;
  clipDepth = 0;
}
void Platform::DrawQuad(const PlatformQuad& quad) {
  Headless::quads.push_back(quad);
  // A quad without texture or area is still recorded, but it paints nothing and so neither opens
  // nor breaks a batch.
  if (quad.texture != 0 && quad.w != 0 && quad.h != 0) Batch(quad.texture);
}
void Platform::DrawText(const PlatformText& text) {
  Headless::texts.push_back(text);
  // Quad, quad, text, quad, text stores 2 and 3, which lets a reader rebuild the painting order
  // from the two separate lists.
  Headless::quadsBeforeText.push_back(Headless::quads.size());
  if (!text.text.empty()) Batch(kTextBatch);
}

float Platform::MeasureText(const PlatformText& text) { return EstimateTextWidth(text); }
void Platform::PushClip(float, float, float, float) {
  clipDepth += 1;
  // Forgetting the texture makes the next draw open a batch even if it uses the same one; a clip
  // with nothing drawn in it adds none by itself.
  batchTexture = 0;
}
void Platform::PopClip() {
  // An unmatched pop is ignored: the depth never falls below zero and the open batch goes on.
  if (clipDepth == 0) return;
  clipDepth -= 1;
  batchTexture = 0;
}
void Platform::EndFrame() {
  Headless::frames += 1;
  // Copied because BeginFrame resets drawCalls, while the finished frame's count must stay
  // readable during the next repaint.
  drawCallsLastFrame = drawCalls;
}
int Platform::DrawCallsLastFrame() { return drawCallsLastFrame; }
bool Platform::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) { return false; }
bool Platform::WritePNG(const std::string&, int, int, const std::vector<uint8_t>&, std::string& error) {
  error = "this build of nestbox writes no PNG files";
  return false;
}

void Platform::SoundEvent(const std::string& path, float volume, float pitch) {
  if (Headless::sounds.size() < 100000) Headless::sounds.push_back({path, volume, pitch});
}
bool Platform::OpenAudio(AudioRender, std::string& message) {
  message = "the headless backend has no sound device";
  return false;
}
void Platform::CloseAudio() {}
