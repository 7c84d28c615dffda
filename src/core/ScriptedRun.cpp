#include "core/ScriptedRun.h"

#include <sstream>

#include "audio/AudioEvents.h"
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
  // Sounds are recorded from the start of the run, frame 0.
  AudioEvents::record = true;
  AudioEvents::ClearRecord();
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

void (*ScriptedRun::afterFrame)() = nullptr;

void ScriptedRun::Frame() {
  Input::BeginFrame();
  Time::Advance(frameTime);
  World::Update();
  if (afterFrame) afterFrame();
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
  for (char c : seq) {
    if (World::QuitExecuted) break;  // the game has ended; later inputs reach nothing
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '_') {
      for (int i = 0; i < 30; ++i) Frame();
      continue;
    }
    if (!Press(c, error)) return false;
    Frame();
    Settle();
  }
  return true;
}

bool ScriptedRun::Press(char input, std::string& error) {
  Key key;
  if (!KeyFor(input, key)) {
    error = std::string("unknown input '") + input + "' (use U D L R z y r c e _)";
    return false;
  }
  Input::SetKey(key, true);
  Frame();
  Input::SetKey(key, false);
  return true;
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
