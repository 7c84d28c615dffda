/*
 * Picks the background music on each update and fires one-shot sounds for moves, menus and puzzle
 * events. Init resolves event paths and parameter names to integers once, and later code works
 * from those cached values. Update then derives the wanted pause, credits and area music from the
 * game state, compares it with what is playing, and starts or stops instances only on a
 * difference. The Play functions and the move sounds go through OneShot, which stays silent until
 * Init has finished. Playing handles and cached indices are static members, so there is one shared
 * audio state.
 */
#include "audio/AudioDirector.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "audio/AudioEvents.h"
#include "core/Log.h"
#include "core/World.h"
#include "extras/Break.h"
#include "hub/Hub.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "turns/UndoManager.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

// Position is the music index: AreaNameToMusicIndex, areaParams and the numbers Update picks all
// count into this list, and Init treats entry 0 specially. Inserting or reordering entries means
// renumbering the map below.
std::vector<std::string> AudioDirector::AreaRefs = {
    "event:/Music/Area_00_Intro",        "event:/Music/Area_01_Enter",         "event:/Music/Area_02_Empty",
    "event:/Music/Area_03_Eat",          "event:/Music/Area_04_Reference",     "event:/Music/Area_05_Center",
    "event:/Music/Area_06_Clone",        "event:/Music/Area_07_Transfer",      "event:/Music/Area_08_Open",
    "event:/Music/Area_09_Flip",         "event:/Music/Area_10_Cycle",         "event:/Music/Area_11_Swap",
    "event:/Music/Area_12_Player",       "event:/Music/Area_13_Possess",       "event:/Music/Area_14_Wall",
    "event:/Music/Area_15_InfiniteExit", "event:/Music/Area_16_InfiniteEnter", "event:/Music/Area_17_MultiInfinite",
    "event:/Music/Area_18_Reception",    "event:/Music/Area_19_Appendix",      "event:/Music/Pause",
    "event:/Music/Credits"};

// Several area names may share a track: Area_Gallery and Area_Index both give 18, so going from
// one to the other keeps the same music running.
const std::map<std::string, int> AudioDirector::AreaNameToMusicIndex = {
    {"Area_Intro", 0},          {"Area_Enter", 1},        {"_Area_Tips", 1},          {"Area_Empty", 2},
    {"Area_Eat", 3},            {"Area_Reference", 4},    {"_Demo_End", 4},           {"Area_Center", 5},
    {"Area_Clone", 6},          {"Area_Transfer", 7},     {"Area_Open", 8},           {"Area_Flip", 9},
    {"Area_Cycle", 10},         {"Area_Swap", 11},        {"Area_Player", 12},        {"Area_Possess", 13},
    {"Area_Wall", 14},          {"Area_InfiniteExit", 15}, {"Area_InfiniteEnter", 16}, {"Area_MultiInfinite", 17},
    {"Area_Reception", 18},     {"Area_Index", 18},       {"Area_Gallery", 18},       {"Area_Challenge", 18},
    {"_Area_100Percent", 18},   {"Area_Appendix", 19},    {"Area_Priority", 19},      {"Area_Extrude", 19},
    {"Area_Push", 19},          {"Menu_Paused", 20},      {"Menu_Credits", 21},
};

// The text of this and CreditsRef must equal their entries in AreaRefs, because Init recognises
// those two by comparing strings.
const char* AudioDirector::PauseRef = "event:/Music/Pause";
const char* AudioDirector::CreditsRef = "event:/Music/Credits";
const char* AudioDirector::MoveRef = "event:/SFX/Move";
const char* AudioDirector::BumpRef = "event:/SFX/Bump";
const char* AudioDirector::EnterRef = "event:/SFX/Enter";
const char* AudioDirector::PossessRef = "event:/SFX/Possess";
const char* AudioDirector::UndoRef = "event:/SFX/Undo";
const char* AudioDirector::RedoRef = "event:/SFX/Redo";
const char* AudioDirector::RestartRef = "event:/SFX/Restart";
const char* AudioDirector::BoxOnTargetRef = "event:/SFX/BoxOnTarget";
const char* AudioDirector::BoxOffTargetRef = "event:/SFX/BoxOffTarget";
const char* AudioDirector::WinRef = "event:/SFX/Win";
const char* AudioDirector::HopIntoPuzzleRef = "event:/SFX/HopIntoPuzzle";
const char* AudioDirector::HopOutOfPuzzleRef = "event:/SFX/HopOutOfPuzzle";
const char* AudioDirector::LandingRef = "event:/SFX/Landing";
const char* AudioDirector::ChallengeOneShotRef = "event:/SFX/ChallengeOneShot";
const char* AudioDirector::SpecialOneShotRef = "event:/SFX/SpecialOneShot";
const char* AudioDirector::MenuOpenRef = "event:/SFX/MenuOpen";
const char* AudioDirector::MenuUpRef = "event:/SFX/MenuUp";
const char* AudioDirector::MenuDownRef = "event:/SFX/MenuDown";
const char* AudioDirector::MenuSelectRef = "event:/SFX/MenuSelect";
const char* AudioDirector::MenuVolumeSliderRef = "event:/SFX/MenuVolumeSlider";
const char* AudioDirector::MenuMusicVolumeSliderRef = "event:/SFX/MenuMusicVolumeSlider";
const char* AudioDirector::MenuCloseRef = "event:/SFX/MenuClose";
const char* AudioDirector::HubWallPopRef = "event:/SFX/HubWallPop";
const char* AudioDirector::CelebrationPopRef = "event:/SFX/CelebrationPop";
const char* AudioDirector::CelebrationBigPopRef = "event:/SFX/CelebrationBigPop";
const char* AudioDirector::PauseSnapshotRef = "snapshot:/Pause";
const char* AudioDirector::ReverseSnapshotRef = "snapshot:/Reverse";
const char* AudioDirector::MusicBus = "bus:/MusicSettingsMenu";
const char* AudioDirector::SFXBus = "bus:/SFXSettingsMenu";

// Holds only the paths whose event was found; a path that is absent reads as -1 through EventOf.
std::map<std::string, int> AudioDirector::stringToGUID;
// Runs parallel to AreaRefs, one entry per track. The pause and credits entries keep their
// defaults.
std::vector<AudioDirector::AreaParams> AudioDirector::areaParams;
// Parameter indices filled by Init; -1 means not looked up yet or not found.
int AudioDirector::Area0Title = -1, AudioDirector::MovePush = -1, AudioDirector::UndoPush = -1,
    AudioDirector::RedoPush = -1, AudioDirector::EnterLength = -1, AudioDirector::EnterDepthChange = -1,
    AudioDirector::EnterInf = -1, AudioDirector::PossessNum = -1, AudioDirector::WinLength = -1,
    AudioDirector::CelebrationPopT = -1, AudioDirector::LandingDepthChange = -1, AudioDirector::PauseSnapshotPaused = -1;
// Index into AreaRefs of the playing track, negative for none. The Area handle belongs to this
// index, so the two must change together.
int AudioDirector::currentArea = -1;
uint32_t AudioDirector::Area = 0;
// Last update's decision about the pause music. Comparing it with the new one shows when to start
// or stop the Pause instance; the credits flag works the same way.
bool AudioDirector::pause = false;
uint32_t AudioDirector::Pause = 0;
bool AudioDirector::credits = false;
uint32_t AudioDirector::Credits = 0;
uint32_t AudioDirector::Win = 0;
uint32_t AudioDirector::PauseSnapshot = 0, AudioDirector::ReverseSnapshot = 0;
int AudioDirector::Music = -1, AudioDirector::SFX = -1;
// When off, Init does nothing, so initialized stays false and the one-shots are silent as well.
bool AudioDirector::DoAudioLogic = true;
bool AudioDirector::initialized = false;

namespace {

// The starting value matches no name in AreaNameToMusicIndex, so the first unknown area still gets
// its warning.
std::string warnedArea = "\x01";  // the recent area last warned about, so a frame loop warns once

// Uses find because operator[] would insert a missing path with value 0, which would then pass for
// a real event index.
int EventOf(const std::string& path) {
  auto it = AudioDirector::stringToGUID.find(path);
  return it == AudioDirector::stringToGUID.end() ? -1 : it->second;
}

// A parameter's identifier from an event's description, with the warnings of a missing one.
int LookupParam(const std::string& path, const std::string& name) {
  // Needs stringToGUID to be filled already. A missing area track is reported once by Init's path
  // loop and again for each parameter asked of it.
  int event = EventOf(path);
  if (event < 0) {
    Log::Warning("\"" + path + "\" gave an invalid event description");
    return -1;
  }
  int id = AudioEvents::ParameterIndex(event, name);
  if (id < 0) Log::Warning(path + " param \"" + name + "\" not found");
  return id;
}

void OneShot(const char* path, std::initializer_list<std::pair<int, float>> params = {}) {
  if (!AudioDirector::initialized) return;
  uint32_t inst = AudioEvents::CreateInstance(EventOf(path));
  // Parameters go in before Start so that the sound begins with them already set.
  for (const auto& p : params) AudioEvents::SetParameter(inst, p.first, p.second);
  AudioEvents::Start(inst);
  // The handle is lost when this function returns, so this is the only place where the instance
  // can be released.
  AudioEvents::Release(inst);
}

// The caller owns the returned handle and has to keep it for StopAndRelease.
uint32_t StartInstance(const std::string& path) {
  uint32_t inst = AudioEvents::CreateInstance(EventOf(path));
  AudioEvents::Start(inst);
  return inst;
}

// Takes the handle by reference to zero it, since Reset reads a nonzero handle as something still
// to be stopped.
void StopAndRelease(uint32_t& inst) {
  AudioEvents::Stop(inst, true);
  AudioEvents::Release(inst);
  inst = 0;
}

}  // namespace

int AudioDirector::MusicIndexForArea(const std::string& areaName) {
  auto it = AreaNameToMusicIndex.find(areaName);
  return it == AreaNameToMusicIndex.end() ? -1 : it->second;
}

// The order matters: the event system comes up first, then the path map, then the parameters that
// are looked up through that map. A second call returns at once.
void AudioDirector::Init() {
  if (!DoAudioLogic || initialized) return;
  AudioEvents::Init();
  // 2. Every event path to its event.
  std::vector<std::string> paths = AreaRefs;
  for (const char* p : {MoveRef, BumpRef, EnterRef, PossessRef, UndoRef, RedoRef, RestartRef, BoxOnTargetRef,
                        BoxOffTargetRef, WinRef, HopIntoPuzzleRef, HopOutOfPuzzleRef, LandingRef, ChallengeOneShotRef,
                        SpecialOneShotRef, MenuOpenRef, MenuUpRef, MenuDownRef, MenuSelectRef, MenuVolumeSliderRef,
                        MenuMusicVolumeSliderRef, MenuCloseRef, HubWallPopRef, CelebrationPopRef,
                        CelebrationBigPopRef, PauseSnapshotRef, ReverseSnapshotRef})
    paths.push_back(p);
  stringToGUID.clear();
  for (const auto& path : paths) {
    int event = AudioEvents::GetEvent(path);
    if (event < 0) Log::Warning("audio: no event \"" + path + "\"");
    else stringToGUID[path] = event;
  }
  // 3. The parameters of every piece of area music.
  areaParams.assign(AreaRefs.size(), AreaParams{});
  for (size_t i = 0; i < AreaRefs.size(); ++i) {
    const std::string& path = AreaRefs[i];
    // These two tracks have none of the area parameters, so looking them up would only log
    // warnings.
    if (path == PauseRef || path == CreditsRef) continue;
    AreaParams& a = areaParams[i];
    a.InPuzzle = LookupParam(path, "InPuzzle");
    a.PlayerOutside = LookupParam(path, "PlayerOutside");
    a.Paused = LookupParam(path, "Paused");
    a.ChallengePuzzle = LookupParam(path, "ChallengePuzzle");
    a.InTheVoid = LookupParam(path, "InTheVoid");
    // Only track 0 is asked for Title, and Update sets it only while that track plays.
    if (i == 0) Area0Title = LookupParam(path, "Title");
  }
  // 4. The other parameters.
  MovePush = LookupParam(MoveRef, "Push");
  UndoPush = LookupParam(UndoRef, "Push");
  RedoPush = LookupParam(RedoRef, "Push");
  EnterLength = LookupParam(EnterRef, "Length");
  EnterDepthChange = LookupParam(EnterRef, "DepthChange");
  EnterInf = LookupParam(EnterRef, "InfinityEnter");
  PossessNum = LookupParam(PossessRef, "Possess");
  WinLength = LookupParam(WinRef, "Length");
  CelebrationPopT = LookupParam(CelebrationPopRef, "PopT");
  LandingDepthChange = LookupParam(LandingRef, "DepthChange");
  // 5. The snapshots run for the whole program.
  PauseSnapshot = StartInstance(PauseSnapshotRef);
  // The snapshot keeps running, and Update switches its effect through this parameter instead of
  // starting and stopping it.
  PauseSnapshotPaused = LookupParam(PauseSnapshotRef, "Paused");
  ReverseSnapshot = StartInstance(ReverseSnapshotRef);
  // 6. The buses.
  Music = AudioEvents::GetBus(MusicBus);
  SFX = AudioEvents::GetBus(SFXBus);
  // Set last, because OneShot and Update take it to mean that the indices above are ready.
  initialized = true;
}

// Stops the music but keeps the event tables, snapshots and buses. With currentArea at -1 and both
// flags cleared, the next Update sees a change and starts whatever the game state then calls for.
void AudioDirector::Reset() {
  if (!initialized) return;
  if (Area) StopAndRelease(Area);
  if (Pause) StopAndRelease(Pause);
  if (Credits) StopAndRelease(Credits);
  currentArea = -1;
  pause = credits = false;
  warnedArea = "\x01";
}

void AudioDirector::Update() {
  AudioEvents::Poll();
  if (!DoAudioLogic || !initialized) {
    // The frame counter advances on this early path too, as Poll does above.
    AudioEvents::frame += 1;
    return;
  }
  // 1. Volumes; the music fades with the quit fade-out.
  float fade = World::QuitFadeOut ? 1 - World::QuitFadeOutT / World::QuitFadeOutLength : 1.0f;
  // The fade is a ceiling, not a factor. With MusicVolume 40 and the fade-out 1.5 into a length of
  // 2, fade is 0.25 and music becomes 0.25; while fade was above 0.4 nothing changed. The inner
  // max stops a timer past its length from giving a negative volume.
  float music = std::min(Prefs::MusicVolume / 100.0f, std::max(fade, 0.0f));
  float sfx = Prefs::SoundVolume / 100.0f;
  // Settings are squared, so a slider at 50 gives a bus volume of 0.25. Sound effects do not
  // follow the quit fade.
  AudioEvents::SetBusVolume(Music, music * music);
  AudioEvents::SetBusVolume(SFX, sfx * sfx);

  // 2.
  const bool title = Draw::CameraMode == Draw::CM::Title && Draw::TitleStuck;
  const bool languageScreen = World::State == World::WS::Paused && PauseMenu::Menu == PauseMenu::MenuType::LanguageStartup;
  const bool breakMenu = PauseMenu::InBreakMenu();

  // 3. Pause music.
  bool wantPause = World::State == World::WS::Paused && !title && !breakMenu && !languageScreen;
  // Both tests need the old value of pause, so the assignment has to come after them.
  if (wantPause && !pause) Pause = StartInstance(PauseRef);
  if (!wantPause && pause) StopAndRelease(Pause);
  pause = wantPause;
  // Pausing does not itself stop the area track; that track is told through its own Paused
  // parameter in step 8.
  AudioEvents::SetParameter(PauseSnapshot, PauseSnapshotPaused, pause ? 1.0f : 0.0f);

  // 4.
  AudioEvents::SetGlobalParameter("Reverse", World::AudioUndoMode ? 1.0f : 0.0f);

  // 5. Credits music.
  bool wantCredits = (World::State == World::WS::Credits || World::EndZoom) && !pause && !title;
  if (wantCredits && !credits) Credits = StartInstance(CreditsRef);
  if (!wantCredits && credits) StopAndRelease(Credits);
  credits = wantCredits;

  // 6. The music to play.
  const SaveFile::SaveData& save = SaveFile::Current;
  std::string recent = save.hasRecentArea ? save.RecentArea : "Area_Intro";
  int m = MusicIndexForArea(recent);
  // A puzzle with its own musicArea overrides the recent area, and -1 means it has none. The
  // iterator is used again below for the hard value.
  auto puzzle = Hub::puzzleData.find(World::currentLevelName);
  if (puzzle != Hub::puzzleData.end() && puzzle->second.musicArea != -1) m = puzzle->second.musicArea;
  if (m == -1) {
    if (warnedArea != recent) Log::Warning("AudioDirector: area index was -1 for recent area " + recent);
    warnedArea = recent;
  } else if (m >= (int)AreaRefs.size()) {
    if (warnedArea != recent)
      Log::Warning("AudioDirector: area index " + std::to_string(m) + " exceeds the number of areas, recent area " + recent);
    warnedArea = recent;
    m = -1;
  }
  // From here later lines win over earlier ones: title, language screen, credits, custom level,
  // random music, break. On the title screen m is 0, but with RandomizeMusic on and randomMusic at
  // 7, track 7 plays.
  if (title) m = 0;
  if (languageScreen && !World::LanguageStartupAnim) m = -1;
  if (credits) m = -1;
  if (World::currentLevelName == "custom_level") m = World::customLevelMusic;
  if (save.RandomizeMusic && World::randomMusic != -1) m = World::randomMusic;
  const bool inBreak = (World::State == World::WS::Break && !Break::leaving) || breakMenu;
  if (inBreak) m = Break::breakMusic;
  // The custom, random and break indices were chosen after the first range check, so the upper
  // bound is tested again before m indexes AreaRefs.
  if (m >= (int)AreaRefs.size()) m = -1;

  // 7.
  if (m != currentArea) {
    // Releases the old instance before Area is overwritten, or its handle would be lost. An
    // unchanged index skips this block, so the track plays on without restarting.
    if (currentArea >= 0) StopAndRelease(Area);
    currentArea = m;
    if (m >= 0) Area = StartInstance(AreaRefs[m]);
  }

  // 8. The music's parameters.
  if (currentArea >= 0) {
    // The parameters are sent on every update, so a newly started track gets its values in the
    // same call.
    const AreaParams& a = areaParams[currentArea];
    const bool hub = World::InHub();
    const bool fastTravel = World::State == World::WS::FastTravel;
    // The hub counts as a challenge puzzle while the recent area is Area_Challenge, which raises
    // both InPuzzle and ChallengePuzzle.
    const bool challengeHub = hub && save.hasRecentArea && save.RecentArea == "Area_Challenge" &&
                              Draw::CameraMode != Draw::CM::Title;
    bool inPuzzle = title || !hub || fastTravel || inBreak || challengeHub;
    AudioEvents::SetParameter(Area, a.InPuzzle, inPuzzle ? 1.0f : 0.05f);
    AudioEvents::SetParameter(Area, a.PlayerOutside, title || fastTravel || World::PlayerOutside ? 1.0f : 0.0f);
    AudioEvents::SetParameter(Area, a.Paused, pause || credits || World::WentToInfZone ? 1.0f : 0.0f);
    // Only hard 1 counts as a challenge; 2 is a separate kind with its own hop-in sound in
    // PlayHopIn.
    bool challenge = (puzzle != Hub::puzzleData.end() && puzzle->second.hard == 1) || challengeHub;
    AudioEvents::SetParameter(Area, a.ChallengePuzzle, challenge ? 1.0f : 0.0f);
    AudioEvents::SetParameter(Area, a.InTheVoid, World::WentToInfZone ? 1.0f : 0.0f);
    if (currentArea == 0) AudioEvents::SetParameter(Area, Area0Title, title ? 1.0f : 0.0f);
  }
  AudioEvents::frame += 1;
}

// Reduces the turn's moves to one summary per block, then picks sounds from the summaries, so that
// a block with several moves does not sound once for each.
void AudioDirector::DoImpulseMovedSounds(Block* playerBlock, float animLength) {
  if (!DoAudioLogic) return;
  // 1. What every block did, in the order of the moves.
  std::vector<std::pair<Block*, BlockMove>> blocks;
  bool pushed = false;
  for (const Movement::Move& m : Movement::moves) {
    if (m.block != playerBlock) pushed = true;
    BlockMove* bm = nullptr;
    // The pointer is looked up afresh for each move, because push_back may relocate the elements
    // and leave an older pointer dangling.
    for (auto& b : blocks)
      if (b.first == m.block) bm = &b.second;
    if (!bm) {
      blocks.push_back({m.block, BlockMove{}});
      bm = &blocks.back().second;
    }
    if (m.moveType == Movement::MoveType::Enter) {
      bm->enter = true;
      bm->depthChange += 1;
      // A number other than -1 marks the move as an infinite one, and one such move marks the
      // block for the whole turn.
      if (m.infEnterNum != -1) bm->inf = true;
    } else if (m.moveType == Movement::MoveType::Exit) {
      bm->exit = true;
      bm->depthChange -= 1;
      if (m.infExitNum != -1) bm->inf = true;
    }
  }
  // 2. Undo and redo replay this turn with the same push sound.
  UndoManager::CurrentTurn.PushSound = pushed;
  // 3.
  bool enteredOnly = false, both = false, exitedOnly = false;
  // One flag per group, so a block that entered infinitely does not alter the sound of another
  // that merely exited.
  bool infA = false, infB = false, infC = false;
  for (const auto& [block, bm] : blocks) {
    // A block falls into at most one group, but different blocks can set several. If one block
    // only exits while another only enters, enteredOnly and exitedOnly are both true and both
    // sounds play.
    if (bm.enter && !bm.exit) enteredOnly = true, infA = infA || bm.inf;
    if (bm.enter && bm.exit) both = true, infB = infB || bm.inf;
    if (bm.exit && !bm.enter) exitedOnly = true, infC = infC || bm.inf;
  }
  // 4. A possession has sounds of its own.
  if (Movement::Possess) {
    if (enteredOnly) OneShot(PossessRef, {{PossessNum, 1.0f}});
    if (exitedOnly) OneShot(PossessRef, {{PossessNum, -1.0f}});
    // The neutral 0 sound is for a possession with no depth change, or with a block that both
    // entered and exited. A plain enter therefore plays 1 alone, while an enter beside such a
    // block plays 1 and then 0.
    if ((enteredOnly || exitedOnly) && !both) return;
    OneShot(PossessRef, {{PossessNum, 0.0f}});
    return;
  }
  // 5.
  if (enteredOnly) OneShot(EnterRef, {{EnterDepthChange, 1.0f}, {EnterInf, infA ? 1.0f : 0.0f}, {EnterLength, 0.4f}});
  if (exitedOnly) OneShot(EnterRef, {{EnterDepthChange, -1.0f}, {EnterInf, infC ? 1.0f : 0.0f}, {EnterLength, 0.4f}});
  if (both) OneShot(EnterRef, {{EnterDepthChange, 0.0f}, {EnterInf, infB ? 1.0f : 0.0f}, {EnterLength, 0.2f}});
  // Plays on top of the enter and exit sounds; a plain step gets this one alone.
  OneShot(MoveRef, {{MovePush, pushed ? 1.0f : 0.0f}});
}

void AudioDirector::PlayBump() { OneShot(BumpRef); }
void AudioDirector::PlayLanding(int depthChange) { OneShot(LandingRef, {{LandingDepthChange, (float)depthChange}}); }
void AudioDirector::PlayHopIn(int hard) {
  OneShot(hard == 2 ? SpecialOneShotRef : hard == 1 ? ChallengeOneShotRef : HopIntoPuzzleRef);
}
// Repeats the steps of OneShot, including its initialized check, because OneShot does not hand
// back the handle that Win needs.
void AudioDirector::StartWin() {
  if (!initialized) return;
  // The win sound is a one-shot kept by name while it plays.
  Win = AudioEvents::CreateInstance(EventOf(WinRef));
  AudioEvents::SetParameter(Win, WinLength, 1.5f);
  AudioEvents::Start(Win);
  AudioEvents::Release(Win);
}
// Push takes the same 0 or 1 as in the move sound, so a replayed push can sound like one.
void AudioDirector::PlayUndo(bool push) { OneShot(UndoRef, {{UndoPush, push ? 1.0f : 0.0f}}); }
void AudioDirector::PlayRedo(bool push) { OneShot(RedoRef, {{RedoPush, push ? 1.0f : 0.0f}}); }
void AudioDirector::PlayRestart() { OneShot(RestartRef); }
void AudioDirector::PlayMenuSelect() { OneShot(MenuSelectRef); }
void AudioDirector::PlayMenuOpen() { OneShot(MenuOpenRef); }
void AudioDirector::PlayMenuUp() { OneShot(MenuUpRef); }
void AudioDirector::PlayMenuDown() { OneShot(MenuDownRef); }
void AudioDirector::PlayMenuVolumeSlider() { OneShot(MenuVolumeSliderRef); }
void AudioDirector::PlayMenuMusicVolumeSlider() { OneShot(MenuMusicVolumeSliderRef); }
void AudioDirector::PlayMenuClose() { OneShot(MenuCloseRef); }
void AudioDirector::PlayHopOut() { OneShot(HopOutOfPuzzleRef); }
void AudioDirector::PlayHubWallPop() { OneShot(HubWallPopRef); }
// popT reaches the event unchanged, so keeping it in range is up to the caller.
void AudioDirector::PlayCelebrationPop(float popT) { OneShot(CelebrationPopRef, {{CelebrationPopT, popT}}); }
void AudioDirector::PlayCelebrationBigPop() { OneShot(CelebrationBigPopRef); }
void AudioDirector::PlayBoxOnTarget() { OneShot(BoxOnTargetRef); }
void AudioDirector::PlayBoxOffTarget() { OneShot(BoxOffTargetRef); }
