// The custom levels browser: the rows of the `CustomLevels` menu, built from the folder
// "custom_levels" in the user folder.
//
// The menu tree (ui/PauseMenu.cpp) calls the three hooks below; the browser fills them in.
// Until then the menu holds its "Back" row only.

#include "platform/Files.h"
#include "ui/PauseMenu.h"

float PauseMenu::CLRefreshT = 0;
std::string PauseMenu::CustomLevelDirDisplay;

std::vector<std::string> PauseMenu::BuildCustomLevelsOptions() { return {"Back"}; }

void PauseMenu::CustomLevelsNavigate() {}

void PauseMenu::CustomLevelsConfirm(const std::string&) {}

std::string PauseMenu::RootCustomLevelsDir() {
  if (Files::userDir.empty()) return "";
  return Files::Join(Files::userDir, "custom_levels");
}
