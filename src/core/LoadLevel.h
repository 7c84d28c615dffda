#pragma once
// The level text format (version 4) and its loader, with the steps that derive what the
// text leaves implicit: infinite zones, filled donuts, borders, palettes, design checks.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Records.h"

// A malformed level text: the 1-based line that failed (0 when no line is to blame).
struct LevelFormatError : std::runtime_error {
  int line;
  LevelFormatError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
};

// A hub lock wall met by the build: its cell and whether it opens in this build.
struct UnlockableWall {
  int wallX = 0, wallY = 0;
  bool open = false;
};

struct LoadLevel {
  using UnlockableWall = ::UnlockableWall;
  struct RefLine {
    std::vector<std::string> args;
    Block* parentBlock = nullptr;
    int depth = 0;
    int lineNumber = 0;
  };

  static bool header;
  static std::vector<Block*> blockStack;
  static std::map<int, Level*> levelIDs;
  static std::vector<RefLine> refLines;
  static bool randomize;
  static bool transformFlipH;
  static int transformRotation;
  static int customLevelPalette;
  static bool allWon;

  static void Load(const std::string& data);
  static bool LoadWithFailsafe(const std::string& data);

  // Post-load derivations; also used by the move engine at run time.
  static Block* CreateInfZone();
  static void CreateInfExitZone(Level* level, int infExitNum);
  static void CreateInfExitZones();
  static void CreateInfEnterZone(Level* level, int infEnterNum);
  static void FillLevelWithWalls(Level* level);
  static void MaybeFillDonut(Level* level);
  static void ComputeLevelBorders(Level* level);
  static void ApplyPalette(int paletteIndex);
  static void ComputeBorderColors();
  static void CheckDesignMistakes(const std::vector<Block*>& players);
  static void ParseAttemptOrderStr(const std::string& order);

  // Hub construction from the save's progress. unlockableWalls: the lock walls by their
  // unlocker, filled during a build and emptied at its end.
  static std::map<std::string, std::vector<UnlockableWall>> unlockableWalls;
  static void DoHubModifications();
};
