/*
 * Turns five text resources into the hub's static tables of puzzles, connecting lines, palettes,
 * achievement groups and colour indices, and answers lookups on them. LoadPuzzleData fetches the
 * texts and hands them to ParsePuzzleData, which empties the tables and refills them through one
 * Resource reader per text. Puzzles are parsed before lines, because each line end is checked
 * against the puzzle table. Malformed input ends in an exception that carries the resource name
 * and line number.
 */
#include <stdexcept>

#include "core/Util.h"
#include "hub/Hub.h"
#include "platform/Files.h"
#include "ui/SaveFile.h"

std::map<std::string, Hub::PuzzleData> Hub::puzzleData;
std::vector<std::string> Hub::puzzleNamesSorted;
std::vector<Hub::PuzzleLine> Hub::puzzleLines;
// Keyed by puzzle name. The entries hold copies of the lines, so a later change to puzzleLines
// does not show up here.
std::map<std::string, Hub::PuzzleLineRef> Hub::puzzleLineRefs;
std::vector<Hub::Palette> Hub::palettes;
std::map<std::string, std::vector<std::string>> Hub::achievementGroups;
std::vector<int> Hub::showColorIndices;
int Hub::dx = 0, Hub::dy = 0;

namespace {

// One resource read line by line; failures name the resource and the 1-based line.
struct Resource {
  const char* name;
  int line = 0;

  // Builds messages such as "puzzle_data:12: missing field 2 (music)". The line is 0 until
  // ForEachLine reaches the first one.
  [[noreturn]] void Fail(const std::string& message) const {
    throw std::runtime_error(std::string(name) + ":" + std::to_string(line) + ": " + message);
  }
  const std::string& Field(const std::vector<std::string>& f, size_t i, const char* what) const {
    if (i >= f.size()) Fail("missing field " + std::to_string(i + 1) + " (" + what + ")");
    return f[i];
  }
  int Int(const std::vector<std::string>& f, size_t i, const char* what) const {
    try {
      // A missing field throws runtime_error from Field and passes this catch, which takes only
      // FormatError, so the position is added just once.
      return Util::ParseInt(Field(f, i, what));
    } catch (const FormatError& e) {
      Fail(e.what());
    }
  }
  float Float(const std::vector<std::string>& f, size_t i, const char* what) const {
    try {
      return Util::ParseFloat(Field(f, i, what));
    } catch (const FormatError& e) {
      Fail(e.what());
    }
  }
  bool Flag(const std::vector<std::string>& f, size_t i, const char* what) const {
    try {
      return Hub::ParseBool(Field(f, i, what));
    } catch (const FormatError& e) {
      Fail(e.what());
    }
  }

  // Calls `each` with the fields of every line; empty lines are skipped unless `keepEmpty`.
  template <class F>
  void ForEachLine(const std::string& text, bool keepEmpty, F each) {
    line = 0;
    for (const std::string& l : Util::SplitLines(text)) {
      // Counted before the skip, so reported numbers match the text even with blank lines in it.
      ++line;
      if (l.empty() && !keepEmpty) continue;
      each(Util::SplitFields(l));
    }
  }
};

}  // namespace

void Hub::LoadPuzzleData() {
  // The order must match the parameter order of ParsePuzzleData, since the texts are passed on by
  // index.
  static const char* names[5] = {"puzzle_data", "puzzle_lines", "palettes", "achievement_groups",
                                 "show_color_indices"};
  std::string texts[5];
  // Every resource is read before parsing starts, so a missing one throws while the old tables are
  // still intact.
  for (int i = 0; i < 5; ++i)
    if (!Files::ReadResource(names[i], texts[i]))
      throw std::runtime_error(std::string("Missing resource ") + names[i]);
  ParsePuzzleData(texts[0], texts[1], texts[2], texts[3], texts[4]);
}

void Hub::ParsePuzzleData(const std::string& puzzleDataText, const std::string& puzzleLinesText,
                          const std::string& palettesText, const std::string& achievementGroupsText,
                          const std::string& showColorIndicesText) {
  // Clearing first makes a second call replace the tables instead of appending to them.
  puzzleData.clear();
  puzzleNamesSorted.clear();
  puzzleLines.clear();
  puzzleLineRefs.clear();
  palettes.clear();
  achievementGroups.clear();
  showColorIndices.clear();

  Resource data{"puzzle_data"};
  data.ForEachLine(puzzleDataText, false, [&](const std::vector<std::string>& f) {
    PuzzleData d;
    const std::string& name = data.Field(f, 0, "name");
    d.music = data.Int(f, 1, "music");
    d.musicArea = data.Int(f, 2, "music area");
    d.palette = data.Int(f, 3, "palette");
    d.hard = data.Int(f, 4, "hard");
    d.eyesJump = data.Flag(f, 5, "eyes jump");
    // The label's first character is its kind; the rest is what portals show.
    d.referenceName = data.Field(f, 6, "reference label");
    if (!d.referenceName.empty()) d.referenceName.erase(0, 1);
    // A repeated name overwrites the earlier entry here but is added again to puzzleNamesSorted,
    // which keeps the order of the text.
    puzzleData[name] = d;
    puzzleNamesSorted.push_back(name);
  });

  Resource lines{"puzzle_lines"};
  lines.ForEachLine(puzzleLinesText, false, [&](const std::vector<std::string>& f) {
    PuzzleLine l;
    l.from = lines.Field(f, 0, "from");
    l.to = lines.Field(f, 1, "to");
    l.immediate = lines.Flag(f, 2, "immediate");
    if (!puzzleData.count(l.from)) lines.Fail("puzzle " + l.from + " is not in puzzle_data");
    if (!puzzleData.count(l.to)) lines.Fail("puzzle " + l.to + " is not in puzzle_data");
    puzzleLines.push_back(l);
  });
  // Gives every puzzle an entry, so one without lines has two empty lists rather than no entry.
  for (const auto& [name, d] : puzzleData) puzzleLineRefs.try_emplace(name);
  for (const PuzzleLine& l : puzzleLines) {
    puzzleLineRefs[l.from].fromMe.push_back(l);
    puzzleLineRefs[l.to].toMe.push_back(l);
  }

  Resource pal{"palettes"};
  pal.ForEachLine(palettesText, false, [&](const std::vector<std::string>& f) {
    // A "palette" line opens a new palette, and the colour lines after it fill that one until the
    // next such line.
    if (f[0] == "palette") {
      palettes.emplace_back();
      return;
    }
    if (palettes.empty()) pal.Fail("colour " + f[0] + " before the first palette line");
    HSV c{pal.Float(f, 1, "hue"), pal.Float(f, 2, "saturation"), pal.Float(f, 3, "value")};
    Palette& p = palettes.back();
    const std::string& n = f[0];
    // A name outside these six is dropped, though its three numbers must still parse.
    if (n == "root") p.root = c;
    else if (n == "blue") p.blue = c;
    else if (n == "green") p.green = c;
    else if (n == "orange") p.orange = c;
    else if (n == "player") p.player = c;
    else if (n == "teal") p.teal = c;
  });

  Resource groups{"achievement_groups"};
  groups.ForEachLine(achievementGroupsText, false, [&](const std::vector<std::string>& f) {
    // The first field is the group and the rest are its levels. A repeated group replaces the
    // earlier list.
    achievementGroups[f[0]] = std::vector<std::string>(f.begin() + 1, f.end());
  });

  // Every line counts here, so the resource must not end with a line feed.
  Resource show{"show_color_indices"};
  show.ForEachLine(showColorIndicesText, true,
                   [&](const std::vector<std::string>& f) { showColorIndices.push_back(show.Int(f, 0, "index")); });
}

// Accepts exactly "0" and "1"; "true" throws. FormatError is the type Flag catches to add the
// position.
bool Hub::ParseBool(const std::string& arg) {
  if (arg == "0") return false;
  if (arg == "1") return true;
  throw FormatError("Unable to parse bool: " + arg);
}

// Returns -1 for an unknown scene. Using find instead of [] keeps the lookup from inserting an
// empty puzzle.
int Hub::GetSceneMusic(const std::string& sceneName) {
  auto it = puzzleData.find(sceneName);
  return it == puzzleData.end() ? -1 : it->second.music;
}

int Hub::GetScenePalette(const std::string& sceneName) {
  auto it = puzzleData.find(sceneName);
  return it == puzzleData.end() ? 0 : it->second.palette;
}

// An unknown group counts as not won, but a known group with no levels counts as won, because the
// loop finds nothing to fail on.
bool Hub::AchievementGroupWon(const std::string& groupName) {
  auto it = achievementGroups.find(groupName);
  if (it == achievementGroups.end()) return false;
  for (const std::string& name : it->second)
    if (!SaveFile::IsLevelWon(name)) return false;
  return true;
}
