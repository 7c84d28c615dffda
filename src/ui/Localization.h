#pragma once
// The table of texts in every language, looked up by key.

#include <string>

struct Localization {
  static void Load();
  // Whether the table has a column for this language code.
  static bool HasLanguage(const std::string& code);
  static std::string Get(const std::string& key, const std::string& language);
};
