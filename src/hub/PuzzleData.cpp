#include "hub/Hub.h"

std::map<std::string, Hub::PuzzleData> Hub::puzzleData;
std::vector<std::string> Hub::puzzleNamesSorted;
std::vector<Hub::PuzzleLine> Hub::puzzleLines;
std::map<std::string, Hub::PuzzleLineRef> Hub::puzzleLineRefs;
std::vector<Hub::Palette> Hub::palettes;
std::map<std::string, std::vector<std::string>> Hub::achievementGroups;
int Hub::dx = 0, Hub::dy = 0;

void Hub::LoadPuzzleData() {}
bool Hub::ParseBool(const std::string& arg) { return arg == "1"; }
int Hub::GetSceneMusic(const std::string& sceneName) { return -1; }
int Hub::GetScenePalette(const std::string& sceneName) { return 0; }
bool Hub::AchievementGroupWon(const std::string& groupName) { return false; }
