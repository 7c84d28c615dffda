#include "ui/PauseMenu.h"

#include "audio/AudioDirector.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "ui/Localization.h"
#include "ui/Prefs.h"

PauseMenu::MenuType PauseMenu::Menu = PauseMenu::MenuType::Pause;
int PauseMenu::Select = 0;
std::vector<std::string> PauseMenu::OptionNames;
int PauseMenu::recurseDepth = 0;
float PauseMenu::zoomT = 0, PauseMenu::controlsZoomT = 0;
double PauseMenu::CLErrorT = -100;
int PauseMenu::rebindIgnoreCancel = 0;

// Until the full menu tree is built, the pause menu is a plain pause: confirm or escape
// plays on. The first-run language screen takes the language chosen from the system on the
// first press, so a first start never leaves the player in a state with nothing to do.
void PauseMenu::Update() {
  if (World::QuitFadeOut) {
    World::QuitFadeOutT += Time::deltaTime;
    if (World::QuitFadeOutT > World::QuitFadeOutLength2 && !World::QuitExecuted) {
      World::QuitExecuted = true;
      Platform::RequestQuit();
    }
    return;
  }
  if (Menu == MenuType::LanguageStartup) {
    if (World::LanguageStartupAnim) {
      World::LanguageStartupAnimT += 0.3f * Time::deltaTime;
      if (World::LanguageStartupAnimT > 1) {
        World::State = World::WS::Playing;
        World::LanguageStartupAnim = false;
      }
      return;
    }
    int n = (int)OptionNames.size();
    if (n > 0 && Controls::downPressed) Select = (Select + 1) % n;
    if (n > 0 && Controls::upPressed) Select = (Select + n - 1) % n;
    if (Controls::confirmPressed || Controls::escapePressed || Controls::leftPressed || Controls::rightPressed) {
      if (Select >= 0 && Select < n) Prefs::Language = OptionNames[(size_t)Select];
      Prefs::Save();
      AudioDirector::PlayMenuSelect();
      World::LanguageStartupAnim = true;
      World::LanguageStartupAnimT = 0;
    }
    return;
  }
  if (Controls::escapePressed || Controls::confirmPressed || Controls::cancelPressed) {
    AudioDirector::PlayMenuSelect();
    World::State = World::WS::Playing;
    World::SetCameraUnpause(false);
  }
}

void PauseMenu::UpdateOptionNames() {
  OptionNames.clear();
  if (Menu == MenuType::LanguageStartup) {
    // The languages of the table, in its column order.
    OptionNames = Localization::languageOrder;
  }
}
void PauseMenu::IncrementZoomT() {}
bool PauseMenu::InBreakMenu() { return false; }
float PauseMenu::GetControlsOffset() { return 0; }
float PauseMenu::GetLanguageStartupOffset(bool menu) { return 0; }
