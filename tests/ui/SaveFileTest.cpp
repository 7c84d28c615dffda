#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "core/World.h"
#include "SaveTestSupport.h"
#include "ui/Localization.h"

namespace {

using Names = std::set<std::string>;

Names Keys(const std::map<std::string, bool>& m) {
  Names out;
  for (const auto& [k, v] : m) out.insert(k);
  return out;
}

class SaveFileTest : public UserFolderTest {
 protected:
  void SetUp() override {
    UserFolderTest::SetUp();
    // The on-screen messages are read in English.
    if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
    Localization::Load();
    Prefs::Language = "EN";
  }
};

TEST_F(SaveFileTest, WritesTheCurrentFormatAndReadsItBack) {
  auto& c = SaveFile::Current;
  c.LevelWon = {{"boxes", true}};
  c.LevelAttempted = {{"boxes", true}, {"ascent", true}, {"gone_puzzle", true}};
  c.RecentArea = "Area_Intro";
  c.hasRecentArea = true;
  c.Randomize = true;
  c.Playtime = 1234.5f;
  SaveFile::Slot = 2;
  SaveFile::Save();

  EXPECT_EQ(Get("save2.txt"),
            "version 6\nrecent_area Area_Intro\nunlock_puzzles 0\nrandomize 1\nrandomize_music 0\n"
            "playtime 1234.5\nnexus_unlocked 0\n\n-section levels\n"
            "first_puzzle 0 0\nboxes 1 1\nascent 0 1\n");

  SaveFile::SaveData back = SaveFile::ReadSlot(2);
  EXPECT_EQ(Keys(back.LevelWon), (Names{"boxes"}));
  EXPECT_EQ(Keys(back.LevelAttempted), (Names{"boxes", "ascent"}));
  EXPECT_TRUE(back.hasRecentArea);
  EXPECT_EQ(back.RecentArea, "Area_Intro");
  EXPECT_TRUE(back.Randomize);
  EXPECT_FALSE(back.UnlockPuzzles);
  EXPECT_FLOAT_EQ(back.Playtime, 1234.5f);
  EXPECT_FALSE(back.AllWonComputedForMenu);
  EXPECT_TRUE(Log::captured.empty());
  EXPECT_EQ(Get("save2.txt.bad"), "<missing>");

  // Loading replaces Current and forgets the session's smile and recent puzzle.
  World::smile = true;
  World::RecentPuzzle = "boxes";
  SaveFile::Current = SaveFile::SaveData{};
  SaveFile::Load();
  EXPECT_TRUE(SaveFile::IsLevelWon("boxes"));
  EXPECT_TRUE(SaveFile::IsLevelAttempted("ascent"));
  EXPECT_FALSE(SaveFile::IsLevelWon("ascent"));
  EXPECT_FALSE(World::smile);
  EXPECT_TRUE(World::RecentPuzzle.empty());
}

TEST_F(SaveFileTest, OlderVersionsAndOtherLineEndsRead) {
  struct Case {
    const char* what;
    std::string text;
    Names won, attempted;
  };
  const Case cases[] = {
      {"version 4 with won and breaks sections",
       "version 4\nunlock_puzzles 1\n-section won\nboxes,3,17\n# a comment\nascent\n-section breaks\nfirst_puzzle 1 1\n",
       {"boxes", "ascent"}, {"boxes", "ascent"}},
      {"version 5 levels with every spelling of a truth value",
       "version 5\n-section levels\nfirst_puzzle 0 1\nboxes True False\nascent False False\n",
       {"boxes"}, {"boxes", "first_puzzle"}},
      {"CR LF line ends and a byte-order mark",
       "\xEF\xBB\xBFversion 6\r\nunlock_puzzles 1\r\n\r\n-section levels\r\nboxes 1 1\r\nascent 0 1\r\n",
       {"boxes"}, {"boxes", "ascent"}},
      {"lone CR line ends",
       "version 6\runlock_puzzles 1\r-section levels\rascent 1 0\r",
       {"ascent"}, {"ascent"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::Clear();
    Put("save0.txt", c.text);
    SaveFile::SaveData d = SaveFile::ReadSlot(0);
    EXPECT_EQ(Keys(d.LevelWon), c.won);
    EXPECT_EQ(Keys(d.LevelAttempted), c.attempted);
    EXPECT_TRUE(Log::captured.empty()) << Log::captured[0].text;
    EXPECT_EQ(Get("save0.txt.bad"), "<missing>");
  }
}

TEST_F(SaveFileTest, NoFileUntilTheFirstWinAndNoneForCustomLevels) {
  SaveFile::AttemptLevel("boxes");
  SaveFile::Current.Playtime = 50;
  SaveFile::Current.UnlockPuzzles = true;
  SaveFile::WinLevel("custom_level");
  SaveFile::AttemptLevel("custom_level");
  SaveFile::Save();
  EXPECT_EQ(Get("save0.txt"), "<missing>");
  EXPECT_TRUE(SaveFile::IsEmpty(SaveFile::ReadSlot(0)));
  EXPECT_FALSE(SaveFile::Current.LevelAttempted.count("custom_level"));

  SaveFile::WinLevel("ascent");
  ASSERT_NE(Get("save0.txt"), "<missing>");
  // Re-entering a puzzle that was attempted before writes nothing.
  Files::Delete(Path("save0.txt"));
  SaveFile::AttemptLevel("boxes");
  SaveFile::AttemptLevel("ascent");
  EXPECT_EQ(Get("save0.txt"), "<missing>");
  SaveFile::AttemptLevel("first_puzzle");
  EXPECT_NE(Get("save0.txt"), "<missing>");

  // Writing can be turned off for tools.
  Files::Delete(Path("save0.txt"));
  SaveFile::writesEnabled = false;
  SaveFile::WinLevel("boxes");
  EXPECT_EQ(Get("save0.txt"), "<missing>");
}

TEST_F(SaveFileTest, SlotsAreReadSeparatelyAndErased) {
  Put("save1.txt", "version 6\nnexus_unlocked 1\n-section levels\n");
  Put("save3.txt", "version 6\n-section levels\nfirst_puzzle 1 1\nboxes 1 1\nascent 1 1\n");
  auto slots = SaveFile::ReadSlots();
  EXPECT_TRUE(SaveFile::IsEmpty(slots[0]));
  EXPECT_FALSE(SaveFile::IsEmpty(slots[1]));  // finished once, nothing won
  EXPECT_FALSE(slots[1].AllWonComputedForMenu);
  EXPECT_TRUE(slots[3].AllWonComputedForMenu);
  EXPECT_TRUE(SaveFile::Current.LevelWon.empty());  // reading never changes Current

  SaveFile::Erase(3);
  SaveFile::Erase(2);  // no file: nothing happens
  EXPECT_EQ(Get("save3.txt"), "<missing>");
  EXPECT_NE(Get("save1.txt"), "<missing>");
}

TEST_F(SaveFileTest, PuzzlesAddedToTheTableAreWrittenAsUntouched) {
  Put("save0.txt", "version 6\n-section levels\nboxes 1 1\n");
  SetPuzzles({"first_puzzle", "boxes", "ascent", "newcomer"});
  SaveFile::Load();
  EXPECT_FALSE(SaveFile::AllWon(SaveFile::Current));
  SaveFile::Save();
  EXPECT_NE(Get("save0.txt").find("\nboxes 1 1\nascent 0 0\nnewcomer 0 0\n"), std::string::npos);
  EXPECT_TRUE(Log::captured.empty());
}

// A damaged file: the game starts with what could be kept, says so, and a copy of the
// file is kept aside, even after the next write replaces the file itself.
TEST_F(SaveFileTest, DamagedFilesKeepWhatTheyCanAndAreKeptAside) {
  struct Case {
    const char* what;
    std::string text;
    Names won, attempted;
    std::string warning;
  };
  const Case cases[] = {
      {"another version", "version 3\n-section levels\nboxes 1 1\n", {}, {},
       "Unspported save file version: version 3. Starting a new save file."},
      {"empty file", "", {}, {}, "Unspported save file version: . Starting a new save file."},
      {"binary garbage", std::string("\x00\xff\x13garbage\n\x01\x02", 13), {}, {}, "Unspported save file version: ???garbage."},
      {"key without value and a value that is no number",
       "version 6\nrandomize\nplaytime lots\n-section levels\nboxes 1 1\n", {"boxes"}, {"boxes"},
       "Malformed line in save file, skipped: randomize"},
      {"levels lines too short or with bad truth values",
       "version 6\n-section levels\nboxes 1\nascent yes 1\nfirst_puzzle 1 1\n", {"first_puzzle"}, {"first_puzzle"},
       "Malformed line in save file, skipped: ascent yes 1"},
      {"garbage among the keys", "version 6\n\x7f\x80junk\n-section levels\nboxes 0 1\n", {}, {"boxes"},
       "Malformed line in save file, skipped: ??junk"},
      {"cut short in a levels line", "version 6\n-section levels\nboxes 1 1\nascent 1", {"boxes"}, {"boxes"},
       "Save file is truncated"},
      {"cut short before the levels section", "version 6\nunlock_puzzles 1\n", {}, {}, "Save file is truncated"},
      {"a puzzle listed twice", "version 6\n-section levels\nboxes 0 1\nboxes 1 1\n", {"boxes"}, {"boxes"},
       "Puzzle listed twice in save file: boxes"},
      {"progress of a puzzle that left the game", "version 6\n-section levels\nold_one 1 1\nboxes 1 1\n",
       {"boxes"}, {"boxes"}, "Unrecognized level name in save file: old_one"},
      {"key lines after the levels section", "version 6\n-section levels\nboxes 1 1\nrandomize 1\n",
       {"boxes"}, {"boxes"}, "Unrecognized level name in save file: randomize"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Log::Clear();
    Put("save0.txt", c.text);
    SaveFile::Current = SaveFile::SaveData{};
    SaveFile::Load();
    EXPECT_EQ(Keys(SaveFile::Current.LevelWon), c.won);
    EXPECT_EQ(Keys(SaveFile::Current.LevelAttempted), c.attempted);
    EXPECT_TRUE(Log::Contains(c.warning, 1)) << (Log::captured.empty() ? "" : Log::captured[0].text);
    EXPECT_TRUE(Log::Contains("Kept a copy of the unreadable save file as " + Path("save0.txt.bad"), 1));
    EXPECT_EQ(Get("save0.txt.bad"), c.text);

    SaveFile::WinLevel("ascent");
    EXPECT_EQ(Get("save0.txt.bad"), c.text);
    EXPECT_EQ(SaveFile::ReadSlot(0).LevelWon.count("ascent"), 1u);
  }
}

TEST_F(SaveFileTest, KeptCopiesAreNotPiledUpNorOverwritten) {
  Put("save0.txt", "version 2\n");
  SaveFile::ReadSlot(0);
  SaveFile::ReadSlot(0);  // the same damage is kept once
  Put("save0.txt", "version 1\n");
  SaveFile::ReadSlot(0);
  EXPECT_EQ(Get("save0.txt.bad"), "version 2\n");
  EXPECT_EQ(Get("save0.txt.bad.1"), "version 1\n");
  EXPECT_EQ(Get("save0.txt.bad.2"), "<missing>");
}

// The newest ten damaged copies are kept, oldest first; the eleventh drops the oldest and
// says so, and a copy deleted by hand leaves no gap for a newer one to hide in.
TEST_F(SaveFileTest, TheNewestTenDamagedCopiesAreKept) {
  auto damage = [](int i) { return "version 1\nplaytime " + std::to_string(i) + "\n"; };
  auto copy = [](int i) { return i == 0 ? std::string("save0.txt.bad") : "save0.txt.bad." + std::to_string(i); };
  for (int i = 0; i < 10; ++i) {
    Put("save0.txt", damage(i));
    SaveFile::ReadSlot(0);
  }
  EXPECT_FALSE(Log::Contains("Dropped"));
  Log::Clear();
  Put("save0.txt", damage(10));
  SaveFile::ReadSlot(0);
  EXPECT_TRUE(Log::Contains("Dropped the oldest kept copy of the unreadable save file, " + Path("save0.txt.bad"), 1));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Get(copy(i)), damage(i + 1)) << copy(i);
  EXPECT_EQ(Get("save0.txt.bad.10"), "<missing>");
  // Damage kept already is not kept again, wherever its copy is.
  Put("save0.txt", damage(5));
  SaveFile::ReadSlot(0);
  EXPECT_EQ(Get(copy(9)), damage(10));

  ASSERT_TRUE(Files::Delete(Path(copy(3))));
  Put("save0.txt", damage(11));
  SaveFile::ReadSlot(0);
  EXPECT_EQ(Get(copy(3)), damage(5));
  EXPECT_EQ(Get(copy(8)), damage(10));
  EXPECT_EQ(Get(copy(9)), damage(11));
}

// A file cut inside its last line keeps the lines before it and drops that one: a play time
// of 1234.5 s cut to "12" is not read as 12.
TEST_F(SaveFileTest, TheCutOffLastLineIsNotApplied) {
  bool clean = true;
  SaveFile::SaveData d = SaveFile::FromText("version 6\nnexus_unlocked 1\nplaytime 12", clean);
  EXPECT_FALSE(clean);
  EXPECT_TRUE(d.NexusUnlocked);
  EXPECT_FLOAT_EQ(d.Playtime, 0);
  EXPECT_TRUE(Log::Contains("Dropped the cut-off last line of the save file: playtime 12", 1));
}

TEST_F(SaveFileTest, FilesTooLargeOrUnreadableAreMovedAside) {
  Put("save0.txt", "version 6\n-section levels\n" + std::string(UserFile::MAX_BYTES, '\n'));
  EXPECT_TRUE(SaveFile::IsEmpty(SaveFile::ReadSlot(0)));
  EXPECT_TRUE(Log::Contains("Save file is too large", 1));
  EXPECT_EQ(Get("save0.txt"), "<missing>");
  EXPECT_TRUE(Files::Exists(Path("save0.txt.bad")));

  std::filesystem::create_directories(Path("save1.txt"));
  EXPECT_TRUE(SaveFile::IsEmpty(SaveFile::ReadSlot(1)));
  EXPECT_TRUE(Log::Contains("Save file could not be read: " + Path("save1.txt"), 1));
  EXPECT_TRUE(Files::IsDirectory(Path("save1.txt.bad")));
}

// Every prefix of a good file, as a cut-off copy would leave it: the reader never invents
// progress, and a file cut inside a line is always reported.
TEST_F(SaveFileTest, CutOffFilesNeverInventProgress) {
  SaveFile::SaveData full;
  full.LevelWon = {{"first_puzzle", true}, {"ascent", true}};
  full.LevelAttempted = {{"first_puzzle", true}, {"boxes", true}, {"ascent", true}};
  full.hasRecentArea = true;
  full.RecentArea = "Area_Intro";
  full.Playtime = 98.25f;
  const std::string text = SaveFile::ToText(full);
  for (size_t n = 0; n < text.size(); ++n) {
    SCOPED_TRACE(n);
    bool clean = true;
    SaveFile::SaveData d = SaveFile::FromText(text.substr(0, n), clean);
    for (const auto& [name, won] : d.LevelWon) EXPECT_TRUE(full.LevelWon.count(name));
    for (const auto& [name, att] : d.LevelAttempted) EXPECT_TRUE(full.LevelAttempted.count(name));
    if (n > 0 && text[n - 1] != '\n') {
      EXPECT_FALSE(clean);
    }
  }
}

// A crash while writing leaves the old file or the new one, never a torn one.
TEST_F(SaveFileTest, AKilledWriteLeavesTheOldOrTheNewFile) {
  SaveFile::SaveData a, b;
  a.LevelWon = {{"boxes", true}};
  b.LevelWon = {{"boxes", true}, {"ascent", true}};
  b.hasRecentArea = true;
  b.RecentArea = "Area_Long_" + std::string(2000, 'x');  // a larger file, so writes take longer
  const std::string textA = SaveFile::ToText(a), textB = SaveFile::ToText(b);

  // A temporary file left by a crash before the rename changes nothing.
  SaveFile::Current = a;
  SaveFile::Save();
  Put("save0.txt.tmp", textB.substr(0, textB.size() / 2));
  EXPECT_EQ(Keys(SaveFile::ReadSlot(0).LevelWon), Keys(a.LevelWon));
  SaveFile::Current = b;
  SaveFile::Save();
  EXPECT_EQ(Get("save0.txt"), textB);
  Prefs::MusicVolume = 10;
  Prefs::Save();

  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        SaveFile::Current = (i % 2) ? a : b;
        SaveFile::Save();
        Prefs::MusicVolume = (i % 2) ? 10 : 95;
        Prefs::Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::string now = Get("save0.txt");
    EXPECT_TRUE(now == textA || now == textB) << now.size() << " bytes";
    Log::Clear();
    Prefs::Load();
    EXPECT_TRUE(Prefs::MusicVolume == 10 || Prefs::MusicVolume == 95) << Prefs::MusicVolume;
    EXPECT_TRUE(Log::captured.empty());
  }
}

// Temporary files are made new under a name of their own: an old file, folder or link
// where the writer used to put its temporary file is never followed, and saving goes on.
TEST_F(SaveFileTest, StaleTemporaryNamesAreNeverFollowed) {
  const std::string outside = Path("outside/elsewhere.txt");
  std::filesystem::create_directories(Path("outside"));
  Put("outside/elsewhere.txt", "not a save\n");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"a link to a file outside", [&](const std::string& p) { std::filesystem::create_symlink(outside, p); }},
      {"a link to nowhere", [&](const std::string& p) { std::filesystem::create_symlink(Path("nowhere"), p); }},
      {"a folder", [&](const std::string& p) { std::filesystem::create_directories(p + "/inner"); }},
  };
  SaveFile::Current.LevelWon = {{"boxes", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"save0.txt", "prefs.txt"}) {
      std::filesystem::remove_all(Path(std::string(name) + ".tmp"));
      std::filesystem::remove(Path(name));
      c.make(Path(std::string(name) + ".tmp"));
    }
    Log::Clear();
    SaveFile::Save();
    Prefs::Save();
    EXPECT_EQ(Get("save0.txt"), SaveFile::ToText(SaveFile::Current));
    EXPECT_EQ(Get("prefs.txt"), Prefs::ToText());
    EXPECT_EQ(Get("outside/elsewhere.txt"), "not a save\n");
    EXPECT_TRUE(Log::captured.empty()) << Log::captured[0].text;
  }
  // No temporary file of a finished write stays behind.
  for (const std::string& name : Files::List(dir)) EXPECT_FALSE(Files::IsTempName(name)) << name;
}

// A save that cannot be written says so on screen once, not at every later save, and again
// after a save has gone through.
TEST_F(SaveFileTest, AFailedSaveIsReportedOnceOnScreen) {
  std::filesystem::create_directories(Path("save0.txt/in_the_way"));  // a folder cannot be renamed over
  SaveFile::WinLevel("boxes");
  SaveFile::WinLevel("ascent");
  SaveFile::AttemptLevel("first_puzzle");
  EXPECT_EQ(Log::Count("Could not write save file: " + Path("save0.txt")), 1);
  ASSERT_EQ(Notice::Visible().size(), 1u);
  EXPECT_NE(Notice::Visible()[0].find("Progress could not be saved.\n" + Path("save0.txt") + ": "), std::string::npos)
      << Notice::Visible()[0];

  std::filesystem::remove_all(Path("save0.txt"));
  SaveFile::Save();
  EXPECT_EQ(Keys(SaveFile::ReadSlot(0).LevelWon), (Names{"boxes", "ascent"}));
  Notice::Clear();
  std::filesystem::remove(Path("save0.txt"));
  std::filesystem::create_directories(Path("save0.txt/in_the_way"));
  SaveFile::Save();
  EXPECT_EQ(Log::Count("Could not write save file: " + Path("save0.txt")), 2);
  EXPECT_EQ(Notice::Visible().size(), 1u);
}

// A damaged file whose copy cannot be kept (a disk too full for it) stays as it is: the
// game says why and plays on with what it read, without writing over it. Once a copy can
// be kept, saving goes on.
TEST_F(SaveFileTest, ADamagedFileThatCannotBeKeptAsideIsNotWrittenOver) {
  struct Case {
    const char* file;
    std::function<void()> read, write;
  };
  const Case cases[] = {
      {"save0.txt", [] { SaveFile::Load(); }, [] { SaveFile::WinLevel("ascent"); }},
      {"prefs.txt", [] { Prefs::Load(); }, [] { Prefs::Save(); }},
  };
  // Writes larger than this fail as on a full disk ("File too large"); the small file
  // itself would still fit.
  struct FileSizeLimit {
    rlimit old{};
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    explicit FileSizeLimit(rlim_t bytes) {
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit lim = old;
      lim.rlim_cur = bytes;
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
      setrlimit(RLIMIT_FSIZE, &old);
      signal(SIGXFSZ, oldHandler);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string damaged = "version 6\n-section levels\nboxes 1 1\n" + std::string(8000, '#') + "\n\x01junk\n";
    Put(c.file, damaged);
    SaveFile::Current = SaveFile::SaveData{};
    Log::Clear();
    Notice::Clear();
    {
      FileSizeLimit limit(4000);
      c.read();
      c.write();
      c.write();
    }
    EXPECT_EQ(Get(c.file), damaged);
    EXPECT_EQ(Get(std::string(c.file) + ".bad"), "<missing>");
    EXPECT_EQ(Log::Count("Leaving the unreadable"), 1);
    EXPECT_TRUE(Log::Contains("File too large")) << Log::captured[0].text;
    ASSERT_EQ(Notice::Visible().size(), 1u);
    EXPECT_NE(Notice::Visible()[0].find(Path(c.file) + ": File too large"), std::string::npos) << Notice::Visible()[0];
    if (std::string(c.file) == "save0.txt") EXPECT_TRUE(SaveFile::IsLevelWon("boxes"));  // plays on with what it read

    c.read();  // room again: the copy is kept and the next write goes through
    c.write();
    EXPECT_EQ(Get(std::string(c.file) + ".bad"), damaged);
    EXPECT_NE(Get(c.file), damaged);
  }
}

// Two copies of the game on one user folder: the second is told, on screen, that the folder
// is in use and writes nothing there, neither saves nor settings nor kept copies.
TEST_F(SaveFileTest, ASecondCopyOfTheGameOnTheFolderWritesNothing) {
  ASSERT_TRUE(SaveFile::ClaimUserFolder());
  Put("save1.txt", "version 1\n");  // damage the second copy must not move or copy aside
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second process: its inherited descriptor is not its own lock.
    Files::UnlockUserDir();
    int code = 0;
    if (SaveFile::ClaimUserFolder()) code |= 1;
    SaveFile::Current.LevelWon = {{"ascent", true}};
    SaveFile::Save();
    Prefs::Save();
    SaveFile::ReadSlot(1);
    if (Files::Exists(Path("save0.txt")) || Files::Exists(Path("prefs.txt")) || Files::Exists(Path("save1.txt.bad")))
      code |= 2;
    std::vector<std::string> shown = Notice::Visible();
    if (shown.size() != 1 || shown[0].find("Another Nestbox is using this save folder") != 0 ||
        shown[0].find(dir) == std::string::npos)
      code |= 4;
    if (!Log::Contains("is in use by another copy of the game (process " + std::to_string(getppid()) + ")")) code |= 8;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 claimed, 2 wrote, 4 not shown, 8 not logged";

  // The first copy saves as before, and once it lets go the folder can be claimed again.
  SaveFile::WinLevel("boxes");
  EXPECT_NE(Get("save0.txt"), "<missing>");
  Files::UnlockUserDir();
  EXPECT_TRUE(SaveFile::ClaimUserFolder());
  Files::UnlockUserDir();
}

// Writers that do race on one file (two tools, or a copy of the game that could not lock
// the folder) never tear it: a reader sees one whole version or the other, never a mix,
// a cut or an empty file.
TEST_F(SaveFileTest, RacingWritersNeverLeaveATornFile) {
  SaveFile::SaveData a, b;
  a.LevelWon = {{"boxes", true}};
  b.LevelWon = {{"ascent", true}};
  b.hasRecentArea = true;
  b.RecentArea = "Area_" + std::string(3000, 'b');
  const std::string textA = SaveFile::ToText(a), textB = SaveFile::ToText(b);
  SaveFile::Current = a;
  SaveFile::Save();
  std::vector<pid_t> writers;
  for (const SaveFile::SaveData* data : {&a, &b}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveFile::Current = *data;
      for (;;) SaveFile::Save();
    }
    writers.push_back(child);
  }
  int torn = 0, reads = 0;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
       std::chrono::steady_clock::now() < until; ++reads) {
    std::string now = Get("save0.txt");
    if (now != textA && now != textB) ++torn;
  }
  for (pid_t w : writers) {
    kill(w, SIGKILL);
    waitpid(w, nullptr, 0);
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 10);
}

}  // namespace
