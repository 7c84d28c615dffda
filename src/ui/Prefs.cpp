#include "ui/Prefs.h"

bool Prefs::Grid = false;
int Prefs::MusicVolume = 85;
int Prefs::SoundVolume = 85;
bool Prefs::LeftHand = false;
int Prefs::EnterSpeedIndex = 0;
int Prefs::MoveDelay = 70;
bool Prefs::AllowSkippingAnimation = false;
bool Prefs::InstantZoom = false;
bool Prefs::DisableParticles = false;
bool Prefs::DisableInspect = false;
bool Prefs::DisableEyeMovement = false;
std::string Prefs::Language = "Default";
int Prefs::VSyncCount = 1;
bool Prefs::FullScreen = true;

void Prefs::ResetToDefaults() {
  Grid = false;
  MusicVolume = 85;
  SoundVolume = 85;
  LeftHand = false;
  EnterSpeedIndex = 0;
  MoveDelay = 70;
  AllowSkippingAnimation = false;
  InstantZoom = false;
  DisableParticles = false;
  DisableInspect = false;
  DisableEyeMovement = false;
  Language = "Default";
  VSyncCount = 1;
  FullScreen = true;
}

void Prefs::Load() {}
void Prefs::Save() {}
