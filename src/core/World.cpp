/*
 * Holds the levels, blocks and floors of the running game and moves them on one frame at a time.
 * Start sets the subsystems up once, while ResetSession puts the session's values back for another
 * run. Each Update goes through UpdateInner, where the editor may take the frame; otherwise the
 * State decides whether a menu or side screen runs, followed by NonPlayingTail, or PlayingSteps
 * plays the game. A finished win or portal jump leads to another load, and ClearWorld frees the
 * old objects, so a block pointer must not be kept across a load.
 */
#include "core/World.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioDirector.h"
#include "core/Autotile.h"
#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Util.h"
#include "extras/Break.h"
#include "extras/Gallery.h"
#include "hub/FastTravel.h"
#include "hub/Hub.h"
#include "input/Controls.h"
#include "movement/Movement.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "turns/Projection.h"
#include "turns/UndoManager.h"
#include "ui/Achievements.h"
#include "ui/Hint.h"
#include "ui/Localization.h"
#include "editor/Editor.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

// The owned lists keep the objects alive, and the lists of plain pointers below only refer to
// them. Taking a block out of blocks therefore does not free it.
std::vector<std::unique_ptr<Level>> World::ownedLevels;
std::vector<std::unique_ptr<Block>> World::ownedBlocks;
std::vector<std::unique_ptr<Floor>> World::ownedFloors;
std::vector<Level*> World::levels;
std::vector<Block*> World::blocks;
std::vector<Floor*> World::floors;
std::vector<Block*> World::playerBlocks;
std::vector<Floor*> World::fastTravelFloors;
Block* World::dummyBlock = nullptr;

bool World::started = false;
bool World::windowFocus = true;
World::WS World::State = World::WS::Initializing;
int World::UpdateCount = 0;
float World::PostInitializingT = 0;
bool World::QuitFadeOut = false;
float World::QuitFadeOutT = 0;
bool World::QuitExecuted = false;
bool World::LanguageStartupAnim = false;
float World::LanguageStartupAnimT = 0;
bool World::CreditsFromPause = false;
bool World::PostCreditsFading = false;
float World::PostCreditsFadeT = 0;
bool World::ShouldExitCreditsFromPauseWrap = false;
bool World::FirstLevelSinceStartup = false;
bool World::hubLoaded = false;
std::map<std::string, bool> World::wallUnlockAnimPlayed;
std::map<std::string, bool> World::celebrationPlayed;
int World::levelsNewlyWon = 0;
float World::ControlsFadeT = 0;
Level* World::tempLevelPlayerIn = nullptr;
int World::RandomSeed = 0;
std::string World::currentLevelName;
std::string World::lastLoadedCustomLevelPath, World::lastLoadedCustomLevelName;
int World::randomMusic = -1;
bool World::Transitioning = false;
float World::TransitionCounter = 0;
std::string World::TransitionSceneName;
int World::TransitionXPosOffset = 0, World::TransitionYPosOffset = -1;
bool World::doJumpOut = false;
bool World::FirstFrameInHub = false;
std::string World::UnlockAllRepositionAreaName;
int World::UnlockAllRepositionX = 0, World::UnlockAllRepositionY = 0;
std::string World::RecentPuzzle;
std::string World::NexusAreaCameFrom;
bool World::Winning = false;
float World::WinCount = 0, World::WinAnimT = 0;
bool World::WinSoundPlayed = false;
bool World::EndZoom = false, World::FirstEndZoom = false;
bool World::ButtonsSatisfied = false, World::FinishesSatisfied = false, World::AnyBlockMoving = false;
bool World::unlocking = false, World::counting = false, World::celebration = false;
float World::celebrationT = 0;
Level* World::celebrationLevel = nullptr;
int World::celebrationNumLevels = 0;
int World::numAreasAllWon = 0;
bool World::AudioUndoMode = false;
bool World::smile = false;
bool World::InspectMouseIdle = true, World::InspectMovedSinceTouch = false;
std::vector<World::Attempt> World::attemptOrder = {World::Attempt::Push, World::Attempt::Enter,
                                                   World::Attempt::Eat, World::Attempt::Possess};
bool World::showAttemptOrder = false;
bool World::shedEnabled = false, World::innerPushEnabled = false;
bool World::WentToInfZone = false;
int World::customLevelMusic = -1;
bool World::multiPlayerQueued = false;
int World::multiPlayerQueueIndex = 0;
int World::multiPlayerDX = 0, World::multiPlayerDY = 0;
bool World::multiPlayerAnyMoved = false;
int World::MoveCount = 0;
std::string World::levelLoadError;
bool World::skipLanguageStartup = false;

const char* StateName(World::WS s) {
  // Indexed by the number of the state, so the names must stand in the order of the enum. A new
  // state needs a name here and a higher bound than 8 below, or it prints as "?".
  static const char* names[] = {"Initializing", "Playing", "Paused", "Credits",
                                "Break", "Show", "FastTravel", "Gallery"};
  int i = (int)s;
  return i >= 0 && i < 8 ? names[i] : "?";
}

// ---------------------------------------------------------------------------------------
// World lists

void World::ClearWorld() {
  levels.clear();
  blocks.clear();
  floors.clear();
  playerBlocks.clear();
  fastTravelFloors.clear();
  // The level it points to is about to be freed.
  if (dummyBlock) dummyBlock->OuterLevel = nullptr;
  // The dummy block lives for the whole run; everything else dies with the load.
  std::unique_ptr<Block> keep;
  // Moving the pointer out leaves a null in its place, so the clear below does not destroy the
  // dummy block and leave dummyBlock dangling.
  for (auto& b : ownedBlocks)
    if (b.get() == dummyBlock) keep = std::move(b);
  ownedBlocks.clear();
  ownedFloors.clear();
  ownedLevels.clear();
  if (keep) ownedBlocks.push_back(std::move(keep));
}

bool World::PlayerHere(Level* l, int x, int y) {
  if (!l || !l->InBounds(x, y)) return false;
  Block* b = l->GetBlock(x, y);
  return b && b->IsPlayer;
}

void World::ComputeBlockLists() {
  // The grids are the source here: the lists are rebuilt from what stands in the cells, so a block
  // that is in no cell ends up in no blockList and is no player for the game.
  playerBlocks.clear();
  for (Level* level : levels) {
    level->blockList.clear();
    level->floorList.clear();
    // Cells are stored column by column, so one pass over the grid is x-major order.
    Block* const* cells = level->blocks.data();
    // Floors use the same cell order and size as blocks, so one index serves both arrays.
    Floor* const* floorCells = level->floors.data();
    const size_t n = (size_t)level->width * (size_t)level->height;
    for (size_t i = 0; i < n; ++i) {
      if (Block* b = cells[i]) {
        level->blockList.push_back(b);
        if (b->IsPlayer) playerBlocks.push_back(b);
      }
      if (Floor* f = floorCells[i]) level->floorList.push_back(f);
    }
  }
  // A stable sort keeps players with equal PlayerOrder in level and then cell order.
  // ComputePlayerBlocks has to give the same order.
  std::stable_sort(playerBlocks.begin(), playerBlocks.end(),
                   [](const Block* a, const Block* b) { return a->PlayerOrder < b->PlayerOrder; });
}

void World::ComputePlayerBlocks(bool samePlayers) {
  // Being flagged as a player is not enough: the cell at the block's position must also point back
  // to it. The bounds are tested first because GetBlock is then asked for that cell.
  auto inItsCell = [](const Block* b) {
    const Level* l = b->OuterLevel;
    return b->IsPlayer && l && l->InBounds(b->xpos, b->ypos) && l->GetBlock(b->xpos, b->ypos) == b;
  };
  // Passing samePlayers promises that no block has become a player since the list was made:
  // entries can only drop out of it. Otherwise all blocks are looked through.
  if (samePlayers) {
    playerBlocks.erase(std::remove_if(playerBlocks.begin(), playerBlocks.end(), [&](Block* b) { return !inItsCell(b); }),
                       playerBlocks.end());
  } else {
    playerBlocks.clear();
    for (Block* b : blocks)
      if (inItsCell(b)) playerBlocks.push_back(b);
  }
  // The order ComputeBlockLists gives: by PlayerOrder, ties in level and then cell order.
  if (playerBlocks.size() > 1)
    std::sort(playerBlocks.begin(), playerBlocks.end(), [](const Block* a, const Block* b) {
      // Both blocks passed inItsCell, so their OuterLevel is set.
      if (a->PlayerOrder != b->PlayerOrder) return a->PlayerOrder < b->PlayerOrder;
      if (a->OuterLevel->index != b->OuterLevel->index) return a->OuterLevel->index < b->OuterLevel->index;
      // The cell's index in column order, as in the grid: position (2, 3) in a level of height 5
      // gives 13.
      return a->xpos * a->OuterLevel->height + a->ypos < b->xpos * b->OuterLevel->height + b->ypos;
    });
}

void World::DefaultAttemptOrder() {
  // The same list as the initial value of attemptOrder, so the two have to change together.
  attemptOrder = {Attempt::Push, Attempt::Enter, Attempt::Eat, Attempt::Possess};
  showAttemptOrder = false;
}

// ---------------------------------------------------------------------------------------
// Start

static std::string LanguageCodeForSystem(const std::string& system) {
  static const std::pair<const char*, const char*> table[] = {
      {"Chinese", "ZHCN"}, {"Chinese Simplified", "ZHCN"}, {"Chinese Traditional", "ZHCN"},
      {"ChineseSimplified", "ZHCN"}, {"ChineseTraditional", "ZHCN"},
      {"English", "EN"}, {"French", "FR"}, {"German", "DE"}, {"Italian", "IT"},
      {"Japanese", "JA"}, {"Korean", "KO"}, {"Portuguese", "PTBR"}, {"Russian", "RU"},
      {"Spanish", "ES"}};
  for (auto& [name, code] : table)
    if (system == name) return code;
  // A system language without an entry in the table starts in English.
  return "EN";
}

void World::Start() {
  Log::Info("World awake");
  if (started) return;  // one live world; a second start is ignored
  started = true;

  // Drawn from the shared generator, so a caller that seeds Random before Start, as
  // ScriptedRun::Begin does, gets the same RandomSeed each run.
  RandomSeed = Random::Range(0, 2147483647);

  Draw::Init();
  AudioDirector::Init();
  Controls::Init();
  Autotile::Init();
  Particle::Init();
  Achievements::Init();
  Hub::LoadPuzzleData();
  Localization::Load();

  // Created once and kept by ClearWorld through every later load, so other code can hold on to the
  // pointer.
  if (!dummyBlock) {
    dummyBlock = Block::Create();
    dummyBlock->Init(0, 0, nullptr, nullptr);
  }

  // The preferences must be read before the language test below, which looks at what they hold.
  Prefs::Load();
  SaveFile::Load();

  std::string customDir = PauseMenu::RootCustomLevelsDir();
  if (!customDir.empty() && !Files::IsDirectory(customDir)) Files::MakeDirectories(customDir);

  State = WS::Playing;

  // "Default" means that no language has been chosen yet. The system's language is then
  // preselected and the game opens in the language menu; with skipLanguageStartup set it takes
  // English and goes straight on.
  if (Prefs::Language == "Default" && !skipLanguageStartup) {
    Prefs::Language = LanguageCodeForSystem(Platform::SystemLanguage());
    State = WS::Paused;
    PauseMenu::Menu = PauseMenu::M::LanguageStartup;
    PauseMenu::UpdateOptionNames();
    // Moves the selection to the row of that language. Without a matching row Select stays as it
    // was.
    for (size_t i = 0; i < PauseMenu::OptionNames.size(); ++i)
      if (PauseMenu::OptionNames[i] == Prefs::Language) PauseMenu::Select = (int)i;
    currentLevelName = "language_select";
  } else if (Prefs::Language == "Default") {
    Prefs::Language = "EN";
  }

  GoToSaveFilesStartupLevel();
  // Set on every first start, whatever the save holds. A later session, after ResetSession has
  // cleared it, gets it from GoToSaveFilesStartupLevel only when the save is empty.
  FirstLevelSinceStartup = true;
}

// Puts back the session's values without initialising the drawing or reading the hub data again.
// It loads no level, so the old blocks stay until the caller goes to one, as ScriptedRun::Begin
// does right after. A new variable that belongs to a session has to be reset here too, or its
// value carries over into the next run.
void World::ResetSession() {
  AudioDirector::Reset();
  State = WS::Playing;
  UpdateCount = 0;
  PostInitializingT = 0;
  QuitFadeOut = QuitExecuted = false;
  QuitFadeOutT = 0;
  LanguageStartupAnim = false;
  LanguageStartupAnimT = 0;
  CreditsFromPause = PostCreditsFading = ShouldExitCreditsFromPauseWrap = false;
  PostCreditsFadeT = 0;
  FirstLevelSinceStartup = false;
  hubLoaded = false;
  wallUnlockAnimPlayed.clear();
  celebrationPlayed.clear();
  levelsNewlyWon = 0;
  currentLevelName.clear();
  lastLoadedCustomLevelPath.clear();
  lastLoadedCustomLevelName.clear();
  randomMusic = -1;
  Transitioning = false;
  TransitionCounter = 0;
  TransitionSceneName.clear();
  TransitionXPosOffset = 0;
  TransitionYPosOffset = -1;
  doJumpOut = false;
  FirstFrameInHub = false;
  UnlockAllRepositionAreaName.clear();
  UnlockAllRepositionX = UnlockAllRepositionY = 0;
  RecentPuzzle.clear();
  NexusAreaCameFrom.clear();
  WinSoundPlayed = false;
  smile = false;
  PauseMenu::Menu = PauseMenu::M::Pause;
  PauseMenu::Select = 0;
  PauseMenu::OptionNames.clear();
  PauseMenu::recurseDepth = 0;
  PauseMenu::autofireT = 0;
  PauseMenu::rebindIgnoreCancel = 2;
  PauseMenu::savePrefsNext = false;
  PauseMenu::tipIndex = 0;
  PauseMenu::breakMusicPrevSelect = 0;
  ResetWinState();
  ResetMultiplePlayersState();
  Movement::WaitForMoveDirChange = true;
  Movement::moveDelayCounter = 1000;
  Movement::dirs.clear();
  Movement::dxLast = Movement::dyLast = 0;
  Controls::Init();
  Achievements::Init();
  // Defaults and an empty save go in first, so whatever the two loads below leave unset does not
  // keep a value from the session before.
  Prefs::DefaultPrefs();
  SaveFile::Current = SaveFile::SaveData{};
  SaveFile::Slot = 0;
  Prefs::Load();
  SaveFile::Load();
}

void World::Update() {
  // UpdateInner returns early on many paths, among them the editor's, so the audio is updated out
  // here to run on every frame.
  UpdateInner();
  AudioDirector::Update();
}

void World::OnRepaint() { Draw::DrawEverything(); }

void World::OnFocus(bool hasFocus) { windowFocus = hasFocus; }

void World::OnQuit() { SaveFile::Save(); }

// ---------------------------------------------------------------------------------------
// Each frame

static bool Animatable(const Block* b) { return b->SubLevel || b->IsPlayer || b->Possessable; }

void World::UpdateInner() {
  float dt = Time::deltaTime;
  if (State == WS::Initializing) Log::Warning("State is Initializing in Update. This should not happen");
  UpdateCount += 1;
  // Comes before everything that tests the Controls flags in this frame.
  Controls::Update();
  if (Editor::Frame()) return;  // the level editor takes the frame while editing
  KeyboardShortcuts();
  AudioUndoMode = false;
  // Counts scaled time in every state, the pause menu included, but not while the window is out of
  // focus or the editor has the frame.
  if (windowFocus) SaveFile::Current.Playtime += dt;
  // The first two updates are left out, so their time does not use up the start-up fade.
  if (UpdateCount > 2) PostInitializingT += dt;

  bool fadeFinishedThisFrame = false;
  if (!PostCreditsFading) {
    // Back to clear, and no further: the fade at the end of the credits starts from zero
    // however long the session ran before them.
    PostCreditsFadeT = std::max(0.0f, PostCreditsFadeT - dt);
  } else if (State == WS::Credits) {
    PostCreditsFadeT += dt;
    // Clearing PostCreditsFading makes fadeFinishedThisFrame true for a single frame. From the
    // next frame on, the branch above brings the value from 1.2 back to 0.
    if (PostCreditsFadeT >= 1.2f) {
      PostCreditsFadeT = 1.2f;
      PostCreditsFading = false;
      fadeFinishedThisFrame = true;
    }
  }

  // Copied and cleared before the steps run, so that a hub built during this frame can set the
  // flag anew for the next one.
  bool firstHubFrame = FirstFrameInHub;
  FirstFrameInHub = false;

  switch (State) {
    case WS::Paused:
      if (PauseMenu::InBreakMenu()) Break::UpdateBreakBlocks(0, 0);
      PauseMenu::Update();
      NonPlayingTail();
      return;
    case WS::Credits:
      CreditsStep(fadeFinishedThisFrame);
      NonPlayingTail();
      return;
    case WS::Break:
      Break::Update();
      AreaNamePass(FindPlayerBlock(), false);
      NonPlayingTail();
      return;
    case WS::Show:
      NonPlayingTail();
      return;
    case WS::FastTravel:
      FastTravel::Update();
      NonPlayingTail();
      return;
    case WS::Gallery:
      Gallery::Update();
      AreaNamePass(FindPlayerBlock(), false);
      NonPlayingTail();
      return;
    case WS::Playing:
    case WS::Initializing:
      PlayingSteps(firstHubFrame);
      return;
  }
}

void World::CreditsStep(bool fadeFinishedThisFrame) {
  bool press = Controls::confirmPressed || Controls::escapePressed || Controls::cancelPressed;
  bool leave = false;
  // The credits after the first end zoom cannot be skipped: with CreditsFromPause false and
  // FirstEndZoom true a press does nothing, and they end only with the fade.
  if (press && (CreditsFromPause || !FirstEndZoom)) {
    AudioDirector::PlayMenuSelect();
    if (CreditsFromPause) {
      State = WS::Paused;
      // rfind with position 0 tests for a prefix, so the name has to begin with "oldstyle_".
      if (currentLevelName.rfind("oldstyle_", 0) == 0) Draw::DrawStyle = Draw::DS::QUICK_ANIM;
    } else {
      leave = true;
    }
  }
  if (!leave && fadeFinishedThisFrame) leave = true;
  if (leave) {
    State = WS::Playing;
    // The place is noted before GoToHub, because the load replaces the player block. Down is -1 in
    // y here, so ypos - 1 is the cell below the player.
    if (Block* p = FindPlayerBlock()) {
      UnlockAllRepositionAreaName = p->OuterLevel ? p->OuterLevel->hubAreaName : "";
      UnlockAllRepositionX = p->xpos;
      UnlockAllRepositionY = p->ypos - 1;
    }
    GoToHub();
    // A direction still held from the credits is entered as the last one moved in, so that it does
    // not count as a new move on arrival in the hub.
    if (Controls::up || Controls::down) {
      Movement::WaitForMoveDirChange = true;
      Movement::dxLast = 0;
      Movement::dyLast = Controls::down ? -1 : 1;
    }
    return;
  }
  if (ShouldExitCreditsFromPauseWrap) {
    ShouldExitCreditsFromPauseWrap = false;
    State = WS::Paused;
  }
}

void World::AreaNamePass(Block* player, bool withPhantoms) {
  // tempLevelPlayerIn is only set for the length of this pass. It stays unset without a player,
  // and while the player is in the middle of an ENTER_EXIT animation.
  if (player && !(player->Moving && player->Anim == Block::AnimType::ENTER_EXIT))
    tempLevelPlayerIn = player->OuterLevel;
  // Levels may be added while phantoms run; iterate by index over the list as it stands.
  for (size_t i = 0; i < levels.size(); ++i) {
    Level* level = levels[i];
    level->UpdateAreaNameAnim();
    if (withPhantoms) {
      for (int k = (int)level->phantoms.size() - 1; k >= 0; --k) {
        // An animation may shorten the list while it runs. Going from the end, an index that has
        // fallen off the list is skipped.
        if (k >= (int)level->phantoms.size()) continue;
        level->phantoms[(size_t)k].UpdateAnim();
      }
    }
  }
  tempLevelPlayerIn = nullptr;
}

void World::NonPlayingTail() {
  Particle::Update();
  Draw::Update(false);
  // Blocks get only the pass with false and true here. The pass with true and true belongs to
  // PlayingSteps, so a move under way stands still until play resumes.
  for (size_t i = 0; i < blocks.size(); ++i)
    if (Animatable(blocks[i])) blocks[i]->UpdateAnimation(false, true);
  for (size_t i = 0; i < floors.size(); ++i) floors[i]->UpdateAnimation();
}

void World::PlayingSteps(bool firstHubFrame) {
  float dt = Time::deltaTime;

  // 1. Escape.
  if (Controls::escapePressed) {
    // During a portal jump escape takes the jump back instead of opening the menu. Setting undo is
    // enough, since step 4 below handles it in this same frame.
    if (Transitioning) {
      Controls::undo = true;
    } else if (!EndZoom) {
      Block* p = FindPlayerBlock();
      Floor* under = p && p->OuterLevel ? p->OuterLevel->GetFloor(p->xpos, p->ypos) : nullptr;
      if (under && under->Type == Floor::FloorType::DemoEnd) {
        Controls::undo = true;
      } else {
        State = WS::Paused;
        WinCount = WinAnimT = 0;
        PauseMenu::recurseDepth = 0;
        PauseMenu::Menu = PauseMenu::M::Pause;
        PauseMenu::Select = 0;
        PauseMenu::UpdateOptionNames();
        PauseMenu::zoomT = 0;
        if (Draw::cameraUnpause) {
          // Solves y = 1 - (1 - t)^8 for t, so the menu's zoom picks up where the unpause glide
          // was cut off and does not jump: a last Y of 0.5 gives about 0.083.
          PauseMenu::zoomT = 1 - std::pow(1 - Draw::cameraUnpauseLastY, 0.125f);
          Draw::cameraUnpause = false;
        }
        PauseMenu::IncrementZoomT();
        PauseMenu::controlsZoomT = 0;
        ResetInspect();
        AudioDirector::PlayMenuOpen();
        // Opening the menu counts the start-up fade as finished.
        PostInitializingT = initFadeLength;
        // Nothing else of the frame is played: no move, undo or animation follows once the menu is
        // open.
        return;
      }
    } else if (SaveFile::Current.NexusUnlocked) {
      Controls::undo = true;
    }
  }

  // 2-3. Player control and the multi-player queue.
  Block* P = FindPlayerBlock();
  if (P) Movement::PlayerMovementLogic(P);
  // AnyBlockMoving still has last frame's value, as step 9 sets it further down. The next queued
  // impulse therefore waits for a frame that ended with the blocks at rest.
  if (multiPlayerQueued && !AnyBlockMoving) DoNextMultiPlayerImpulse();

  // 4. Held undo and restart.
  if ((!EndZoom || SaveFile::Current.NexusUnlocked) && Draw::CameraMode != Draw::CM::Title) {
    UndoInput::Update();
    if (Controls::restartPressed) {
      if (Transitioning) {
        // In the middle of a jump, restart only calls the jump off and leaves the level as it is.
        UndoInput::CancelJumpIn();
      } else {
        UndoManager::RestartLevel();
        Movement::WaitForMoveDirChange = false;
        WentToInfZone = false;
        ResetInspect();
        ResetWinState();
        ResetMultiplePlayersState();
        AudioDirector::PlayRestart();
      }
    }
  }

  // 5-6.
  InspectUpdate();
  Hint::Update();
  // Undo, restart and the queued moves above may have changed which block is the player, so P is
  // not used any further.
  Block* P2 = FindPlayerBlock();

  // 7. Animations (skipped on the first frame after the hub is built).
  if (!firstHubFrame) {
    for (size_t i = 0; i < blocks.size();) {
      Block* b = blocks[i];
      // A wall that finishes opening leaves the list; the next block then takes its place.
      if (b->Unlocking) b->UpdateUnlocking();
      if (i >= blocks.size() || blocks[i] != b) continue;
      b->UpdateCounting();
      if (Animatable(b)) b->UpdateAnimation(true, true);
      ++i;
    }
    // A loop of its own, so that this pass starts only when all blocks have finished the first
    // one.
    for (size_t i = 0; i < blocks.size(); ++i)
      if (Animatable(blocks[i])) blocks[i]->UpdateAnimation(false, false);
    for (size_t i = 0; i < floors.size(); ++i) floors[i]->UpdateAnimation();
    AreaNamePass(P2, true);
  }

  // 8. Camera and particles.
  Draw::Update(true);
  Particle::Update();

  // 9.
  AnyBlockMoving = false;
  // Bumps and squishes in place are left out, so they hold back neither the win sequence nor the
  // next queued impulse.
  for (Block* b : blocks)
    if (Animatable(b) && b->Moving && b->Anim != Block::AnimType::BUMP_HALT &&
        b->Anim != Block::AnimType::SQUISH_IN_PLACE) {
      AnyBlockMoving = true;
      break;
    }

  // 10. Portal jump.
  if (Transitioning) {
    TransitionCounter += dt;
    if (TransitionCounter >= GetTransitionLength()) {
      AudioDirector::PlayLanding(1);
      // A copy, because GoToLevel takes a reference and the load may change TransitionSceneName
      // while the name is still in use.
      std::string scene = TransitionSceneName;
      GoToLevel(scene);
      // Cleared only after the load, so Transitioning is still true for code that runs during it.
      Transitioning = false;
      int n = (int)AudioDirector::AreaRefs.size();
      randomMusic = n >= 2 ? Random::Range(0, n - 1) : 0;
    }
  }

  // 11. End zoom after the hub itself is solved.
  if (State == WS::Playing && !EndZoom && InHub() && ButtonsSatisfied && FinishesSatisfied && !AnyBlockMoving) {
    // Also the guard of this step: the condition above fails from now on, so the zoom is set up
    // once.
    EndZoom = true;
    Block* p = FindPlayerBlock();
    Draw::ZoomOutAnimFocusBlock = p && p->OuterLevel ? p->OuterLevel->GetExitBlock() : nullptr;
    Draw::PerpetualZoomIn = false;
    Draw::NumZoomOuts = 0;
    Draw::PerpetualZoomOutPickNewBlock();
    Draw::ZoomOutAnimT = Draw::ZoomOutAnimDT = Draw::ZoomOutAnimDDT = 0;
    // Remembers whether the save had reached the nexus when the zoom began; CreditsStep uses it to
    // decide if the credits may be skipped.
    FirstEndZoom = !SaveFile::Current.NexusUnlocked;
    Draw::endZoomRedoHoldT = 0;
  }

  // 12. Win sequence.
  if (Winning && !AnyBlockMoving && !multiPlayerQueued) {
    if (!WinSoundPlayed) {
      AudioDirector::StartWin();
      WinSoundPlayed = true;
    }
    WinCount += dt;
    // The factor 1.2 brings the animation to its end after five sixths of WinLength, and it then
    // holds at 1 until WinCompletion.
    WinAnimT = Util::Smoothstep01(std::min(WinCount / WinLength * 1.2f, 1.0f));
    if (WinCount >= WinLength) WinCompletion();
  }

  // 13-14.
  ControlsFadeT += dt;
  // The celebration's clock waits until unlocking and counting are both over.
  if (celebration && !unlocking && !counting) {
    celebrationT += dt;
    if (celebrationT >= celebrationLength2) {
      if (celebrationLevel) {
        Particle::SpawnCelebrationEdgeParticles(celebrationLevel);
        // With the level forgotten, the particles and the pop come once per celebration.
        celebrationLevel = nullptr;
        AudioDirector::PlayCelebrationBigPop();
      }
      celebration = false;
      celebrationT = 0;
    }
  }

  // 15.
  if (!OnMobilePlatform() && Prefs::LeftHand) {
    // Switching the setting off makes the condition fail, so the preferences are written once and
    // not on every frame.
    Prefs::LeftHand = false;
    Prefs::Save();
  }

  // 16. Remember the hub area.
  if (InHub()) {
    Block* p = FindPlayerBlock();
    if (p && p->OuterLevel) {
      const std::string& area = p->OuterLevel->hubAreaName;
      // A room that belongs to no area (a corridor between areas) keeps the last area: its
      // music plays on, and the next arrival is still in that area.
      if (!area.empty() && (!SaveFile::Current.hasRecentArea || SaveFile::Current.RecentArea != area)) {
        // Saving happens only when the area differs from the remembered one, which keeps the save
        // file from being written on each frame in the hub.
        SaveFile::Current.RecentArea = area;
        SaveFile::Current.hasRecentArea = true;
        SaveFile::Save();
      }
    }
  }

  // 17. Title.
  if ((Controls::lmbPressed || Controls::confirmPressed) && Draw::TitleStuck && PostInitializingT >= initFadeLength) {
    // A press before the start-up fade is over is ignored and has to be made again.
    Draw::TitleStuck = false;
    if (Draw::CameraMode == Draw::CM::Title) AudioDirector::PlayMenuSelect();
  }

  // 18. Fast travel by confirm.
  P2 = FindPlayerBlock();
  // The player was looked up again just above because the portal jump and the win sequence may
  // have loaded another level and freed the old block.
  if (!AnyBlockMoving && P2 && P2->OuterLevel && Controls::confirmPressed && Draw::CameraMode != Draw::CM::Title) {
    Floor* f = P2->OuterLevel->GetFloor(P2->xpos, P2->ypos);
    if (f && f->Type == Floor::FloorType::FastTravel) {
      AudioDirector::PlayMenuOpen();
      // Drops the impulses still waiting for other players, so they do not run when play resumes.
      multiPlayerQueued = false;
      State = WS::FastTravel;
      FastTravel::Start();
      Achievements::Achieve("ACH_LEVEL_SELECT_SELECT");
    }
  }
}

void World::WinCompletion() {
  // The editor's test comes first, so that a level won there is not recorded in the save or taken
  // for a custom level.
  if (Editor::playTesting) {
    Editor::PlayTestWon();
    return;
  }
  if (currentLevelName == "custom_level") {
    // The file is read again: it may have changed, or grown past what a level may be.
    bool loaded = LoadLevel::LoadFileWithFailsafe(lastLoadedCustomLevelPath);
    // Only a level opened from the browser leads back to it. One opened by path, for which
    // ScriptedRun::Open clears CLFromBrowser, simply starts over.
    if (loaded && PauseMenu::CLFromBrowser) PauseMenu::ReturnToCustomLevels();
    return;
  }
  std::string name = currentLevelName;
  // Has to be asked before WinLevel records the win, or every win would look like a repeat:
  // levelsNewlyWon would not grow and GoToNextLevel would skip the direct follow-up.
  bool W = SaveFile::IsLevelWon(name);
  SaveFile::WinLevel(name);
  if (!W) levelsNewlyWon += 1;

  auto it = Hub::puzzleData.find(name);
  if (it != Hub::puzzleData.end()) {
    if (it->second.hard == 2) Achievements::Achieve("ACH_SIDE_PUZZLE");
    if (it->second.hard == 1) Achievements::Achieve("ACH_CHALLENGE_PUZZLE");
  }
  static const std::pair<const char*, const char*> groups[] = {
      {"Even", "ACH_EVEN"}, {"Oblong", "ACH_OBLONG"}, {"Friend", "ACH_FRIEND"},
      {"One", "ACH_ONE"}, {"AppendixCore", "ACH_APPENDIX_CORE"}};
  for (auto& [group, ach] : groups)
    if (Hub::achievementGroups.count(group) && Hub::AchievementGroupWon(group)) Achievements::Achieve(ach);
  if (SaveFile::NumWon(SaveFile::Current) >= 200) Achievements::Achieve("ACH_200_SOLVED");
  if (SaveFile::AllWon(SaveFile::Current)) Achievements::Achieve("ACH_100_PERCENT");

  GoToNextLevel(!W);
  // InHub looks at the level that GoToNextLevel has just loaded, so a win that leads straight into
  // another puzzle does not get this test.
  if (InHub() && numAreasAllWon > 3) Achievements::Achieve("ACH_TIDY");
}

// ---------------------------------------------------------------------------------------
// Transitions

void World::GoToLevel(const std::string& levelName) {
  // The name is in place before the load starts, so code that runs during the load sees the new
  // level's name.
  currentLevelName = levelName;
  // The hub and custom levels are not puzzles of the save, so no attempt is noted for them.
  if (levelName != "custom_level" && levelName != "hub") SaveFile::AttemptLevel(levelName);
  std::string text;
  if (Files::ReadResource("levels/" + levelName, text)) {
    // A shipped level that fails to load must not end the game: a puzzle sends the player
    // back to the hub; a hub that fails leaves an empty world with the error on screen
    // (the pause menu still opens, so the player can quit).
    std::string message;
    try {
      LoadLevel::Load(text);
      levelLoadError.clear();
      return;
    } catch (const std::exception& e) {
      message = e.what();
    }
    // The load may have stopped halfway, so what it built is thrown away before anything else uses
    // it.
    LoadLevel::DropWorld();
    levelLoadError = message;
    Log::Error("Level " + levelName + " could not be loaded: " + message);
    if (levelName != "hub") {
      GoToHub();
      // A hub that loads clears levelLoadError, so the puzzle's message is put back for the player
      // to see. If the hub failed as well, its own message stays.
      if (levelLoadError.empty()) levelLoadError = message;
    }
    return;
  }
  Log::Warning("Couldn't load level text asset " + levelName);
  // When the hub itself is missing there is nowhere to fall back to, and calling GoToHub again
  // would repeat this without end.
  if (levelName != "hub") GoToHub();
}

void World::GoToNextLevel(bool wonThisLevelFirstTime) {
  if (wonThisLevelFirstTime) {
    for (const auto& line : Hub::puzzleLines) {
      if (line.immediate && line.from == currentLevelName) {
        // The first immediate line from this level decides alone: if its target has been won
        // already, the player goes to the hub, and further lines are not tried.
        if (SaveFile::IsLevelWon(line.to)) break;
        GoToLevel(line.to);
        return;
      }
    }
  }
  // Set before GoToHub so that it already holds while the hub is being built.
  doJumpOut = true;
  GoToHub();
}

void World::GoToSaveFilesStartupLevel() {
  GoToHub();
  if (SaveFile::IsEmpty(SaveFile::Current)) FirstLevelSinceStartup = true;
}

std::string World::ReadTextFile(const std::string& filename) {
  std::string text;
  Files::ReadText(filename, text);
  return text;
}

// A portal jump takes as long as entering a block, so the two stay in step when that length
// changes.
float World::GetTransitionLength() { return Projection::GetEnterLength(); }

bool World::OnMobilePlatform() { return Platform::IsMobile(); }

void World::SetCameraUnpause(bool leavingPuzzle) {
  // A camera already gliding for another reason is left alone, while an unpause glide under way
  // may start over.
  if (Draw::cameraMoving && !Draw::cameraUnpause) return;
  if (Draw::DrawStyle == Draw::DS::QUICK_ANIM) return;
  if (Draw::CameraMode == Draw::CM::Title) return;
  Draw::cameraUnpause = true;
  // Solves y = (1 - t)^8 for t, the mirrored form of the step in PlayingSteps that opens the menu:
  // a last Y of 1 gives 0, and 0.5 gives about 0.083.
  PauseMenu::zoomT = 1 - std::pow(Draw::cameraUnpauseLastY, 0.125f);
  if (leavingPuzzle) Draw::cameraUnpauseIgnoreOneDelta = true;
}

// ---------------------------------------------------------------------------------------
// Action floors

bool Block::HandleActionFloor() {
  // True tells the caller that the floor has taken the game out of the Playing state. A block that
  // is no player, or stands on no such floor, gives false and changes nothing.
  if (!OuterLevel || !IsPlayer) return false;
  Floor* floor = OuterLevel->GetFloor(xpos, ypos);
  if (!floor) return false;
  switch (floor->Type) {
    case Floor::FloorType::BreakFloor:
      World::State = World::WS::Break;
      Break::Start();
      AudioDirector::PlayMenuOpen();
      // The players still waiting in the queue lose their part of this move, as they would
      // otherwise move on return to play. The other floors that change the state do the same.
      World::multiPlayerQueued = false;
      return true;
    case Floor::FloorType::FastTravel: {
      AudioDirector::PlayMenuOpen();
      World::multiPlayerQueued = false;
      World::State = World::WS::FastTravel;
      auto& list = World::fastTravelFloors;
      // FastTravel begins at the floor the player stands on, so the index is set before Start. The
      // floor has to be in fastTravelFloors for it to be a valid position.
      FastTravel::FTIndex = (int)(std::find(list.begin(), list.end(), floor) - list.begin());
      FastTravel::Start();
      Achievements::Achieve("ACH_LEVEL_SELECT_SELECT");
      return true;
    }
    case Floor::FloorType::GalleryFloor:
      World::State = World::WS::Gallery;
      Gallery::Start();
      AudioDirector::PlayMenuOpen();
      World::multiPlayerQueued = false;
      return true;
    case Floor::FloorType::Smile:
      // Stepping on it again turns it off. Play goes on, so the result is false, unlike for the
      // floors that open a screen.
      World::smile = !World::smile;
      return false;
    case Floor::FloorType::Show:
      World::State = World::WS::Show;
      Draw::ShowStart();
      AudioDirector::PlayMenuOpen();
      World::multiPlayerQueued = false;
      return true;
    default:
      return false;
  }
}
