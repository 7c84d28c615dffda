#pragma once
// Achievements, recorded once each.

#include <set>
#include <string>

struct Achievements {
  static std::set<std::string> achieved;
  static void Init();
  static void Achieve(const std::string& id);
};
