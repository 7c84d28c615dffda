#pragma once
// Turns game events into sound events, area music and mixer parameters. It keeps one
// piece of area music playing, steers that music's parameters every frame and plays the
// one-shot effects; the event system (AudioEvents.h) and the mixer do the rest.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Records.h"

struct AudioDirector {
  // The parameter identifiers of one piece of area music (-1: the piece has none).
  struct AreaParams {
    int InPuzzle = -1, PlayerOutside = -1, Paused = -1, ChallengePuzzle = -1, InTheVoid = -1;
  };
  // What one block did during an impulse, while its sounds are chosen.
  struct BlockMove {
    bool enter = false, exit = false, inf = false;
    int depthChange = 0;
  };

  static std::vector<std::string> AreaRefs;  // area music events, in area order
  static const std::map<std::string, int> AreaNameToMusicIndex;
  static const char *PauseRef, *CreditsRef, *MoveRef, *BumpRef, *EnterRef, *PossessRef, *UndoRef, *RedoRef,
      *RestartRef, *BoxOnTargetRef, *BoxOffTargetRef, *WinRef, *HopIntoPuzzleRef, *HopOutOfPuzzleRef, *LandingRef,
      *ChallengeOneShotRef, *SpecialOneShotRef, *MenuOpenRef, *MenuUpRef, *MenuDownRef, *MenuSelectRef,
      *MenuVolumeSliderRef, *MenuMusicVolumeSliderRef, *MenuCloseRef, *HubWallPopRef, *CelebrationPopRef,
      *CelebrationBigPopRef, *PauseSnapshotRef, *ReverseSnapshotRef, *MusicBus, *SFXBus;

  static std::map<std::string, int> stringToGUID;  // event path -> event of the event system
  static std::vector<AreaParams> areaParams;
  static int Area0Title, MovePush, UndoPush, RedoPush, EnterLength, EnterDepthChange, EnterInf, PossessNum, WinLength,
      CelebrationPopT, LandingDepthChange, PauseSnapshotPaused;

  static int currentArea;   // -1: no music
  static uint32_t Area;     // instance of the area music
  static bool pause;
  static uint32_t Pause;
  static bool credits;
  static uint32_t Credits;
  static uint32_t Win;
  static uint32_t PauseSnapshot, ReverseSnapshot;
  static int Music, SFX;    // the two buses
  static bool DoAudioLogic;
  static bool initialized;

  static void Init();
  static void Update();
  // Forgets the playing music (a new session of the tools and tests starts silent).
  static void Reset();
  static int MusicIndexForArea(const std::string& areaName);  // -1 when the area has no music

  static void PlayBump();
  static void DoImpulseMovedSounds(Block* player, float animLength);
  static void PlayLanding(int depthChange);
  static void PlayHopIn(int hard);
  static void StartWin();
  static void PlayUndo(bool push);
  static void PlayRedo(bool push);
  static void PlayRestart();
  static void PlayMenuSelect();
  static void PlayMenuOpen();
  static void PlayMenuUp();
  static void PlayMenuDown();
  static void PlayMenuVolumeSlider();
  static void PlayMenuMusicVolumeSlider();
  static void PlayMenuClose();
  static void PlayHopOut();
  static void PlayHubWallPop();
  static void PlayCelebrationPop(float popT);
  static void PlayCelebrationBigPop();
  static void PlayBoxOnTarget();
  static void PlayBoxOffTarget();
};
