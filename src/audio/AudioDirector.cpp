#include "audio/AudioDirector.h"

std::vector<std::string> AudioDirector::AreaRefs;
std::map<std::string, int> AudioDirector::AreaNameToMusicIndex;

void AudioDirector::Init() {}
void AudioDirector::Update() {}
void AudioDirector::PlayBump() {}
void AudioDirector::DoImpulseMovedSounds(Block* player, float animLength) {}
void AudioDirector::PlayLanding(int depthChange) {}
void AudioDirector::PlayHopIn(int hard) {}
void AudioDirector::StartWin() {}
void AudioDirector::PlayUndo(bool push) {}
void AudioDirector::PlayRedo(bool push) {}
void AudioDirector::PlayRestart() {}
void AudioDirector::PlayMenuSelect() {}
void AudioDirector::PlayMenuOpen() {}
void AudioDirector::PlayMenuUp() {}
void AudioDirector::PlayMenuDown() {}
void AudioDirector::PlayMenuClose() {}
void AudioDirector::PlayMenuVolumeSlider() {}
void AudioDirector::PlayMenuMusicVolumeSlider() {}
void AudioDirector::PlayHopOut() {}
void AudioDirector::PlayHubWallPop() {}
void AudioDirector::PlayCelebrationPop(float popT) {}
void AudioDirector::PlayBoxOnTarget() {}
void AudioDirector::PlayBoxOffTarget() {}
