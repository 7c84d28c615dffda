#pragma once
// Small hubs built by hand: a root level holding one box per area, with portals, lock walls
// and stations placed in the areas, and the puzzle table and lines to go with them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "platform/Files.h"
#include "turns/UndoManager.h"
#include "ui/SaveFile.h"

class HubWorld : public ::testing::Test {
 protected:
  Level* root = nullptr;

  void SetUp() override {
    // Start-up loads the shipped hub, which needs the shipped puzzle table.
    Files::dataDir = ShippedDataDir();
    Hub::LoadPuzzleData();
    ScriptedRun::Begin("");
    World::ClearWorld();
    Hub::puzzleData.clear();
    Hub::puzzleNamesSorted.clear();
    Hub::puzzleLines.clear();
    Hub::puzzleLineRefs.clear();
    SaveFile::Current = SaveFile::SaveData{};
    World::currentLevelName = "hub";
    World::hubLoaded = false;
    World::wallUnlockAnimPlayed.clear();
    World::celebrationPlayed.clear();
    World::levelsNewlyWon = 0;
    World::unlocking = World::counting = World::celebration = false;
    World::celebrationT = World::celebrationStartT;
    World::celebrationLevel = nullptr;
    World::celebrationNumLevels = 0;
    World::FirstFrameInHub = false;
    LoadLevel::allWon = false;
    UndoManager::Clear();
    World::MoveCount = 0;
    Log::Clear();
    NewRoot();
  }

  static const std::string& ShippedDataDir() {
    static std::string dir;
    if (dir.empty()) {
      if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
      dir = Files::dataDir;
    }
    return dir;
  }

  // Starts a fresh world (a hub load) with the same puzzle table and save.
  void NewRoot(int w = 20, int h = 20) {
    World::ClearWorld();
    root = Level::Create();
    root->Init(w, h);
    Block* top = Block::Create();
    top->Init(0, 0, nullptr, root);
  }

  // The three areas every hub has; placed out of the way in the root's top row.
  void RequiredAreas() {
    Area("Area_Appendix", 17, 19, 3, 3);
    Area("Area_Index", 18, 19, 3, 3);
    Area("Area_Reception", 19, 19, 3, 3);
  }

  static void Puzzle(const std::string& name, int hard = 0, const std::string& label = "1", bool eyesJump = false) {
    Hub::PuzzleData d;
    d.hard = hard;
    d.referenceName = label;
    d.eyesJump = eyesJump;
    Hub::puzzleData[name] = d;
    Hub::puzzleNamesSorted.push_back(name);
    Hub::puzzleLineRefs[name];
  }

  static void Line(const std::string& from, const std::string& to, bool immediate = false) {
    Hub::PuzzleLine line{from, to, immediate};
    Hub::puzzleLines.push_back(line);
    Hub::puzzleLineRefs[from].fromMe.push_back(line);
    Hub::puzzleLineRefs[to].toMe.push_back(line);
  }

  static void Win(const std::string& name) {
    SaveFile::Current.LevelWon[name] = true;
    SaveFile::Current.LevelAttempted[name] = true;
  }

  // An area: a box at (x, y) of the root whose interior is the area's level.
  Level* Area(const std::string& name, int x, int y, int w = 7, int h = 7) {
    Level* l = Level::Create();
    l->Init(w, h);
    l->SetHubAreaName(name);
    l->indexDisplayName = name;
    l->tempFTXpos = x;
    l->tempFTYpos = y;
    Block* b = Block::Create();
    b->Init(x, y, root, l);
    return l;
  }

  static Floor* Portal(Level* l, int x, int y, const std::string& puzzle) {
    Floor* f = Floor::Create();
    f->Init(x, y, l, Floor::FloorType::LevelPortal);
    f->SceneName = puzzle;
    auto it = Hub::puzzleData.find(puzzle);
    f->Hard = it == Hub::puzzleData.end() ? 0 : it->second.hard;
    f->Won = SaveFile::IsLevelWon(puzzle);
    return f;
  }

  static Block* Wall(Level* l, int x, int y, const std::string& unlocker = "") {
    Block* b = Block::Create();
    b->Init(x, y, l, nullptr);
    b->unlockerScene = unlocker;
    return b;
  }

  static Block* Box(Level* l, int x, int y) {
    Level* inner = Level::Create();
    inner->Init(1, 1);
    Block* b = Block::Create();
    b->Init(x, y, l, inner);
    return b;
  }

  static Floor* Station(Level* l, int x, int y) {
    Floor* f = Floor::Create();
    f->Init(x, y, l, Floor::FloorType::FastTravel);
    World::fastTravelFloors.push_back(f);
    return f;
  }

  static Block* Player(Level* l, int x, int y) {
    Level* inner = Level::Create();
    inner->Init(1, 1);
    Block* b = Block::Create();
    b->Init(x, y, l, inner);
    b->IsPlayer = b->IsPlayerStart = b->DrawIsPlayer = true;
    return b;
  }

  // What the loader does around the build.
  static void Build() {
    World::ComputeBlockLists();
    LoadLevel::DoHubModifications();
    World::ComputeBlockLists();
  }

  static bool InWorld(const Block* b) {
    for (Block* x : World::blocks)
      if (x == b) return true;
    return false;
  }
};

// A hub from tests/fixtures shipped as the game's own "hub" resource, with puzzles beside
// it, so that portal jumps, wins and returns run through the real frame loop.
class HubScene : public HubWorld {
 protected:
  std::string savedDataDir;

  void SetUp() override {
    HubWorld::SetUp();
    savedDataDir = Files::dataDir;
  }
  void TearDown() override { Files::dataDir = savedDataDir; }

  static std::string Fixture(const std::string& name) {
    std::string text;
    EXPECT_TRUE(Files::ReadText(std::string(NESTBOX_FIXTURE_DIR) + "/" + name + ".txt", text)) << name;
    return text;
  }

  // A fresh data folder holding the fixture `hub` as "levels/hub" and each fixture of
  // `puzzles` under its own name.
  static void Ship(const std::string& hub, const std::vector<std::string>& puzzles = {}) {
    std::string base = std::filesystem::temp_directory_path().string() + "/nestbox-hubdata-XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    std::string dir = std::string(buf.data()) + "/";
    Files::MakeDirectories(dir + "levels");
    Files::WriteTextAtomic(dir + "levels/hub.txt", Fixture(hub));
    for (const std::string& p : puzzles) Files::WriteTextAtomic(dir + "levels/" + p + ".txt", Fixture(p));
    Files::dataDir = dir;
  }

  static Level* AreaNamed(const std::string& name) {
    for (Level* l : World::levels)
      if (l->hasHubAreaName && l->hubAreaName == name) return l;
    return nullptr;
  }
  static Floor* PortalTo(const std::string& puzzle) {
    for (Floor* f : World::floors)
      if (f->Type == Floor::FloorType::LevelPortal && f->SceneName == puzzle) return f;
    return nullptr;
  }
  static void Play(const std::string& seq) {
    std::string err;
    ASSERT_TRUE(ScriptedRun::Play(seq, err)) << err;
  }
  // Runs frames until `done` holds, at most `frames` of them; false when it never did.
  template <class F>
  static bool RunUntil(F done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      ScriptedRun::Frame();
    }
    return done();
  }
};
