#include "ui/PauseMenu.h"

#include "platform/Files.h"

PauseMenu::MenuType PauseMenu::Menu = PauseMenu::MenuType::Pause;
int PauseMenu::Select = 0;
std::vector<std::string> PauseMenu::OptionNames;
int PauseMenu::recurseDepth = 0;
float PauseMenu::zoomT = 0, PauseMenu::controlsZoomT = 0;
double PauseMenu::CLErrorT = -100;
int PauseMenu::rebindIgnoreCancel = 0;

void PauseMenu::Update() {}
void PauseMenu::UpdateOptionNames() {}
void PauseMenu::IncrementZoomT() {}
bool PauseMenu::InBreakMenu() { return false; }
float PauseMenu::GetControlsOffset() { return 0; }
float PauseMenu::GetLanguageStartupOffset(bool menu) { return 0; }

std::string PauseMenu::RootCustomLevelsDir() {
  if (Files::userDir.empty()) return "";
  return Files::Join(Files::userDir, "custom_levels");
}
