// The real machine: an SDL2 window with an OpenGL 3.3 context, its events, keyboard,
// game controllers, mouse and touch, and the folders and settings SDL knows about.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/Input.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/TextEstimate.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Text.h"
#include "platform/sdl/WindowSize.h"

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
bool sdlStarted = false;
bool quitRequested = false;
bool focus = true;
bool minimized = false;
bool offscreen = false;
bool cursorVisible = true;
int vsyncCount = 1;
// The picture is laid out in drawable pixels, while mouse events arrive in window units; at double
// density a 1280-wide window has a drawableW of 2560.
int drawableW = 0, drawableH = 0;
int windowW = 0, windowH = 0;
// When the last frame was let go, on the clock of Seconds; EndFrame paces from it.
double lastFrameEnd = 0;
std::string tempUserDir;
// Open controllers, each listed once; the first one sets Input::padStyle.
std::vector<SDL_GameController*> pads;

// The picture is laid out from these, read again every frame: SDL's figures follow what
// was asked for, and a request the display ignores (full screen without a window manager)
// would leave the picture laid out for a screen the window does not have.
void UpdateSizes() {
  if (!window || offscreen) return;
  SDL_GetWindowSize(window, &windowW, &windowH);
  SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
  int realW = 0, realH = 0;
  // Say SDL reports a 1000 x 500 window with 2000 x 1000 pixels and the real size is 1600 x 900.
  // Both ratios are 0.5, so the drawable becomes 1600 x 900 and the window 800 x 450. If the real
  // size equals SDL's drawable size, the same sums leave the figures as they were.
  if (RealWindowPixels(window, realW, realH) && (realW != windowW || realH != windowH)) {
    // The X server counts in drawable pixels; the window's own units keep SDL's ratio.
    double kx = drawableW > 0 ? (double)windowW / drawableW : 1, ky = drawableH > 0 ? (double)windowH / drawableH : 1;
    drawableW = realW;
    drawableH = realH;
    windowW = std::max(1, (int)std::lround(realW * kx));
    windowH = std::max(1, (int)std::lround(realH * ky));
  }
}

// Window coordinates to drawable pixels (they differ on high-density screens).
float ScaleX(float x) { return windowW > 0 ? x * (float)drawableW / (float)windowW : x; }
float ScaleY(float y) { return windowH > 0 ? y * (float)drawableH / (float)windowH : y; }

// A type not listed, an unknown pad included, falls back to style 0.
int PadStyleOf(SDL_GameController* pad) {
  switch (SDL_GameControllerGetType(pad)) {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
      return 1;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
      return 2;
    default:
      return 0;
  }
}

// Takes a device index, unlike ClosePad, which takes the instance id that a removal event carries.
void OpenPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  // SDL hands back the same pointer for a pad that is already open, as when an added event follows
  // the opening in Init, so the search keeps it from being listed twice.
  if (std::find(pads.begin(), pads.end(), pad) == pads.end()) pads.push_back(pad);
}

void ClosePad(SDL_JoystickID id) {
  for (size_t i = 0; i < pads.size(); ++i) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads[i])) == id) {
      SDL_GameControllerClose(pads[i]);
      pads.erase(pads.begin() + (long)i);
      return;
    }
  }
}

// Every connected pad counts: buttons are held when held on any, axes take the one pushed
// furthest.
void ReadPads() {
  // The state is rebuilt from zero, so with no pad left the buttons are released and the axes
  // rest. The style keeps its last value then.
  Input::padConnected = !pads.empty();
  if (!pads.empty()) Input::padStyle = PadStyleOf(pads[0]);
  std::array<bool, (int)PadButton::Count> held{};
  std::array<float, (int)PadAxis::Count> axes{};
  for (SDL_GameController* pad : pads) {
    // PadButton and PadAxis are cast straight to SDL's enums, so their order has to follow SDL's.
    for (int b = 0; b < (int)PadButton::Count && b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      if (SDL_GameControllerGetButton(pad, (SDL_GameControllerButton)b)) held[(size_t)b] = true;
    for (int a = 0; a < (int)PadAxis::Count && a < SDL_CONTROLLER_AXIS_MAX; ++a) {
      // SDL's axes run from -32768 to 32767, so the far negative end lands just past -1 and is
      // clamped. Of 0.3 on one pad and -0.8 on another, -0.8 wins.
      float v = std::clamp((float)SDL_GameControllerGetAxis(pad, (SDL_GameControllerAxis)a) / 32767.0f, -1.f, 1.f);
      if (std::fabs(v) > std::fabs(axes[(size_t)a])) axes[(size_t)a] = v;
    }
  }
  Input::padHeld = held;
  Input::padAxis = axes;
}

void ApplySwapInterval() {
  if (!context) return;
  if (vsyncCount > 0) {
    // Adaptive sync where the driver has it, else plain.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
}

// The pointer leads into Input::touches, so use it only until an entry is added or removed there.
TouchPoint* FindTouch(long long id) {
  for (TouchPoint& t : Input::touches)
    if (t.id == id) return &t;
  return nullptr;
}

}  // namespace

// Brings up SDL, the window, the context, the renderer and the text renderer in that order, as the
// later ones build on the earlier. Once SDL_Init has succeeded, a failing step calls Shutdown,
// which copes with a half-built state, and returns false with the reason in error.
bool Platform::Init(const PlatformOptions& options, std::string& error) {
  offscreen = options.offscreen || !options.window;
  // Offscreen pictures need no display: SDL's offscreen driver draws through EGL. A driver
  // named in the environment is kept, so `xvfb-run` and friends still work.
  if (offscreen && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // SDL reads the video hints when its video part starts, so they are set before SDL_Init.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#if defined(__linux__) && !defined(__ANDROID__)
  // Without any desktop session there is nothing to try (and the attempt makes the
  // display libraries print complaints of their own).
  if (!offscreen && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("XDG_RUNTIME_DIR")) {
    error = "no display: there is no desktop session to open a window on";
    return false;
  }
#endif
  Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (offscreen ? 0 : SDL_INIT_GAMECONTROLLER);
  if (SDL_Init(systems) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  sdlStarted = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL can settle for a driver that shows nothing; when a window was asked for, that counts as a
  // failure.
  if (!offscreen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = "no display: there is no desktop session to open a window on";
    Shutdown();
    return false;
  }

  // The attributes must be set before the window is created. Depth and stencil are 0 because the
  // renderer layers by drawing order and clips with the scissor.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
  // At least 1 x 1, since SetOffscreenTarget takes 0 as a wish to draw to the window.
  int w = std::max(1, options.width), h = std::max(1, options.height);
  // Offscreen the window only carries the context, so a hidden 16 x 16 one is enough; the picture
  // goes into the target made below at the full size.
  window = SDL_CreateWindow("Nestbox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, offscreen ? 16 : w,
                            offscreen ? 16 : h, flags);
  if (!window) {
    error = std::string("no display: ") + SDL_GetError();
    Shutdown();
    return false;
  }
  if (!offscreen) SDL_SetWindowMinimumSize(window, 320, 180);
  context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string("no OpenGL 3.3: ") + SDL_GetError();
    Shutdown();
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  if (!Renderer::Init(error)) {
    Shutdown();
    return false;
  }
  if (offscreen) {
    if (!Renderer::SetOffscreenTarget(w, h, error)) {
      Shutdown();
      return false;
    }
    // Equal sizes make ScaleX and ScaleY leave coordinates as they are, and UpdateSizes does not
    // touch them offscreen.
    drawableW = windowW = w;
    drawableH = windowH = h;
  } else {
    UpdateSizes();
  }
  if (!TextRenderer::Init(error)) {
    Shutdown();
    return false;
  }
  vsyncCount = options.vsync ? 1 : 0;
  ApplySwapInterval();
  focus = true;  // a new window has the keyboard; a focus event says otherwise
  if (!offscreen) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
  }
  lastFrameEnd = Seconds();
  return true;
}

// Goes in reverse: sound first so its callback has stopped, then the owners of GL objects while
// the context still exists, then the context, the window and SDL itself. Handles are tested and
// cleared because Init also calls this half-way.
void Platform::Shutdown() {
  CloseAudio();
  TextRenderer::Shutdown();
  Renderer::Shutdown();
  for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
  pads.clear();
  if (context) SDL_GL_DeleteContext(context);
  context = nullptr;
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  if (sdlStarted) SDL_Quit();
  sdlStarted = false;
}

bool Platform::PumpEvents() {
  if (!sdlStarted) return !quitRequested;
  // A key tapped within one frame is held for that frame and let go in the next, so a quick
  // tap is never lost between two frames.
  static std::array<bool, (int)Key::Count> downNow{}, releaseNext{};
  // Runs before the new events so that a fresh press wins. With down and up in one pump, the up
  // finds downNow set and only marks releaseNext; the key reads as held until this loop clears it
  // in the next pump. A second down in the same pump takes the mark back, and the key stays held.
  for (size_t k = 0; k < releaseNext.size(); ++k)
    if (releaseNext[k]) Input::keyHeld[k] = false;
  releaseNext.fill(false);
  downNow.fill(false);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quitRequested = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focus = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focus = false;
            // Keys let go while another window has the keyboard would otherwise stick.
            Input::keyHeld.fill(false);
            Input::mouseHeld.fill(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            // While suspended, the platform's drawing calls do nothing, and EndFrame neither
            // finishes nor swaps a frame.
            minimized = Renderer::suspended = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            minimized = Renderer::suspended = false;
            UpdateSizes();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateSizes();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        // The scancode itself is the index, so Key has to follow SDL's numbering. 0 is SDL's
        // unknown key, and codes past the table are ignored.
        if (e.key.keysym.scancode > 0 && e.key.keysym.scancode < (int)Key::Count) {
          size_t k = (size_t)e.key.keysym.scancode;
          if (e.type == SDL_KEYDOWN) {
            Input::keyHeld[k] = downNow[k] = true;
            releaseNext[k] = false;
          } else if (downNow[k]) {
            releaseNext[k] = true;
          } else {
            Input::keyHeld[k] = false;
          }
          // 0 stands for keyboard or mouse, 1 for a controller, 2 for touch.
          Input::lastDeviceKind = 0;
        }
        break;
      case SDL_MOUSEMOTION:
        // SDL also turns touches into mouse events; the finger events below already cover them.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::mouseX = ScaleX((float)e.motion.x);
        Input::mouseY = ScaleY((float)e.motion.y);
        Input::mouseMoved = true;
        Input::lastDeviceKind = 0;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b >= 0) Input::MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        Input::mouseX = ScaleX((float)e.button.x);
        Input::mouseY = ScaleY((float)e.button.y);
        Input::lastDeviceKind = 0;
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        float y = e.wheel.preciseY;
        // A flipped wheel reports the opposite sign, so it is turned back. The steps of several
        // events add up.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        Input::mouseWheel += y;
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        OpenPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        Input::lastDeviceKind = 1;
        break;
      case SDL_CONTROLLERAXISMOTION:
        // About half of the full 32767, so a drifting stick does not take over from the device in
        // use.
        if (std::abs((int)e.caxis.value) > 16000) Input::lastDeviceKind = 1;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions come as fractions of the window, so they scale straight to pixels: 0.25
        // of a 1920-wide picture is 480.
        float x = e.tfinger.x * (float)drawableW, y = e.tfinger.y * (float)drawableH;
        TouchPoint* t = FindTouch((long long)e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          if (!t) {
            Input::touches.push_back({});
            t = &Input::touches.back();
            t->id = (long long)e.tfinger.fingerId;
          }
          t->began = true;
          t->ended = false;
        }
        // A motion or lift of an unknown finger changes no touch. A lift only marks the entry as
        // ended and leaves it in the list.
        if (t) {
          t->x = x;
          t->y = y;
          if (e.type == SDL_FINGERUP) t->ended = true;
        }
        Input::lastDeviceKind = 2;
        break;
      }
      default:
        break;
    }
  }
  if (!offscreen) {
    // Read after the loop, so pads added or removed in this pump already count.
    ReadPads();
    if (!minimized) UpdateSizes();
  }
  return !quitRequested;
}

void Platform::RequestQuit() { quitRequested = true; }
bool Platform::QuitRequested() { return quitRequested; }

int Platform::ScreenWidth() { return drawableW > 0 ? drawableW : 1280; }
int Platform::ScreenHeight() { return drawableH > 0 ? drawableH : 720; }

int Platform::RefreshRate() {
  SDL_DisplayMode mode;
  // SDL gives a negative index on failure and a rate of 0 when it does not know one. Both have a
  // fallback, so the result is never 0 and EndFrame can divide by it.
  int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (sdlStarted && SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

bool Platform::HasFocus() { return focus; }

bool Platform::IsMobile() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  return true;
#else
  return false;
#endif
}

std::string Platform::SystemLanguage() {
  static const std::pair<const char*, const char*> names[] = {
      {"en", "English"}, {"fr", "French"},  {"de", "German"},  {"it", "Italian"}, {"ja", "Japanese"},
      {"ko", "Korean"},  {"pt", "Portuguese"}, {"ru", "Russian"}, {"es", "Spanish"}, {"nl", "Dutch"},
      {"pl", "Polish"},  {"sv", "Swedish"}, {"tr", "Turkish"}, {"uk", "Ukrainian"}};
  // Stays so when SDL offers no locale or the code is not in the table: pt gives Portuguese, fi
  // gives Unknown. Only the first, most preferred locale is looked at.
  std::string result = "Unknown";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) {
      std::string lang = locales[0].language;
      std::string country = locales[0].country ? locales[0].country : "";
      if (lang == "zh") {
        // Only these three regions select the traditional script; zh with another country or none
        // gives the simplified one.
        result = (country == "TW" || country == "HK" || country == "MO") ? "Chinese Traditional" : "Chinese Simplified";
      } else {
        for (auto& [code, name] : names)
          if (lang == code) result = name;
      }
    }
    SDL_free(locales);
  }
  return result;
}

void Platform::OpenURL(const std::string& url) { SDL_OpenURL(url.c_str()); }

std::string Platform::DefaultUserDir() {
  // A windowed run uses SDL's per-user folder; if SDL cannot give one, the temporary folder below
  // serves here too. It is made once, and later calls return the same one.
  if (window && !offscreen) {
    if (char* path = SDL_GetPrefPath(nullptr, "nestbox")) {
      std::string dir = path;
      SDL_free(path);
      if (!dir.empty() && dir.back() != '/') dir += '/';
      return dir;
    }
  }
  // Tools get a fresh folder of their own, removed when the process exits.
  if (tempUserDir.empty()) tempUserDir = Files::MakeTempUserDir();
  return tempUserDir;
}

double Platform::Seconds() {
  static const Uint64 start = SDL_GetPerformanceCounter();
  return (double)(SDL_GetPerformanceCounter() - start) / (double)SDL_GetPerformanceFrequency();
}

void Platform::SetVSyncCount(int count) {
  // A positive count becomes 1, so a request for 2 reads back as 1.
  vsyncCount = count > 0 ? 1 : 0;
  ApplySwapInterval();
}
int Platform::VSyncCount() { return vsyncCount; }

void Platform::SetFullScreen(bool fullScreen) {
  if (!window || offscreen) return;
  SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  UpdateSizes();
}
bool Platform::FullScreen() {
  return window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

std::vector<PlatformResolution> Platform::Resolutions() {
  std::vector<PlatformResolution> list;
  if (!sdlStarted) return list;
  int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (display < 0) display = 0;
  int n = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
    PlatformResolution r{mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60};
    bool seen = false;
    // One entry per size with its highest rate: 1920 x 1080 at 60 and at 144 becomes a single
    // entry at 144.
    for (auto& o : list)
      if (o.width == r.width && o.height == r.height) {
        o.refreshRate = std::max(o.refreshRate, r.refreshRate);
        seen = true;
      }
    if (!seen) list.push_back(r);
  }
  std::sort(list.begin(), list.end(), [](const PlatformResolution& a, const PlatformResolution& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  return list;
}

void Platform::SetResolution(int width, int height, bool fullScreen, int refreshRate) {
  if (!window || offscreen || width <= 0 || height <= 0) return;
  if (fullScreen) {
    // Format 0 leaves the pixel format to SDL, which picks the closest mode at least this large.
    // If there is none, the window keeps the display mode it had.
    SDL_DisplayMode want{0, width, height, refreshRate, nullptr}, got;
    int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &got)) SDL_SetWindowDisplayMode(window, &got);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
  } else {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  UpdateSizes();
}

static int targetFrameRate = 0;
void Platform::SetTargetFrameRate(int fps) { targetFrameRate = fps > 0 ? fps : 0; }
int Platform::TargetFrameRate() { return targetFrameRate; }

void Platform::SetCursorVisible(bool visible) {
  if (visible == cursorVisible || !sdlStarted) return;
  cursorVisible = visible;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Platform::PointerInWindow() { return window && SDL_GetMouseFocus() == window; }

void Platform::LogLine(int level, const std::string& text) {
  // The player's terminal hears of warnings and errors; information stays quiet.
  if (level < 1) return;
  std::fprintf(stderr, "%s: %s\n", level == 1 ? "warning" : "error", text.c_str());
}

void Platform::EndFrame() {
  if (!Renderer::ready) return;
  if (!minimized) Renderer::EndFrame();
  if (!offscreen && window && !minimized) SDL_GL_SwapWindow(window);
  // An offscreen run is not paced and goes on at once.
  if (offscreen) return;
  // Vsync paces the loop; when it does not (switched off, unsupported, or a minimised
  // window that is not drawn), wait out the rest of one refresh instead of spinning.
  double period = 1.0 / (double)RefreshRate();
  double now = Seconds();
  double spent = now - lastFrameEnd;
  // At 60 Hz the period is 16.7 ms: after 5 ms this waits 11 ms, after 14 ms not at all. The 0.8
  // leaves room for frames that vsync ends a little early, which a further wait would make late.
  if (spent < period * 0.8) {
    SDL_Delay((Uint32)std::max(0.0, (period - spent) * 1000.0 - 0.5));
    now = Seconds();
  }
  lastFrameEnd = now;
}


bool Platform::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  if (!Renderer::ready) return false;
  return Renderer::ReadPixels(width, height, rgba);
}

void Platform::SoundEvent(const std::string& path, float volume, float pitch) {
  // The mixer hears about instances from the event system itself; nothing to record here.
}

namespace {
SDL_AudioDeviceID audioDevice = 0;
bool audioStarted = false;
Platform::AudioRender audioRender = nullptr;

// SDL calls this on its own audio thread. A frame is two floats, 8 bytes, so 4096 bytes are 512
// frames.
void AudioCallback(void*, Uint8* stream, int bytes) {
  int frames = bytes / (int)(2 * sizeof(float));
  audioRender(reinterpret_cast<float*>(stream), frames);
}
}  // namespace

// On success message describes the device, on failure it holds the reason. A failure after the
// audio subsystem has started shuts it down again.
bool Platform::OpenAudio(AudioRender render, std::string& message) {
  if (audioDevice) {
    message = "the sound device is already open";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    message = std::string("no audio driver: ") + SDL_GetError();
    return false;
  }
  audioStarted = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  // These drivers make nothing audible, so they count as having no device.
  if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
    message = std::string("the ") + (driver ? driver : "missing") + " audio driver plays nowhere";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted = false;
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = AudioCallback;
  // Has to be in place before the device opens, because the callback calls it without a test.
  audioRender = render;
  // No changes allowed: SDL converts to whatever the hardware wants, the mixer always
  // sees 48 kHz stereo float in blocks of at most 512 frames.
  audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!audioDevice) {
    message = std::string("cannot open a sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted = false;
    return false;
  }
  message = std::string("sound device open (") + driver + ", 48000 Hz stereo, " + std::to_string(have.samples) +
            " frames a callback)";
  // A device opens paused; only from here on does SDL ask for sound.
  SDL_PauseAudioDevice(audioDevice, 0);
  return true;
}

void Platform::CloseAudio() {
  // Closing the device ends the callbacks, so the render function is not called after this, and
  // only then does the subsystem go.
  if (audioDevice) SDL_CloseAudioDevice(audioDevice);
  audioDevice = 0;
  if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioStarted = false;
}
