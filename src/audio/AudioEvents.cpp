/*
 * Keeps the frame thread's view of all sound and turns each change into a command for the mixer. A
 * fixed table gives every event its number; a map holds the live instances by handle. Init fills
 * the scores first and starts the mixer last, because the mixer reads the scores from its own
 * thread without a lock. An instance is created, given its parameters, started, and later stopped
 * or released: values set before the start travel inside the start command, later ones as commands
 * of their own. Without a running mixer the bookkeeping and the recording still work.
 */
#include "audio/AudioEvents.h"

#include <unordered_map>

#include "audio/Mixer.h"
#include "core/Log.h"
#include "platform/Files.h"
#include "platform/Platform.h"

AudioEvents::Output AudioEvents::output = AudioEvents::Output::None;
bool AudioEvents::record = false;
int AudioEvents::frame = 0;
std::vector<AudioEvents::Started> AudioEvents::started;
std::vector<Score> AudioEvents::scores;
std::vector<bool> AudioEvents::scoreLoaded;

namespace {

using Kind = AudioEvents::Kind;
using EventInfo = AudioEvents::EventInfo;

// The music comes first, so a music event's index is its index in the score list.
const char* const kMusic[] = {
    "Area_00_Intro", "Area_01_Enter",     "Area_02_Empty",   "Area_03_Eat",          "Area_04_Reference",
    "Area_05_Center", "Area_06_Clone",    "Area_07_Transfer", "Area_08_Open",        "Area_09_Flip",
    "Area_10_Cycle", "Area_11_Swap",      "Area_12_Player",  "Area_13_Possess",      "Area_14_Wall",
    "Area_15_InfiniteExit", "Area_16_InfiniteEnter", "Area_17_MultiInfinite", "Area_18_Reception",
    "Area_19_Appendix", "Pause", "Credits"};

// An event's position in this list is its number everywhere, so the music must stay in front. The
// order of the parameter names matters as much: the mixer reads them by position, so for Enter
// p[0] is Length, p[1] DepthChange and p[2] InfinityEnter.
std::vector<EventInfo> BuildTable() {
  std::vector<EventInfo> t;
  for (const char* name : kMusic) {
    EventInfo e;
    e.path = std::string("event:/Music/") + name;
    e.kind = Kind::Music;
    e.scoreFile = std::string("music/") + name + ".txt";
    std::string n = name;
    if (n != "Pause" && n != "Credits") e.params = {"InPuzzle", "PlayerOutside", "Paused", "ChallengePuzzle", "InTheVoid"};
    // Title lands at index 5, which fills the last of the maxParams (6) places of an instance.
    if (n == "Area_00_Intro") e.params.push_back("Title");
    // The hub is the usual place a piece starts: the fuller arrangement comes in on demand.
    e.defaults.assign(e.params.size(), 0.0f);
    t.push_back(e);
  }
  struct Fx {
    const char* name;
    std::vector<std::string> params;
  };
  const Fx effects[] = {
      {"Move", {"Push"}},
      {"Bump", {}},
      {"Enter", {"Length", "DepthChange", "InfinityEnter"}},
      {"Possess", {"Possess"}},
      {"Undo", {"Push"}},
      {"Redo", {"Push"}},
      {"Restart", {}},
      {"BoxOnTarget", {}},
      {"BoxOffTarget", {}},
      {"Win", {"Length"}},
      {"HopIntoPuzzle", {}},
      {"HopOutOfPuzzle", {}},
      {"Landing", {"DepthChange"}},
      {"ChallengeOneShot", {}},
      {"SpecialOneShot", {}},
      {"MenuOpen", {}},
      {"MenuUp", {}},
      {"MenuDown", {}},
      {"MenuSelect", {}},
      {"MenuVolumeSlider", {}},
      {"MenuMusicVolumeSlider", {}},
      {"MenuClose", {}},
      {"HubWallPop", {}},
      {"CelebrationPop", {"PopT"}},
      {"CelebrationBigPop", {}},
  };
  for (const Fx& fx : effects) {
    EventInfo e;
    e.path = std::string("event:/SFX/") + fx.name;
    e.kind = Kind::Effect;
    e.params = fx.params;
    e.defaults.assign(e.params.size(), 0.0f);
    t.push_back(e);
  }
  EventInfo pause;
  pause.path = "snapshot:/Pause";
  pause.kind = Kind::Snapshot;
  pause.params = {"Paused"};
  pause.defaults = {0.0f};
  t.push_back(pause);
  EventInfo reverse;
  reverse.path = "snapshot:/Reverse";
  reverse.kind = Kind::Snapshot;
  t.push_back(reverse);
  return t;
}

// Built on first use, so lookups work before Init. It does not change afterwards, which lets the
// mixer keep pointers to its paths and read it from another thread.
const std::vector<EventInfo>& Table() {
  static const std::vector<EventInfo> table = BuildTable();
  return table;
}

// The position is the bus number, and the mixer uses the same one: 0 scales the music, 1 the
// effects.
const char* const kBuses[] = {"bus:/MusicSettingsMenu", "bus:/SFXSettingsMenu"};
float busVolume[2] = {1.0f, 1.0f};
float reverseValue = 0;

// What the frame thread knows of one instance. The mixer reports nothing back, so the flags tell
// what was asked for, not what can still be heard.
struct Instance {
  int event = -1;
  float params[AudioEvents::maxParams] = {};
  bool started = false, stopped = false, released = false;
};
std::unordered_map<uint32_t, Instance> instances;
uint32_t nextInstance = 1;
bool initialized = false;
bool warnedFull = false;

// Without a running mixer the command is dropped quietly, the normal case for Output::None. A full
// queue is reported once, so a jam cannot flood the log.
void Send(const AudioCommand& c) {
  if (!Mixer::Running()) return;
  if (!Mixer::Push(c) && !warnedFull) {
    warnedFull = true;
    Log::Warning("audio: the mixer's command queue is full; sounds are dropped");
  }
}

}  // namespace

void AudioEvents::ClearRecord() {
  started.clear();
  frame = 0;
}

void AudioEvents::Init() {
  if (initialized) return;
  initialized = true;
  const auto& table = Table();
  // Sized for the whole table, not just the music, so that an event number can index both lists
  // directly.
  scores.assign(table.size(), Score{});
  scoreLoaded.assign(table.size(), false);
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].kind != Kind::Music) continue;
    std::string text, error;
    if (!Files::ReadResource(table[i].scoreFile, text)) {
      Log::Error("audio: " + table[i].scoreFile + ": cannot read the score; \"" + table[i].path + "\" stays silent");
      // A missing file costs just this piece: scoreLoaded stays false and the mixer starts it
      // without a score.
      continue;
    }
    LoadScore((int)i, text);
  }
  if (output == Output::Device) {
    std::string message;
    if (Platform::OpenAudio(&Mixer::Render, message)) {
      // The second flag loads the instruments on another thread, so the game need not wait for the
      // soundfont. Until Start has run, Render writes silence.
      Mixer::Start(true, true);
      Log::Info("audio: " + message);
    } else {
      // A warning, so the player's terminal hears why the game is silent.
      Log::Warning("audio: no sound device (" + message + "); the game plays on silently");
    }
  } else if (output == Output::Offline) {
    // Loads the instruments before returning, so an offline mix has them from its first sample and
    // does not depend on loading time.
    Mixer::Start(true, false);
  }
  Poll();
}

static bool instrumentsLogged = false;

// Settled means that the search has ended, Ready that it succeeded. Both are needed to tell "still
// loading" from "not found" and to log the outcome once.
void AudioEvents::Poll() {
  if (instrumentsLogged || !Mixer::Running() || !Mixer::InstrumentsSettled()) return;
  instrumentsLogged = true;
  if (Mixer::InstrumentsReady())
    Log::Info("audio: instruments from " + Mixer::SoundFontPath());
  else
    Log::Warning("audio: no General MIDI soundfont found (looked for /usr/share/sounds/sf2/FluidR3_GM.sf2 from the "
                 "fluid-soundfont-gm package); the music is silent, the sound effects still play");
}

bool AudioEvents::LoadScore(int event, const std::string& text) {
  const auto& table = Table();
  // Refused while the mixer runs, because its slots hold pointers into scores and read them on
  // another thread.
  if (event < 0 || event >= (int)table.size() || table[event].kind != Kind::Music || Mixer::Running()) return false;
  std::string error;
  scoreLoaded[event] = false;
  if (!Score::Parse(text, table[event].scoreFile, scores[event], error)) {
    Log::Error("audio: " + error + "; \"" + table[event].path + "\" stays silent");
    // Drops whatever the parser may have filled in before it failed.
    scores[event] = Score{};
    return false;
  }
  scoreLoaded[event] = true;
  return true;
}

void AudioEvents::Shutdown() {
  // The device closes first, because Mixer::Stop deletes the synthesizers that the callback
  // renders with.
  if (output == Output::Device && Mixer::Running()) Platform::CloseAudio();
  Mixer::Stop();
  instrumentsLogged = false;
}

int AudioEvents::GetEvent(const std::string& path) {
  const auto& table = Table();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].path == path) return (int)i;
  return -1;
}

// Has no range check: the number must lie between 0 and EventCount() - 1.
const AudioEvents::EventInfo& AudioEvents::Info(int event) { return Table()[event]; }
int AudioEvents::EventCount() { return (int)Table().size(); }

// The -1 for an unknown name can go straight into SetParameter, which ignores it.
int AudioEvents::ParameterIndex(int event, const std::string& name) {
  if (event < 0 || event >= EventCount()) return -1;
  const auto& params = Table()[event].params;
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i] == name) return (int)i;
  return -1;
}

uint32_t AudioEvents::CreateInstance(int event) {
  if (event < 0 || event >= EventCount()) return 0;
  uint32_t id = nextInstance++;
  // When the counter wraps, 0 is skipped because it is the empty handle.
  if (nextInstance == 0) nextInstance = 1;
  Instance inst;
  inst.event = event;
  const auto& defaults = Table()[event].defaults;
  for (size_t i = 0; i < defaults.size() && i < (size_t)maxParams; ++i) inst.params[i] = defaults[i];
  instances[id] = inst;
  return id;
}

void AudioEvents::Start(uint32_t instance) {
  auto it = instances.find(instance);
  if (it == instances.end() || it->second.started) return;
  Instance& inst = it->second;
  inst.started = true;
  const EventInfo& info = Table()[inst.event];
  if (record) {
    Started s{frame, info.path, {}};
    for (size_t i = 0; i < info.params.size(); ++i) s.params.push_back({info.params[i], inst.params[i]});
    // The cap keeps a long recorded run from growing without limit.
    if (started.size() < 200000) started.push_back(std::move(s));
  }
  Platform::SoundEvent(info.path, 1.0f, 1.0f);
  AudioCommand c;
  c.op = AudioCommand::Op::Start;
  c.event = (int16_t)inst.event;
  c.instance = instance;
  // All six values go along, whatever the event declares; the places it does not use are 0.
  for (int i = 0; i < maxParams; ++i) c.params[i] = inst.params[i];
  Send(c);
}

void AudioEvents::Stop(uint32_t instance, bool fadeOut) {
  auto it = instances.find(instance);
  if (it == instances.end() || it->second.stopped) return;
  it->second.stopped = true;
  AudioCommand c;
  c.op = AudioCommand::Op::Stop;
  c.event = (int16_t)it->second.event;
  c.instance = instance;
  // Seconds for a music fade; even the quick stop ramps for 20 ms instead of cutting. Effects
  // ignore the value and use their own short fade.
  c.value = fadeOut ? 1.5f : 0.02f;
  Send(c);
  // Released earlier while still playing, so nobody holds the handle any more and this stop was
  // its last use.
  if (it->second.released) instances.erase(it);
}

void AudioEvents::Release(uint32_t instance) {
  auto it = instances.find(instance);
  if (it == instances.end()) return;
  it->second.released = true;
  // The frame side forgets a released instance once it no longer plays; a one-shot plays
  // its sound to the end in the mixer and frees itself there.
  const EventInfo& info = Table()[it->second.event];
  // Music that still plays stays in the map so that Stop can find it. A started effect goes at
  // once, so its parameters must be set before the release.
  if (it->second.stopped || !it->second.started || info.kind == Kind::Effect) instances.erase(it);
}

void AudioEvents::SetParameter(uint32_t instance, int param, float value) {
  if (param < 0 || param >= maxParams) return;
  auto it = instances.find(instance);
  if (it == instances.end()) return;
  if ((size_t)param >= Table()[it->second.event].params.size()) return;
  // Unchanged values send nothing, so a caller may set a parameter each frame without filling the
  // queue.
  if (it->second.params[param] == value) return;
  it->second.params[param] = value;
  // Before the start the value is just stored; Start sends it along.
  if (!it->second.started) return;
  AudioCommand c;
  c.op = AudioCommand::Op::SetParam;
  c.event = (int16_t)it->second.event;
  c.instance = instance;
  c.index = (int16_t)param;
  c.value = value;
  Send(c);
}

float AudioEvents::GetParameter(uint32_t instance, int param) {
  auto it = instances.find(instance);
  if (it == instances.end() || param < 0 || param >= maxParams) return 0;
  return it->second.params[param];
}

bool AudioEvents::IsPlaying(uint32_t instance) {
  auto it = instances.find(instance);
  return it != instances.end() && it->second.started && !it->second.stopped;
}

int AudioEvents::LiveInstances() { return (int)instances.size(); }

// Reverse is the one global there is, other names are ignored. The mixer lets it act while the
// Reverse snapshot plays.
void AudioEvents::SetGlobalParameter(const std::string& name, float value) {
  if (name != "Reverse" || reverseValue == value) return;
  reverseValue = value;
  AudioCommand c;
  c.op = AudioCommand::Op::SetGlobal;
  c.index = 0;
  c.value = value;
  Send(c);
}

float AudioEvents::GlobalParameter(const std::string& name) { return name == "Reverse" ? reverseValue : 0.0f; }

int AudioEvents::GetBus(const std::string& path) {
  for (int i = 0; i < 2; ++i)
    if (path == kBuses[i]) return i;
  return -1;
}

void AudioEvents::SetBusVolume(int bus, float volume) {
  if (bus < 0 || bus > 1 || busVolume[bus] == volume) return;
  busVolume[bus] = volume;
  AudioCommand c;
  c.op = AudioCommand::Op::SetBus;
  c.index = (int16_t)bus;
  c.value = volume;
  Send(c);
}

float AudioEvents::BusVolume(int bus) { return bus >= 0 && bus <= 1 ? busVolume[bus] : 0.0f; }
