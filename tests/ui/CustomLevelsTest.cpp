#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/headless/Headless.h"
#include "render/Draw.h"
#include "ui/Notice.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

namespace {

const char* kGood = R"(version 4
#
Block 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0
	Block 1 1 1 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0
	Block 3 1 2 3 3 0.6 0.8 1 1 0 0 0 0 0 0 0
	Floor 3 3 PlayerButton
)";
const char* kBad = R"(version 4
#
Block 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0
	Block 1 1 1 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0
	Wall 7 1 0 0 0
)";

class CustomLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedRun::Begin("");
    Log::echo = false;
    SaveFile::writesEnabled = false;
    root = PauseMenu::RootCustomLevelsDir();
    Files::MakeDirectories(root);
    for (const std::string& name : Files::List(root)) Remove(Files::Join(root, name));
    PauseMenu::CustomLevelSubdirs.clear();
    PauseMenu::Select = 0;
    PauseMenu::CLErrorT = -100;
    World::State = World::WS::Paused;
  }
  static void Remove(const std::string& path) {
    if (Files::IsDirectory(path))
      for (const std::string& name : Files::List(path)) Remove(Files::Join(path, name));
    Files::Delete(path);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::string path = Files::Join(root, rel);
    std::string dir = path.substr(0, path.find_last_of('/'));
    Files::MakeDirectories(dir);
    ASSERT_TRUE(Files::WriteTextAtomic(path, text));
  }
  static std::vector<std::string> Rows() {
    PauseMenu::OptionNames = PauseMenu::BuildCustomLevelsOptions();
    return PauseMenu::OptionNames;
  }
  static void Choose(const std::string& row) {
    Rows();
    for (size_t i = 0; i < PauseMenu::OptionNames.size(); ++i)
      if (PauseMenu::OptionNames[i] == row) {
        PauseMenu::Select = (int)i;
        PauseMenu::CustomLevelsConfirm(row);
        return;
      }
    ADD_FAILURE() << "no row " << row;
  }
  std::string root;
};

using Names = std::vector<std::string>;

TEST_F(CustomLevels, FoldersThenFilesWithoutExtensionsAndParentRowInSubFolders) {
  EXPECT_EQ(Rows(), (Names{"CustomLevelsWebpage", "Back"}));  // an empty root offers the web page
  EXPECT_TRUE(PauseMenu::CustomLevelsRootEmpty());
  EXPECT_EQ(PauseMenu::CustomLevelDirDisplay, "/");

  Write("level.txt", kGood);
  Write("broken.lvl", kBad);
  Write("zeta/inner.txt", kGood);
  Write("alpha/deeper/x.txt", kGood);
  Write(".level.txt.swp", "junk");
  EXPECT_EQ(Rows(), (Names{"alpha/", "zeta/", "broken", "level", "Back"}));
  EXPECT_TRUE(PauseMenu::CustomLevelItems[0].isdir);
  EXPECT_FALSE(PauseMenu::CustomLevelItems[3].isdir);
  EXPECT_EQ(PauseMenu::CustomLevelItems[3].path, Files::Join(root, "level.txt"));
  EXPECT_FALSE(PauseMenu::CustomLevelItems[4].hasPath);

  Choose("alpha/");
  EXPECT_EQ(PauseMenu::CustomLevelSubdirs, (Names{"alpha"}));
  EXPECT_EQ(PauseMenu::OptionNames, (Names{"../", "deeper/", "Back"}));
  EXPECT_EQ(PauseMenu::Select, 0);
  Choose("deeper/");
  EXPECT_EQ(PauseMenu::CustomLevelDirDisplay, "alpha/deeper/");
  EXPECT_EQ(PauseMenu::OptionNames, (Names{"../", "x", "Back"}));
  Remove(Files::Join(root, "alpha/deeper/x.txt"));
  EXPECT_EQ(Rows(), (Names{"../", "Back"}));  // an empty sub-folder: the parent row and Back
  Choose("../");
  Choose("../");
  EXPECT_TRUE(PauseMenu::CustomLevelSubdirs.empty());
  EXPECT_EQ(PauseMenu::OptionNames.front(), "alpha/");

  // A browsed folder that disappears comes back, empty.
  Choose("zeta/");
  Remove(Files::Join(root, "zeta"));
  EXPECT_EQ(Rows(), (Names{"Back"}));
  EXPECT_TRUE(Files::IsDirectory(Files::Join(root, "zeta")));
}

TEST_F(CustomLevels, TheOpenListPicksUpNewFilesWithinASecondAndKeepsTheSelectionInRange) {
  Write("b.txt", kGood);
  Write("c.txt", kGood);
  Rows();
  PauseMenu::Select = 2;  // "Back"
  Write("a.txt", kGood);
  Time::deltaTime = 1.0f / 60;
  for (int i = 0; i < 59; ++i) PauseMenu::CustomLevelsNavigate();
  EXPECT_EQ(PauseMenu::OptionNames.size(), 3u);
  PauseMenu::CustomLevelsNavigate();
  PauseMenu::CustomLevelsNavigate();
  EXPECT_EQ(PauseMenu::OptionNames, (Names{"a", "b", "c", "Back"}));

  Remove(Files::Join(root, "a.txt"));
  Remove(Files::Join(root, "b.txt"));
  PauseMenu::Select = 3;
  EXPECT_EQ(Rows(), (Names{"c", "Back"}));
  EXPECT_EQ(PauseMenu::Select, 1);  // clamped to the last row
}

TEST_F(CustomLevels, HeldDownStepsOnceThenAfterHalfASecondThenEveryTwentiethWrapping) {
  for (int i = 0; i < 24; ++i) Write("level" + std::to_string(100 + i) + ".txt", kGood);
  ASSERT_EQ(Rows().size(), 25u);
  PauseMenu::Select = 0;
  Time::deltaTime = 1.0f / 60;
  Controls::down = true;
  std::vector<int> stepFrames;
  int last = PauseMenu::Select;
  for (int frame = 0; frame < 60 * 2; ++frame) {
    PauseMenu::CLRefreshT = 0;  // no refresh in the middle of the count
    PauseMenu::CustomLevelsNavigate();
    if (PauseMenu::Select != last) stepFrames.push_back(frame);
    last = PauseMenu::Select;
  }
  Controls::down = false;
  PauseMenu::CustomLevelsNavigate();
  ASSERT_GE(stepFrames.size(), 4u);
  EXPECT_EQ(stepFrames[0], 0);
  EXPECT_EQ(stepFrames[1], 30);
  EXPECT_EQ(stepFrames[2] - stepFrames[1], 3);
  EXPECT_EQ(stepFrames[3] - stepFrames[2], 3);
  // 1 + 1 + 30 steps in two seconds: round the 25 rows once, past the end back to the top.
  EXPECT_EQ(PauseMenu::Select, (int)stepFrames.size() % 25);
  EXPECT_FALSE(PauseMenu::autofireTVertFirstDone);
}

TEST_F(CustomLevels, AGoodFileLoadsAsTheCustomLevelAndABadOneShowsTheCheckersMessage) {
  Write("good.txt", kGood);
  Write("broken.txt", kBad);
  Choose("good");
  EXPECT_EQ(World::currentLevelName, "custom_level");
  EXPECT_EQ(World::lastLoadedCustomLevelName, "good");
  EXPECT_EQ(World::lastLoadedCustomLevelPath, Files::Join(root, "good.txt"));
  EXPECT_EQ(World::State, World::WS::Paused);  // the menu stays open over the level
  EXPECT_LE(PauseMenu::CLErrorT, Time::time);
  EXPECT_NE(PauseMenu::CustomLevelThumbnail(), 0);  // the selected row shows its picture

  // A file that does not load leaves the level being played as it was.
  const int blocks = (int)World::blocks.size();
  Choose("broken");
  EXPECT_EQ(World::currentLevelName, "custom_level");
  EXPECT_EQ(World::lastLoadedCustomLevelPath, Files::Join(root, "good.txt"));
  EXPECT_EQ((int)World::blocks.size(), blocks);
  EXPECT_GT(PauseMenu::CLErrorT, Time::time + 1.5);
  EXPECT_EQ(PauseMenu::CLErrorText,
            Files::Join(root, "broken.txt") + ":5: error: Wall at (7, 1) lies outside its level of size 5x5");

  // A version the loader does not read sends the player to the hub too: a failure all the same.
  Write("future.txt", "version 5\n#\n");
  Choose("future");
  EXPECT_GT(PauseMenu::CLErrorT, Time::time + 1.5);
  EXPECT_EQ(PauseMenu::CLErrorText, Files::Join(root, "future.txt") + ":1: error: Unsupported level version 5");

  // A file far larger than any level is refused from its size, before it is read (a sparse
  // gigabyte: it takes no room on the disk).
  Write("huge.txt", "version 4\n#\n");
  std::filesystem::resize_file(Files::Join(root, "huge.txt"), 1ull << 30);
  Choose("huge");
  EXPECT_GT(PauseMenu::CLErrorT, Time::time + 1.5);
  EXPECT_EQ(PauseMenu::CLErrorText, Files::Join(root, "huge.txt") +
                                        ":0: error: Level text of 1073741824 bytes is larger than the limit of 16777216 bytes");
  EXPECT_EQ(PauseMenu::CustomLevelThumbnail(), 0);
}

TEST_F(CustomLevels, WinningALevelFromTheBrowserReloadsItAndBringsTheBrowserBackOnItsRow) {
  Write("a.txt", kGood);
  Write("good.txt", kGood);
  PauseMenu::Menu = PauseMenu::M::CustomLevels;
  Choose("good");
  PauseMenu::Resume();
  std::string err;
  ASSERT_TRUE(ScriptedRun::Play("UURR____", err)) << err;
  EXPECT_EQ(World::State, World::WS::Paused);
  EXPECT_EQ(PauseMenu::Menu, PauseMenu::M::CustomLevels);
  EXPECT_EQ(PauseMenu::SelectedOption(), "good");
  EXPECT_EQ(World::currentLevelName, "custom_level");
  EXPECT_EQ(World::MoveCount, 0);  // the level is fresh again behind the menu
}

// The texts one repaint of the open menu writes.
std::vector<PlatformText> PaintedTexts() {
  Platform::BeginFrame();
  Draw::DrawEverything();
  Platform::EndFrame();
  return Headless::texts;
}

// Rows are told apart by kind: files may be called "Back" or after a setting, and stay
// files; the real Back row still goes back, and the web-page row opens its page as the links
// menu does.
TEST_F(CustomLevels, RowsAreToldApartByKindNotByTheirText) {
  Write("Back.txt", kGood);
  Write("Music Volume.txt", kGood);
  PauseMenu::Menu = PauseMenu::M::CustomLevels;
  ASSERT_EQ(Rows(), (Names{"Back", "Music Volume", "Back"}));
  EXPECT_TRUE(PauseMenu::CustomLevelRowIsName(0));
  EXPECT_FALSE(PauseMenu::CustomLevelRowIsName(2));

  // The picture names the file; the real Back row is its arrow, with no text.
  bool fileNamed = false;
  for (const PlatformText& t : PaintedTexts()) fileNamed |= t.text == "Back";
  EXPECT_TRUE(fileNamed);

  PauseMenu::Select = 1;
  const int volume = Prefs::MusicVolume;
  Input::SetKey(Key::Right, true);
  for (int i = 0; i < 30; ++i) ScriptedRun::Frame();
  Input::SetKey(Key::Right, false);
  EXPECT_EQ(Prefs::MusicVolume, volume);  // a name is no slider

  Choose("Back");  // the first "Back": the file
  EXPECT_EQ(World::currentLevelName, "custom_level");
  EXPECT_EQ(World::lastLoadedCustomLevelPath, Files::Join(root, "Back.txt"));
  EXPECT_EQ(PauseMenu::Menu, PauseMenu::M::CustomLevels);
  PauseMenu::Select = 2;
  PauseMenu::CustomLevelsConfirm("Back");
  EXPECT_EQ(PauseMenu::Menu, PauseMenu::M::Extras);

  // The web-page row of an empty folder.
  Remove(Files::Join(root, "Back.txt"));
  Remove(Files::Join(root, "Music Volume.txt"));
  struct DataBack {
    std::string dir = Files::dataDir;
    ~DataBack() { Files::dataDir = dir; }
  } dataBack;
  const std::string data = root + "/../data_for_links/";
  Files::MakeDirectories(data);
  for (const char* address : {"", "https://levels.example/"}) {
    SCOPED_TRACE(address);
    ASSERT_TRUE(Files::WriteTextAtomic(data + "links.txt", std::string("custom_levels_webpage ") + address + "\n"));
    Files::dataDir = data;
    Headless::openedURLs.clear();
    ASSERT_EQ(Rows(), (Names{"CustomLevelsWebpage", "Back"}));
    PauseMenu::Select = 0;
    PauseMenu::CustomLevelsConfirm("CustomLevelsWebpage");
    Files::dataDir = dataBack.dir;
    EXPECT_EQ(Headless::openedURLs, *address ? Names{address} : Names{});
  }
}

// A name longer than its row is cut to it with an ellipsis rather than wrapped over the rows
// below; names that carry terminal escapes or line breaks are shown and dumped harmless.
TEST_F(CustomLevels, NamesAreCutToTheirRowAndDumpedEscaped) {
  const std::string longName(251, 'w');
  const std::string hostile = "evil\x1b[2J\nrow\xc2\x9b";
  for (const std::string& name : {longName, hostile}) std::ofstream(Files::Join(root, name + ".txt")) << kGood;
  PauseMenu::Menu = PauseMenu::M::CustomLevels;
  Rows();
  ASSERT_EQ(PauseMenu::OptionNames.size(), 3u);
  const int longRow = PauseMenu::OptionNames[0] == longName ? 0 : 1;

  const PlatformText* cut = nullptr;
  const PlatformText* shown = nullptr;
  std::vector<PlatformText> texts = PaintedTexts();
  for (const PlatformText& t : texts) {
    if (t.text.rfind("www", 0) == 0) cut = &t;
    if (t.text.rfind("evil", 0) == 0) shown = &t;
  }
  ASSERT_NE(cut, nullptr);
  EXPECT_LT(cut->text.size(), longName.size());
  EXPECT_EQ(cut->text.substr(cut->text.size() - 3), "\xE2\x80\xA6");
  EXPECT_LE(Platform::MeasureText(*cut), cut->w);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text, "evil?[2J?row??");

  PauseMenu::Select = 1 - longRow;
  World::State = World::WS::Paused;
  const std::string dump = ScriptedRun::Dump();
  EXPECT_NE(dump.find("\nmenu CustomLevels evil\\x1b[2J\\nrow\\xc2\\x9b\n"), std::string::npos) << dump;
}

// A browsed folder that vanished is made again, but only inside the real custom-levels root:
// never through a link that leads out of it.
TEST_F(CustomLevels, AVanishedFolderIsMadeAgainOnlyInsideTheRoot) {
  namespace fs = std::filesystem;
  const std::string outside = root + "/../outside_levels";
  Remove(outside);
  struct Case {
    const char* what;
    std::function<void()> make, vanish;
    std::string browsed;
    bool remade;
  };
  const Case cases[] = {
      {"a folder of the root", [&] { Write("plain/a.txt", kGood); }, [&] { Remove(Files::Join(root, "plain")); },
       "plain", true},
      {"a link to a folder outside",
       [&] {
         Files::MakeDirectories(outside + "/x");
         fs::create_symlink(outside + "/x", Files::Join(root, "out"));
       },
       [&] { Remove(outside + "/x"); }, "out", false},
      {"the root itself", [&] { Write("deep/a.txt", kGood); }, [&] { Remove(root); }, "deep", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    PauseMenu::CustomLevelSubdirs = {c.browsed};
    ASSERT_NE(Rows().size(), 1u);
    c.vanish();
    EXPECT_EQ(Rows(), (Names{"Back"}));
    EXPECT_EQ(Files::IsDirectory(Files::Join(root, c.browsed)), c.remade);
    EXPECT_FALSE(Files::Exists(outside + "/x"));
    PauseMenu::CustomLevelSubdirs.clear();
    for (const std::string& name : Files::List(root)) Remove(Files::Join(root, name));
  }
  Remove(outside);
}

// Files that do not load are marked in the list as they come into view, and the selected one
// shows no picture; pictures of files that do load are kept for the last few only, however
// many files the list walks through.
TEST_F(CustomLevels, BrokenFilesAreMarkedAndPicturesAreKeptForTheLastFewOnly) {
  for (int i = 0; i < 40; ++i) Write("level" + std::to_string(100 + i) + ".txt", kGood);
  Write("level105.txt", kBad);
  // Read as a custom level even while the hub is played (the hub's lines carry more fields).
  ASSERT_TRUE(World::InHub());
  Write("level106.txt", std::string(kGood) + "\tWall 0 0 0 0 0\n");
  Rows();
  Time::deltaTime = 1.0f / 60;
  PauseMenu::Select = 0;
  for (int i = 0; i < 20; ++i) PauseMenu::CustomLevelsNavigate();
  EXPECT_TRUE(PauseMenu::CustomLevelRowBroken(5));  // in view, never selected
  EXPECT_EQ(PauseMenu::CustomLevelRowText(5), "\xE2\x9A\xA0 level105");
  EXPECT_FALSE(PauseMenu::CustomLevelRowBroken(4));
  EXPECT_EQ(PauseMenu::CustomLevelRowText(4), "level104");
  EXPECT_FALSE(PauseMenu::CustomLevelRowBroken(6));

  const size_t texturesBefore = Headless::textures.size();
  for (int i = 0; i < 40; ++i) {
    PauseMenu::Select = i;
    int picture = PauseMenu::CustomLevelThumbnail();
    EXPECT_EQ(picture == 0, i == 5) << i;
  }
  EXPECT_LE(Headless::textures.size() - texturesBefore, PauseMenu::maxCustomLevelThumbnails);

  // Mended, the file loses its mark and gets its picture.
  Write("level105.txt", kGood);
  PauseMenu::Select = 0;
  for (int i = 0; i < 61; ++i) PauseMenu::CustomLevelsNavigate();
  EXPECT_FALSE(PauseMenu::CustomLevelRowBroken(5));
  PauseMenu::Select = 5;
  EXPECT_NE(PauseMenu::CustomLevelThumbnail(), 0);
}

// A folder of thousands of files draws the rows that show, not the whole list.
TEST_F(CustomLevels, OnlyTheRowsOnTheScreenAreDrawn) {
  for (int i = 0; i < 3000; ++i) std::ofstream(Files::Join(root, "l" + std::to_string(10000 + i) + ".txt")) << "version 4\n#\n";
  PauseMenu::Menu = PauseMenu::M::CustomLevels;
  Rows();
  PauseMenu::Select = 1500;
  std::vector<PlatformText> texts = PaintedTexts();
  int rows = 0;
  bool selectedShown = false;
  for (const PlatformText& t : texts) {
    if (t.text.rfind("l1", 0) == 0) ++rows;
    selectedShown |= t.text == "l11500";
  }
  EXPECT_TRUE(selectedShown);
  EXPECT_LT(rows, 60);
}

// The author's reload key on a file that no longer loads keeps the level as it was played,
// with the checker's message on screen, and leaves the save alone.
TEST_F(CustomLevels, AReloadOfAFileThatNoLongerLoadsKeepsTheLevel) {
  Prefs::Language = "EN";
  Write("edit.txt", kGood);
  const std::string path = Files::Join(root, "edit.txt");
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open(path, err)) << err;
  World::State = World::WS::Playing;
  ASSERT_TRUE(ScriptedRun::Play("U", err)) << err;
  ASSERT_EQ(World::MoveCount, 1);
  SaveFile::Current.hasRecentArea = true;
  SaveFile::Current.RecentArea = "Area_Enter";
  const std::string before = ScriptedRun::Dump();
  Notice::Clear();

  Write("edit.txt", kBad);
  Input::SetKey(Key::F5, true);
  ScriptedRun::Frame();
  Input::SetKey(Key::F5, false);
  ScriptedRun::Frame();
  EXPECT_EQ(ScriptedRun::Dump(), before);
  EXPECT_EQ(World::MoveCount, 1);
  EXPECT_EQ(SaveFile::Current.RecentArea, "Area_Enter");
  std::vector<std::string> shown = Notice::Visible();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "The level file did not reload; the level stays as it was.\n" + path +
                          ":5: error: Wall at (7, 1) lies outside its level of size 5x5");
  EXPECT_EQ(Log::Count("The level file did not reload"), 1);

  // Mended, the same key loads it afresh.
  Write("edit.txt", kGood);
  Input::SetKey(Key::F5, true);
  ScriptedRun::Frame();
  Input::SetKey(Key::F5, false);
  ScriptedRun::Frame();
  EXPECT_EQ(World::MoveCount, 0);
  EXPECT_EQ(World::currentLevelName, "custom_level");
}

// A level with no player, or no level at all: `check` says it cannot be played, and the game
// shows it from its root with a note, logs once rather than at every frame, and the pause
// menu still opens.
TEST_F(CustomLevels, ALevelWithoutAPlayerIsShownFromItsRootWithANote) {
  Prefs::Language = "EN";
  struct Case {
    const char* what;
    std::string text, warning;
    bool drawn;
  };
  const Case cases[] = {
      {"an empty file", "", "the level has no Block line, so there is nothing to show or play", false},
      {"a room without a player", "version 4\n#\nBlock 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0\n\tWall 1 1 0 0 0\n",
       "the level cannot be played (no Block, Wall or Ref line has its player field set)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("lonely.txt", c.text);
    const std::string path = Files::Join(root, "lonely.txt");
    std::string err;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ScriptedRun::LoadFile(path, err, &warnings)) << err;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], path + ":0: warning: No player found: " + c.warning);

    ASSERT_TRUE(ScriptedRun::Open(path, err)) << err;
    World::State = World::WS::Playing;
    Log::Clear();
    bool noted = false;
    for (int i = 0; i < 120; ++i) {
      ScriptedRun::Frame();
      for (const PlatformText& t : PaintedTexts())
        noted |= t.text.find("This level has no player, so it cannot be played.") == 0;
    }
    EXPECT_TRUE(noted);
    ASSERT_TRUE(ScriptedRun::Play("UDLRzyr_", err)) << err;  // keys do nothing, and say nothing
    EXPECT_LE(Log::Count("FocusBlock is null"), 1);
    EXPECT_LE(Log::captured.size(), 1u) << Log::captured.back().text;
    EXPECT_EQ(Draw::FocusBlock != nullptr, c.drawn);
    if (c.drawn) EXPECT_EQ(Draw::FocusBlock->SubLevel, World::levels[0]);
    ASSERT_TRUE(ScriptedRun::Play("e", err)) << err;
    EXPECT_EQ(World::State, World::WS::Paused);
    EXPECT_EQ(PauseMenu::Menu, PauseMenu::M::Pause);
  }
}

}  // namespace
