#pragma once
// The 22 achievements, one flag each, kept in memory while the game runs. The places in the
// game that see an achievement happen call Achieve; nothing is saved or shown. Achieve is
// the one place a platform's achievement service would be told.

#include <array>
#include <map>
#include <string>

struct Achievements {
  struct Ach {
    bool achieved = false;
  };

  static const std::array<const char*, 22> achNames;
  static std::map<std::string, Ach> achs;

  // One unachieved entry for every name (replacing what was there).
  static void Init();
  // Marks `name` achieved; a second time changes nothing. A name that is not one of the 22
  // is a fault of the caller: it is logged and ignored.
  static void Achieve(const std::string& name);
  static bool IsAchieved(const std::string& name);
};
