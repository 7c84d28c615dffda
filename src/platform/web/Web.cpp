// The browser: a canvas with a WebGL2 context that follows the window's size and the
// device's pixel ratio, the page's keyboard, mouse, wheel, touch and gamepad events through
// Emscripten's html5.h, full screen, the browser's audio, and a save folder kept in the
// browser's IndexedDB.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/TextEstimate.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Text.h"
#include "platform/web/Web.h"

namespace {

// Turns browser callbacks into the shared Input state and the values below, which the Platform
// methods hand on. Init creates the WebGL context first, then the renderer and the text, and
// registers the callbacks only once those have succeeded. From then on page events write to Input
// between frames, and PumpEvents, which must run once a frame, settles short key taps, follows the
// canvas size and polls the pads. Sound takes its own path: the script node made by OpenAudio
// calls nestbox_audio_fill, which pulls blocks from the registered render function. Shutdown
// closes audio, text, renderer and context in that order.
const char* kCanvas = "#canvas";
// Zero means no context; Emscripten gives positive handles for live ones.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
bool quitRequested = false;
bool focus = true;
bool pointerInside = false;
bool cursorVisible = true;
int vsyncCount = 1;
int drawableW = 1280, drawableH = 720;
// The CSS sizes are divisors in ToPixelsX and ToPixelsY. They start above zero and UpdateSizes
// stores only positive values, so the division holds.
double cssW = 1280, cssH = 720, pixelRatio = 1;
int targetFrameRate = 0;
bool mobile = false;

// Key codes of the page (KeyboardEvent.code) to USB HID usages, as the input map counts keys.
int KeyFromCode(const char* code) {
  static const std::pair<const char*, int> table[] = {
      {"Enter", 40}, {"Escape", 41}, {"Backspace", 42}, {"Tab", 43}, {"Space", 44}, {"Minus", 45},
      {"Equal", 46}, {"BracketLeft", 47}, {"BracketRight", 48}, {"Backslash", 49}, {"Semicolon", 51},
      {"Quote", 52}, {"Backquote", 53}, {"Comma", 54}, {"Period", 55}, {"Slash", 56}, {"CapsLock", 57},
      {"PrintScreen", 70}, {"ScrollLock", 71}, {"Pause", 72}, {"Insert", 73}, {"Home", 74}, {"PageUp", 75},
      {"Delete", 76}, {"End", 77}, {"PageDown", 78}, {"ArrowRight", 79}, {"ArrowLeft", 80}, {"ArrowDown", 81},
      {"ArrowUp", 82}, {"NumLock", 83}, {"NumpadDivide", 84}, {"NumpadMultiply", 85}, {"NumpadSubtract", 86},
      {"NumpadAdd", 87}, {"NumpadEnter", 88}, {"NumpadDecimal", 99}, {"IntlBackslash", 100},
      {"ContextMenu", 101}, {"ControlLeft", 224}, {"ShiftLeft", 225}, {"AltLeft", 226}, {"MetaLeft", 227},
      {"ControlRight", 228}, {"ShiftRight", 229}, {"AltRight", 230}, {"MetaRight", 231}};
  // Letters and digits are computed, the rest looked up. KeyA gives 4 and KeyZ 29. The terminator
  // check keeps longer names that start the same way out of this branch.
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0) return 4 + (code[3] - 'A');
  // In HID order zero comes after nine: Digit1 is 30, Digit9 is 38 and Digit0 is 39. The number
  // pad below follows the same pattern, from Numpad1 at 89 to Numpad0 at 98.
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == 0)
    return code[5] == '0' ? 39 : 30 + (code[5] - '1');
  // Names such as NumpadAdd have no digit at this position and fall through to the table.
  if (std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9' && code[7] == 0)
    return code[6] == '0' ? 98 : 89 + (code[6] - '1');
  // F1 gives 58 and F12 gives 69. F13 and above fail the range check, match nothing in the table
  // and end as 0.
  if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    int n = std::atoi(code + 1);
    if (n >= 1 && n <= 12) return 58 + n - 1;
  }
  for (auto& [name, usage] : table)
    if (std::strcmp(code, name) == 0) return usage;
  // Zero stands for a key without a mapping; OnKey ignores it and leaves it to the browser.
  return 0;
}

// Matches the drawing buffer to the canvas's size on the page. A canvas of 1280 by 720 CSS pixels
// at a ratio of 1.5 gets a buffer of 1920 by 1080.
void UpdateSizes() {
  double w = 0, h = 0;
  // A canvas that is hidden or not laid out yet reports no usable size; the last good values stay
  // in force.
  if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w <= 0 || h <= 0) return;
  double ratio = emscripten_get_device_pixel_ratio();
  // Written as a negation so that NaN is caught along with zero and negative ratios.
  if (!(ratio > 0)) ratio = 1;
  int bw = std::max(1, (int)std::lround(w * ratio)), bh = std::max(1, (int)std::lround(h * ratio));
  cssW = w;
  cssH = h;
  pixelRatio = ratio;
  int haveW = 0, haveH = 0;
  emscripten_get_canvas_element_size(kCanvas, &haveW, &haveH);
  // Setting a canvas's size clears its picture even when the numbers are the same, so it is done
  // only on a real change.
  if (bw != haveW || bh != haveH) emscripten_set_canvas_element_size(kCanvas, bw, bh);
  drawableW = bw;
  drawableH = bh;
}

// Page coordinates (CSS pixels of the canvas) to drawing-buffer pixels.
float ToPixelsX(double x) { return (float)(x * (double)drawableW / cssW); }
// The scale comes from the actual buffer size rather than pixelRatio, so rounding in UpdateSizes
// is accounted for. With a buffer 1080 high over 720 CSS pixels, y = 360 becomes 540.
float ToPixelsY(double y) { return (float)(y * (double)drawableH / cssH); }

// Sound starts on the first key or touch, as browsers require.
void ResumeAudio() {
  // The context exists only between WebOpenAudio and CloseAudio; outside that span the test fails
  // and nothing happens.
  EM_ASM({
    if (Module.nestboxAudio && Module.nestboxAudio.state !== "running") Module.nestboxAudio.resume();
  });
}

// A key or button pressed and let go between two frames still counts as held for one
// frame: its release waits for the frame after the one that saw it down.
std::vector<int> downSinceFrame, releaseDeferred, releaseNext;  // keys; mouse buttons as -1 - b

// Undoes the packing of mouse buttons: code -1 is button 0 and code -3 is button 2. Keys are zero
// or above, so the two ranges cannot meet.
void Release(int code) {
  if (code >= 0) Input::keyHeld[(size_t)code] = false;
  else Input::mouseHeld[(size_t)(-1 - code)] = false;
}

// Sets the held flag at once on a press. A release takes effect at once only if the press came
// before the last PumpEvents; otherwise it is queued.
void Press(int code, bool down) {
  bool seen = std::find(downSinceFrame.begin(), downSinceFrame.end(), code) != downSinceFrame.end();
  if (down) {
    if (code >= 0) Input::keyHeld[(size_t)code] = true;
    else Input::mouseHeld[(size_t)(-1 - code)] = true;
    if (!seen) downSinceFrame.push_back(code);
  } else if (seen) {
    releaseDeferred.push_back(code);
  } else {
    Release(code);
  }
}

// Moves the queues on by one frame. For a tap between two pumps, the first pump moves the code to
// releaseNext and leaves it held, and the second clears it.
void ApplyDeferredReleases() {
  // This has to come before the swap, or the taps queued since the last pump would be let go
  // before a frame had seen them.
  for (int code : releaseNext) Release(code);
  releaseNext.swap(releaseDeferred);
  releaseDeferred.clear();
  downSinceFrame.clear();
}

// Handles both key down and key up. Returning true stops the browser's default action; for the
// browser's own keys the state is still recorded, but the default action goes ahead.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  ResumeAudio();
  int key = KeyFromCode(e->code);
  // Browser keys stay the browser's: reload, full screen, developer tools, and shortcuts.
  bool browsers = std::strcmp(e->code, "F5") == 0 || std::strcmp(e->code, "F11") == 0 ||
                  std::strcmp(e->code, "F12") == 0 || e->ctrlKey || e->metaKey;
  // The upper bound keeps the index inside keyHeld, and automatic repeats are skipped because the
  // key is already down.
  if (key > 0 && key < (int)Key::Count && !e->repeat) {
    Press(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    // The kinds set in this code are 0 for keyboard and mouse, 1 for a pad and 2 for touch.
    Input::lastDeviceKind = 0;
  }
  return key > 0 && !browsers;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (type == EMSCRIPTEN_EVENT_MOUSEENTER) pointerInside = true;
  if (type == EMSCRIPTEN_EVENT_MOUSELEAVE) pointerInside = false;
  // Events the browser makes up from a touch are not a mouse.
  if (Input::lastDeviceKind == 2 && emscripten_get_now() - Web::lastTouchTime < 800) return false;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) ResumeAudio();
  Input::mouseX = ToPixelsX(e->targetX);
  Input::mouseY = ToPixelsY(e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) Input::mouseMoved = true;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP) {
    // The page numbers buttons left, middle, right as 0, 1, 2; Input wants left, right, middle.
    // Other buttons become -1 and are ignored.
    int b = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
    if (b >= 0) Press(-1 - b, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
  }
  Input::lastDeviceKind = 0;
  // Only the press is kept from the browser, which would otherwise start selecting text or
  // dragging.
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL OnWindowMouseUp(int, const EmscriptenMouseEvent* e, void*) {
  // A button let go outside the canvas still ends the drag.
  int b = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
  // A release over the canvas can reach OnMouse as well; the second one only clears the same flag
  // again.
  if (b >= 0 && Input::mouseHeld[(size_t)b]) Press(-1 - b, false);
  return false;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
  // Up is away from the player, as on the window; pixels and lines to notches.
  double dy = e->deltaY;
  // A deltaY of 100 in pixel mode or 3 in line mode is one notch; page mode counts as notches
  // unchanged.
  double notches = e->deltaMode == DOM_DELTA_PIXEL ? dy / 100.0 : e->deltaMode == DOM_DELTA_LINE ? dy / 3.0 : dy;
  // The page's positive direction is down, hence the minus sign. Adding lets several wheel events
  // between two frames sum up.
  Input::mouseWheel += (float)-notches;
  return true;
}

// The pointer goes into the touches vector and is valid only until that vector changes size.
TouchPoint* FindTouch(long long id) {
  for (TouchPoint& t : Input::touches)
    if (t.id == id) return &t;
  return nullptr;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  ResumeAudio();
  Web::lastTouchTime = emscripten_get_now();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& p = e->touches[i];
    // The event lists every finger on the screen, not just those it is about; the unchanged ones
    // are passed over.
    if (!p.isChanged) continue;
    TouchPoint* t = FindTouch(p.identifier);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      // An identifier that is still in the list is reused rather than added a second time.
      if (!t) {
        Input::touches.push_back({});
        t = &Input::touches.back();
        t->id = p.identifier;
      }
      t->began = true;
      t->ended = false;
    }
    // A move or end whose start was never recorded has no entry and is dropped.
    if (t) {
      t->x = ToPixelsX(p.targetX);
      t->y = ToPixelsY(p.targetY);
      // The touch is marked, not removed, so its last position can still be read.
      if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) t->ended = true;
    }
  }
  Input::lastDeviceKind = 2;
  return true;  // no scrolling, zooming or made-up mouse events
}

// Serves both focus and blur; the type tells them apart.
EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
  focus = type == EMSCRIPTEN_EVENT_FOCUS;
  if (!focus) {
    // Keys let go while another window has the keyboard would otherwise stick.
    Input::keyHeld.fill(false);
    Input::mouseHeld.fill(false);
    // The queues go with the flags, since the presses they refer to no longer count.
    downSinceFrame.clear();
    releaseDeferred.clear();
    releaseNext.clear();
  }
  return false;
}

// PumpEvents measures again each frame, which also catches canvas changes that bring no window
// resize event.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  UpdateSizes();
  return false;
}

// Pads in the browser's standard mapping, in the game-controller order the input map uses.
void ReadPads() {
  // The browser's pad data is a snapshot and must be sampled before any status is read. If
  // sampling fails, the pad state in Input stays as it was.
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  int count = emscripten_get_num_gamepads();
  std::array<bool, (int)PadButton::Count> held{};
  std::array<float, (int)PadAxis::Count> axes{};
  bool any = false;
  // Standard button numbers for A B X Y Back Guide Start LStick RStick LB RB Up Down Left Right.
  static const int fromStandard[15] = {0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15};
  // All connected pads are merged into one: a button is held if any pad holds it, and the first
  // connected pad decides the style.
  for (int i = 0; i < count; ++i) {
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
    if (!any) {
      std::string id = pad.id;
      Input::padStyle = (id.find("054c") != std::string::npos || id.find("PlayStation") != std::string::npos ||
                         id.find("DualSense") != std::string::npos || id.find("DUALSHOCK") != std::string::npos)
                            ? 1
                        : (id.find("057e") != std::string::npos || id.find("Nintendo") != std::string::npos) ? 2
                                                                                                           : 0;
    }
    any = true;
    for (int b = 0; b < 15; ++b) {
      // The index is the game's button and the value the browser's: b = 4, Back, reads standard
      // button 8.
      int s = fromStandard[b];
      if (s < pad.numButtons && pad.digitalButton[s]) {
        held[(size_t)b] = true;
        Input::lastDeviceKind = 1;
      }
    }
    for (int a = 0; a < 4 && a < pad.numAxes; ++a) {
      float v = std::clamp((float)pad.axis[a], -1.f, 1.f);
      // The stick pushed furthest wins, whatever its sign: -0.8 on one pad beats 0.3 on another.
      if (std::fabs(v) > std::fabs(axes[(size_t)a])) axes[(size_t)a] = v;
      // Small drift of a resting stick still reaches the axes but does not switch the device kind
      // to pad.
      if (std::fabs(v) > 0.5f) Input::lastDeviceKind = 1;
    }
    // Triggers are analog buttons 6 and 7.
    for (int k = 0; k < 2; ++k)
      if (6 + k < pad.numButtons) axes[4 + (size_t)k] = std::max(axes[4 + (size_t)k], (float)pad.analogButton[6 + k]);
  }
  // Published only after the loop, so with no pad connected the buttons and axes all return to
  // rest.
  Input::padConnected = any;
  Input::padHeld = held;
  Input::padAxis = axes;
}

}  // namespace

// Far enough in the past that no mouse event counts as following a touch before there has been
// one.
double Web::lastTouchTime = -1e9;

// Returns false with a reason in error at the first step that fails. The order matters: the
// renderer and the text need a current context.
bool Platform::Init(const PlatformOptions& options, std::string& error) {
  EmscriptenWebGLContextAttributes attr;
  emscripten_webgl_init_context_attributes(&attr);
  attr.majorVersion = 2;
  attr.minorVersion = 0;
  // An opaque canvas keeps the page behind it from showing through wherever the game writes alpha
  // below one.
  attr.alpha = false;
  attr.depth = false;
  attr.stencil = false;
  attr.antialias = false;
  attr.premultipliedAlpha = false;
  // The last frame stays readable for the page's picture and the tests.
  attr.preserveDrawingBuffer = true;
  context = emscripten_webgl_create_context(kCanvas, &attr);
  if (context <= 0) {
    error = "no WebGL2 in this browser";
    return false;
  }
  emscripten_webgl_make_context_current(context);
  if (!Renderer::Init(error)) return false;
  if (options.offscreen) {
    if (!Renderer::SetOffscreenTarget(options.width, options.height, error)) return false;
  }
  if (!TextRenderer::Init(error)) return false;
  UpdateSizes();
  // Both tests must hold: a laptop with a touch screen whose main pointer is a mouse does not
  // count as mobile.
  mobile = EM_ASM_INT({
    return (navigator.maxTouchPoints > 0 || "ontouchstart" in window) &&
           window.matchMedia("(pointer: coarse)").matches ? 1 : 0;
  });
  vsyncCount = options.vsync ? 1 : 0;
  // Keys are taken from the window because a canvas receives them only while it has the keyboard
  // focus.
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, OnKey);
  emscripten_set_mousedown_callback(kCanvas, nullptr, true, OnMouse);
  emscripten_set_mouseup_callback(kCanvas, nullptr, true, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, true, OnMouse);
  emscripten_set_mouseenter_callback(kCanvas, nullptr, true, OnMouse);
  emscripten_set_mouseleave_callback(kCanvas, nullptr, true, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, OnWindowMouseUp);
  emscripten_set_wheel_callback(kCanvas, nullptr, true, OnWheel);
  emscripten_set_touchstart_callback(kCanvas, nullptr, true, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, true, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, true, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, true, OnTouch);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, OnFocus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, OnFocus);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, OnResize);
  // The context menu would cover the game on a right click.
  EM_ASM({
    document.querySelector("#canvas").addEventListener("contextmenu", function(e) { e.preventDefault(); });
  });
  // The page sends no event for the state it starts in, so focus is assumed until the first blur.
  focus = true;
  return true;
}

// The audio callback is stopped first, and the context goes last because releasing GL objects
// needs it.
void Platform::Shutdown() {
  CloseAudio();
  TextRenderer::Shutdown();
  Renderer::Shutdown();
  if (context > 0) emscripten_webgl_destroy_context(context);
  context = 0;
}

// Call this once per frame, before input is read. A second call in the same frame would end a
// short tap early.
bool Platform::PumpEvents() {
  // The page delivers its events between frames; what is left is to follow the canvas's
  // size and read the pads.
  ApplyDeferredReleases();
  UpdateSizes();
  ReadPads();
  return !quitRequested;
}

void Platform::RequestQuit() { quitRequested = true; }
bool Platform::QuitRequested() { return quitRequested; }

int Platform::ScreenWidth() { return drawableW; }
int Platform::ScreenHeight() { return drawableH; }
int Platform::RefreshRate() { return 60; }
bool Platform::HasFocus() { return focus; }
bool Platform::IsMobile() { return mobile; }

// Splits the browser's tag at the first dash: "pt-BR" is lowered to "pt-br", giving language "pt"
// and "Portuguese". Chinese is split by region, so "zh-tw" is Traditional and plain "zh"
// Simplified.
std::string Platform::SystemLanguage() {
  static const std::pair<const char*, const char*> names[] = {
      {"en", "English"}, {"fr", "French"},  {"de", "German"},  {"it", "Italian"}, {"ja", "Japanese"},
      {"ko", "Korean"},  {"pt", "Portuguese"}, {"ru", "Russian"}, {"es", "Spanish"}, {"nl", "Dutch"},
      {"pl", "Polish"},  {"sv", "Swedish"}, {"tr", "Turkish"}, {"uk", "Ukrainian"}};
  char buf[64] = {0};
  EM_ASM({ stringToUTF8((navigator.language || "en").toLowerCase(), $0, 64); }, buf);
  std::string tag = buf;
  std::string lang = tag.substr(0, tag.find('-'));
  std::string country = tag.find('-') == std::string::npos ? "" : tag.substr(tag.find('-') + 1);
  if (lang == "zh")
    return (country == "tw" || country == "hk" || country == "mo" || country == "hant") ? "Chinese Traditional"
                                                                                         : "Chinese Simplified";
  for (auto& [code, name] : names)
    if (lang == code) return name;
  return "Unknown";
}

void Platform::OpenURL(const std::string& url) {
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
}

std::string Platform::DefaultUserDir() { return Web::saveDir; }

// Same clock as Web::lastTouchTime, but in seconds rather than milliseconds.
double Platform::Seconds() { return emscripten_get_now() / 1000.0; }

// The browser paces frames to the display; these are kept for the preferences.
void Platform::SetVSyncCount(int count) { vsyncCount = count > 0 ? 1 : 0; }
int Platform::VSyncCount() { return vsyncCount; }

// A page may go full screen only in answer to the player's input: when this is asked for
// between events, it waits for the next key, click or touch.
EM_JS(void, WebSetFullScreen, (int wanted), {
  var want = wanted != 0;
  var go = function() {
    if (want && !document.fullscreenElement && document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(function(e) { console.warn("nestbox: no full screen: " + e); });
    if (!want && document.fullscreenElement) document.exitFullscreen().catch(function() {});
  };
  if (!want || (navigator.userActivation && navigator.userActivation.isActive)) { go(); return; }
  var kinds = ["keyup", "mouseup", "touchend"];
  var once = function() {
    // Whichever event comes first removes all three listeners, so the request runs once. The
    // capture flag must match the one used when adding, or the removal has no effect.
    kinds.forEach(function(t) { window.removeEventListener(t, once, true); });
    go();
  };
  kinds.forEach(function(t) { window.addEventListener(t, once, true); });
});

void Platform::SetFullScreen(bool fullScreen) { WebSetFullScreen(fullScreen ? 1 : 0); }

bool Platform::FullScreen() { return EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; }) != 0; }

std::vector<PlatformResolution> Platform::Resolutions() {
  // The page is as large as the browser makes it.
  return {{drawableW, drawableH, 60}};
}

// Size and refresh rate are ignored, as the canvas follows the page; only the full screen choice
// has an effect.
void Platform::SetResolution(int, int, bool fullScreen, int) { SetFullScreen(fullScreen); }

void Platform::SetTargetFrameRate(int fps) { targetFrameRate = fps > 0 ? fps : 0; }
int Platform::TargetFrameRate() { return targetFrameRate; }

void Platform::SetCursorVisible(bool visible) {
  if (visible == cursorVisible) return;
  cursorVisible = visible;
  EM_ASM({ document.querySelector("#canvas").style.cursor = $0 ? "default" : "none"; }, visible ? 1 : 0);
}

bool Platform::PointerInWindow() { return pointerInside; }

// Levels below 1 are dropped, 1 is a warning and anything higher an error.
void Platform::LogLine(int level, const std::string& text) {
  if (level < 1) return;
  std::fprintf(stderr, "%s: %s\n", level == 1 ? "warning" : "error", text.c_str());
}

void Platform::EndFrame() {
  if (Renderer::ready) Renderer::EndFrame();
}


// Fills rgba with four bytes a pixel, from the offscreen target if there is one and otherwise from
// the canvas. The canvas can be read after its frame was shown because Init asked for a preserved
// drawing buffer.
bool Platform::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  if (!Renderer::ready) return false;
  if (Renderer::offscreen) return Renderer::ReadPixels(width, height, rgba);
  width = drawableW;
  height = drawableH;
  rgba.assign((size_t)width * (size_t)height * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL keeps errors until they are asked for, so one left by an earlier call also makes this fail.
  if (glGetError() != GL_NO_ERROR) return false;
  // GL delivers the bottom row first, while pictures are stored from the top.
  Renderer::FlipRows(width, height, rgba);
  return true;
}

bool Platform::WritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                        std::string& error) {
  // The size check keeps the encoder from reading past the end of rgba; widening before the
  // multiplication avoids int overflow.
  if (width <= 0 || height <= 0 || rgba.size() < (size_t)width * (size_t)height * 4) {
    error = "no picture to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = path + ": cannot write file";
    return false;
  }
  return true;
}

void Platform::SoundEvent(const std::string&, float, float) {}

// Sound: the page's AudioContext pulls blocks from the mixer on the page's own thread.
namespace {
// Also serves as the open flag: non-null means the sound device is open.
Platform::AudioRender audioRender = nullptr;
// Interleaved stereo for 1024 frames. The buffer size given to createScriptProcessor must not
// exceed this.
float audioBlock[1024 * 2];
}  // namespace

// Renders up to 1024 frames in blocks of at most 512: a request for 1024 makes two calls, the
// second writing from sample 1024. The returned buffer is reused by the next call, so the caller
// has to copy it at once.
extern "C" EMSCRIPTEN_KEEPALIVE float* nestbox_audio_fill(int frames) {
  frames = std::min(frames, 1024);
  Web::PollMusic();
  for (int done = 0; done < frames;) {
    int n = std::min(512, frames - done);
    if (audioRender) audioRender(audioBlock + done * 2, n);
    else std::fill(audioBlock + done * 2, audioBlock + (done + n) * 2, 0.0f);
    done += n;
  }
  return audioBlock;
}

// 48 kHz stereo through a script processor: the mixer renders on the page's own thread.
EM_JS(int, WebOpenAudio, (), {
  var AC = window.AudioContext || window.webkitAudioContext;
  if (!AC) return 0;
  var ctx;
  try { ctx = new AC({sampleRate: 48000}); } catch (e) { return 0; }
  if (ctx.sampleRate !== 48000) { ctx.close(); return -ctx.sampleRate; }
  var node = ctx.createScriptProcessor(1024, 0, 2);
  node.onaudioprocess = function(e) {
    var out = e.outputBuffer;
    var n = out.length;
    // The shift turns a byte address into an index of four-byte floats in HEAPF32.
    var ptr = Module._nestbox_audio_fill(n) >> 2;
    var l = out.getChannelData(0), r = out.getChannelData(1);
    for (var i = 0; i < n; i++) { l[i] = HEAPF32[ptr + 2 * i]; r[i] = HEAPF32[ptr + 2 * i + 1]; }
  };
  node.connect(ctx.destination);
  Module.nestboxAudio = ctx;
  Module.nestboxAudioNode = node;
  return 48000;
});

bool Platform::OpenAudio(AudioRender render, std::string& message) {
  if (audioRender) {
    message = "the sound device is already open";
    return false;
  }
  // Set before the node exists so that its first callback already finds the mixer; a failure below
  // clears it so that opening can be tried again.
  audioRender = render;
  int rate = WebOpenAudio();
  // Zero means no audio context could be made; a negative value is the rate the browser insisted
  // on, such as -44100.
  if (rate <= 0) {
    audioRender = nullptr;
    message = rate == 0 ? "this browser has no audio" : "the browser's audio does not run at 48000 Hz";
    return false;
  }
  message = "browser audio open (48000 Hz stereo, 1024 frames a callback, mixed in blocks of 512)";
  return true;
}

// Does nothing when no device is open, so Shutdown can call it unconditionally.
void Platform::CloseAudio() {
  if (!audioRender) return;
  EM_ASM({
    if (Module.nestboxAudioNode) Module.nestboxAudioNode.disconnect();
    if (Module.nestboxAudio) Module.nestboxAudio.close();
    Module.nestboxAudio = null;
    Module.nestboxAudioNode = null;
  });
  audioRender = nullptr;
}
