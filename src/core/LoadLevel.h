#pragma once
// The level text format (version 4) and its loader, with the steps that derive what the
// text leaves implicit: infinite zones, filled donuts, borders, palettes, design checks.
//
// A level text is a header (key value lines) ended by a line "#", then a body of Block,
// Wall, Floor and Ref lines whose leading tabs give their nesting. Lines starting with "@"
// are comments. Every malformed text fails with a LevelFormatError naming its line.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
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
  // One line of the text being loaded (comments already dropped); views into the text.
  struct TextLine {
    std::string_view text;
    int number = 0;  // 1-based line in the file
  };

  // Bounds that keep a hostile text from exhausting memory. Cells count every level of the
  // load, the infinite zone each level will get included; records are Block, Wall, Floor
  // and Ref lines.
  static constexpr long long maxCells = 1000000;
  static constexpr int maxRecords = 100000;
  static constexpr int maxLines = 1000000;
  static constexpr int maxInfNumber = 1000;
  static constexpr int zoneSize = 7;
  // A level file larger than this is refused before it is read; the largest level the
  // bounds above allow takes a few megabytes.
  static constexpr size_t maxFileBytes = 16u << 20;

  static bool header;
  // Counts the worlds dropped so far: whoever keeps a pointer into the world can tell that
  // it is gone even when a new block lands at a freed block's address.
  static unsigned long long worldsDropped;
  // The fingerprint of the text the loaded world was made from (as Solver::TextHash gives
  // it), empty when there is no world; stored proofs are matched against it.
  static std::string loadedTextHash;
  static std::vector<Block*> blockStack;
  static std::map<int, Level*> levelIDs;
  static std::vector<RefLine> refLines;
  static bool randomize;
  static bool transformFlipH;
  static int transformRotation;
  static int customLevelPalette;
  static bool allWon;

  // Loads a level text into the world; throws LevelFormatError on a malformed text.
  // Drops the whole loaded world and everything that points into it, as a load begins.
  static void DropWorld();
  static void Load(const std::string& data);
  // Reads a level text as Load would read a custom level, into a scratch world of its own:
  // the loaded world, and everything that points into it, stays as it is. False when Load would fail, with
  // its line (0 for none) and message; nothing is logged. The text is judged as `nestbox
  // check` judges it (no random orientation).
  static bool Check(const std::string& data, int& line, std::string& message);
  // Load, with every failure logged and answered by going to the hub. True on success.
  static bool LoadWithFailsafe(const std::string& data);
  // Reads a level file from outside (a custom level), refusing one over maxFileBytes
  // without reading it. False with the reason in `error` ("cannot read file", ...).
  static bool ReadFile(const std::string& path, std::string& text, std::string& error);
  // ReadFile, then LoadWithFailsafe; a file that cannot be read is logged and answered by
  // going to the hub as a failed load is. True on success.
  static bool LoadFileWithFailsafe(const std::string& path);
  // Loads a level file again over the level being played (the author's reload key). A
  // file that cannot be read or would not load leaves the level as it is, and the save
  // with it; the message `nestbox check` prints for it is logged and shown on screen.
  static bool ReloadFile(const std::string& path);

  // Steps of a load.
  static std::vector<TextLine> SplitText(const std::string& data);
  static std::vector<std::string> SplitFields(std::string_view line);
  static bool ParseLine(const std::vector<std::string>& fields);  // true: stop the load
  static void ProcessRefLine(const RefLine& line);
  static void SetRandomization(const std::vector<TextLine>& lines);
  static void Transform(int& x, int& y, int width, int height, int depth);

  // Post-load derivations; also used by the move engine at run time.
  static Block* CreateInfZone();
  static void CreateInfExitZone(Level* level, int infExitNum);
  static void CreateInfExitZones();
  static void CreateInfEnterZone(Level* level, int infEnterNum);
  static void FillLevelWithWalls(Level* level);
  static void MaybeFillDonut(Level* level);
  // The level editor shows a room closed all round as the room it is being drawn as,
  // not filled in; play and the solver always fill it.
  static bool keepEmptyRooms;
  static void MaybeFillDonuts();  // MaybeFillDonut for every level, tidying the world once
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
