// The text table: how its comma-separated text is read, how lookups behave when a
// language or key is missing, and whether the shipped table covers what the game shows.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "platform/Files.h"
#include "render/Draw.h"
#include "ui/Localization.h"
#include "ui/Prefs.h"

namespace {

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
    Log::Clear();
  }
  void TearDown() override {
    Prefs::Language = "EN";
    Localization::Load();  // later suites draw with the shipped table
  }
};

struct Expect {
  const char* language;
  const char* key;
  const char* text;  // nullptr: the table has no text there
};

struct Case {
  const char* what;
  std::string table;
  std::vector<std::string> languages;
  std::vector<Expect> expect;
  const char* logged = nullptr;  // a message loading must log, or none at all
};

TEST_F(LocalizationTest, ReadsTheTable) {
  const std::vector<Case> cases = {
      {"quoted comma, line break and doubled quote",
       "key,EN\nA,\"one, two\nsaid \"\"hi\"\"\"\nB,plain\n",
       {"EN"},
       {{"EN", "A", "one, two\nsaid \"hi\""}, {"EN", "B", "plain"}}},
      {"a quote may open in the middle of a cell", "key,EN\nA,ab\"c,d\"e\n", {"EN"}, {{"EN", "A", "abc,de"}}},
      {"CR LF line ends; a CR inside quotes disappears",
       "key,EN,FR\r\nA,one,un\r\nB,\"two\r\nlines\",deux\r\n",
       {"EN", "FR"},
       {{"EN", "A", "one"}, {"FR", "A", "un"}, {"EN", "B", "two\nlines"}, {"FR", "B", "deux"}}},
      {"a doubled quote split by a CR is still one quote", "key,EN\nA,\"x\"\r\"y\"\n", {"EN"}, {{"EN", "A", "x\"y"}}},
      {"the translators' notes column is no language",
       "key,EN,Translation notes,FR\nA,one,keep it short,un\n",
       {"EN", "FR"},
       {{"EN", "A", "one"}, {"FR", "A", "un"}, {"Translation notes", "A", nullptr}}},
      {"separator, achievement and store rows add nothing",
       "key,EN\n---,x\n(achievements),x\nStore_Title,x\nStore,kept\nA,one\n",
       {"EN"},
       {{"EN", "---", nullptr},
        {"EN", "(achievements)", nullptr},
        {"EN", "Store_Title", nullptr},
        {"EN", "Store", "kept"},
        {"EN", "A", "one"}}},
      {"a short row leaves its key missing to the right; an empty cell is an empty text",
       "key,EN,FR,DE\nA,one\nB,,deux,drei\n",
       {"EN", "FR", "DE"},
       {{"EN", "A", "one"}, {"FR", "A", nullptr}, {"DE", "A", nullptr}, {"EN", "B", ""}, {"DE", "B", "drei"}}},
      {"cells beyond the header are dropped", "key,EN\nA,one,two,three\n", {"EN"}, {{"EN", "A", "one"}}},
      {"no final line feed", "key,EN\nA,one", {"EN"}, {{"EN", "A", "one"}}},
      {"a later row of the same key wins", "key,EN\nA,one\nA,two\n", {"EN"}, {{"EN", "A", "two"}}, "duplicate id A"},
      {"a language named twice keeps its first column",
       "key,EN,EN\nA,one,two\n",
       {"EN"},
       {{"EN", "A", "one"}},
       "Language EN appears twice"},
      {"an open quote at the end drops the last cell only",
       "key,EN,FR\nA,one,un\nB,deux,\"never closed\n",
       {"EN", "FR"},
       {{"EN", "A", "one"}, {"FR", "A", "un"}, {"EN", "B", "deux"}, {"FR", "B", nullptr}},
       "Last string in the localization file was in quotes at end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::Clear();
    Localization::LoadText(c.table);
    if (c.logged) {
      EXPECT_TRUE(Log::Contains(c.logged)) << c.logged;
      EXPECT_EQ(Log::captured.size(), 1u);
    } else {
      EXPECT_TRUE(Log::captured.empty());
    }
    EXPECT_EQ(Localization::languageOrder, c.languages);
    for (const Expect& e : c.expect) {
      SCOPED_TRACE(std::string(e.language) + " " + e.key);
      EXPECT_EQ(Localization::HasLanguage(e.language), std::string(e.language) != "Translation notes");
      Log::Clear();
      std::string shown = Localization::Localize(e.key, e.language);
      if (e.text) {
        EXPECT_EQ(shown, e.text);
        EXPECT_TRUE(Log::captured.empty());
      } else {
        EXPECT_EQ(shown, e.key);  // a missing text shows its key
        EXPECT_EQ(Log::captured.size(), 1u);
      }
    }
  }
}

TEST_F(LocalizationTest, MissingLanguageOrKeyShowsTheKeyAndWarnsOnce) {
  Localization::LoadText("key,EN,FR\nA,one,un\n");

  // No language chosen yet: the current language is "Default", which no table holds.
  Prefs::Language = "Default";
  for (int frame = 0; frame < 3; frame++) EXPECT_EQ(Draw::_("A"), "A");
  EXPECT_EQ(Log::Count("Invalid language Default", 1), 1);

  Prefs::Language = "FR";
  EXPECT_EQ(Draw::_("A"), "un");
  EXPECT_EQ(Draw::_("A", "EN"), "one");  // an explicit language wins over the current one
  Log::Clear();
  // A missing key drawn every frame warns once per language, not once per frame.
  for (int frame = 0; frame < 3; frame++) {
    EXPECT_EQ(Draw::_("Area_Nowhere"), "Area_Nowhere");
    EXPECT_EQ(Draw::_("Area_Nowhere", "EN"), "Area_Nowhere");
  }
  EXPECT_EQ(Log::Count("Invalid id Area_Nowhere", 1), 2);
  EXPECT_EQ(Log::captured.size(), 2u);

  // Reading the table again starts the warnings afresh.
  Localization::LoadText("key,EN\n");
  Log::Clear();
  Localization::Localize("A", "EN");
  EXPECT_TRUE(Log::Contains("Invalid id A", 1));
}

TEST_F(LocalizationTest, AMissingTableRefusesToStart) {
  char tmpl[] = "/tmp/nestbox-texts-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string shipped = Files::dataDir;
  Files::dataDir = std::string(tmpl) + "/";
  std::string message;
  try {
    Localization::Load();
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  Files::dataDir = shipped;
  std::filesystem::remove_all(tmpl);
  EXPECT_EQ(message, "Missing resource localization");
}

// Every text the shipped game names: its area names, its signs and the keys the drawing
// code asks for, in every language of the table.
TEST_F(LocalizationTest, TheShippedTableCoversWhatTheGameShows) {
  Localization::Load();
  EXPECT_TRUE(Log::captured.empty());  // no duplicate ids, no open quote
  const std::vector<std::string> languages = {"EN", "FR", "DE", "ES", "IT", "PTBR", "RU", "JA", "KO", "ZHCN"};
  EXPECT_EQ(Localization::languageOrder, languages);

  std::set<std::string> keys = {"Menu_ThisLanguageName", "Menu_Language",       "Control_StartGame",
                                "Control_Menu",          "Startup_AGameBy",     "Startup_WithSoundBy",
                                "Sign_100Percent",       "Sign_Congratulations"};
  ScriptedRun::Begin("");
  std::string error;
  size_t levelsRead = 0;
  for (const std::string& file : Files::List(Files::dataDir + "levels")) {
    if (file.size() < 5 || file.substr(file.size() - 4) != ".txt") continue;
    const std::string name = file.substr(0, file.size() - 4);
    ASSERT_TRUE(ScriptedRun::Open(name, error)) << name << ": " << error;
    levelsRead++;
    for (const Level* l : World::levels)
      if (!l->hubAreaName.empty() && l->hubAreaName[0] != '_') keys.insert(l->hubAreaName);
    for (const Floor* f : World::floors)
      if (f->localizeInfo) keys.insert(f->info);
  }
  EXPECT_GT(levelsRead, 1u);
  EXPECT_TRUE(keys.count("Area_Reception"));  // the hub's areas were seen

  std::set<std::string> names;
  for (const std::string& language : languages) {
    for (const std::string& key : keys) {
      const auto& texts = Localization::Languages[language];
      auto it = texts.find(key);
      EXPECT_TRUE(it != texts.end() && !it->second.empty()) << language << " " << key;
    }
    names.insert(Localization::Localize("Menu_ThisLanguageName", language));
  }
  EXPECT_EQ(names.size(), languages.size());  // each language names itself its own way
  // The title lines put the names in; every language must leave them room.
  for (const std::string& language : languages)
    for (const char* key : {"Startup_AGameBy", "Startup_WithSoundBy"})
      EXPECT_NE(Localization::Localize(key, language).find("{0}"), std::string::npos) << language << " " << key;
}

// Every text key written in the game's code, of every family the player reads, has a text
// in every language of the table: a key added in code without its row fails here.
TEST_F(LocalizationTest, EveryKeyTheCodeUsesHasATextInEveryLanguage) {
  Localization::Load();
  const std::string src = std::string(NESTBOX_FIXTURE_DIR) + "/../../src";
  const std::regex key("\"((Menu|Setting|Control|SaveFile|Startup|Tip|Credits|DemoEnd|Area|Gallery|Sign|Notice)_[A-Za-z0-9]+)\"");
  std::set<std::string> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    for (std::sregex_iterator it(body.begin(), body.end(), key), end; it != end; ++it) keys.insert((*it)[1]);
  }
  ASSERT_GT(keys.size(), 100u) << "the scan found the sources";
  for (const char* k : {"Menu_Resume", "Setting_MusicVolume", "Control_ResetPuzzle", "SaveFile_FileEmpty", "Tip_Undo"})
    EXPECT_TRUE(keys.count(k)) << k;
  for (const std::string& language : Localization::languageOrder)
    for (const std::string& k : keys) {
      const auto& texts = Localization::Languages[language];
      auto it = texts.find(k);
      EXPECT_TRUE(it != texts.end() && !it->second.empty()) << language << " lacks " << k;
    }
}

}  // namespace
