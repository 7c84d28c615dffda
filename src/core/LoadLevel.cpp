#include "core/LoadLevel.h"

bool LoadLevel::header = true;
std::vector<Block*> LoadLevel::blockStack;
std::map<int, Level*> LoadLevel::levelIDs;
std::vector<LoadLevel::RefLine> LoadLevel::refLines;
bool LoadLevel::randomize = false;
bool LoadLevel::transformFlipH = false;
int LoadLevel::transformRotation = 0;
int LoadLevel::customLevelPalette = -1;
bool LoadLevel::allWon = false;

void LoadLevel::Load(const std::string& data) {}
bool LoadLevel::LoadWithFailsafe(const std::string& data) { return false; }
void LoadLevel::CreateInfExitZones() {}
void LoadLevel::FillLevelWithWalls(Level* level) {}
void LoadLevel::MaybeFillDonut(Level* level) {}
void LoadLevel::ComputeLevelBorders(Level* level) {}
void LoadLevel::ApplyPalette(int paletteIndex) {}
void LoadLevel::ComputeBorderColors() {}
void LoadLevel::CheckDesignMistakes(const std::vector<Block*>& players) {}
void LoadLevel::ParseAttemptOrderStr(const std::string& order) {}
