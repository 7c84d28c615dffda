// The page's entry point: the save folder is read back from the browser's IndexedDB, then
// the game runs one frame per animation frame of the page. A few functions are exported
// for the page and its tests: the state as `nestbox run --dump` prints it, opening a
// level, the picture `nestbox screenshot` makes, and added custom level files.

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "audio/AudioEvents.h"
#include "audio/Mixer.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/TouchControls.h"
#include "render/Draw.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/web/Web.h"
#include "ui/Localization.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

namespace {

double last = 0;
bool focus = true;
bool started = false;
bool stopped = false;  // a test took the frame loop over
int vsync = 1;
bool fullScreen = false;
bool syncWanted = false, syncing = false;
long long frames = 0;
bool pausedShown = false;
bool systemSpeaksCjk = false;
std::string text;  // what an exported function last returned

// Saves are copied to IndexedDB at the end of the frame they were written in, one copy at
// a time; a write during a copy starts another after it.
void SyncSaves() {
  if (!syncWanted || syncing) return;
  syncWanted = false;
  syncing = true;
  EM_ASM({
    FS.syncfs(false, function(err) {
      if (err) console.warn("nestbox: saving to the browser failed: " + err);
      Module._nestbox_synced();
    });
  });
}

void Frame() {
  if (stopped) return;
  if (!Platform::PumpEvents()) {
    World::OnQuit();
    emscripten_cancel_main_loop();
    return;
  }
  if (Platform::HasFocus() != focus) {
    focus = Platform::HasFocus();
    World::OnFocus(focus);
  }
  double now = Platform::Seconds();
  float dt = (float)(now - last);
  last = now;
  if (dt > 0.1f) dt = 0.1f;  // a hidden tab is not a leap in time
  if (dt < 0) dt = 0;
  Time::Advance(dt);
  World::Update();
  if (Prefs::VSyncCount != vsync) Platform::SetVSyncCount(vsync = Prefs::VSyncCount);
  if (Prefs::FullScreen != fullScreen) Platform::SetFullScreen(fullScreen = Prefs::FullScreen);
  // Leaving full screen with the browser's own key turns the setting off too.
  if (fullScreen && EM_ASM_INT({
        var left = !!Module.nestboxLeftFullScreen;
        Module.nestboxLeftFullScreen = false;
        return left ? 1 : 0;
      }))
    Prefs::FullScreen = fullScreen = false;
  Platform::BeginFrame();
  World::OnRepaint();
  Platform::EndFrame();
  Input::BeginFrame();
  if (frames++ == 0) EM_ASM({ Module.nestboxFirstFrame = performance.now(); });
  // The CJK font is fetched once a CJK language is chosen or picked out in a language menu,
  // or for the first language menu when the browser itself speaks one.
  auto cjk = [](const std::string& code) { return code == "JA" || code == "KO" || code.rfind("ZH", 0) == 0; };
  bool languageMenu = World::State == World::WS::Paused &&
                      (PauseMenu::Menu == PauseMenu::M::Language || PauseMenu::Menu == PauseMenu::M::LanguageStartup);
  if (cjk(Prefs::Language) || (languageMenu && cjk(PauseMenu::SelectedOption())) ||
      (PauseMenu::Menu == PauseMenu::M::LanguageStartup && systemSpeaksCjk))
    Web::RequestCjkFont();
  // The page's button for adding level files shows while the game is paused.
  bool paused = World::State == World::WS::Paused;
  if (paused != pausedShown) {
    pausedShown = paused;
    EM_ASM({ document.getElementById("levels").style.display = $0 ? "block" : "none"; }, paused ? 1 : 0);
  }
  SyncSaves();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void nestbox_synced() {
  syncing = false;
  EM_ASM({ Module.nestboxSyncs = (Module.nestboxSyncs || 0) + 1; });
}

// Starts the game once the save folder is back from IndexedDB.
EMSCRIPTEN_KEEPALIVE void nestbox_start() {
  if (started) return;
  started = true;
  PlatformOptions options;
  std::string error;
  if (!Platform::Init(options, error)) {
    std::fprintf(stderr, "nestbox: %s\n", error.c_str());
    EM_ASM({ if (Module.nestboxFailed) Module.nestboxFailed(UTF8ToString($0)); }, error.c_str());
    return;
  }
  EM_ASM({ Module.nestboxReady = true; });
  // A page opened for a picture only (?picture) waits for nestbox_screenshot.
  if (EM_ASM_INT({ return new URLSearchParams(location.search).has("picture") ? 1 : 0; })) return;
  Files::userDir = Web::saveDir;
  Files::MakeDirectories(Files::userDir);
  Files::MakeDirectories(Files::userDir + "custom_levels");
  Files::afterChange = [] { syncWanted = true; };
  Random::Seed((uint32_t)std::fmod(Platform::Seconds() * 1000.0, 4294967296.0));
  std::string system = Platform::SystemLanguage();
  systemSpeaksCjk = system == "Japanese" || system == "Korean" || system.rfind("Chinese", 0) == 0;
  AudioEvents::output = AudioEvents::Output::Device;
  World::Start();
  vsync = Prefs::VSyncCount;
  fullScreen = Prefs::FullScreen;
  Platform::SetVSyncCount(vsync);
  // Full screen is the player's to ask for on the web: a page cannot start in it.
  last = Platform::Seconds();
  focus = Platform::HasFocus();
  emscripten_set_main_loop(Frame, 0, 0);
}

EMSCRIPTEN_KEEPALIVE const char* nestbox_dump() {
  text = ScriptedRun::Dump();
  return text.c_str();
}

// How far the hub's title has gone (moves wait for 1 on the first visit of a session).
EMSCRIPTEN_KEEPALIVE double nestbox_title() { return Draw::TitleT; }
// The loudest sample the mixer wrote in its last block (0 while no sound plays).
EMSCRIPTEN_KEEPALIVE double nestbox_audio_peak() { return Mixer::PeakLastRender(); }
// The same for the music alone, and how many pieces have their layers fetched.
EMSCRIPTEN_KEEPALIVE double nestbox_music_peak() { return Mixer::MusicPeakLastRender(); }
EMSCRIPTEN_KEEPALIVE int nestbox_music_stems() { return Web::MusicStemsHeld(); }

// Switches the game's language to a column of the localization table; 0 when it has none.
EMSCRIPTEN_KEEPALIVE int nestbox_language(const char* code) {
  if (!Localization::HasLanguage(code)) return 0;
  Prefs::Language = code;
  return 1;
}

// The display setting's full screen, switched as the pause menu switches it.
EMSCRIPTEN_KEEPALIVE void nestbox_full_screen(int on) {
  Prefs::FullScreen = fullScreen = on != 0;
  Platform::SetFullScreen(fullScreen);
}

EMSCRIPTEN_KEEPALIVE int nestbox_sync_pending() { return syncWanted || syncing ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int nestbox_busy() { return ScriptedRun::Busy() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE double nestbox_frames() { return (double)frames; }
EMSCRIPTEN_KEEPALIVE int nestbox_mobile() { return Platform::IsMobile() ? 1 : 0; }

// Touch buttons that lie on the screen now (hidden ones are moved off it).
EMSCRIPTEN_KEEPALIVE int nestbox_touch_buttons() {
  int shown = 0;
  for (const auto& b : TouchControls::buttons) {
    float x, y, w, h;
    TouchControls::GetButtonBounds(b, x, y, w, h);
    if (x + w > 0 && x < (float)Platform::ScreenWidth() && y + h > 0 && y < (float)Platform::ScreenHeight()) ++shown;
  }
  return shown;
}

// Opens a shipped level in the running game; 0 when there is no such level.
EMSCRIPTEN_KEEPALIVE int nestbox_open(const char* level) {
  if (!Files::ResourceExists(std::string("levels/") + level)) return 0;
  World::GoToLevel(level);
  return 1;
}

// The frame `nestbox screenshot LEVEL --moves MOVES` makes, drawn on the canvas: the
// running game stops for it. Empty on success, else the reason.
EMSCRIPTEN_KEEPALIVE const char* nestbox_screenshot(const char* level, const char* moves) {
  stopped = true;
  Log::echo = false;
  Log::capture = true;
  std::string dir = Files::MakeTempUserDir();
  ScriptedRun::Begin(dir);
  SaveFile::writesEnabled = false;
  text.clear();
  std::string error;
  if (!ScriptedRun::Open(level, error)) {
    text = error;
    return text.c_str();
  }
  ScriptedRun::Settle();
  if (!ScriptedRun::Play(moves, error)) text = error;
  for (int i = 0; i < 600 && World::PostInitializingT < World::initFadeLength; ++i) ScriptedRun::Frame();
  ScriptedRun::Paint();
  return text.c_str();
}

// The rows the custom levels menu shows for its top folder, one a line.
EMSCRIPTEN_KEEPALIVE const char* nestbox_custom_levels() {
  text.clear();
  for (const std::string& row : PauseMenu::BuildCustomLevelsOptions()) text += row + "\n";
  return text.c_str();
}

// Files the page put into the save folder's custom_levels (chosen or dropped): they are
// kept, and the custom levels menu lists them at its next look at the folder.
EMSCRIPTEN_KEEPALIVE void nestbox_files_added() { syncWanted = true; }

}  // extern "C"

int main() {
  Files::LocateDataDir(nullptr);
  EM_ASM({
    FS.mkdir("/save");
    FS.mount(IDBFS, {}, "/save");
    FS.syncfs(true, function(err) {
      if (err) console.warn("nestbox: the saves in this browser could not be read: " + err);
      Module._nestbox_start();
    });
  });
  return 0;
}
