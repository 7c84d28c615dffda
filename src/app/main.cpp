// nestbox: the game, and the command-line tools that tests, designers and CI use.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioEvents.h"
#include "audio/Mixer.h"
#include "audio/MusicStems.h"
#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "editor/Editor.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "solver/Generator.h"
#include "solver/Solver.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

namespace {

// Turns the command line into either the windowed game or one of the tools, and the outcome into
// an exit status. Main picks one function per command, and that function parses its own flags. The
// tools that play a level silence the log, call ScriptedRun::Begin, set SaveFile::writesEnabled,
// then open the level and let it settle before moves are played or a search starts. The world,
// preferences, audio and input are globals shared by these steps, so their order matters. Usage
// returns 2 so that a parser can return its result directly; a level or file that fails gives 1.
int Usage(const char* message) {
  if (message && *message) std::fprintf(stderr, "nestbox: %s\n", message);
  std::fprintf(stderr,
               "usage: nestbox [--user-dir DIR]\n"
               "       nestbox check FILE...\n"
               "       nestbox edit [FILE] [--moves SEQ] [--dump] [--user-dir DIR]\n"
               "       nestbox run LEVEL [--moves SEQ] [--dump] [--sounds] [--user-dir DIR]\n"
               "       nestbox solve LEVEL [--max-states N] [--max-memory MB] [--stats] [--no-prune] [--threads N] [--no-infinity]\n"
               "       nestbox solve LEVEL --trace SEQ [--alternatives] [--max-states N]\n"
               "       nestbox screenshot LEVEL --out FILE.png [--moves SEQ] [--size WxH] [--after SECONDS] [--user-dir DIR] [--edit]\n"
               "       nestbox render-audio LEVEL --out FILE.wav [--moves SEQ] [--seconds S]\n"
               "       nestbox render-stems --out DIR [SCORE...]\n"
               "       nestbox solve --prove-all [--out FILE] [--max-states N] [--max-memory MB] [--threads N]\n"
               "       nestbox generate --out DIR [--seed N] [--count K] [--size WxH] [--theme NAME]\n");
  return 2;
}

// Tools keep the log to themselves: lines are captured, not printed.
void QuietLog() {
  Log::echo = false;
  Log::capture = true;
}

// A level that does not open: a file that fails to load is named as `check` names it
// ("FILE:LINE: error: MESSAGE"); an unknown level name in the tool's own voice.
void PrintOpenError(const std::string& error) {
  // The text itself decides: a message containing the marker already says where the fault is and
  // goes out bare.
  if (error.find(": error: ") != std::string::npos) std::fprintf(stderr, "%s\n", error.c_str());
  else std::fprintf(stderr, "nestbox: %s\n", error.c_str());
}

// A shipped level that failed to load keeps the game alive with an error screen; a tool
// reports it in one line and fails.
bool LoadFailed() {
  // True means the message has already been printed, so a caller just returns or sets status 1.
  if (World::levelLoadError.empty()) return false;
  std::fprintf(stderr, "nestbox: %s\n", World::levelLoadError.c_str());
  return true;
}

// Runs the windowed game until the platform ends the event loop or the editor asks to quit. With
// edit set, editFile is opened in the editor once the world has started.
int Play(const std::vector<std::string>& args, bool edit = false, const std::string& editFile = "") {
  std::string userDir;
  for (size_t i = 0; i < args.size(); ++i) {
    // A flag that needs a value matches only when a word follows it, so a trailing --user-dir is
    // reported as an unknown argument. The other parsers below use the same test.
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
  // File names are appended straight to the folder, so it must end in a slash: "saves" becomes
  // "saves/". An empty name stays empty, as a lone slash would mean the root folder.
  if (!Files::userDir.empty() && Files::userDir.back() != '/') Files::userDir += '/';
  Files::MakeDirectories(Files::userDir);
  SaveFile::ClaimUserFolder();
  // Milliseconds on the platform clock make the seed, so 12.5 s gives 12500 and separate sessions
  // get different dice.
  Random::Seed((uint32_t)(Platform::Seconds() * 1000.0));
  AudioEvents::output = AudioEvents::Output::Device;
  World::Start();
  // The display settings live in the preferences and are honoured from the start.
  int vsync = Prefs::VSyncCount;
  bool fullScreen = Prefs::FullScreen;
  Platform::SetVSyncCount(vsync);
  Platform::SetFullScreen(fullScreen);
  if (edit) {
    World::skipLanguageStartup = true;
    Editor::Open(editFile);
  }
  double last = Platform::Seconds();
  bool focus = Platform::HasFocus();
  while (Platform::PumpEvents() && !Editor::quitRequested) {
    // The world is told of a focus change once, in the frame where it is noticed, and not in every
    // frame.
    if (Platform::HasFocus() != focus) {
      focus = Platform::HasFocus();
      World::OnFocus(focus);
    }
    double now = Platform::Seconds();
    float dt = (float)(now - last);
    last = now;
    if (dt > 0.1f) dt = 0.1f;  // a stall (dragging the window) is not a leap in time
    // A clock reading below the last one would otherwise move game time backwards.
    if (dt < 0) dt = 0;
    Time::Advance(dt);
    World::Update();
    // The two locals hold what was last handed to the platform, so it is called again only when a
    // preference differs from them.
    if (Prefs::VSyncCount != vsync) Platform::SetVSyncCount(vsync = Prefs::VSyncCount);
    if (Prefs::FullScreen != fullScreen) Platform::SetFullScreen(fullScreen = Prefs::FullScreen);
    Platform::BeginFrame();
    World::OnRepaint();
    Platform::EndFrame();
    // Comes after the update and repaint have used this frame's input and before the next
    // PumpEvents brings in new events.
    Input::BeginFrame();
    // Without vsync, a chosen screen mode's refresh rate paces the frames.
    int target = Platform::TargetFrameRate();
    if (Platform::VSyncCount() == 0 && target > 0) {
      // now was read before the update and the drawing, so their cost is taken off the wait: at 60
      // frames a second with 4 ms spent, 16.7 - 4 leaves about 12.7 ms. A remainder of half a
      // millisecond or less is not slept.
      double wait = 1.0 / target - (Platform::Seconds() - now);
      if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
  }
  World::OnQuit();
  AudioEvents::Shutdown();
  Platform::Shutdown();
  return 0;
}

// The level editor: in a window, or scripted without one when given inputs or --dump.
int Edit(const std::vector<std::string>& args) {
  std::string file, moves, userDir;
  bool dump = false, scripted = false;
  // Held in the form Play parses, because editing in a window passes the user folder on to it.
  std::vector<std::string> playArgs;
  for (size_t i = 0; i < args.size(); ++i) {
    // Repeated --moves are joined in order, so UU followed by R plays UUR. Giving the flag at all,
    // even with an empty sequence, selects the scripted editor without a window.
    if (args[i] == "--moves" && i + 1 < args.size()) moves += args[++i], scripted = true;
    else if (args[i] == "--dump") dump = scripted = true;
    else if (args[i] == "--user-dir" && i + 1 < args.size()) userDir = args[++i], playArgs = {"--user-dir", userDir};
    else if (file.empty() && args[i].rfind("--", 0) != 0) file = args[i];
    else return Usage(("unknown argument: " + args[i]).c_str());
  }
  // A name with no file behind it is let through, since the editor then starts a new level. A file
  // that exists must be readable, and this is found out before a window opens.
  if (!file.empty() && Files::Exists(file)) {
    std::string text, reason;
    if (!LoadLevel::ReadFile(file, text, reason)) {
      std::fprintf(stderr, "%s:0: error: %s\n", file.c_str(), reason.c_str());
      return 1;
    }
  }
  if (!scripted) return Play(playArgs, true, file);
  QuietLog();
  ScriptedRun::Begin(userDir);
  // Saves are written only when the caller named a folder for them, so a plain scripted run leaves
  // no progress behind.
  SaveFile::writesEnabled = !userDir.empty();
  Editor::Open(file);
  std::string error;
  int status = 0;
  if (!ScriptedRun::Play(moves, error)) {
    std::fprintf(stderr, "nestbox: %s\n", error.c_str());
    // playCut marks a run that was stopped partway and gives 1; any other Play error gives 2, like
    // a usage error.
    status = ScriptedRun::playCut ? 1 : 2;
  }
  // The dump follows a failed Play too, showing how far the editor got.
  if (dump) std::fputs(ScriptedRun::Dump().c_str(), stdout);
  if (!Editor::message.empty()) std::fprintf(stderr, "nestbox: editor: %s\n", Editor::message.c_str());
  World::OnQuit();
  return status;
}

// Loads the files one after another and carries on past a bad one, so a single run reports on all
// of them. Verdicts and warnings go to stdout; warnings alone leave the status at 0, while one
// failed file makes it 1.
int Check(const std::vector<std::string>& files) {
  if (files.empty()) return Usage("check needs at least one FILE");
  QuietLog();
  ScriptedRun::Begin("");
  SaveFile::writesEnabled = false;
  bool allOk = true;
  for (const auto& file : files) {
    std::string error;
    std::vector<std::string> warnings;
    bool ok = ScriptedRun::LoadFile(file, error, &warnings);
    for (const auto& w : warnings) std::printf("%s\n", w.c_str());
    if (ok) {
      std::printf("%s: ok\n", file.c_str());
    } else {
      std::printf("%s\n", error.c_str());
      allOk = false;
    }
  }
  return allOk ? 0 : 1;
}

// Plays a level without a window and reports its final state, the sounds it started, or both. The
// status is 0 for a full run, 1 when the level does not open or settle or the run is cut short,
// and 2 for bad arguments or a sequence Play rejects.
int Run(const std::vector<std::string>& args) {
  std::string level, moves, userDir;
  bool dump = false, sounds = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--moves" && i + 1 < args.size()) moves += args[++i];
    else if (args[i] == "--dump") dump = true;
    else if (args[i] == "--sounds") sounds = true;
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
    PrintOpenError(error);
    return 1;
  }
  if (LoadFailed()) return 1;
  int status = 0;
  // Moves are played only on a level that has come to rest. One that keeps moving gets none, but
  // its state can still be dumped, with status 1.
  if (!ScriptedRun::Settle()) {
    std::fprintf(stderr, "nestbox: warning: the level was still moving after %d frames, before the first input\n",
                 ScriptedRun::settleFrameLimit);
    status = 1;
  } else if (!ScriptedRun::Play(moves, error)) {
    // A cut run goes on to the dump with a warning, because the state it reached is still of use.
    // Any other error ends here, before anything is written to stdout.
    if (!ScriptedRun::playCut) {
      std::fprintf(stderr, "nestbox: %s\n", error.c_str());
      return 2;
    }
    std::fprintf(stderr, "nestbox: warning: %s\n", error.c_str());
    status = 1;
  }
  // Moves can lead into another level, so the load error is looked at again after playing.
  if (LoadFailed()) return 1;
  // A run with nothing to wait for played no frame; the level's first frame starts what is
  // heard from the moment it opens (its music).
  if (sounds && Time::time == 0) ScriptedRun::Frame();
  if (dump) std::fputs(ScriptedRun::Dump().c_str(), stdout);
  if (sounds)
    for (const auto& s : AudioEvents::started) std::printf("sound %d %s\n", s.frame, s.path.c_str());
  World::OnQuit();
  return status;
}

// 48 kHz 16-bit stereo PCM.
bool WriteWav(const std::string& path, const std::vector<float>& samples, std::string& error) {
  // Binary mode keeps a byte of value 10 from being expanded on systems that translate line ends.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = path + ": cannot write file";
    return false;
  }
  // WAV numbers are stored low byte first: 48000 is 0xBB80 and goes out as 128, 187, 0, 0.
  auto u32 = [&](uint32_t v) { out.put((char)(v & 255)).put((char)((v >> 8) & 255)).put((char)((v >> 16) & 255)).put((char)(v >> 24)); };
  auto u16 = [&](uint16_t v) { out.put((char)(v & 255)).put((char)(v >> 8)); };
  // samples interleaves left and right, and each element takes two bytes: one second is 96000
  // elements and 192000 bytes.
  uint32_t dataBytes = (uint32_t)(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of format chunk and 8 of data header
  // make 36, plus the sound itself.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  // The format chunk holds 16 bytes: PCM, 2 channels, the sample rate, bytes per second, bytes per
  // frame and bits per sample. A frame is 2 channels of 2 bytes, hence the factor 4 in the byte
  // rate.
  u32(16);
  u16(1);
  u16(2);
  u32(Mixer::sampleRate);
  u32(Mixer::sampleRate * 4);
  u16(4);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  std::vector<char> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Loud mixes can pass 1.0, and scaling them would leave the 16-bit range: 1.2 would give
    // 39320, above the limit of 32767. Clamping first turns that into a flat peak instead of a
    // wrapped one.
    float x = std::max(-1.0f, std::min(1.0f, samples[i]));
    int16_t v = (int16_t)std::lround(x * 32767.0f);
    bytes[2 * i] = (char)(v & 255);
    bytes[2 * i + 1] = (char)((v >> 8) & 255);
  }
  out.write(bytes.data(), (std::streamsize)bytes.size());
  out.close();
  // Closing flushes the last buffered bytes, so a full disk may show up only now; the stream is
  // therefore tested again after close.
  if (!out) {
    error = path + ": cannot write file";
    return false;
  }
  return true;
}

// Points at a vector local to RenderAudio. MixFrame follows it unchecked, so it must be set before
// MixFrame is installed as the frame hook.
std::vector<float>* renderTarget = nullptr;
size_t renderLimit = 0;  // samples; 0 for no limit

// Each frame of the run mixes its 1/60 s of sound.
void MixFrame() {
  // At 48000 Hz this is 800 stereo frames, so the buffer holds 1600 floats.
  constexpr int frames = Mixer::sampleRate / 60;
  float buffer[frames * 2];
  Mixer::Render(buffer, frames);
  // The mixer has already rendered at this point, so it keeps pace with the game even when the
  // samples are dropped. The test precedes the insert, so the last buffer can overshoot: a limit
  // of 1000 ends at 1600 samples, which RenderAudio trims.
  if (renderLimit && renderTarget->size() >= renderLimit) return;
  renderTarget->insert(renderTarget->end(), buffer, buffer + frames * 2);
}

// Plays a level with the sound going to memory and writes the result as a WAV file. Without
// --seconds the length is whatever settling and the moves take; with it, the run is cut or
// extended to that length.
int RenderAudio(const std::vector<std::string>& args) {
  std::string level, out, moves;
  double seconds = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
    else if (args[i] == "--moves" && i + 1 < args.size()) moves += args[++i];
    else if (args[i] == "--seconds" && i + 1 < args.size()) {
      char* end = nullptr;
      seconds = std::strtod(args[++i].c_str(), &end);
      // The negated comparison also turns away NaN, which would pass both seconds <= 0 and seconds
      // > 600 unnoticed. Leftover text, as in "5s", is caught by *end.
      if (!end || *end || !(seconds > 0) || seconds > 600) return Usage(("bad --seconds (use 0 to 600): " + args[i]).c_str());
    } else if (level.empty() && args[i].rfind("--", 0) != 0) level = args[i];
    else return Usage(("unknown argument: " + args[i]).c_str());
  }
  if (level.empty()) return Usage("render-audio needs a LEVEL");
  if (out.empty()) return Usage("render-audio needs --out FILE.wav");
  QuietLog();
  std::vector<float> samples;
  renderTarget = &samples;
  // The cast happens before doubling, so the limit is a whole number of stereo frames: 0.5 s gives
  // 24000 frames and 48000 samples.
  renderLimit = seconds > 0 ? (size_t)(seconds * Mixer::sampleRate) * 2 : 0;
  AudioEvents::output = AudioEvents::Output::Offline;
  // The hook, its target and the offline output are in place before the script begins, so sound is
  // collected from its first frame.
  ScriptedRun::afterFrame = MixFrame;
  ScriptedRun::Begin("");
  SaveFile::writesEnabled = false;
  if (!Mixer::InstrumentsReady())
    std::fprintf(stderr, "nestbox: no General MIDI soundfont found (install fluid-soundfont-gm): the music is silent\n");
  std::string error;
  int status = 0;
  if (!ScriptedRun::Open(level, error)) {
    std::fprintf(stderr, "nestbox: %s\n", error.c_str());
    status = 1;
  } else {
    // Frames spent settling pass through the hook as well, so the opening of the level is heard in
    // the file.
    ScriptedRun::Settle();
    if (!ScriptedRun::Play(moves, error)) {
      std::fprintf(stderr, "nestbox: %s\n", error.c_str());
      status = 2;
    }
    // A run that ends before S seconds plays on, idle, to fill them.
    while (status == 0 && renderLimit && samples.size() < renderLimit) ScriptedRun::Frame();
  }
  // Unhooked before the trim and the fade, so that no later frame can append sound behind them.
  ScriptedRun::afterFrame = nullptr;
  if (status == 0) {
    if (renderLimit && samples.size() > renderLimit) samples.resize(renderLimit);
    // The file ends with a short fade rather than a cut.
    size_t fade = std::min(samples.size() / 2, (size_t)(0.03 * Mixer::sampleRate));
    // Walks backwards from the end: the last frame gets gain 0 and each earlier one i/fade, the
    // same for left and right. At 48000 Hz the fade covers about 1440 frames. It is capped at the
    // number of frames present, so a short recording is not overrun, and an empty one skips the
    // loop and its division.
    for (size_t i = 0; i < fade; ++i) {
      float g = (float)i / (float)fade;
      samples[samples.size() - 2 * i - 1] *= g;
      samples[samples.size() - 2 * i - 2] *= g;
    }
    if (!WriteWav(out, samples, error)) {
      std::fprintf(stderr, "nestbox: %s\n", error.c_str());
      status = 1;
    } else {
      std::printf("%s: %.2f s\n", out.c_str(), (double)samples.size() / 2 / Mixer::sampleRate);
    }
  }
  World::OnQuit();
  AudioEvents::Shutdown();
  return status;
}

// Each layer of each score (or of the scores named, e.g. Area_01_Enter) as a loop of its
// own, DIR/NAME.LAYER.wav: the music of the browser build.
int RenderStems(const std::vector<std::string>& args) {
  std::string out;
  // An empty set stands for every score.
  std::set<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
    else if (args[i].rfind("--", 0) != 0) names.insert(args[i]);
    else return Usage(("unknown argument: " + args[i]).c_str());
  }
  if (out.empty()) return Usage("render-stems needs --out DIR");
  QuietLog();
  AudioEvents::output = AudioEvents::Output::Offline;
  // No level is played here, so the audio events are initialised directly and not through
  // ScriptedRun.
  AudioEvents::Init();
  // Stems are nothing but music, so missing instruments end the command, where render-audio only
  // warns.
  if (!Mixer::InstrumentsReady()) {
    std::fprintf(stderr, "nestbox: no General MIDI soundfont found (install fluid-soundfont-gm)\n");
    return 1;
  }
  int status = 0;
  std::set<std::string> found;
  for (int e = 0; e < AudioEvents::EventCount(); ++e) {
    const auto& info = AudioEvents::Info(e);
    if (info.kind != AudioEvents::Kind::Music) continue;
    // Cuts the folder and the extension off: "dir/Area_01_Enter.ext" gives Area_01_Enter. Without
    // a slash rfind returns npos, and npos + 1 wraps to 0, which keeps the whole name.
    std::string name = info.scoreFile.substr(info.scoreFile.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    if (!names.empty() && !names.count(name)) continue;
    // Noted before the score is known to be readable, so a broken score is reported once and not
    // again below as a name that does not exist.
    found.insert(name);
    if (!AudioEvents::scoreLoaded[e]) {
      std::fprintf(stderr, "nestbox: %s: the score does not read\n", info.scoreFile.c_str());
      status = 1;
      continue;
    }
    for (Score::Layer layer : MusicStems::Layers(AudioEvents::scores[e])) {
      std::vector<float> samples = MusicStems::Render(e, layer);
      // The layer name is part of the path, so the layers of one score do not overwrite each
      // other.
      std::string path = out + "/" + name + "." + MusicStems::LayerName(layer) + ".wav", error;
      if (!WriteWav(path, samples, error)) {
        std::fprintf(stderr, "nestbox: %s\n", error.c_str());
        return 1;
      }
      // Measured on the floats before WriteWav clamps them, so a printed peak above 1 tells that
      // the file was clipped.
      float peak = 0;
      for (float x : samples) peak = std::max(peak, std::fabs(x));
      std::printf("%s: %.2f s, peak %.3f\n", path.c_str(), (double)samples.size() / 2 / Mixer::sampleRate, peak);
    }
  }
  for (const auto& n : names)
    if (!found.count(n)) {
      std::fprintf(stderr, "nestbox: no score named %s\n", n.c_str());
      status = 1;
    }
  AudioEvents::Shutdown();
  return status;
}

// A whole number in [low, high] with nothing after it; false for anything else (signs,
// spaces, overflow).
bool ParseCount(const std::string& text, long long low, long long high, long long& out) {
  // Eighteen digits at most keep v below 10^18, well inside a long long, so the loop cannot
  // overflow before the range is checked. Leading zeros count towards the eighteen. out is left
  // alone on failure.
  if (text.empty() || text.size() > 18) return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  out = v;
  return true;
}

// Proves every shipped puzzle's recorded solution shortest and prints (or writes) the
// stored proofs: one "name hash length positions" line per puzzle, in puzzle data order.
// Exit 1 when a recorded solution is not shortest or a puzzle is not solved.
int ProveAll(const Solver::Limits& limits, const std::string& outPath) {
  QuietLog();
  ScriptedRun::Begin("");
  SaveFile::writesEnabled = false;
  std::vector<std::string> puzzles;
  std::map<std::string, std::string> solutions;
  std::string text;
  // Splits text into rows of space-separated fields, dropping carriage returns and blank lines.
  // Each row it returns has at least one field, which the row[0] uses below rely on.
  auto lines = [](const std::string& t) {
    std::vector<std::vector<std::string>> rows;
    std::string line;
    // Running one step past the end closes a last line that has no newline.
    for (size_t i = 0; i <= t.size(); ++i) {
      if (i < t.size() && t[i] != '\n') {
        if (t[i] != '\r') line += t[i];
        continue;
      }
      std::vector<std::string> fields;
      std::string f;
      for (char c : line) {
        if (c == ' ') {
          if (!f.empty()) fields.push_back(f);
          f.clear();
        } else {
          f += c;
        }
      }
      if (!f.empty()) fields.push_back(f);
      if (!fields.empty()) rows.push_back(fields);
      line.clear();
    }
    return rows;
  };
  if (!Files::ReadResource("puzzle_data", text) ) {
    std::fprintf(stderr, "nestbox: cannot read the puzzle data\n");
    return 1;
  }
  for (const auto& row : lines(text)) puzzles.push_back(row[0]);
  if (!Files::ReadResource("solutions", text)) {
    std::fprintf(stderr, "nestbox: cannot read the recorded solutions\n");
    return 1;
  }
  // A row with a name but no moves is skipped, and its puzzle is later reported as having no
  // recorded solution. If a name appears twice, the later row wins.
  for (const auto& row : lines(text))
    if (row.size() >= 2) solutions[row[0]] = row[1];

  std::string out = "# name text_hash shortest_length positions (written by nestbox solve --prove-all)\n";
  bool ok = true;
  for (const auto& name : puzzles) {
    std::string level;
    // The raw text is read apart from opening the level because the proof line stores a hash of
    // it.
    if (!Files::ReadResource("levels/" + name, level)) {
      std::printf("%s: cannot read its level\n", name.c_str());
      ok = false;
      continue;
    }
    std::string error;
    if (!ScriptedRun::Open(name, error)) {
      std::printf("%s: %s\n", name.c_str(), error.c_str());
      ok = false;
      continue;
    }
    ScriptedRun::Settle();
    Solver::Result r = Solver::Solve(limits);
    auto it = solutions.find(name);
    // A puzzle that fails does not stop the rest; it clears ok, which decides about the output
    // file and the exit status.
    if (!r.solved) {
      std::printf("%s: unsolved: %s\n", name.c_str(), r.reason.c_str());
      ok = false;
      continue;
    }
    std::string line = name + " " + Solver::TextHash(level) + " " + std::to_string(r.solution.size()) + " " +
                       std::to_string(r.statesSeen);
    // Only the lengths are compared, so a recorded solution with other moves but the same length
    // passes.
    if (it == solutions.end()) {
      std::printf("%s: no recorded solution; a shortest one is %s\n", name.c_str(), r.solution.c_str());
      ok = false;
    } else if (it->second.size() != r.solution.size()) {
      std::printf("%s: recorded solution has %zu moves, a shortest one %zu: %s\n", name.c_str(), it->second.size(),
                  r.solution.size(), r.solution.c_str());
      ok = false;
    } else {
      std::printf("%s\n", line.c_str());
    }
    out += line + "\n";
    // Solving can take long; flushing shows each verdict as it is reached, even through a pipe.
    std::fflush(stdout);
  }
  // The proofs are stored all together or not at all: a single failed puzzle leaves the existing
  // file untouched.
  if (!outPath.empty() && ok && !Files::WriteTextAtomic(outPath, out)) {
    std::fprintf(stderr, "nestbox: cannot write %s\n", outPath.c_str());
    return 1;
  }
  if (!outPath.empty() && !ok) std::fprintf(stderr, "nestbox: %s left as it was\n", outPath.c_str());
  return ok ? 0 : 1;
}


// Replays SEQ on the solver's rules and prints what each move did, for the designers'
// tools: every room's cells, the blocks that move, the position after each move, and
// (with a budget) how many of the other moves from each position lose the puzzle.
//   room I W H ROW...        rows from the top: # wall, _ button, = player button, . floor
//   block I KIND SUB         a block that moves: p player, b box, w wall; SUB its room or -1
//   at K I:ROOM,X,Y,FLIP,PLAYER ...   after K moves (K = 0: the start)
//   alts K DEAD LIVE UNKNOWN          other first moves from the position after K moves
//   won 0|1
int Trace(const std::string& seq, const Solver::Limits& limits, bool alts) {
  for (size_t li = 0; li < World::levels.size(); ++li) {
    const Level* l = World::levels[li];
    std::string line = "room " + std::to_string(li) + " " + std::to_string(l->width) + " " + std::to_string(l->height);
    // y grows upwards in a level, so counting down prints the top row first.
    for (int y = l->height - 1; y >= 0; --y) {
      std::string row;
      for (int x = 0; x < l->width; ++x) {
        const Block* b = l->GetBlock(x, y);
        const Floor* f = l->GetFloor(x, y);
        char c = '.';
        // A block with no room of its own that is neither player nor possessable is drawn as a
        // wall. This comes first, so a wall hides a button in its cell, while a box or player
        // leaves the floor visible.
        if (b && !b->SubLevel && !b->IsPlayer && !b->Possessable) c = '#';
        else if (f && f->Type == Floor::FloorType::Button) c = '_';
        else if (f && f->Type == Floor::FloorType::PlayerButton) c = '=';
        row += c;
      }
      line += " " + row;
    }
    std::printf("%s\n", line.c_str());
  }
  // Gives the step for a direction letter: L is (-1, 0) and U is (0, 1). Any other character gives
  // (0, 0) and false, and the replay skips it.
  auto key = [](char k, int& dx, int& dy) {
    dx = k == 'L' ? -1 : k == 'R' ? 1 : 0;
    dy = k == 'U' ? 1 : k == 'D' ? -1 : 0;
    return dx || dy;
  };
  const Solver::State start = Solver::Capture();
  std::vector<Solver::State> states{start};
  std::string keys;
  for (char k : seq) {
    int dx, dy;
    if (!key(k, dx, dy)) continue;
    // The result is not looked at: a blocked move still adds a position and a key. That keeps
    // states one longer than keys, with states[k + 1] being what keys[k] led to.
    Solver::Step(dx, dy);
    states.push_back(Solver::Capture());
    keys += k;
  }
  // Read now, because trying the alternatives below moves the world away from the end of the
  // replay.
  const bool won = Solver::Won();
  // Blocks by their index: a position lists only the blocks that are part of it.
  std::map<int32_t, const Solver::BlockState*> first;
  // The map points into start.blocks, which stays valid because start is const and lives until the
  // function returns.
  for (const auto& b : start.blocks) first[b.index] = &b;
  // Collects the blocks worth listing: first those that differ from the start in some position or
  // were not part of the start.
  std::set<int32_t> moving;
  for (const auto& s : states)
    for (const auto& b : s.blocks) {
      auto it = first.find(b.index);
      if (it == first.end() || !(*it->second == b)) moving.insert(b.index);
    }
  // Blocks that could have moved but did not are added too: those with a room inside, players and
  // possessable ones.
  for (const auto& b : start.blocks) {
    const Block* blk = World::blocks[(size_t)b.index];
    if (blk->SubLevel || blk->IsPlayer || blk->Possessable) moving.insert(b.index);
  }
  for (int32_t i : moving) {
    const Block* blk = World::blocks[(size_t)i];
    auto it = first.find(i);
    // The kind is fixed by the start position. A block that becomes a player later keeps its b or
    // w, and the change shows in the PLAYER field of the at lines.
    char kind = it != first.end() && it->second->isPlayer ? 'p' : blk->SubLevel ? 'b' : 'w';
    std::printf("block %d %c %d\n", i, kind, blk->SubLevel ? blk->SubLevel->index : -1);
  }
  for (size_t k = 0; k < states.size(); ++k) {
    std::string line = "at " + std::to_string(k);
    for (const auto& b : states[k].blocks) {
      if (!moving.count(b.index)) continue;
      line += " " + std::to_string(b.index) + ":" + std::to_string(b.level) + "," + std::to_string(b.x) + "," +
              std::to_string(b.y) + "," + std::to_string((int)b.flipH) + "," + std::to_string((int)b.isPlayer);
    }
    std::printf("%s\n", line.c_str());
  }
  if (alts) {
    static const char dirs[4] = {'U', 'D', 'L', 'R'};
    // The last position is left out, since no move was played from it to compare with.
    for (size_t k = 0; k + 1 < states.size(); ++k) {
      int dead = 0, live = 0, unknown = 0;
      for (char d : dirs) {
        if (d == keys[k]) continue;
        int dx, dy;
        key(d, dx, dy);
        // The previous direction and its search may have changed the world, so each try starts
        // from the saved position again.
        Solver::Restore(states[k]);
        if (!Solver::Step(dx, dy)) continue;
        // A different key that ends in the same position as the played move is no real alternative
        // and is not counted; nor is a move that fails.
        if (Solver::Capture() == states[k + 1]) continue;
        // A move that wins at once is live without a search.
        if (Solver::Won()) { ++live; continue; }
        Solver::Search search;
        search.Begin(limits);
        // The search starts from the position after the alternative move. Only a finished search
        // without a solution counts as dead; one that stops undecided is counted as unknown.
        Solver::Status st = search.Advance(0, 0);
        if (st == Solver::Status::NoSolution) ++dead;
        else if (st == Solver::Status::Solved) ++live;
        else ++unknown;
      }
      std::printf("alts %zu %d %d %d\n", k, dead, live, unknown);
    }
  }
  Solver::Restore(start);
  std::printf("won %d\n", won ? 1 : 0);
  return won ? 0 : 1;
}

// Solves one level, traces a sequence on it, or hands over to ProveAll. Flags are gathered first
// and their combinations judged after the loop, so the order on the command line does not matter.
// The status is 0 for a solved level or a trace that ends in a win.
int Solve(const std::vector<std::string>& args) {
  std::string level, outPath;
  Solver::Limits limits;
  // The budget used when --max-states is absent.
  limits.maxPositions = 2000000;
  bool stats = false, proveAll = false, trace = false, alts = false;
  std::string traceSeq;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--max-states" && i + 1 < args.size()) {
      if (!ParseCount(args[++i], 1, 1000000000, limits.maxPositions))
        return Usage("--max-states needs a number from 1 to 1000000000");
    } else if (args[i] == "--max-memory" && i + 1 < args.size()) {
      long long mb = 0;
      if (!ParseCount(args[++i], 1, 65536, mb)) return Usage("--max-memory needs a number of megabytes from 1 to 65536");
      // Shifting by 20 turns megabytes into bytes: 512 becomes 536870912. The largest value,
      // 65536, becomes 68719476736, which is why mb is a long long.
      limits.maxBytes = mb << 20;
    } else if (args[i] == "--stats") {
      stats = true;
    } else if (args[i] == "--no-prune") {
      limits.prune = false;
    } else if (args[i] == "--no-infinity") {
      Movement::NoInfinity = true;  // a move that would go on through infinity fails
    } else if (args[i] == "--trace" && i + 1 < args.size()) {
      trace = true;
      traceSeq = args[++i];
    } else if (args[i] == "--alternatives") {
      alts = true;
    } else if (args[i] == "--threads" && i + 1 < args.size()) {
      long long n = 0;
      if (!ParseCount(args[++i], 0, 256, n)) return Usage("--threads needs a number from 0 (every core) to 256");
      limits.threads = (int)n;
    } else if (args[i] == "--prove-all") {
      proveAll = true;
    } else if (args[i] == "--out" && i + 1 < args.size()) {
      outPath = args[++i];
    } else if (level.empty() && args[i].rfind("--", 0) != 0) {
      level = args[i];
    } else {
      return Usage(("unknown argument: " + args[i]).c_str());
    }
  }
  if (proveAll) {
    if (!level.empty()) return Usage("--prove-all takes no LEVEL");
    if (Movement::NoInfinity) return Usage("--no-infinity does not go with --prove-all");
    return ProveAll(limits, outPath);
  }
  if (!outPath.empty()) return Usage("--out goes with --prove-all");
  if (level.empty()) return Usage("solve needs a LEVEL");
  QuietLog();
  ScriptedRun::Begin("");
  SaveFile::writesEnabled = false;
  std::string error;
  if (!ScriptedRun::Open(level, error)) {
    PrintOpenError(error);
    return 1;
  }
  // A level whose load failed is reported on stdout as unsolved, in the place where a solution
  // would stand, unlike LoadFailed, which writes to stderr.
  if (!World::levelLoadError.empty()) {
    std::printf("unsolved: %s\n", World::levelLoadError.c_str());
    return 1;
  }
  // Both Trace and the solver begin from the world as it stands, so it is brought to rest first.
  ScriptedRun::Settle();
  if (trace) return Trace(traceSeq, limits, alts);
  Solver::Result r = Solver::Solve(limits);
  if (r.solved) std::printf("%s\n", r.solution.c_str());
  else std::printf("unsolved: %s\n", r.reason.c_str());
  if (stats) std::printf("positions %lld seconds %.3f bytes %lld\n", r.statesSeen, r.seconds, r.bytes);
  return r.solved ? 0 : 1;
}

int Generate(const std::vector<std::string>& args);

// "1280x720" -> width and height; false when it is not two sizes the renderer can make.
bool ParseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find('x');
  // There must be text on both sides of the first x. A second x, as in 1280x720x2, lands in the
  // height and fails the digit test.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto number = [](const std::string& digits, int& out) {
    // At most five digits keep std::stoi within int range, so it cannot throw.
    if (digits.empty() || digits.size() > 5) return false;
    for (char c : digits)
      if (c < '0' || c > '9') return false;
    out = std::stoi(digits);
    return out >= 1 && out <= 8192;
  };
  return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}

// Candidate puzzles: one level text per candidate (its first line a comment with its
// scores and solution) and a solutions.txt of "name SEQ" lines, as data/solutions.txt.
int Generate(const std::vector<std::string>& args) {
  Generator::Options options;
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    long long n = 0;
    if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else if (args[i] == "--seed" && i + 1 < args.size()) {
      if (!ParseCount(args[++i], 0, 4294967295LL, n)) return Usage("--seed needs a number from 0 to 4294967295");
      options.seed = (uint32_t)n;
    } else if (args[i] == "--count" && i + 1 < args.size()) {
      if (!ParseCount(args[++i], 1, 1000, n)) return Usage("--count needs a number from 1 to 1000");
      options.count = (int)n;
    } else if (args[i] == "--size" && i + 1 < args.size()) {
      int w = 0, h = 0;
      // ParseSize accepts picture sizes up to 8192; a puzzle is held to 3 to 16 cells a side.
      if (!ParseSize(args[++i], w, h) || w < 3 || h < 3 || w > 16 || h > 16)
        return Usage("--size needs WxH with each from 3 to 16");
      options.width = w;
      options.height = h;
    } else if (args[i] == "--theme" && i + 1 < args.size()) {
      options.theme = args[++i];
      if (!Generator::KnownTheme(options.theme)) {
        std::string names;
        for (const auto& t : Generator::Themes()) names += " " + t;
        return Usage(("unknown theme " + options.theme + "; themes:" + names).c_str());
      }
    } else {
      return Usage(("unknown argument: " + args[i]).c_str());
    }
  }
  if (out.empty()) return Usage("generate needs --out DIR");
  if (!out.empty() && out.back() != '/') out += '/';
  if (!Files::MakeDirectories(out) || !Files::IsDirectory(out)) {
    std::fprintf(stderr, "nestbox: cannot make folder %s\n", out.c_str());
    return 1;
  }
  QuietLog();
  ScriptedRun::Begin("");
  SaveFile::writesEnabled = false;
  std::string solutions;
  bool ok = true;
  // The callback writes a puzzle and prints its scores as Run hands it over, so finds appear
  // during a long search. The solution lines are gathered and written in one go at the end.
  auto kept = Generator::Run(options, [&](const Generator::Candidate& c) {
    std::string path = out + c.name + ".txt";
    if (!Files::WriteTextAtomic(path, c.text)) {
      std::fprintf(stderr, "nestbox: cannot write %s\n", path.c_str());
      // A failed write does not stop the search; it makes the final status 1.
      ok = false;
    }
    solutions += c.name + " " + c.solution + "\n";
    std::printf("%s length %d pushes %d positions %lld dead_first_moves %d walls %d boxes %d\n", path.c_str(),
                c.length, c.pushes, c.positions, c.deadFirstMoves, c.walls, c.boxes);
    std::fflush(stdout);
  });
  if (!Files::WriteTextAtomic(out + "solutions.txt", solutions)) ok = false;
  // Finding too few candidates is a failure for the caller, but the ones already written stay in
  // the folder.
  if ((int)kept.size() < options.count) {
    std::fprintf(stderr, "nestbox: only %d of %d candidates found\n", (int)kept.size(), options.count);
    return 1;
  }
  return ok ? 0 : 1;
}

// "0.25" -> seconds, from 0 to 60.
bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // Negative values and NaN both fail out >= 0. Screenshot depends on this, because a negative
  // time is its own mark for no --after given.
  return end && *end == 0 && out >= 0 && out <= 60;
}

// Draws the current state without moving the game on. Screenshot pairs it with ScriptedRun::Frame,
// which moves the game on.
void Repaint() {
  Platform::BeginFrame();
  World::OnRepaint();
  Platform::EndFrame();
}

// Renders a level offscreen and saves the picture, either at rest after all moves or a chosen time
// after the last press. With --edit the editor is shown, and LEVEL may then be left out.
int Screenshot(const std::vector<std::string>& args) {
  std::string level, out, moves, userDir;
  int width = 1280, height = 720;
  double after = -1;  // seconds after the last press; negative: once everything has settled
  bool edit = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--edit") edit = true;
    else if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
    else if (args[i] == "--moves" && i + 1 < args.size()) moves += args[++i];
    else if (args[i] == "--user-dir" && i + 1 < args.size()) userDir = args[++i];
    else if (args[i] == "--size" && i + 1 < args.size()) {
      if (!ParseSize(args[++i], width, height)) return Usage(("bad --size (use WxH, 1 to 8192): " + args[i]).c_str());
    } else if (args[i] == "--after" && i + 1 < args.size()) {
      if (!ParseSeconds(args[++i], after)) return Usage(("bad --after (use seconds, 0 to 60): " + args[i]).c_str());
    } else if (level.empty() && args[i].rfind("--", 0) != 0) level = args[i];
    else return Usage(("unknown argument: " + args[i]).c_str());
  }
  if (level.empty() && !edit) return Usage("screenshot needs a LEVEL");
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
  // Saves stay off here even when a user folder is given, unlike in Run.
  SaveFile::writesEnabled = false;
  int status = 0;
  // The picture as a player sees it once the start-up fade is over.
  auto waitForFade = [] {
    // The cap of 600 frames, ten seconds at 60 a second, ends the wait even if the fade does not
    // finish.
    for (int i = 0; i < 600 && World::PostInitializingT < World::initFadeLength; ++i) ScriptedRun::Frame();
  };
  bool opened = true;
  if (edit) Editor::Open(level);  // a missing file is a new level
  else opened = ScriptedRun::Open(level, error);
  if (!opened) {
    PrintOpenError(error);
    status = 1;
  } else if (LoadFailed()) {
    status = 1;
  } else if (after < 0) {
    ScriptedRun::Settle();
    if (!ScriptedRun::Play(moves, error)) {
      std::fprintf(stderr, ScriptedRun::playCut ? "nestbox: warning: %s\n" : "nestbox: %s\n", error.c_str());
      status = ScriptedRun::playCut ? 1 : 2;
    }
    waitForFade();
    Repaint();
    Draw::SettleVoidUnderText();  // as a player watching the settled picture would see it
    Repaint();
  } else {
    // Mid-animation: the fade is over before the last press, and every frame from then on
    // is painted as in play, since camera glides start from the pose last drawn.
    ScriptedRun::Settle();
    waitForFade();
    int holdFrames = 1;
    // Splits the moves at the last press: what comes before it is played normally, and the press
    // itself is made by hand below so that its frames can be painted one by one.
    size_t last = ScriptedRun::LastPress(moves, holdFrames);
    bool press = last != std::string::npos;
    // Rounds up to whole frames: with frames of 1/60 s, 0.25 s is 15. Taking 0.001 off first keeps
    // a rounding error such as 15.0000001 from becoming 16.
    int frames = (int)std::ceil(after / ScriptedRun::frameTime - 1e-3);
    if (!ScriptedRun::Play(press ? moves.substr(0, last) : moves, error)) {
      std::fprintf(stderr, ScriptedRun::playCut ? "nestbox: warning: %s\n" : "nestbox: %s\n", error.c_str());
      status = ScriptedRun::playCut ? 1 : 2;
    } else {
      Repaint();
      if (press) {
        // The press frame itself is the first frame after the press.
        // Held presses are painted frame by frame as well.
        if (!ScriptedRun::SetInput(moves[last], true, error)) {
          std::fprintf(stderr, "nestbox: %s\n", error.c_str());
          status = 2;
        }
        // Frames during which the key is held count towards the requested time: of 15 frames, a
        // hold of 1 leaves 14 for the loop below. The hold is played in full even when it is
        // longer, and then frames drops to zero or below and that loop does nothing.
        for (int k = 0; status == 0 && k < holdFrames; ++k) {
          ScriptedRun::Frame();
          Repaint();
          frames -= 1;
        }
        ScriptedRun::SetInput(moves[last], false, error);
      }
      for (int i = 0; status == 0 && i < frames; ++i) {
        ScriptedRun::Frame();
        Repaint();
      }
    }
  }
  // A run that was cut short or rejected has a nonzero status and leaves no picture, so a file
  // that is written shows the state asked for.
  if (status == 0) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // The pixels have to be fetched before Platform::Shutdown below.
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
  // Done before any command is chosen, since the commands read levels and other resources from the
  // data folder.
  Files::LocateDataDir(argc > 0 ? argv[0] : nullptr);
  ScriptedRun::claimUserFolder = true;  // a tool given a user folder keeps it as the game does
  std::vector<std::string> args(argv + 1, argv + argc);
  // No words at all, or a flag in first place, means the game itself, so a user folder can be
  // given without a command.
  if (args.empty() || args[0].rfind("--", 0) == 0) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) return Usage(nullptr);
    return Play(args);
  }
  std::string cmd = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (cmd == "check") return Check(rest);
  if (cmd == "edit") return Edit(rest);
  if (cmd == "run") return Run(rest);
  if (cmd == "solve") return Solve(rest);
  if (cmd == "generate") return Generate(rest);
  if (cmd == "screenshot") return Screenshot(rest);
  if (cmd == "render-audio") return RenderAudio(rest);
  if (cmd == "render-stems") return RenderStems(rest);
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
