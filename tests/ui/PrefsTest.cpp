/*
 * Checks that settings survive a trip through prefs.txt and that old, missing, cut or damaged
 * files still give usable values. Most tests put a text into the fixture's folder, call
 * Prefs::Load, and compare the global Prefs fields, the save slot and the captured log; two pass
 * text straight to Prefs::FromText. The language table has to be loaded before any settings are
 * read. Because the fields are global, tests set them to a value other than the expected one
 * first, so that a pass shows the load did the work.
 */
#include "SaveTestSupport.h"
#include "input/Controls.h"
#include "ui/Localization.h"

namespace {

class PrefsTest : public UserFolderTest {
 protected:
  // The base SetUp has to be called by hand, since this override replaces it. The data folder is
  // looked up only when no earlier test has found it.
  void SetUp() override {
    UserFolderTest::SetUp();
    // A stored language is kept only when the table has it: read the shipped one.
    if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
    Localization::Load();
  }
};

// Compared byte for byte, so a new setting, a changed default or another order of lines must be
// entered here too. With no rebindings, the '#' line is the last one.
const char* kDefaultsText =
    "version 11\ngrid False\nmusic_volume 85\nsound_volume 85\nleft_hand False\nenter_speed_index 0\n"
    "move_delay 70\nallow_skipping_animation False\nvsync 1\nfullscreen True\nslot 0\nlanguage Default\n"
    "instant_zoom False\ndisable_particles False\ndisable_inspect False\ndisable_eye_movement False\n#\n";

TEST_F(PrefsTest, WritesEverySettingAndReadsThemBack) {
  Prefs::DefaultPrefs();
  Prefs::Save();
  EXPECT_EQ(Get("prefs.txt"), kDefaultsText);

  // Each value from here to the slot differs from its default, so a setting that is not written or
  // not read back shows up below.
  Prefs::Grid = true;
  Prefs::MusicVolume = 0;
  Prefs::SoundVolume = 100;
  Prefs::LeftHand = true;
  Prefs::EnterSpeedIndex = 3;
  // One past the maximum is a valid value and must not be clamped on the way: it comes back as
  // 501.
  Prefs::MoveDelay = Prefs::MAX_MOVE_DELAY + 1;  // no repeat
  Prefs::AllowSkippingAnimation = true;
  Prefs::VSyncCount = 0;
  Prefs::FullScreen = false;
  Prefs::Language = "FR";
  Prefs::InstantZoom = true;
  Prefs::DisableParticles = true;
  Prefs::DisableInspect = true;
  Prefs::DisableEyeMovement = true;
  SaveFile::Slot = 3;
  Prefs::Save();
  const std::string written = Get("prefs.txt");

  Prefs::DefaultPrefs();
  EXPECT_EQ(SaveFile::Slot, 3);  // the slot is not a setting the defaults touch
  // Reset by hand because DefaultPrefs leaves the slot alone; otherwise the 3 checked after Load
  // could be a leftover.
  SaveFile::Slot = 0;
  Prefs::Load();
  EXPECT_TRUE(Prefs::Grid);
  EXPECT_EQ(Prefs::MusicVolume, 0);
  EXPECT_EQ(Prefs::SoundVolume, 100);
  EXPECT_TRUE(Prefs::LeftHand);
  EXPECT_EQ(Prefs::EnterSpeedIndex, 3);
  EXPECT_EQ(Prefs::MoveDelay, 501);
  EXPECT_TRUE(Prefs::AllowSkippingAnimation);
  EXPECT_EQ(Prefs::VSyncCount, 0);
  EXPECT_FALSE(Prefs::FullScreen);
  EXPECT_EQ(Prefs::Language, "FR");
  EXPECT_TRUE(Prefs::InstantZoom && Prefs::DisableParticles && Prefs::DisableInspect && Prefs::DisableEyeMovement);
  EXPECT_EQ(SaveFile::Slot, 3);
  EXPECT_TRUE(Log::captured.empty());
  // Saving what was just loaded must give the same text, which also covers anything in the file
  // that the checks above do not name.
  Prefs::Save();
  EXPECT_EQ(Get("prefs.txt"), written);
}

TEST_F(PrefsTest, OlderVersionsAndLooseSpellingsRead) {
  struct Case {
    const char* what;
    std::string text;
    bool grid;
    int music, delay;
  };
  // A setting that a row leaves out must come back as its default: the first row gives only grid
  // and music_volume 40, so the delay is expected to be 70.
  const Case cases[] = {
      {"version 9 with two settings", "version 9\ngrid True\nmusic_volume 40\n", true, 40, 70},
      {"version 10, lower case truth value, no '#' line", "version 10\ngrid true\nmove_delay 501\n", true, 85, 501},
      {"capitals, CR LF and a byte-order mark", "\xEF\xBB\xBFversion 11\r\ngrid TRUE\r\n#\r\n", true, 85, 70},
      {"unknown keys and empty lines are ignored", "version 11\n\nshader_quality 3\ngrid False\n#\n", false, 85, 70},
      {"settings after '#' are not settings", "version 11\n#\n", false, 85, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::Clear();
    Put("prefs.txt", c.text);
    // Starts from the opposite value, so the expected one must come from the load, even in the
    // last row, where no grid line is given.
    Prefs::Grid = !c.grid;
    Prefs::Load();
    EXPECT_EQ(Prefs::Grid, c.grid);
    EXPECT_EQ(Prefs::MusicVolume, c.music);
    EXPECT_EQ(Prefs::MoveDelay, c.delay);
    // No row mentions sound volume or full screen, so both must hold their defaults.
    EXPECT_EQ(Prefs::SoundVolume, 85);
    EXPECT_TRUE(Prefs::FullScreen);
    EXPECT_TRUE(Log::captured.empty()) << Log::captured[0].text;
    EXPECT_EQ(Get("prefs.txt.bad"), "<missing>");
  }
}

TEST_F(PrefsTest, MissingFileGivesDefaultsAndWritesNothing) {
  // Grid must fall back to false while the slot stays 2: a missing file resets the settings but
  // not the slot.
  Prefs::Grid = true;
  SaveFile::Slot = 2;
  Prefs::Load();
  EXPECT_FALSE(Prefs::Grid);
  EXPECT_EQ(SaveFile::Slot, 2);
  EXPECT_EQ(Get("prefs.txt"), "<missing>");
  EXPECT_TRUE(Log::captured.empty());
}

TEST_F(PrefsTest, DamagedFilesKeepWhatTheyCanAndAreKeptAside) {
  struct Case {
    const char* what;
    std::string text;
    bool grid;
    int slot, speed;
    std::string warning;
  };
  // Good lines next to a bad one still count: in the row with slot 4 and speed -1 both stay 0, yet
  // grid becomes true. A version that is not supported discards the whole file, so its grid True
  // is ignored. The garbage row passes its length, 10, because a string built from the literal
  // alone would end at the first zero byte.
  const Case cases[] = {
      {"another version", "version 12\ngrid True\n", false, 0, 0, "Unspported prefs file version: version 12. Using defaults."},
      {"binary garbage", std::string("\x89PNG\r\n\x1a\n\x00\x00", 10), false, 0, 0, "Unspported prefs file version: ?PNG."},
      {"values that are no number or truth value", "version 11\ngrid maybe\nslot two\nenter_speed_index 2\n#\n",
       false, 0, 2, "Malformed line in prefs file, skipped: grid maybe"},
      {"a setting without a value", "version 11\ngrid True\nslot\n#\n", true, 0, 0,
       "Malformed line in prefs file, skipped: slot"},
      {"a slot or speed past its table", "version 11\nslot 4\nenter_speed_index -1\ngrid True\n#\n", true, 0, 0,
       "Malformed line in prefs file, skipped: slot 4"},
      {"a rebinding line that is not one", "version 11\ngrid True\nslot 1\n#\ngrid True\n", true, 1, 0,
       "Malformed line in prefs file, skipped: grid True"},
      // The line cut inside its value is not applied: "slot 2" may have been longer.
      {"cut short", "version 11\ngrid True\nslot 2", true, 0, 0, "Prefs file is truncated"},
      // Lines the next write drops are damage too: the copy keeps them.
      {"a language the table lacks", "version 11\ngrid True\nlanguage Klingon\n#\n", true, 0, 0,
       "Unknown language in prefs file, using the default: Klingon"},
      {"a rebinding to a control the game lacks",
       "version 11\ngrid True\n#\nfb96e193-7dfa-4018-a9ea-87c5dcd38f56 <Keyboard>/nosuchkey\n", true, 0, 0,
       "Ignoring a rebinding to an unknown control: <Keyboard>/nosuchkey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the folder so that the prefs.txt.bad read below can only come from this row.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Log::Clear();
    // Loading keeps the old slot when the file gives no usable one, so the slot 1 of one row would
    // otherwise carry over into the next.
    SaveFile::Slot = 0;
    Put("prefs.txt", c.text);
    Prefs::Load();
    EXPECT_EQ(Prefs::Grid, c.grid);
    EXPECT_EQ(SaveFile::Slot, c.slot);
    EXPECT_EQ(Prefs::EnterSpeedIndex, c.speed);
    EXPECT_TRUE(Log::Contains(c.warning, 1)) << (Log::captured.empty() ? "" : Log::captured[0].text);
    EXPECT_EQ(Get("prefs.txt.bad"), c.text);
    // The next write replaces the file; the copy stays.
    Prefs::Save();
    EXPECT_EQ(Get("prefs.txt.bad"), c.text);
    // Cleared so that only the second load counts: the file just saved must read without a
    // warning.
    Log::Clear();
    Prefs::Load();
    EXPECT_TRUE(Log::captured.empty());
  }
}

// A file cut inside its last line keeps the lines before it and drops that one: "move_delay 50"
// cut from "move_delay 501" must not slow every move.
TEST_F(PrefsTest, TheCutOffLastLineIsNotApplied) {
  // Starts as true, so the false checked below must have been set by FromText.
  bool clean = true;
  Prefs::FromText("version 11\ngrid True\nmove_delay 50", clean);
  EXPECT_FALSE(clean);
  EXPECT_TRUE(Prefs::Grid);
  EXPECT_EQ(Prefs::MoveDelay, 70);
  EXPECT_TRUE(Log::Contains("Dropped the cut-off last line of the prefs file: move_delay 50", 1));
  // A rebinding cut inside its control name is dropped too.
  Prefs::FromText("version 11\n#\nfb96e193-7dfa-4018-a9ea-87c5dcd38f56 <Keyboard>/q", clean);
  // The bindings now in force are listed as they would be written, and none may hold the cut name.
  std::vector<std::string> lines;
  Controls::WriteBindings(lines);
  for (const auto& l : lines) EXPECT_EQ(l.find("<Keyboard>/q"), std::string::npos) << l;
}

// One damaged file, however long, writes a bounded number of warnings: rebinding lines to
// controls the game does not know count against the same cap as malformed lines.
TEST_F(PrefsTest, WarningsOfOneFileAreCapped) {
  // One malformed line here and 20000 unknown controls below make 20001 problems. With 19951
  // reported as not listed, 50 are listed one by one.
  std::string text = "version 11\ngrid maybe\n#\n";
  for (int i = 0; i < 20000; ++i) text += "fb96e193-7dfa-4018-a9ea-87c5dcd38f56 <Keyboard>/nosuchkey" + std::to_string(i) + "\n";
  bool clean = true;
  Prefs::FromText(text, clean);
  // The extra entry is the closing line that gives the number of problems not listed.
  EXPECT_EQ((int)Log::captured.size(), UserFile::MAX_LINE_WARNINGS + 1);
  EXPECT_TRUE(Log::Contains("Ignoring a rebinding to an unknown control: <Keyboard>/nosuchkey0", 1));
  EXPECT_TRUE(Log::Contains("Further problems in prefs file not listed: 19951", 1));
}

TEST_F(PrefsTest, ALanguageTheTableLacksRevertsToDefault) {
  // A table of two languages for this test only; the shipped one is read back after it.
  struct ShippedTableBack {
    // Copied when the struct is created, before dataDir is changed below. The destructor puts it
    // back and reloads the table however the test ends, so later tests do not see the two-language
    // one.
    std::string dataDir = Files::dataDir;
    ~ShippedTableBack() {
      Files::dataDir = dataDir;
      Localization::Load();
    }
  } restore;
  Files::dataDir = dir;
  Put("localization", "key,EN,FR\nMenu_Language,Language,Langue\n");
  Localization::Load();

  // FR is accepted first, so the next load starts from a language other than the default: XX must
  // give Default and not leave FR in place.
  Put("prefs.txt", "version 11\nlanguage FR\n#\n");
  Prefs::Load();
  EXPECT_EQ(Prefs::Language, "FR");
  Put("prefs.txt", "version 11\nlanguage XX\n#\n");
  Prefs::Load();
  EXPECT_EQ(Prefs::Language, "Default");
}

}  // namespace
