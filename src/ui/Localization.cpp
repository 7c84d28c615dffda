#include "ui/Localization.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "core/Log.h"
#include "platform/Files.h"
#include "ui/Prefs.h"

std::unordered_map<std::string, Localization::Texts> Localization::Languages;
std::vector<std::string> Localization::languageOrder;

namespace {

// What has already been warned about, so a text drawn every frame warns once, not sixty
// times a second. Cleared with the table.
std::unordered_set<std::string> warnedLanguages;
std::unordered_set<std::string> warnedIds;  // language + '\n' + id

bool SkippedKey(const std::string& key) {
  return key == "---" || key == "(achievements)" || key.rfind("Store_", 0) == 0;
}

// Reads the cells one by one and files each where its row and column say.
struct TableReader {
  std::vector<std::string> columns;  // language of each header column; "" for a column ignored
  std::string key;
  int row = 0, col = 0;

  void Cell(std::string& cell) {
    if (row == 0) {
      if (col > 0) Header(cell);
    } else if (col == 0) {
      key = cell;
    } else if (!SkippedKey(key) && (size_t)col < columns.size() && !columns[(size_t)col].empty()) {
      Localization::Texts& texts = Localization::Languages[columns[(size_t)col]];
      auto it = texts.find(key);
      if (it != texts.end()) {
        Log::Info("duplicate id " + key);
        it->second = std::move(cell);
      } else {
        texts.emplace(key, std::move(cell));
      }
    }
    // Cells beyond the header's columns have no language and are dropped.
    cell.clear();
    col++;
  }

  void Header(const std::string& code) {
    if (Localization::Languages.count(code)) {
      // A second column for the same language would quietly overwrite the first.
      Log::Warning("Language " + code + " appears twice in the localization file; the later column is ignored");
      columns.push_back("");
      return;
    }
    if (columns.empty()) columns.push_back("");  // column 0 holds the keys
    columns.push_back(code);
    Localization::languageOrder.push_back(code);
    Localization::Languages[code];
  }

  void EndRow() {
    row++;
    col = 0;
    key.clear();
    if (columns.empty()) columns.push_back("");
  }
};

}  // namespace

void Localization::LoadText(const std::string& raw) {
  Languages.clear();
  languageOrder.clear();
  warnedLanguages.clear();
  warnedIds.clear();

  TableReader reader;
  std::string cell;
  bool inQuotes = false;
  const size_t n = raw.size();
  for (size_t i = 0; i < n; i++) {
    char ch = raw[i];
    if (ch == '\r') continue;  // CR LF reads as LF, and a CR inside quotes disappears too
    if (ch == '"') {
      // Inside quotes a doubled quote is one literal quote; CRs between the two do not count.
      size_t j = i + 1;
      while (j < n && raw[j] == '\r') j++;
      if (inQuotes && j < n && raw[j] == '"') {
        cell += '"';
        i = j;
      } else {
        inQuotes = !inQuotes;
      }
    } else if (inQuotes) {
      cell += ch;
    } else if (ch == ',') {
      reader.Cell(cell);
    } else if (ch == '\n') {
      reader.Cell(cell);
      reader.EndRow();
    } else {
      cell += ch;
    }
  }
  if (inQuotes)
    Log::Warning("Last string in the localization file was in quotes at end of file");
  else
    reader.Cell(cell);

  // Notes for translators live in the table but are no language.
  const std::string notes = "Translation notes";
  Languages.erase(notes);
  languageOrder.erase(std::remove(languageOrder.begin(), languageOrder.end(), notes), languageOrder.end());
}

void Localization::Load() {
  std::string text;
  if (!Files::ReadResource("localization", text)) throw std::runtime_error("Missing resource localization");
  LoadText(text);
}

bool Localization::HasLanguage(const std::string& code) { return Languages.count(code) != 0; }

std::string Localization::Localize(const std::string& id, const std::string& language) {
  const std::string& lang = language.empty() ? Prefs::Language : language;
  auto table = Languages.find(lang);
  if (table == Languages.end()) {
    if (warnedLanguages.insert(lang).second) Log::Warning("Invalid language " + lang);
    return id;
  }
  auto text = table->second.find(id);
  if (text == table->second.end()) {
    if (warnedIds.insert(lang + '\n' + id).second) Log::Warning("Invalid id " + id);
    return id;
  }
  return text->second;
}

bool Localization::CountIsOne(long long n, const std::string& language) {
  const std::string& lang = language.empty() ? Prefs::Language : language;
  if (lang == "FR" || lang == "PTBR") return n == 0 || n == 1;
  if (lang == "EN" || lang == "DE" || lang == "ES" || lang == "IT") return n == 1;
  return false;
}
