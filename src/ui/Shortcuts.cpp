// Four keys that act outside the rebindable controls, read straight from the keyboard:
// 7 cycles the drawing style, 8 the colour palette, 9 held is slow motion, and F5 reloads
// the custom level being played (so a level author sees an edit at once).

#include "audio/AudioDirector.h"
#include "core/LoadLevel.h"
#include "core/Time.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "platform/Input.h"
#include "render/Draw.h"

namespace {

// Held on the previous frame, for presses.
bool held7 = false, held8 = false, heldF5 = false;

bool Pressed(Key key, bool& last) {
  bool now = Input::Held(key);
  bool pressed = now && !last;
  last = now;
  return pressed;
}

}  // namespace

void World::KeyboardShortcuts() {
  if (Pressed(Key::Num7, held7)) {
    if (currentLevelName == "static_focus_block") {
      AudioDirector::PlayBump();
    } else {
      Draw::CycleDrawStyle();
      Draw::TitleStuck = false;
      Draw::TitleT = 1;
      ResetInspect();
      AudioDirector::PlayMenuSelect();
    }
  }
  if (Pressed(Key::Num8, held8)) {
    if (InHub()) {
      AudioDirector::PlayBump();
    } else {
      int next = Draw::Palette + 1;
      if (next == 5) next = 6;
      if (next > 9 || next >= (int)Hub::palettes.size()) next = 0;
      Draw::Palette = next;
      LoadLevel::ApplyPalette(next);
      for (Level* l : levels) l->particles.clear();
      AudioDirector::PlayMenuSelect();
    }
  }
  float scale = Input::Held(Key::Num9) ? 0.1f : 1.0f;
  if (Time::timeScale != scale) Time::timeScale = scale;
  if (Pressed(Key::F5, heldF5) && State == WS::Playing && currentLevelName == "custom_level" &&
      !lastLoadedCustomLevelPath.empty()) {
    LoadLevel::ReloadFile(lastLoadedCustomLevelPath);
  }
}
