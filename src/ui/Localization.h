#pragma once
// The table of texts in every language, looked up by key. The table is the text resource
// "localization": comma-separated, a header row of language codes, then one row per key.

#include <string>
#include <unordered_map>
#include <vector>

struct Localization {
  using Texts = std::unordered_map<std::string, std::string>;
  // Language code -> its texts by key.
  static std::unordered_map<std::string, Texts> Languages;
  // The language codes in the order of the table's columns; the language menus list them so.
  static std::vector<std::string> languageOrder;

  // Reads the "localization" resource. A missing resource throws std::runtime_error: the
  // game cannot show a word without it.
  static void Load();
  // Replaces the table with the one in `text` (the resource's content).
  static void LoadText(const std::string& text);
  // Whether the table has a column for this language code.
  static bool HasLanguage(const std::string& code);
  // The text of `id` in `language` (the current language when empty). A language or id the
  // table lacks shows the id itself, with a warning the first time it is asked for.
  static std::string Localize(const std::string& id, const std::string& language);
  static std::string Get(const std::string& key, const std::string& language) { return Localize(key, language); }
  // Whether a count of `n` takes the singular text in `language` (the current one when
  // empty): 0 and 1 in French and Brazilian Portuguese, 1 in English, German, Spanish and
  // Italian. The Russian texts put the count where it needs no agreement, and Japanese,
  // Korean and Chinese have no plural. A singular text's key ends in "One".
  static bool CountIsOne(long long n, const std::string& language = "");
};
