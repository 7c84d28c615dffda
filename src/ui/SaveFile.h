#pragma once
// Progress of the current save slot (save0.txt .. save3.txt in the user folder).

#include <map>
#include <string>

struct SaveFile {
  struct SaveData {
    std::map<std::string, bool> LevelWon;
    std::map<std::string, bool> LevelAttempted;
    std::string RecentArea;
    bool hasRecentArea = false;
    bool UnlockPuzzles = false;
    bool Randomize = false;
    bool RandomizeMusic = false;
    float Playtime = 0;
    bool NexusUnlocked = false;
    bool AllWonComputedForMenu = false;
  };

  static SaveData Current;
  static int Slot;
  static bool writesEnabled;  // tools that play without a user folder turn writes off

  static void Load();
  static void Save();
  static bool IsLevelWon(const std::string& name);
  static void WinLevel(const std::string& name);
  static void AttemptLevel(const std::string& name);
  static bool AllWon(const SaveData& data);
  static int NumWon(const SaveData& data);
  static bool IsEmpty(const SaveData& data);
};
