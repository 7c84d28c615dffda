#include "ui/SaveFile.h"

#include "hub/Hub.h"

SaveFile::SaveData SaveFile::Current;
int SaveFile::Slot = 0;
bool SaveFile::writesEnabled = true;

void SaveFile::Load() {}
void SaveFile::Save() {}

bool SaveFile::IsLevelWon(const std::string& name) { return Current.LevelWon.count(name) > 0; }

void SaveFile::WinLevel(const std::string& name) {
  Current.LevelWon[name] = true;
  Current.LevelAttempted[name] = true;
  Save();
}

void SaveFile::AttemptLevel(const std::string& name) {
  if (name == "hub" || name == "custom_level") return;
  Current.LevelAttempted[name] = true;
}

bool SaveFile::AllWon(const SaveData& data) {
  if (Hub::puzzleNamesSorted.empty()) return false;
  for (const auto& name : Hub::puzzleNamesSorted)
    if (!data.LevelWon.count(name)) return false;
  return true;
}

int SaveFile::NumWon(const SaveData& data) {
  int n = 0;
  for (const auto& [name, won] : data.LevelWon)
    if (name != "hub" && name != "custom_level") ++n;
  return n;
}

bool SaveFile::IsEmpty(const SaveData& data) { return data.LevelWon.empty() && data.LevelAttempted.empty(); }
