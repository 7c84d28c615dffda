// Level texts and files made to hurt: huge signs, crowds of references, files past the size
// limit, runs that never settle. Each must end in a clear answer, quickly.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "LoadTestUtil.h"
#include "platform/Files.h"

namespace {

class HostileInputTest : public LoaderTest {};

constexpr const char* kRoot = "Block 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0\n";
constexpr const char* kPlayer = "\tBlock 1 1 1 1 1 0.5 1 1 1 0 1 0 0 0 0 0\n";

std::string SignOf(const std::string& text) {
  Level* root = LoadLevel::levelIDs.at(0);
  Floor* f = root->GetFloor(4, 4);
  return f ? f->info : "<no sign>";
}

// Escapes are replaced one kind after the other, as ever: underscores, then "\n", then "\\".
TEST_F(HostileInputTest, SignEscapesKeepTheirMeaning) {
  struct Case {
    const char* written;
    const char* shown;
  } cases[] = {
      {"a_b", "a b"},
      {"one\\ntwo", "one\ntwo"},
      {"back\\\\slash", "back\\slash"},
      {"\\\\n", "\\\n"},  // the "\n" is found first
      {"\\\\\\\\", "\\\\"},
      {"_\\n_", " \n "},
      {"end\\", "end\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    Load(Text(std::string(kRoot) + kPlayer + "\tFloor 4 4 Info " + c.written + "\n"));
    EXPECT_EQ(SignOf(c.written), c.shown);
  }
}

// A sign of a few hundred thousand escapes: every one replaced (the loader once shifted the
// rest of the text for each, minutes for a sign this size).
TEST_F(HostileInputTest, HugeSignLoadsWhole) {
  const int n = 400000;
  std::string written, shown;
  for (int i = 0; i < n; ++i) {
    written += (i % 3 == 0) ? "\\n" : (i % 3 == 1 ? "_" : "\\\\");
    shown += (i % 3 == 0) ? "\n" : (i % 3 == 1 ? " " : "\\");
  }
  Load(Text(std::string(kRoot) + kPlayer + "\tFloor 4 4 Info " + written + "\n"));
  EXPECT_EQ(SignOf(written), shown);
}

// Tens of thousands of references to one level, many of them marked as its exit block: the
// last marked one is the exit block, the earlier ones follow it newest first, and the
// definition block leaves the world once.
TEST_F(HostileInputTest, CrowdOfReferences) {
  const int side = 150;
  std::string body = "Block 0 0 2 1 1 0.3 1 1 1 0 0 0 0 0 0 0\nBlock 0 0 0 " + std::to_string(side) + " " +
                     std::to_string(side) + " 0 0 0.8 1 0 0 0 0 0 0 0\n" +
                     "\tBlock 0 0 1 1 1 0.5 1 1 1 0 1 0 0 0 0 0\n";
  int refs = 0;
  for (int x = 1; x < side; ++x)
    for (int y = 0; y < side; ++y, ++refs) {
      bool exit = y % 2 == 0;
      body += "\tRef " + std::to_string(x) + " " + std::to_string(y) + " 2 " + (exit ? "1" : "0") +
              " 0 0 0 0 0 0 0 0 0 0 0\n";
    }
  Load(Text(body));
  Level* root = ByID(0);
  Level* two = ByID(2);
  const auto& list = two->BlocksWithThisAsTheirSubLevel;
  ASSERT_EQ((int)list.size(), refs + 2);  // the definition, the references and its generated exit zone block
  const int lastX = side - 1, lastExitY = side % 2 == 0 ? side - 2 : side - 1;
  EXPECT_EQ(two->GetExitBlock(), root->GetBlock(lastX, lastExitY));
  EXPECT_EQ(list[1], root->GetBlock(lastX, lastExitY - 2));
  int definitions = 0;
  for (Block* b : list) definitions += b->OuterLevel == nullptr;
  EXPECT_EQ(definitions, 1);
  for (Block* b : list)
    if (!b->OuterLevel) EXPECT_FALSE(InWorld(b));
  EXPECT_EQ(Log::Count("already"), 0);
}

// A text larger than any level may be is refused at once, in memory or on disk; a file that
// is no plain file is not read at all.
TEST_F(HostileInputTest, OversizedAndOddFilesAreRefused) {
  std::string message;
  std::string huge = Text(std::string(kRoot));
  huge.resize(LoadLevel::maxFileBytes + 1, '@');
  EXPECT_EQ(FailLine(huge, &message), 0);
  EXPECT_EQ(message, "Level text of 16777217 bytes is larger than the limit of 16777216 bytes");

  const std::string dir = Files::MakeTempUserDir();
  ASSERT_FALSE(dir.empty());
  const std::string sparse = dir + "sparse.txt";
  {
    std::ofstream out(sparse);
    out << "version 4\n#\n";
  }
  std::filesystem::resize_file(sparse, 1ull << 30);  // a gigabyte that takes no room
  std::string text, error;
  EXPECT_FALSE(LoadLevel::ReadFile(sparse, text, error));
  EXPECT_EQ(error, "Level text of 1073741824 bytes is larger than the limit of 16777216 bytes");
  EXPECT_TRUE(text.empty());
  // In the game (a custom level reloaded after its win, or by F5) the refusal is a failed
  // load: logged, and play goes on in the hub.
  EXPECT_FALSE(LoadLevel::LoadFileWithFailsafe(sparse));
  EXPECT_TRUE(Log::Contains("Exception when loading level: Level text of 1073741824 bytes", 2));
  EXPECT_EQ(World::currentLevelName, "hub");

  const std::string fifo = dir + "fifo.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(LoadLevel::ReadFile(fifo, text, error));
  EXPECT_EQ(error, "cannot read file");
  EXPECT_FALSE(LoadLevel::ReadFile(dir, text, error));
  EXPECT_EQ(error, "cannot read file");

  const std::string fine = dir + "fine.txt";
  {
    std::ofstream out(fine);
    out << "\xEF\xBB\xBFversion 4\n";
  }
  EXPECT_TRUE(LoadLevel::ReadFile(fine, text, error));
  EXPECT_EQ(text, "version 4\n");  // the byte-order mark is not text
}

// A file that fails to load is an error for the tools, named as `check` names it, and no
// other level is loaded in its place.
TEST_F(HostileInputTest, OpeningABrokenFileFails) {
  const std::string dir = Files::MakeTempUserDir();
  ASSERT_FALSE(dir.empty());
  const std::string bad = dir + "bad.txt";
  {
    std::ofstream out(bad);
    out << "version 4\n#\n" << kRoot << "\tWall 9 9 0 0 0\n";
  }
  std::string error;
  EXPECT_FALSE(ScriptedRun::Open(bad, error));
  EXPECT_EQ(error, bad + ":4: error: Wall at (9, 9) lies outside its level of size 5x5");
  EXPECT_EQ(World::currentLevelName, "custom_level");
  EXPECT_FALSE(Log::Contains("Exception when loading level"));
}

// An input still moving when the settle limit runs out stops the run, and says which.
TEST_F(HostileInputTest, SettleLimitCutsTheRunAndSaysWhere) {
  Load(Text(std::string(kRoot) + kPlayer));
  struct Limit {
    ~Limit() { ScriptedRun::settleFrameLimit = ScriptedRun::maxSettleFrames; }
  } restore;
  std::string error;
  ScriptedRun::settleFrameLimit = 1;  // a step takes several frames
  EXPECT_FALSE(ScriptedRun::Play("_ R U", error));
  EXPECT_TRUE(ScriptedRun::playCut);
  EXPECT_EQ(error, "input 2 of 3 ('R') was still moving after 1 frames; the run was cut there");

  ScriptedRun::settleFrameLimit = ScriptedRun::maxSettleFrames;
  EXPECT_TRUE(ScriptedRun::Play("U", error));
  EXPECT_FALSE(ScriptedRun::playCut);
  EXPECT_FALSE(ScriptedRun::Play("Rq", error));
  EXPECT_FALSE(ScriptedRun::playCut);  // a bad input is not a cut run
}

}  // namespace
