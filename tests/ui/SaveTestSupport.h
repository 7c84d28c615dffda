#pragma once
// A fresh user folder and a small puzzle table for the save and preferences tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Log.h"
#include "hub/Hub.h"
#include "platform/Files.h"
#include "ui/Notice.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

class UserFolderTest : public ::testing::Test {
 protected:
  std::string dir;
  std::string savedUserDir;

  void SetUp() override {
    char tmpl[] = "/tmp/nestbox-saves-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = std::string(tmpl) + "/";
    savedUserDir = Files::userDir;
    Files::userDir = dir;
    SaveFile::writesEnabled = true;
    SaveFile::folderInUse = false;
    SaveFile::notWritten = {};
    Prefs::notWritten.clear();
    Notice::Clear();
    SaveFile::Slot = 0;
    SaveFile::Current = SaveFile::SaveData{};
    // Deliberately not in alphabetical order: the writer follows the puzzle data file.
    SetPuzzles({"first_puzzle", "boxes", "ascent"});
    Log::Clear();
  }

  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    Files::userDir = savedUserDir;
    // Later suites in the same process play the shipped puzzles: put their table back.
    if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
    Hub::LoadPuzzleData();
    SaveFile::Current = SaveFile::SaveData{};
    SaveFile::Slot = 0;
    Prefs::DefaultPrefs();
  }

  static void SetPuzzles(const std::vector<std::string>& names) {
    Hub::puzzleData.clear();
    Hub::puzzleNamesSorted = names;
    for (const auto& n : names) Hub::puzzleData[n] = Hub::PuzzleData{};
  }

  std::string Path(const std::string& name) const { return dir + name; }

  void Put(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(Files::WriteTextAtomic(Path(name), bytes));
  }

  // Exact bytes of a file, or "<missing>".
  std::string Get(const std::string& name) const {
    std::string bytes;
    if (UserFile::Read(Path(name), bytes) != UserFile::ReadStatus::Read) return "<missing>";
    return bytes;
  }
};
