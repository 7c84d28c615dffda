#include "core/ScriptedRun.h"

#include <algorithm>
#include <sstream>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "turns/UndoManager.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

void ScriptedRun::Begin(const std::string& userDir) {
  // Start-up reads the shipped resources; tests and tools that never named a data folder
  // get the one beside the executable or compiled in.
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  Files::userDir = userDir.empty() ? Platform::DefaultUserDir() : userDir;
  if (!Files::userDir.empty() && Files::userDir.back() != '/') Files::userDir += '/';
  Files::MakeDirectories(Files::userDir);
  Random::Seed(12345u);
  Time::Reset();
  Input::ReleaseAll();
  // The held-undo rhythm counts on the game clock, which starts again with every session.
  UndoInput::nextUndoTime = 0;
  UndoInput::spacing = UndoInput::spacingMax;
  UndoInput::undo = false;
  World::skipLanguageStartup = true;
  if (World::started) {
    World::ResetSession();
    World::GoToSaveFilesStartupLevel();
  } else {
    World::Start();
  }
  Prefs::Language = "EN";
  World::State = World::WS::Playing;
}

bool ScriptedRun::Open(const std::string& level, std::string& error) {
  bool isFile = level.find('/') != std::string::npos || level.find('.') != std::string::npos ||
                (Files::Exists(level) && !Files::IsDirectory(level));
  if (isFile) {
    std::string text;
    if (!Files::ReadText(level, text)) {
      error = level + ": cannot read file";
      return false;
    }
    World::lastLoadedCustomLevelPath = level;
    World::lastLoadedCustomLevelName = level;
    World::currentLevelName = "custom_level";
    LoadLevel::LoadWithFailsafe(text);
    return true;
  }
  if (!Files::ResourceExists("levels/" + level)) {
    error = level + ": no such level";
    return false;
  }
  World::GoToLevel(level);
  return true;
}

void ScriptedRun::Frame() {
  Input::BeginFrame();
  Time::Advance(frameTime);
  World::Update();
}

bool ScriptedRun::Busy() {
  if (World::multiPlayerQueued || World::Transitioning) return true;
  // "Quit" fades out before the game ends.
  if (World::QuitFadeOut && !World::QuitExecuted) return true;
  // Only the blocks the frame loop animates count: a block that no longer is a player
  // after a possession keeps its flag until the next undo, but it never moves.
  for (Block* b : World::blocks)
    if (b->Moving && (b->SubLevel || b->IsPlayer || b->Possessable)) return true;
  return false;
}

void ScriptedRun::Settle() {
  for (int i = 0; i < maxSettleFrames && Busy(); ++i) Frame();
}

static bool KeyFor(char c, Key& key) {
  switch (c) {
    case 'U': key = Key::Up; return true;
    case 'D': key = Key::Down; return true;
    case 'L': key = Key::Left; return true;
    case 'R': key = Key::Right; return true;
    case 'z': key = Key::Z; return true;
    case 'y': key = Key::Y; return true;
    case 'r': key = Key::R; return true;
    case 'c': key = Key::Return; return true;
    case 'e': key = Key::Escape; return true;
    default: return false;
  }
}

bool ScriptedRun::Play(const std::string& seq, std::string& error) {
  for (size_t i = 0; i < seq.size(); ++i) {
    char c = seq[i];
    if (World::QuitExecuted) break;  // the game has ended; later inputs reach nothing
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '_') {
      for (int k = 0; k < 30; ++k) Frame();
      continue;
    }
    // Each '+' right after a key holds it holdStep frames longer.
    int frames = 1;
    Key key;
    if (KeyFor(c, key))
      while (i + 1 < seq.size() && seq[i + 1] == '+') {
        frames += holdStep;
        ++i;
      }
    if (!Press(c, error, frames)) return false;
    Frame();
    Settle();
  }
  return true;
}

bool ScriptedRun::SetInput(char input, bool down, std::string& error) {
  Key key;
  if (!KeyFor(input, key)) {
    error = std::string("unknown input '") + input + "' (use U D L R z y r c e _, and + after a key to hold it)";
    return false;
  }
  Input::SetKey(key, down);
  return true;
}

bool ScriptedRun::Press(char input, std::string& error, int frames) {
  if (!SetInput(input, true, error)) return false;
  for (int k = 0; k < std::max(frames, 1); ++k) Frame();
  SetInput(input, false, error);
  return true;
}

size_t ScriptedRun::LastPress(const std::string& seq, int& frames) {
  frames = 1;
  size_t last = seq.find_last_not_of(" \t\r\n");
  if (last == std::string::npos) return std::string::npos;
  size_t at = last;
  while (at > 0 && seq[at] == '+') {
    frames += holdStep;
    --at;
  }
  Key key;
  if (!KeyFor(seq[at], key)) {
    frames = 1;
    return std::string::npos;
  }
  return at;
}

std::string ScriptedRun::Dump() {
  std::ostringstream out;
  out << "current " << World::currentLevelName << " " << StateName(World::State) << "\n";
  if (World::State == World::WS::Paused) {
    out << "menu " << PauseMenu::MenuName(PauseMenu::Menu);
    if (!PauseMenu::SelectedOption().empty()) out << " " << PauseMenu::SelectedOption();
    out << "\n";
  }
  for (size_t i = 0; i < World::levels.size(); ++i) {
    Level* l = World::levels[i];
    out << "level " << i << " " << l->width << " " << l->height << " " << (l->InfZone ? 1 : 0) << "\n";
  }
  auto indexOf = [](const Level* l) {
    if (!l) return -1;
    for (size_t i = 0; i < World::levels.size(); ++i)
      if (World::levels[i] == l) return (int)i;
    return -1;
  };
  for (Block* b : World::blocks) {
    out << "block " << b->DebugID << " " << indexOf(b->OuterLevel) << " " << b->xpos << " " << b->ypos << " "
        << indexOf(b->SubLevel) << " " << (b->IsPlayer ? 1 : 0) << " " << (b->FlipH ? 1 : 0) << "\n";
  }
  out << "result " << (World::ButtonsSatisfied ? 1 : 0) << " " << (World::FinishesSatisfied ? 1 : 0) << " "
      << (World::Winning ? 1 : 0) << " " << World::MoveCount << "\n";
  return out.str();
}
