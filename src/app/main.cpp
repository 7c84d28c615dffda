// nestbox: the game, and the command-line tools that tests, designers and CI use.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "solver/Solver.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

namespace {

int Usage(const char* message) {
  if (message && *message) std::fprintf(stderr, "nestbox: %s\n", message);
  std::fprintf(stderr,
               "usage: nestbox [--user-dir DIR]\n"
               "       nestbox check FILE...\n"
               "       nestbox run LEVEL [--moves SEQ] [--dump] [--user-dir DIR]\n"
               "       nestbox solve LEVEL [--max-states N] [--stats]\n"
               "       nestbox screenshot LEVEL --out FILE.png [--moves SEQ] [--size WxH] [--after SECONDS]\n"
               "                         [--user-dir DIR]\n");
  return 2;
}

// Tools keep the log to themselves: lines are captured, not printed.
void QuietLog() {
  Log::echo = false;
  Log::capture = true;
}

int Play(const std::vector<std::string>& args) {
  std::string userDir;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--user-dir" && i + 1 < args.size()) userDir = args[++i];
    else return Usage(("unknown argument: " + args[i]).c_str());
  }
  PlatformOptions options;
  std::string error;
  if (!Platform::Init(options, error)) {
    std::fprintf(stderr, "nestbox: %s\n", error.c_str());
    return 1;
  }
  Files::userDir = userDir.empty() ? Platform::DefaultUserDir() : userDir;
  if (!Files::userDir.empty() && Files::userDir.back() != '/') Files::userDir += '/';
  Files::MakeDirectories(Files::userDir);
  Random::Seed((uint32_t)(Platform::Seconds() * 1000.0));
  World::Start();
  // The display settings live in the preferences. Vsync follows them from the start; the
  // window opens as a window, and goes full screen when the setting is switched in play.
  int vsync = Prefs::VSyncCount;
  bool fullScreen = Prefs::FullScreen;
  Platform::SetVSyncCount(vsync);
  double last = Platform::Seconds();
  bool focus = Platform::HasFocus();
  while (Platform::PumpEvents()) {
    if (Platform::HasFocus() != focus) {
      focus = Platform::HasFocus();
      World::OnFocus(focus);
    }
    double now = Platform::Seconds();
    float dt = (float)(now - last);
    last = now;
    if (dt > 0.1f) dt = 0.1f;  // a stall (dragging the window) is not a leap in time
    if (dt < 0) dt = 0;
    Time::Advance(dt);
    World::Update();
    if (Prefs::VSyncCount != vsync) Platform::SetVSyncCount(vsync = Prefs::VSyncCount);
    if (Prefs::FullScreen != fullScreen) Platform::SetFullScreen(fullScreen = Prefs::FullScreen);
    Platform::BeginFrame();
    World::OnRepaint();
    Platform::EndFrame();
    Input::BeginFrame();
  }
  World::OnQuit();
  Platform::Shutdown();
  return 0;
}

int Check(const std::vector<std::string>& files) {
  if (files.empty()) return Usage("check needs at least one FILE");
  QuietLog();
  ScriptedRun::Begin("");
  SaveFile::writesEnabled = false;
  bool allOk = true;
  for (const auto& file : files) {
    std::string text;
    if (!Files::ReadText(file, text)) {
      std::printf("%s:0: error: cannot read file\n", file.c_str());
      allOk = false;
      continue;
    }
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
      if (line.level == 1) std::printf("%s:%d: warning: %s\n", file.c_str(), line.line, line.text.c_str());
    }
    if (failed) {
      std::printf("%s:%d: error: %s\n", file.c_str(), failLine, failMessage.c_str());
      allOk = false;
    } else {
      std::printf("%s: ok\n", file.c_str());
    }
  }
  return allOk ? 0 : 1;
}

int Run(const std::vector<std::string>& args) {
  std::string level, moves, userDir;
  bool dump = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--moves" && i + 1 < args.size()) moves += args[++i];
    else if (args[i] == "--dump") dump = true;
    else if (args[i] == "--user-dir" && i + 1 < args.size()) userDir = args[++i];
    else if (level.empty() && args[i].rfind("--", 0) != 0) level = args[i];
    else return Usage(("unknown argument: " + args[i]).c_str());
  }
  if (level.empty()) return Usage("run needs a LEVEL");
  QuietLog();
  ScriptedRun::Begin(userDir);
  SaveFile::writesEnabled = !userDir.empty();
  std::string error;
  if (!ScriptedRun::Open(level, error)) {
    std::fprintf(stderr, "nestbox: %s\n", error.c_str());
    return 1;
  }
  ScriptedRun::Settle();
  if (!ScriptedRun::Play(moves, error)) {
    std::fprintf(stderr, "nestbox: %s\n", error.c_str());
    return 2;
  }
  if (dump) std::fputs(ScriptedRun::Dump().c_str(), stdout);
  World::OnQuit();
  return 0;
}

int Solve(const std::vector<std::string>& args) {
  std::string level;
  long long maxStates = 2000000;
  bool stats = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--max-states" && i + 1 < args.size()) {
      char* end = nullptr;
      maxStates = std::strtoll(args[++i].c_str(), &end, 10);
      if (!end || *end || maxStates <= 0) return Usage("--max-states needs a positive number");
    } else if (args[i] == "--stats") {
      stats = true;
    } else if (level.empty() && args[i].rfind("--", 0) != 0) {
      level = args[i];
    } else {
      return Usage(("unknown argument: " + args[i]).c_str());
    }
  }
  if (level.empty()) return Usage("solve needs a LEVEL");
  QuietLog();
  ScriptedRun::Begin("");
  SaveFile::writesEnabled = false;
  std::string error;
  if (!ScriptedRun::Open(level, error)) {
    std::printf("unsolved: %s\n", error.c_str());
    return 1;
  }
  ScriptedRun::Settle();
  Solver::Result r = Solver::Solve(maxStates);
  if (stats)
    std::printf("stats length %d positions %lld seen %lld seconds %.3f\n",
                r.solved ? static_cast<int>(r.solution.size()) : -1, r.statesExplored, r.statesSeen,
                r.seconds);
  if (r.solved) {
    std::printf("%s\n", r.solution.c_str());
    return 0;
  }
  std::printf("unsolved: %s\n", r.reason.c_str());
  return 1;
}

// "1280x720" -> width and height; false when it is not two sizes the renderer can make.
bool ParseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto number = [](const std::string& digits, int& out) {
    if (digits.empty() || digits.size() > 5) return false;
    for (char c : digits)
      if (c < '0' || c > '9') return false;
    out = std::stoi(digits);
    return out >= 1 && out <= 8192;
  };
  return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}

// "0.25" -> seconds, from 0 to 60.
bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == 0 && out >= 0 && out <= 60;
}

void Repaint() {
  Platform::BeginFrame();
  World::OnRepaint();
  Platform::EndFrame();
}

int Screenshot(const std::vector<std::string>& args) {
  std::string level, out, moves, userDir;
  int width = 1280, height = 720;
  double after = -1;  // seconds after the last press; negative: once everything has settled
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
    else if (args[i] == "--user-dir" && i + 1 < args.size()) userDir = args[++i];
    else if (args[i] == "--moves" && i + 1 < args.size()) moves += args[++i];
    else if (args[i] == "--size" && i + 1 < args.size()) {
      if (!ParseSize(args[++i], width, height)) return Usage(("bad --size (use WxH, 1 to 8192): " + args[i]).c_str());
    } else if (args[i] == "--after" && i + 1 < args.size()) {
      if (!ParseSeconds(args[++i], after)) return Usage(("bad --after (use seconds, 0 to 60): " + args[i]).c_str());
    } else if (level.empty() && args[i].rfind("--", 0) != 0) level = args[i];
    else return Usage(("unknown argument: " + args[i]).c_str());
  }
  if (level.empty()) return Usage("screenshot needs a LEVEL");
  if (out.empty()) return Usage("screenshot needs --out FILE.png");
  QuietLog();
  PlatformOptions options;
  options.width = width;
  options.height = height;
  options.offscreen = true;
  options.vsync = false;
  std::string error;
  if (!Platform::Init(options, error)) {
    std::fprintf(stderr, "nestbox: %s\n", error.c_str());
    return 1;
  }
  ScriptedRun::Begin(userDir);
  SaveFile::writesEnabled = false;
  int status = 0;
  // The picture as a player sees it once the start-up fade is over.
  auto waitForFade = [] {
    for (int i = 0; i < 600 && World::PostInitializingT < World::initFadeLength; ++i) ScriptedRun::Frame();
  };
  if (!ScriptedRun::Open(level, error)) {
    std::fprintf(stderr, "nestbox: %s\n", error.c_str());
    status = 1;
  } else if (after < 0) {
    ScriptedRun::Settle();
    if (!ScriptedRun::Play(moves, error)) {
      std::fprintf(stderr, "nestbox: %s\n", error.c_str());
      status = 2;
    }
    waitForFade();
    Repaint();
  } else {
    // Mid-animation: the fade is over before the last press, and every frame from then on
    // is painted as in play, since camera glides start from the pose last drawn.
    ScriptedRun::Settle();
    waitForFade();
    size_t last = moves.find_last_not_of(" \t\r\n");
    bool press = last != std::string::npos && moves[last] != '_';
    int frames = (int)std::ceil(after / ScriptedRun::frameTime - 1e-3);
    if (!ScriptedRun::Play(press ? moves.substr(0, last) : moves, error)) {
      std::fprintf(stderr, "nestbox: %s\n", error.c_str());
      status = 2;
    } else {
      Repaint();
      if (press) {
        // The press frame itself is the first frame after the press.
        if (!ScriptedRun::Press(moves[last], error)) {
          std::fprintf(stderr, "nestbox: %s\n", error.c_str());
          status = 2;
        }
        Repaint();
        frames -= 1;
      }
      for (int i = 0; status == 0 && i < frames; ++i) {
        ScriptedRun::Frame();
        Repaint();
      }
    }
  }
  if (status == 0) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!Platform::ReadPixels(w, h, rgba)) {
      std::fprintf(stderr, "nestbox: this build cannot read back a rendered picture\n");
      status = 1;
    } else if (!Platform::WritePNG(out, w, h, rgba, error)) {
      std::fprintf(stderr, "nestbox: %s\n", error.c_str());
      status = 1;
    } else {
      std::printf("%s: %dx%d\n", out.c_str(), w, h);
    }
  }
  World::OnQuit();
  Platform::Shutdown();
  return status;
}

}  // namespace

int Main(int argc, char** argv) {
  Files::LocateDataDir(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0].rfind("--", 0) == 0) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) return Usage(nullptr);
    return Play(args);
  }
  std::string cmd = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (cmd == "check") return Check(rest);
  if (cmd == "run") return Run(rest);
  if (cmd == "solve") return Solve(rest);
  if (cmd == "screenshot") return Screenshot(rest);
  return Usage(("unknown command: " + cmd).c_str());
}

int main(int argc, char** argv) {
  // The game's own resources are expected to be well formed; if one is not, say which in
  // one line instead of dying on an uncaught exception.
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nestbox: %s\n", e.what());
    return 1;
  }
}
