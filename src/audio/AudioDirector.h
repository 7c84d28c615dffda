#pragma once
// Turns game events into sound events, area music and mixer parameters.

#include <map>
#include <string>
#include <vector>

#include "core/Records.h"

struct AudioDirector {
  static std::vector<std::string> AreaRefs;  // area music events, in area order
  static std::map<std::string, int> AreaNameToMusicIndex;  // hub area name -> music index

  static void Init();
  static void Update();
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
  static void PlayMenuClose();
  static void PlayMenuVolumeSlider();
  static void PlayMenuMusicVolumeSlider();
  static void PlayHopOut();
  static void PlayHubWallPop();
  static void PlayCelebrationPop(float popT);
  static void PlayBoxOnTarget();
  static void PlayBoxOffTarget();
};
