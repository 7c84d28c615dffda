#pragma once
// Shared set-up of the loader tests: a started game with a fresh save, and helpers that
// load a level text as a custom level or report where it failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "ui/SaveFile.h"

class LoaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ScriptedRun::Begin("");
    SaveFile::writesEnabled = false;
  }
  void SetUp() override {
    SaveFile::Current = SaveFile::SaveData{};
    Log::Clear();
  }
  void TearDown() override {
    SaveFile::Current = SaveFile::SaveData{};
    World::currentLevelName = "custom_level";
  }

  // A body with the usual header in front.
  static std::string Text(const std::string& body) { return "version 4\n#\n" + body; }

  static void Load(const std::string& text, const std::string& name = "custom_level") {
    World::currentLevelName = name;
    LoadLevel::Load(text);
  }
  // The line a load failed at, or -1 when it loaded; `message` gets the failure's text.
  static int FailLine(const std::string& text, std::string* message = nullptr) {
    try {
      Load(text);
    } catch (const LevelFormatError& e) {
      if (message) *message = e.what();
      return e.line;
    }
    return -1;
  }

  static bool InWorld(const Block* b) {
    return std::find(World::blocks.begin(), World::blocks.end(), b) != World::blocks.end();
  }
  // The level a Block line made, by its level id.
  static Level* ByID(int id) {
    auto it = LoadLevel::levelIDs.find(id);
    return it == LoadLevel::levelIDs.end() ? nullptr : it->second;
  }
};
