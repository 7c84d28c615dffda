#pragma once
// The table of texts in every language, looked up by key.

#include <string>

struct Localization {
  static void Load();
  static std::string Get(const std::string& key, const std::string& language);
};
