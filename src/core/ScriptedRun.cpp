#include "core/ScriptedRun.h"

#include <algorithm>
#include <sstream>

#include "audio/AudioEvents.h"
#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "editor/Editor.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "turns/UndoManager.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/Hint.h"
#include "ui/Localization.h"
#include "ui/SaveFile.h"

bool ScriptedRun::painting = false;
bool ScriptedRun::claimUserFolder = false;
static float pendingWheel = 0;     // wheel turned in the next frame
static bool pendingMoved = false;  // the pointer moved before the next frame

void ScriptedRun::Begin(const std::string& userDir) {
  // Start-up reads the shipped resources; tests and tools that never named a data folder
  // get the one beside the executable or compiled in.
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  Files::userDir = userDir.empty() ? Platform::DefaultUserDir() : userDir;
  if (!Files::userDir.empty() && Files::userDir.back() != '/') Files::userDir += '/';
  Files::MakeDirectories(Files::userDir);
  // Before anything reads (and may keep aside) its files.
  if (claimUserFolder) SaveFile::ClaimUserFolder();
  else SaveFile::folderInUse = false;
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
  // A run starts in English unless the user folder's preferences chose a language.
  if (!Localization::HasLanguage(Prefs::Language)) Prefs::Language = "EN";
  World::State = World::WS::Playing;
  painting = false;
  pendingWheel = 0;
  pendingMoved = false;
}

bool ScriptedRun::Open(const std::string& level, std::string& error) {
  bool isFile = level.find('/') != std::string::npos || level.find('.') != std::string::npos ||
                (Files::Exists(level) && !Files::IsDirectory(level));
  if (isFile) {
    World::lastLoadedCustomLevelPath = level;
    World::lastLoadedCustomLevelName = level;
    PauseMenu::CLFromBrowser = false;
    return LoadFile(level, error);
  }
  if (!Files::ResourceExists("levels/" + level)) {
    error = level + ": no such level";
    return false;
  }
  World::GoToLevel(level);
  return true;
}

bool ScriptedRun::LoadFile(const std::string& path, std::string& error, std::vector<std::string>* warnings) {
  std::string text, reason;
  if (!LoadLevel::ReadFile(path, text, reason)) {
    error = path + ":0: error: " + reason;
    return false;
  }
  const bool captureWas = Log::capture;
  Log::capture = true;
  Log::Clear();
  World::currentLevelName = "custom_level";
  bool failed = false;
  int failLine = 0;
  std::string failMessage;
  try {
    LoadLevel::Load(text);
  } catch (const LevelFormatError& e) {
    failed = true;
    failLine = e.line;
    failMessage = e.what();
  } catch (const std::exception& e) {
    failed = true;
    failLine = Log::contextLine;
    failMessage = e.what();
  } catch (...) {
    failed = true;
    failLine = Log::contextLine;
    failMessage = "unknown failure";
  }
  Log::contextLine = 0;
  Log::capture = captureWas;
  // A logged error ends the file (an unsupported version sends the loader to the hub:
  // what the hub's load logs after it is not about this file).
  for (const auto& line : Log::captured) {
    if (line.level == 2) {
      if (!failed) {
        failed = true;
        failLine = line.line;
        failMessage = line.text;
      }
      break;
    }
    if (line.level == 1 && warnings)
      warnings->push_back(path + ":" + std::to_string(line.line) + ": warning: " + line.text);
  }
  if (!failed) return true;
  error = path + ":" + std::to_string(failLine) + ": error: " + failMessage;
  return false;
}
void (*ScriptedRun::afterFrame)() = nullptr;

void ScriptedRun::Frame() {
  Input::BeginFrame();
  Input::mouseWheel += pendingWheel;
  pendingWheel = 0;
  if (pendingMoved) Input::mouseMoved = true;
  pendingMoved = false;
  Time::Advance(frameTime);
  World::Update();
  if (afterFrame) afterFrame();
  if (painting) Paint();
}

void ScriptedRun::Paint() {
  Platform::BeginFrame();
  World::OnRepaint();
  Platform::EndFrame();
}

// The pointer, wheel and hint inputs of a script: "m<x>,<y>;" moves the pointer to a pixel
// of a 1280x720 screen (scaled to the screen in use), "k" clicks the left button, "x" the
// right one, "[" and "]" press and let go the left button (a drag in between), "w+" and
// "w-" turn the wheel up and down, "h" asks for a hint and waits for its answer. The pointer
// acts on the picture as last drawn, so from the first pointer input on every frame is
// painted, and each pointer input waits for the camera's glide as well as for the blocks.
bool ScriptedRun::PointerOrHint(const std::string& seq, size_t& i, std::string& error) {
  char c = seq[i];
  if (c == 'h') {
    Hint::Request();
    for (int k = 0; k < 10 * maxSettleFrames && Hint::Searching(); ++k) Frame();
    return true;
  }
  if (!painting) {
    painting = true;
    Paint();
  }
  if (c == 'm') {
    size_t comma = seq.find(',', i + 1), semi = seq.find(';', i + 1);
    int x = 0, y = 0;
    auto number = [&](size_t from, size_t to, int& out) {
      if (from >= to || to - from > 6) return false;
      for (size_t k = from; k < to; ++k)
        if (seq[k] < '0' || seq[k] > '9') return false;
      out = std::stoi(seq.substr(from, to - from));
      return true;
    };
    if (comma == std::string::npos || semi == std::string::npos || comma > semi || !number(i + 1, comma, x) ||
        !number(comma + 1, semi, y)) {
      error = "bad pointer input at " + std::to_string(i) + " (use m<x>,<y>; on a 1280x720 screen)";
      return false;
    }
    i = semi;
    Input::mouseX = (float)x * (float)Platform::ScreenWidth() / 1280.0f;
    Input::mouseY = (float)y * (float)Platform::ScreenHeight() / 720.0f;
    pendingMoved = true;
    Frame();
  } else if (c == 'k' || c == 'x') {
    const size_t button = c == 'k' ? 0 : 1;  // x: the right button
    Input::mouseHeld[button] = true;
    Frame();
    Input::mouseHeld[button] = false;
    Frame();
  } else if (c == '[' || c == ']') {
    // The left button held down until "]": the pointer moves in between drag.
    Input::mouseHeld[0] = c == '[';
    Frame();
  } else {
    char sign = i + 1 < seq.size() ? seq[i + 1] : 0;
    if (sign != '+' && sign != '-') {
      error = "bad wheel input at " + std::to_string(i) + " (use w+ or w-)";
      return false;
    }
    ++i;
    pendingWheel = sign == '+' ? 1.0f : -1.0f;
    Frame();
  }
  for (int k = 0; k < maxSettleFrames && (Busy() || Draw::cameraMoving); ++k) Frame();
  return true;
}

bool ScriptedRun::Busy() {
  if (World::multiPlayerQueued || World::Transitioning) return true;
  // "Quit" fades out before the game ends.
  if (World::QuitFadeOut && !World::QuitExecuted) return true;
  // Blocks move only while the game is played: in the pause menu, the credits and the other
  // states a move under way stands still until play resumes, and waiting cannot end it.
  if (World::State != World::WS::Playing && World::State != World::WS::Initializing) return false;
  // Only the blocks the frame loop animates count: a block that no longer is a player
  // after a possession keeps its flag until the next undo, but it never moves.
  for (Block* b : World::blocks)
    if (b->Moving && (b->SubLevel || b->IsPlayer || b->Possessable)) return true;
  return false;
}

int ScriptedRun::settleFrameLimit = ScriptedRun::maxSettleFrames;
bool ScriptedRun::playCut = false;

bool ScriptedRun::Settle() {
  for (int i = 0; i < settleFrameLimit; ++i) {
    if (!Busy()) return true;
    Frame();
  }
  return !Busy();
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

// A key by the name a script gives it in braces: a letter or digit ("{t}", "{1}"), a named
// key ("{Tab}", "{F2}", "{PageUp}", "{Delete}", "{Space}", "{Backspace}", "{Enter}",
// "{Escape}", "{Up}" ...), with "Shift+" or "Ctrl+" before it to hold a modifier as well.
static bool NamedKey(std::string name, Key& key, Key& modifier) {
  modifier = Key::Count;
  if (name.rfind("Shift+", 0) == 0) modifier = Key::LeftShift, name = name.substr(6);
  else if (name.rfind("Ctrl+", 0) == 0) modifier = Key::LeftCtrl, name = name.substr(5);
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return key = (Key)((int)Key::A + (c - 'A')), true;
    if (c == '0') return key = Key::Num0, true;
    if (c >= '1' && c <= '9') return key = (Key)((int)Key::Num1 + (c - '1')), true;
    if (c == '-') return key = Key::Minus, true;
    if (c == '.') return key = Key::Period, true;
    if (c == ',') return key = Key::Comma, true;
  }
  static const std::pair<const char*, Key> names[] = {
      {"Tab", Key::Tab},         {"Space", Key::Space},       {"Enter", Key::Return},   {"Escape", Key::Escape},
      {"Backspace", Key::Backspace}, {"Delete", Key::Delete}, {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown},
      {"Up", Key::Up},           {"Down", Key::Down},         {"Left", Key::Left},      {"Right", Key::Right},
      {"F1", Key::F1},           {"F2", Key::F2},             {"F5", Key::F5}};
  for (auto& [n, k] : names)
    if (name == n) return key = k, true;
  return false;
}

bool ScriptedRun::Play(const std::string& seq, std::string& error) {
  playCut = false;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  int inputs = 0, number = 0;
  for (size_t k = 0; k < seq.size(); ++k) {
    if (seq[k] == '{' && seq.find('}', k) != std::string::npos) k = seq.find('}', k);  // one input
    inputs += (blank(seq[k]) || seq[k] == '+') ? 0 : 1;
  }
  for (size_t i = 0; i < seq.size(); ++i) {
    char c = seq[i];
    if (World::QuitExecuted) break;  // the game has ended; later inputs reach nothing
    if (blank(c)) continue;
    ++number;
    if (c == '_') {
      for (int k = 0; k < 30; ++k) Frame();
      continue;
    }
    if (c == 'm' || c == 'k' || c == 'x' || c == '[' || c == ']' || c == 'w' || c == 'h') {
      if (!PointerOrHint(seq, i, error)) return false;
      continue;
    }
    if (c == '{') {
      size_t close = seq.find('}', i + 1);
      Key key, modifier;
      if (close == std::string::npos || !NamedKey(seq.substr(i + 1, close - i - 1), key, modifier)) {
        error = "bad key input at " + std::to_string(i) + " (use {NAME}, for example {t}, {Tab} or {Shift+Right})";
        return false;
      }
      i = close;
      int frames = 1;
      while (i + 1 < seq.size() && seq[i + 1] == '+') {
        frames += holdStep;
        ++i;
      }
      if (modifier != Key::Count) Input::SetKey(modifier, true);
      Input::SetKey(key, true);
      for (int k = 0; k < frames; ++k) Frame();
      Input::SetKey(key, false);
      if (modifier != Key::Count) Input::SetKey(modifier, false);
      Frame();
      // An editor key may glide the camera into or out of a box: wait for it as well.
      for (int k = 0; k < maxSettleFrames && Editor::active && Draw::cameraMoving; ++k) Frame();
      if (!Settle()) {
        playCut = true;
        error = "input " + std::to_string(number) + " of " + std::to_string(inputs) + " was still moving after " +
                std::to_string(settleFrameLimit) + " frames; the run was cut there";
        return false;
      }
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
    // The next input pressed while this one still moves would be dropped by the game:
    // stop and say which input was cut rather than play on quietly.
    if (!Settle()) {
      playCut = true;
      error = "input " + std::to_string(number) + " of " + std::to_string(inputs) + " ('" + c +
              "') was still moving after " + std::to_string(settleFrameLimit) +
              " frames; the run was cut there";
      return false;
    }
  }
  return true;
}

bool ScriptedRun::SetInput(char input, bool down, std::string& error) {
  Key key;
  if (!KeyFor(input, key)) {
    error = std::string("unknown input '") + input + "' (use U D L R z y r c e _ m<x>,<y>; k x [ ] w+ w- h, and + after a key to hold it)";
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
  if (Editor::active) out << Editor::DumpLine() << "\n";
  if (World::State == World::WS::Paused) {
    out << "menu " << PauseMenu::MenuName(PauseMenu::Menu);
    // A row may be a file's name: whatever it holds stays on this line and off the terminal.
    if (!PauseMenu::SelectedOption().empty()) out << " " << Util::EscapeControls(PauseMenu::SelectedOption());
    out << "\n";
  }
  out << "inspect " << (World::InspectBlock ? World::InspectBlock->DebugID : -1) << "\n";
  out << "hint " << Hint::DumpWord() << "\n";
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
