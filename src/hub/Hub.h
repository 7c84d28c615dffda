#pragma once
// What the game knows about its puzzles apart from their level texts: music, palette,
// difficulty, the lines between puzzles, the colour palettes and achievement groups.

#include <map>
#include <string>
#include <vector>

#include "core/Records.h"

struct Hub {
  struct PuzzleData {
    int music = 0;
    int musicArea = -1;
    int palette = 0;
    int hard = 0;
    bool eyesJump = false;
    std::string referenceName;
    int thumbnail = 0;  // renderer texture, 0 until made
  };
  struct PuzzleLine {
    std::string from, to;
    bool immediate = false;
  };
  struct PuzzleLineRef {
    std::vector<PuzzleLine> fromMe, toMe;
  };
  struct HSV {
    float hue = 0, sat = 0, val = 0;
  };
  struct Palette {
    HSV root, blue, green, orange, player, teal;
  };

  static std::map<std::string, PuzzleData> puzzleData;
  static std::vector<std::string> puzzleNamesSorted;
  static std::vector<PuzzleLine> puzzleLines;
  static std::map<std::string, PuzzleLineRef> puzzleLineRefs;
  static std::vector<Palette> palettes;
  static std::map<std::string, std::vector<std::string>> achievementGroups;
  // "show_color_indices", in file order: the colour targets of show mode.
  static std::vector<int> showColorIndices;
  static int dx, dy;

  // Reads the five resources at start. A missing resource or a malformed line throws
  // std::runtime_error naming the resource and line ("palettes:3: ...").
  static void LoadPuzzleData();
  // The same from the resources' texts (every table is rebuilt from scratch).
  static void ParsePuzzleData(const std::string& puzzleDataText, const std::string& puzzleLinesText,
                              const std::string& palettesText, const std::string& achievementGroupsText,
                              const std::string& showColorIndicesText);
  // Only "0" and "1"; anything else throws FormatError "Unable to parse bool: " + arg.
  static bool ParseBool(const std::string& arg);
  static int GetSceneMusic(const std::string& sceneName);
  static int GetScenePalette(const std::string& sceneName);
  static bool AchievementGroupWon(const std::string& groupName);

  // Hub arrival: places the first player of a freshly built hub next to the portal of the
  // puzzle just left, at a requested spot, or at the top of the area last visited.
  static void PositionPlayerOnHubStart(Block* player);
  // The offset from `floor` at which the player is placed, into dx, dy.
  static void ComputeDelta(Floor* floor);
  // The cell lies inside the level and holds neither a block nor a floor item.
  static bool SpaceEmpty(Level* level, int x, int y);
  // Turns the player's eyes away from the portal it came out of.
  static void PlayerLookPortalExit();
};
