/*
 * Keeps the flags in a map that Init must fill first: until then every name counts as unknown, so
 * Achieve logs a warning and the achievement is lost.
 */
#include "ui/Achievements.h"

#include "core/Log.h"
#include "movement/Movement.h"

const std::array<const char*, 22> Achievements::achNames = {
    "ACH_RECURSE",         "ACH_LEVEL_SELECT_SELECT", "ACH_CHALLENGE_PUZZLE", "ACH_SIDE_PUZZLE",
    "ACH_DOUBLE",          "ACH_INVERSE",             "ACH_HELLO_THERE",      "ACH_CYCLIC",
    "ACH_OH_DEAR",         "ACH_SOLID",               "ACH_INFINITY",         "ACH_EPSILON",
    "ACH_PARADOX_PARADOX", "ACH_EVEN",                "ACH_OBLONG",           "ACH_FRIEND",
    "ACH_ONE",             "ACH_GAME_CLEAR",          "ACH_APPENDIX_CORE",    "ACH_TIDY",
    "ACH_200_SOLVED",      "ACH_100_PERCENT"};

std::map<std::string, Achievements::Ach> Achievements::achs;

void Achievements::Init() {
  // Assigning a fresh entry also clears a flag that was already set.
  for (const char* name : achNames) achs[name] = Ach{};
}

void Achievements::Achieve(const std::string& name) {
  if (Movement::Searching) return;  // a search's trial moves earn nothing
  auto it = achs.find(name);
  if (it == achs.end()) {
    Log::Warning("Unknown achievement " + name);
    return;
  }
  it->second.achieved = true;
}

bool Achievements::IsAchieved(const std::string& name) {
  // Uses find because operator[] would add an entry for a misspelt name, which Achieve would then
  // accept as known.
  auto it = achs.find(name);
  return it != achs.end() && it->second.achieved;
}
