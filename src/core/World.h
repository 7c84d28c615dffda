#pragma once
// The spine of the game: the frame loop, the game states, level transitions and the
// global lists of the loaded world.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Records.h"

struct World {
  enum class WS { Initializing = 0, Playing, Paused, Credits, Break, Show, FastTravel, Gallery };
  enum class Attempt { Push = 0, Enter = 1, Eat = 2, Possess = 3 };

  static constexpr const char* FirstLevelName = "first_puzzle";
  static constexpr const char* LastLevelName = "iii";
  static constexpr float WinLength = 1.5f;
  static constexpr float celebrationLength = 2.6f;
  static constexpr float celebrationLength2 = 3.25f;
  static constexpr float celebrationLength3 = 3.25f;
  static constexpr float celebrationStartT = -1.25f;

  // The loaded world. The owner lists keep every record alive until the next load; the
  // plain lists are what the rules read (a block may leave `blocks` but stays owned).
  static std::vector<std::unique_ptr<Level>> ownedLevels;
  static std::vector<std::unique_ptr<Block>> ownedBlocks;
  static std::vector<std::unique_ptr<Floor>> ownedFloors;
  static std::vector<Level*> levels;
  static std::vector<Block*> blocks;
  static std::vector<Floor*> floors;
  static std::vector<Block*> playerBlocks;
  static std::vector<Floor*> fastTravelFloors;
  static Block* dummyBlock;

  // Game state.
  static bool started;
  static bool windowFocus;
  static WS State;
  static int UpdateCount;
  static float PostInitializingT;
  static constexpr float initFadeLength = 1.5f;
  static bool QuitFadeOut;
  static float QuitFadeOutT;
  static constexpr float QuitFadeOutLength = 0.95f;
  static constexpr float QuitFadeOutLength2 = 1.15f;
  static bool QuitExecuted;
  static bool LanguageStartupAnim;
  static float LanguageStartupAnimT;
  static bool CreditsFromPause;
  static bool PostCreditsFading;
  static float PostCreditsFadeT;
  static bool ShouldExitCreditsFromPauseWrap;
  static bool FirstLevelSinceStartup;
  static bool hubLoaded;
  static std::map<std::string, bool> wallUnlockAnimPlayed;
  static std::map<std::string, bool> celebrationPlayed;
  static int levelsNewlyWon;
  static float ControlsFadeT;
  static Level* tempLevelPlayerIn;
  static int RandomSeed;
  static std::string currentLevelName;
  // Why the last shipped level load failed (empty after a good load). A failed hub leaves
  // an empty world, and the repaint says so.
  static std::string levelLoadError;
  static std::string lastLoadedCustomLevelPath, lastLoadedCustomLevelName;
  static int randomMusic;
  static bool Transitioning;
  static float TransitionCounter;
  static std::string TransitionSceneName;
  static int TransitionXPosOffset, TransitionYPosOffset;
  static bool doJumpOut;
  static bool FirstFrameInHub;
  static std::string UnlockAllRepositionAreaName;
  static int UnlockAllRepositionX, UnlockAllRepositionY;
  static std::string RecentPuzzle;
  static std::string NexusAreaCameFrom;
  static bool Winning;
  static float WinCount, WinAnimT;
  static bool WinSoundPlayed;
  static bool EndZoom, FirstEndZoom;
  static bool ButtonsSatisfied, FinishesSatisfied, AnyBlockMoving;
  static bool PlayerOutside;  // a player stands next to the block of the first player's level
  static bool unlocking, counting, celebration;
  static float celebrationT;
  static Level* celebrationLevel;
  static int celebrationNumLevels;
  static int numAreasAllWon;
  static bool AudioUndoMode;
  static bool smile;
  static bool InspectMouseIdle, InspectMovedSinceTouch;

  // Rules switches of the loaded level.
  static std::vector<Attempt> attemptOrder;
  static bool showAttemptOrder;
  static bool shedEnabled, innerPushEnabled;
  static bool WentToInfZone;
  static int customLevelMusic;

  // Multi-player move queue.
  static bool multiPlayerQueued;
  static int multiPlayerQueueIndex;
  static int multiPlayerDX, multiPlayerDY;
  static bool multiPlayerAnyMoved;
  static int MoveCount;

  // Host options (tools): skip the first-run language screen.
  static bool skipLanguageStartup;

  // Engine entry points.
  static void Start();
  static void Update();  // one frame: UpdateInner, then the audio director
  static void UpdateInner();
  static void OnRepaint();
  static void OnFocus(bool hasFocus);
  static void OnQuit();
  // Puts the run-long state back to program start (tools and tests that play many sessions).
  static void ResetSession();

  // Transitions.
  static void GoToLevel(const std::string& levelName);
  static void GoToHub() { GoToLevel("hub"); }
  static void GoToNextLevel(bool wonThisLevelFirstTime);
  static void GoToSaveFilesStartupLevel();
  static std::string ReadTextFile(const std::string& filename);
  static float GetTransitionLength();
  static bool InHub() { return currentLevelName == "hub"; }
  static bool LevelIsInfZone(const Level* level) { return level && level->InfZone; }
  static bool OnMobilePlatform();
  static void SetCameraUnpause(bool leavingPuzzle);

  // World lists.
  static void ClearWorld();
  static Block* FindPlayerBlock() { return playerBlocks.empty() ? nullptr : playerBlocks[0]; }
  static const std::vector<Block*>& FindPlayerBlocks() { return playerBlocks; }
  static bool MultiplePlayers() { return playerBlocks.size() > 1; }
  static bool PlayerHere(Level* l, int x, int y);
  static void ComputeBlockLists();
  // Only the player list of ComputeBlockLists (what the rules read), without the grid scans.
  // samePlayers: no block became or stopped being a player since the list was made, so
  // only its order is made again.
  static void ComputePlayerBlocks(bool samePlayers = false);
  static void DefaultAttemptOrder();

  // Implemented with their Parts elsewhere.
  static void DoNextMultiPlayerImpulse();
  static void ResetMultiplePlayersState();
  static void ResetWinState();
  static void UpdateButtonsPressed();
  static void UpdateCoveringButtonSounds(bool playSounds);
  static void ResetInspect();
  static void InspectUpdate();
  // Inspect mode (ui/BoxZoom.cpp): the block whose interior is in view (none: the normal
  // focus), whether that view is mirrored against the normal one, the block under the
  // pointer last frame and the clock of its pulsing highlight; and the camera steps it
  // shares with the endless zoom.
  static Block* InspectBlock;
  static bool InspectFlipH;
  static Block* HoverBlockLast;
  static float InspectAnimT;
  static void PushInspect(Block* hoverBlock);
  static void PopInspect();
  // The cell of `block`'s interior under the pointer, from its rectangle in the last repaint.
  static void ComputeMousePosition(int& x, int& y, const Block* block);
  static float GetInspectZoomLength();
  static void DoInspectZoomIn(Block* block);
  static void DoInspectZoomOut(Block* from, Block* to);
  // The first repaint has been drawn (render/Repaint.cpp).
  static bool RenderedFirstFrame;
  static void KeyboardShortcuts();

 private:
  static void WinCompletion();
  static void CreditsStep(bool fadeFinishedThisFrame);
  static void AreaNamePass(Block* player, bool withPhantoms);
  static void NonPlayingTail();
  static void PlayingSteps(bool firstHubFrame);
};

const char* StateName(World::WS s);
