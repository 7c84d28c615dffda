#pragma once
// Sweeps over the shipped puzzles. The release build runs each sweep over every puzzle;
// the sanitizer build, many times slower, runs it on a handful that still meets every
// area's rules: the first and the last puzzle of each area, as the puzzle data orders them
// when the test runs (the puzzles change; a list of names here would go stale).

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace sweep {

#ifdef NESTBOX_SANITIZED
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// The area of each puzzle, in puzzle data order: its reference label without the number
// ("C" for "C4"); the hub lists an area's puzzles under one letter.
inline std::vector<std::pair<std::string, std::string>> PuzzleAreas() {
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  std::string text;
  std::vector<std::pair<std::string, std::string>> out;
  if (!Files::ReadResource("puzzle_data", text)) return out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string s; fields >> s;) f.push_back(s);
    if (f.size() < 2) continue;
    std::string area = f.back();
    while (!area.empty() && area.back() >= '0' && area.back() <= '9') area.pop_back();
    out.emplace_back(f[0], area);
  }
  return out;
}

// The first and the last of `names` in each area, in puzzle data order. Names the puzzle
// data does not know are kept: a stray one must still fail the sweep that meets it.
inline std::vector<std::string> FirstAndLastOfEachArea(const std::vector<std::string>& names) {
  std::set<std::string> wanted(names.begin(), names.end()), known;
  std::map<std::string, std::vector<std::string>> byArea;
  std::vector<std::string> areaOrder;
  for (const auto& [name, area] : PuzzleAreas()) {
    known.insert(name);
    if (!wanted.count(name)) continue;
    if (!byArea.count(area)) areaOrder.push_back(area);
    byArea[area].push_back(name);
  }
  std::vector<std::string> out;
  for (const auto& area : areaOrder) {
    const auto& list = byArea[area];
    out.push_back(list.front());
    if (list.size() > 1) out.push_back(list.back());
  }
  for (const auto& n : names)
    if (!known.count(n)) out.push_back(n);
  return out;
}

// What a sweep over `names` takes in this build: all of them in the release build, the
// first and the last of each area under the sanitizers.
inline std::vector<std::string> Take(const std::vector<std::string>& names) {
  return kSanitized ? FirstAndLastOfEachArea(names) : names;
}

}  // namespace sweep
